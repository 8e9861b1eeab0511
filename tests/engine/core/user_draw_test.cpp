// User-draw attachments: argument checks, placement by each alignment,
// queueing with the clump's render and drawing at the end of the update.
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_user_draw.h"
#include "tests/engine/core/scene_test_support.h"

namespace {

using UserDrawTest = SceneTest;

// One record per callback. The rect is copied by value, so it holds what the callback was given.
struct Call {
    UserDraw* user_draw;
    RwRect rect;
    void* data;
};
// Tests that check the order or number of calls clear this first.
std::vector<Call> g_calls;

void note_call(UserDraw* user_draw, Raster*, const RwRect* rect, void* data) {
    g_calls.push_back({user_draw, *rect, data});
}

// Every user draw built here starts with a zero offset and records its calls through note_call.
UserDraw* make(int32_t alignment, uint32_t flags, int32_t w, int32_t h) {
    return RwCreateUserDraw(alignment, flags, 0, 0, w, h, note_call);
}

void expect_rect(const RwRect& r, int32_t x, int32_t y, int32_t w, int32_t h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

TEST_F(UserDrawTest, ArgumentsAreChecked) {
    // Alignments 0 and 5 are refused with 51, while 1 to 4 are accepted elsewhere in these tests.
    EXPECT_EQ(make(0, 0, 1, 1), nullptr);
    EXPECT_EQ(RwTakeLastError(), 51);
    EXPECT_EQ(make(5, 0, 1, 1), nullptr);
    EXPECT_EQ(RwTakeLastError(), 51);
    for (uint32_t flags : {3u, 12u, 15u}) {
        // The flag sets 3, 12 and 15 are refused with 52, while single flags and the top-left pair
        // are accepted.
        EXPECT_EQ(make(1, flags, 1, 1), nullptr);
        EXPECT_EQ(RwTakeLastError(), 52);
    }
    UserDraw* u = make(3, kRwUserDrawTop | kRwUserDrawLeft, 1, 1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(RwGetUserDrawAnchor(u), 0);
    // Under alignment 3 the vertex cannot be read: the getter returns -1 with error 51. After
    // switching to alignment 2 it reads the vertex 1.
    EXPECT_EQ(RwGetUserDrawVertex(u), -1);
    EXPECT_EQ(RwTakeLastError(), 51);
    EXPECT_EQ(RwSetUserDrawAlignment(u, 2), u);
    EXPECT_EQ(RwGetUserDrawVertex(u), 1);
    // Under alignment 2, the anchor value 4 is refused with 51.
    EXPECT_EQ(RwSetUserDrawAnchor(u, 4), nullptr);
    EXPECT_EQ(RwTakeLastError(), 51);
    // A null callback and a null clump are both refused with error 1.
    EXPECT_EQ(RwSetUserDrawCallback(u, nullptr), nullptr);
    EXPECT_EQ(RwTakeLastError(), 1);
    EXPECT_EQ(RwCountClumpUserDraws(nullptr), -1);
    EXPECT_EQ(RwTakeLastError(), 1);
}

TEST_F(UserDrawTest, PlacementByAlignment) {
    Clump* box = make_box({-1, -1, -1}, {1, 1, 1}, 1);
    Camera* camera = make_camera(400, 300, {0, 0, 10}, {0, 0, 0});
    const RwRect screen_box = {100, 50, 40, 20};

    UserDraw* in_box = make(3, 0, 10, 6);
    RwAddUserDrawToClump(box, in_box);
    ASSERT_EQ(RwQueueClumpUserDraws(box, &screen_box, camera), box);
    // Alignment 3 centres the draw in the clump's screen box: x = 100 + (40 - 10) / 2 = 115 and y
    // = 50 + (20 - 6) / 2 = 57.
    expect_rect(in_box->rect, 115, 57, 10, 6);
    RwDestroyUserDraw(in_box);

    struct Case {
        int32_t alignment;
        uint32_t flags, anchor;
        int32_t x, y;   // with the offset (3, -3)
    };
    // Alignment 3 places against the screen box (100, 50) to (140, 70). An anchor at its bottom
    // right with flags left|top puts the draw's corner at (140 + 3, 70 - 3). Alignment 4 places
    // against the 400 x 300 viewport: centred gives x = (400 - 10) / 2 + 3 = 198 and y = (300 - 6)
    // / 2 - 3 = 144.
    const Case cases[] = {
        {3, kRwUserDrawLeft | kRwUserDrawTop, kRwUserDrawRight | kRwUserDrawBottom, 143, 67},
        {3, kRwUserDrawRight | kRwUserDrawBottom, kRwUserDrawLeft | kRwUserDrawTop, 93, 41},
        {4, 0, 0, 198, 144},
        {4, kRwUserDrawLeft, kRwUserDrawRight | kRwUserDrawBottom, 403, 294},
    };
    for (const Case& c : cases) {
        UserDraw* u = make(c.alignment, c.flags, 10, 6);
        RwSetUserDrawAnchor(u, c.anchor);
        RwSetUserDrawOffset(u, 3, -3);
        RwAddUserDrawToClump(box, u);
        RwQueueClumpUserDraws(box, &screen_box, camera);
        EXPECT_EQ(u->rect.x, c.x);
        EXPECT_EQ(u->rect.y, c.y);
        // Drawing empties the camera's queue before each user draw is destroyed, and the check
        // after the loop relies on that.
        RwDrawCameraUserDraws(camera);
        RwDestroyUserDraw(u);
    }
    EXPECT_EQ(camera->user_draws, nullptr);

    // At the origin: the projection of the clump's position.
    UserDraw* origin = RwCreateUserDraw(1, kRwUserDrawLeft, 2, 1, 8, 8, note_call);
    RwAddUserDrawToClump(box, origin);
    RwQueueClumpUserDraws(box, &screen_box, camera);
    // A camera on the z axis looking at the origin projects the box's position to the viewport
    // centre (200, 150). The offset (2, 1) is added to that point.
    expect_rect(origin->rect, 200 + 2, 150 + 1, 8, 8);
}

TEST_F(UserDrawTest, ADestroyedCameraKeepsNothingQueued) {
    Clump* box = make_box({-1, -1, -1}, {1, 1, 1}, 1);
    Camera* camera = make_camera(400, 300, {0, 0, 10}, {0, 0, 0});
    UserDraw* u = make(1, 0, 10, 6);
    RwAddUserDrawToClump(box, u);
    const RwRect screen_box = {100, 50, 40, 20};
    ASSERT_EQ(RwQueueClumpUserDraws(box, &screen_box, camera), box);
    // Queueing ties the user draw to the camera, and destroying the camera must clear that link.
    ASSERT_EQ(u->camera, camera);
    RwDestroyCamera(camera);
    EXPECT_EQ(u->camera, nullptr);
    RwDestroyUserDraw(u);  // would walk the freed camera's queue
}

TEST_F(UserDrawTest, QueuedWithTheRenderAndDrawnLastInFirstOutWithDamage) {
    Clump* box = make_box({-1, -1, -1}, {1, 1, 1}, 1);
    Camera* camera = make_camera(400, 300, {0, 0, 10}, {0, 0, 0});
    UserDraw* first = make(4, kRwUserDrawLeft | kRwUserDrawTop, 10, 10);
    UserDraw* second = make(4, kRwUserDrawLeft | kRwUserDrawTop, 10, 10);
    UserDraw* offscreen = make(4, kRwUserDrawLeft | kRwUserDrawTop, 10, 10);
    RwSetUserDrawAnchor(first, kRwUserDrawLeft | kRwUserDrawTop);
    RwSetUserDrawAnchor(second, kRwUserDrawRight | kRwUserDrawBottom);
    RwSetUserDrawOffset(second, -10, -10);
    RwSetUserDrawAnchor(offscreen, kRwUserDrawLeft | kRwUserDrawTop);
    // A draw anchored at the viewport's left with offset -10 and width 10 ends at x = 0, so it is
    // never drawn.
    RwSetUserDrawOffset(offscreen, -10, 0);   // x + w = 0: wholly left of the viewport
    RwSetUserDrawUserData(first, &g_calls);
    // They are added in the order offscreen, second, first.
    for (UserDraw* u : {offscreen, second, first}) RwAddUserDrawToClump(box, u);
    EXPECT_EQ(RwCountClumpUserDraws(box), 3);

    g_calls.clear();
    // clear_map is zeroed first, so any bit set by the end of the update comes from the draws.
    std::fill(std::begin(camera->clear_map), std::end(camera->clear_map), 0u);
    RwBeginCameraUpdate(camera, 0);
    RwRenderClump(box);
    // Drawn twice in one update: the second queueing fails.
    EXPECT_EQ(RwQueueClumpUserDraws(box, &g_rw_engine->render.rect, camera), nullptr);
    EXPECT_EQ(RwTakeLastError(), 95);
    RwEndCameraUpdate(camera);

    // Only two calls are made, in reverse order of queueing: second, then first. Second sits at
    // 400 - 10 = 390 and 300 - 10 = 290, and first carries its user data.
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].user_draw, second);
    EXPECT_EQ(g_calls[1].user_draw, first);
    EXPECT_EQ(g_calls[1].data, &g_calls);
    expect_rect(g_calls[0].rect, 390, 290, 10, 10);
    // Both rects mark damage in clear_map: first at the top-left cell, second near the bottom
    // right.
    EXPECT_NE(camera->clear_map[0] & 1u, 0u);
    EXPECT_NE(camera->clear_map[9] & (1u << 12), 0u);
    // After drawing, the queue is empty and each user draw's camera link is cleared, so the next
    // update can queue them again.
    EXPECT_EQ(camera->user_draws, nullptr);
    EXPECT_EQ(first->camera, nullptr);

    // The next update queues them again.
    g_calls.clear();
    RwBeginCameraUpdate(camera, 0);
    RwRenderClump(box);
    RwEndCameraUpdate(camera);
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(UserDrawTest, AVertexAnchorBeyondTheClumpIsRefused) {
    Clump* box = make_box({-1, -1, -1}, {1, 1, 1}, 1);
    Camera* camera = make_camera(400, 300, {0, 0, 10}, {0, 0, 0});
    UserDraw* u = make(2, 0, 4, 4);
    RwAddUserDrawToClump(box, u);
    g_calls.clear();
    // The box has 8 vertices. Index 0, index 9 and a negative index each fail at render time with
    // error 25, and nothing is drawn.
    for (int32_t index : {0, 9, -3}) {
        RwSetUserDrawVertex(u, index);
        RwBeginCameraUpdate(camera, 0);
        RwRenderClump(box);
        RwEndCameraUpdate(camera);
        EXPECT_EQ(RwTakeLastError(), 25);
    }
    EXPECT_TRUE(g_calls.empty());

    // Vertex 7 is the corner (1, 1, 1): right of and above the centre.
    RwSetUserDrawVertex(u, 7);
    RwBeginCameraUpdate(camera, 0);
    RwRenderClump(box);
    RwEndCameraUpdate(camera);
    ASSERT_EQ(g_calls.size(), 1u);
    // A 4 x 4 draw centred on the viewport's centre would sit at (198, 148). The corner lies right
    // of and above that point.
    EXPECT_GT(g_calls[0].rect.x, 200 - 2);
    EXPECT_LT(g_calls[0].rect.y, 150 - 2);
}

TEST_F(UserDrawTest, ClumpsDuplicateAndDestroyTheirUserDraws) {
    Clump* box = make_box({-1, -1, -1}, {1, 1, 1}, 1);
    UserDraw* a = make(1, 0, 1, 1);
    UserDraw* b = make(3, 0, 2, 2);
    RwAddUserDrawToClump(box, a);
    RwAddUserDrawToClump(box, b);
    // Adding puts the user draw at the head of the list, so b, added last, comes first.
    EXPECT_EQ(box->user_draws, b);

    // The duplicate keeps the same order (width 2 then 1), and each copy points back to the new
    // clump.
    Clump* copy = RwDuplicateClump(box);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(RwCountClumpUserDraws(copy), 2);
    EXPECT_EQ(copy->user_draws->width, 2);
    EXPECT_EQ(copy->user_draws->clump_next->width, 1);
    EXPECT_EQ(copy->user_draws->clump, copy);

    // The variable is static so the captureless lambda can reach it. The walk gives (2 + 1) * 10 =
    // 30.
    static int32_t sizes;
    sizes = 0;
    EXPECT_EQ(RwForAllClumpUserDrawsWithInt(copy,
                                            [](UserDraw* u, int32_t k) {
                                                sizes += u->width * k;
                                                return u;
                                            },
                                            10),
              copy);
    EXPECT_EQ(sizes, 30);

    // Moving one to another clump takes it off the first.
    RwAddUserDrawToClump(copy, a);
    EXPECT_EQ(RwCountClumpUserDraws(box), 1);
    EXPECT_EQ(RwGetUserDrawClump(a), copy);
    // Destroying copy takes its user draws, including a, but leaves box's b in place and records
    // no error.
    RwDestroyClump(copy);
    EXPECT_EQ(RwCountClumpUserDraws(box), 1);
    EXPECT_EQ(RwTakeLastError(), 0);
}

}  // namespace
