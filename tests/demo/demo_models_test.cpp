/*
 * Checks that the demo's texture and model archive members, read back through the engine's chunk
 * reader, give the same textures and clumps the builders make directly. It also checks that the
 * pick-up models carry their tags and that every model survives writing and reading as a shape
 * script. Finally it checks that a drive filled by add_demo_models carries one model as a script
 * reachable on the shape path. Clumps are compared through describe(), a text dump, so a mismatch
 * shows as a text difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "demo/demo_models.h"
#include "drivers/rez8/rez8_driver.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_vertex.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_shape_path.h"
#include "engine/files/rw_stream.h"
#include "tests/engine/core/engine_test_support.h"
#include "tests/engine/files/shape_script_support.h"

namespace {

class DemoModelsTest : public EngineTest {
protected:
    // The device texture size is set to kRez8TextureSize before anything is read, the size the
    // rasters are checked against.
    void SetUp() override {
        EngineTest::SetUp();
        open_null_engine();
        g_rw_engine->device.textureWidth = kRez8TextureSize;
        g_rw_engine->device.textureHeight = kRez8TextureSize;
    }

    // Every chunk of the id in a member, as the game reads them.
    static std::vector<void*> read_all(const ArchiveMember& member, uint32_t id) {
        // The block points into the member's own bytes; the stream is only read.
        StreamBlock block{const_cast<uint8_t*>(member.bytes.data()), static_cast<uint32_t>(member.bytes.size())};
        Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamRead, &block);
        std::vector<void*> out;
        void* object = nullptr;
        while (RwFindChunk(s, id) && RwReadChunk(s, id, &object, 0)) out.push_back(object);
        EXPECT_EQ(RwTakeLastError(), 88) << member.name;   // ended at the end, not on an error
        RwCloseStream(s, nullptr);
        return out;
    }

    static std::string describe(Clump* c) {
        // The dump holds the tag, the vertices numbered from 1 with position and uv, each drawn
        // polygon with its vertex indices, material colour, render kind and texture name ("-" for
        // none), then every child recursively.
        std::string out = "clump tag " + std::to_string(c->tag) + "\n";
        char line[160];
        for (int32_t i = 1; i <= RwGetClumpVertexCount(c); i++) {
            const Vertex* v = RwGetVertexRecord(c->vertices, i);
            std::snprintf(line, sizeof line, "vertex %.4f %.4f %.4f uv %d %d\n", v->position.x, v->position.y,
                          v->position.z, v->u, v->v);
            out += line;
        }
        for (int32_t i = 0; i < c->drawn->count; i++) {
            auto* p = static_cast<Polygon*>(c->drawn->items[i]);
            int32_t idx[kRwMaxPolygonVertices];
            int32_t n = RwGetPolygonVertexIndices(p, idx);
            out += "polygon";
            for (int k = 0; k < n; k++) out.append(" ").append(std::to_string(idx[k]));
            RwV3d colour{};
            RwGetMaterialColor(p->material, &colour);
            const char* texture = p->material->texture ? RwGetTextureName(p->material->texture) : "-";
            std::snprintf(line, sizeof line, " colour %.3f %.3f %.3f kind %u texture %s\n", colour.x, colour.y, colour.z,
                          p->material->render_kind, texture ? texture : "(unnamed)");
            out += line;
        }
        for (Clump* child = c->first_child; child; child = child->next_sibling) out += describe(child);
        return out;
    }
};

TEST_F(DemoModelsTest, MembersReadBackIntoTheSameTexturesAndClumps) {
    std::vector<ArchiveMember> rwb, rwo;
    std::string error;
    ASSERT_TRUE(demo_model_members(&rwb, &rwo, &error)) << error;
    ASSERT_EQ(rwb.size(), demo_texture_sets().size());
    ASSERT_EQ(rwo.size(), demo_models().size());

    // A new play cycle's dictionary: nothing of those names in it yet.
    ASSERT_EQ(RwPopTextureDictionary(), 1);
    ASSERT_EQ(RwPushTextureDictionary(), 1);
    for (size_t i = 0; i < rwb.size(); i++) {
        const DemoTextureSet& set = demo_texture_sets()[i];
        EXPECT_EQ(rwb[i].name, set.member);
        std::vector<void*> textures = read_all(rwb[i], kRwChunkTEXU);
        ASSERT_EQ(textures.size(), set.textures.size()) << set.member;
        for (size_t k = 0; k < textures.size(); k++) {
            auto* t = static_cast<Texture*>(textures[k]);
            const DemoTexture& made = set.textures[k];
            EXPECT_STREQ(RwGetTextureName(t), made.name);
            EXPECT_EQ(t->frame_count, made.frames) << made.name;
            std::vector<uint8_t> texels = demo_texture_texels(made);
            const Raster* r = t->raster;
            // Frames are stacked vertically: the raster is one texture size wide and size times
            // frames tall. The raster is indexed by its stride, the expected texels by width.
            bool same = r->width == kRez8TextureSize && r->height == kRez8TextureSize * made.frames;
            for (int y = 0; same && y < r->height; y++)
                for (int x = 0; x < r->width; x++)
                    same = same && r->pixels[y * r->stride + x] == texels[static_cast<size_t>(y * r->width + x)];
            EXPECT_TRUE(same) << made.name;
            // No texel may be 0.
            EXPECT_EQ(std::count(texels.begin(), texels.end(), 0), 0) << made.name << " has see-through texels";
        }
    }

    for (size_t i = 0; i < rwo.size(); i++) {
        const DemoModel& model = demo_models()[i];
        EXPECT_EQ(rwo[i].name, model.member);
        std::vector<void*> clumps = read_all(rwo[i], kRwChunkCLUM);
        ASSERT_EQ(clumps.size(), 1u) << model.member;
        auto* read = static_cast<Clump*>(clumps[0]);
        // Built directly from the model description, as the reference for the read clump.
        Clump* made = demo_make_model(model);
        ASSERT_NE(made, nullptr) << model.member;
        EXPECT_GT(RwGetClumpPolygonCount(read), 0) << model.member;
        EXPECT_EQ(describe(read), describe(made)) << model.member;
        RwDestroyClump(made);
        RwDestroyClump(read);
    }
}

TEST_F(DemoModelsTest, PickUpsCarryTheirTags) {
    std::vector<ArchiveMember> rwb, rwo;
    std::string error;
    ASSERT_TRUE(demo_model_members(&rwb, &rwo, &error)) << error;
    // Each named pick-up must be present and carry its tag.
    for (const auto& [member, tag] : std::vector<std::pair<std::string, int32_t>>{
             {"amuleto.rwo", 4000}, {"geiger.rwo", 4100}, {"bonus.rwo", 4200}}) {
        auto found = std::find_if(rwo.begin(), rwo.end(), [&](const ArchiveMember& m) { return m.name == member; });
        ASSERT_NE(found, rwo.end()) << member;
        std::vector<void*> clumps = read_all(*found, kRwChunkCLUM);
        ASSERT_EQ(clumps.size(), 1u);
        EXPECT_EQ(static_cast<Clump*>(clumps[0])->tag, tag) << member;
        RwDestroyClump(static_cast<Clump*>(clumps[0]));
    }
}

TEST_F(DemoModelsTest, EveryModelSurvivesAShapeScriptRoundTrip) {
    // Each set's textures are made, and each must yield every texture it lists, before any model
    // is built.
    for (const DemoTextureSet& set : demo_texture_sets())
        ASSERT_EQ(demo_make_textures(set).size(), set.textures.size()) << set.member;
    for (const DemoModel& model : demo_models()) {
        Clump* made = demo_make_model(model);
        ASSERT_NE(made, nullptr) << model.member;
        std::string script = write_script(made);
        // An empty script means the write failed; the engine's last error is shown.
        ASSERT_FALSE(script.empty()) << model.member << " error " << RwTakeLastError();
        Clump* back = read_script(script);
        ASSERT_NE(back, nullptr) << model.member << " error " << RwTakeLastError() << "\n" << script;
        EXPECT_GT(RwGetClumpPolygonCount(back), 0) << model.member;
        expect_same_clump(made, back, model.member);
        // The round trip must leave no error behind.
        EXPECT_EQ(RwTakeLastError(), 0) << model.member;
        RwDestroyClump(back);
        RwDestroyClump(made);
    }
}

// The builder writes one model as a script beside the archives; read from
// the drive along the shape path, it is that model.
class DemoScriptTest : public EngineTest {};

TEST_F(DemoScriptTest, TheDriveCarriesAModelAsAShapeScript) {
    TempDrive folder;
    DemoDrive drive;
    drive.root = folder.host().string();
    add_demo_models(drive);
    ASSERT_TRUE(drive.errors.empty()) << drive.errors.front();

    open_null_engine();
    g_rw_engine->device.textureWidth = kRez8TextureSize;
    g_rw_engine->device.textureHeight = kRez8TextureSize;
    // The drive's library folder becomes the shape path; it is reset to empty at the end so later
    // tests start without one.
    ASSERT_EQ(RwSetShapePath("T:\\DALVEK\\LIB", 1), 1);
    Clump* read = RwReadShapeFile("GEIGER.RWS");
    ASSERT_NE(read, nullptr) << RwTakeLastError();
    auto model = std::find_if(demo_models().begin(), demo_models().end(),
                              [](const DemoModel& m) { return std::string(m.member) == kDemoScriptModel; });
    ASSERT_NE(model, demo_models().end());
    Clump* made = demo_make_model(*model);
    expect_same_clump(made, read, kDemoScriptModel);
    // The same tag 4100 the archive copy of geiger.rwo carries, with one child clump.
    EXPECT_EQ(read->tag, 4100);
    EXPECT_EQ(RwCountClumpChildren(read), 1);
    RwDestroyClump(made);
    RwDestroyClump(read);
    RwSetShapePath("", 1);
}

}  // namespace
