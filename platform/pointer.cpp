/*
 * Holds one global pointer state: event sources write it and the program's reads copy it out.
 * Mouse presence is decided on first query from DALVEK_MOUSE or the mode, unless mouse_set_present
 * decided it earlier. Each button has a bit in a mask and a ShortPress, so a click let go between
 * two reads still shows at the next read. Joystick events clamp the axes and keep two button bits.
 * Both reads poll the platform before copying.
 */
#include "platform/pointer.h"

#include <cstdlib>
#include <cstring>

#include "platform/short_press.h"
#include "platform/test_mode.h"
#include "platform/timer.h"

namespace {

// mouse_decided tells "not asked yet" from "absent". pointer_reset puts the state back to
// undecided.
struct PointerState {
    bool mouse_decided = false;
    bool mouse_present = false;
    int mouse_x = 0;
    int mouse_y = 0;
    uint32_t mouse_buttons = 0;
    ShortPress mouse_presses[3];

    bool joystick_present = false;
    float joystick_x = 0.0f;
    float joystick_y = 0.0f;
    uint32_t joystick_buttons = 0;
};

PointerState g_pointer;

// Interactive runs have a pointer unless told otherwise; test runs have
// none unless the run asks for one, so a replay does not depend on the host.
bool mouse_present_by_default() {
    // A negative result means DALVEK_MOUSE makes no choice, and the mode decides.
    int setting = mouse_setting(std::getenv("DALVEK_MOUSE"));
    if (setting >= 0) return setting == 1;
    return !test_mode_enabled();
}

float clamp_axis(float value) {
    if (!(value >= -1.0f)) return -1.0f;  // also NaN
    // For example, 1.5 becomes 1.0, -3 becomes -1.0, and 0.25 is kept.
    return value > 1.0f ? 1.0f : value;
}

}  // namespace

bool mouse_driver_present() {
    if (!g_pointer.mouse_decided) {
        g_pointer.mouse_present = mouse_present_by_default();
        g_pointer.mouse_decided = true;
    }
    return g_pointer.mouse_present;
}

// Marks the choice as decided, so a later query does not consult the environment.
void mouse_set_present(bool present) {
    g_pointer.mouse_present = present;
    g_pointer.mouse_decided = true;
}

void mouse_move_event(int x, int y) {
    g_pointer.mouse_x = x;
    g_pointer.mouse_y = y;
}

void mouse_button_event(int button, bool down) {
    // Button numbers outside 0 to 2 are ignored; the bit number equals the button number.
    if (button < 0 || button > 2) return;
    uint32_t bit = 1u << button;
    if (down) {
        g_pointer.mouse_buttons |= bit;
        short_press_down(&g_pointer.mouse_presses[button]);
    } else {
        g_pointer.mouse_buttons &= ~bit;
        short_press_up(&g_pointer.mouse_presses[button]);
    }
}

void mouse_read(int* x, int* y, uint32_t* buttons) {
    platform_poll();
    if (x != nullptr) *x = g_pointer.mouse_x;
    if (y != nullptr) *y = g_pointer.mouse_y;
    // A read that asks only for the position leaves the latched presses alone, so they still count
    // at the next read that asks for buttons.
    if (buttons == nullptr) return;
    short_press_device_read(g_pointer.mouse_presses, 3);
    *buttons = 0;
    for (int button = 0; button < 3; ++button) {
        uint32_t bit = 1u << button;
        // Example: the left button pressed and let go since the last read has bit 0 clear in
        // mouse_buttons but is latched, so *buttons reads 1 once.
        if (short_press_read(&g_pointer.mouse_presses[button], (g_pointer.mouse_buttons & bit) != 0)) *buttons |= bit;
    }
}

bool joystick_present() { return g_pointer.joystick_present; }

void joystick_set_present(bool present) { g_pointer.joystick_present = present; }

void joystick_event(float x, float y, uint32_t buttons) {
    g_pointer.joystick_x = clamp_axis(x);
    g_pointer.joystick_y = clamp_axis(y);
    // Only two buttons exist: 7 becomes 3.
    g_pointer.joystick_buttons = buttons & 3u;
}

void joystick_read(float* x, float* y, uint32_t* buttons) {
    platform_poll();
    if (x != nullptr) *x = g_pointer.joystick_x;
    if (y != nullptr) *y = g_pointer.joystick_y;
    if (buttons != nullptr) *buttons = g_pointer.joystick_buttons;
}

void pointer_reset() { g_pointer = PointerState{}; }
