// Scenes: separation into splits and the far-first order, sorted groups
// inside their rectangles, containers, rebuilds, membership of clumps and
// lights, and the for-each snapshots.
#include <algorithm>

#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_clump_vertex.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_light.h"
#include "tests/engine/core/scene_test_support.h"

namespace {

using SceneTreeTest = SceneTest;

bool contains(const std::vector<int32_t>& v, int32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

TEST_F(SceneTreeTest, ClumpsApartAlongXSplitAndTheFarOneDrawsFirst) {
    // A gap of one unit, and an overlap smaller than the slack.
    for (float overlap : {-1.0f, 0.005f}) {
        SCOPED_TRACE(overlap);
        Scene* scene = RwCreateScene();
        ASSERT_NE(scene, nullptr);
        RwAddClumpToScene(scene, make_box({-2, -1, -1}, {overlap, 1, 1}, 1));
        RwAddClumpToScene(scene, make_box({0, -1, -1}, {2, 1, 1}, 2));
        Camera* camera = make_camera(200, 200, {6, 0, 10}, {0, 0, 0});

        render(scene, camera);
        ASSERT_NE(scene->root, nullptr);
        EXPECT_EQ(scene->root->type, kRwSplitNode);
        EXPECT_FLOAT_EQ(std::abs(scene->root->plane[0]), 1.0f);
        EXPECT_EQ(drawn_tags(), (std::vector<int32_t>{1, 2}));
        for (const DrawnPolygon& d : drawn_polygons()) EXPECT_FALSE(d.sorted);

        place_camera(camera, {-6, 0, 10}, {0, 0, 0});
        render(scene, camera);
        EXPECT_EQ(drawn_tags(), (std::vector<int32_t>{2, 1}));
        EXPECT_EQ(RwDestroyScene(scene), 1);
    }
}

TEST_F(SceneTreeTest, OverlapBeyondTheSlackMakesASortedGroup) {
    Scene* scene = RwCreateScene();
    RwAddClumpToScene(scene, make_box({-2, -1, -1}, {0.02f, 1, 1}, 1));
    RwAddClumpToScene(scene, make_box({0, -1, -1}, {2, 1, 1}, 2));
    Camera* camera = make_camera(200, 200, {6, 0, 10}, {0, 0, 0});
    render(scene, camera);
    ASSERT_NE(scene->root, nullptr);
    EXPECT_EQ(scene->root->type, kRwGroupNode);
    EXPECT_EQ(drawn_tags().size(), 2u);
    for (const DrawnPolygon& d : drawn_polygons()) EXPECT_TRUE(d.sorted);
}

TEST_F(SceneTreeTest, InterpenetratingClumpsDrawSortedInsideTheirRectanglesAndOffScreenMembersAreLeftOut) {
    Scene* scene = RwCreateScene();
    // A bar runs from a box in view to one far off to the right.
    RwAddClumpToScene(scene, make_box({-1, -1, -1}, {1, 1, 1}, 1));
    RwAddClumpToScene(scene, make_box({0.5f, -0.5f, -0.5f}, {20, 0.5f, 0.5f}, 2));
    RwAddClumpToScene(scene, make_box({19, -1, -1}, {21, 1, 1}, 3));
    Camera* camera = make_camera(200, 200, {0, 0, 10}, {0, 0, 0});
    recording_driver_take_log();
    render(scene, camera);

    ASSERT_EQ(scene->root->type, kRwGroupNode);
    EXPECT_EQ(scene->root->member_count, 3);
    const std::vector<int32_t> tags = drawn_tags();
    EXPECT_TRUE(contains(tags, 1));
    EXPECT_TRUE(contains(tags, 2));
    EXPECT_FALSE(contains(tags, 3));

    std::vector<RwRect> rects;
    for (const std::string& entry : log_entries_starting(recording_driver_take_log(), "beginRectangle ")) {
        RwRect r;
        ASSERT_EQ(std::sscanf(entry.c_str(), "beginRectangle %d %d %d %d", &r.x, &r.y, &r.width, &r.height), 4);
        rects.push_back(r);
    }
    ASSERT_FALSE(rects.empty());
    for (const DrawnPolygon& d : drawn_polygons()) {
        EXPECT_TRUE(d.sorted);
        for (const SeenVertex& v : d.vertices) {
            const int32_t x = v.x >> 16, y = v.y >> 16;
            const bool inside = std::any_of(rects.begin(), rects.end(), [&](const RwRect& r) {
                return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
            });
            EXPECT_TRUE(inside) << x << "," << y;
        }
    }
    // The walk's group state is gone again.
    for (int32_t i = 0; i < scene->root->member_count; i++) {
        EXPECT_EQ(scene->root->members[i]->flags & (kRwNodeCollector | kRwNodeGroupEnd), 0u);
        EXPECT_EQ(scene->root->members[i]->rects, nullptr);
    }
    EXPECT_EQ(RwGetSceneWalk(), 0);
}

// A render callback of a group's first clump turns the camera before the
// rest of the group is drawn.
Camera* g_turned_camera = nullptr;
void turning_callback(Clump*) {
    RwDrawCurrentClumpPolygons();
    if (g_turned_camera) RwTurnCamera(g_turned_camera, 3.0f);
}

// The screen corners of the polygons a clump drew, in order.
std::vector<std::pair<int32_t, int32_t>> screen_corners(int32_t tag) {
    std::vector<std::pair<int32_t, int32_t>> corners;
    for (const DrawnPolygon& d : drawn_polygons())
        if (d.tag == tag)
            for (const SeenVertex& v : d.vertices) corners.emplace_back(v.x, v.y);
    return corners;
}

TEST_F(SceneTreeTest, GroupMembersDrawnAfterTheCameraTurnedDrawAsTheTurnedCameraSeesThem) {
    Scene* scene = RwCreateScene();
    Clump* clumps[3] = {make_box({-1, -1, -1}, {1, 1, 1}, 1), make_box({0.5f, -0.5f, -0.5f}, {3, 0.5f, 0.5f}, 2),
                        make_box({2.5f, -1, -1}, {4.5f, 1, 1}, 3)};
    for (Clump* c : clumps) RwAddClumpToScene(scene, c);
    Camera* camera = make_camera(200, 200, {1.5f, 0, 12}, {1.5f, 0, 0});
    render(scene, camera);
    const std::vector<int32_t> order = drawn_tags();
    ASSERT_EQ(order.size(), 3u);
    for (const DrawnPolygon& d : drawn_polygons()) EXPECT_TRUE(d.sorted) << "one sorted group";
    const auto before = screen_corners(order[2]);

    RwSetClumpRenderCallback(clumps[order[0] - 1], turning_callback);
    g_turned_camera = camera;
    render(scene, camera);
    g_turned_camera = nullptr;
    const auto during = screen_corners(order[2]);
    EXPECT_NE(during, before);
    // The same camera turned before the walk.
    render(scene, camera);
    EXPECT_EQ(during, screen_corners(order[2]));
    RwSetClumpRenderCallback(clumps[order[0] - 1], nullptr);
    EXPECT_EQ(RwDestroyScene(scene), 1);
    RwDestroyCamera(camera);
}

// Two boxes of one size that interpenetrate along the view: one sorted
// group. The order the clumps joined the scene shapes the tree (a pick
// between moves reinserts some of them early, as adding them in another
// order does here), but not the drawing: the far box goes first either
// way, so see-through parts blend the same.
TEST_F(SceneTreeTest, ASortedGroupDrawsFarFirstWhateverTheTreesShape) {
    for (bool near_first : {false, true}) {
        SCOPED_TRACE(near_first);
        Scene* scene = RwCreateScene();
        Clump* far_box = make_box({-1, -1, -2}, {1, 1, 0}, 1);
        Clump* near_box = make_box({-0.8f, -1.2f, -0.5f}, {1.2f, 0.8f, 1.5f}, 2);
        RwAddClumpToScene(scene, near_first ? near_box : far_box);
        RwAddClumpToScene(scene, near_first ? far_box : near_box);
        Camera* camera = make_camera(200, 200, {0, 0, 10}, {0, 0, 0});
        render(scene, camera);
        ASSERT_EQ(scene->root->type, kRwGroupNode);
        for (const DrawnPolygon& d : drawn_polygons()) EXPECT_TRUE(d.sorted);
        EXPECT_EQ(drawn_tags(), (std::vector<int32_t>{1, 2}));
        // No group state is left on either member.
        for (int32_t i = 0; i < scene->root->member_count; i++)
            EXPECT_EQ(scene->root->members[i]->flags & (kRwNodeCollector | kRwNodeGroupEnd), 0u);
        EXPECT_EQ(RwDestroyScene(scene), 1);
        RwDestroyCamera(camera);
    }
}

TEST_F(SceneTreeTest, ContainerContentsAreDrawnAfterTheContainer) {
    Scene* scene = RwCreateScene();
    Clump* room = make_box({-10, 0, -10}, {10, 5, 10}, 100, true);
    RwAddClumpHints(room, kRwHintContainer);
    RwAddClumpToScene(scene, room);
    RwAddClumpToScene(scene, make_box({-1, 0, -1}, {1, 1, 1}, 1));
    RwAddClumpToScene(scene, make_box({4, 0, -6}, {6, 2, -4}, 2));
    Camera* camera = make_camera(200, 200, {0, 2, 8}, {0, 0.5f, 0});
    render(scene, camera);

    ASSERT_EQ(scene->root->clump, room);
    ASSERT_NE(scene->root->inner, nullptr);
    const std::vector<int32_t> tags = drawn_tags();
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0], 100);
    // The table stands nearer the eye than the cabinet behind it.
    EXPECT_EQ(tags[1], 2);
    EXPECT_EQ(tags[2], 1);
}

TEST_F(SceneTreeTest, ContentsOfAContainerSplitAreListedOnce) {
    // Three rooms in a row, the last a little smaller so that it splits
    // off the second one; a chest straddles the wall between the first two,
    // so it lies in the inner subtree of the split above all three, whose
    // second side holds two rooms.
    Scene* scene = RwCreateScene();
    for (int32_t i = 0; i < 3; i++) {
        const float x = -30.0f + 20.0f * static_cast<float>(i);
        Clump* room = make_box({i == 2 ? x + 0.1f : x, 0, -10}, {x + 20, 5, 10}, 100 + i, true);
        RwAddClumpHints(room, kRwHintContainer);
        RwAddClumpToScene(scene, room);
    }
    RwAddClumpToScene(scene, make_box({-11, 0, -1}, {-9, 1, 1}, 1));
    Camera* camera = make_camera(200, 200, {50, 2, 0}, {0, 1, 0});
    render(scene, camera);

    const std::vector<int32_t> tags = drawn_tags();
    EXPECT_EQ(std::count(tags.begin(), tags.end(), 1), 1);
    const auto chest = std::find(tags.begin(), tags.end(), 1);
    const auto second_room = std::find(tags.begin(), tags.end(), 101);
    EXPECT_LT(second_room - tags.begin(), chest - tags.begin());
    EXPECT_EQ(scene->waiting_count, 0);
}

TEST_F(SceneTreeTest, MovedClumpsAreReinsertedAndRemovalRebuildsFromScratch) {
    Scene* scene = RwCreateScene();
    Clump* a = make_box({-5, -1, -1}, {-3, 1, 1}, 1);
    Clump* b = make_box({-1, -1, -1}, {1, 1, 1}, 2);
    Clump* c = make_box({3, -1, -1}, {5, 1, 1}, 3);
    for (Clump* k : {a, b, c}) RwAddClumpToScene(scene, k);
    Camera* camera = make_camera(200, 200, {20, 0, 4}, {0, 0, 0});
    render(scene, camera);
    EXPECT_EQ(drawn_tags(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(scene->flags, 0u);

    // Moved to the far side of the row, the middle box is drawn first.
    Matrix shift;
    RwMakeIdentityMatrix(&shift);
    RwTranslateMatrix(&shift, -8, 0, 0, kRwReplace);
    RwTransformClump(b, &shift, kRwReplace);
    render(scene, camera);
    EXPECT_EQ(drawn_tags(), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(RwCountSceneClumps(scene), 3);

    // Straddling a split outside a rebuild starts over from scratch.
    RwTranslateMatrix(&shift, -2.5f, 0, 0, kRwReplace);
    RwTransformClump(b, &shift, kRwReplace);
    render(scene, camera);
    EXPECT_EQ(drawn_tags().size(), 3u);
    EXPECT_EQ(RwCountSceneClumps(scene), 3);

    EXPECT_EQ(RwRemoveClumpFromScene(c), c);
    EXPECT_NE(scene->flags & kRwSceneRebuild, 0u);
    EXPECT_EQ(RwGetClumpScene(c), RwGetDefaultScene());
    render(scene, camera);
    EXPECT_EQ(scene->flags, 0u);
    EXPECT_EQ(RwCountSceneClumps(scene), 2);
    EXPECT_FALSE(contains(drawn_tags(), 3));

    EXPECT_EQ(RwRemoveClumpFromScene(c), nullptr);
    EXPECT_EQ(RwTakeLastError(), 26);
}

// Whole subtrees off the screen are passed by on their bounds: what is
// drawn is what each clump's own box test lets through, a clump changed in
// place or carried along by its parent is drawn where it now is, and a
// clump passed by has no screen positions.
TEST_F(SceneTreeTest, OnlyClumpsInViewAreDrawnWhereverTheyMovedOrChanged) {
    Scene* scene = RwCreateScene();
    std::vector<Clump*> row;
    for (int i = 0; i < 24; i++) {
        const float x = 4.0f * i;
        row.push_back(make_box({x, -1, -1}, {x + 2, 1, 1}, i + 1));
        RwAddClumpToScene(scene, row.back());
    }
    Clump* parent = make_box({0, 10, -1}, {2, 12, 1}, 100);
    Clump* child = make_box({3, 10, -1}, {5, 12, 1}, 101);
    RwAddClumpChild(parent, child);
    RwAddClumpToScene(scene, parent);
    Camera* camera = make_camera(200, 200, {90, 0, 8}, {90, 0, 0});
    // The clumps of the row whose own box test passes, in tag order.
    auto in_view = [&] {
        std::vector<int32_t> tags;
        for (Clump* c : row) {
            int32_t rx, ry, rw, rh;
            RwGetClumpScreenRect(c, camera, &rx, &ry, &rw, &rh);
            if (rw > 0 && rh > 0) tags.push_back(RwGetClumpTag(c));
        }
        return tags;
    };
    auto drawn_sorted = [] {
        std::vector<int32_t> tags = drawn_tags();
        std::sort(tags.begin(), tags.end());
        return tags;
    };
    render(scene, camera);
    EXPECT_EQ(drawn_sorted(), in_view());
    EXPECT_LT(drawn_sorted().size(), 6u);
    int32_t x = 0, y = 0;
    EXPECT_EQ(RwGetVertexScreenPosition(row[23], 1, &x, &y), 1);

    // Looking at the other end of the row.
    place_camera(camera, {6, 0, 8}, {6, 0, 0});
    render(scene, camera);
    EXPECT_EQ(drawn_sorted(), in_view());
    EXPECT_EQ(RwGetVertexScreenPosition(row[23], 1, &x, &y), 0);

    // A far clump whose vertex is pulled into view without moving it, and
    // a child carried into view by its parent.
    const RwV3d near_eye = {6, 0, -0.5f};
    RwSetVertexPosition(row[20], 1, &near_eye);
    Matrix down;
    RwMakeIdentityMatrix(&down);
    RwTranslateMatrix(&down, 0, -11, 0, kRwReplace);
    RwTransformClump(parent, &down, kRwReplace);
    render(scene, camera);
    const std::vector<int32_t> tags = drawn_tags();
    EXPECT_TRUE(contains(tags, 21));
    EXPECT_TRUE(contains(tags, 100));
    EXPECT_TRUE(contains(tags, 101));
}

TEST_F(SceneTreeTest, HierarchiesMoveTogetherAndChildrenAreRefused) {
    Scene* scene = RwCreateScene();
    Clump* parent = make_box({0, 0, 0}, {1, 1, 1}, 1);
    Clump* child = make_box({2, 0, 0}, {3, 1, 1}, 2);
    RwAddClumpChild(parent, child);
    EXPECT_EQ(RwAddClumpToScene(scene, child), nullptr);
    EXPECT_EQ(RwTakeLastError(), 15);
    EXPECT_EQ(RwAddClumpToScene(scene, parent), scene);
    EXPECT_EQ(RwGetClumpScene(child), scene);
    EXPECT_EQ(scene->leaf_count, 2);
    EXPECT_EQ(RwRemoveClumpFromScene(child), nullptr);
    EXPECT_EQ(RwTakeLastError(), 15);
    // A child added later joins its parent's scene.
    Clump* late = make_box({4, 0, 0}, {5, 1, 1}, 3);
    RwAddClumpChild(parent, late);
    EXPECT_EQ(RwGetClumpScene(late), scene);
    RwDestroyClump(parent);
    EXPECT_EQ(scene->leaf_count, 0);
    EXPECT_EQ(RwCountSceneClumps(scene), 0);
}

TEST_F(SceneTreeTest, ClumpsWithoutVerticesAreCountedAndVisitedButNeverDrawn) {
    Scene* scene = RwCreateScene();
    Clump* empty = RwCreateClump(8, 6);
    RwSetClumpTag(empty, 7);
    RwAddClumpToScene(scene, empty);
    RwAddClumpToScene(scene, make_box({-1, -1, -1}, {1, 1, 1}, 1));
    Camera* camera = make_camera(200, 200, {0, 0, 10}, {0, 0, 0});
    render(scene, camera);
    EXPECT_EQ(drawn_tags(), (std::vector<int32_t>{1}));
    EXPECT_EQ(scene->empty_leaves, empty->scene_node);
    EXPECT_EQ(RwCountSceneClumps(scene), 2);
    static int32_t visits;
    visits = 0;
    RwForAllClumpsInScene(scene, [](Clump* c) {
        visits += RwGetClumpTag(c);
        return c;
    });
    EXPECT_EQ(visits, 8);

    // Once it has a face it is drawn.
    for (RwV3d p : {RwV3d{2, 0, 0}, RwV3d{3, 0, 0}, RwV3d{3, 1, 0}}) RwAddClumpVertex(empty, p.x, p.y, p.z);
    int32_t face[3] = {1, 2, 3};
    RwAddClumpPolygon(empty, 3, face);
    render(scene, camera);
    EXPECT_TRUE(contains(drawn_tags(), 7));
}

Clump* stop_at_tag_two(Clump* c) {
    if (RwGetClumpTag(c) == 2) RwSetLastError(11);
    return c;
}

TEST_F(SceneTreeTest, ForAllClumpsTakesHierarchiesChildrenFirstAndStopsAtAnError) {
    Scene* scene = RwCreateScene();
    Clump* parent = make_box({0, 0, 0}, {1, 1, 1}, 1);
    RwAddClumpChild(parent, make_box({2, 0, 0}, {3, 1, 1}, 2));
    RwAddClumpToScene(scene, parent);
    RwAddClumpToScene(scene, make_box({5, 0, 0}, {6, 1, 1}, 3));

    static std::vector<int32_t> seen;
    seen.clear();
    auto note = [](Clump* c, void* data) {
        static_cast<std::vector<int32_t>*>(data)->push_back(RwGetClumpTag(c));
        return c;
    };
    RwSetLastError(44);
    EXPECT_EQ(RwForAllClumpsInSceneWithPointer(scene, note, &seen), scene);
    EXPECT_EQ(RwTakeLastError(), 44);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_LT(std::find(seen.begin(), seen.end(), 2), std::find(seen.begin(), seen.end(), 1));

    EXPECT_EQ(RwForAllClumpsInScene(scene, stop_at_tag_two), nullptr);
    EXPECT_EQ(RwTakeLastError(), 11);
}

TEST_F(SceneTreeTest, DestroyingAScene) {
    EXPECT_EQ(RwDestroyScene(RwGetDefaultScene()), 0);
    EXPECT_EQ(RwTakeLastError(), 26);

    Clump* stays = make_box({0, 0, 0}, {1, 1, 1}, 9);
    Scene* scene = RwCreateScene();
    Clump* parent = make_box({0, 0, 0}, {1, 1, 1}, 1);
    RwAddClumpChild(parent, make_box({2, 0, 0}, {3, 1, 1}, 2));
    RwAddClumpToScene(scene, parent);
    RwAddClumpToScene(scene, RwCreateClump(0, 0));
    Light* light = RwCreateLight(kRwPointLight, 0, 3, 0, 1);
    RwAddLightToScene(scene, light);
    Camera* camera = make_camera(200, 200, {0, 0, 10}, {0, 0, 0});
    render(scene, camera);

    EXPECT_EQ(RwDestroyScene(scene), 1);
    EXPECT_EQ(RwGetClumpScene(stays), RwGetDefaultScene());
    EXPECT_EQ(RwCountSceneClumps(RwGetDefaultScene()), 1);
    EXPECT_EQ(RwTakeLastError(), 0);
}

TEST_F(SceneTreeTest, LightsMoveBetweenTheOnAndOffListsOfTheirScene) {
    Scene* scene = RwCreateScene();
    Scene* home = RwGetDefaultScene();
    Light* light = RwCreateLight(kRwDirectionalLight, 0, -1, 0, 1);
    EXPECT_EQ(RwGetLightScene(light), home);
    EXPECT_EQ(home->on_lights, light);

    const int32_t stamp = scene->light_stamp;
    EXPECT_EQ(stamp, 999999);
    EXPECT_EQ(RwAddLightToScene(scene, light), scene);
    EXPECT_EQ(scene->on_lights, light);
    EXPECT_EQ(home->on_lights, nullptr);
    EXPECT_GT(scene->light_stamp, stamp);

    RwSetLightState(light, kRwOff);
    EXPECT_EQ(scene->on_lights, nullptr);
    EXPECT_EQ(scene->off_lights, light);
    EXPECT_EQ(RwCountSceneLights(scene), 1);

    Clump* box = make_box({0, 0, 0}, {1, 1, 1}, 1);
    RwAddClumpToScene(scene, box);
    RwSetLightState(light, kRwOn);
    EXPECT_EQ(RwGetClumpSceneLights(box), light);
    EXPECT_EQ(RwGetClumpSceneLightStamp(box), scene->light_stamp);
    EXPECT_EQ(RwGetClumpSceneLightStamp(nullptr), 999999);
    EXPECT_EQ(RwTakeLastError(), 1);

    // Switching depth cueing off raises the stamp; on does not.
    int32_t before = scene->light_stamp;
    RwSetSceneDepthCue(scene, kRwOn);
    EXPECT_EQ(scene->light_stamp, before);
    RwSetSceneDepthCue(scene, kRwOff);
    EXPECT_EQ(scene->light_stamp, before + 1);

    EXPECT_EQ(RwMoveLightToDefaultScene(light), light);
    EXPECT_EQ(RwMoveLightToDefaultScene(light), nullptr);
    EXPECT_EQ(RwTakeLastError(), 26);

    static int32_t lights_seen;
    lights_seen = 0;
    RwForAllLightsInScene(home, [](Light* l) {
        lights_seen++;
        return l;
    });
    EXPECT_EQ(lights_seen, RwCountSceneLights(home));
}

TEST_F(SceneTreeTest, DisplayCloseEmptiesTheDefaultScene) {
    make_box({0, 0, 0}, {1, 1, 1}, 1);
    RwCreateLight(kRwDirectionalLight, 0, -1, 0, 1);
    Scene* home = RwGetDefaultScene();
    EXPECT_EQ(RwCountSceneClumps(home), 1);
    RwEmptyDefaultScene();
    EXPECT_EQ(RwCountSceneClumps(home), 0);
    EXPECT_EQ(RwCountSceneLights(home), 0);
}

}  // namespace
