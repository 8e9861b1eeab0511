// vorn: the game.
#include "game/vorn/play_cycle.h"

int main(int argc, char** argv) { run_vorn(argc, argv); }
