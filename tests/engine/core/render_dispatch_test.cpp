// Render dispatch: the clump's render-kind summary, the per-polygon
// renderer choice, and MetaRect lists with their rectangle relations.
#include <random>

#include "engine/core/rw_meta_rect.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_render_dispatch.h"
#include "tests/engine/core/render_test_support.h"

namespace {

using RenderDispatchTest = RenderTest;

// The material pushed here is current while the polygon is added, which is how the polygon gets
// the requested render kind. Popping afterwards leaves the material stack as it was. The three new
// vertices are (0,0,0), (1,1,0) and (2,4,0).
Polygon* add_triangle(Clump* clump, uint32_t kind) {
    Material* material = RwPushMaterial();
    material->render_kind = kind;
    int32_t base = RwGetClumpVertexCount(clump);
    for (int i = 0; i < 3; i++) RwAddClumpVertex(clump, static_cast<float>(i), static_cast<float>(i * i), 0.0f);
    // The polygon call takes one-based vertex indices: base is the count before adding, so the new
    // vertices are base+1 to base+3.
    int32_t indices[3] = {base + 1, base + 2, base + 3};
    Polygon* polygon = RwAddClumpPolygon(clump, 3, indices);
    RwPopMaterial();
    return polygon;
}

TEST_F(RenderDispatchTest, SummaryTellsSingleKindsAndTheLightSamplingsPresent) {
    Clump* clump = RwCreateClump(8, 4);
    // An empty clump counts as single-kind, with kind 0 and no light samplings.
    RwUpdateClumpRenderKinds(clump);
    EXPECT_EQ(clump->single_kind, 1);
    EXPECT_EQ(clump->common_render_kind, 0);
    EXPECT_EQ(clump->light_samplings, 0);

    add_triangle(clump, 21);
    add_triangle(clump, 21);
    // The flag requests a recompute, and RwUpdateClumpRenderKinds must clear it once the summary
    // is current.
    clump->kinds_changed = 1;
    RwUpdateClumpRenderKinds(clump);
    EXPECT_EQ(clump->kinds_changed, 0);
    EXPECT_EQ(clump->single_kind, 1);
    EXPECT_EQ(clump->common_render_kind, 21);
    EXPECT_EQ(clump->light_samplings, 2);
    EXPECT_EQ(clump->geometry_sampling, 4);

    // A second kind clears single_kind, while common_render_kind keeps the last value computed
    // from a single kind.
    add_triangle(clump, 12);
    RwUpdateClumpRenderKinds(clump);
    EXPECT_EQ(clump->single_kind, 0);
    EXPECT_EQ(clump->light_samplings, 3);
    EXPECT_EQ(clump->common_render_kind, 21);   // kept from before
    RwDestroyClump(clump);
}

TEST_F(RenderDispatchTest, DispatchersCallTheRendererOfThePolygonsKind) {
    Clump* clump = RwCreateClump(8, 4);
    Polygon* polygon = add_triangle(clump, 9);
    // The renderer receives the polygon's material kind and the facing value passed in, and the
    // record notes which table, sorted or unsorted, was used.
    EXPECT_EQ(RwDrawPolygonByKind(polygon, kRwBackFacing), 0);
    EXPECT_EQ(RwDrawPolygonSortedByKind(polygon, 0), 0);
    ASSERT_EQ(seen_polygons().size(), 2u);
    EXPECT_EQ(seen_polygons()[0].kind, 9u);
    EXPECT_EQ(seen_polygons()[0].facing, kRwBackFacing);
    EXPECT_FALSE(seen_polygons()[0].sorted);
    EXPECT_TRUE(seen_polygons()[1].sorted);
    RwDestroyClump(clump);
}

TEST(RectRelationTest, CompareTellsTheFourRelations) {
    const RwRect a = {0, 0, 10, 10};
    struct Case {
        RwRect b;
        int32_t relation;
    } cases[] = {{{10, 0, 5, 5}, kRwRectsDisjoint}, {{2, 2, 3, 3}, kRwRectInside},      {{0, 0, 10, 10}, kRwRectInside},
                 {{-1, -1, 20, 20}, kRwRectContains}, {{5, 5, 10, 10}, kRwRectsOverlap}, {{0, 10, 10, 1}, kRwRectsDisjoint}};
    // The relation describes b against a. Rectangles that only touch at an edge, such as x from 10
    // against a's right edge at 10, count as disjoint. An identical rectangle counts as inside.
    for (const Case& c : cases) EXPECT_EQ(RwCompareRects(&a, &c.b), c.relation) << c.b.x << "," << c.b.y;
}

bool same(const RwRect& a, const RwRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(RectRelationTest, CuttingGivesBandsThenSideParts) {
    const RwRect a = {0, 0, 10, 10};
    const RwRect b = {-5, -5, 20, 20};
    RwRect parts[4];
    // The parts of b lying outside a come first as full-width bands above and below a, then as the
    // left and right pieces within a's rows.
    ASSERT_EQ(RwCutRect(&a, &b, parts), 4);
    const RwRect expected[4] = {{-5, -5, 20, 5}, {-5, 10, 20, 5}, {-5, 0, 5, 10}, {10, 0, 5, 10}};
    for (int i = 0; i < 4; i++) EXPECT_TRUE(same(parts[i], expected[i])) << i;
    // Nothing of the small rectangle lies outside the large one, so no parts result.
    EXPECT_EQ(RwCutRect(&b, &a, parts), 0);
    RwRect bound;
    const RwRect c = {20, -8, 2, 2};
    // The bound spans x from 0 to 22 and y from -8 to 10, giving {0,-8,22,18}.
    RwBoundRects(&a, &c, &bound);
    EXPECT_TRUE(same(bound, {0, -8, 22, 18}));
}

std::vector<RwRect> rects_of(const MetaRect* list) {
    std::vector<RwRect> out;
    for (; list; list = list->next) out.push_back(list->rect);
    return out;
}

TEST_F(RenderDispatchTest, AddingAndSubtractingKeepTheListDisjoint) {
    const RwRect first = {0, 0, 10, 10};
    MetaRect* list = RwAddMetaRect(nullptr, &first);
    const RwRect right = {5, 0, 10, 10};
    // The overlapping add keeps the first rectangle whole and lists only the part of the new one
    // to its right, {10,0,5,10}.
    list = RwAddMetaRect(list, &right);
    auto rects = rects_of(list);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_TRUE(same(rects[0], {0, 0, 10, 10}));
    EXPECT_TRUE(same(rects[1], {10, 0, 5, 10}));
    list = RwFreeMetaRectList(list);
    EXPECT_EQ(list, nullptr);

    list = RwAddMetaRect(nullptr, &first);
    const RwRect wide = {-5, -5, 20, 10};   // three of its parts lie outside
    // Here the existing rectangle is trimmed to its part below the new one, {0,5,10,5}, and the
    // new rectangle is listed whole.
    list = RwAddMetaRect(list, &wide);
    rects = rects_of(list);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_TRUE(same(rects[0], {0, 5, 10, 5}));
    EXPECT_TRUE(same(rects[1], {-5, -5, 20, 10}));

    list = RwSubtractMetaRect(list, &wide);
    rects = rects_of(list);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(same(rects[0], {0, 5, 10, 5}));
    const RwRect empty = {3, 3, 0, 5};
    // A zero-width rectangle leaves the list untouched and returns the same head.
    EXPECT_EQ(RwAddMetaRect(list, &empty), list);
    RwFreeMetaRectList(list);
}

TEST_F(RenderDispatchTest, ListsCoverExactlyWhatWasAddedAndNotSubtracted) {
    constexpr int kSize = 48;
    // The fixed seed makes every trial reproducible.
    std::mt19937 random(12345);
    // Coordinates run from -8 to 40 and extents from 0 to 24, so covered cells fall in -8 to 63.
    // The +16 offset maps that range into indexes 8 to 79 of the 80-wide grids. Three of every
    // four steps add.
    std::uniform_int_distribution<int> coordinate(-8, kSize - 8), extent(0, 24), coin(0, 3);
    for (int trial = 0; trial < 20; trial++) {
        bool cover[kSize + 32][kSize + 32] = {};
        MetaRect* list = nullptr;
        for (int step = 0; step < 25; step++) {
            RwRect r = {coordinate(random), coordinate(random), extent(random), extent(random)};
            bool add = coin(random) != 0;
            list = add ? RwAddMetaRect(list, &r) : RwSubtractMetaRect(list, &r);
            // Each cell records whether the last rectangle covering it was added or subtracted.
            for (int y = r.y; y < r.y + r.height; y++)
                for (int x = r.x; x < r.x + r.width; x++) cover[y + 16][x + 16] = add;
        }
        int listed[kSize + 32][kSize + 32] = {};
        for (const RwRect& r : rects_of(list)) {
            ASSERT_GT(r.width, 0);
            ASSERT_GT(r.height, 0);
            for (int y = r.y; y < r.y + r.height; y++)
                for (int x = r.x; x < r.x + r.width; x++) listed[y + 16][x + 16]++;
        }
        for (int y = 0; y < kSize + 32; y++)
            for (int x = 0; x < kSize + 32; x++)
                ASSERT_EQ(listed[y][x], cover[y][x] ? 1 : 0) << "trial " << trial << " at " << x - 16 << "," << y - 16;
        RwFreeMetaRectList(list);
    }
}

}  // namespace
