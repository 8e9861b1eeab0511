/*
 * Tests the room builder. Two geometry helpers, the wall frame and a door's corner points, are
 * checked on their own. Whole rooms are built from room file 20, and the tests check the shell's
 * floor, ceiling, walls, door heads, skirting and texture coordinates, the entrance portal,
 * exhibit stands, pictures, carpets, objects, recolouring, lights, and the skipping of lines that
 * reach outside their tables. SetUp writes the textures, catalogues and models; each test writes
 * its room file, calls open() and then build(). build() replaces the scene and builds the room at
 * an offset, returning its far corner in far_x and far_z.
 */
#include "game/world/rooms/room_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/rw_light.h"
#include "engine/core/rw_matrix.h"
#include "game/shell/idea_records.h"
#include "tests/game/world/room_fixture.h"

namespace {

using namespace room_test;

constexpr float kEps = 1e-3f;

// Matches a vector component by component within kEps.
MATCHER_P3(Near, x, y, z, "") { return std::fabs(arg.x - x) < kEps && std::fabs(arg.y - y) < kEps && std::fabs(arg.z - z) < kEps; }
// Colours come back through the device's colour conversion.
MATCHER_P3(NearColour, r, g, b, "") {
    return std::fabs(arg.x - r) < 0.01f && std::fabs(arg.y - g) < 0.01f && std::fabs(arg.z - b) < 0.01f;
}

class RoomBuilderTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // One texture for each name the catalogues and portal checks use.
        for (const char* name : {"wall", "stretch", "floor", "zero", "ceil", "pic", "rug", "portal"}) texture(name);
        // Each texture line gives a number, a texture and the sizes one repeat covers along u and
        // v; wall 1 uses 2 by 3, so a wall's u is distance / 2 and v is height / 3.
        catalogue("par.inf", {"1 wall 2 3", "2 stretch 0 0"});
        // Entry 2 has size 0, which repeats every unit; entry 3 has size 0.1, so a large room
        // passes 32 repeats.
        catalogue("pav.inf", {"1 floor 2 4", "2 zero 0 0", "3 floor 0.1 0.1"});
        catalogue("sof.inf", {"1 ceil 3 2"});
        catalogue("qua.inf", {"1 pic 1.2 0.8"});
        catalogue("tap.inf", {"1 rug tenda 2 3"});
        // Entry 2's name has no model and is expected not to load.
        catalogue("opp.inf", {"1 box.obj", "2 abcdefghijklm.x"});
        catalogue("opa.inf", {"1 box.obj"});
        catalogue("ogp.inf", {"1 box.obj", "2 paint.o", "3 parts.o"});
        catalogue("ogs.inf", {"1 box.obj"});
        // A box whose front part is a door, hinged on its left.
        model("box.rwo", [] {
            // The body's colour 0.2 0.3 0.4; the 20000-tagged part is the door.
            RwSetColor(0.2f, 0.3f, 0.4f);
            RwBlock(0.4f, 0.4f, 0.4f);
            RwClumpBegin();
            RwSetTag(20000);
            RwBlock(0.02f, 0.3f, 0.3f);
            RwClumpEnd(nullptr);
        });
        // Recolourable alone, and with one recolourable part of two.
        model("paint.rwo", [] {
            RwSetTag(1000);
            RwSetColor(0.0f, 1.0f, 0.0f);
            RwBlock(0.5f, 0.5f, 0.5f);
        });
        model("parts.rwo", [] {
            RwSetColor(0.0f, 1.0f, 0.0f);
            RwBlock(0.5f, 0.1f, 0.5f);
            RwClumpBegin();
            RwSetTag(1000);
            RwBlock(0.5f, 0.2f, 0.5f);
            RwClumpEnd(nullptr);
            RwClumpBegin();
            // Tag 2 marks a part that stays green; only tag 1000 parts take the [rgb] colour.
            RwSetTag(2);
            RwBlock(0.1f, 0.5f, 0.1f);
            RwClumpEnd(nullptr);
        });
    }
    void TearDown() override {
        if (scene != nullptr) RwDestroyScene(scene);
        RoomFixture::TearDown();
    }

    // Builds room file 20 into a fresh scene at the offset.
    void build(int16_t idea = -1, int16_t state = kEmptyExhibit, int16_t neighbour = -1, float x0 = 0.0f,
               float z0 = 0.0f) {
        // Dropping the old scene lets one test build several times, as ExhibitStands does.
        if (scene != nullptr) RwDestroyScene(scene);
        scene = RwCreateScene();
        // Room file 20, built at (x0, z0); the far corner comes back as the offset plus the room's
        // size.
        build_room(20, scene, x0, z0, &far_x, &far_z, idea, state, neighbour);
    }

    // The shell is the clump holding the ceiling-tagged polygon; null when no shell was built.
    Clump* shell() {
        for (Clump* c : clumps(scene))
            if (RwFindClumpPolygonByTag(c, kCeilingTag) != nullptr) return c;
        return nullptr;
    }

    Scene* scene = nullptr;
    float far_x = 0.0f, far_z = 0.0f;
};

// The head of a room file up to its shell.
std::vector<std::string> room(const std::vector<std::string>& walls, const std::vector<std::string>& doors,
                              const char* floor = "1 0 0 0", const char* size = "6 4") {
    // A 3.2-high room with walls, then doors, windows, floor, ceiling, and skirting 0.1 high
    // coloured 0.3 0.2 0.1; "*" closes the shell.
    std::vector<std::string> lines = {"# a test room", "[altezza]", "3.2", "[xz]", size, "[pareti]"};
    lines.insert(lines.end(), walls.begin(), walls.end());
    lines.push_back("[porte]");
    lines.insert(lines.end(), doors.begin(), doors.end());
    for (const char* line : {"[finestre]", "0 1 2", "[pav]", floor, "[sof]", "1 0 0 0", "[bat]", "0.1 0.3 0.2 0.1", "*"})
        lines.push_back(line);
    return lines;
}

// Appends lines after the shell's "*", where pictures, stands and objects are read.
std::vector<std::string> with(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Each wall line gives a thickness then a par.inf texture number; walls 0 and 3 are 0.02 thick and
// walls 1 and 2 are 0.2.
const std::vector<std::string> kTexturedWalls = {"0.02 1", "0.2 1", "0.2 1", "0.02 1"};

}  // namespace

// For a 6 by 4 room, each wall's frame puts its origin at a corner with x pointing into the room
// and z running along the wall. Wall 2 starts at (6, 4) and runs down z, so a door from 1 to 2
// covers z 3 to 2 at x 6.
TEST(RoomGeometry, WallFramesAndDoorCornersOnEveryWall) {
    struct Case {
        int wall;
        RwV3d origin, into_room, along;
        float start[2], end[2];   // of a door from 1 to 2 along the wall
    };
    // A room 6 by 4.
    const Case cases[] = {
        {0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1}, {0, 2}},
        {1, {0, 0, 4}, {0, 0, -1}, {1, 0, 0}, {1, 4}, {2, 4}},
        {2, {6, 0, 4}, {-1, 0, 0}, {0, 0, -1}, {6, 3}, {6, 2}},
        {3, {6, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {5, 0}, {4, 0}},
    };
    for (const Case& c : cases) {
        Matrix frame;
        room_wall_frame(c.wall, 6.0f, 4.0f, &frame);
        // Transforming the origin and the unit x and z points reads off the frame's origin and its
        // two axes.
        RwV3d p{0, 0, 0}, x{1, 0, 0}, z{0, 0, 1};
        RwTransformPoint(&p, &frame);
        RwTransformPoint(&x, &frame);
        RwTransformPoint(&z, &frame);
        EXPECT_THAT(p, Near(c.origin.x, c.origin.y, c.origin.z)) << "wall " << c.wall;
        EXPECT_THAT(x, Near(c.origin.x + c.into_room.x, 0, c.origin.z + c.into_room.z)) << "wall " << c.wall;
        EXPECT_THAT(z, Near(c.origin.x + c.along.x, 0, c.origin.z + c.along.z)) << "wall " << c.wall;
        float start[2], end[2];
        door_corner_points(c.wall, 1.0f, 2.0f, 6.0f, 4.0f, start, end);
        EXPECT_FLOAT_EQ(start[0], c.start[0]);
        EXPECT_FLOAT_EQ(start[1], c.start[1]);
        EXPECT_FLOAT_EQ(end[0], c.end[0]);
        EXPECT_FLOAT_EQ(end[1], c.end[1]);
    }
}

TEST_F(RoomBuilderTest, TheShellOfARoomWithDoorsOnEveryWall) {
    room_file(20, room({"0.02 1", "0.2 1", "0.2 0 0.5 0.6 0.7", "0.02 1"},
                       {"0 1 2 2.1", "1 1 2 2.1", "1 3.5 4.5 2.2", "2 0 1 2", "3 4 5 2.1"}));
    open();
    // Neighbour 5 means something lies beyond wall 1, so no portal is made; far_x = 10 + 6 and
    // far_z = 20 + 4.
    build(-1, kEmptyExhibit, 5, 10.0f, 20.0f);
    EXPECT_FLOAT_EQ(far_x, 16.0f);
    EXPECT_FLOAT_EQ(far_z, 24.0f);
    Clump* s = shell();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(RwGetClumpHints(s) & kRwHintContainer, kRwHintContainer);
    RwV3d at;
    // The shell sits at the offset, so the corners checked below are in room coordinates.
    EXPECT_THAT(*RwGetClumpPosition(s, &at), Near(10, 0, 20));   // room coordinates inside

    // The floor reaches 0.09 beyond walls 0 and 3, t - 0.06 beyond 1 and 2.
    std::vector<Corner> floor = corners(RwFindClumpPolygonByTag(s, kWalkableTag));
    ASSERT_EQ(floor.size(), 4u);
    EXPECT_THAT(floor[0].at, Near(-0.09f, -0.01f, -0.09f));
    EXPECT_THAT(floor[1].at, Near(-0.09f, -0.01f, 4.14f));
    EXPECT_THAT(floor[2].at, Near(6.14f, -0.01f, 4.14f));
    EXPECT_THAT(floor[3].at, Near(6.14f, -0.01f, -0.09f));
    // pav.inf entry 1 is 2 by 4, so the far corner's uv is 6.14 / 2 and 4.14 / 4.
    EXPECT_NEAR(floor[2].uv.u, 6.14f / 2, kEps);
    EXPECT_NEAR(floor[2].uv.v, 4.14f / 4, kEps);
    EXPECT_NEAR(normal(RwFindClumpPolygonByTag(s, kWalkableTag)).y, 1.0f, kEps);
    Polygon* ceiling = RwFindClumpPolygonByTag(s, kCeilingTag);
    EXPECT_NEAR(normal(ceiling).y, -1.0f, kEps);
    // The ceiling's first corner is (6, 3.2, 0), the fourth corner, so it winds the other way and
    // faces down.
    EXPECT_THAT(corners(ceiling)[0].at, Near(6, 3.2f, 0));   // corners 4, 3, 2, 1

    // Wall 1 runs round its two doors in file order; the polygon takes the
    // list backwards. u = distance / 2, v = (H - y) / 3, H / 3 at the bottom.
    struct Point {
        float d, y;
        bool bottom;
    };
    // Walls start above the 0.1 skirting; each door adds four points: two at the bottom and two at
    // its head.
    const Point list[] = {{0, 0.1f, true},   {1, 0.1f, true}, {1, 2.1f, false},  {2, 2.1f, false},
                          {2, 0.1f, true},   {3.5f, 0.1f, true}, {3.5f, 2.2f, false}, {4.5f, 2.2f, false},
                          {4.5f, 0.1f, true}, {6, 0.1f, true}, {6, 3.2f, false}, {0, 3.2f, false}};
    Polygon* wall1 = nullptr;
    for (Polygon* p : polygons(s)) {
        std::vector<Corner> c = corners(p);
        // Wall 1 is the only 12-corner polygon whose first corner lies at z 4.
        if (c.size() == 12 && std::fabs(c[0].at.z - 4.0f) < kEps) wall1 = p;
    }
    ASSERT_NE(wall1, nullptr);
    std::vector<Corner> c = corners(wall1);
    for (size_t k = 0; k < 12; ++k) {
        const Point& p = list[11 - k];
        EXPECT_THAT(c[k].at, Near(p.d, p.y, 4.0f)) << k;
        EXPECT_NEAR(c[k].uv.u, p.d / 2.0f, kEps) << k;
        // A bottom corner takes v = 3.2 / 3 rather than (3.2 - 0.1) / 3; the head corner at (1,
        // 2.1) has v = 1.1 / 3.
        EXPECT_NEAR(c[k].uv.v, p.bottom ? 3.2f / 3.0f : (3.2f - p.y) / 3.0f, kEps) << k;
    }
    EXPECT_NEAR(normal(wall1).z, -1.0f, kEps);   // into the room

    // Door heads face down into their openings; skirting fills the gaps.
    int heads = 0;
    std::vector<std::pair<float, float>> skirting_on_wall1;
    int skirting = 0;
    for (Polygon* p : polygons(s)) {
        float low, high;
        y_range(p, &low, &high);
        // A head is an untagged flat polygon at a door's height, between 1.9 and 2.3; there are
        // five doors, so five heads.
        if (RwGetPolygonTag(p) == 0 && std::fabs(low - high) < kEps && low > 1.9f && low < 2.3f) {
            ++heads;
            EXPECT_NEAR(normal(p).y, -1.0f, kEps) << "head at " << low;
        }
        // Skirting strips span y 0 to 0.1 and take the [bat] colour.
        if (std::fabs(low) < kEps && std::fabs(high - 0.1f) < kEps) {
            ++skirting;
            std::vector<Corner> q = corners(p);
            // Records each wall 1 strip's x at its first and third corners, giving the strip's two
            // ends.
            if (std::fabs(q[0].at.z - 4.0f) < kEps) skirting_on_wall1.push_back({q[0].at.x, q[2].at.x});
            RwV3d colour;
            RwGetMaterialColor(RwGetPolygonMaterial(p), &colour);
            EXPECT_THAT(colour, NearColour(0.3f, 0.2f, 0.1f));
        }
    }
    EXPECT_EQ(heads, 5);
    // Gaps: wall 0 two, wall 1 three, wall 2 one (its door starts at the
    // corner), wall 3 two.
    EXPECT_EQ(skirting, 8);
    ASSERT_EQ(skirting_on_wall1.size(), 3u);
    std::sort(skirting_on_wall1.begin(), skirting_on_wall1.end());
    // After sorting, the middle gap runs from the first door's end at 2 to the second door's start
    // at 3.5.
    EXPECT_NEAR(skirting_on_wall1[1].first, 2.0f, kEps);
    EXPECT_NEAR(skirting_on_wall1[1].second, 3.5f, kEps);

    // The plain wall and its reveals have its colour, the textured walls
    // white reveals.
    int plain = 0;
    for (Polygon* p : polygons(s)) {
        RwV3d colour;
        RwGetMaterialColor(RwGetPolygonMaterial(p), &colour);
        // The plain wall's colour is matched on red and blue alone.
        if (std::fabs(colour.x - 0.5f) < 0.01f && std::fabs(colour.z - 0.7f) < 0.01f) ++plain;
    }
    EXPECT_EQ(plain, 1 + 3);   // the notched wall and one door's two jambs and head
    EXPECT_EQ(tagged(scene, kPortalTag).size(), 0u);   // something lies beyond wall 1
}

TEST_F(RoomBuilderTest, WallsWithoutDoorsAndTextureRepeats) {
    struct Case {
        std::vector<std::string> walls;
        const char* floor;
        const char* size;
        float wall_u, wall_v;     // at wall 0's far top corner... its (L / u, 0)
        float floor_u, floor_v;   // at the floor's far corner
    };
    // The first case has wall 0 at 4 long, so u = 4 / 2 and v = 3.2 / 3. In the 60 by 50 room,
    // wall 0 is 50 long, giving u = 25, and the floor's 60.14 / 0.1 repeats are held at 32.
    const Case cases[] = {
        {kTexturedWalls, "1 0 0 0", "6 4", 4.0f / 2, 3.2f / 3, 6.14f / 2, 4.14f / 4},
        // Repeats of 0: once over the wall's length and the room's height;
        // a floor texture of size 0 repeats every unit.
        {{"0.02 2", "0.2 2", "0.2 2", "0.02 2"}, "2 0 0 0", "6 4", 1.0f, 1.0f, 6.14f, 4.14f},
        // Beyond 32 repeats the coordinates stop at 32.
        {kTexturedWalls, "3 0 0 0", "60 50", 25.0f, 3.2f / 3, 32.0f, 32.0f},
    };
    for (const Case& k : cases) {
        // Clearing the room members lets each case write file 20 again.
        members[kArchiveVsg0].clear();
        room_file(20, room(k.walls, {}, k.floor, k.size));
        open();
        build();
        Clump* s = shell();
        ASSERT_NE(s, nullptr);
        int quads = 0, skirting = 0;
        for (Polygon* p : polygons(s)) {
            std::vector<Corner> c = corners(p);
            float low, high;
            y_range(p, &low, &high);
            // Without doors, each wall is one quad from the skirting top at 0.1 to the ceiling at
            // 3.2.
            if (std::fabs(high - 3.2f) < kEps && std::fabs(low - 0.1f) < kEps) {
                ++quads;
                ASSERT_EQ(c.size(), 4u);
                // Wall 0's quad is the one whose first and fourth corners lie at x 0.
                if (std::fabs(c[0].at.x) < kEps && std::fabs(c[3].at.x) < kEps) {   // wall 0
                    EXPECT_NEAR(c[0].uv.u, 0.0f, kEps);
                    EXPECT_NEAR(c[0].uv.v, k.wall_v, kEps);
                    EXPECT_NEAR(c[1].uv.v, 0.0f, kEps);
                    EXPECT_NEAR(c[2].uv.u, k.wall_u, kEps);
                }
            }
            if (std::fabs(low) < kEps && std::fabs(high - 0.1f) < kEps) ++skirting;
        }
        EXPECT_EQ(quads, 4) << k.floor;
        EXPECT_EQ(skirting, 4) << k.floor;
        std::vector<Corner> floor = corners(RwFindClumpPolygonByTag(s, kWalkableTag));
        EXPECT_NEAR(floor[2].uv.u, k.floor_u, kEps) << k.floor;
        EXPECT_NEAR(floor[2].uv.v, k.floor_v, kEps) << k.floor;
        close_archives();
    }
}

TEST_F(RoomBuilderTest, TheEntranceIsTheLastDoorOnWall1WithNothingBeyond) {
    struct Case {
        std::vector<std::string> doors;
        int16_t neighbour;
        int portals;
        float from, to;   // its x in the world
    };
    // Case 1 puts two doors on wall 1 and the portal takes the later one, 3.5 to 4.5. Case 2 has a
    // neighbour and case 3 has no door on wall 1, so neither makes a portal.
    const Case cases[] = {
        {{"1 1 2 2.1", "1 3.5 4.5 2.2"}, -1, 1, 3.5f, 4.5f},
        {{"1 1 2 2.1"}, 2, 0, 0, 0},
        {{"0 1 2 2.1", "2 1 2 2.1", "3 1 2 2.1"}, -1, 0, 0, 0},
    };
    for (const Case& k : cases) {
        members[kArchiveVsg0].clear();
        room_file(20, room(kTexturedWalls, k.doors));
        open();
        build(-1, kEmptyExhibit, k.neighbour, 10.0f, 20.0f);
        std::vector<Clump*> portals = tagged(scene, kPortalTag);
        ASSERT_EQ(static_cast<int>(portals.size()), k.portals);
        if (k.portals == 1) {
            RwV3d min, max;
            RwGetClumpWorldBounds(portals[0], &min, &max);
            // The portal lies just inside wall 1, z 0.01 to 0.08 short of it, and rises from 0.01
            // to 0.01 below the 2.2 door head.
            EXPECT_THAT(min, Near(10 + k.from, 0.01f, 20 + 4 - 0.08f));
            EXPECT_THAT(max, Near(10 + k.to, 2.19f, 20 + 4 - 0.01f));
            int doors = 0;
            for (Polygon* p : polygons(portals[0])) {
                Texture* t = RwGetPolygonTexture(p);
                if (t != nullptr && std::strcmp(RwGetTextureName(t), "portal") == 0) ++doors;
            }
            EXPECT_EQ(doors, 2);   // the room's side and the outside
        }
        close_archives();
    }
}

TEST_F(RoomBuilderTest, ExhibitStands) {
    // Idea 3, number 7, is placed on the stand of idea 0's room.
    g_ideas[0].width = 120;
    g_ideas[0].height = 80;
    g_ideas[3].number = 7;
    // The idea archive member for number 7 holds a texture named "7", written as a chunk.
    member(kArchiveIde, "7.rwo", chunks([](Stream* s) {
               Texture* t = texture("7");
               bool ok = RwWriteChunk(s, kRwChunkTEXU, t, kRwChunkRasters) != 0;
               RwDestroyTexture(t);
               return ok;
           }));
    // The [rep] line places the stand on wall 0, its centre 2 along the wall and its top at 2.5.
    room_file(20, with(room(kTexturedWalls, {}), {"[rep]", "0 2 2.5"}));
    open();
    struct Case {
        int16_t idea, state;
        int stands;
        bool textured;
    };
    // No idea gives no stand; idea 0 in the empty state gives a plain red stand; state 3 gives the
    // same stand textured with "7".
    for (const Case& k : {Case{-1, kEmptyExhibit, 0, false}, Case{0, kEmptyExhibit, 1, false}, Case{0, 3, 1, true}}) {
        build(k.idea, k.state);
        // Stands are tagged kExhibitTagBase plus the state, so each case looks for its own tag.
        std::vector<Clump*> stands = tagged(scene, kExhibitTagBase + k.state);
        ASSERT_EQ(static_cast<int>(stands.size()), k.stands) << k.idea;
        if (k.stands == 0) continue;
        EXPECT_EQ(RwGetClumpParent(stands[0]), shell());
        std::vector<Polygon*> faces = polygons(stands[0]);
        ASSERT_EQ(faces.size(), 1u);
        RwV3d colour;
        RwGetMaterialColor(RwGetPolygonMaterial(faces[0]), &colour);
        EXPECT_THAT(colour, NearColour(1, 0, 0));
        Texture* t = RwGetPolygonTexture(faces[0]);
        EXPECT_EQ(t != nullptr, k.textured);
        if (t != nullptr) {
            EXPECT_STREQ(RwGetTextureName(t), "7");
        }
        // On wall 0, 0.1 off it, the top edge at 2.5, 1.2 wide, 0.8 high.
        RwV3d min, max;
        RwGetClumpWorldBounds(stands[0], &min, &max);
        // z runs 2 ± 0.6 and y runs 2.5 - 0.8 to 2.5.
        EXPECT_THAT(min, Near(0.1f, 1.7f, 1.4f));
        EXPECT_THAT(max, Near(0.1f, 2.5f, 2.6f));
        EXPECT_NEAR(normal(faces[0]).x, 1.0f, kEps);
    }
}

TEST_F(RoomBuilderTest, PicturesAndCarpetsHangOnTheShellOnceItIsBuilt) {
    std::vector<std::string> lines = {"[altezza]", "3.2", "[xz]", "6 4", "[pareti]", "0.02 1", "0.2 1", "0.2 1", "0.02 1",
                                      "[quadri]", "1 2 1 2", "[tap]", "1 2 2 0"};
    // The same picture and carpet lines after "*" are the ones expected to be built.
    lines = with(lines, {"*", "[quadri]", "1 2 1 2", "[tap]", "1 3 2 90"});
    room_file(20, lines);
    open();
    build(-1, kEmptyExhibit, -1, 10.0f, 20.0f);
    Clump* s = shell();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(RwCountClumpChildren(s), 2);   // the lines before "*" had nothing to hang on
    for (Clump* child = RwGetClumpFirstChild(s); child != nullptr; child = RwGetClumpNextSibling(child)) {
        RwV3d min, max;
        RwGetClumpWorldBounds(child, &min, &max);
        if (RwFindClumpPolygonByTag(child, kWalkableTag) != nullptr) {
            // The carpet: 2 deep and 3 wide, turned a quarter: 2 along x.
            EXPECT_THAT(min, Near(10 + 2, 0.1f, 20 + 0.5f));
            EXPECT_THAT(max, Near(10 + 4, 0.1f, 20 + 3.5f));
            Polygon* rug = RwFindClumpPolygonByTag(child, kWalkableTag);
            EXPECT_STREQ(RwGetTextureName(RwGetPolygonTexture(rug)), "rug");
            EXPECT_NEAR(normal(rug).y, 1.0f, kEps);
        } else {
            // The picture on wall 2 (x = 6), its centre 1 along the wall
            // (z = 3), its top at 2, 1.2 wide and 0.8 high, 0.1 deep.
            EXPECT_THAT(min, Near(10 + 6 - 0.1f, 1.2f, 20 + 2.4f));
            EXPECT_THAT(max, Near(10 + 6 - 0.01f, 2.0f, 20 + 3.6f));
            int front = 0;
            for (Polygon* p : polygons(child)) {
                Texture* t = RwGetPolygonTexture(p);
                if (t == nullptr) continue;
                ++front;
                EXPECT_STREQ(RwGetTextureName(t), "pic");
                EXPECT_NEAR(normal(p).x, -1.0f, kEps);   // into the room
                // The texture upright and the right way round from the room.
                for (const Corner& c : corners(p)) {
                    // Upper corners take v 0 and corners at larger z take u 1.
                    EXPECT_NEAR(c.uv.v, c.at.y > 1.6f ? 0.0f : 1.0f, kEps);
                    EXPECT_NEAR(c.uv.u, c.at.z > 3.0f ? 1.0f : 0.0f, kEps);
                }
            }
            EXPECT_EQ(front, 1);
        }
    }
}

TEST_F(RoomBuilderTest, RecolouringStartsAtItsLine) {
    // The object at x 1 comes before [rgb] and stays green; the objects at 3 and 5 come after it,
    // so their tag 1000 parts turn red.
    room_file(20, with(room(kTexturedWalls, {}), {"[ogp]", "2 1 1 0", "[rgb]", "1 0 0", "[ogp]", "2 3 1 0", "3 5 1 0"}));
    open();
    build();
    std::vector<std::pair<float, RwV3d>> seen;   // each part's x and colour
    for (Clump* c : clumps(scene)) {
        // Only top-level objects are walked; their parts are reached through the first two
        // children below.
        if (c == shell() || RwGetClumpParent(c) != nullptr) continue;
        RwV3d at;
        RwGetClumpPosition(c, &at);
        for (Clump* part : {c, RwGetClumpFirstChild(c), RwGetClumpFirstChild(c) ? RwGetClumpNextSibling(RwGetClumpFirstChild(c)) : nullptr}) {
            if (part == nullptr) continue;
            // Every part, recoloured or not, gets the same hints and texture mode 2.
            EXPECT_EQ(RwGetClumpHints(part), static_cast<uint32_t>(kRwHintHs));
            for (Polygon* p : polygons(part)) EXPECT_EQ(RwGetPolygonTextureModes(p), 2);
            RwV3d colour;
            RwGetMaterialColor(RwGetPolygonMaterial(polygons(part)[0]), &colour);
            EXPECT_EQ(colour.x > 0.5f, RwGetClumpTag(part) == 1000 && at.x > 2.0f) << "at " << at.x << " tag " << RwGetClumpTag(part);
        }
    }
}

TEST_F(RoomBuilderTest, WallObjectsStandInTheirWallFramesAndMarkTheirDoors) {
    // [opp] lines give object, wall and distance along it, and [opa] adds a height. [ogp] gives
    // object, x, z and a turn for floor objects, and [ogs] does the same for objects hung at the
    // ceiling.
    room_file(20, with(room(kTexturedWalls, {}),
                       {"[opp]", "1 0 1", "1 1 2", "1 2 1", "1 3 2", "[opa]", "1 2 3 1.5", "[ogp]", "1 3 2 90", "[ogs]",
                        "1 4 3 0"}));
    open();
    build(-1, kEmptyExhibit, -1, 10.0f, 20.0f);
    struct Expect {
        RwV3d at;
        int wall;   // on the door part, -1 for floor and hanging objects
    };
    // Wall objects stand 0.1 off their wall at y 0.01; the [opa] one is at 1.5 and the hanging one
    // at the ceiling, 3.2.
    const Expect expected[] = {
        {{10 + 0.1f, 0.01f, 20 + 1}, 0},  {{10 + 2, 0.01f, 20 + 4 - 0.1f}, 1}, {{10 + 6 - 0.1f, 0.01f, 20 + 3}, 2},
        {{10 + 4, 0.01f, 20 + 0.1f}, 3},  {{10 + 6 - 0.1f, 1.5f, 20 + 1}, 2},  {{10 + 3, 0.01f, 20 + 2}, -1},
        {{10 + 4, 3.2f, 20 + 3}, -1},
    };
    int found = 0;
    for (Clump* c : clumps(scene)) {
        // The door parts are clumps too; they are skipped so only the objects are matched by
        // position.
        if (RwGetClumpTag(c) == 20000) continue;
        RwV3d at;
        RwGetClumpPosition(c, &at);
        for (const Expect& e : expected) {
            if (std::fabs(at.x - e.at.x) > kEps || std::fabs(at.y - e.at.y) > kEps || std::fabs(at.z - e.at.z) > kEps) continue;
            ++found;
            Clump* door = RwGetClumpFirstChild(c);
            ASSERT_NE(door, nullptr);
            // room_object_wall on the door part gives its wall, and 0 for floor and hanging
            // objects.
            EXPECT_EQ(room_object_wall(door), e.wall < 0 ? 0 : e.wall);
        }
    }
    EXPECT_EQ(found, 7);
}

TEST_F(RoomBuilderTest, LightsAreLitAtTheirPlaceInTheApartment) {
    // A short line, and numbers that measure no room, make no light.
    room_file(20, with(room(kTexturedWalls, {}), {"[luci]", "1 2.5 3 1", "2 2.5", "nan 2 2 1", "1 1e30 2 1", "1 2 -inf 1"}));
    open();
    build(-1, kEmptyExhibit, -1, 10.0f, 20.0f);
    ASSERT_EQ(RwCountSceneLights(scene), 1);
    Light* light = scene->on_lights;
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(RwGetLightType(light), kRwPointLight);
    RwV3d at;
    RwGetLightPosition(light, &at);
    EXPECT_THAT(at, Near(11, 2.5f, 23));
    // The radius equals the room's 3.2 height here.
    EXPECT_FLOAT_EQ(RwGetLightRadius(light), 3.2f);
}

// Lines whose wall or catalogue number lies outside the tables, or whose
// object name grows past its field, are skipped; the catalogue stays as
// it was.
TEST_F(RoomBuilderTest, LinesReachingOutsideTheirTablesAreSkipped) {
    // Door walls -1, 4 and 99 fall outside 0 to 3, and floor 250 is not in pav.inf. Every
    // following line has a wall or number outside its table, or (for "2 0 1") an object whose name
    // is too long.
    room_file(20, with(room(kTexturedWalls, {"-1 1 2 2.1", "4 1 2 2.1", "99 1 2 2.1"}, "250 0.5 0.5 0.5"),
                       {"[quadri]", "1 4 1 2", "1 -1 1 2", "-1 0 1 2", "210 0 1 2", "[rep]", "4 1 2", "-2 1 2", "[tap]",
                        "-5 2 2 0", "100000 2 2 0", "[opp]", "1 4 1", "1 -3 1", "-1 0 1", "210 0 1", "2 0 1", "[opa]",
                        "1 5 1 1", "-7 0 1 1", "[ogp]", "210 1 1 0", "-1 1 1 0", "[ogs]", "99999 1 1 0"}));
    open();
    // A snapshot of a wall object's name, to show that no skipped line wrote into it.
    char before[sizeof g_wall_objects_low[2].name];
    std::memcpy(before, g_wall_objects_low[2].name, sizeof before);
    // Idea 0 is given a size so that a valid [rep] line would make a stand; both [rep] lines name
    // walls outside the room.
    g_ideas[0].width = 100;
    g_ideas[0].height = 100;
    build(0, kEmptyExhibit);
    // Only the shell: no doors, no pictures, stands, carpets or objects.
    std::vector<Clump*> all = clumps(scene);
    ASSERT_EQ(all.size(), 1u);
    // Ten polygons: floor, ceiling, four walls and four skirting strips.
    EXPECT_EQ(polygons(all[0]).size(), 2u + 4u + 4u);   // floor, ceiling, walls, skirting
    EXPECT_EQ(std::memcmp(before, g_wall_objects_low[2].name, sizeof before), 0);
    // The floor's number was outside pav.inf: a plain floor.
    EXPECT_EQ(RwGetPolygonTexture(RwFindClumpPolygonByTag(all[0], kWalkableTag)), nullptr);
}

TEST_F(RoomBuilderTest, ObjectNamesKeepTheirCatalogueEntries) {
    open();
    struct Case {
        const char* name;
        bool found;
    };
    // "box.obj" and "box.rwo" both load box.rwo, while "box" does not. The 13-letter name has no
    // model, and the 17-letter name is cut to fit the field.
    for (const Case& c : {Case{"box.obj", true}, Case{"box", false}, Case{"box.rwo", true}, Case{"abcdefghijklm.x", false},
                          Case{"abcdefghijklmnopq", false}}) {
        // A zeroed buffer the size of the name field; strncpy leaves the last byte as the
        // terminator.
        char entry[sizeof(ObjectNameEntry::name)] = {};
        std::strncpy(entry, c.name, sizeof entry - 1);
        char kept[sizeof entry];
        std::memcpy(kept, entry, sizeof entry);
        Clump* object = load_room_object(entry, nullptr);
        EXPECT_EQ(object != nullptr, c.found) << c.name;
        // The name buffer must come back as it went in, even when the lookup used the .rwo name.
        EXPECT_EQ(std::memcmp(kept, entry, sizeof entry), 0) << c.name;
        if (object != nullptr) RwDestroyClump(object);
    }
}
