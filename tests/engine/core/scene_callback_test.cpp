// Render callbacks that change the scene being drawn: moving, destroying
// or adding clumps while the draw list is gone through leaves every clump
// drawn once per render, and the change shows from the next render on.
#include <algorithm>
#include <map>

#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_error.h"
#include "tests/engine/core/scene_test_support.h"

namespace {

// The tags of the clumps the engine drew (past their box test), in order.
std::vector<int32_t>& drawn_clumps() {
    static std::vector<int32_t> tags;
    return tags;
}
void note_drawn_clump(Clump* clump) { drawn_clumps().push_back(clump->tag); }

enum class Change { kMoveOther, kMoveSelf, kDestroyOther, kAddClump };

struct Pending {
    bool armed = false;
    Change change = Change::kMoveOther;
    Clump* target = nullptr;
    float shift = 0.0f;
    Clump* added = nullptr;
    Scene* scene = nullptr;
} g_pending;

class SceneCallbackTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        g_rw_engine->device.beforeClumpRender = note_drawn_clump;
        drawn_clumps().clear();
        g_pending = {};
    }
    void TearDown() override {
        g_pending = {};
        drawn_clumps().clear();
        SceneTest::TearDown();
    }

    // How often each clump was drawn in one render of the scene.
    static std::map<int32_t, int> render_counting(Scene* scene, Camera* camera) {
        drawn_clumps().clear();
        render(scene, camera);
        std::map<int32_t, int> counts;
        for (int32_t tag : drawn_clumps()) counts[tag]++;
        return counts;
    }

    // Draws its own clump, then makes the armed change once.
    static void changing_callback(Clump* self) {
        RwDrawCurrentClumpPolygons();
        if (!g_pending.armed) return;
        g_pending.armed = false;
        Matrix shift;
        RwMakeIdentityMatrix(&shift);
        RwTranslateMatrix(&shift, g_pending.shift, 0, 0, kRwReplace);
        switch (g_pending.change) {
        case Change::kMoveOther:
        case Change::kMoveSelf: {
            Clump* moved = g_pending.change == Change::kMoveSelf ? self : g_pending.target;
            RwTransformClump(moved, &shift, kRwPostConcat);
            RwSyncClumpWorldMatrix(moved);
            break;
        }
        case Change::kDestroyOther:
            RwDestroyClump(g_pending.target);
            break;
        case Change::kAddClump:
            g_pending.added = make_box({-1, 3, -1}, {1, 5, 1}, 9);
            RwAddClumpToScene(g_pending.scene, g_pending.added);
            break;
        }
    }
};

// The leftmost screen x of what a clump drew, in pixels.
int32_t leftmost_x(int32_t tag) {
    int32_t x = 1 << 30;
    for (const DrawnPolygon& d : drawn_polygons())
        if (d.tag == tag)
            for (const SeenVertex& v : d.vertices) x = std::min(x, v.x >> 16);
    return x;
}

TEST_F(SceneCallbackTest, ClumpsChangedByARenderCallbackAreDrawnOnceEachRender) {
    struct Case {
        const char* name;
        Change change;
        int32_t target;   // tag of the clump changed
        float shift;
    };
    // Tags 1 and 2 interpenetrate (a sorted group, 1 drawn first and
    // collecting its rectangles); 4 stands alone on the right; 3, a wall
    // across the row, carries the callback.
    const Case cases[] = {
        {"group member moved across the tree", Change::kMoveOther, 2, 14.0f},
        {"group collector moved across the tree", Change::kMoveOther, 1, 16.0f},
        {"lone clump moved across the tree", Change::kMoveOther, 4, -16.0f},
        {"own clump moved across the tree", Change::kMoveSelf, 3, 9.0f},
        {"group member destroyed", Change::kDestroyOther, 2, 0.0f},
        {"group collector destroyed", Change::kDestroyOther, 1, 0.0f},
        {"lone clump destroyed", Change::kDestroyOther, 4, 0.0f},
        {"clump added", Change::kAddClump, 0, 0.0f},
    };
    // The wall behind the others (drawn first, so that it changes clumps
    // still to be drawn) or in front of them (drawn last).
    for (const float mover_z : {-12.0f, 10.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(mover_z);
            Scene* scene = RwCreateScene();
            Clump* clumps[4] = {make_box({-9, -1, -1}, {-6, 1, 1}, 1),
                                make_box({-7, -0.5f, -0.5f}, {-4, 0.5f, 0.5f}, 2),
                                make_box({-10, -1, mover_z}, {9, 1, mover_z + 2}, 3), make_box({5, -1, -1}, {8, 1, 1}, 4)};
            for (Clump* k : clumps) RwAddClumpToScene(scene, k);
            RwSetClumpRenderCallback(clumps[2], changing_callback);
            Camera* camera = make_camera(200, 200, {0, 0, 30}, {0, 0, 0});
            const std::map<int32_t, int> all = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
            ASSERT_EQ(render_counting(scene, camera), all);
            const bool mover_first = mover_z < 0;
            ASSERT_EQ(mover_first ? drawn_clumps().front() : drawn_clumps().back(), 3);
            ASSERT_LT(std::find(drawn_clumps().begin(), drawn_clumps().end(), 1),
                      std::find(drawn_clumps().begin(), drawn_clumps().end(), 2));
            const int32_t left_before = c.target ? leftmost_x(c.target) : 0;

            g_pending = {true, c.change, c.target ? clumps[c.target - 1] : nullptr, c.shift, nullptr, scene};
            std::map<int32_t, int> during = render_counting(scene, camera);
            EXPECT_FALSE(g_pending.armed);
            const std::vector<DrawnPolygon> during_polygons = drawn_polygons();
            std::map<int32_t, int> after = render_counting(scene, camera);
            std::map<int32_t, int> expected_after = all;
            switch (c.change) {
            case Change::kMoveOther:
            case Change::kMoveSelf:
                EXPECT_EQ(during, all);
                EXPECT_EQ(after, all);
                // Drawn at its new place.
                if (c.shift > 0) EXPECT_GT(leftmost_x(c.target), left_before + 20);
                else EXPECT_LT(leftmost_x(c.target), left_before - 20);
                break;
            case Change::kDestroyOther:
                // Drawn only when it was drawn before the callback ran.
                for (int32_t tag = 1; tag <= 4; tag++)
                    EXPECT_EQ(during[tag], tag != c.target || !mover_first ? 1 : 0) << tag;
                // The rest of a group is still drawn sorted.
                for (const DrawnPolygon& d : during_polygons)
                    EXPECT_TRUE(d.sorted || d.tag != 3 - c.target) << d.tag;
                expected_after.erase(c.target);
                EXPECT_EQ(after, expected_after);
                break;
            case Change::kAddClump:
                EXPECT_EQ(during, all);
                expected_after[9] = 1;
                EXPECT_EQ(after, expected_after);
                break;
            }
            EXPECT_EQ(RwCountSceneClumps(scene), static_cast<int32_t>(expected_after.size()));
            // And the render after that is the same again.
            EXPECT_EQ(render_counting(scene, camera), expected_after);
            EXPECT_EQ(RwGetSceneWalk(), 0);
            EXPECT_EQ(RwDestroyScene(scene), 1);
            RwDestroyCamera(camera);
        }
    }
}

}  // namespace
