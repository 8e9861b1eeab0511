#include "game/screen/input.h"

#include <gtest/gtest.h>

#include "kits/graphics/gfx_devices.h"
#include "tests/game/screen/two_d_fixture.h"

namespace {

class InputTest : public testing::Test {
protected:
    void SetUp() override { reset_platform(); }
    void press(int scan) { kbd_key_event(static_cast<uint8_t>(scan), true); }
    void release(int scan) { kbd_key_event(static_cast<uint8_t>(scan), false); }
    FakeDevice device_;
};

TEST_F(InputTest, KeyTableGivesTheGameCharacters) {
    struct Case {
        int scan, character;
    } cases[] = {{1, 27},  {2, '1'},  {11, '0'}, {16, 'Q'}, {28, 13},  {29, 29}, {38, 'L'}, {50, 'M'},
                 {57, ' '}, {59, '!'}, {60, '"'}, {68, '*'}, {82, '{'}, {87, '<'}, {88, '='}, {72, 0},
                 {89, 0},  {127, 0},  {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(key_char_for_scan(c.scan), c.character) << "scan " << c.scan;
}

TEST_F(InputTest, APressIsReportedOnceAndAnotherKeyAtOnce) {
    install_keyboard_handler();
    press(kScanF1);
    EXPECT_EQ(poll_key(), '!');
    track_key_release();
    EXPECT_EQ(poll_key(), 0);  // held: once only
    press(kScanF2);            // F1 still held
    EXPECT_EQ(poll_key(), '"');
    release(kScanF2);
    track_key_release();
    press(kScanF2);
    track_key_release();
    EXPECT_EQ(poll_key(), '"');  // released and pressed again

    // A key without a character leaves the last reported key alone.
    press(kScanUp);
    EXPECT_EQ(poll_key(), 0);
    EXPECT_EQ(g_keys.last_reported, kScanF2);
    remove_keyboard_handler();
}

TEST_F(InputTest, ReadKeyCharFromHeldKeysAndFromTheBios) {
    install_keyboard_handler();
    press(kScanDelete);
    EXPECT_EQ(read_key_char(), kKeyDelete);
    press(kScanB);
    EXPECT_EQ(read_key_char(), 'B');  // letters come before Delete
    press(6);  // "5"
    EXPECT_EQ(read_key_char(), '5');  // digits come first
    remove_keyboard_handler();
    kbd_reset();

    kbd_char_event(kScanA, 'a');
    EXPECT_EQ(read_key_char(), 'A');
    kbd_key_event(kScanLeft, true);
    EXPECT_EQ(read_key_char(), kKeyCursorLeft);
    kbd_char_event(kScanMinus, '-');
    EXPECT_EQ(read_key_char(), 0);
}

TEST_F(InputTest, LockKeysAreSavedSwitchedOffAndPutBack) {
    GfxSetCapsLock(1);
    install_keyboard_handler();
    EXPECT_EQ(GfxGetCapsLock(), 0);
    EXPECT_TRUE(kbd_handler_installed());
    remove_keyboard_handler();
    EXPECT_EQ(GfxGetCapsLock(), 1);
    EXPECT_FALSE(kbd_handler_installed());
}

TEST_F(InputTest, DirectionsFromKeysAndTheJoystickAsKeypad) {
    install_keyboard_handler();
    press(kScanHome);
    press(kScanLeftShift);
    read_direction_state();
    EXPECT_TRUE(g_input.up && g_input.left && g_input.shift);
    EXPECT_FALSE(g_input.down || g_input.right || g_input.ctrl);
    remove_keyboard_handler();

    joystick_set_present(true);
    init_joystick();
    joystick_event(0.9f, 0.9f, 3);
    read_direction_state();
    EXPECT_TRUE(g_input.down && g_input.right && g_input.ctrl && g_input.alt);
    EXPECT_FALSE(g_input.up || g_input.left);
    g_joystick_ready = 0;
}

TEST_F(InputTest, MissingJoystickIsFatalError5) {
    EXPECT_EXIT(
        {
            arm_fatal_report();
            joystick_set_present(false);
            init_joystick();
        },
        testing::ExitedWithCode(0), "Error, Joystick not present\\.");
}

}  // namespace
