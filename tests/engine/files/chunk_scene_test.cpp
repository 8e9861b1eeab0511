// Scene chunks: a scene's lights and clump hierarchies written and read
// back, and scene files that are cut short or damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/rw_light.h"
#include "engine/core/rw_scene.h"
#include "tests/engine/files/chunk_clump_fixture.h"

namespace {

// Every optional part: used for the largest file in the damage test and as one of three round-trip
// settings.
constexpr int32_t kAll = kRwChunkNormals | kRwChunkUV | kRwChunkShades | kRwChunkRasters | kRwChunkTags;

// Adds a scene builder, a roof lookup and a scene describer to the clump fixture.
class ChunkSceneTest : public ChunkClumpTest {
protected:
    // The house hierarchy, a second root sharing its plain material, an
    // off directional light and an on point light.
    Scene* make_scene() {
        Scene* scene = RwCreateScene();
        Clump* house = make_clump();
        Clump* shed = RwCreateClump(3, 1);
        RwAddClumpVertex(shed, 0, 0, 0);
        RwAddClumpVertex(shed, 1, 0, 0);
        RwAddClumpVertex(shed, 0, 1, 0);
        // The indices 1, 2, 3 name the shed's three vertices, and its polygon takes the house's
        // first material, so the two roots share it.
        RwSetPolygonMaterial(RwAddClumpPolygon(shed, 3, std::vector<int32_t>{1, 2, 3}.data()),
                             static_cast<Polygon*>(house->drawn->items[0])->material);
        // Tag 77 lets the round-trip find the shed again when tags are written.
        RwSetClumpTag(shed, 77);
        // A translation so the shed's modelling matrix is not the identity.
        RwTranslateMatrix(&shed->modelling, 0, 0, -5, kRwReplace);
        EXPECT_EQ(RwAddClumpToScene(scene, house), scene);
        EXPECT_EQ(RwAddClumpToScene(scene, shed), scene);
        Light* sun = RwCreateLight(kRwDirectionalLight, 0, -1, 0, 0.75f);
        RwSetLightState(sun, kRwOff);
        Light* lamp = RwCreateLight(kRwPointLight, 1, 2, 3, 0.5f);
        RwSetLightRadius(lamp, 4.0f);
        RwAddLightToScene(scene, sun);
        RwAddLightToScene(scene, lamp);
        return scene;
    }

    // The house's textured roof.
    static Polygon* wall_polygon(Scene* scene) {
        Clump* house = nullptr;
        // Picks the clump tagged 42; the result stays null when no clump carries that tag.
        RwForAllClumpsInSceneWithPointer(scene, [](Clump* c, void* out) {
            if (c->tag == 42) *static_cast<Clump**>(out) = c;
            return c;
        }, &house);
        return house ? static_cast<Polygon*>(house->drawn->items[1]) : nullptr;
    }

    // What a file keeps of a scene, in an order of its own.
    static std::vector<std::string> describe_scene(Scene* scene, int32_t flags) {
        std::vector<Clump*> roots;
        RwForAllClumpsInSceneWithPointer(scene, [](Clump* c, void* out) {
            // Only parentless clumps are collected, and each is described once with the flags.
            if (!c->parent) static_cast<std::vector<Clump*>*>(out)->push_back(c);
            return c;
        }, &roots);
        std::vector<std::string> lines;
        for (Clump* c : roots) {
            EXPECT_EQ(RwGetClumpScene(c), scene);
            lines.push_back(describe(c, flags));
        }
        std::vector<Light*> lights;
        RwForAllLightsInSceneWithPointer(scene, [](Light* l, void* out) {
            static_cast<std::vector<Light*>*>(out)->push_back(l);
            return l;
        }, &lights);
        for (Light* l : lights) {
            float e[16];
            RwGetMatrixElements(&l->matrix, e);
            char line[256];
            // Each light is reduced to its type, state, radius, colour, translation (elements 12
            // to 14) and z axis (elements 8 to 10), to three places.
            std::snprintf(line, sizeof line, "light %d state %d radius %.3f colour %.3f %.3f %.3f at %.3f %.3f %.3f z %.3f %.3f %.3f",
                          l->type, l->state, l->radius, l->colour[0], l->colour[1], l->colour[2], e[12], e[13], e[14],
                          e[8], e[9], e[10]);
            lines.push_back(line);
        }
        // Sorting takes traversal order out of the comparison; the count line is appended
        // afterwards so it stays last.
        std::sort(lines.begin(), lines.end());
        lines.push_back("clumps " + std::to_string(RwCountSceneClumps(scene)) + " lights " +
                        std::to_string(RwCountSceneLights(scene)));
        return lines;
    }
};

TEST_F(ChunkSceneTest, ScenesRoundTripWithTheirHierarchiesAndLights) {
    for (int32_t flags : {0, int32_t{kRwChunkRasters}, kAll}) {
        SCOPED_TRACE(flags);
        // A dictionary for each pass, popped at its end, keeps one pass's textures out of the
        // next.
        RwPushTextureDictionary();
        Scene* original = make_scene();
        std::vector<uint8_t> file = write_chunk(kRwChunkSCEN, original, flags);
        EXPECT_EQ(file.size(), RwGetChunkSize(kRwChunkSCEN, original, flags));
        std::vector<std::string> expected = describe_scene(original, flags);
        // Three clumps: the house's root and child, plus the shed.
        EXPECT_EQ(expected.back(), "clumps 3 lights 2");
        if (flags & kRwChunkRasters) {
            // Nothing left to find by name: the textures come from the file.
            RwDestroyScene(original);
            // Null, so the cleanup at the end skips the scene already destroyed.
            original = nullptr;
            ASSERT_EQ(RwPopTextureDictionary(), 1);
            ASSERT_EQ(RwPushTextureDictionary(), 1);
        }
        Scene* read = nullptr;
        ASSERT_EQ(read_first(file, kRwChunkSCEN, &read, flags), 1) << RwPeekLastError();
        EXPECT_EQ(RwTakeLastError(), 0);
        EXPECT_EQ(describe_scene(read, flags), expected);
        // The two roots share one material, held by their polygons alone.
        Material* plain = nullptr;
        RwForAllClumpsInSceneWithPointer(read, [](Clump* c, void* out) {
            // Without tags the shed reads back with tag 0, so it is also recognised as the
            // parentless root with a single polygon.
            if (c->tag == 77 || (c->parent == nullptr && c->drawn->count == 1))
                *static_cast<Material**>(out) = static_cast<Polygon*>(c->drawn->items[0])->material;
            return c;
        }, &plain);
        ASSERT_NE(plain, nullptr);
        // Two references from the house's polygons and one from the shed's make 3.
        EXPECT_EQ(plain->reference_count, 3u);
        RwDestroyScene(read);
        if (original) RwDestroyScene(original);
        RwPopTextureDictionary();
    }
    // Once every scene is destroyed, nothing read is left in the default scene.
    EXPECT_EQ(RwCountSceneClumps(RwGetDefaultScene()), 0);
    EXPECT_EQ(RwCountSceneLights(RwGetDefaultScene()), 0);
}

TEST_F(ChunkSceneTest, ASceneWhoseTextureNothingCouldFindIsNotWritten) {
    Scene* scene = make_scene();
    // The roof gets a texture with no name, which a flags-zero write cannot refer to.
    RwSetMaterialTexture(static_cast<Polygon*>(wall_polygon(scene))->material, make_texture(nullptr, 0));
    Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
    EXPECT_EQ(RwWriteChunk(s, kRwChunkSCEN, scene, 0), 0);
    EXPECT_EQ(RwTakeLastError(), 93);
    // The refused write leaves the stream untouched.
    EXPECT_EQ(s->position, 0u);
    // With its raster it can be.
    EXPECT_EQ(RwWriteChunk(s, kRwChunkSCEN, scene, kRwChunkRasters), 1);
    EXPECT_EQ(s->position, RwGetChunkSize(kRwChunkSCEN, scene, kRwChunkRasters));
    // A null scene is refused with 1.
    EXPECT_EQ(RwWriteChunk(s, kRwChunkSCEN, nullptr, 0), 0);
    EXPECT_EQ(RwTakeLastError(), 1);
    StreamBlock block{};
    RwCloseStream(s, &block);
    std::free(block.data);
    RwDestroyScene(scene);
}

// A scene made by hand: empty tables, then its lights and its clumps.
struct HandScene {
    uint32_t light_count = 1;
    uint32_t clump_count = 1;
    uint32_t light_type = kRwPointLight;
    // When false, each light is written under an ATOM id where a LITE chunk belongs.
    bool light_in_place = true;
    // When false, the MALT chunk is left out after the raster and texture tables.
    bool material_table = true;
};

// Assembles a SCEN chunk: empty raster, texture and material tables, a STRT with the light count
// and that many LITE chunks, then a STRT with the clump count and that many ATOMs.
std::vector<uint8_t> hand_scene(const HandScene& h) {
    ChunkBytes identity;
    identity.strt({std::bit_cast<uint32_t>(1.0f), 0, 0, 0, 0, std::bit_cast<uint32_t>(1.0f), 0, 0, 0, 0,
                   std::bit_cast<uint32_t>(1.0f), 0, 0, 0, 0, std::bit_cast<uint32_t>(1.0f)});
    ChunkBytes vertices;
    vertices.strt({8, 12, 0});
    // Eight zero vertices fill exactly the corner slots, and the PLST below holds no polygons.
    for (int i = 0; i < 8; i++) vertices.reals({0, 0, 0});
    ChunkBytes atom;
    atom.strt({1, 4, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, std::bit_cast<uint32_t>(1.0f)})
        .chunk(kRwChunkMATX, identity)
        .chunk(kRwChunkMATX, identity)
        .chunk(kRwChunkVLST, vertices)
        .chunk(kRwChunkPLST, ChunkBytes().strt({0, 8, 0}));
    ChunkBytes light;
    light.chunk(kRwChunkSTRT, ChunkBytes()
                                  .words({h.light_type, kRwOn})
                                  .reals({1, 1, 1, 1024, 1})
                                  .word(0)
                                  .reals({31.5f, 31.5f, 31.5f, 0, 0, 1}));
    light.chunk(kRwChunkMATX, identity);
    ChunkBytes scene;
    scene.chunk(kRwChunkRALT, ChunkBytes().strt({0, 0, 0})).chunk(kRwChunkTELT, ChunkBytes().strt({0, 16, 0}));
    if (h.material_table) scene.chunk(kRwChunkMALT, ChunkBytes().strt({0, 40, 0}));
    scene.strt({h.light_count});
    // Counts of 100 or more write no chunks, so 1000 and 0xFFFFFFFF claim far more than the body
    // holds.
    if (h.light_count < 100)
        for (uint32_t i = 0; i < h.light_count; i++) scene.chunk(h.light_in_place ? kRwChunkLITE : kRwChunkATOM, light);
    scene.strt({h.clump_count});
    if (h.clump_count < 100)
        for (uint32_t i = 0; i < h.clump_count; i++) scene.chunk(kRwChunkATOM, atom);
    return ChunkBytes().chunk(kRwChunkSCEN, scene).bytes;
}

TEST_F(ChunkSceneTest, HandMadeScenesAreCheckedAgainstTheirBodies) {
    struct Case {
        const char* what;
        std::function<void(HandScene&)> change;
        int32_t error;   // 0: read
    } cases[] = {
        {"as made", [](HandScene&) {}, 0},
        {"nothing in it", [](HandScene& h) { h.light_count = h.clump_count = 0; }, 0},
        {"more lights than the body holds", [](HandScene& h) { h.light_count = 1000; }, 90},
        {"a negative clump count", [](HandScene& h) { h.clump_count = 0xFFFFFFFF; }, 90},
        {"a clump where a light should stand", [](HandScene& h) { h.light_in_place = false; }, 90},
        {"a light of type 9", [](HandScene& h) { h.light_type = 9; }, 90},
        {"no material table", [](HandScene& h) { h.material_table = false; }, 90},
    };
    for (const Case& c : cases) {
        HandScene h;
        c.change(h);
        Scene* read = nullptr;
        // A nonzero expected error means the read must return 0.
        EXPECT_EQ(read_first(hand_scene(h), kRwChunkSCEN, &read, 0), c.error ? 0 : 1) << c.what;
        EXPECT_EQ(RwTakeLastError(), c.error) << c.what;
        if (!c.error) {
            EXPECT_EQ(RwCountSceneLights(read), static_cast<int32_t>(h.light_count)) << c.what;
            EXPECT_EQ(RwCountSceneClumps(read), static_cast<int32_t>(h.clump_count)) << c.what;
            RwDestroyScene(read);
        }
        // A failed read leaves nothing behind in the default scene.
        EXPECT_EQ(RwCountSceneClumps(RwGetDefaultScene()), 0) << c.what;
        EXPECT_EQ(RwCountSceneLights(RwGetDefaultScene()), 0) << c.what;
    }
}

// Every cut of a real scene file is an error and every damaged byte reads
// as an error or as some scene, never past the data (ASan watches).
TEST_F(ChunkSceneTest, TruncatedAndDamagedScenesNeverCrash) {
    Scene* original = make_scene();
    std::vector<uint8_t> file = write_chunk(kRwChunkSCEN, original, kAll);
    RwDestroyScene(original);
    // Every shorter prefix, the empty one included, must fail.
    for (size_t n = 0; n < file.size(); n++) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(n));
        Scene* read = nullptr;
        EXPECT_EQ(read_first(cut, kRwChunkSCEN, &read, kAll), 0) << n;
        EXPECT_NE(RwTakeLastError(), 0) << n;
    }
    // The failed reads leave no clump or light in the default scene.
    EXPECT_EQ(RwCountSceneClumps(RwGetDefaultScene()), 0);
    EXPECT_EQ(RwCountSceneLights(RwGetDefaultScene()), 0);
    for (size_t i = 0; i < file.size(); i++) {
        // The same damage values as for clumps; reads that succeed are destroyed, and errors are
        // cleared each time.
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x7F}}) {
            std::vector<uint8_t> damaged = file;
            damaged[i] = value;
            Scene* read = nullptr;
            if (read_first(damaged, kRwChunkSCEN, &read, kAll)) RwDestroyScene(read);
            RwTakeLastError();
        }
    }
}

}  // namespace
