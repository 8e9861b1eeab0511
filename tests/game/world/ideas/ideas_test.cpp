/*
 * Checks how Ideas are read from templates, dealt over the four city quarters and placed once
 * caught. Each test writes an idee.inf member to the fixture's TestDataDrive, then calls
 * load_idea_templates or set_up_ideas, which read it. SetUp resets g_operation_config to eight
 * Ideas of four pieces, with known ammunition, scan charges and proximity time, and seeds the
 * random source with a fixed value. Placement tests point g_city and g_current_apartment at
 * objects local to the test body, which is why TearDown clears them. Scores are checked as equal
 * shares of 100 split over the Ideas.
 */
#include "game/world/ideas/ideas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/screen/message_line.h"
#include "game/screen/video_modes.h"
#include "game/shell/play_state.h"
#include "game/world/ideas/inventory.h"
#include "platform/run_time.h"
#include "tests/game/world/test_data_drive.h"
#include "tests/support/fatal_report.h"

namespace {

// "n 120 120" for Ideas 1 .. count.
std::vector<std::string> template_lines(int count) {
    // At least as many lines as Ideas are needed: the death test shows that six Ideas from five
    // templates is fatal.
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back(std::to_string(i) + " 120 120");
    return lines;
}

class IdeasTest : public testing::Test {
protected:
    void SetUp() override {
        // The memset leaves every config field at zero except the five set after it, so no count
        // carries over from an earlier test.
        std::memset(&g_operation_config, 0, sizeof g_operation_config);
        g_operation_config.idea_count = 8;
        g_operation_config.pieces_per_idea = 4;
        g_operation_config.ammunition = 12;
        g_operation_config.scan_charges = 5;
        g_operation_config.proximity_time = 20;
        g_display_mode = -1;
        rt_srand(7);
    }
    // Cleared because the tests aim these globals at locals that end with the test body.
    void TearDown() override {
        g_city = nullptr;
        g_current_apartment = nullptr;
        g_current_room = 0;
    }
    void open_templates(const std::vector<std::string>& lines) { drive.open({text_member("idee.inf", lines)}); }

    // True when correct_link holds each of 0 .. pieces-1 exactly once. A value out of range fails,
    // and seen[left]++ yields the old count, so a second hit also fails; pieces in-range values
    // with no repeat must cover them all. For 3 pieces, {2, 0, 1} passes and {1, 1, 0} fails at k
    // = 1.
    static bool is_permutation(const IdeaRecord& idea) {
        std::vector<int> seen(static_cast<size_t>(idea.pieces), 0);
        for (int k = 0; k < idea.pieces; ++k) {
            int left = idea.correct_link[k];
            if (left < 0 || left >= idea.pieces || seen[static_cast<size_t>(left)]++) return false;
        }
        return true;
    }

    TestDataDrive drive;
};

}  // namespace

// A line with only a number takes width and height from the line before, a zero becomes 100, and
// blank or all-space lines are skipped. So "8" gives 120 x 90 from "7 120 90", "9 0" gives 100 x
// 90, and "10 0 0" gives 100 x 100.
TEST_F(IdeasTest, TemplatesKeepTheValuesAShortLineLeavesOut) {
    open_templates({"7 120 90", "8", "", "9 0", "10 0 0", "   "});
    load_idea_templates();
    std::vector<IdeaTemplate> read = g_idea_templates;
    // Sorted by number so the check holds whatever order the loader stores the templates in.
    std::sort(read.begin(), read.end(), [](const IdeaTemplate& a, const IdeaTemplate& b) { return a.number < b.number; });
    // Blank lines make no Idea of their own: each would repeat the one before.
    ASSERT_EQ(read.size(), 4u);
    const int expected[4][3] = {{7, 120, 90}, {8, 120, 90}, {9, 100, 90}, {10, 100, 100}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(read[i].number, expected[i][0]);
        EXPECT_EQ(read[i].width, expected[i][1]) << read[i].number;
        EXPECT_EQ(read[i].height, expected[i][2]) << read[i].number;
        EXPECT_EQ(read[i].used, 0);
    }
}

TEST_F(IdeasTest, SetUpSpreadsTheIdeasOverTheQuartersInTurn) {
    open_templates(template_lines(40));
    struct Case {
        int ideas;
        int pieces;
    };
    // The cases cover a single Idea, counts that are multiples of four, and 40, which takes every
    // template written.
    for (Case c : {Case{1, 1}, Case{4, 6}, Case{8, 4}, Case{12, 1}, Case{40, 6}}) {
        g_operation_config.idea_count = static_cast<int16_t>(c.ideas);
        g_operation_config.pieces_per_idea = static_cast<int16_t>(c.pieces);
        // A carried Idea and a selection are planted so the test can see set_up_ideas clear both.
        g_inventory[0] = 3;
        g_selected_slot = 0;
        set_up_ideas();
        ASSERT_EQ(g_idea_count, c.ideas);
        // Each Idea is worth an equal share: 8 Ideas give 12.5 each and 40 give 2.5.
        EXPECT_DOUBLE_EQ(g_idea_weight, 100.0 / c.ideas);
        EXPECT_EQ(g_ideas_score, 0.0);
        // The templates are used up, so set_up_ideas must read them again from the open drive on
        // the next pass.
        EXPECT_TRUE(g_idea_templates.empty());
        EXPECT_TRUE(inventory_empty());
        EXPECT_EQ(g_selected_slot, -1);
        EXPECT_EQ(g_ammunition, 12);
        EXPECT_EQ(g_scan_charges, 5);

        int per_quarter[2][2] = {};
        std::vector<int> numbers;
        for (int i = 0; i < g_idea_count; ++i) {
            const IdeaRecord& idea = g_ideas[i];
            ++per_quarter[idea.quarter_row][idea.quarter_column];
            numbers.push_back(idea.number);
            EXPECT_EQ(idea.pieces, c.pieces);
            EXPECT_EQ(idea.width, 120);
            EXPECT_TRUE(is_permutation(idea)) << "Idea " << i;
            for (int j = 0; j < idea.pieces; ++j) {
                EXPECT_EQ(idea.chosen_link[j], -1);
                EXPECT_GE(idea.counter[j], 0);
                EXPECT_LE(idea.counter[j], 9);
                EXPECT_GE(idea.correct_counter[j], 0);
                EXPECT_LE(idea.correct_counter[j], 9);
                EXPECT_EQ(idea.left_state[j], kPieceFree);
                EXPECT_EQ(idea.right_state[j], kPieceFree);
            }
            // The OR is zero only when solved, placed and room are all zero.
            EXPECT_EQ(idea.solved | idea.placed | idea.room, 0);
        }
        // Each template makes one Idea at most.
        std::sort(numbers.begin(), numbers.end());
        // On the sorted numbers, adjacent_find returns end only if no two are equal.
        EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                EXPECT_EQ(g_quarter_idea_count[row][column], per_quarter[row][column]);
                // Only counts divisible by four must split evenly, e.g. 12 gives 3 per quarter;
                // for 1, only the totals are compared.
                if (c.ideas % 4 == 0) {
                    EXPECT_EQ(per_quarter[row][column], c.ideas / 4) << c.ideas;
                }
            }
        if (c.pieces == 1) {
            // With one piece, the only permutation links piece 0 to itself.
            EXPECT_EQ(g_ideas[0].correct_link[0], 0);
        }
    }
}

// When the preferred quarter (1, 0) is full, the offsets (0, 1), (1, 0) and (1, 1) are added in
// that order, wrapping at 2. So (1, 0)+(0, 1) is (1, 1), (1, 0)+(1, 0) is (0, 0), and (1, 0)+(1,
// 1) is (0, 1).
TEST_F(IdeasTest, AFullQuarterPassesItsIdeaOnInTheOrderOfOffsets) {
    open_templates(template_lines(10));
    // place_idea_record is called here without set_up_ideas, so the templates are loaded for it
    // directly.
    load_idea_templates();
    struct Case {
        std::vector<std::pair<int, int>> full;
        int row, column;  // where the Idea preferring quarter (1, 0) goes
    };
    const Case cases[] = {
        {{}, 1, 0},
        {{{1, 0}}, 1, 1},          // offset (0, 1)
        {{{1, 0}, {1, 1}}, 0, 0},  // offset (1, 0)
        {{{1, 0}, {1, 1}, {0, 0}}, 0, 1},
    };
    for (const Case& c : cases) {
        // Resetting the count makes every case write g_ideas[0], and clearing the quarter counts
        // leaves only the case's own quarters full.
        g_idea_count = 0;
        std::memset(g_quarter_idea_count, 0, sizeof g_quarter_idea_count);
        for (auto [row, column] : c.full) g_quarter_idea_count[row][column] = kMaxIdeasPerQuarter;
        ASSERT_EQ(place_idea_record(1, 0), 1);
        EXPECT_EQ(g_ideas[0].quarter_row, c.row);
        EXPECT_EQ(g_ideas[0].quarter_column, c.column);
        EXPECT_EQ(g_quarter_idea_count[c.row][c.column], 1);
    }
    // With all four quarters at kMaxIdeasPerQuarter, no offset finds room, and place_idea_record
    // returns 0.
    for (auto& row : g_quarter_idea_count)
        for (int16_t& count : row) count = kMaxIdeasPerQuarter;
    EXPECT_EQ(place_idea_record(0, 0), 0);
}

using IdeasDeathTest = IdeasTest;

// Six Ideas from five templates must end the run. EXPECT_EXIT runs the block in a child, which
// arms fatal_report and calls set_up_ideas; the child must exit with code 0, and its stderr must
// match the pattern, whose brackets and dot are escaped to be literal.
TEST_F(IdeasDeathTest, MoreIdeasThanTemplatesIsFatalError12) {
    open_templates(template_lines(5));
    g_operation_config.idea_count = 6;
    EXPECT_EXIT(
        {
            fatal_report::arm();
            set_up_ideas();
        },
        testing::ExitedWithCode(0), "screen: \\[Error allocating ideas\\.\\]");
}

// Three Ideas sit in one apartment in rooms 0, 1 and 2. Each case changes one condition from the
// single allowed setting, checking Idea 0 in slot 0.
TEST_F(IdeasTest, PlacingNeedsASolvedIdeaInItsOwnRoom) {
    open_templates(template_lines(40));
    g_operation_config.idea_count = 3;
    set_up_ideas();
    int apartments[2];
    auto* home = reinterpret_cast<ApartmentRecord*>(&apartments[0]);
    auto* elsewhere = reinterpret_cast<ApartmentRecord*>(&apartments[1]);
    CityRecord city{};
    g_city = &city;
    for (int i = 0; i < 3; ++i) {
        g_ideas[i].apartment = home;
        g_ideas[i].room = static_cast<int16_t>(i);
    }

    // Before any catch, the refusal gives the empty-inventory message.
    EXPECT_EQ(can_place_selected_idea(), 0);
    EXPECT_STREQ(last_info_line(), "Sorry, Inventory is empty");

    // Catching all three fills slots 0 to 2, so slot 0 holds Idea 0.
    catch_idea(0);
    catch_idea(1);
    catch_idea(2);
    struct Case {
        int slot;
        int solved;
        int row, column;
        ApartmentRecord* apartment;
        int room;
        int allowed;
    };
    const IdeaRecord& first = g_ideas[0];
    const Case cases[] = {
        {0, 0, first.quarter_row, first.quarter_column, home, 0, 0},      // not solved
        {0, 1, 1 - first.quarter_row, first.quarter_column, home, 0, 0},  // another quarter
        {0, 1, first.quarter_row, first.quarter_column, elsewhere, 0, 0},
        {0, 1, first.quarter_row, first.quarter_column, home, 1, 0},      // the right apartment, another room
        {-1, 1, first.quarter_row, first.quarter_column, home, 0, 0},     // nothing selected
        {0, 1, first.quarter_row, first.quarter_column, home, 0, 1},
    };
    for (const Case& c : cases) {
        g_selected_slot = static_cast<int16_t>(c.slot);
        g_ideas[0].solved = static_cast<int16_t>(c.solved);
        city.current_row = static_cast<int16_t>(c.row);
        city.current_column = static_cast<int16_t>(c.column);
        g_current_apartment = c.apartment;
        g_current_room = static_cast<int16_t>(c.room);
        // Blanking the line first lets the allowed case show that success writes no message.
        show_info_line("");
        EXPECT_EQ(can_place_selected_idea(), c.allowed);
        EXPECT_STREQ(last_info_line(), c.allowed ? "" : "Sorry, you can't place the Idea!");
    }
    // None of these checks changed the score.
    EXPECT_EQ(g_ideas_score, 0.0);
}

// For each count, every Idea is made solved in room 2 of the current apartment, caught, and placed
// from its own quarter, so each one earns its full share.
TEST_F(IdeasTest, PlacingEveryIdeaScores100) {
    open_templates(template_lines(40));
    int apartment = 0;
    CityRecord city{};
    g_city = &city;
    g_current_apartment = reinterpret_cast<ApartmentRecord*>(&apartment);
    for (int n : {1, 3, 7, 40}) {
        g_operation_config.idea_count = static_cast<int16_t>(n);
        set_up_ideas();
        for (int i = 0; i < n; ++i) {
            IdeaRecord& idea = g_ideas[i];
            idea.apartment = g_current_apartment;
            idea.room = 2;
            idea.solved = 1;
            catch_idea(i);
            city.current_row = idea.quarter_row;
            city.current_column = idea.quarter_column;
            g_current_room = 2;
            ASSERT_EQ(can_place_selected_idea(), 1);
            // Placed where it belongs, an Idea is worth its whole share, e.g. 100 / 7 for seven
            // Ideas.
            EXPECT_DOUBLE_EQ(placing_score(i), 100.0 / n);
            place_selected_idea();
            EXPECT_STREQ(last_info_line(), "Current Idea has been placed!");
            EXPECT_EQ(idea.placed, 1);
            // Only one Idea is carried at a time, so placing it empties the inventory.
            EXPECT_TRUE(inventory_empty());
            EXPECT_EQ(placed_idea_count(), i + 1);
        }
        // A tolerance is needed because shares such as 100 / 3 and 100 / 7 do not sum to exactly
        // 100 in doubles.
        EXPECT_NEAR(g_ideas_score, 100.0, 1e-9) << n;
    }
    // Seen from elsewhere the same Idea would be worth its parts.
    city.current_row = static_cast<int16_t>(1 - g_ideas[0].quarter_row);
    g_current_room = 3;
    // From another row and room 3, Idea 0 of the 40-Idea set is worth 0.25 × 2.5 = 0.625.
    EXPECT_DOUBLE_EQ(placing_score(0), 0.25 * 100.0 / 40);
}
