// Getting about, for the pilot's phases in the city and in the rooms
// alike, on top of the street pilot's walking: the way out when it comes
// no nearer to a goal, and the look round on the spot.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "game/shell/play_state.h"
#include "tests/game/vorn/pilot_state.h"

namespace played_pilot {

// No nearer to the goal for 4 s (furniture, a kerb, a corner; in the
// city a crawl along a facade counts as none): a step back and a longer
// one aside, the side alternating, longer each time. True while it does
// that.
inline bool no_progress(Point goal) {
    Pilot& p = *g_pilot;
    float d = distance(here(), goal);
    const float nearer = g_game_mode == kGameModeCity ? 1.5f : 0.3f;
    if (p.progress_since_us == 0 || d < p.best_distance - nearer || distance(goal, p.progress_goal) > 0.5f) {
        p.best_distance = d;
        p.progress_goal = goal;
        p.progress_since_us = now_us();
        p.escapes = 0;
        return false;
    }
    if (now_us() < p.progress_since_us + 4000 * kMs) return false;
    ++p.escapes;
    p.note("no nearer: back and aside, at " + std::to_string(here().x) + " " + std::to_string(here().z) + " for " + std::to_string(goal.x) + " " + std::to_string(goal.z));
    release_all();
    if (p.steering) {
        p.steering = false;
        p.events.push_back({now_us(), ScriptEvent::kButton, 0, 0, 0, 0.0f, 0.0f});
    }
    const std::string side = (p.steps++ % 2) ? "LEFT" : "RIGHT";
    const int aside = 400 + 300 * std::min(p.escapes, 4);
    schedule("at 0 press DOWN\nat 500 release DOWN\nat 550 press ALT\nat 560 press " + side + "\nat " +
             std::to_string(560 + aside) + " release " + side + "\nat " + std::to_string(570 + aside) +
             " release ALT\n");
    p.progress_since_us = now_us() + 1500 * kMs;
    p.best_distance = 1e9f;
    return true;
}

// Round on the spot, looking; how far it has turned is kept.
inline void look_round() {
    Pilot& p = *g_pilot;
    release(kScanUp);
    release(kScanLeftShift);
    press(kScanLeft);
    // Counted from the heading of the pass before, while it goes on.
    if (now_us() < p.look_pass_us + 100 * kMs) p.turned += std::fabs(wrap_angle(yaw() - p.look_yaw));
    p.look_yaw = yaw();
    p.look_pass_us = now_us();
}

}  // namespace played_pilot
