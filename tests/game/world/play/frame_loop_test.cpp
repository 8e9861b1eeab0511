// The frame loop's mouse rules and drags of openable objects.
#include "game/world/play/frame_loop.h"

#include <gtest/gtest.h>


#include "engine/core/rw_clump.h"
#include "engine/core/rw_matrix.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "game/shell/play_state.h"
#include "game/world/view/camera_modes.h"
#include "tests/engine/core/engine_test_support.h"

namespace {

constexpr int32_t kSteer = kSteeringButton;
constexpr int32_t kAct = kActionButton;

}  // namespace

TEST(FrameLoopMouse, OnePressClicksOnceThenDragsAndASteeringChangeDoesNothing) {
    struct Case {
        int32_t previous, now;
        int action;
    };
    const Case cases[] = {
        {0, kAct, kMouseClick},                            // pressed this pass
        {kAct, kAct, kMouseDrag},                          // held: drags from the next pass on
        {kAct, 0, kMouseNothing},                          // let go
        {kSteer, kSteer | kAct, kMouseClick},              // pressed while steering
        {0, kSteer | kAct, kMouseNothing},                 // steering pressed in the same pass
        {kSteer, kAct, kMouseNothing},                     // steering let go in the same pass
        {kSteer | kAct, kSteer | kAct, kMouseNothing},     // held while steering: no drag
        {kSteer | kAct, kAct, kMouseNothing},
        {0, kSteer, kMouseNothing},
        {0, 0, kMouseNothing},
        {32, kAct | 32, kMouseClick},                      // the middle button is not looked at
    };
    for (const Case& c : cases)
        EXPECT_EQ(mouse_action(c.previous, c.now), c.action) << c.previous << " -> " << c.now;

    // A button held over three passes: one click, then drags.
    int32_t passes[] = {0, kAct, kAct, kAct};
    int clicks = 0, drags = 0;
    for (int i = 1; i < 4; ++i) {
        int action = mouse_action(passes[i - 1], passes[i]);
        clicks += action == kMouseClick;
        drags += action == kMouseDrag;
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drags, 2);
}

TEST(FrameLoopMouse, OnlyThreeMonsterSlotsAreTargets) {
    const int32_t tags[] = {9994, 9995, 9996, 9997, 9998, 9999, -1, 0};
    const int slots[] = {-1, 0, 1, 2, -1, -1, -1, -1};
    for (size_t i = 0; i < sizeof tags / sizeof tags[0]; ++i) EXPECT_EQ(monster_slot_of(tags[i]), slots[i]) << tags[i];
}

namespace {

class DragTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        open_null_engine();
        g_weapon_mode = 0;
    }
    void TearDown() override {
        g_grabbed_clump = nullptr;
        EngineTest::TearDown();
    }

    // A door leaf or drawer 0.8 wide in x, its tag given.
    static Clump* openable(int32_t tag) {
        RwClumpBegin();
        RwSetTag(tag);
        RwBlock(0.8f, 0.6f, 0.1f);
        Clump* clump = RwClumpEnd(nullptr);
        EXPECT_NE(clump, nullptr);
        return clump;
    }

    static Matrix matrix_of(Clump* clump) {
        Matrix m;
        RwGetClumpModellingMatrix(clump, &m);
        return m;
    }
};

}  // namespace

TEST_F(DragTest, AnglesStayWithin0To90AndTheMoveFollowsTheClampedAngle) {
    struct Case {
        int digit, angle, dx;
        int new_angle;
        float degrees;  // turned about y (0 for a drawer)
    };
    const Case cases[] = {
        {1, 0, -30, 30, -30.0f},   // hinged one way: dragging left opens
        {1, 0, 30, 0, 0.0f},       // closed already
        {1, 80, -30, 90, -10.0f},  // stops at 90
        {1, 90, 200, 0, 90.0f},    // dragged back shut
        {2, 0, 45, 45, 45.0f},     // hinged the other way: right opens
        {2, 90, 10, 90, 0.0f},     // open fully: further does nothing
        {2, 60, -100, 0, -60.0f},
        {4, 10, 100, 90, 80.0f},
        {5, 0, 40, 0, 0.0f},       // not openable
    };
    for (const Case& c : cases) {
        int32_t base = c.digit * 10000 + 123;
        Clump* clump = openable(base + c.angle * 100000);
        g_grabbed_clump = clump;
        drag_grabbed_clump(c.dx);
        EXPECT_EQ(RwGetClumpTag(clump), base + c.new_angle * 100000) << c.digit << " " << c.angle << " " << c.dx;
        // Turned by the signed clamped drag, as the engine turns about y.
        Matrix m = matrix_of(clump), turned;
        RwMakeIdentityMatrix(&turned);
        RwRotateMatrix(&turned, 0.0f, 1.0f, 0.0f, c.degrees, kRwReplace);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(m.m[r][k], turned.m[r][k], 1e-4f)
                    << c.digit << " " << c.angle << " " << c.dx << " [" << r << "][" << k << "]";
        RwDestroyClump(clump);
    }
}

TEST_F(DragTest, ADrawerAt90IsOutBy0Point7OfItsWidth) {
    // From shut to fully out in two drags, the second clamped; then back.
    Clump* drawer = openable(30000 + 45);
    g_grabbed_clump = drawer;
    drag_grabbed_clump(50);
    drag_grabbed_clump(70);
    EXPECT_EQ(RwGetClumpTag(drawer), 30045 + 90 * 100000);
    EXPECT_NEAR(matrix_of(drawer).m[3][0], 0.7f * 0.8f, 1e-4f);
    drag_grabbed_clump(-90);
    EXPECT_EQ(RwGetClumpTag(drawer), 30045);
    EXPECT_NEAR(matrix_of(drawer).m[3][0], 0.0f, 1e-4f);
    // With the weapon ready nothing is dragged.
    g_weapon_mode = 1;
    drag_grabbed_clump(30);
    EXPECT_EQ(RwGetClumpTag(drawer), 30045);
    g_weapon_mode = 0;
    RwDestroyClump(drawer);
}
