#include "game/screen/prompts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/screen/help_pages.h"
#include "game/screen/saved_screens.h"
#include "game/screen/system_stage.h"
#include "game/screen/tick.h"
#include "game/screen/volume_popup.h"
#include "game/shell/sound.h"
#include "game/vorn/play_cycle.h"
#include "kits/graphics/gfx_draw.h"
#include "tests/game/screen/two_d_fixture.h"

namespace {

class PromptTest : public DemoDriveFixture {
protected:
    void SetUp() override {
        DemoDriveFixture::SetUp();
        g_title_shown = 0;
        start_system(kVideoMode640x480);
        set_kept_palette(kKeptVorn);
        g_display_mode = 0;
    }
    void TearDown() override {
        platform_remove_pump_hook(sample_help);
        platform_remove_pump_hook(sample_bar);
        stop_system();
        DemoDriveFixture::TearDown();
    }

    // Types the text one character at a time, then Enter.
    static std::vector<ScriptEvent> typed(const std::string& text) {
        std::vector<ScriptEvent> events;
        uint64_t t = 50;
        for (char c : text) {
            if (c == '\b' || c == 0x7F) {
                int scan = c == '\b' ? kScanBackspace : kScanDelete;
                events.push_back(key_at(t, scan, true));
                events.push_back(key_at(t + 20, scan, false));
            } else if (c == '<') {
                events.push_back(key_at(t, kScanLeft, true));
                events.push_back(key_at(t + 20, kScanLeft, false));
            } else {
                events.push_back(char_at(t, c));
            }
            t += 50;
        }
        events.push_back(key_at(t, kScanEnter, true));
        events.push_back(key_at(t + 20, kScanEnter, false));
        return events;
    }
    std::string edit(const std::string& keys) {
        script_keys(typed(keys));
        char buffer[kPromptLineMax + 1] = {};
        prompt_line(buffer, "Name of the Surgeon?");
        while (!test_mode_script_done()) platform_idle();  // the last release

        return buffer;
    }

    // What the screen shows while a dialog waits, sampled by the pump.
    static inline std::set<uint64_t> seen_;
    static inline int bar_pixels_ = 0;
    static void sample_help() {
        const uint8_t* p = vga_page_pixels(0);
        if (p == nullptr) return;
        uint64_t hash = 1469598103934665603ull;
        for (int y = 69; y < 270; y += 3)
            for (int x = 59; x < 380; ++x) hash = (hash ^ p[y * 640 + x]) * 1099511628211ull;
        seen_.insert(hash);
    }
    static void sample_bar() {
        const uint8_t* p = vga_page_pixels(0);
        if (p == nullptr) return;
        int x = (639 - 250) / 2, y = (479 - 66) / 2 + 48, n = 0;
        for (int i = x + 61; i <= x + 188; ++i) n += p[y * 640 + i] == kColourDarkGrey;
        bar_pixels_ = std::max(bar_pixels_, n);
    }
};

TEST_F(PromptTest, TheEditorTakesLettersDigitsSpacesDotsAndCommasOnly) {
    EXPECT_EQ(edit("a#-!b1 .,["), "AB1 .,");
    EXPECT_EQ(edit(std::string(80, 'x')), std::string(kPromptLineMax, 'X'));
}

TEST_F(PromptTest, TheEditorMovesDeletesAndLeavesEverythingAsItFoundIt) {
    GfxSetCapsLock(1);  // the player's lock state while the editor runs
    save_and_clear_lock_keys();
    GfxSetColor(kColourBlue);
    GfxFillRect(0, 0, 639, 479);
    EXPECT_EQ(edit("\bac<b\x7f" "d"), "ABD");  // Backspace at the start, Delete of "C"
    EXPECT_EQ(edit("ab\x7f"), "AB");             // Delete at the end does nothing
    EXPECT_EQ(pixel(320, 230), kColourBlue);
    EXPECT_EQ(g_display_mode, 0);
    EXPECT_TRUE(kbd_handler_installed());
    EXPECT_EQ(GfxGetCapsLock(), 0);
    EXPECT_EQ(g_keys.saved_caps_lock, 1);
}

TEST_F(PromptTest, YesNoQuestionsWaitForTheirAnswer) {
    script_keys({key_at(100, kScanX, true), key_at(150, kScanX, false), key_at(500, kScanY, true),
                 key_at(550, kScanY, false)});
    EXPECT_EQ(ask_yes_no("Exit to lab?(Y/N)"), 1);
    script_keys({key_at(100, kScanY, true), key_at(150, kScanY, false), key_at(500, kScanN, true),
                 key_at(550, kScanN, false)});
    EXPECT_EQ(ask_si_no("Uscire?(S/N)"), 0);
    EXPECT_EQ(screen_slot_used(kSlotQuestion), 0);
}

TEST_F(PromptTest, AQuestionTakesOnlyAKeyPressedAfterItIsAsked) {
    // Esc's questions ("Exit to lab?" in an operation, "Exit to DOS?" in
    // the laboratory). Keys held when the question comes up (an arrow of
    // a player still turning, a Y or N typed before) or pressed and let go
    // just before it, unread, answer nothing; a key pressed after it does,
    // a tap let go before the next read too. The answer closes the
    // question 150 ms after its key went down.
    struct Case {
        const char* what;
        std::vector<int> held;    // down when the question comes up
        std::vector<int> tapped;  // pressed and let go just before, unread
        std::vector<ScriptEvent> after;
        int answer;
        int at_ms;                // when the answering key went down
    };
    const Case cases[] = {
        {"Y held from before, then N", {kScanY}, {}, {key_at(300, kScanN, true), key_at(350, kScanN, false)}, 0, 300},
        {"N held from before, then Y", {kScanN}, {}, {key_at(300, kScanY, true), key_at(350, kScanY, false)}, 1, 300},
        {"Y held from before, let go and pressed again",
         {kScanY},
         {},
         {key_at(200, kScanY, false), key_at(400, kScanY, true), key_at(450, kScanY, false)},
         1,
         400},
        {"an arrow held from before, then Y",
         {kScanLeft},
         {},
         {key_at(300, kScanY, true), key_at(350, kScanY, false), key_at(600, kScanLeft, false)},
         1,
         300},
        {"Y tapped just before, then N", {}, {kScanY}, {key_at(300, kScanN, true), key_at(350, kScanN, false)}, 0, 300},
        {"a 1 ms tap of Y", {}, {}, {key_at(100, kScanY, true), key_at(101, kScanY, false)}, 1, 100},
        {"X pressed and held, Y 20 ms later",
         {},
         {},
         {key_at(100, kScanX, true), key_at(120, kScanY, true), key_at(170, kScanY, false), key_at(200, kScanX, false)},
         1,
         120},
    };
    for (const char* question : {"Exit to lab?(Y/N)", "Exit to DOS?(Y/N)"}) {
        for (const Case& c : cases) {
            const std::string what = std::string(question) + ": " + c.what;
            for (int scan : c.tapped) {
                kbd_key_event(static_cast<uint8_t>(scan), true);
                kbd_key_event(static_cast<uint8_t>(scan), false);
            }
            for (int scan : c.held) kbd_key_event(static_cast<uint8_t>(scan), true);
            std::vector<ScriptEvent> after = c.after;
            after.push_back(key_at(2000, kScanN, true));  // the case's keys answered nothing
            after.push_back(key_at(2050, kScanN, false));
            const uint64_t start = clock_now_us();
            script_keys(after);
            EXPECT_EQ(ask_yes_no(question), c.answer) << what;
            EXPECT_NEAR(static_cast<double>(clock_now_us() - start) / 1000.0, c.at_ms + 150, 3) << what;
            while (!test_mode_script_done()) platform_idle();
            for (int scan : c.held) kbd_key_event(static_cast<uint8_t>(scan), false);
            platform_idle();
        }
    }
    EXPECT_EQ(screen_slot_used(kSlotQuestion), 0);
}

TEST_F(PromptTest, EscOnTheSecondHelpPageLeavesAtOnce) {
    seen_.clear();
    platform_add_pump_hook(sample_help);
    script_keys({key_at(100, kScanEnter, true), key_at(150, kScanEnter, false), key_at(600, kScanEsc, true),
                 key_at(650, kScanEsc, false)});
    show_help();
    EXPECT_EQ(seen_.size(), 2u);
    EXPECT_EQ(screen_slot_used(kSlotHelp), 0);
}

TEST_F(PromptTest, F10At250GivesFullVolumeAndAFullBar) {
    bar_pixels_ = 0;
    platform_add_pump_hook(sample_bar);
    timer_set_callback(tick_title, kTickDivisor);
    set_master_volume(250);
    uint64_t start = clock_now_us();
    run_volume_popup(kKeyF10);
    EXPECT_EQ(get_master_volume(), 255);
    EXPECT_EQ(bar_pixels_, 128);
    // It closes 4 s after the last volume key.
    EXPECT_NEAR(static_cast<double>(clock_now_us() - start), 4e6, 0.1e6);
    EXPECT_EQ(g_display_mode, 0);
    timer_clear_callback();
    set_master_volume(kStartMasterVolume);
}

}  // namespace
