/*
 * Builds the demo's Ideas archives in memory, opens them as the data drive and checks what the
 * game's own readers load from them. Templates are loaded first, and there must be at least as
 * many as the largest operation asks for. The engine is then opened on the null device with the
 * display driver's texture size. Each template's number names a picture and a texture in the Ide
 * archive. The picture must match the template's size and fit the 160-wide box, and the texture
 * must be driver-sized, have no zero pixel and carry the number as its name.
 */
#include <gtest/gtest.h>

#include <set>

#include "demo/demo_ideas.h"
#include "drivers/rez8/rez8_driver.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_stream.h"
#include "game/world/ideas/ideas.h"
#include "kits/graphics/pcx_image.h"
#include "tests/game/world/test_data_drive.h"

namespace {

// Linear search by exact name; it returns null when nothing matches, and otherwise a pointer into
// the vector that lasts only as long as the vector is left unchanged.
const ArchiveMember* find(const std::vector<ArchiveMember>& members, const std::string& name) {
    for (const ArchiveMember& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

}  // namespace

// The demo drive's Ideas read back through the game's readers: enough
// templates for the largest operation, and for each a picture of its size
// and a texture the display driver draws whole.
TEST(DemoIdeasDataTest, EveryTemplateHasItsPictureAndTexture) {
    DemoDrive demo;
    add_demo_ideas(demo);
    // The streamed message is evaluated only when the assertion fails, so front() is read only
    // when errors holds something.
    ASSERT_TRUE(demo.errors.empty()) << demo.errors.front();
    TestDataDrive drive;
    drive.open(demo.archives[kArchiveSup]);
    load_idea_templates();
    ASSERT_GE(g_idea_templates.size(), static_cast<size_t>(kMaxIdeasPerOperation));

    int32_t status = 0;
    ASSERT_EQ(RwOpenEngine("NullDevice", &status, 0, nullptr), 1);
    // The device's texture size is set before any chunk is read, and the rasters below are checked
    // against this same size.
    g_rw_engine->device.textureWidth = kRez8TextureSize;
    g_rw_engine->device.textureHeight = kRez8TextureSize;
    std::set<int> numbers;
    for (const IdeaTemplate& t : g_idea_templates) {
        // insert().second is false for a number already seen, so two templates sharing a number
        // fail here.
        EXPECT_TRUE(numbers.insert(t.number).second) << t.number;
        const std::string number = std::to_string(t.number);
        const ArchiveMember* picture = find(demo.archives[kArchiveIde], number + ".pcx");
        ASSERT_NE(picture, nullptr) << number;
        int width = 0, height = 0;
        ASSERT_TRUE(pcx_read_info(picture->bytes.data(), picture->bytes.size(), &width, &height)) << number;
        EXPECT_EQ(width, t.width);
        EXPECT_EQ(height, t.height);
        EXPECT_LE(t.width, 160);  // within the Idea box

        const ArchiveMember* member = find(demo.archives[kArchiveIde], number + ".rwo");
        ASSERT_NE(member, nullptr) << number;
        // The block points into the member's own bytes; the stream is opened for reading only.
        StreamBlock block{const_cast<uint8_t*>(member->bytes.data()), static_cast<uint32_t>(member->bytes.size())};
        Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamRead, &block);
        Texture* texture = nullptr;
        ASSERT_TRUE(RwFindChunk(s, kRwChunkTEXU) && RwReadChunk(s, kRwChunkTEXU, &texture, kRwChunkRasters)) << number;
        RwCloseStream(s, nullptr);
        Raster* raster = RwGetTextureRaster(texture);
        ASSERT_EQ(raster->width, kRez8TextureSize);
        ASSERT_EQ(raster->height, kRez8TextureSize);
        // Counts pixels equal to 0, indexing rows by stride rather than width; the expectation is
        // that none exist.
        int see_through = 0;
        for (int y = 0; y < raster->height; ++y)
            for (int x = 0; x < raster->width; ++x) see_through += raster->pixels[y * raster->stride + x] == 0;
        EXPECT_EQ(see_through, 0) << number;
        EXPECT_STREQ(RwGetTextureName(texture), number.c_str());
    }
    // Closing the engine and taking its last error leaves the next test neither an open engine nor
    // a pending error.
    RwCloseEngine();
    RwTakeLastError();
}
