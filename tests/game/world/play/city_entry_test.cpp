// The city as an operation enters it, whatever operation came before it in
// the same run.
#include <gtest/gtest.h>

#include "game/career/patients.h"
#include "game/shell/operation_config.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/play/city_entry.h"
#include "game/world/play/due_work.h"
#include "tests/game/world/play_fixture.h"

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
        int appearing = 0;
        for (const IdeaAgent& agent : g_idea_agents) appearing += agent.state == kAgentAppearing;
        EXPECT_EQ(appearing, 1);
        // The next one comes after this patient's own interval.
        int base = g_operation_config.agent_spawn_base;
        EXPECT_GE(g_agent_spawn_countdown, base * 6 / 10);
        EXPECT_LE(g_agent_spawn_countdown, base * 14 / 10);
        leave_city();
    }
}
