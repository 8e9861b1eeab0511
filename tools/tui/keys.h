// Key reading for the text-mode screens.
#pragma once

// Keys as read_key_or_abort returns them: a character, or an extended key's
// scan code x 256.
enum : int {
    kKeyEnter = 13,
    kKeyEsc = 27,
    kKeyBackspace = 8,
    kKeyUp = 0x4800,
    kKeyDown = 0x5000,
};

// Waits for a key. Esc ends the program: the message "Installation
// aborted by user", a key, text mode and exit code 0.
int read_key_or_abort();
// Ends the program as Esc does.
[[noreturn]] void abort_by_user();
// Drops every waiting key.
void flush_bios_keys();
// 1 when a key waits.
int key_waiting();
