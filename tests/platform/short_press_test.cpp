// Presses shorter than the time between two reads of the program: the
// keyboard handler's table and the mouse buttons.
#include "platform/short_press.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/test_mode.h"
#include "platform/timer.h"

namespace {

// The game's frame loop reads once a pass, every three ticks (about 43 ms),
// and reads twice in a row when a key is reported.
constexpr int kPassMs = 43;

// The 70 Hz callback looks at the key and the buttons, as the key-release
// tracking does at interrupt time: that is no read of the program.
void look_from_the_tick() {
    GfxIsKeyDown(kScanUp);
    uint32_t buttons = 0;
    mouse_read(nullptr, nullptr, &buttons);
}

class ShortPressTest : public testing::Test {
protected:
    void SetUp() override { start_afresh(); }
    void TearDown() override {
        timer_remove();
        kbd_reset();
        pointer_reset();
    }
    static void start_afresh() {
        clock_use_virtual(820454400);
        test_mode_load_script({});
        kbd_reset();
        pointer_reset();
        GfxSetKeyboardHandler(1);
        timer_install();
        timer_set_callback(look_from_the_tick, 17045);
    }
};

struct Device {
    const char* name;
    void (*press)(bool down);
    bool (*read)();
};

const Device kDevices[] = {
    {"arrow key", [](bool down) { kbd_key_event(kScanUp, down); }, [] { return GfxIsKeyDown(kScanUp) != 0; }},
    {"right button", [](bool down) { mouse_button_event(1, down); },
     [] {
         uint32_t buttons = 0;
         mouse_read(nullptr, nullptr, &buttons);
         return (buttons & 2u) != 0;
     }},
};

}  // namespace

TEST_F(ShortPressTest, EveryPressIsReadDownByAPassThenUpAndAHeldPressStaysDown) {
    const int lengths_ms[] = {1, 10, 30, 50, 200};
    // Where the press begins after a pass's reads (0: just before them).
    const int offsets_ms[] = {0, 1, 15, 30, 42};
    for (const Device& device : kDevices)
        for (int length : lengths_ms)
            for (int offset : offsets_ms) {
                start_afresh();
                const std::string what =
                    std::string(device.name) + " " + std::to_string(length) + " ms at +" + std::to_string(offset);
                const int start = 2 * kPassMs + offset, end = start + length;
                // A pass reads it down while it is held; a press let go
                // before any pass read it is read down by the next pass.
                bool read_while_held = false;
                bool read_after_release = false;
                int passes_down = 0;
                for (int t = 0; t <= end + 3 * kPassMs; ++t) {
                    if (t == start) device.press(true);
                    if (t == end) device.press(false);
                    if (t % kPassMs == 0) {
                        bool held = t >= start && t < end;
                        bool expected = held || (t >= end && !read_while_held && !read_after_release);
                        bool first = device.read();
                        bool second = device.read();
                        EXPECT_EQ(first, expected) << what << ", pass at " << t << " ms";
                        EXPECT_EQ(second, first) << what << ", the pass's second read at " << t << " ms";
                        passes_down += first ? 1 : 0;
                        if (held) read_while_held = true;
                        if (t >= end) read_after_release = true;
                    }
                    platform_idle();
                }
                EXPECT_GE(passes_down, 1) << what;
            }
}

namespace {

// The pump's look at the up arrow, made from a hook as the tick makes it.
bool g_look_asked = false;
bool g_looked_down = false;
void look_from_a_hook() {
    if (!g_look_asked) return;
    g_look_asked = false;
    g_looked_down = GfxIsKeyDown(kScanUp) != 0;
}

}  // namespace

TEST_F(ShortPressTest, APressLetGoUnseenIsSeenOnceByTheProgramsNextReadAndOnceByThePump) {
    // Steps on the up arrow: D down, U up, p the program reads it, o the
    // program reads another key (the down arrow), l the pump looks at it,
    // w an idle wait (a new moment). What each p and l reads, in order.
    struct Case {
        const char* steps;
        const char* reads;
    };
    const Case cases[] = {
        {"DUppwp", "110"},     // down through the moment of the read, then up
        {"DUowp", "0"},        // another key's read had it; no read waits for its own key
        {"DUll", "10"},        // the pump sees it once
        {"DUpwl", "11"},       // the program's read leaves the pump its look
        {"DUlwp", "11"},       // and the pump's look leaves the program its read
        {"DUpwpl", "100"},     // read up again by the program: over for the pump too
        {"DlUl", "10"},        // looked at while held: up once let go
        {"DpUp", "10"},        // read while held: up once let go
        {"DoUwp", "0"},        // the keyboard read while it was held
        {"DUDUpwp", "10"},     // two taps before a read: one press
        {"DUwwwwwwpwp", "10"}, // unread through many waits: the next read has it
    };
    platform_add_pump_hook(look_from_a_hook);
    for (const Case& c : cases) {
        start_afresh();
        timer_clear_callback();
        std::string reads;
        for (const char* step = c.steps; *step != 0; ++step) {
            switch (*step) {
                case 'D': kbd_key_event(kScanUp, true); break;
                case 'U': kbd_key_event(kScanUp, false); break;
                case 'p': reads += GfxIsKeyDown(kScanUp) ? '1' : '0'; break;
                case 'o': GfxIsKeyDown(kScanDown); break;
                case 'l':
                    g_look_asked = true;
                    platform_poll();
                    reads += g_looked_down ? '1' : '0';
                    break;
                case 'w': platform_idle(); break;
            }
        }
        EXPECT_EQ(reads, c.reads) << c.steps;
    }
    platform_remove_pump_hook(look_from_a_hook);
}
