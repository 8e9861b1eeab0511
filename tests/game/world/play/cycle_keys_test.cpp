// The 3D view's own keys, each where its condition holds and nowhere else:
// H (display mode), F5 and F6 (the inventory's selection), F7 and Space
// (the weapon), F8 (a scan charge) and R and Insert (a level view).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/rw_camera.h"
#include "game/screen/input.h"
#include "game/shell/idea_records.h"
#include "game/world/city/city_ideas.h"
#include "game/world/ideas/inventory.h"
#include "game/world/play/display_switch.h"
#include "game/world/play/frame_loop.h"
#include "game/world/view/engine_start.h"
#include "tests/game/world/operation_screen.h"

namespace {

// Fixture whose state() folds every value the view's keys can change into one string, so each case
// checks its key's effect and that nothing else moved.
class CycleKeysTest : public OperationScreenTest {
protected:
    // The loop leaves the weapon mode and the proximity countdown at its last case's values; they
    // are zeroed here before the base fixture's own teardown.
    void TearDown() override {
        g_weapon_mode = 0;
        g_proximity_countdown = 0;
        OperationScreenTest::TearDown();
    }

    // What the keys change, in one line.
    static std::string state() {
        // The camera's look-at direction, read back so the string can tell whether a key levelled
        // the view.
        RwV3d look{};
        RwGetCameraLookAt(g_main_camera, &look);
        // "moving" if any of the four speeds is non-zero; the loop sets the forward and turn
        // speeds before every key, so only a key that stops the player turns this to "still".
        bool moving = g_forward_speed != 0.0f || g_side_speed != 0.0f || g_turn_speed != 0.0f || g_tilt_active != 0.0f;
        // "level" needs both a look-at with no vertical part (within 1e-4) and no tilt; each case
        // starts with a look-at y of -0.5 and a tilt of 10, so it reads "tilted" unless the key
        // levels both.
        bool level = std::fabs(look.y) < 1e-4f && g_tilt == 0.0f;
        char text[128];
        // 128 characters hold the longest line these values give; snprintf would cut a longer one
        // short rather than overrun.
        std::snprintf(text, sizeof text, "display %d weapon %d slot %d scans %d countdown %d %s %s",
                      g_display_mode, g_weapon_mode, g_selected_slot, g_scan_charges, g_proximity_countdown,
                      moving ? "moving" : "still", level ? "level" : "tilted");
        return text;
    }
};

}  // namespace

TEST_F(CycleKeysTest, EachKeyActsOnlyWhereItsConditionHolds) {
    enum Place { kLab, kStreet, kRooms };
    struct Case {
        const char* what;
        int key;
        Place place;
        // The state set up before the key: display mode, weapon mode, shots, how many Ideas are
        // caught and the proximity countdown.
        int display, weapon, ammunition, ideas, countdown;
        const char* after;
        // Defaulted last so that most cases can leave it out; only "F8 with no charge left" passes
        // 0.
        int scans = 5;
    };
    // Three Ideas caught, the last one selected (slot 2); 5 scan charges
    // unless the case says.
    const Case cases[] = {
        {"H in the laboratory skips mode 0", 'H', kLab, 2, 0, 10, 3, 0,
         "display 1 weapon 0 slot 2 scans 5 countdown 0 moving tilted"},
        {"H in the laboratory", 'H', kLab, 1, 0, 10, 3, 0, "display 2 weapon 0 slot 2 scans 5 countdown 0 moving tilted"},
        {"H in the laboratory from 0", 'H', kLab, 0, 0, 10, 3, 0,
         "display 1 weapon 0 slot 2 scans 5 countdown 0 moving tilted"},
        {"H in the street", 'H', kStreet, 2, 0, 10, 3, 0, "display 0 weapon 0 slot 2 scans 5 countdown 0 moving tilted"},
        {"H in the rooms", 'H', kRooms, 0, 0, 10, 3, 0, "display 1 weapon 0 slot 2 scans 5 countdown 0 moving tilted"},
        {"F5", kKeyF5, kStreet, 0, 0, 10, 3, 0, "display 0 weapon 0 slot 1 scans 5 countdown 0 moving tilted"},
        {"F5 outside mode 0", kKeyF5, kStreet, 1, 0, 10, 3, 0,
         "display 1 weapon 0 slot 2 scans 5 countdown 0 moving tilted"},
        {"F6 round to the first", kKeyF6, kRooms, 0, 0, 10, 3, 0,
         "display 0 weapon 0 slot 0 scans 5 countdown 0 moving tilted"},
        {"F6 outside mode 0", kKeyF6, kStreet, 2, 0, 10, 3, 0,
         "display 2 weapon 0 slot 2 scans 5 countdown 0 moving tilted"},
        {"F7 readies the weapon", kKeyF7, kStreet, 1, 0, 10, 3, 0,
         "display 1 weapon 1 slot 2 scans 5 countdown 0 moving tilted"},
        {"Space too", ' ', kStreet, 0, 0, 10, 3, 0, "display 0 weapon 1 slot 2 scans 5 countdown 0 moving tilted"},
        {"F7 puts it away", kKeyF7, kStreet, 0, 1, 10, 3, 0,
         "display 0 weapon 0 slot 2 scans 5 countdown 0 moving tilted"},
        {"F7 without shots", kKeyF7, kStreet, 0, 0, 0, 3, 0,
         "display 0 weapon 0 slot 2 scans 5 countdown 0 moving tilted"},
        {"F7 in the rooms", kKeyF7, kRooms, 0, 0, 10, 3, 0,
         "display 0 weapon 0 slot 2 scans 5 countdown 0 moving tilted"},
        {"F8 spends a charge", kKeyF8, kStreet, 0, 0, 10, 3, 0,
         "display 0 weapon 0 slot 2 scans 4 countdown 20 moving tilted"},
        {"F8 in the rooms", kKeyF8, kRooms, 0, 0, 10, 3, 0,
         "display 0 weapon 0 slot 2 scans 4 countdown 20 moving tilted"},
        {"F8 outside mode 0", kKeyF8, kStreet, 1, 0, 10, 3, 0,
         "display 1 weapon 0 slot 2 scans 5 countdown 0 moving tilted"},
        {"F8 in the laboratory", kKeyF8, kLab, 0, 0, 10, 3, 0,
         "display 0 weapon 0 slot 2 scans 5 countdown 0 moving tilted"},
        {"F8 while the proximity runs", kKeyF8, kStreet, 0, 0, 10, 3, 7,
         "display 0 weapon 0 slot 2 scans 5 countdown 7 moving tilted"},
        {"F8 with nothing caught", kKeyF8, kStreet, 0, 0, 10, 0, 0,
         "display 0 weapon 0 slot -1 scans 5 countdown 0 moving tilted"},
        {"F8 with no charge left", kKeyF8, kStreet, 0, 0, 10, 3, 0,
         "display 0 weapon 0 slot 2 scans 0 countdown 0 moving tilted", 0},
        {"R", 'R', kStreet, 1, 0, 10, 3, 0, "display 1 weapon 0 slot 2 scans 5 countdown 0 still level"},
        {"Insert", kKeyInsert, kLab, 1, 0, 10, 3, 0, "display 1 weapon 0 slot 2 scans 5 countdown 0 still level"},
    };
    // The countdown that a spent scan charge is expected to start, which is why the F8 cases that
    // act read "countdown 20".
    g_operation_config.proximity_time = 20;
    set_up_ideas();
    for (const Case& c : cases) {
        // The laboratory and the rooms both run in the rooms game mode and differ only by this
        // flag; only the street runs the city mode.
        g_in_laboratory = c.place == kLab;
        g_game_mode = c.place == kStreet ? kGameModeCity : kGameModeRooms;
        set_display_mode(c.display);
        // The inventory is emptied and refilled for every case, so a selection moved by F5 or F6
        // does not carry over; with no Idea caught the expected slot is -1.
        clear_inventory();
        for (int i = 0; i < c.ideas; ++i) catch_idea(i);
        g_scan_charges = static_cast<int16_t>(c.scans);
        g_ammunition = static_cast<int16_t>(c.ammunition);
        g_weapon_mode = static_cast<int16_t>(c.weapon);
        g_proximity_countdown = static_cast<int16_t>(c.countdown);
        // The player is put back in motion and tilted every time, so R and Insert can be told
        // apart from keys that leave the view alone.
        g_forward_speed = 0.5f;
        g_turn_speed = 2.0f;
        g_tilt = 10.0f;
        RwSetCameraLookAt(g_main_camera, 0.0f, -0.5f, 0.866f);
        handle_cycle_key(c.key);
        // The whole line is compared, so a key that also changes something it should not fails
        // too; c.what names the case that failed.
        EXPECT_EQ(state(), c.after) << c.what;
    }
}
