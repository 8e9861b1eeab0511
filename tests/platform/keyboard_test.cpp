#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/test_mode.h"
#include "platform/timer.h"

namespace {

class KeyboardTest : public testing::Test {
protected:
    void SetUp() override {
        clock_use_virtual(820454400);
        kbd_reset();
        test_mode_load_script({});
    }
    void TearDown() override { kbd_reset(); }

    static void tap(uint8_t scan) {
        kbd_key_event(scan, true);
        kbd_key_event(scan, false);
    }
    static void wait_ms(int ms) {
        for (int i = 0; i < ms; ++i) {
            clock_advance_us(1000);
            platform_poll();
        }
    }
    // Every waiting BIOS key as (scan << 8) | character.
    static std::vector<int> drain() {
        std::vector<int> keys;
        uint8_t scan = 0;
        for (int c; (c = GfxPollKey(&scan)) >= 0;) keys.push_back(scan << 8 | c);
        return keys;
    }
};

}  // namespace

TEST_F(KeyboardTest, BiosCharactersFollowShiftCtrlAltAndCapsLock) {
    struct Case {
        std::vector<uint8_t> held;  // modifiers held around the key
        bool caps;
        uint8_t scan;
        int key;  // expected (scan << 8) | character, -1 none
    };
    const Case cases[] = {
        {{}, false, kScanA, kScanA << 8 | 'a'},
        {{kScanLeftShift}, false, kScanA, kScanA << 8 | 'A'},
        {{}, true, kScanA, kScanA << 8 | 'A'},
        {{kScanRightShift}, true, kScanA, kScanA << 8 | 'a'},
        {{}, true, kScan1, kScan1 << 8 | '1'},  // CapsLock leaves digits alone
        {{kScanLeftShift}, false, kScan1, kScan1 << 8 | '!'},
        {{kScanCtrl}, false, kScanC, kScanC << 8 | 3},
        {{kScanAlt}, false, kScanX, kScanX << 8},
        {{}, false, kScanEnter, kScanEnter << 8 | 13},
        {{}, false, kScanEsc, kScanEsc << 8 | 27},
        {{}, false, kScanF1, kScanF1 << 8},
        {{}, false, kScanUp, kScanUp << 8},
        {{}, false, kScanDelete, kScanDelete << 8},
        {{kScanLeftShift}, false, kScanTab, kScanTab << 8},
        {{}, false, kScanKeypad5, -1},
        {{}, false, kScanLeftShift, -1},
    };
    for (const Case& c : cases) {
        kbd_reset();
        GfxSetCapsLock(c.caps);
        for (uint8_t m : c.held) kbd_key_event(m, true);
        tap(c.scan);
        for (uint8_t m : c.held) kbd_key_event(m, false);
        std::vector<int> keys = drain();
        if (c.key < 0) {
            EXPECT_TRUE(keys.empty()) << "scan " << int(c.scan);
        } else {
            ASSERT_EQ(keys.size(), 1u) << "scan " << int(c.scan);
            EXPECT_EQ(keys[0], c.key) << "scan " << int(c.scan);
        }
    }
}

TEST_F(KeyboardTest, QueueKeepsFifteenKeysAndDropsTheRest) {
    for (int i = 0; i < 20; ++i) tap(static_cast<uint8_t>(kScanQ + i % 10));
    std::vector<int> keys = drain();
    ASSERT_EQ(keys.size(), 15u);
    EXPECT_EQ(keys[0] & 0xFF, 'q');
    EXPECT_EQ(keys[14] & 0xFF, 't');  // the fifteenth; the sixteenth on are lost
    EXPECT_EQ(GfxPollKey(nullptr), -1);
}

TEST_F(KeyboardTest, HeldKeyRepeatsInTheBiosQueueOnlyWithoutTheHandler) {
    kbd_key_event(kScanA, true);
    wait_ms(499);
    EXPECT_EQ(drain().size(), 1u);  // the press; no repeat before 500 ms
    wait_ms(1);
    EXPECT_EQ(drain().size(), 1u);  // first repeat at 500 ms
    wait_ms(1000);
    EXPECT_EQ(drain().size(), 10u);  // then 10 a second
    kbd_key_event(kScanA, false);
    wait_ms(1000);
    EXPECT_TRUE(drain().empty());

    // A press from the host's own auto-repeat adds nothing.
    kbd_key_event(kScanB, true);
    kbd_key_event(kScanB, true);
    EXPECT_EQ(drain().size(), 1u);
    kbd_key_event(kScanB, false);

    GfxSetKeyboardHandler(1);
    kbd_key_event(kScanA, true);
    wait_ms(2000);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(GfxIsKeyDown(kScanA), 1);
    kbd_key_event(kScanA, false);
    EXPECT_EQ(GfxIsKeyDown(kScanA), 0);
}

TEST_F(KeyboardTest, HandlerTableAndLastScanCode) {
    // Keys pressed before the handler is installed are not in its table.
    tap(kScanEnter);
    EXPECT_EQ(drain().size(), 1u);
    GfxSetKeyboardHandler(1);
    EXPECT_TRUE(kbd_handler_installed());
    EXPECT_EQ(GfxGetLastScanCode(), 0);
    EXPECT_EQ(GfxIsKeyDown(0), 0);

    kbd_key_event(kScanF1, true);
    kbd_key_event(kScanF2, true);
    EXPECT_EQ(GfxGetLastScanCode(), kScanF2);
    EXPECT_EQ(GfxIsKeyDown(kScanF1), 1);
    EXPECT_EQ(GfxIsKeyDown(kScanF2), 1);  // read while held: its release counts at once
    EXPECT_EQ(GfxIsKeyDown(0), 1);
    kbd_key_event(kScanF2, false);
    EXPECT_EQ(GfxGetLastScanCode(), kScanF2);  // the last press, held or not
    EXPECT_EQ(GfxIsKeyDown(kScanF2), 0);

    GfxClearKeyStates();
    EXPECT_EQ(GfxGetLastScanCode(), 0);
    EXPECT_EQ(GfxIsKeyDown(kScanF1), 1);  // still held: a clearing keeps it
    EXPECT_EQ(GfxIsKeyDown(200), 0);
    EXPECT_EQ(GfxIsKeyDown(-1), 0);
    EXPECT_TRUE(drain().empty());  // the handler kept every key from the BIOS
}

TEST_F(KeyboardTest, AModifierAloneIsNotAnyKey) {
    // The Alt of Alt+Enter (whose Enter the window keeps) must not answer
    // "Press any key"; the modifier stays readable by itself.
    GfxSetKeyboardHandler(1);
    for (uint8_t modifier : {kScanAlt, kScanCtrl, kScanLeftShift, kScanRightShift, kScanCapsLock, kScanNumLock,
                             kScanScrollLock}) {
        kbd_key_event(modifier, true);
        EXPECT_EQ(GfxIsKeyDown(0), 0) << int{modifier};
        EXPECT_EQ(GfxIsKeyDown(modifier), 1) << int{modifier};
        kbd_key_event(kScanX, true);
        EXPECT_EQ(GfxIsKeyDown(0), 1) << int{modifier};
        kbd_key_event(kScanX, false);
        kbd_key_event(modifier, false);
    }
}

// Clearing the handler's table (films, the pause) forgets the last key and
// the presses let go, but a key still held stays held: one held while
// another key was pressed after it (Alt, then an arrow) would otherwise be
// dead until pressed again, since only the last key pressed repeats. The
// repeat still makes the held key the last key again.
TEST_F(KeyboardTest, AKeyStillHeldStaysInAClearedTableAndTheRepeatMakesItTheLastKey) {
    struct Case {
        const char* what;
        int clear_after_ms;   // held this long before the clearing
        int last_within_ms;   // then the last key again within this
    } cases[] = {
        {"cleared at once", 0, 500},
        {"cleared while repeating", 1230, 100},
    };
    for (const Case& c : cases) {
        kbd_reset();
        GfxSetKeyboardHandler(1);
        kbd_key_event(kScanUp, true);
        wait_ms(c.clear_after_ms);
        GfxClearKeyStates();
        EXPECT_EQ(GfxIsKeyDown(kScanUp), 1) << c.what;
        EXPECT_EQ(GfxGetLastScanCode(), 0) << c.what;
        int waited = 0;
        while (GfxGetLastScanCode() == 0 && waited <= c.last_within_ms) {
            wait_ms(1);
            ++waited;
        }
        EXPECT_EQ(GfxGetLastScanCode(), kScanUp) << c.what;
        EXPECT_LE(waited, c.last_within_ms) << c.what;
        EXPECT_EQ(GfxIsKeyDown(kScanUp), 1) << c.what;
        // Let go, it stays out of the table.
        kbd_key_event(kScanUp, false);
        wait_ms(1000);
        EXPECT_EQ(GfxIsKeyDown(kScanUp), 0) << c.what;
    }
    // The handler taken away and put back (the line editor) while the key is
    // held: a new handler has seen no key, so it comes back with the repeat,
    // and the BIOS saw its repeats meanwhile.
    kbd_reset();
    GfxSetKeyboardHandler(1);
    kbd_key_event(kScanA, true);
    GfxSetKeyboardHandler(0);
    wait_ms(550);
    EXPECT_EQ(drain().size(), 1u);   // the repeat at 500 ms
    GfxSetKeyboardHandler(1);
    EXPECT_EQ(GfxIsKeyDown(kScanA), 0);
    wait_ms(100);
    EXPECT_EQ(GfxIsKeyDown(kScanA), 1);
    // Only the last key pressed repeats, yet A held through a clearing
    // stays held.
    kbd_key_event(kScanB, true);
    kbd_key_event(kScanB, false);
    GfxClearKeyStates();
    wait_ms(1000);
    EXPECT_EQ(GfxIsKeyDown(kScanA), 1);
    EXPECT_EQ(GfxIsKeyDown(kScanB), 0);
    EXPECT_EQ(GfxGetLastScanCode(), 0);
}

TEST_F(KeyboardTest, LockKeysToggleOnlyWhileTheBiosSeesKeys) {
    tap(kScanCapsLock);
    tap(kScanNumLock);
    EXPECT_EQ(GfxGetCapsLock(), 1);
    EXPECT_EQ(GfxGetNumLock(), 1);
    tap(kScanCapsLock);
    EXPECT_EQ(GfxGetCapsLock(), 0);
    GfxSetKeyboardHandler(1);
    tap(kScanCapsLock);
    EXPECT_EQ(GfxGetCapsLock(), 0);
    GfxSetNumLock(0);
    GfxSetCapsLock(5);
    EXPECT_EQ(GfxGetNumLock(), 0);
    EXPECT_EQ(GfxGetCapsLock(), 1);
}

TEST_F(KeyboardTest, TerminalCharacterIsABiosKeyOrAShortPress) {
    kbd_char_event(kScanY, 'y');
    kbd_char_event(0, 0xE9);  // a character without a key
    EXPECT_EQ(drain(), (std::vector<int>{kScanY << 8 | 'y', 0xE9}));
    EXPECT_EQ(GfxIsKeyDown(kScanY), 0);

    GfxSetKeyboardHandler(1);
    kbd_char_event(kScanY, 'y');
    EXPECT_EQ(GfxGetLastScanCode(), kScanY);
    EXPECT_EQ(GfxIsKeyDown(kScanY), 1);
    wait_ms(49);
    EXPECT_EQ(GfxIsKeyDown(kScanY), 1);
    wait_ms(1);
    EXPECT_EQ(GfxIsKeyDown(kScanY), 0);
    EXPECT_EQ(GfxGetLastScanCode(), kScanY);
    EXPECT_TRUE(drain().empty());
}

// An idle wait ends in time for the keyboard's own timed work.
TEST_F(KeyboardTest, TheIdleWaitEndsByTheNextRepeatOrTheEndOfATerminalPress) {
    kbd_key_event(kScanA, true);
    wait_ms(490);
    EXPECT_EQ(platform_idle_wait_us(), 10000u);  // the first repeat, at 500 ms
    wait_ms(95);
    EXPECT_EQ(platform_idle_wait_us(), 15000u);  // the next, at 600 ms
    kbd_key_event(kScanA, false);
    wait_ms(1);
    EXPECT_EQ(platform_idle_wait_us(), kIdleLongestWaitUs);

    GfxSetKeyboardHandler(1);
    kbd_char_event(kScanY, 'y');
    wait_ms(40);
    EXPECT_EQ(platform_idle_wait_us(), 10000u);  // its release, at 50 ms
}

TEST_F(KeyboardTest, GetchSplitsExtendedKeysAndWaitForKeyFlushesFirst) {
    tap(kScanDown);
    tap(kScanX);
    EXPECT_EQ(rt_kbhit(), 1);
    EXPECT_EQ(rt_getch(), 0);
    EXPECT_EQ(rt_kbhit(), 1);  // the scan code is still owed
    EXPECT_EQ(rt_getch(), kScanDown);
    EXPECT_EQ(rt_getch(), 'x');
    EXPECT_EQ(rt_kbhit(), 0);

    // Keys typed before the wait do not end it.
    tap(kScanA);
    ScriptEvent later{};
    later.at_us = 20000;
    later.kind = ScriptEvent::kChar;
    later.a = kScanB;
    later.b = 'b';
    test_mode_load_script({later});
    GfxWaitForKey();
    EXPECT_GE(clock_now_us(), 20000u);
    EXPECT_EQ(rt_kbhit(), 0);  // the key it waited for was taken

    test_mode_load_script({later});  // at 20 ms: already due
    bios_flush_keys();
    EXPECT_EQ(rt_kbhit(), 0);
}

TEST_F(KeyboardTest, ScanForCharacter) {
    const std::pair<uint8_t, uint8_t> cases[] = {
        {'a', kScanA}, {'A', kScanA}, {'1', kScan1}, {'!', kScan1}, {'0', kScan0}, {'-', kScanMinus},
        {'_', kScanMinus}, {' ', kScanSpace}, {13, kScanEnter}, {10, kScanEnter}, {27, kScanEsc},
        {8, kScanBackspace}, {127, kScanBackspace}, {9, kScanTab}, {3, kScanC}, {'~', kScanBackquote},
        {'?', kScanSlash}, {0, 0}, {0xB3, 0},
    };
    for (auto [character, scan] : cases) EXPECT_EQ(kbd_scan_for_char(character), scan) << int(character);
}
