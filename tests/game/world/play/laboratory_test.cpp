// The laboratory: its entry, the player's start beside the iris door, the
// door's steps and the question it leaves, leaving with Esc, and a walk
// through the whole frame loop under scripted input.
#include "game/world/play/laboratory.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_vertex.h"
#include "engine/core/rw_scene.h"
#include "game/screen/tick.h"
#include "game/world/play/areas.h"
#include "game/world/rooms/apartments.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/display_modes.h"
#include "tests/game/world/play_fixture.h"

namespace {

class LaboratoryTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        saved_steps[0] = g_mode_view_steps[0];
        saved_steps[1] = g_mode_view_steps[1];
        saved_steps[2] = g_mode_view_steps[2];
        g_quit_program = 0;
        g_leave_cycle = 0;
    }
    void TearDown() override {
        for (int m = 0; m < 3; ++m) g_mode_view_steps[m] = saved_steps[m];
        g_quit_program = 0;
        g_leave_cycle = 0;
        g_iris_door = {1, 0, 0, 0, nullptr};
        PlayTest::TearDown();
    }

    // Enters as the frame loop does and finds the door.
    static Clump* enter() {
        enter_laboratory();
        g_lab_start_clump = nullptr;
        RwForAllClumpsInScene(g_current_scene, find_lab_start_clump);
        return g_lab_start_clump;
    }

    // The tip of the petal toward the lower left.
    static RwV3d tip(Clump* door) {
        RwV3d at;
        RwGetVertexPosition(door, 59, &at);
        return at;
    }

    // Door steps as the tick asks for them while the door opens (closes):
    // how many were taken.
    static int open_door(int limit) {
        int steps = 0;
        while (g_iris_door.opening && steps < limit) {
            g_door_open_step_due = 1;
            step_door_opening();
            ++steps;
        }
        return steps;
    }
    static int close_door(int limit) {
        int steps = 0;
        while (g_iris_door.closing && steps < limit) {
            g_door_close_step_due = 1;
            step_door_closing();
            ++steps;
        }
        return steps;
    }

    int16_t saved_steps[3] = {};
};

}  // namespace

TEST_F(LaboratoryTest, OnlyTheFirstVisitOfTheRunSetsViewStep2) {
    g_laboratory_first_visit = 1;
    g_mode_view_steps[1] = 3;
    g_display_mode = -1;
    enter();
    EXPECT_EQ(g_display_mode, 1);
    EXPECT_EQ(g_view_size_step, 2);
    EXPECT_EQ(g_in_laboratory, 1);
    EXPECT_EQ(g_game_mode, kGameModeRooms);
    ApartmentRecord* first = g_laboratory_record;
    EXPECT_EQ(g_current_apartment, first);

    // A later cycle (the display mode back at -1): the step mode 1 keeps.
    // The first visit's record goes (the leak checker sees it otherwise).
    g_display_mode = -1;
    enter();
    EXPECT_EQ(g_view_size_step, 3);
    EXPECT_EQ(g_laboratory_first_visit, 0);
    EXPECT_EQ(g_current_apartment, g_laboratory_record);
}

TEST_F(LaboratoryTest, ThePlayerStartsBesideTheIrisDoorWithTheViewsOwnWindow) {
    g_display_mode = -1;
    Clump* door = enter();
    ASSERT_NE(door, nullptr);
    RwV3d at_start = eye();
    place_start_camera();
    RwV3d d;
    RwGetClumpPosition(door, &d);
    RwV3d at = eye();
    EXPECT_NEAR(at.x, d.x + 3.0f, 1e-4f);
    EXPECT_NEAR(at.y, at_start.y, 1e-4f);
    EXPECT_NEAR(at.z, d.z + 1.5f, 1e-4f);
    RwV3d look;
    RwGetCameraLookAt(g_main_camera, &look);
    EXPECT_NEAR(look.x, 1.0f, 1e-4f);   // into the room, the door behind
    float w = 0, h = 0;
    RwGetCameraViewWindow(g_main_camera, &w, &h);
    EXPECT_NEAR(h / w, static_cast<float>(g_view_rect[3]) / g_view_rect[2], 1e-4f);

    // A laboratory without its door keeps its own start point.
    g_lab_start_clump = nullptr;
    RwSetCameraPosition(g_main_camera, 4.0f, kEyeHeight, 6.0f);
    place_start_camera();
    EXPECT_NEAR(eye().x, 4.0f, 1e-4f);
    EXPECT_NEAR(eye().z, 6.0f, 1e-4f);
}

TEST_F(LaboratoryTest, TheDoorIgnoresClicksWhileMovingAndAsksForYAfterOpening) {
    g_display_mode = -1;
    Clump* door = enter();
    ASSERT_NE(door, nullptr);
    RwV3d closed = tip(door);

    click_clump(door);
    EXPECT_EQ(g_iris_door.opening, 1);
    g_door_open_step_due = 1;
    step_door_opening();
    step_door_opening();                       // not due again yet
    EXPECT_EQ(g_iris_door.step, 1);
    click_clump(door);                         // moving: nothing
    EXPECT_EQ(g_iris_door.opening, 1);
    EXPECT_EQ(g_iris_door.closing, 0);
    EXPECT_EQ(g_iris_door.step, 1);

    // Open, the game waits for a key: any but Y closes the door again; Y
    // leaves the program from here. (Each key is let go before the next
    // wait begins, 150 ms after it was read.)
    script("at 100 press N\nat 150 release N\nat 2000 press Y\nat 2050 release Y\n");
    EXPECT_EQ(open_door(20), 7);
    EXPECT_EQ(g_iris_door.closed, 0);
    EXPECT_EQ(g_iris_door.closing, 1);
    RwV3d open = tip(door);
    EXPECT_NEAR(open.y - closed.y, -1.6f, 1e-4f);
    EXPECT_NEAR(open.z - closed.z, -1.6f, 1e-4f);
    click_clump(door);                         // closing: nothing
    EXPECT_EQ(g_iris_door.opening, 0);
    EXPECT_EQ(close_door(20), 8);
    EXPECT_EQ(g_iris_door.closed, 1);
    EXPECT_NEAR(tip(door).y, closed.y, 1e-4f);
    EXPECT_NEAR(tip(door).z, closed.z, 1e-4f);
    EXPECT_EQ(g_leave_cycle, 0);

    click_clump(door);
    EXPECT_EQ(open_door(20), 8);
    EXPECT_EQ(g_quit_program, 1);
    EXPECT_EQ(g_leave_cycle, 1);
    EXPECT_EQ(g_current_scene, nullptr);       // the rooms are gone
}

TEST_F(LaboratoryTest, EachDoorStepMovesTheEightPetalTipsOutwardInTheirOwnDirection) {
    g_display_mode = -1;
    Clump* door = enter();
    ASSERT_NE(door, nullptr);
    struct Petal {
        int vertex;
        float y, z;  // the way it opens, 0.2 a step
    };
    const Petal petals[] = {{59, -1, -1}, {62, -1, 0}, {65, -1, 1}, {68, 0, 1},
                            {71, 1, 1},   {74, 1, 0},  {77, 1, -1}, {80, 0, -1}};
    RwV3d closed[81];
    for (int v = 57; v <= 80; ++v) RwGetVertexPosition(door, v, &closed[v]);
    // Every step against where the door was shut: the tips out by 0.2 more
    // along their direction, the other sixteen vertices where they were.
    auto expect_steps = [&](int steps, const char* when) {
        for (int v = 57; v <= 80; ++v) {
            float dy = 0.0f, dz = 0.0f;
            for (const Petal& p : petals)
                if (p.vertex == v) dy = 0.2f * steps * p.y, dz = 0.2f * steps * p.z;
            RwV3d at;
            RwGetVertexPosition(door, v, &at);
            EXPECT_NEAR(at.x, closed[v].x, 1e-4f) << when << " " << steps << " vertex " << v;
            EXPECT_NEAR(at.y, closed[v].y + dy, 1e-4f) << when << " " << steps << " vertex " << v;
            EXPECT_NEAR(at.z, closed[v].z + dz, 1e-4f) << when << " " << steps << " vertex " << v;
        }
    };
    // Open, then any key but Y closes it again.
    script("at 100 press N\nat 150 release N\n");
    click_clump(door);
    for (int step = 1; step <= 8; ++step) {
        g_door_open_step_due = 1;
        step_door_opening();
        if (step < 8) expect_steps(step, "opening");
    }
    ASSERT_EQ(g_iris_door.closing, 1);
    expect_steps(8, "open");
    for (int step = 1; step <= 8; ++step) {
        g_door_close_step_due = 1;
        step_door_closing();
        expect_steps(8 - step, "closing");
    }
    EXPECT_EQ(g_iris_door.closed, 1);
}

TEST_F(LaboratoryTest, OnlyTheLaboratoryIsDrawnOnBlack) {
    struct Case {
        const char* what;
        int in_laboratory, game_mode;
        float grey;
    };
    const Case cases[] = {
        {"laboratory", 1, kGameModeRooms, 0.0f},
        {"apartment", 0, kGameModeRooms, 0.8f},
        {"city", 0, kGameModeCity, 0.8f},
    };
    for (const Case& c : cases) {
        g_in_laboratory = static_cast<int16_t>(c.in_laboratory);
        RwSetCameraBackgroundColor(g_main_camera, 0.3f, 0.5f, 0.7f);
        set_game_mode(c.game_mode);
        RwV3d colour{};
        RwGetCameraBackgroundColor(g_main_camera, &colour);
        EXPECT_NEAR(colour.x, c.grey, 1e-4f) << c.what;
        EXPECT_NEAR(colour.y, c.grey, 1e-4f) << c.what;
        EXPECT_NEAR(colour.z, c.grey, 1e-4f) << c.what;
    }
    g_in_laboratory = 1;
}

TEST_F(LaboratoryTest, EscapeAsksAndYesEndsThePassWithNothingOfTheRoomsKept) {
    g_display_mode = -1;
    enter();
    place_start_camera();
    script("at 100 press N\nat 150 release N\nat 2000 press Y\nat 2050 release Y\n");
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(g_leave_cycle, 0) << pass;    // N: the game goes on
        int key = kKeyEsc;
        run_pass(&key);
        EXPECT_EQ(g_game_mode, kGameModeRooms) << pass;   // paused only while asking
    }
    EXPECT_EQ(g_quit_program, 1);
    EXPECT_EQ(g_leave_cycle, 1);
    EXPECT_EQ(g_current_scene, nullptr);
    EXPECT_EQ(g_pointer_clump, nullptr);
    EXPECT_EQ(g_grabbed_clump, nullptr);
}

TEST_F(LaboratoryTest, TheFrameLoopWalksStopsAtTheWallAndLeavesThroughTheDoor) {
    // From the start (looking away from the door, 3 units from its wall):
    // back up into the wall, turn round, click the door in the middle of
    // the view, and answer Y once it has opened.
    g_display_mode = -1;
    script(
        "at 500 mouse 320 240\n"
        "at 1000 press DOWN\nat 3000 release DOWN\n"
        "at 3500 press LEFT\nat 3900 release LEFT\n"
        "at 5000 button 2 down\nat 5100 button 2 up\n"
        "at 7000 press Y\nat 7200 release Y\n");
    run_cycle();
    EXPECT_EQ(g_quit_program, 1);
    EXPECT_EQ(g_leave_cycle, 1);
    // Stopped about 0.65 before the door's frame, whose face stands at x
    // 0.05.
    RwV3d at = eye();
    EXPECT_GT(at.x, 0.65f);
    EXPECT_LT(at.x, 0.75f);
    EXPECT_FLOAT_EQ(at.y, kEyeHeight);
    EXPECT_EQ(g_current_room, 0);
    EXPECT_EQ(g_laboratory_record, nullptr);    // freed with the loop's end
}
