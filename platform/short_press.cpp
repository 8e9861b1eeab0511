#include "platform/short_press.h"

#include "platform/clock.h"
#include "platform/timer.h"

void short_press_down(ShortPress* press) { *press = ShortPress{true}; }

void short_press_up(ShortPress* press) {
    if (press->unread) *press = ShortPress{false, true};
}

bool short_press_read(ShortPress* press, bool down_now) {
    uint64_t now = clock_now_us();
    if (press->latched && press->taken &&
        (platform_wait_count() != press->taken_wait || now - press->taken_us >= kShortPressMomentUs))
        *press = ShortPress{};
    bool down = down_now || press->latched;
    if (platform_in_pump()) return down;
    press->unread = false;
    if (press->latched && !press->taken) {
        press->taken = true;
        press->taken_wait = platform_wait_count();
        press->taken_us = now;
    }
    return down;
}
