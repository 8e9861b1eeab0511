// The keyboard: set-1 scan codes by physical key position, the held-key
// table of the graphics kit's keyboard handler, the BIOS key queue with
// typematic repeat, and the lock keys. Keys come from the window, the
// terminal or the test-mode input script; all of them call kbd_key_event.
#pragma once

#include <cstdint>

// Set-1 make codes (the grey cursor block reports the keypad codes, as the
// BIOS gives them).
enum ScanCode : uint8_t {
    kScanEsc = 1, kScan1 = 2, kScan0 = 11, kScanMinus = 12, kScanEquals = 13,
    kScanBackspace = 14, kScanTab = 15,
    kScanQ = 16, kScanW, kScanE, kScanR, kScanT, kScanY, kScanU, kScanI, kScanO, kScanP,
    kScanLeftBracket = 26, kScanRightBracket = 27, kScanEnter = 28, kScanCtrl = 29,
    kScanA = 30, kScanS, kScanD, kScanF, kScanG, kScanH, kScanJ, kScanK, kScanL,
    kScanSemicolon = 39, kScanApostrophe = 40, kScanBackquote = 41, kScanLeftShift = 42,
    kScanBackslash = 43,
    kScanZ = 44, kScanX, kScanC, kScanV, kScanB, kScanN, kScanM,
    kScanComma = 51, kScanPeriod = 52, kScanSlash = 53, kScanRightShift = 54,
    kScanKeypadStar = 55, kScanAlt = 56, kScanSpace = 57, kScanCapsLock = 58,
    kScanF1 = 59, kScanF2, kScanF3, kScanF4, kScanF5, kScanF6, kScanF7, kScanF8, kScanF9, kScanF10,
    kScanNumLock = 69, kScanScrollLock = 70,
    kScanHome = 71, kScanUp = 72, kScanPageUp = 73, kScanKeypadMinus = 74,
    kScanLeft = 75, kScanKeypad5 = 76, kScanRight = 77, kScanKeypadPlus = 78,
    kScanEnd = 79, kScanDown = 80, kScanPageDown = 81, kScanInsert = 82, kScanDelete = 83,
    kScanF11 = 87, kScanF12 = 88,
};
constexpr int kScanCount = 128;

// A key went down or up. While the graphics kit's keyboard handler is
// installed it takes every key: the held-key table and the last scan code
// change, and the BIOS sees nothing. Otherwise the BIOS does: a press queues
// a BIOS key (its character from the US layout, shift, ctrl, alt and
// CapsLock) and the lock keys toggle their states. The last key pressed
// repeats while held (typematic: after 500 ms, 10 a second), in the BIOS
// queue or, with the handler installed, as presses the handler takes, so a
// held key comes back into a handler installed meanwhile and is the last
// key again after a clearing. A press of a key already down is ignored
// (the host's own repeat).
void kbd_key_event(uint8_t scan, bool down);
// A character typed on a terminal (which reports no key releases): without
// the handler it is queued as a BIOS key with its scan code; with the
// handler it shows in the held-key table as a press of 50 ms. Scan 0 (a
// character without a key) reaches only the BIOS.
void kbd_char_event(uint8_t scan, uint8_t character);
// The key that types a character on the US layout (either shift state;
// control characters 1 to 26 give their letter's key), or 0.
uint8_t kbd_scan_for_char(uint8_t character);

// The graphics kit's keyboard handler (IRQ1 on DOS): 1 installs, 0 removes.
// A newly installed or removed handler starts with an empty table.
void GfxSetKeyboardHandler(int install);
bool kbd_handler_installed();
// 1 when the key is held; scan 0 asks for any key but the modifiers
// (shift, ctrl, alt) and the lock keys. A key pressed and let go since the
// program last read the keyboard still reads as held at its next read,
// once (short_press.h).
int GfxIsKeyDown(int scan);
// The scan code of the last key pressed since the table was cleared; 0 none.
// A read of the keyboard, as GfxIsKeyDown is.
int GfxGetLastScanCode();
// Clears the last scan code and the presses let go before a read; a key
// still held stays in the table.
void GfxClearKeyStates();

// BIOS keys (INT 16h). A key is (scan << 8) | character; extended keys
// have character 0. The queue holds 15 keys; further keys are dropped.
// Every read polls the platform first; the waits idle (platform_idle), so a
// loop around rt_kbhit must idle itself.
// Non-waiting read: returns -1 when no key waits, else the character (0
// for an extended key) and the scan code in *scan.
int GfxPollKey(uint8_t* scan);
// Flushes the BIOS queue and waits for one key.
void GfxWaitForKey();
// The run-time's console input: kbhit() and getch() (an extended key
// returns 0, then its scan code on the next call). rt_getch waits.
int rt_kbhit();
int rt_getch();
// Drops every waiting BIOS key.
void bios_flush_keys();

// Lock keys, as in the BIOS keyboard flag byte.
int GfxGetCapsLock();
void GfxSetCapsLock(int on);
int GfxGetNumLock();
void GfxSetNumLock(int on);

// Tests only: forget every key, queue and lock state.
void kbd_reset();
