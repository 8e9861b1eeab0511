/*
 * Tests the loaders that read objects from the data drive's archives: clumps from rwo.lib members,
 * Idea textures from ide.lib, the room texture sets and raw member streams, plus the material
 * presets, tree models and shadow discs. The fixture builds member bytes by writing TEXU chunks to
 * a memory stream, and RoomFixture::model writes CLUM chunks. Each test adds members, calls open()
 * to write and open the archives, then calls the loaders and checks what comes back.
 */
#include "game/world/rooms/archive_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/rw_matrix.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "tests/game/world/room_fixture.h"

namespace {

using namespace room_test;

class ArchiveObjectsTest : public RoomFixture {
protected:
    // A texture's chunk; the texture leaves the dictionary again.
    static std::vector<uint8_t> texture_chunk(const char* name) {
        return chunks([&](Stream* s) {
            Texture* t = texture(name);
            bool ok = RwWriteChunk(s, kRwChunkTEXU, t, kRwChunkRasters) != 0;
            // The texture is destroyed whether or not the write succeeded, so a later lookup by
            // the same name can only find what a loader read from the archive.
            RwDestroyTexture(t);
            return ok;
        });
    }
    // Several textures' chunks one after another.
    static std::vector<uint8_t> texture_set(std::initializer_list<const char*> names) {
        // Chunks are joined end to end with nothing between them, so a loader has to walk one
        // chunk after another to reach the later textures.
        std::vector<uint8_t> bytes;
        for (const char* name : names) {
            std::vector<uint8_t> one = texture_chunk(name);
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        return bytes;
    }
};

}  // namespace

TEST_F(ArchiveObjectsTest, MembersReadAsTheirFirstChunkOfTheKind) {
    // A 1 by 2 by 1 block has six faces, the polygon count that every clump found below must have.
    model("tree.rwo", [] { RwBlock(1.0f, 2.0f, 1.0f); });
    member(kArchiveRwo, "flat.rwo", texture_chunk("flat"));
    member(kArchiveRwo, "tiny.rwo", {'C', 'L'});   // shorter than a chunk id
    member(kArchiveRwo, "empty.rwo", {});
    // A texture and then a clump: the clump is found behind it.
    std::vector<uint8_t> both = texture_chunk("skin");
    // The tree's bytes are taken from the first rwo.lib member because model() added it before the
    // others.
    const ArchiveMember& tree = members[kArchiveRwo][0];
    both.insert(both.end(), tree.bytes.begin(), tree.bytes.end());
    member(kArchiveRwo, "both.rwo", both);
    member(kArchiveIde, "5.rwo", texture_chunk("5"));
    open();

    struct Case {
        const char* name;
        bool clump;
    };
    for (const Case& c : {Case{"tree.rwo", true}, Case{"both.rwo", true}, Case{"flat.rwo", false}, Case{"tiny.rwo", false},
                          Case{"empty.rwo", false}, Case{"none.rwo", false}}) {
        // none.rwo is in no archive and flat.rwo holds only a texture; both are expected to give
        // nullptr, like the two members too short to hold a chunk.
        Clump* clump = load_rwo_clump(c.name);
        EXPECT_EQ(clump != nullptr, c.clump) << c.name;
        if (clump != nullptr) {
            EXPECT_EQ(RwGetClumpPolygonCount(clump), 6) << c.name;
            RwDestroyClump(clump);
        }
    }
    Texture* idea = load_idea_texture("5.rwo");
    ASSERT_NE(idea, nullptr);
    EXPECT_STREQ(RwGetTextureName(idea), "5");
    // With the fixture's search mode 2, looking up 5.bmp returns the very texture just loaded, so
    // load_idea_texture entered it in the current dictionary under the name 5.
    EXPECT_EQ(RwFindOrLoadTexture("5.bmp"), idea);
    EXPECT_EQ(load_idea_texture("6.rwo"), nullptr);
}

TEST_F(ArchiveObjectsTest, AnOwnIdeaTextureIsInNoDictionaryAndOutlivesTheOneItWasReadUnder) {
    member(kArchiveIde, "5.rwo", texture_chunk("5"));
    open();
    Texture* shared = load_idea_texture("5.rwo");
    ASSERT_NE(shared, nullptr);
    // An apartment's dictionary on top while it is read, popped with the
    // rooms afterwards.
    ASSERT_TRUE(RwPushTextureDictionary());
    // Unlike the shared texture, the own copy is a distinct texture that the top dictionary does
    // not count.
    Texture* own = load_own_idea_texture("5.rwo");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(RwGetTopTextureDictionary()->count, 0);
    ASSERT_TRUE(RwPopTextureDictionary());
    // After the pop the copy still exists and belongs to no dictionary, so the caller must destroy
    // it.
    EXPECT_EQ(own->dictionary, nullptr);
    Raster* mine = RwGetTextureRaster(own);
    Raster* theirs = RwGetTextureRaster(shared);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(RwGetRasterHeight(mine), RwGetRasterHeight(theirs));
    EXPECT_EQ(0, std::memcmp(RwGetRasterPixels(mine), RwGetRasterPixels(theirs),
                             static_cast<size_t>(RwGetRasterStride(theirs)) * RwGetRasterHeight(theirs)));
    EXPECT_EQ(RwDestroyTexture(own), 1);
}

TEST_F(ArchiveObjectsTest, RoomTextureSetsLoadEveryTextureOfEverySetThatIsThere) {
    member(kArchiveRwb, "par.rwb", texture_set({"brick", "paper", "stone"}));
    member(kArchiveRwb, "pav.rwb", texture_set({"boards"}));
    // No sof.rwb; qua.rwb and tap.rwb follow it.
    member(kArchiveRwb, "qua.rwb", texture_set({"sunset"}));
    member(kArchiveRwb, "tap.rwb", texture_set({"rug", "mat"}));
    open();
    int before = RwCountTextures();
    // The missing set is skipped: 3 + 1 + 1 + 2 gives the seven new textures.
    load_room_textures();
    EXPECT_EQ(RwCountTextures(), before + 7);
    for (const char* name : {"brick", "paper", "stone", "boards", "sunset", "rug", "mat"})
        EXPECT_NE(RwFindTextureByName(name), nullptr) << name;
    free_room_textures();
    EXPECT_EQ(RwCountTextures(), before + 7);   // they go with the dictionary

    StreamBlock block = {nullptr, 0};
    // For a member that is not there, the block's data stays nullptr; a found member's bytes come
    // back whole, and the caller frees them with std::free.
    load_stream_from_archive("sof.rwb", &block);
    EXPECT_EQ(block.data, nullptr);
    load_stream_from_archive("pav.rwb", &block);
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(block.size, members[kArchiveRwb][1].bytes.size());
    std::free(block.data);
}

TEST_F(ArchiveObjectsTest, PresetsTreeAndShadow) {
    // oro.rwo is a unit block with a half-size child clump, and load_tree_model's result below is
    // expected to have such a first child.
    model("oro.rwo", [] {
        RwBlock(1.0f, 1.0f, 1.0f);
        RwClumpBegin();
        RwBlock(0.5f, 0.5f, 0.5f);
        RwClumpEnd(nullptr);
    });
    open();

    // The presets on the current modelling material.
    for (bool room : {true, false}) {
        RwModelBegin();
        RwClumpBegin();
        RwSetTexture("nothing");
        // The preset is applied after the texture is chosen and before the block, so the block's
        // polygons take it; the two presets differ only in texture modes, 2 against 0.
        if (room) apply_room_material_preset();
        else apply_plain_material_preset();
        RwBlock(1.0f, 1.0f, 1.0f);
        Clump* c = RwClumpEnd(nullptr);
        RwModelEnd();
        ASSERT_NE(c, nullptr);
        Material* m = RwGetPolygonMaterial(polygons(c)[0]);
        EXPECT_FLOAT_EQ(RwGetMaterialAmbient(m), 0.4f);
        EXPECT_FLOAT_EQ(RwGetMaterialDiffuse(m), 0.4f);
        EXPECT_FLOAT_EQ(RwGetMaterialSpecular(m), 0.0f);
        EXPECT_EQ(RwGetMaterialTextureModes(m), room ? 2 : 0);
        EXPECT_EQ(RwGetMaterialLightSampling(m), 2);
        RwDestroyClump(c);
    }

    Material* bark = RwCreateMaterial();
    // Every polygon of the clump and of its child is expected to carry bark, with world bounds 2
    // wide and 3 high, as the arguments give.
    Clump* tree = load_tree_model(bark, 2.0f, 3.0f);
    ASSERT_NE(tree, nullptr);
    for (Clump* part : {tree, RwGetClumpFirstChild(tree)})
        for (Polygon* p : polygons(part)) EXPECT_EQ(RwGetPolygonMaterial(p), bark);
    RwV3d min, max;
    RwGetClumpWorldBounds(tree, &min, &max);
    EXPECT_NEAR(max.x - min.x, 2.0f, 1e-4f);
    EXPECT_NEAR(max.y - min.y, 3.0f, 1e-4f);
    translate_clump(tree, 5.0f, -1.0f);
    RwV3d at;
    RwGetClumpPosition(tree, &at);
    EXPECT_NEAR(at.x, 5.0f, 1e-4f);
    EXPECT_NEAR(at.z, -1.0f, 1e-4f);
    RwDestroyClump(tree);
    RwReleaseMaterial(bark);

    Scene* scene = RwCreateScene();
    // A disc of 16 polygons in the given scene at x 3, z 4, with opacity 0.5 and no texture.
    Clump* disc = make_shadow_disc(3.0f, 4.0f, 0.5f, scene);
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(RwGetClumpScene(disc), scene);
    EXPECT_EQ(RwGetClumpPolygonCount(disc), 16);
    EXPECT_NEAR(RwGetClumpPosition(disc, &at)->x, 3.0f, 1e-4f);
    EXPECT_NEAR(at.z, 4.0f, 1e-4f);
    Material* shadow = RwGetPolygonMaterial(polygons(disc)[0]);
    EXPECT_FLOAT_EQ(RwGetMaterialOpacity(shadow), 0.5f);
    EXPECT_EQ(RwGetMaterialTexture(shadow), nullptr);
    RwDestroyScene(scene);
}
