// A demo city opened as vorn opens it for a patient on a day, for tests
// that walk it with the frame step as a player does with the keys.
#pragma once

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_scene.h"
#include "game/career/patients.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/play/city_entry.h"
#include "game/world/play/due_work.h"
#include "game/world/play/frame_loop.h"
#include "game/world/play/motion.h"
#include "game/world/view/camera_modes.h"
#include "platform/clock.h"
#include "tests/game/world/play_fixture.h"

// A door leaf dragged wide open, as the action button drags it.
inline void drag_wide_open(Clump* leaf) {
    g_grabbed_clump = leaf;
    drag_grabbed_clump(90);
    g_grabbed_clump = nullptr;
}

// The monument (with what it keeps in the main scene) within the probes'
// reach of the point, if any: a walk stopped there is held by the
// monument, not by a facade.
inline bool before_a_monument(float x, float z) {
    for (Clump* monument : g_monument_clumps) {
        if (RwGetClumpScene(monument) != g_city_scene) continue;
        RwV3d lo, hi;
        RwGetClumpWorldBounds(monument, &lo, &hi);
        const float reach = g_motion.probe_reach + 1.0f;
        if (x > lo.x - reach && x < hi.x + reach && z > lo.z - reach && z < hi.z + reach) return true;
    }
    return false;
}

// The walking tables walk the first patient's cities by default, as ctest
// runs them under the sanitizers (where a step is slow); with
// DALVEK_EVERY_CITY=1 every city of their lists (scripts/test, in the
// optimised build).
inline bool every_city() {
    const char* text = std::getenv("DALVEK_EVERY_CITY");
    return text != nullptr && std::strcmp(text, "1") == 0;
}

class CityWalkTest : public PlayTest {
protected:
    void TearDown() override {
        close_city();
        g_hud_shown = 0;
        g_in_laboratory = 1;
        PlayTest::TearDown();
    }

    // The city of the patient's operation at the epoch `day` days after
    // 820454400, entered from the laboratory.
    static void open_city(int patient, int day) {
        load_operation_config(patient);
        clock_use_virtual(820454400 + 86400 * day);
        g_in_laboratory = 1;
        enter_virtual_city();
    }

    static void close_city() {
        destroy_idea_agents();
        free_city(g_city);
        g_city = nullptr;
    }

    // One pass of the frame loop's motion with Up, Shift and Left held
    // or not.
    static void frame(bool up, bool run, bool left = false) {
        g_input.up = up ? 1 : 0;
        g_input.shift = run ? 1 : 0;
        g_input.left = left ? 1 : 0;
        read_motion_input();
        step_frame();
    }
};
