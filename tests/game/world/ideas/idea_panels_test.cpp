/*
 * Tests the Idea side panels. Plain checks cover how many proximity bars and progress segments a
 * distance or score lights. Screen tests on the operation-screen fixture draw the inventory panel,
 * the progress bar and the scan counter, then read pixels at fixed screen points. The scan test
 * builds a minimal city and two apartments, so each carried Idea's bars follow the distance from
 * the player's return point to its door.
 */
#include "game/world/ideas/idea_panels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/screen/tick.h"
#include "game/shell/idea_records.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/inventory.h"
#include "game/world/rooms/apartments.h"
#include "tests/game/world/operation_screen.h"

TEST(IdeaPanels, ProximityBarsGrowNearTheDoor) {
    struct Case {
        double distance;
        int bars;
    };
    // A city whose diagonal is 200 units.
    const Case cases[] = {{0.0, 12}, {5.0, 12}, {9.99, 11}, {10.0, 10}, {12.0, 10},
                          {50.0, 6}, {99.0, 1}, {100.0, 0}, {150.0, 0}};
    // Half the diagonal (100 here) or more lights no bar, and 5 or less lights all 12.
    for (const Case& c : cases) EXPECT_EQ(proximity_bar_count(c.distance, 200.0), c.bars) << c.distance;
    // A zero diagonal lights nothing.
    EXPECT_EQ(proximity_bar_count(5.0, 0.0), 0);
}

TEST(IdeaPanels, TheProgressBarLightsATenthOfTheScoreRoundedUp) {
    struct Case {
        double score;
        int lit;
    };
    // The cases give the score divided by 10, rounded up and capped at 10: 10.5 lights 2, 55
    // lights 6, and a hair over 100 still lights 10.
    const Case cases[] = {{0.0, 0}, {0.01, 1}, {1.0, 1}, {10.0, 1}, {10.5, 2}, {55.0, 6}, {99.99, 10}, {100.0, 10},
                          {100.0000001, 10}};
    for (const Case& c : cases) EXPECT_EQ(progress_segments(c.score), c.lit) << c.score;
}

using IdeaPanelsTest = OperationScreenTest;

TEST_F(IdeaPanelsTest, InventoryDotsShowSolvedIdeasAndTheSelection) {
    set_up_ideas();
    catch_idea(0);
    catch_idea(1);
    catch_idea(2);
    // Slot 1's Idea is solved and shows green, the other carried Ideas show red, and the fourth
    // slot, which is empty, stays black.
    g_ideas[1].solved = 1;
    g_selected_slot = 1;
    // A countdown of 0 means no scan is running.
    g_proximity_countdown = 0;
    draw_inventory_panel();
    // The panel page's row 4 lands on screen line 277 - 12 + 4.
    constexpr int kDots = 269, kLeft = 459;
    EXPECT_EQ(pixel(kLeft + 10, kDots), colour(kColourRed));
    EXPECT_EQ(pixel(kLeft + 32, kDots), colour(kColourGreen));
    EXPECT_EQ(pixel(kLeft + 54, kDots), colour(kColourRed));
    EXPECT_EQ(pixel(kLeft + 76, kDots), colour(kColourBlack));
    EXPECT_EQ(pixel(kLeft + 32, kDots + 7), colour(kColourYellow));  // the mark under slot 1
    EXPECT_EQ(pixel(kLeft + 10, kDots + 7), colour(kColourBlack));
    // No scan running: the bars above stay black even with Ideas carried.
    for (int y = 239; y < 264; ++y)
        for (int x = kLeft; x < kLeft + 153; ++x) ASSERT_EQ(pixel(x, y), colour(kColourBlack)) << x << "," << y;
    EXPECT_EQ(g_proximity_panel_due, 0);
}

TEST_F(IdeaPanelsTest, TheProgressBarAndTheCountersDrawOnlyInTheControlPanelLayout) {
    g_ideas_score = 35.0;
    draw_progress_bar();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pixel(600, 345 - 2 * i), colour(i < 4 ? kColourYellow : kColourBlack)) << i;

    // In display mode 1 neither the bar nor the counter is drawn, so even a score of 100 leaves
    // the top segment black; mode 0 draws the counter in yellow.
    g_display_mode = 1;
    g_ideas_score = 100.0;
    draw_progress_bar();
    EXPECT_EQ(pixel(600, 345 - 2 * 9), colour(kColourBlack));
    g_scan_charges = 88;
    draw_scan_charges();
    for (int y = 289; y <= 313; ++y)
        for (int x = 559; x <= 591; ++x) ASSERT_EQ(pixel(x, y), colour(kColourBlack));
    g_display_mode = 0;
    draw_scan_charges();
    int lit = 0;
    for (int y = 289; y <= 313; ++y)
        for (int x = 559; x <= 591; ++x) lit += pixel(x, y) == colour(kColourYellow);
    EXPECT_GT(lit, 10);
    // The most a counter holds (and an operation file starts it at) shows
    // whole inside its box.
    g_scan_charges = kCounterMax;
    draw_scan_charges();
    int left = 640, right = -1;
    // The search area runs wider than the counter box (540..610 by 280..322), so any yellow
    // spilling outside the box would be found.
    for (int y = 280; y <= 322; ++y)
        for (int x = 540; x <= 610; ++x)
            if (pixel(x, y) == colour(kColourYellow)) {
                left = std::min(left, x);
                right = std::max(right, x);
                EXPECT_TRUE(y >= 289 && y <= 313) << x << "," << y;
            }
    EXPECT_GE(left, 559);
    EXPECT_LE(right, 591);
}

TEST_F(IdeaPanelsTest, TheScanLightsTheBarsOfEachCarriedIdeaByTheDistanceToItsDoor) {
    set_up_ideas();
    QuarterRecord low{}, high{};
    // With the low quarter at the origin, 200/√2 on each axis gives a diagonal of √2 × 200/√2 =
    // 200.
    high.bounds[2] = high.bounds[3] = 200.0f / 1.41421356f;  // a diagonal of 200
    CityRecord city{};
    city.quarters[0][0] = &low;
    city.quarters[1][1] = &high;
    g_city = &city;
    ApartmentRecord near{}, far{};
    near.door_x = 12.0f;
    // Doors at x 12 and 90, seen from a return point of x 10, z 0, are 2 and 80 away; those are
    // the distances checked below.
    far.door_x = 90.0f;
    g_ideas[0].apartment = &near;
    g_ideas[1].apartment = &far;
    catch_idea(0);
    catch_idea(1);
    // Inside an apartment the player is where they came in by.
    g_game_mode = kGameModeRooms;
    g_city_return_position[0] = 10.0f;
    g_city_return_position[2] = 0.0f;
    // A nonzero countdown means a scan is running, so the bars are drawn.
    g_proximity_countdown = 5;
    draw_inventory_panel();
    // g_city is cleared before the local city goes out of scope.
    g_city = nullptr;
    g_game_mode = 0;
    // Bar b of slot s is the row 24 - 2b of the page, on screen 266 - 27.
    auto bars = [&](int slot) {
        int lit = 0;
        // Slot s's bars lie in the column at x 459 + 22s + 5.
        for (int b = 0; b < 12; ++b) lit += pixel(459 + 22 * slot + 5, 239 + 24 - 2 * b) != colour(kColourBlack);
        return lit;
    };
    EXPECT_EQ(bars(0), proximity_bar_count(2.0, 200.0));
    EXPECT_EQ(bars(1), proximity_bar_count(80.0, 200.0));
    EXPECT_GT(bars(0), bars(1));
}
