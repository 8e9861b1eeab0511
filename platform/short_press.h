// A press that is let go before the program has read it: a DOS mouse
// driver keeps such presses in its press counts, but a table of keys and
// buttons as they stand now loses them. So a key or button pressed and
// let go before any read reads as down until the program has read it,
// then up; a press still held when it is read lets go as it always did.
//
// The program reads a device several times a pass (the frame loop, then
// the key report's own read); all reads of one moment (between two idle
// waits, at most kShortPressMomentUs apart) see the short press alike.
// Reads from inside the pump (the timer callback, the window's hooks)
// only look: they neither see a press through nor end one.
#pragma once

#include <cstdint>

constexpr uint64_t kShortPressMomentUs = 10000;

struct ShortPress {
    bool unread = false;    // down, and no read has seen it yet
    bool latched = false;   // let go while unread: still reads as down
    bool taken = false;     // a read has seen the latched press
    uint64_t taken_wait = 0;
    uint64_t taken_us = 0;
};

void short_press_down(ShortPress* press);
void short_press_up(ShortPress* press);
// One read of a key or button that is down_now in the device's table:
// whether it reads as down.
bool short_press_read(ShortPress* press, bool down_now);
