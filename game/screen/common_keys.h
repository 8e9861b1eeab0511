// The keys every screen of the game shares: help, volume, the brain film
// window, the effects and music switches, and pause. The frame loop, the
// films and the modal screens all pass their key here first.
#pragma once

// Acts on a key as poll_key gives it (0 does nothing). Every popup runs
// with the game paused (game mode 6) and puts the mode back afterwards.
void handle_common_key(int key);
