/*
 * Maps the kit's mouse and joystick calls onto the platform's pointer queries. The stick can also
 * be read as keypad scan codes.
 */
#include "kits/graphics/gfx_devices.h"

#include "platform/keyboard.h"
#include "platform/pointer.h"

namespace {

// How far the stick must lean before it counts as a direction.
constexpr float kDeadZone = 0.5f;

}  // namespace

int GfxInitMouse() { return mouse_driver_present() ? 2 : -1; }

void GfxShutdownMouse() {}

// Only joystick 1 is answered.
int GfxInitJoystick(int number) { return number == 1 && joystick_present() ? 0 : -1; }

int GfxGetJoystickButtons() {
    float x, y;
    uint32_t buttons;
    joystick_read(&x, &y, &buttons);
    // Keeps the low two button bits.
    return static_cast<int>(buttons & 3u);
}

int GfxPollJoystickAsKeys() {
    float x, y;
    uint32_t buttons;
    joystick_read(&x, &y, &buttons);
    // Each axis becomes 0, 1 or 2 around the dead zone. Example: x -0.8 and y 0.2 give column 0,
    // row 1, which is kScanLeft; a centred stick gives 0.
    int column = x < -kDeadZone ? 0 : x > kDeadZone ? 2 : 1;
    int row = y < -kDeadZone ? 0 : y > kDeadZone ? 2 : 1;
    static const int kKeys[3][3] = {
        {kScanHome, kScanUp, kScanPageUp},
        {kScanLeft, 0, kScanRight},
        {kScanEnd, kScanDown, kScanPageDown},
    };
    return kKeys[row][column];
}
