/*
 * Exercises the chunk reader and writer end to end. Clumps, textures, cameras, lights and the
 * small structural chunks are written to a memory stream, sized with RwGetChunkSize and read back
 * through RwFindChunk and then RwReadChunk. Other files are assembled byte by byte with
 * ChunkBytes, whose words come out most significant byte first, to reach layouts no writer makes
 * and to check how the reader treats short, long or inconsistent bodies. The error code is shared
 * across calls, so reads and refused writes are followed by RwTakeLastError, which is also called
 * just to discard a code before the next case. Flags such as kRwChunkRasters change both what is
 * written and how a read finds textures.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_vertex.h"
#include "engine/files/rw_chunk_tables.h"
#include "tests/engine/files/chunk_clump_fixture.h"

namespace {

using ChunkFileTest = ChunkClumpTest;

TEST_F(ChunkFileTest, ClumpRoundTripsWithEveryPartAndItsSizeIsWhatIsWritten) {
    // Every optional part is written, so the size check below covers the largest layout this clump
    // can have.
    constexpr int32_t kAll = kRwChunkNormals | kRwChunkUV | kRwChunkShades | kRwChunkRasters | kRwChunkTags;
    Clump* original = make_clump();
    std::vector<uint8_t> file = write_chunk(kRwChunkCLUM, original, kAll);
    // RwGetChunkSize must agree with the writer byte for byte, and with these flags that includes
    // the raster data.
    EXPECT_EQ(file.size(), RwGetChunkSize(kRwChunkCLUM, original, kAll));

    Clump* read = nullptr;
    // read_first finds the first CLUM chunk and reads it; on failure the pending error text is
    // printed with the assertion.
    ASSERT_EQ(read_first(file, kRwChunkCLUM, &read, 0), 1) << RwPeekLastError();
    EXPECT_EQ(RwTakeLastError(), 0);
    // describe renders a clump as text limited to the parts these flags keep, so equal text means
    // every written part came back.
    EXPECT_EQ(describe(read, kAll), describe(original, kAll));
    // Read without flag 8, the name finds the texture that is there.
    EXPECT_EQ(static_cast<Polygon*>(read->drawn->items[1])->material->texture, wall);
    // Each polygon holds the only references to its material.
    EXPECT_EQ(static_cast<Polygon*>(read->drawn->items[0])->material->reference_count, 2u);
    // Under kRwChunkNormals the first vertex after the corner slots comes back with its normal
    // marked as set; the flags-zero case expects this bit clear.
    EXPECT_EQ(read->vertices->vertices[kRwBoxCorners].flags & kRwVertexNormalSet, kRwVertexNormalSet);
    RwDestroyClump(read);
    RwDestroyClump(original);
}

TEST_F(ChunkFileTest, ClumpWrittenWithFlagsZeroFindsItsTexturesByName) {
    Clump* original = make_clump();
    std::vector<uint8_t> file = write_chunk(kRwChunkCLUM, original, 0);
    EXPECT_EQ(file.size(), RwGetChunkSize(kRwChunkCLUM, original, 0));
    Clump* read = nullptr;
    ASSERT_EQ(read_first(file, kRwChunkCLUM, &read, 0), 1) << RwPeekLastError();
    EXPECT_EQ(static_cast<Polygon*>(read->drawn->items[1])->material->texture, wall);
    // Geometry and materials as they were; no tags, texture coordinates,
    // shades or normals.
    EXPECT_EQ(describe(read, 0), describe(original, 0));
    EXPECT_EQ(read->tag, 0);
    EXPECT_EQ(read->first_child->tag, 0);
    EXPECT_EQ(RwGetPolygonTag(static_cast<Polygon*>(read->drawn->items[0])), 0);
    const Vertex& v = read->vertices->vertices[kRwBoxCorners + 1];
    EXPECT_EQ(v.u, 0x7f00);
    EXPECT_EQ(v.shade[0], 0);
    EXPECT_EQ(v.flags & kRwVertexNormalSet, 0);
    RwDestroyClump(read);
    RwDestroyClump(original);
}

TEST_F(ChunkFileTest, RastersTravelWithTheirTexturesUnderFlag8) {
    Clump* original = make_clump();
    // Only rasters are added, so the file carries wall's pixels along with its name.
    std::vector<uint8_t> file = write_chunk(kRwChunkCLUM, original, kRwChunkRasters);
    RwDestroyClump(original);
    // Copied before the dictionary is popped, so the final comparison depends only on this copy.
    std::vector<uint8_t> pixels(wall->raster->pixels, wall->raster->pixels + wall->raster->stride * wall->raster->height);
    // No texture of that name anywhere, and no image file either.
    ASSERT_EQ(RwPopTextureDictionary(), 1);
    // Pushed again so a dictionary is current but holds nothing named wall.
    ASSERT_EQ(RwPushTextureDictionary(), 1);
    Clump* read = nullptr;
    // The read passes kRwChunkRasters too and builds the texture from the stored raster instead of
    // a lookup.
    ASSERT_EQ(read_first(file, kRwChunkCLUM, &read, kRwChunkRasters), 1) << RwPeekLastError();
    Texture* t = static_cast<Polygon*>(read->drawn->items[1])->material->texture;
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(RwGetTextureName(t), "wall");
    EXPECT_EQ(t->frame_count, 2);
    // Stride times height bytes are compared, so every row of the stored raster must match.
    EXPECT_EQ(std::vector<uint8_t>(t->raster->pixels, t->raster->pixels + t->raster->stride * t->raster->height), pixels);
    RwDestroyClump(read);
}

TEST_F(ChunkFileTest, ClumpReadKeepsItsShadesWhenItIsNeverRelit) {
    Clump* original = make_clump();
    // A relight rate of zero gives kRwNeverRelight, which the read keeps along with a
    // force_relight of 0.
    RwSetClumpRelightRate(original, 0.0f);
    std::vector<uint8_t> file = write_chunk(kRwChunkCLUM, original, kRwChunkShades);
    Clump* read = nullptr;
    ASSERT_EQ(read_first(file, kRwChunkCLUM, &read, 0), 1);
    EXPECT_EQ(read->force_relight, 0);
    EXPECT_EQ(read->relight_interval, kRwNeverRelight);
    // The written shade for this vertex is its index times 65536 and comes back unchanged instead
    // of being recomputed.
    EXPECT_EQ(read->vertices->vertices[kRwBoxCorners + 2].shade[0], (kRwBoxCorners + 2) * 65536);
    RwDestroyClump(read);
    RwDestroyClump(original);
}

TEST_F(ChunkFileTest, WritingRefusesWhatCouldNotBeReadBack) {
    Clump* original = make_clump();
    // A memory stream opened for writing with no buffer given; its contents are collected by
    // RwCloseStream.
    Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
    // Only a whole hierarchy is written.
    EXPECT_EQ(RwWriteChunk(s, kRwChunkCLUM, original->first_child, 0), 0);
    // Discards the refused child's error so it cannot be mistaken for the next one.
    RwTakeLastError();
    // An unnamed texture is found by nothing unless its raster travels.
    Texture* unnamed = make_texture(nullptr, 0);
    RwSetMaterialTexture(static_cast<Polygon*>(original->drawn->items[1])->material, unnamed);
    // The whole clump is refused because of one texture inside it, and below the texture is
    // refused on its own too.
    EXPECT_EQ(RwWriteChunk(s, kRwChunkCLUM, original, 0), 0);
    EXPECT_EQ(RwTakeLastError(), 93);
    EXPECT_EQ(RwWriteChunk(s, kRwChunkTEXU, unnamed, 0), 0);
    EXPECT_EQ(RwTakeLastError(), 93);
    // This id is refused with 89, a code distinct from the unnamed-texture refusal.
    EXPECT_EQ(RwWriteChunk(s, 0x41424344, unnamed, 0), 0);
    EXPECT_EQ(RwTakeLastError(), 89);
    EXPECT_EQ(s->position, 0u);   // nothing half-written
    // With rasters the same clump is accepted, since the pixels go into the file.
    EXPECT_EQ(RwWriteChunk(s, kRwChunkCLUM, original, kRwChunkRasters), 1);
    StreamBlock block{};
    // RwCloseStream hands the written buffer to block, and the caller frees it with std::free.
    RwCloseStream(s, &block);
    std::free(block.data);
    RwDestroyClump(original);
}

TEST_F(ChunkFileTest, TextSizesAndStructureLengths) {
    // Text chunks are an 8-byte header plus the text and its terminator padded to four bytes: abc
    // needs 4 bytes, so 8 + 4 = 12; abcd needs 5, padded to 8, so 16; a null text is the header
    // alone.
    EXPECT_EQ(RwGetChunkSize(kRwChunkSTNG, "abc", 0), 12u);
    EXPECT_EQ(RwGetChunkSize(kRwChunkSTNG, "abcd", 0), 16u);
    EXPECT_EQ(RwGetChunkSize(kRwChunkSTNG, nullptr, 0), 8u);
    // The palette has a fixed size whatever the pointer: 8 + 256 entries of 4 bytes = 1032.
    EXPECT_EQ(RwGetChunkSize(kRwChunkPALL, nullptr, 0), 1032u);
    Matrix* m = RwCreateMatrix();
    // Nested sizes add up: MATX is its own 8-byte header around a STRT of 8 + 16 × 4 bytes, so 8 +
    // 72 = 80; likewise V3D is 8 + 8 + 12 = 28 and RECT is 8 + 8 + 16 = 32.
    EXPECT_EQ(RwGetChunkSize(kRwChunkMATX, m, 0), 80u);
    float v[3] = {1, 2, 3};
    EXPECT_EQ(RwGetChunkSize(kRwChunkV3D, v, 0), 28u);
    EXPECT_EQ(RwGetChunkSize(kRwChunkRECT, v, 0), 32u);
    // A bare STRT takes its body length from the last argument: 8 + 12 = 20.
    EXPECT_EQ(RwGetChunkSize(kRwChunkSTRT, v, 12), 20u);

    // A structure 8 bytes longer than expected, then 4 shorter: the extra
    // is skipped, the missing part reads as zero, and the next chunk is
    // read in its place each time.
    std::vector<uint8_t> file = ChunkBytes()
                                    .strt({1, 2, 3, 4, 5})
                                    .text("next")
                                    .strt({6, 7})
                                    .text("last")
                                    .bytes;
    // Reader wraps the bytes in a readable stream for RwFindChunk and RwReadChunk.
    Reader r(file);
    // Preset to 9 so that a word the reader never writes would show.
    uint32_t got[3] = {9, 9, 9};
    ASSERT_TRUE(RwFindChunk(r.stream, kRwChunkSTRT));
    ASSERT_EQ(RwReadChunk(r.stream, kRwChunkSTRT, got, 12), 1);
    // Five words are stored but only 12 bytes are asked for: words 1 to 3 land in got and the
    // other two are passed over.
    EXPECT_EQ(got[2], 3u);
    char* text = nullptr;
    ASSERT_TRUE(RwFindChunk(r.stream, kRwChunkSTNG));
    ASSERT_EQ(RwReadChunk(r.stream, kRwChunkSTNG, &text, 0), 1);
    EXPECT_STREQ(text, "next");
    std::free(text);
    ASSERT_TRUE(RwFindChunk(r.stream, kRwChunkSTRT));
    ASSERT_EQ(RwReadChunk(r.stream, kRwChunkSTRT, got, 12), 1);
    // Only two words are stored, so got[1] is 7 and got[2] is zeroed instead of keeping the 3 from
    // before.
    EXPECT_EQ(got[1], 7u);
    EXPECT_EQ(got[2], 0u);
    // Finding the last text shows that the short structure was consumed exactly, with no bytes
    // taken from what follows.
    ASSERT_TRUE(RwFindChunk(r.stream, kRwChunkSTNG));
    ASSERT_EQ(RwReadChunk(r.stream, kRwChunkSTNG, &text, 0), 1);
    EXPECT_STREQ(text, "last");
    std::free(text);
    RwDestroyMatrix(m);
}

TEST_F(ChunkFileTest, FindChunkSkipsOthersAndStopsAtTheEnd) {
    std::vector<uint8_t> file =
        ChunkBytes().chunk(kRwChunkRAST, ChunkBytes().words({1, 2, 3})).chunk(kRwChunkDATA, ChunkBytes().word(77)).bytes;
    Reader r(file);
    // The RAST chunk ahead is skipped whole by its length, body words included.
    ASSERT_EQ(RwFindChunk(r.stream, kRwChunkDATA), 1);
    StreamBlock data{};
    ASSERT_EQ(RwReadChunk(r.stream, kRwChunkDATA, &data, 0), 1);
    // DATA yields a block of its body that the caller frees with std::free; the word 77 is stored
    // most significant byte first, so it is byte 3.
    EXPECT_EQ(data.size, 4u);
    EXPECT_EQ(data.data[3], 77);
    std::free(data.data);
    // Searching past the last chunk fails with 88 instead of reading beyond the data.
    EXPECT_EQ(RwFindChunk(r.stream, kRwChunkTEXU), 0);
    EXPECT_EQ(RwTakeLastError(), 88);
}

TEST_F(ChunkFileTest, TextureSetReadWithFlag8GivesNewTexturesEvenForKnownNames) {
    Texture* a = make_texture("brick", 1);
    Texture* b = make_texture("stone", 50, 3);
    // A negative step and frame 2 are set so the read has to restore both instead of defaults.
    RwSetTextureFrameStep(b, -1);
    RwSetTextureFrame(b, 2);
    std::vector<uint8_t> file = written([&](Stream* s) {
        EXPECT_EQ(RwWriteChunk(s, kRwChunkTEXU, a, kRwChunkRasters), 1);
        EXPECT_EQ(RwWriteChunk(s, kRwChunkTEXU, b, kRwChunkRasters), 1);
    });
    Reader r(file);
    std::vector<Texture*> read;
    Texture* t = nullptr;
    while (RwFindChunk(r.stream, kRwChunkTEXU) && RwReadChunk(r.stream, kRwChunkTEXU, &t, kRwChunkRasters)) read.push_back(t);
    EXPECT_EQ(RwTakeLastError(), 88);
    ASSERT_EQ(read.size(), 2u);
    // Under kRwChunkRasters each read makes a new texture even though one named stone already
    // exists.
    EXPECT_NE(read[1], b);
    EXPECT_EQ(RwGetTextureName(read[1]), nullptr);   // "stone" was taken
    EXPECT_EQ(read[1]->frame_count, 3);
    EXPECT_EQ(read[1]->frame, 2);
    EXPECT_EQ(read[1]->frame_step, -1);
    // One byte 32 into the pixels, at 4 × 4 × 2, must match the original's, so the raster data
    // came from the file.
    EXPECT_EQ(read[1]->raster->pixels[4 * 4 * 2], b->raster->pixels[4 * 4 * 2]);
    // Without flag 8 a name finds the texture that is there.
    ASSERT_EQ(read_first(file, kRwChunkTEXU, &t, 0), 1);
    EXPECT_EQ(t, a);
}

TEST_F(ChunkFileTest, CamerasAndLightsRoundTrip) {
    Camera* camera = RwCreateCamera(0, 0, nullptr);
    ASSERT_NE(camera, nullptr);
    RwSetCameraProjection(camera, kRwParallel);
    RwSetCameraNearClip(camera, 1.0f);
    RwSetCameraFarClip(camera, 100.0f);
    RwSetCameraViewWindow(camera, 2.0f, 1.5f);
    RwSetCameraViewOffset(camera, 0.25f, -0.5f);
    RwSetCameraBackgroundColor(camera, 0.5f, 0.25f, 0.0f);
    RwSetCameraPosition(camera, 1, 2, 3);
    Light* light = RwCreateLight(kRwPointLight, 4, 5, 6, 0.5f);
    RwSetLightRadius(light, 3.0f);
    RwSetLightState(light, kRwOff);
    std::vector<uint8_t> file = written([&](Stream* s) {
        EXPECT_EQ(RwWriteChunk(s, kRwChunkCAME, camera, 0), 1);
        EXPECT_EQ(RwWriteChunk(s, kRwChunkLITE, light, 0), 1);
    });
    // The two chunks are written back to back, so the stream length is the sum of both sizes.
    EXPECT_EQ(file.size(), RwGetChunkSize(kRwChunkCAME, camera, 0) + RwGetChunkSize(kRwChunkLITE, light, 0));

    Camera* c = nullptr;
    ASSERT_EQ(read_first(file, kRwChunkCAME, &c, 0), 1) << RwPeekLastError();
    EXPECT_EQ(RwGetCameraProjection(c), kRwParallel);
    EXPECT_FLOAT_EQ(RwGetCameraNearClip(c), 1.0f);
    EXPECT_FLOAT_EQ(RwGetCameraFarClip(c), 100.0f);
    float w = 0, h = 0;
    RwGetCameraViewWindow(c, &w, &h);
    EXPECT_FLOAT_EQ(w, 2.0f);
    EXPECT_FLOAT_EQ(h, 1.5f);
    RwV3d v{};
    RwGetCameraViewOffset(c, &v);
    EXPECT_FLOAT_EQ(v.y, -0.5f);
    RwGetCameraPosition(c, &v);
    EXPECT_FLOAT_EQ(v.z, 3.0f);
    RwGetCameraBackgroundColor(c, &v);
    // The background colour is allowed one step in 256, so it need not come back exactly.
    EXPECT_NEAR(v.y, 0.25f, 1.0f / 256);

    Light* l = nullptr;
    ASSERT_EQ(read_first(file, kRwChunkLITE, &l, 0), 1) << RwPeekLastError();
    EXPECT_EQ(RwGetLightType(l), kRwPointLight);
    EXPECT_EQ(RwGetLightState(l), kRwOff);
    EXPECT_FLOAT_EQ(RwGetLightRadius(l), 3.0f);
    EXPECT_FLOAT_EQ(l->colour[1], light->colour[1]);
    RwGetLightPosition(l, &v);
    EXPECT_FLOAT_EQ(v.y, 5.0f);
    RwDestroyLight(l);
    RwDestroyLight(light);
    RwDestroyCamera(c);
    RwDestroyCamera(camera);
}

// A clump made by hand, one part at a time, for files no writer makes.
struct HandClump {
    // Passed as the material's render kind; 64 is beyond the renderers and refused.
    uint32_t render_kind = 12;
    uint32_t vertex_count = 11;       // the 8 corner slots and 3 vertices
    // Kept apart from vertex_count so that a count can claim more records than the body holds.
    uint32_t vertices_written = 11;
    // Only one material is written, so both 0 and 5 find none.
    uint32_t material_index = 1;
    // Vertex count of the single polygon; both 1 and 256 are refused.
    uint32_t polygon_vertices = 3;
    int32_t first_index = 1;          // of the polygon; -7 names corner slot 0
    uint32_t polygon_count = 1;       // one polygon is written whatever it says
    uint32_t texture_record = 0;      // nonzero: one texture over a stored raster, records of this size
    // Clearing it drops the TELT chunk, which leaves MALT where the texture table belongs.
    bool texture_table = true;
};

// Assembles a CLUM chunk holding RALT, TELT, MALT and an ATOM, in that order; each table opens
// with a STRT whose first two words are the record count and the record size in bytes.
std::vector<uint8_t> hand_clump(const HandClump& h) {
    ChunkBytes identity;
    identity.strt({std::bit_cast<uint32_t>(1.0f), 0, 0, 0, 0, std::bit_cast<uint32_t>(1.0f), 0, 0, 0, 0,
                   std::bit_cast<uint32_t>(1.0f), 0, 0, 0, 0, std::bit_cast<uint32_t>(1.0f)});
    ChunkBytes materials;
    // One material record of 40 bytes: three words (the first is 1 only when a texture is written,
    // then render kind and 1) and seven reals make 10 × 4.
    materials.strt({1, 40, 0}).words({h.texture_record ? 1u : 0u, h.render_kind, 1}).reals({1, 0, 0, 1, 0.5f, 0.5f, 0});
    ChunkBytes rasters, textures;
    if (h.texture_record) {
        // A 4 × 4 raster of depth 8 and stride 4 whose four data words are its rows, most
        // significant byte first.
        rasters.strt({1, 0, 8}).chunk(kRwChunkRAST, ChunkBytes().strt({4, 4, 8, 4}).chunk(kRwChunkDATA, ChunkBytes().words({1, 2, 3, 4})));
        textures.strt({1, h.texture_record, 8}).words({1, 1, 0, 1});
        // Pads the 16 bytes of words with filler until the record reaches texture_record bytes: 20
        // adds one word, while 12 adds none and leaves the stated size shorter than the words
        // written.
        for (uint32_t extra = 16; extra < h.texture_record; extra += 4) textures.word(0xDEADBEEF);
        textures.text("hand");
    } else {
        // An empty raster table, and an empty texture table whose record size is still 16.
        rasters.strt({0, 0, 0});
        textures.strt({0, 16, 0});
    }
    ChunkBytes vertices;
    vertices.strt({h.vertex_count, 12, 0});
    // Each vertex is three reals, the 12 bytes the table states, with coordinates i % 3 and i % 5
    // so that neighbours differ.
    for (uint32_t i = 0; i < h.vertices_written; i++) vertices.reals({static_cast<float>(i % 3), static_cast<float>(i % 5), 0});
    ChunkBytes polygons;
    polygons.strt({h.polygon_count, 8, 0}).words({h.material_index, h.polygon_vertices});
    for (uint32_t i = 0; i < h.polygon_vertices; i++)
        polygons.word(i == 0 ? static_cast<uint32_t>(h.first_index) : i % 3 + 1);
    ChunkBytes atom;
    atom.strt({1, 4, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, std::bit_cast<uint32_t>(1.0f)})
        .chunk(kRwChunkMATX, identity)
        .chunk(kRwChunkMATX, identity)
        .chunk(kRwChunkVLST, vertices)
        .chunk(kRwChunkPLST, polygons);
    ChunkBytes clump;
    // RALT comes first and TELT must follow it; MALT then comes before the ATOM whose polygons
    // index into it.
    clump.chunk(kRwChunkRALT, rasters);
    if (h.texture_table) clump.chunk(kRwChunkTELT, textures);
    clump.chunk(kRwChunkMALT, materials).chunk(kRwChunkATOM, atom);
    return ChunkBytes().chunk(kRwChunkCLUM, clump).bytes;
}

TEST_F(ChunkFileTest, HandMadeClumpsAreCheckedAgainstTheirBodies) {
    struct Case {
        const char* what;
        std::function<void(HandClump&)> change;
        int32_t result;
        int32_t error;
    } cases[] = {
        {"as made", [](HandClump&) {}, 1, 0},
        {"a polygon over corner slot 0", [](HandClump& h) { h.first_index = -7; }, 1, 0},
        {"a texture record of 20 bytes", [](HandClump& h) { h.texture_record = 20; }, 1, 0},
        {"a texture record shorter than its words", [](HandClump& h) { h.texture_record = 12; }, 0, 90},
        {"more polygons than the body holds", [](HandClump& h) { h.polygon_count = 1000; }, 0, 90},
        {"no material of index 0", [](HandClump& h) { h.material_index = 0; }, 1, 1},
        {"no material of index 5", [](HandClump& h) { h.material_index = 5; }, 1, 1},
        {"render kind beyond the renderers", [](HandClump& h) { h.render_kind = 64; }, 0, 90},
        {"fewer slots than the corners", [](HandClump& h) { h.vertex_count = h.vertices_written = 7; }, 0, 90},
        {"more vertices than the body holds", [](HandClump& h) { h.vertex_count = 1000; }, 0, 90},
        {"a polygon of 256 vertices", [](HandClump& h) { h.polygon_vertices = 256; }, 0, 90},
        {"a polygon of one vertex", [](HandClump& h) { h.polygon_vertices = 1; }, 0, 90},
        {"no texture table in its place", [](HandClump& h) { h.texture_table = false; }, 0, 90},
    };
    for (const Case& c : cases) {
        HandClump h;
        c.change(h);
        // A valid clump follows: a failed read must not reach into it.
        std::vector<uint8_t> file = hand_clump(h);
        // Appended directly after, so a count that overruns the first body meets well-formed chunk
        // bytes instead of the end of the buffer.
        std::vector<uint8_t> next = hand_clump(HandClump());
        file.insert(file.end(), next.begin(), next.end());
        Clump* read = nullptr;
        Reader r(file);
        ASSERT_TRUE(RwFindChunk(r.stream, kRwChunkCLUM));
        // Missing materials still read, with result 1 and error 1; every other listed fault gives
        // 0 and error 90.
        EXPECT_EQ(RwReadChunk(r.stream, kRwChunkCLUM, &read, 0), c.result) << c.what;
        EXPECT_EQ(RwTakeLastError(), c.error) << c.what;
        if (c.result) {
            // The count leaves out the eight corner slots: 11 records read give 3.
            EXPECT_EQ(RwGetClumpVertexCount(read), 3) << c.what;
            ASSERT_EQ(read->drawn->count, 1) << c.what;
            Material* m = static_cast<Polygon*>(read->drawn->items[0])->material;
            // A missing material leaves the polygon the current one.
            EXPECT_EQ(m == RwGetCurrentMaterial(), c.error == 1) << c.what;
            Polygon* p = static_cast<Polygon*>(read->drawn->items[0]);
            // Only the -7 case points the first polygon vertex at corner slot 0.
            EXPECT_EQ(p->vertices[0] == &read->vertices->vertices[0], h.first_index == -7) << c.what;
            EXPECT_EQ(p->vertices[1], &read->vertices->vertices[kRwBoxCorners + 1]) << c.what;
            if (h.texture_record) {
                ASSERT_NE(m->texture, nullptr) << c.what;
                EXPECT_STREQ(RwGetTextureName(m->texture), "hand");
                // The raster's last row is the word 4, bytes 0 0 0 4, so the pixel at 3 × stride +
                // 3 is 4.
                EXPECT_EQ(m->texture->raster->pixels[3 * m->texture->raster->stride + 3], 4);
            }
            RwDestroyClump(read);
        }
    }
}

// Every chunk the reader takes at the top level, built by hand from its
// layout (clumps and scenes have hand-made tests of their own). The simple
// ones also write back byte for byte.
TEST_F(ChunkFileTest, EveryTopLevelChunkBuiltByHandReadsWhatItsBytesSay) {
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    // A 16-word matrix whose translation x, y, z sits in words 12 to 14; the MATX case checks this
    // exact order back.
    auto matrix = [&](float x, float y, float z) {
        return ChunkBytes().strt({0, bits(1), 0, 0, bits(-1), 0, 0, 0, 0, 0, bits(1), 0, bits(x), bits(y), bits(z), bits(1)});
    };
    // Renders n 32-bit words as decimal text for comparison.
    auto words = [](const void* p, int n) {
        std::string out;
        for (int i = 0; i < n; i++) out += std::to_string(static_cast<const uint32_t*>(p)[i]) + " ";
        return out;
    };
    // Renders floats with %g so that exact values such as 0.125 print briefly.
    auto floats = [](const float* p, int n) {
        std::string out;
        char text[32];
        for (int i = 0; i < n; i++) {
            std::snprintf(text, sizeof text, "%g ", p[i]);
            out += text;
        }
        return out;
    };
    std::vector<uint8_t> palette;
    // Entry i is i, 255 - i, i / 2 and a zero fourth byte: 256 × 4 = 1024 bytes.
    for (int i = 0; i < 256; i++) palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0});
    // A 4 × 8 raster at stride 4 needs exactly 32 bytes, which the texels 100 to 131 fill.
    ChunkBytes frames = ChunkBytes().strt({4, 8, 8, 4});
    ChunkBytes texels;
    for (int i = 0; i < 32; i++) texels.bytes.push_back(static_cast<uint8_t>(100 + i));
    frames.chunk(kRwChunkDATA, texels);

    struct Case {
        const char* what;
        uint32_t id;
        std::vector<uint8_t> file;
        int32_t argument;
        std::function<std::string(void*)> describe;   // of what the read stored at out
        bool writes_back;
    } cases[] = {
        {"STRT", kRwChunkSTRT, ChunkBytes().strt({7, 8, 9}).bytes, 12, [&](void* out) { return words(out, 3); }, true},
        {"STNG", kRwChunkSTNG, ChunkBytes().text("hand").bytes, 0,
         [](void* out) {
             char* text = *static_cast<char**>(out);
             std::string got = text;
             std::free(text);
             return got;
         },
         true},
        {"DATA", kRwChunkDATA, ChunkBytes().chunk(kRwChunkDATA, ChunkBytes().word(0x01020304)).bytes, 0,
         [](void* out) {
             auto* block = static_cast<StreamBlock*>(out);
             std::string got = std::to_string(block->size) + ": " + std::to_string(block->data[0]) + " " +
                               std::to_string(block->data[3]);
             std::free(block->data);
             return got;
         },
         true},
        {"PALL", kRwChunkPALL, ChunkBytes().chunk(kRwChunkPALL, ChunkBytes().raw(palette)).bytes, 0,
         [](void* out) {
             auto* p = static_cast<uint8_t*>(out);
             std::string got;
             for (int i : {4, 4 * 255}) got += std::to_string(p[i]) + " " + std::to_string(p[i + 1]) + " " + std::to_string(p[i + 2]) + " " + std::to_string(p[i + 3]) + " ";
             return got;
         },
         false},
        {"MATX", kRwChunkMATX, ChunkBytes().chunk(kRwChunkMATX, matrix(5, 6, 7)).bytes, 0,
         [&](void* out) {
             Matrix* m = *static_cast<Matrix**>(out);
             float e[16];
             RwGetMatrixElements(m, e);
             return floats(e, 16);
         },
         true},
        {"V3D ", kRwChunkV3D, ChunkBytes().chunk(kRwChunkV3D, ChunkBytes().strt({bits(1.5f), bits(-2), bits(3)})).bytes, 0,
         [&](void* out) { return floats(static_cast<float*>(out), 3); }, true},
        {"RECT", kRwChunkRECT, ChunkBytes().chunk(kRwChunkRECT, ChunkBytes().strt({4, 5, 640, 480})).bytes, 0,
         [&](void* out) { return words(out, 4); }, true},
        {"RAST", kRwChunkRAST,
         ChunkBytes().chunk(kRwChunkRAST, ChunkBytes().strt({3, 2, 8, 4}).chunk(kRwChunkDATA, ChunkBytes().words({0x01020300, 0x04050600}))).bytes,
         0,
         [](void* out) {
             Raster* r = *static_cast<Raster**>(out);
             std::string got = std::to_string(r->width) + "x" + std::to_string(r->height) + " " +
                               std::to_string(r->pixels[2]) + " " + std::to_string(r->pixels[r->stride + 1]);
             RwDestroyRaster(r);
             return got;
         },
         false},
        {"TEXU", kRwChunkTEXU, ChunkBytes().chunk(kRwChunkTEXU, ChunkBytes().strt({1, 2, 1, 1}).text("hand").chunk(kRwChunkRAST, frames)).bytes,
         kRwChunkRasters,
         [](void* out) {
             Texture* t = *static_cast<Texture**>(out);
             std::string got = std::string(RwGetTextureName(t)) + " " + std::to_string(t->raster->height) + " frame " +
                               std::to_string(t->frame) + " of " + std::to_string(t->frame_count) + " texel " +
                               std::to_string(t->raster->pixels[31]);
             RwDestroyTexture(t);
             return got;
         },
         false},
        {"MATR", kRwChunkMATR,
         ChunkBytes().chunk(kRwChunkMATR, ChunkBytes().strt({0, 12, 9, bits(0.5f), bits(0.25f), bits(0.125f), bits(1), bits(0.125f), bits(0.5f), bits(0.375f)})).bytes,
         0,
         [&](void* out) {
             // The expected 12 and 9 are the body's second and third words; the seven reals follow
             // in the order colour, opacity, ambient, diffuse, specular.
             Material* m = *static_cast<Material**>(out);
             RwV3d colour{};
             RwGetMaterialColor(m, &colour);
             float values[7] = {colour.x, colour.y, colour.z, RwGetMaterialOpacity(m), m->ambient, m->diffuse, m->specular};
             std::string got = std::to_string(m->render_kind) + " " + std::to_string(m->mode_bits) + " " + floats(values, 7);
             RwReleaseMaterial(m);
             return got;
         },
         false},
        {"CAME", kRwChunkCAME,
         ChunkBytes()
             .chunk(kRwChunkCAME, ChunkBytes()
                                      .strt({kRwParallel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, bits(0.5f), bits(50), 0, 0,
                                             bits(2), bits(1.5f), bits(0.5f), bits(0.25f), 0})
                                      .chunk(kRwChunkMATX, matrix(1, 2, 3))
                                      .chunk(kRwChunkV3D, ChunkBytes().strt({bits(0.25f), bits(-0.5f), 0})))
             .bytes,
         0,
         [&](void* out) {
             // The view offset comes from the trailing V3D chunk (0.25, -0.5), the position from
             // the matrix translation (1, 2, 3), near and far from words 14 and 15, and the window
             // from words 18 and 19.
             Camera* c = *static_cast<Camera**>(out);
             RwV3d offset{}, position{};
             float w = 0, h = 0;
             RwGetCameraViewOffset(c, &offset);
             RwGetCameraPosition(c, &position);
             RwGetCameraViewWindow(c, &w, &h);
             float values[9] = {RwGetCameraNearClip(c), RwGetCameraFarClip(c), w, h, offset.x, offset.y, position.x, position.y, position.z};
             std::string got = std::to_string(RwGetCameraProjection(c)) + " " + floats(values, 9);
             RwDestroyCamera(c);
             return got;
         },
         false},
        {"LITE", kRwChunkLITE,
         ChunkBytes()
             .chunk(kRwChunkLITE, ChunkBytes()
                                      .strt({kRwPointLight, kRwOff, bits(3), bits(0.25f), bits(0.0625f), bits(64), bits(0.5f), 0,
                                             bits(15.5f), bits(31.5f), bits(0.5f), 0, 0, bits(-1)})
                                      .chunk(kRwChunkMATX, matrix(4, 5, 6)))
             .bytes,
         0,
         [&](void* out) {
             // Radius 3 and the colour values 15.5 and 31.5 come straight from the body,
             // clump_direction.z is its final -1, and the position is the matrix translation 4, 5,
             // 6.
             Light* l = *static_cast<Light**>(out);
             RwV3d position{};
             RwGetLightPosition(l, &position);
             float values[9] = {RwGetLightRadius(l), l->cone, l->colour[0], l->colour[1], l->colour[2], l->clump_direction.z,
                                position.x, position.y, position.z};
             std::string got = std::to_string(RwGetLightType(l)) + " " + std::to_string(RwGetLightState(l)) + " " + floats(values, 9);
             RwDestroyLight(l);
             return got;
         },
         false},
    };
    // Indexed like cases. PALL shows that the reader filled bytes 0 to 2 of entries 1 and 255 and
    // left byte 3 at the 0xEE fill, printed as 238. RAST rows are 01 02 03 00 and 04 05 06 00, so
    // pixels[2] is 3 and pixels[stride + 1] is 5.
    const std::string expected[] = {
        "7 8 9 ",
        "hand",
        "4: 1 4",
        "1 254 0 238 255 0 127 238 ",
        "0 1 0 0 -1 0 0 0 0 0 1 0 5 6 7 1 ",
        "1.5 -2 3 ",
        "4 5 640 480 ",
        "3x2 3 5",
        "hand 8 frame 1 of 2 texel 131",
        "12 9 0.5 0.25 0.125 1 0.125 0.5 0.375 ",
        "2 0.5 50 2 1.5 0.25 -0.5 1 2 3 ",
        "2 1 3 0.5 15.5 31.5 0.5 -1 4 5 6 ",
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        // Filled with 0xEE so that bytes the reader leaves alone stay visible; alignas(8) lets
        // pointers and a StreamBlock be stored there.
        alignas(8) uint8_t out[1024];
        std::memset(out, 0xEE, sizeof out);
        Reader r(c.file);
        ASSERT_TRUE(RwFindChunk(r.stream, c.id)) << c.what;
        ASSERT_EQ(RwReadChunk(r.stream, c.id, out, c.argument), 1) << c.what << " " << RwPeekLastError();
        // Each read must consume its chunk to the last byte.
        EXPECT_EQ(r.stream->position, c.file.size()) << c.what;
        if (c.writes_back) {
            const void* object = out;
            StreamBlock data{};
            // STNG and MATX store a pointer at out, and the writer is given the object it points
            // to.
            if (c.id == kRwChunkSTNG || c.id == kRwChunkMATX) object = *reinterpret_cast<void**>(out);
            if (c.id == kRwChunkDATA) {
                // A copy of the block, so object can point at it while out keeps the original for
                // describe to free.
                data = *reinterpret_cast<StreamBlock*>(out);
                object = &data;
            }
            // STRT needs its byte count to write; every other id takes 0.
            EXPECT_EQ(write_chunk(c.id, object, c.id == kRwChunkSTRT ? c.argument : 0), c.file) << c.what;
            // For MATX, describe does not destroy the matrix, so it is destroyed here, and
            // continue skips the shared check so describe does not run twice.
            if (c.id == kRwChunkMATX) {
                std::string got = c.describe(out);
                RwDestroyMatrix(*reinterpret_cast<Matrix**>(out));
                EXPECT_EQ(got, expected[i]) << c.what;
                continue;
            }
        }
        EXPECT_EQ(c.describe(out), expected[i]) << c.what;
    }
    EXPECT_EQ(RwTakeLastError(), 0);
}

// Writing a clump while a caller's tables are current: the clump gathers
// its own, leaves the caller's alone and reads back whole.
TEST_F(ChunkFileTest, AClumpWrittenWhileACallersTablesAreCurrentReadsBackWhole) {
    Clump* original = make_clump();
    // Makes a caller's set of tables current before the write.
    BinaryObjects* callers = RwBeginBinaryObjects();
    ASSERT_NE(callers, nullptr);
    std::vector<uint8_t> file = write_chunk(kRwChunkCLUM, original, 0);
    uint32_t size = RwGetChunkSize(kRwChunkCLUM, original, 0);
    EXPECT_EQ(callers->materials->count, 0);
    EXPECT_EQ(callers->clumps->count, 0);
    // The caller's set is still current after the write and is ended by the caller.
    EXPECT_EQ(RwGetCurrentBinaryObjects(), callers);
    RwEndBinaryObjects(callers);
    // The size, taken while the caller's tables were current, still matches the bytes written.
    EXPECT_EQ(file.size(), size);

    Clump* read = nullptr;
    ASSERT_EQ(read_first(file, kRwChunkCLUM, &read, 0), 1) << RwPeekLastError();
    EXPECT_EQ(RwTakeLastError(), 0);   // every polygon found its material
    EXPECT_EQ(describe(read, 0), describe(original, 0));
    RwDestroyClump(read);
    RwDestroyClump(original);
}

TEST_F(ChunkFileTest, BadTextsRastersAndTexturesAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        uint32_t id;
        int32_t error;
    } cases[] = {
        {"text without its end", ChunkBytes().chunk(kRwChunkSTNG, ChunkBytes().raw({'a', 'b', 'c', 'd'})).bytes,
         kRwChunkSTNG, 90},
        {"raster rows past the data",
         ChunkBytes()
             .chunk(kRwChunkRAST, ChunkBytes().strt({4, 4, 8, 4}).chunk(kRwChunkDATA, ChunkBytes().words({0, 0})))
             .bytes,
         kRwChunkRAST, 90},
        {"raster rows narrower than their pixels",
         ChunkBytes()
             .chunk(kRwChunkRAST, ChunkBytes().strt({400000, 1, 8, 0}).chunk(kRwChunkDATA, ChunkBytes()))
             .bytes,
         kRwChunkRAST, 90},
        {"raster of another depth",
         ChunkBytes()
             .chunk(kRwChunkRAST, ChunkBytes().strt({1, 1, 16, 4}).chunk(kRwChunkDATA, ChunkBytes().word(0)))
             .bytes,
         kRwChunkRAST, 24},
        {"texture without name or raster", ChunkBytes().chunk(kRwChunkTEXU, ChunkBytes().strt({0, 1, 0, 1}).text("")).bytes,
         kRwChunkTEXU, 94},
        {"chunk longer than the stream", ChunkBytes().word(kRwChunkDATA).word(0xFFFFFFF0u).word(1).bytes, kRwChunkDATA,
         88},
    };
    // Each file is refused: 4 × 4 at stride 4 needs 16 data bytes but gets 8; width 400000 at
    // stride 0 cannot hold a row; depth 16 gives 24 instead of 90; and a length of 0xFFFFFFF0 runs
    // far past a 12-byte stream.
    for (const Case& c : cases) {
        // Four zeroed pointer slots give every output type room, whichever id is read.
        void* out[4] = {};
        EXPECT_EQ(read_first(c.file, c.id, out, 0), 0) << c.what;
        EXPECT_EQ(RwTakeLastError(), c.error) << c.what;
    }
    void* out = nullptr;
    Reader r(cases[0].file);
    // Reading with this id fails with 89, the same code the writer gave it.
    EXPECT_EQ(RwReadChunk(r.stream, 0x41424344, &out, 0), 0);
    EXPECT_EQ(RwTakeLastError(), 89);
}

// Every cut and every damaged byte of a real file reads as an error or as
// some clump, never past the data (ASan watches).
TEST_F(ChunkFileTest, TruncatedAndDamagedFilesNeverCrash) {
    constexpr int32_t kAll = kRwChunkNormals | kRwChunkUV | kRwChunkShades | kRwChunkRasters | kRwChunkTags;
    Clump* original = make_clump();
    std::vector<uint8_t> file = write_chunk(kRwChunkCLUM, original, kAll);
    RwDestroyClump(original);
    // Every prefix, from zero bytes up to one byte short of the whole file, must fail with a
    // nonzero error.
    for (size_t n = 0; n < file.size(); n++) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(n));
        Clump* read = nullptr;
        EXPECT_EQ(read_first(cut, kRwChunkCLUM, &read, kAll), 0) << n;
        EXPECT_NE(RwTakeLastError(), 0) << n;
    }
    for (size_t i = 0; i < file.size(); i++) {
        // Each byte is set to 0x00, 0xFF and 0x7F in turn; a read that succeeds is destroyed, and
        // the error is cleared either way so the cases stay independent.
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x7F}}) {
            std::vector<uint8_t> damaged = file;
            damaged[i] = value;
            Clump* read = nullptr;
            if (read_first(damaged, kRwChunkCLUM, &read, kAll)) RwDestroyClump(read);
            RwTakeLastError();
        }
    }
}

}  // namespace
