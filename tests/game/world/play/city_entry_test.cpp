// The city as an operation enters it, whatever operation came before it in
// the same run.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "demo/demo_patients.h"
#include "game/career/patients.h"
#include "game/shell/idea_records.h"
#include "game/shell/operation_config.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/play/city_entry.h"
#include "game/world/play/due_work.h"
#include "tests/game/world/play_fixture.h"
#include "tests/game/world/test_data_drive.h"

namespace {

class CityEntryTest : public PlayTest {
protected:
    void TearDown() override {
        leave_city();
        g_in_laboratory = 1;
        PlayTest::TearDown();
    }

    static void leave_city() {
        destroy_idea_agents();
        free_city(g_city);
        g_city = nullptr;
        g_hud_shown = 0;
    }

    static int appearing_agents() {
        int appearing = 0;
        for (const IdeaAgent& agent : g_idea_agents) appearing += agent.state == kAgentAppearing;
        return appearing;
    }
};

// The practice run's operation file with some of its values (by line)
// written over.
std::vector<std::string> practice_file_with(const std::vector<std::pair<int, std::string>>& values) {
    std::vector<std::string> lines = demo_operation_lines(-1);
    int line = 0;
    for (std::string& text : lines) {
        if (text.empty() || text[0] < '0' || text[0] > '9') continue;
        ++line;
        for (const auto& [at, value] : values)
            if (at == line) text = value;
    }
    return lines;
}

// Operation files at the edges of the limits, read as the game reads them
// before the play cycle opens: the practice run's with a park on every
// block it may take and forty Ideas wanting a hundred rooms each; with
// streets as wide, and a lattice as jittered, as blocks of a step of 23 let
// the narrowest keep one unit; and with quarters of three blocks by three on
// a step of 7, where a monument could cover a quarter, parks on all the
// others and forty Ideas.
class EdgeOfTheLimitsTest : public CityEntryTest {
protected:
    static constexpr int kFiles = 3;

    // Read while the test runs, so that a file refused fails it.
    void SetUp() override {
        const std::vector<std::pair<int, std::string>> edits[kFiles] = {
            {{1, "40"}, {14, "0.01"}, {25, "1000"}, {26, "1000"}},
            {{27, "0"}, {28, "8"}, {29, "2"}, {32, "92"}, {33, "92"}},
            {{1, "40"}, {14, "0.01"}, {25, "1000"}, {26, "1000"}, {27, "2"}, {28, "2"}, {29, "0"}, {30, "3"},
             {31, "3"}, {32, "21"}, {33, "21"}},
        };
        {
            std::vector<ArchiveMember> paz;
            for (int n = 0; n < kFiles; ++n)
                paz.push_back(text_member("diff" + std::to_string(n) + ".cfg", practice_file_with(edits[n])));
            TestDataDrive drive;
            drive.open({}, paz);
            for (int n = 0; n < kFiles; ++n) {
                load_operation_config(n);
                files[n] = g_operation_config;
            }
        }
        CityEntryTest::SetUp();
    }

    OperationConfig files[kFiles] = {};
};

}  // namespace

// The play cycle's set-up draws the spawn countdown before the operation's
// own settings are read, so it came from the last patient's: a run's first
// operation met a wandering Idea as the city opened, the next ones only
// after the last patient's interval.
TEST_F(CityEntryTest, TheFirstWanderingIdeaComesAsTheCityOpensWhateverTheLastPatientsSettings) {
    for (int last_base : {0, 15, 40}) {
        SCOPED_TRACE(last_base);
        g_operation_config.agent_spawn_base = static_cast<int16_t>(last_base);
        reset_idea_agents();
        load_operation_config(1);
        g_in_laboratory = 1;
        enter_virtual_city();

        update_idea_agents();
        EXPECT_EQ(appearing_agents(), 1);
        // The next one comes after this patient's own interval.
        int base = g_operation_config.agent_spawn_base;
        EXPECT_GE(g_agent_spawn_countdown, base * 6 / 10);
        EXPECT_LE(g_agent_spawn_countdown, base * 14 / 10);
        leave_city();
    }
}

// Every file at the edges plays: the city is made with every block
// standing (each building side at least a unit along its street), every
// Idea has a room behind a door of its own quarter, and the first
// wandering Idea comes as the city opens, on free ground.
TEST_F(EdgeOfTheLimitsTest, AnOperationAtTheEdgesOfTheLimitsPlays) {
    for (int n = 0; n < kFiles; ++n)
        for (int day = 0; day < 3; ++day) {
            SCOPED_TRACE(testing::Message() << "file " << n << ", day " << day);
            g_operation_config = files[n];
            reset_idea_agents();
            clock_use_virtual(820454400 + 86400 * day);
            g_in_laboratory = 1;
            enter_virtual_city();

            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 2; ++column) {
                    const QuarterRecord* quarter = g_city->quarters[row][column];
                    ASSERT_NE(quarter->buildings, nullptr);
                    for (const BuildingRecord* b = quarter->buildings; b != nullptr; b = b->next) {
                        // Sides 0..3 run c0-c3, c3-c2, c2-c1, c1-c0.
                        const float (*o)[2] = b->offsets;
                        EXPECT_GE(o[1][1] - o[0][1], 1.0f);
                        EXPECT_GE(o[2][0] - o[1][0], 1.0f);
                        EXPECT_GE(o[2][1] - o[3][1], 1.0f);
                        EXPECT_GE(o[3][0] - o[0][0], 1.0f);
                    }
                }
            for (int i = 0; i < g_idea_count; ++i) {
                const IdeaRecord& idea = g_ideas[i];
                const QuarterRecord* quarter = g_city->quarters[idea.quarter_row][idea.quarter_column];
                bool behind_a_door = false;
                for (const BuildingRecord* b = quarter->buildings; b != nullptr; b = b->next)
                    for (const ApartmentRecord* apartment : b->apartments) behind_a_door |= apartment == idea.apartment;
                EXPECT_TRUE(idea.apartment != nullptr && behind_a_door) << "Idea " << i;
            }
            EXPECT_EQ(g_idea_count, g_operation_config.idea_count);

            update_idea_agents();
            EXPECT_EQ(appearing_agents(), 1);
            leave_city();
        }
}
