// Waiting for the player's input.
#pragma once

// Waits for one key. Without the keyboard handler: drops the waiting BIOS
// keys, waits for one, and drops the rest again.
void wait_any_input();
