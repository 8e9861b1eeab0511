/*
 * Reads keys for the text-mode screens through the run-time's getch. An extended key's leading 0
 * becomes its scan code times 256, and Esc ends the program.
 */
#include "tools/tui/keys.h"

#include "platform/keyboard.h"
#include "platform/run_time.h"
#include "tools/tui/message_box.h"
#include "tools/tui/text_mode.h"

int read_key_or_abort() {
    int key = rt_getch();
    if (key == 0) key = rt_getch() * 256;
    if (key == kKeyEsc) abort_by_user();
    return key;
}

void abort_by_user() {
    message_box("Installation aborted by user", 1);
    set_text_mode();
    rt_exit(0);
}

void flush_bios_keys() {
    while (key_waiting()) rt_getch();
}

int key_waiting() { return rt_kbhit() ? 1 : 0; }
