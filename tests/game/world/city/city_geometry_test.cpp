// The city's geometry from hand-made layouts: facade strips and doorways
// (on a slanting side of a concave block too), the door prisms, texture
// repeats, the edge walls and the monument's gap, and a city whose data
// offer fewer models or materials than its layout names.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_raster.h"
#include "game/shell/play_state.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/play/city_entry.h"
#include "game/world/rooms/apartments.h"
#include "tests/game/world/room_fixture.h"

namespace {

using room_test::Corner;
using room_test::corners;
using room_test::polygons;
using room_test::tagged;

constexpr float kEps = 1e-3f;

class CityGeometryTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // Model 1: walls repeat 6, 6 high; strips 2.5 wide and 3 high; the
        // door strip 2.5 x 3; the doorway 1.25 x 2.2.
        catalogue("pmo.inf", {"1 w 6 6 p 2.5 3 d 2.5 3 g 1.25 2.2", "2 w 6 9 p 3 3 d 3 3 g 1.5 2.2"});
        catalogue("ter.inf", {"1 ground01 8 8", "2 flat 0 0", "3 tiny 0.01 0.01"});
        catalogue("alb.inf", {"0 pine pine_s 1.6 5"});
        std::vector<Texture*> made;
        for (const char* name : {"f0", "f1", "f2"}) made.push_back(texture(name));
        member(kArchiveRwb, "pal.rwb", textures(made));
        std::vector<Texture*> grounds;
        for (const char* name : {"ground01", "grass", "wall", "fourth"}) grounds.push_back(texture(name));
        Raster* sky = RwCreateRaster(64, 32);
        member(kArchiveRwb, "tx1.rwb", chunks([&](Stream* s) {
                   for (Texture* t : grounds)
                       if (!RwWriteChunk(s, kRwChunkTEXU, t, 0x08)) return false;
                   return RwWriteChunk(s, kRwChunkRAST, sky, 0x08) != 0;
               }));
        RwDestroyRaster(sky);
        g_city_variant = 0;
    }
    void TearDown() override {
        free_city(g_city);
        g_city = nullptr;
        RoomFixture::TearDown();
    }

    std::vector<uint8_t> textures(const std::vector<Texture*>& list) {
        return chunks([&](Stream* s) {
            for (Texture* t : list)
                if (!RwWriteChunk(s, kRwChunkTEXU, t, 0x08)) return false;
            return true;
        });
    }

    // A city of one quarter [0][0], 40 x 40, holding the buildings given
    // (first = last of the list).
    QuarterRecord* one_quarter_city() {
        g_city = new CityRecord{};
        g_city->quarters_per_side = 2;
        g_city->bounds[2] = g_city->bounds[3] = 40.0f;
        auto* q = new QuarterRecord{};
        q->bounds[2] = q->bounds[3] = 40.0f;
        q->ground_texture_kind = 1;
        g_city->quarters[0][0] = q;
        return q;
    }

    // A square building at (x, z) of the given side length with its four
    // facade strings.
    static BuildingRecord* building(QuarterRecord* q, float x, float z, float size, int16_t model,
                                    const char* facades[4]) {
        auto* b = new BuildingRecord{};
        b->corner[0] = x;
        b->corner[1] = z;
        const float offsets[4][2] = {{0, 0}, {0, size}, {size, size}, {size, 0}};
        std::memcpy(b->offsets, offsets, sizeof offsets);
        for (int s = 0; s < 4; ++s) std::strcpy(b->facades[s], facades[s]);
        b->model = model;
        b->next = q->buildings;
        q->buildings = b;
        return b;
    }

    // The wall polygons of a building clump facing the direction (x, z).
    static std::vector<Polygon*> facing(Clump* walls, float x, float z) {
        std::vector<Polygon*> out;
        for (Polygon* p : polygons(walls)) {
            RwV3d n = room_test::normal(p);
            if (std::fabs(n.x - x) < kEps && std::fabs(n.z - z) < kEps && std::fabs(n.y) < kEps) out.push_back(p);
        }
        return out;
    }

    static Clump* walls_of_scene() {
        for (Clump* c : room_test::clumps(g_city_scene))
            if (RwGetClumpParent(c) == nullptr && RwGetClumpTag(c) == 0) return c;
        return nullptr;
    }
};

TEST_F(CityGeometryTest, FacadeStripsRunByKindAndADoorStripCutsItsDoorway) {
    open();
    QuarterRecord* q = one_quarter_city();
    ApartmentRecord apartment{};
    const char* facades[4] = {"0020", "0000", "0120", "0"};
    BuildingRecord* b = building(q, 10.0f, 10.0f, 10.0f, 1, facades);
    b->apartments[0] = &apartment;
    b->apartments[2] = &apartment;
    build_city_geometry(g_city);
    Clump* walls = walls_of_scene();
    ASSERT_NE(walls, nullptr);

    struct Case {
        const char* what;
        float x, z;               // the side's outward direction
        std::vector<int32_t> tags;  // the strips' polygon tags (the wall above is 0)
    };
    const Case cases[] = {
        {"side 0 \"0020\": two plain strips as one run, the door, a plain strip", -1, 0, {1, 2, 1}},
        {"side 1 \"0000\": one quad", 0, 1, {1}},
        {"side 2 \"0120\": a plain run, a door mark, the door, a plain run", 1, 0, {1, 2, 2, 1}},
        {"side 3 \"0\": one quad", 0, -1, {1}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> tags;
        int above = 0;
        for (Polygon* p : facing(walls, c.x, c.z)) {
            int32_t tag = RwGetPolygonTag(p);
            if (tag == 0) ++above;
            else tags.push_back(tag);
        }
        std::sort(tags.begin(), tags.end());
        std::vector<int32_t> expected = c.tags;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(tags, expected) << c.what;
        EXPECT_EQ(above, 1) << c.what;
    }

    // The doorway of side 0 (x = 10, z from 10 to 20): strip 3 of 4 is
    // centred 2.5 / 4 of the way, 2.5 x 1.25 / 2.5 wide, 2.2 high.
    std::vector<Clump*> leaves;
    for (Clump* child = RwGetClumpFirstChild(walls); child != nullptr; child = RwGetClumpNextSibling(child))
        if (RwGetClumpTag(child) == kDoorLeafTag) leaves.push_back(child);
    ASSERT_EQ(leaves.size(), 2u);
    Clump* leaf = nullptr;
    for (Clump* l : leaves) {
        RwV3d at;
        RwGetClumpPosition(l, &at);
        if (std::fabs(at.x - 10.0f) < kEps) leaf = l;
    }
    ASSERT_NE(leaf, nullptr);
    RwV3d at;
    RwGetClumpPosition(leaf, &at);
    EXPECT_NEAR(at.z, 16.25f - 0.625f, kEps);
    std::vector<Polygon*> leaf_faces = polygons(leaf);
    ASSERT_EQ(leaf_faces.size(), 1u);
    EXPECT_EQ(RwGetPolygonTag(leaf_faces[0]), 2);
    float lo_z = 1e9f, hi_z = -1e9f, top = 0.0f, lo_u = 1e9f, hi_u = -1e9f, lo_v = 1e9f, hi_v = -1e9f;
    for (const Corner& corner : corners(leaf_faces[0])) {
        lo_z = std::min(lo_z, corner.at.z);
        hi_z = std::max(hi_z, corner.at.z);
        top = std::max(top, corner.at.y);
        lo_u = std::min(lo_u, corner.uv.u);
        hi_u = std::max(hi_u, corner.uv.u);
        lo_v = std::min(lo_v, corner.uv.v);
        hi_v = std::max(hi_v, corner.uv.v);
    }
    EXPECT_NEAR(hi_z - lo_z, 1.25f, kEps);
    EXPECT_NEAR(top, 2.2f, kEps);
    // The middle of the strip's texture cell: d = 0.5 x (1 - 1.25 / 2.5).
    EXPECT_NEAR(lo_u, 0.25f, kEps);
    EXPECT_NEAR(hi_u, 0.75f, kEps);
    EXPECT_NEAR(lo_v, 1.0f - 2.2f / 3.0f, kEps);
    EXPECT_NEAR(hi_v, 1.0f, kEps);
    // A drag swings it open: its tag's digit is 2.
    EXPECT_EQ((RwGetClumpTag(leaf) / 10000) % 10, 2);
    EXPECT_EQ(RwGetClumpTag(walls), 0);
    int reveals = 0;
    for (Clump* child = RwGetClumpFirstChild(walls); child != nullptr; child = RwGetClumpNextSibling(child))
        reveals += RwGetClumpTag(child) == kRevealTag;
    EXPECT_EQ(reveals, 2);
}

// A block the jittered lattice bent out of square: a concave quad whose
// slanting side of two strips holds the door. The strips, the doorway and
// its leaf follow the slant; the door's prisms and the kerb are built.
TEST_F(CityGeometryTest, ASlantingSideOfTwoStripsOnAConcaveBlockCutsItsDoorwayAlongTheSlant) {
    open();
    QuarterRecord* q = one_quarter_city();
    ApartmentRecord apartment{};
    const char* facades[4] = {"000", "000", "0", "02"};
    BuildingRecord* b = building(q, 10.0f, 10.0f, 10.0f, 1, facades);
    // N3 pushed in to (3, 6), inside the triangle of the other three: its
    // corner is reflex; side 3 runs from it to N0, 6.71 long, slanting.
    b->offsets[3][0] = 3.0f;
    b->offsets[3][1] = 6.0f;
    b->apartments[3] = &apartment;
    build_city_geometry(g_city);
    Clump* walls = walls_of_scene();
    ASSERT_NE(walls, nullptr);

    std::vector<int32_t> tags;
    const float length = std::sqrt(45.0f);
    for (Polygon* p : facing(walls, 6.0f / length, -3.0f / length)) tags.push_back(RwGetPolygonTag(p));
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<int32_t>{0, 1, 2}));  // the wall above, a plain strip, the door strip

    // The door in the second strip: centred 3/4 of the way from N3 to N0,
    // 6.71 / 2 x 1.25 / 2.5 = 1.68 wide, its leaf on the slant (one end of
    // the opening 5/8 or 7/8 of the way).
    Clump* leaf = nullptr;
    for (Clump* child = RwGetClumpFirstChild(walls); child != nullptr; child = RwGetClumpNextSibling(child))
        if (RwGetClumpTag(child) == kDoorLeafTag) leaf = child;
    ASSERT_NE(leaf, nullptr);
    RwV3d at;
    RwGetClumpPosition(leaf, &at);
    EXPECT_NEAR(at.z - 10.0f, 2.0f * (at.x - 10.0f), kEps);
    EXPECT_TRUE(std::fabs(at.x - 11.125f) < kEps || std::fabs(at.x - 10.375f) < kEps) << at.x;
    std::vector<Polygon*> faces = polygons(leaf);
    ASSERT_EQ(faces.size(), 1u);
    float widest = 0.0f, top = 0.0f;
    for (const Corner& a : corners(faces[0])) {
        top = std::max(top, a.at.y);
        for (const Corner& c : corners(faces[0])) widest = std::max(widest, std::hypot(a.at.x - c.at.x, a.at.z - c.at.z));
    }
    EXPECT_NEAR(widest, length / 2.0f * 0.5f, kEps);
    EXPECT_NEAR(top, 2.2f, kEps);

    ASSERT_EQ(tagged(g_city_scene, kDoorPrismTag).size(), 1u);
    ASSERT_EQ(tagged(g_city_probe_scene, kDoorPrismTag).size(), 1u);
    EXPECT_EQ(RwGetClumpUserData(tagged(g_city_probe_scene, kDoorPrismTag)[0]), &apartment);
    EXPECT_EQ(tagged(g_city_layer0_scene, kKerbTag).size(), 1u);
}

TEST_F(CityGeometryTest, EveryDoorGivesTwoPrismsOfItsApartment) {
    open();
    QuarterRecord* q = one_quarter_city();
    ApartmentRecord first{}, second{};
    const char* facades[4] = {"020", "000", "000", "020"};
    BuildingRecord* b = building(q, 10.0f, 10.0f, 10.0f, 1, facades);
    b->apartments[0] = &first;
    b->apartments[3] = &second;
    build_city_geometry(g_city);

    std::vector<Clump*> prisms = tagged(g_city_scene, kDoorPrismTag);
    std::vector<Clump*> flats = tagged(g_city_probe_scene, kDoorPrismTag);
    ASSERT_EQ(prisms.size(), 2u);
    ASSERT_EQ(flats.size(), 2u);
    for (ApartmentRecord* apartment : {&first, &second}) {
        int count = 0;
        for (Clump* c : prisms) count += RwGetClumpUserData(c) == apartment;
        for (Clump* c : flats) count += RwGetClumpUserData(c) == apartment;
        EXPECT_EQ(count, 2);
    }
    for (Clump* wedge : prisms) EXPECT_EQ(RwGetClumpHints(wedge) & 2u, 2u);
}

TEST_F(CityGeometryTest, GroundRepeatsFollowTheCatalogueCappedAt32AndSizes0SpanOnce) {
    open();
    struct Case {
        int kind;
        float u, v;
    };
    // The quarter [0][0] is 1 wider on the city's low sides: 41 x 41.
    const Case cases[] = {{1, 41.0f / 8.0f, 41.0f / 8.0f}, {2, 1.0f, 1.0f}, {3, 32.0f, 32.0f}, {0, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        free_city(g_city);
        QuarterRecord* q = one_quarter_city();
        q->ground_texture_kind = static_cast<int16_t>(c.kind);
        build_city_geometry(g_city);
        ASSERT_NE(q->ground, nullptr);
        float u = 0.0f, v = 0.0f;
        for (const Corner& corner : corners(polygons(q->ground)[0])) {
            u = std::max(u, corner.uv.u);
            v = std::max(v, corner.uv.v);
        }
        EXPECT_NEAR(u, c.u, kEps) << c.kind;
        EXPECT_NEAR(v, c.v, kEps) << c.kind;
    }
}

TEST_F(CityGeometryTest, ModelsAndMonumentsPastTheirFilesAreLeftOut) {
    open();
    QuarterRecord* q = one_quarter_city();
    const char* facades[4] = {"00", "00", "00", "00"};
    building(q, 2.0f, 2.0f, 8.0f, 1, facades);
    building(q, 20.0f, 2.0f, 8.0f, 2, facades);   // pal.rwb holds one triple
    building(q, 2.0f, 20.0f, 8.0f, 29, facades);  // a model of no catalogue line either
    building(q, 20.0f, 20.0f, 8.0f, kBuildingModelSlots, facades);  // past the catalogue
    q->monument = new QuarterMonument{};
    q->monument->monument_index = 3;  // no 1mon0.rwb at all
    q->monument->side = kSideInside;
    q->monument->x = q->monument->z = 30.0f;
    q->monument->size_x = q->monument->size_z = 4.0f;
    build_city_geometry(g_city);
    int buildings = 0;
    for (Clump* c : room_test::clumps(g_city_scene)) buildings += RwGetClumpParent(c) == nullptr && RwGetClumpTag(c) == 0;
    // Only the materials are missing for models 2 and 29; the model past the
    // catalogue has no sizes to stand on.
    EXPECT_EQ(buildings, 3);
    // The base is still laid: the Ideas keep off it.
    EXPECT_EQ(tagged(g_city_layer0_scene, kMonumentBaseTag).size(), 1u);
    EXPECT_EQ(tagged(g_city_layer0_scene, kKerbTag).size(), 4u);
    EXPECT_EQ(tagged(g_city_layer1_scene, 0).size(), 4u);
}

TEST_F(CityGeometryTest, ABuildingWithoutItsMaterialsStandsWithItsDoors) {
    struct Case {
        const char* what;
        bool drop_palette;
        int16_t model;
    };
    const Case cases[] = {{"pal.rwb holds one triple, model 2", false, 2}, {"no pal.rwb, model 1", true, 1}};
    for (const Case& c : cases) {
        if (c.drop_palette)
            std::erase_if(members[kArchiveRwb], [](const ArchiveMember& m) { return m.name == "pal.rwb"; });
        open();
        free_city(g_city);
        QuarterRecord* q = one_quarter_city();
        ApartmentRecord apartment{};
        const char* facades[4] = {"020", "000", "000", "000"};
        BuildingRecord* b = building(q, 10.0f, 10.0f, 10.0f, c.model, facades);
        b->apartments[0] = &apartment;
        build_city_geometry(g_city);

        Clump* walls = walls_of_scene();
        ASSERT_NE(walls, nullptr) << c.what;
        int leaves = 0;
        for (Clump* child = RwGetClumpFirstChild(walls); child != nullptr; child = RwGetClumpNextSibling(child))
            leaves += RwGetClumpTag(child) == kDoorLeafTag;
        EXPECT_EQ(leaves, 1) << c.what;
        for (Polygon* p : polygons(walls)) {
            Material* material = RwGetPolygonMaterial(p);
            EXPECT_EQ(std::count(g_building_materials.begin(), g_building_materials.end(), material), 0) << c.what;
        }
        std::vector<Clump*> prisms = tagged(g_city_scene, kDoorPrismTag);
        std::vector<Clump*> flats = tagged(g_city_probe_scene, kDoorPrismTag);
        ASSERT_EQ(prisms.size(), 1u) << c.what;
        ASSERT_EQ(flats.size(), 1u) << c.what;
        EXPECT_EQ(RwGetClumpUserData(prisms[0]), &apartment) << c.what;
        EXPECT_EQ(RwGetClumpUserData(flats[0]), &apartment) << c.what;
        free_city(g_city);
    }
}

// The fourth texture of "tx1.rwb" is kept while the city stands: nothing
// may reach it through the city once the city is gone.
TEST_F(CityGeometryTest, FreeingTheCityLetsGoOfItsFourthTexture) {
    open();
    one_quarter_city();
    build_city_geometry(g_city);
    ASSERT_NE(g_city_fourth_texture, nullptr);
    EXPECT_STREQ(RwGetTextureName(g_city_fourth_texture), "fourth");
    free_city(g_city);
    EXPECT_EQ(g_city, nullptr);
    EXPECT_EQ(g_city_fourth_texture, nullptr);
}

TEST_F(CityGeometryTest, EdgeWallsStandOnTheCitysEdgeInTheVariantsScene) {
    open();
    for (int variant : {0, 1}) {
        free_city(g_city);
        g_city_variant = static_cast<int16_t>(variant);
        one_quarter_city();
        build_city_geometry(g_city);
        // Quarter [0][0] lies on the low-x and low-z edges: two walls.
        int in_main = 0, in_border = 0;
        for (Clump* c : room_test::clumps(g_city_scene))
            for (Polygon* p : polygons(c)) in_main += RwGetPolygonMaterial(p) == g_wall_material;
        for (Clump* c : room_test::clumps(g_city_border_scene))
            for (Polygon* p : polygons(c)) in_border += RwGetPolygonMaterial(p) == g_wall_material;
        EXPECT_EQ(in_main, variant == 1 ? 2 : 0) << variant;
        EXPECT_EQ(in_border, variant == 1 ? 0 : 2) << variant;
    }
}

TEST_F(CityGeometryTest, HighlightSwitchesTheForeshorteningOfTheQuartersFirstPolygons) {
    open();
    QuarterRecord* q = one_quarter_city();
    const char* facades[4] = {"00", "00", "00", "00"};
    building(q, 2.0f, 2.0f, 8.0f, 1, facades);
    build_city_geometry(g_city);
    Polygon* ground = polygons(q->ground)[0];
    Polygon* kerb = polygons(tagged(g_city_layer0_scene, kKerbTag)[0])[0];
    highlight_quarter(q, 0);
    EXPECT_EQ(RwGetPolygonTextureModes(ground) & 2, 0);
    EXPECT_EQ(RwGetPolygonTextureModes(kerb) & 2, 0);
    highlight_quarter(q, 1);
    EXPECT_EQ(RwGetPolygonTextureModes(ground) & 2, 2);
    EXPECT_EQ(RwGetPolygonTextureModes(kerb) & 2, 2);
}

}  // namespace
