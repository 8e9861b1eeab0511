/*
 * Stores the two world calls given to set_world_calls and passes each career request on to its
 * call, skipping any call that is still null.
 */
#include "game/career/world_calls.h"

namespace {

WorldCalls g_world_calls = {nullptr, nullptr};

}  // namespace

void set_world_calls(const WorldCalls& calls) { g_world_calls = calls; }

void world_set_display_mode(int mode) {
    if (g_world_calls.set_display_mode != nullptr) g_world_calls.set_display_mode(mode);
}

void world_enter_virtual_city() {
    if (g_world_calls.enter_virtual_city != nullptr) g_world_calls.enter_virtual_city();
}
