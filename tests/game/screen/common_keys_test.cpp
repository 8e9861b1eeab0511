/*
 * Drives handle_common_key one key at a time under set display modes and sound settings. For each
 * key it checks which switch the key turned off and whether the game passed through the paused
 * mode while the key was handled. A popup pauses the game and puts the mode back before the call
 * returns, so a pump hook installed in SetUp watches g_game_mode on every pump to catch the pause.
 */
#include "game/screen/common_keys.h"

#include <gtest/gtest.h>

#include "game/screen/panels_2d.h"
#include "game/screen/system_stage.h"
#include "game/screen/tick.h"
#include "game/shell/sound.h"
#include "tests/game/screen/two_d_fixture.h"

namespace {

class CommonKeysTest : public DemoDriveFixture {
protected:
    void SetUp() override {
        DemoDriveFixture::SetUp();
        g_title_shown = 0;
        start_system(kVideoMode640x480);
        set_kept_palette(kKeptVorn);
        paused_seen_ = false;
        platform_add_pump_hook(watch);
    }
    void TearDown() override {
        platform_remove_pump_hook(watch);
        g_sound_enabled = 0;
        stop_system();
        DemoDriveFixture::TearDown();
    }
    static inline bool paused_seen_ = false;
    // Once the paused mode has been seen, the flag stays true until the next case clears it.
    static void watch() { paused_seen_ = paused_seen_ || g_game_mode == kGameModePaused; }
};

TEST_F(CommonKeysTest, EachKeyActsOnlyWhereItWorksAndPopupsPauseTheGame) {
    struct Case {
        int key;
        int display_mode;
        int sound;
        bool brain_switched, effects_switched, paused;
    };
    const Case cases[] = {
        {'B', 0, 0, true, false, false},   {'b', 0, 0, true, false, false},
        {'B', 1, 0, false, false, false},  {'F', 0, 0, false, false, false},
        {'F', 1, 1, false, true, true},    {'f', 0, 1, false, true, true},
        {'M', 0, 1, false, false, true},   {'P', 2, 0, false, false, true},
        {kKeyF1, 1, 0, false, false, true}, {kKeyF9, 0, 0, false, false, false},
        {kKeyF10, 0, 1, false, false, true}, {'Q', 0, 1, false, false, false},
        {0, 0, 1, false, false, false},
    };
    install_keyboard_handler();
    timer_set_callback(tick_title, kTickDivisor);  // the volume popup's clock, key releases
    for (const Case& c : cases) {
        g_display_mode = static_cast<int16_t>(c.display_mode);
        g_sound_enabled = static_cast<int16_t>(c.sound);
        g_game_mode = kGameModeCity;
        // Both switches start at 1, so a key that switches one leaves 0 and a key that does not
        // leaves 1.
        g_brain_film_frames = 1;
        g_effects_on = 1;
        paused_seen_ = false;
        // Esc for the help pages and the volume popup, any key for the pause.
        script_keys({key_at(300, kScanEsc, true), key_at(350, kScanEsc, false)});
        handle_common_key(c.key);
        EXPECT_EQ(g_brain_film_frames, c.brain_switched ? 0 : 1) << c.key;
        EXPECT_EQ(g_effects_on, c.effects_switched ? 0 : 1) << c.key;
        EXPECT_EQ(paused_seen_, c.paused) << c.key;
        // Whatever a popup did, the game mode must be back to the city mode, and no key in the
        // table may change the display mode.
        EXPECT_EQ(g_game_mode, kGameModeCity) << c.key;
        EXPECT_EQ(g_display_mode, c.display_mode) << c.key;
        while (!test_mode_script_done()) platform_idle();
    }
    timer_clear_callback();
    remove_keyboard_handler();
}

}  // namespace
