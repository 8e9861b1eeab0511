/*
 * Checks the joystick and mouse calls against the platform's simulated pointer devices. Each
 * device answers only after it is marked present. pointer_reset at the start and end keeps device
 * state from leaking between tests.
 */
#include "kits/graphics/gfx_devices.h"

#include <gtest/gtest.h>

#include "platform/pointer.h"

TEST(GfxDevicesTest, TheJoystickReadsAsKeypadKeysAndButtons) {
    pointer_reset();
    // Before the joystick is present, initialising fails with -1; after that only joystick 1 is
    // accepted.
    EXPECT_EQ(GfxInitJoystick(1), -1);
    joystick_set_present(true);
    EXPECT_EQ(GfxInitJoystick(1), 0);
    EXPECT_EQ(GfxInitJoystick(2), -1);
    struct Case {
        float x, y;
        int key;
    } cases[] = {
        {0.0f, 0.0f, 0}, {0.4f, -0.4f, 0}, {-1.0f, -1.0f, 0x47}, {0.0f, -1.0f, 0x48}, {1.0f, -0.9f, 0x49},
        {-0.8f, 0.2f, 0x4B}, {0.8f, 0.0f, 0x4D}, {-1.0f, 1.0f, 0x4F}, {0.1f, 0.7f, 0x50}, {0.6f, 0.6f, 0x51},
    };
    // Small deflections such as (0.4, -0.4) read as key 0. Each of the eight directions gives its
    // own code.
    for (const Case& c : cases) {
        joystick_event(c.x, c.y, 3);
        EXPECT_EQ(GfxPollJoystickAsKeys(), c.key) << c.x << "," << c.y;
    }
    EXPECT_EQ(GfxGetJoystickButtons(), 3);
    joystick_event(0, 0, 2);
    EXPECT_EQ(GfxGetJoystickButtons(), 2);
    pointer_reset();
}

TEST(GfxDevicesTest, TheMouseDriverAnswersOnlyWhenPresent) {
    pointer_reset();
    mouse_set_present(false);
    EXPECT_EQ(GfxInitMouse(), -1);
    mouse_set_present(true);
    EXPECT_EQ(GfxInitMouse(), 2);
    GfxShutdownMouse();
    pointer_reset();
}
