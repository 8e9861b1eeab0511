/*
 * Waits for one key, then drops any keys still queued.
 */
#include "game/shell/input.h"

#include "platform/keyboard.h"

void wait_any_input() {
    GfxWaitForKey();
    bios_flush_keys();
}
