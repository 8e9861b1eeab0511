// The game's tests see fatal errors reported as vorn reports them: the play
// cycle closed, graphics left, the wait on the game's input.
#include "game/vorn/play_cycle.h"

namespace {

const bool g_installed = (install_fatal_error_steps(), true);

}  // namespace
