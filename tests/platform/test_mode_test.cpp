/*
 * Checks scripted input from text to delivery. parse_input_script turns "at <time> <command>"
 * lines into time-sorted ScriptEvents stamped in microseconds, or fails with a single "line N:"
 * message. test_mode_load_script then hands each event to the keyboard and pointer state once the
 * virtual clock reaches its time. Further tests cover how environment text sets mouse presence,
 * the test epoch and the idle limit. Keyboard and pointer state outlive a test, so the tests that
 * touch it reset it.
 */
#include "platform/test_mode.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/timer.h"

namespace {

// A failed parse is reported with the parser's message, and the test goes on with whatever events
// came back.
std::vector<ScriptEvent> parse(const std::string& text) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(parse_input_script(text, &events, &error)) << error;
    return events;
}

}  // namespace

// A bare time is milliseconds and an "s" suffix means seconds, so "at 100" is 100000 us and
// "0.25s" is 250000 us. Names match in any case, "#" starts a comment outside quotes, and CRLF
// line ends are accepted. Eight command lines give twelve events because tap and type expand.
TEST(InputScript, CommandsBecomeTimedEvents) {
    std::vector<ScriptEvent> events = parse(
        "# a comment line\n"
        "\n"
        "at 100 press ESC   # trailing comment\r\n"
        "AT 0.25s Release esc\n"
        "at 1s tap f1\n"
        "at 2s type \"a #\\\"\"\n"
        "at 3000 mouse 320 -4\n"
        "at 3000 button 2 down\n"
        "at 3001.5 joystick -1 0.5 3\n"
        "at 4s press 1\n");
    ASSERT_EQ(events.size(), 12u);
    auto expect = [&](size_t i, uint64_t at, ScriptEvent::Kind kind, int a, int b = 0) {
        EXPECT_EQ(events[i].at_us, at) << i;
        EXPECT_EQ(events[i].kind, kind) << i;
        EXPECT_EQ(events[i].a, a) << i;
        EXPECT_EQ(events[i].b, b) << i;
    };
    expect(0, 100000, ScriptEvent::kPress, kScanEsc);
    expect(1, 250000, ScriptEvent::kRelease, kScanEsc);
    // tap becomes a press at its time and a release 50 ms later.
    expect(2, 1000000, ScriptEvent::kPress, kScanF1);
    expect(3, 1050000, ScriptEvent::kRelease, kScanF1);
    // type gives one kChar per character, 100 ms apart, carrying a key's scan code and the
    // character itself. The quoted '#' is text rather than a comment, and \" is a quote. '#' uses
    // the key two past kScan1.
    expect(4, 2000000, ScriptEvent::kChar, kScanA, 'a');
    expect(5, 2100000, ScriptEvent::kChar, kScanSpace, ' ');
    expect(6, 2200000, ScriptEvent::kChar, kScan1 + 2, '#');
    expect(7, 2300000, ScriptEvent::kChar, kScanApostrophe, '"');
    expect(8, 3000000, ScriptEvent::kMouseMove, 320, -4);
    expect(9, 3000000, ScriptEvent::kButton, 1, 1);  // button 2 is the right one, bit 1
    // The joystick event keeps its axes in fx and fy and its buttons in c; 3001.5 ms becomes
    // 3001500 us.
    expect(10, 3001500, ScriptEvent::kJoystick, 0);
    EXPECT_EQ(events[10].fx, -1.0f);
    EXPECT_EQ(events[10].fy, 0.5f);
    EXPECT_EQ(events[10].c, 3);
    expect(11, 4000000, ScriptEvent::kPress, kScan1);  // "1" is the digit key
    ASSERT_EQ(events.size(), 12u);
    // One digit names the digit key, while two or more are a raw scan code, so "02" gives 2.
    EXPECT_TRUE(parse("at 4s press 02\n")[0].a == 2);  // two digits: a scan code
    EXPECT_EQ(parse("at 5s capture\n")[0].kind, ScriptEvent::kCapture);
}

// Events sort by time, and equal times keep their file order: B stays ahead of C while A moves
// first.
TEST(InputScript, LinesReplayInTimeOrder) {
    std::vector<ScriptEvent> events = parse("at 500 press B\nat 100 press A\nat 500 press C\n");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].a, kScanA);
    EXPECT_EQ(events[1].a, kScanB);
    EXPECT_EQ(events[2].a, kScanC);
}

// The first bad line stops the parse and is named by its 1-based number. A time must be a
// non-negative decimal with at most one point.
TEST(InputScript, BadLinesAreNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"at 10 press A\nat 20 press NOSUCHKEY\n", "line 2: unknown key \"NOSUCHKEY\""},
        {"press A\n", "line 1: a command line starts with \"at <time>\""},
        {"at\n", "line 1: the time is missing"},
        {"at 10\n", "line 1: the command is missing"},
        {"at -5 press A\n", "line 1: bad time \"-5\""},
        {"at 1.5.5 press A\n", "line 1: bad time \"1.5.5\""},
        {"at 99999999999999 press A\n", "line 1: bad time \"99999999999999\""},
        {"at 1 jump\n", "line 1: unknown command \"jump\""},
        {"at 1 press\n", "line 1: wrong number of values for \"press\""},
        {"at 1 press A B\n", "line 1: wrong number of values for \"press\""},
        {"at 1 press 128\n", "line 1: unknown key \"128\""},
        {"at 1 type abc\n", "line 1: type takes a text in double quotes"},
        {"at 1 type \"abc\n", "line 1: the text has no closing quote"},
        {"at 1 type \"\xe9\"\n", "line 1: type takes printable ASCII characters only"},
        {"at 1 mouse 1.5 2\n", "line 1: mouse takes two whole numbers"},
        {"at 1 button 4 down\n", "line 1: button takes 1 (left), 2 (right) or 3 (middle)"},
        {"at 1 button 1 sideways\n", "line 1: button takes \"down\" or \"up\""},
        {"at 1 joystick 2 0\n", "line 1: joystick axes run from -1 to 1"},
        {"at 1 joystick nan 0\n", "line 1: joystick axes run from -1 to 1"},
        {"at 1 joystick 0 0 4\n", "line 1: joystick buttons are 0 to 3"},
        {"at 1 capture now\n", "line 1: wrong number of values for \"capture\""},
    };
    for (auto [text, message] : cases) {
        std::string error;
        std::vector<ScriptEvent> events;
        bool ok = parse_input_script(text, &events, &error);
        EXPECT_FALSE(ok) << text;
        EXPECT_EQ(error, message) << text;
    }
    std::string error;
    // The length 27 keeps the embedded NUL inside the std::string, where the const char*
    // constructor would end the text. Only the error is checked, so no event vector is given.
    EXPECT_FALSE(parse_input_script(std::string("at 1 press A\nat 2 \0 press B\n", 27), nullptr, &error));
    EXPECT_EQ(error, "line 2: the line holds a NUL byte");
}

// The first two events are both due at 10 ms. After 9999 us nothing is delivered, and one more
// microsecond delivers both, with the press arriving at GfxPollKey as 'a'. Moving to 30 ms and
// polling through platform_poll delivers the release and the joystick event and ends the script.
TEST(InputScript, DeliveryFollowsTheClock) {
    clock_use_virtual(820454400);
    kbd_reset();
    pointer_reset();
    test_mode_load_script(parse("at 10 press A\nat 10 mouse 5 6\nat 20 release A\nat 30 joystick 0.5 -0.5 1\n"));
    EXPECT_TRUE(joystick_present());  // a script that moves the joystick has one from the start
    EXPECT_FALSE(test_mode_script_done());
    clock_advance_us(9999);
    test_mode_deliver_due_input();
    int x = 0, y = 0;
    mouse_read(&x, &y, nullptr);
    EXPECT_EQ(x, 0);
    clock_advance_us(1);
    test_mode_deliver_due_input();
    mouse_read(&x, &y, nullptr);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    uint8_t scan = 0;
    EXPECT_EQ(GfxPollKey(&scan), 'a');
    clock_advance_us(20000);
    platform_poll();
    EXPECT_TRUE(test_mode_script_done());
    float fx = 0, fy = 0;
    uint32_t buttons = 0;
    joystick_read(&fx, &fy, &buttons);
    EXPECT_EQ(fx, 0.5f);
    EXPECT_EQ(fy, -0.5f);
    EXPECT_EQ(buttons, 1u);
    // Loading an empty script replaces the old one and counts as done at once.
    test_mode_load_script({});
    EXPECT_TRUE(test_mode_script_done());
    kbd_reset();
    pointer_reset();
}

// pointer_reset reads DALVEK_TEST_MODE and DALVEK_MOUSE. A mouse is present by default and absent
// in test mode, DALVEK_MOUSE overrides either, and test mode "0" counts as off. The caller's
// DALVEK_TEST_MODE is restored afterwards.
TEST(Pointer, MousePresenceFollowsTheRunUnlessTold) {
    const char* saved_mode = std::getenv("DALVEK_TEST_MODE");
    std::string saved = saved_mode ? saved_mode : "";
    struct Case {
        const char* test_mode;
        const char* mouse;
        bool present;
    };
    const Case cases[] = {
        {nullptr, nullptr, true}, {nullptr, "0", false}, {"1", nullptr, false}, {"1", "1", true}, {"0", nullptr, true},
    };
    for (const Case& c : cases) {
        if (c.test_mode) setenv("DALVEK_TEST_MODE", c.test_mode, 1); else unsetenv("DALVEK_TEST_MODE");
        if (c.mouse) setenv("DALVEK_MOUSE", c.mouse, 1); else unsetenv("DALVEK_MOUSE");
        pointer_reset();
        EXPECT_EQ(mouse_driver_present(), c.present) << (c.test_mode ? c.test_mode : "-") << (c.mouse ? c.mouse : "-");
    }
    unsetenv("DALVEK_MOUSE");
    if (saved_mode) setenv("DALVEK_TEST_MODE", saved.c_str(), 1); else unsetenv("DALVEK_TEST_MODE");
    pointer_reset();
    mouse_set_present(false);
    EXPECT_FALSE(mouse_driver_present());

    // Button numbers are bit positions: buttons 0 and 2 give mask 5, button 7 is ignored, and
    // releasing 0 leaves 4.
    mouse_button_event(0, true);
    mouse_button_event(2, true);
    mouse_button_event(7, true);  // no such button
    uint32_t buttons = 0;
    mouse_read(nullptr, nullptr, &buttons);
    EXPECT_EQ(buttons, 5u);
    mouse_button_event(0, false);
    mouse_read(nullptr, nullptr, &buttons);
    EXPECT_EQ(buttons, 4u);
    // Axes clamp to -1..1 and the button mask keeps its low two bits, so 0xFF reads back as 3.
    joystick_event(3.0f, -7.0f, 0xFF);
    float fx = 0, fy = 0;
    joystick_read(&fx, &fy, &buttons);
    EXPECT_EQ(fx, 1.0f);
    EXPECT_EQ(fy, -1.0f);
    EXPECT_EQ(buttons, 3u);
    pointer_reset();
}

// test_mode_setting is off only when unset, empty or exactly "0", so "00" is on.
// test_epoch_setting accepts decimal seconds up to 253402300799 and falls back to
// kDefaultTestEpoch when unset or empty. When it refuses, it leaves its output at the -7 sentinel.
TEST(Settings, EachSettingReadsItsTextOrFallsBackToItsDefault) {
    for (auto [text, on] : std::vector<std::pair<const char*, bool>>{
             {nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}, {"00", true}})
        EXPECT_EQ(test_mode_setting(text), on) << (text ? text : "unset");

    struct Epoch {
        const char* text;
        bool ok;
        int64_t seconds;
    };
    for (const Epoch& e : {Epoch{nullptr, true, kDefaultTestEpoch}, Epoch{"", true, kDefaultTestEpoch},
                           Epoch{"0", true, 0}, Epoch{"253402300799", true, 253402300799},
                           Epoch{"253402300800", false, 0},  // past the year 9999: no date
                           Epoch{"99999999999999999999", false, 0}, Epoch{"-1", false, 0}, Epoch{"1e9", false, 0},
                           Epoch{"yesterday", false, 0}}) {
        int64_t seconds = -7;
        EXPECT_EQ(test_epoch_setting(e.text, &seconds), e.ok) << (e.text ? e.text : "unset");
        EXPECT_EQ(seconds, e.ok ? e.seconds : -7) << (e.text ? e.text : "unset");
    }

    // The idle limit is given in seconds, so "2.5" is 2500000 us. Unset, zero, negative,
    // non-numeric and nan give 600 s. Huge values and inf cap at 1e15 us, and 1e-90 rises to 1 us.
    for (auto [text, us] : std::vector<std::pair<const char*, uint64_t>>{
             {nullptr, 600000000}, {"2.5", 2500000}, {"0", 600000000}, {"-3", 600000000}, {"x", 600000000},
             {"nan", 600000000}, {"1e300", 1000000000000000}, {"inf", 1000000000000000}, {"1e-90", 1}})
        EXPECT_EQ(idle_limit_setting_us(text), us) << (text ? text : "unset");

    // Only exactly "0" or "1" pick a value; anything else gives -1.
    for (auto [text, mouse] : std::vector<std::pair<const char*, int>>{
             {"0", 0}, {"1", 1}, {nullptr, -1}, {"", -1}, {"2", -1}, {"10", -1}})
        EXPECT_EQ(mouse_setting(text), mouse) << (text ? text : "unset");
}
