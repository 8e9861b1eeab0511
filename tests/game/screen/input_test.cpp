#include "game/screen/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screen/tick.h"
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

TEST_F(InputTest, AWaitForAKeyTakesOnlyAKeyPressedAfterItBegins) {
    // The iris door's wait takes any key that gives a character. With the
    // handler a key down when the wait begins answers only once let go and
    // pressed again, and a key without a character (the up and down
    // arrows, Esc, F1) never;
    // the answer comes 150 ms after its key went down. Without it the keys
    // typed before are dropped.
    struct Case {
        const char* what;
        bool handler;
        std::vector<ScriptEvent> before;  // at once, before the wait
        std::vector<ScriptEvent> after;
        int answer;
        int at_ms;
    };
    const Case cases[] = {
        {"the left arrow held, the down and up arrows, Esc and F1, then Y",
         true,
         {key_at(0, kScanLeft, true)},
         {key_at(100, kScanDown, true), key_at(150, kScanUp, true), key_at(200, kScanEsc, true),
          key_at(250, kScanF1, true), key_at(300, kScanY, true), key_at(350, kScanY, false),
          key_at(400, kScanDown, false), key_at(400, kScanUp, false), key_at(400, kScanEsc, false),
          key_at(400, kScanF1, false), key_at(500, kScanLeft, false)},
         'Y',
         300},
        {"the left arrow held, let go and pressed again",
         true,
         {key_at(0, kScanLeft, true)},
         {key_at(100, kScanLeft, false), key_at(200, kScanLeft, true), key_at(260, kScanLeft, false)},
         kKeyCursorLeft,
         200},
        {"a tap of 5 just before, then Q", true, {key_at(0, 6, true), key_at(0, 6, false)},
         {key_at(300, kScanQ, true), key_at(350, kScanQ, false)}, 'Q', 300},
        {"without the handler, Y typed before, then N", false, {char_at(0, 'y')}, {char_at(300, 'n')}, 'N', 300},
    };
    for (const Case& c : cases) {
        reset_platform();
        if (c.handler) install_keyboard_handler();
        for (const ScriptEvent& e : c.before) {
            if (e.kind == ScriptEvent::kChar) kbd_char_event(static_cast<uint8_t>(e.a), static_cast<uint8_t>(e.b));
            else kbd_key_event(static_cast<uint8_t>(e.a), e.kind == ScriptEvent::kPress);
        }
        const uint64_t start = clock_now_us();
        script_keys(c.after);
        EXPECT_EQ(wait_key_char(), c.answer) << c.what;
        EXPECT_NEAR(static_cast<double>(clock_now_us() - start) / 1000.0, c.at_ms + (c.handler ? 150 : 0), 3)
            << c.what;
        remove_keyboard_handler();
    }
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

// The game's loops over the keys. The title's tick tracks the releases 70
// times a second; a pass reads the direction state, then the key, and acts
// on the key of the pass before (a P pauses as the pause message does: it
// waits for any input, then clears the keys). The frame loop passes every
// three ticks, the map's wait every millisecond.
enum class Loop { kFrame, kMap };

struct Acts {
    int tab = 0;            // TAB reported
    int left = 0;           // passes that read the left arrow
    int left_with_alt = 0;  // ... and Alt with it
};

Acts play(Loop loop, const std::vector<ScriptEvent>& presses, int for_ms) {
    script_keys(presses);
    Acts acts;
    const uint64_t end = clock_now_us() + static_cast<uint64_t>(for_ms) * 1000;
    int32_t last_pass_tick = g_tick_count - 3;
    int key = 0;
    while (clock_now_us() < end) {
        if (loop == Loop::kMap || g_tick_count - last_pass_tick >= 3) {
            last_pass_tick = g_tick_count;
            if (key == 'P') {
                wait_any_input();
                clear_key_states();
            }
            read_input_state();
            key = poll_key();
            if (key == kKeyTab) ++acts.tab;
            if (g_input.left) {
                ++acts.left;
                if (g_input.alt) ++acts.left_with_alt;
            }
        }
        platform_idle();
    }
    return acts;
}

// The keys that read as down at a new moment: none once every key is let
// go and a pass has gone by, or a press is left waiting.
std::string keys_read_down() {
    platform_idle();
    std::string down;
    for (int scan = 1; scan < kScanCount; ++scan)
        if (GfxIsKeyDown(scan)) down += std::to_string(scan) + " ";
    return down;
}

void tap_at(std::vector<ScriptEvent>* presses, int at_ms, int scan, int for_ms) {
    presses->push_back(key_at(static_cast<uint64_t>(at_ms), scan, true));
    presses->push_back(key_at(static_cast<uint64_t>(at_ms + for_ms), scan, false));
}

TEST_F(InputTest, NoSequenceOfPressesLeavesAKeyDeadOrAPressWaiting) {
    struct Case {
        std::string what;
        Loop loop;
        std::vector<ScriptEvent> presses;
        int for_ms;
        int Acts::*counted;
        int fewest, most;
        bool arrow_with_alt;  // every pass that reads the arrow reads Alt too
    };
    std::vector<Case> cases;
    // A TAB whose contacts chatter on release: 60 ms, a gap, 40 ms; the
    // gap holds a tick or not as the start falls. Once or twice, as the
    // tick saw the gap.
    for (Loop loop : {Loop::kFrame, Loop::kMap})
        for (int start : {100, 105, 110})
            for (int gap : {1, 2, 3, 5, 8, 11, 13}) {
                Case c{"TAB bounce, gap " + std::to_string(gap) + " ms from " + std::to_string(start) + " ms",
                       loop, {}, start + 100 + gap + 250, &Acts::tab, 1, 2, false};
                tap_at(&c.presses, start, kScanTab, 60);
                tap_at(&c.presses, start + 60 + gap, kScanTab, 40);
                cases.push_back(c);
            }
    {
        // The frame loop passes at 0, 42.9, 85.7, 128.6 and 171.4 ms.
        Case c{"a TAB tap, then two taps between two passes", Loop::kFrame, {}, 450, &Acts::tab, 2, 2, false};
        tap_at(&c.presses, 0, kScanTab, 50);
        tap_at(&c.presses, 150, kScanTab, 5);
        tap_at(&c.presses, 160, kScanTab, 5);
        cases.push_back(c);
    }
    {
        // The pause waits from 171 ms until the second P, then 150 ms more.
        Case c{"Alt held across a pause", Loop::kFrame, {}, 1450, &Acts::left, 4, 5, true};
        c.presses.push_back(key_at(0, kScanAlt, true));
        tap_at(&c.presses, 100, kScanP, 50);
        tap_at(&c.presses, 500, kScanP, 50);
        tap_at(&c.presses, 900, kScanLeft, 200);
        c.presses.push_back(key_at(1200, kScanAlt, false));
        cases.push_back(c);
    }
    for (int alt_after : {50, 100, 200, 300}) {
        Case c{"Alt " + std::to_string(alt_after) + " ms after the P that ends a pause, then an arrow", Loop::kFrame,
               {}, 1350, &Acts::left, 4, 5, true};
        tap_at(&c.presses, 0, kScanP, 50);
        tap_at(&c.presses, 400, kScanP, 50);
        c.presses.push_back(key_at(static_cast<uint64_t>(400 + alt_after), kScanAlt, true));
        tap_at(&c.presses, 800, kScanLeft, 200);
        c.presses.push_back(key_at(1100, kScanAlt, false));
        cases.push_back(c);
    }
    {
        // poll_key gives "[" no character: no read of the game looks at it.
        Case c{"a tap of [ no read of its key sees, then two minutes of passes", Loop::kFrame, {}, 120000,
               &Acts::tab, 0, 0, false};
        tap_at(&c.presses, 100, kScanLeftBracket, 10);
        cases.push_back(c);
    }
    for (Loop loop : {Loop::kFrame, Loop::kMap}) {
        Case c{"a 1 ms TAB tap", loop, {}, 400, &Acts::tab, 1, 1, false};
        tap_at(&c.presses, 100, kScanTab, 1);
        cases.push_back(c);
        c = {"a TAB held half a second", loop, {}, 900, &Acts::tab, 1, 1, false};
        tap_at(&c.presses, 100, kScanTab, 500);
        cases.push_back(c);
    }
    {
        Case c{"a 10 ms tap of the left arrow", Loop::kFrame, {}, 400, &Acts::left, 1, 1, false};
        tap_at(&c.presses, 100, kScanLeft, 10);
        cases.push_back(c);
    }

    for (const Case& c : cases) {
        const std::string what = c.what + (c.loop == Loop::kMap ? ", read every ms" : ", read every pass");
        reset_platform();
        install_keyboard_handler();
        g_tick_count = 0;
        g_tick_guard = 0;
        timer_set_callback(tick_title, kTickDivisor);
        Acts acts = play(c.loop, c.presses, c.for_ms);
        EXPECT_GE(acts.*c.counted, c.fewest) << what;
        EXPECT_LE(acts.*c.counted, c.most) << what;
        if (c.arrow_with_alt) {
            EXPECT_EQ(acts.left_with_alt, acts.left) << what;
        }
        // A question asked now finds no key from the presses (it reads
        // every key that gives a character but TAB).
        platform_idle();
        EXPECT_EQ(read_key_char(), 0) << what;
        // Then a tap as a person makes it acts once, and after it no key
        // reads as down.
        std::vector<ScriptEvent> tap;
        tap_at(&tap, 50, kScanTab, 50);
        EXPECT_EQ(play(c.loop, tap, 400).tab, 1) << what << ", then a TAB tap";
        EXPECT_EQ(keys_read_down(), "") << what << ", then a TAB tap";
    }
    timer_clear_callback();
    remove_keyboard_handler();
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
