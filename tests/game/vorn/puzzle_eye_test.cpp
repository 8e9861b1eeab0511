// The played operation's puzzle solver: by the Idea box's picture and
// the panel it solves Ideas of every size the demo asks for, from random
// links and counters.
#include "tests/game/vorn/puzzle_eye.h"

#include <gtest/gtest.h>

#include "game/world/ideas/inventory.h"
#include "platform/timer.h"
#include "tests/game/world/operation_screen.h"

namespace {

// Carries the solver for the pump; `solved` is set once, so F3 is queued only once, and `last_us`
// spaces the passes.
struct EyeDriver : street_pilot::Driver {
    puzzle_eye::Solver solver;
    bool solved = false;
    uint64_t last_us = 0;
};
EyeDriver* g_eye = nullptr;

void eye_pump() {
    EyeDriver& d = *g_eye;
    // Steps only while the puzzle screen is up and the last loaded script has played out, at most
    // once every 42 ms.
    if (g_puzzle_open == 0 || !test_mode_script_done()) return;
    if (street_pilot::now_us() - d.last_us < 42 * street_pilot::kMs) return;
    d.last_us = street_pilot::now_us();
    // Each pass loads only its own new events as the script.
    d.events.clear();
    if (!d.solved && d.solver.step()) {
        d.solved = true;
        d.events.push_back({street_pilot::now_us() + 500 * street_pilot::kMs, ScriptEvent::kPress, kScanF3, 0, 0, 0, 0});
        d.events.push_back({street_pilot::now_us() + 550 * street_pilot::kMs, ScriptEvent::kRelease, kScanF3, 0, 0, 0, 0});
    }
    // Out of time: leave the screen unsolved.
    if (d.solver.clicks > 600 && !d.solved) {
        // After 600 clicks F3 leaves the screen, so the test ends and fails instead of hanging.
        d.solved = true;
        d.events.push_back({street_pilot::now_us() + 1000, ScriptEvent::kPress, kScanF3, 0, 0, 0, 0});
        d.events.push_back({street_pilot::now_us() + 51000, ScriptEvent::kRelease, kScanF3, 0, 0, 0, 0});
    }
    // An event whose time has passed is moved 1000 µs ahead, so none is scheduled in the past.
    for (ScriptEvent& e : d.events)
        if (e.at_us <= street_pilot::now_us()) e.at_us = street_pilot::now_us() + 1000;
    // A stable sort keeps events of equal time in their pushed order, such as a move before its
    // button press.
    std::stable_sort(d.events.begin(), d.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.at_us < b.at_us; });
    if (!d.events.empty()) test_mode_load_script(d.events);
}

class PuzzleEyeTest : public OperationScreenTest {};

}  // namespace

TEST_F(PuzzleEyeTest, SolvesIdeasOfOneToSixPiecesByTrembleAndBrightness) {
    // Four sizes and two seeds make eight runs.
    for (int pieces : {1, 2, 4, 6}) {
        for (unsigned seed : {3u, 17u}) {
            SCOPED_TRACE(testing::Message() << pieces << " pieces, seed " << seed);
            rt_srand(seed);
            g_operation_config.pieces_per_idea = static_cast<int16_t>(pieces);
            set_up_ideas();
            catch_idea(0);
            refresh_inventory_panels(kStepKeep);
            static EyeDriver eye;
            // The static driver is reset for each run, and both globals point at it before the
            // pump hook is added.
            eye = EyeDriver{};
            g_eye = &eye;
            street_pilot::g_driver = &eye;
            eye.solver.start();
            platform_add_pump_hook(eye_pump);
            run_ideas_screen();
            platform_remove_pump_hook(eye_pump);
            const IdeaRecord& idea = g_ideas[0];
            EXPECT_EQ(idea.solved, 1) << eye.solver.clicks << " clicks";
            // Frees slot 0 so the next run catches Idea 0 afresh.
            remove_inventory_slot(0);
        }
    }
}
