/*
 * Checks when and how an operation ends and how that ending lands in the surgeon's record. SetUp
 * registers one surgeon at student level on the first patient and loads a script of Space taps, so
 * the end's screens move on. Each case sets the Ideas, the clock, the laboratory flag and the
 * panels. It then runs `refresh_due_work` passes, or `end_operation` directly, and reads the
 * result from the ended flag and the surgeon's counters.
 */
#include "game/world/play/operation_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/career/career_records.h"
#include "game/career/patients.h"
#include "game/shell/idea_records.h"
#include "game/world/play/due_work.h"
#include "tests/game/world/operation_screen.h"

namespace {

// An operation of a registered surgeon on their first patient; the end's
// pictures and film are answered by a key tapped every 0.4 s.
class OperationEndTest : public OperationScreenTest {
protected:
    void SetUp() override {
        OperationScreenTest::SetUp();
        clear_register();
        SurgeonRecord& s = g_surgeons[0];
        std::snprintf(s.name, sizeof s.name, "%s", "ROSSI");
        s.in_use = 1;
        s.level = kStudent;
        g_current_surgeon = 0;
        load_patients();
        g_selected_patient = 0;
        g_simulator_run = 0;
        g_hud_shown = 0;
        g_operation_ended = 0;
        g_leave_cycle = 0;
        Script keys;
        // Three hundred taps: presses at 300, 700, … 119900, each released 50 later.
        for (int t = 300; t < 120000; t += 400) keys.add(static_cast<uint64_t>(t), ScriptEvent::kPress, kScanSpace),
                                                 keys.add(static_cast<uint64_t>(t + 50), ScriptEvent::kRelease, kScanSpace);
        keys.load();
    }
    void TearDown() override {
        g_hud_shown = 0;
        g_operation_ended = 0;
        g_idea_count = 0;
        g_current_surgeon = -1;
        OperationScreenTest::TearDown();
    }

    // Resets the first `count` records, then marks the first `placed` of them as placed.
    static void ideas(int count, int placed) {
        g_idea_count = static_cast<int16_t>(count);
        for (int i = 0; i < count; ++i) g_ideas[i] = IdeaRecord{};
        for (int i = 0; i < placed; ++i) g_ideas[i].placed = 1;
    }
    // One string, so a failing case shows the ended flag and all three counters together.
    static std::string outcome() {
        const SurgeonRecord& s = g_surgeons[0];
        return "ended " + std::to_string(g_operation_ended) + " survived " + std::to_string(s.survived) + " died " +
               std::to_string(s.died) + " operated " + std::to_string(s.operated);
    }
};

TEST_F(OperationEndTest, TheTestEndsTheOperationOnceAsASurvivalOnlyWithEveryIdeaPlaced) {
    struct Case {
        const char* what;
        int ideas, placed, time_left, in_laboratory, hud_shown;
        const char* outcome;
    };
    const Case cases[] = {
        {"every Idea placed", 3, 3, 100, 0, 1, "ended 1 survived 1 died 0 operated 1"},
        {"one missing, time left", 3, 2, 100, 0, 1, "ended 0 survived 0 died 0 operated 0"},
        {"one missing, time out", 3, 2, 0, 0, 1, "ended 1 survived 0 died 1 operated 1"},
        {"the clock past 0, panels off", 3, 0, -4, 0, 0, "ended 1 survived 0 died 1 operated 1"},
        {"the laboratory", 3, 3, 0, 1, 1, "ended 0 survived 0 died 0 operated 0"},
        // The operation files refuse 0 Ideas; none placed of none ends it
        // without dividing by 0.
        {"no Ideas at all", 0, 0, 100, 0, 1, "ended 1 survived 0 died 1 operated 1"},
    };
    for (const Case& c : cases) {
        SurgeonRecord& s = g_surgeons[0];
        // The cases share the surgeon, so the counters are cleared each time; otherwise "operated
        // 1" would grow from case to case.
        s.survived = s.died = s.operated = s.level_survived = s.level_died = 0;
        s.level = kStudent;
        ideas(c.ideas, c.placed);
        g_operation_config.time_left = c.time_left;
        g_in_laboratory = static_cast<int16_t>(c.in_laboratory);
        g_hud_shown = static_cast<int16_t>(c.hud_shown);
        g_operation_ended = 0;
        g_leave_cycle = 0;
        // Further passes, and Esc's ending, do not end it again.
        for (int pass = 0; pass < 3; ++pass) refresh_due_work();
        // Only an operation a pass has ended is ended a second time. The expected outcome shows
        // that this second end adds nothing.
        if (g_operation_ended) end_operation();
        EXPECT_EQ(outcome(), c.outcome) << c.what;
        // The cycle is left exactly when the operation ended: 1 with 1, 0 with 0.
        EXPECT_EQ(g_leave_cycle, g_operation_ended) << c.what;
    }
}

TEST_F(OperationEndTest, EscapeEndsAnUnfinishedOperationAsADeath) {
    g_in_laboratory = 0;
    g_operation_config.time_left = 300;
    ideas(3, 2);
    end_operation();
    EXPECT_EQ(outcome(), "ended 1 survived 0 died 1 operated 1");
    // With the flag cleared, a second end counts again. One survival on top of the earlier death
    // gives survived 1, died 1, operated 2.
    g_operation_ended = 0;
    ideas(3, 3);
    end_operation();
    EXPECT_EQ(outcome(), "ended 1 survived 1 died 1 operated 2");
}

TEST_F(OperationEndTest, TheLastIdeaPlacedEndsTheOperationOnTheNextPass) {
    ideas(4, 3);
    g_operation_config.time_left = 500;
    g_in_laboratory = 0;
    refresh_due_work();
    EXPECT_EQ(outcome(), "ended 0 survived 0 died 0 operated 0");
    // This makes 4 of 4 placed, so only the next pass ends the operation, as a survival.
    g_ideas[3].placed = 1;
    refresh_due_work();
    EXPECT_EQ(outcome(), "ended 1 survived 1 died 0 operated 1");
    EXPECT_EQ(g_leave_cycle, 1);
    EXPECT_EQ(g_quit_program, 0);
    EXPECT_EQ(g_surgeons[0].status[1], kPatientSurvived);
}

}  // namespace
