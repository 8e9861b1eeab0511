// A press that is let go before it was read: a DOS mouse driver keeps such
// presses in its press counts, but a table of keys and buttons as they
// stand now loses them. Two readers each see such a press once:
//
// - The program. A key or button pressed and let go while the program did
//   not read its device (any key of the keyboard; the mouse's buttons)
//   reads as down to the program's next read of that device, whichever
//   key it asks for, and to every read of that moment (between two idle
//   waits, at most kShortPressMomentUs apart); then up. So the press
//   counts once, at the next pass, and no press waits for a read of its
//   own key that may never come.
// - The pump (the timer callback at interrupt time, the window's hooks),
//   which looks at single keys: a press it did not look at while it was
//   held reads as down at its next look at that key, then up, so the
//   tick's release tracking sees every press go down and up. A read of the
//   program that finds the key up ends it for the pump too: the press is
//   over.
#pragma once

#include <cstdint>

constexpr uint64_t kShortPressMomentUs = 10000;

struct ShortPress {
    bool unread = false;    // down, and the program has not read its device since
    bool latched = false;   // let go unread: down to the program's next read
    bool taken = false;     // that read's moment has begun
    uint64_t taken_wait = 0;
    uint64_t taken_us = 0;
    bool unlooked = false;  // down, and the pump has not looked at it since
    bool owed_look = false; // let go unlooked: down at the pump's next look
};

void short_press_down(ShortPress* press);
void short_press_up(ShortPress* press);
// The program reads the device these presses belong to (all its keys or
// buttons). Every read of the program calls it before short_press_read; in
// the pump it does nothing.
void short_press_device_read(ShortPress* presses, int count);
// One read of a key or button that is down_now in the device's table:
// whether it reads as down.
bool short_press_read(ShortPress* press, bool down_now);
