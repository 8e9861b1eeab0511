/*
 * Checks the seven-slot inventory of caught Ideas and the counters kept beside it: catching into
 * the first free slot, removing and swapping slots, cyclic selection when the panels refresh, scan
 * charges, ammunition and the time bonus. An empty slot holds -1, carried Ideas stay a prefix of
 * the array, and g_selected_slot is -1 when nothing is carried. SetUp clears the inventory before
 * each test, and fill rebuilds an exact state so that no case depends on the one before.
 */
#include "game/world/ideas/inventory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/screen/message_line.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/operation_config.h"

namespace {

class InventoryTest : public testing::Test {
protected:
    void SetUp() override {
        g_display_mode = -1;
        clear_inventory();
    }
    // Slots from the list, the rest -1.
    static void fill(const std::vector<int>& ideas, int selected) {
        clear_inventory();
        for (size_t i = 0; i < ideas.size(); ++i) g_inventory[i] = static_cast<int16_t>(ideas[i]);
        g_selected_slot = static_cast<int16_t>(selected);
    }
    // The whole array is copied so a comparison also checks the -1 slots after the carried ones.
    static std::vector<int> slots() { return std::vector<int>(g_inventory, g_inventory + kInventorySlots); }
};

}  // namespace

// Seven catches fill slots 0 to 6, each new Idea selected in turn. An eighth catch is dropped with
// no message, and the selection stays on slot 6.
TEST_F(InventoryTest, CatchingFillsTheFirstFreeSlotAndSelectsIt) {
    for (int idea = 10; idea < 17; ++idea) {
        // The line is blanked so each check sees only this catch's message.
        show_info_line("");
        catch_idea(idea);
        EXPECT_EQ(g_selected_slot, idea - 10);
        EXPECT_EQ(selected_idea(), idea);
        EXPECT_STREQ(last_info_line(), "Ok, Idea is now inside Inventory!");
    }
    EXPECT_FALSE(inventory_has_room());
    EXPECT_EQ(first_free_slot(), -1);
    show_info_line("");
    catch_idea(30);  // seven carried: nothing changes, nothing is said
    EXPECT_EQ(slots(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(g_selected_slot, 6);
    EXPECT_STREQ(last_info_line(), "");
}

TEST_F(InventoryTest, RemovingASlotKeepsTheOthersInOrderAsAPrefix) {
    fill({4, 8, 15, 16, 23}, 3);
    // Removing slot 2 (Idea 15) moves 16 and 23 down one place, and the selection, which was on
    // slot 3, is set to slot 0.
    remove_inventory_slot(2);
    EXPECT_EQ(slots(), (std::vector<int>{4, 8, 16, 23, -1, -1, -1}));
    EXPECT_EQ(g_selected_slot, 0);
    // Indexes below 0 or from 7 up are ignored.
    for (int outside : {-1, 7, 100}) remove_inventory_slot(outside);
    EXPECT_EQ(slots(), (std::vector<int>{4, 8, 16, 23, -1, -1, -1}));
    remove_inventory_slot(3);
    remove_inventory_slot(0);
    EXPECT_EQ(slots(), (std::vector<int>{8, 16, -1, -1, -1, -1, -1}));
    // Two more removals leave no Idea, and the selection falls to -1.
    remove_inventory_slot(0);
    remove_inventory_slot(0);
    EXPECT_TRUE(inventory_empty());
    EXPECT_EQ(g_selected_slot, -1);
    EXPECT_EQ(selected_idea(), -1);
}

TEST_F(InventoryTest, SwapsIgnoreEqualAndOutsideSlots) {
    fill({1, 2, 3}, 0);
    // Swapping slots 0 and 2 exchanges Ideas 1 and 3. An equal pair, or an index outside 0 to 6,
    // leaves the slots alone.
    swap_inventory_slots(0, 2);
    EXPECT_EQ(slots(), (std::vector<int>{3, 2, 1, -1, -1, -1, -1}));
    for (auto [a, b] : std::vector<std::pair<int, int>>{{1, 1}, {-1, 2}, {0, 7}})
        swap_inventory_slots(a, b);
    EXPECT_EQ(slots(), (std::vector<int>{3, 2, 1, -1, -1, -1, -1}));
}

// kStepNext and kStepPrevious move the selection one slot, wrapping over the carried Ideas only,
// while kStepKeep holds it. With three carried, next from slot 2 gives 0, and previous from 0
// gives 2.
TEST_F(InventoryTest, F5AndF6SelectCyclically) {
    struct Case {
        std::vector<int> ideas;
        int selected;
        int step;
        int expected;
    };
    const Case cases[] = {
        {{5, 6, 7}, 0, kStepNext, 1},
        {{5, 6, 7}, 2, kStepNext, 0},      // round to the first
        {{5, 6, 7}, 0, kStepPrevious, 2},  // and back to the last
        {{5, 6, 7}, 1, kStepPrevious, 0},
        {{5, 6, 7}, 1, kStepKeep, 1},
        {{5}, 0, kStepNext, 0},            // one Idea: it stays selected
        {{5}, 0, kStepPrevious, 0},
        {{5, 6, 7, 8, 9, 10, 11}, 6, kStepNext, 0},
        {{}, -1, kStepNext, -1},           // nothing carried: nothing changes
        {{}, -1, kStepPrevious, -1},
    };
    for (const Case& c : cases) {
        fill(c.ideas, c.selected);
        refresh_inventory_panels(c.step);
        EXPECT_EQ(g_selected_slot, c.expected) << c.ideas.size() << " ideas, slot " << c.selected << " step " << c.step;
    }
}

// With one charge, use_scan_charge(0) leaves the countdown at 0, and after it no charge is left,
// so use_scan_charge(1) cannot start a scan. With charges left, use_scan_charge(1) sets the
// countdown to proximity_time, here 25.
TEST_F(InventoryTest, CountersStayWithin0And100) {
    g_operation_config.proximity_time = 25;
    g_proximity_countdown = 0;
    g_scan_charges = 1;
    use_scan_charge(0);
    EXPECT_EQ(g_proximity_countdown, 0);
    use_scan_charge(1);  // none left: no scan starts
    EXPECT_EQ(g_scan_charges, 0);
    EXPECT_EQ(g_proximity_countdown, 0);
    EXPECT_FALSE(has_scan_charge());
    g_scan_charges = 2;
    use_scan_charge(1);
    EXPECT_EQ(g_proximity_countdown, 25);
    g_scan_charges = 99;
    // Both counts are capped at 100: 99 plus two adds stays at 100, and ammunition at 0 does not
    // drop below 0.
    add_scan_charge();
    add_scan_charge();
    EXPECT_EQ(g_scan_charges, 100);
    EXPECT_FALSE(scan_charges_below_max());

    g_ammunition = 0;
    use_ammunition();
    EXPECT_EQ(g_ammunition, 0);
    EXPECT_FALSE(has_ammunition());
    g_ammunition = 100;
    add_ammunition();
    EXPECT_EQ(g_ammunition, 100);
    EXPECT_FALSE(ammunition_below_max());
    use_ammunition();
    EXPECT_EQ(g_ammunition, 99);
    EXPECT_TRUE(ammunition_below_max());
}

// time_left gains time_bonus but never passes max_time: 100 + 30 gives 130, 590 + 30 stops at 600,
// and -5 + 30 gives 25. The last case's sum passes the largest int32 value and still ends at
// 2147483647.
TEST_F(InventoryTest, TheTimeBonusNeverPassesTheMaximum) {
    struct Case {
        int32_t left, bonus, max, expected;
    };
    const Case cases[] = {{100, 30, 600, 130}, {590, 30, 600, 600}, {600, 30, 600, 600}, {-5, 30, 600, 25},
                          {2147483000, 30000, 2147483647, 2147483647}};
    for (const Case& c : cases) {
        g_operation_config.time_left = c.left;
        g_operation_config.time_bonus = static_cast<int16_t>(c.bonus);
        g_operation_config.max_time = c.max;
        add_time_bonus();
        EXPECT_EQ(g_operation_config.time_left, c.expected) << c.left;
    }
}
