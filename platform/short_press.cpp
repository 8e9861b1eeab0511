#include "platform/short_press.h"

#include "platform/clock.h"
#include "platform/timer.h"

namespace {

// The moment of the program's read that had the press is over: it reads
// up from now on.
void end_if_read(ShortPress* press) {
    if (!press->latched || !press->taken) return;
    if (platform_wait_count() == press->taken_wait && clock_now_us() - press->taken_us < kShortPressMomentUs) return;
    press->latched = false;
    press->taken = false;
}

}  // namespace

void short_press_down(ShortPress* press) {
    *press = ShortPress{};
    press->unread = true;
    press->unlooked = true;
}

void short_press_up(ShortPress* press) {
    // A press that the program read while it was held, and one the pump
    // looked at, have been seen by that reader.
    if (press->unread) press->latched = true;
    if (press->unlooked) press->owed_look = true;
    press->unread = false;
    press->unlooked = false;
}

void short_press_device_read(ShortPress* presses, int count) {
    if (platform_in_pump()) return;
    uint64_t wait = platform_wait_count();
    uint64_t now = clock_now_us();
    for (int i = 0; i < count; ++i) {
        ShortPress* press = &presses[i];
        end_if_read(press);
        press->unread = false;
        if (press->latched && !press->taken) {
            press->taken = true;
            press->taken_wait = wait;
            press->taken_us = now;
        }
    }
}

bool short_press_read(ShortPress* press, bool down_now) {
    if (platform_in_pump()) {
        bool down = down_now || press->owed_look;
        press->owed_look = false;
        press->unlooked = false;
        return down;
    }
    end_if_read(press);
    bool down = down_now || press->latched;
    if (!down) press->owed_look = false;
    return down;
}
