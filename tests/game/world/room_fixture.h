// Rooms built from files a test writes: the engine on the null device with
// the driver's texture size, a data drive whose archives hold the test's
// catalogues, room and apartment files, rwo.lib models (made with the
// modelling calls and written with the chunk writer) and ide.lib textures,
// and a few named textures in the cycle's dictionary.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "drivers/rez8/rez8_driver.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_vertex.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_texture_coords.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "engine/files/rw_stream.h"
#include "game/world/rooms/archive_objects.h"
#include "game/world/rooms/catalogues.h"
#include "tests/engine/core/engine_test_support.h"
#include "tests/game/world/test_data_drive.h"

class RoomFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        open_null_engine();
        g_rw_engine->device.textureWidth = kRez8TextureSize;
        g_rw_engine->device.textureHeight = kRez8TextureSize;
        RwSetTextureSearchMode(2);
        RwPushTextureDictionary();
        reset_material_presets();
        g_scene_archive = kArchiveVsg0;
    }
    void TearDown() override {
        close_archives();
        EngineTest::TearDown();
    }

    // A texture of one colour entered under the name.
    static Texture* texture(const char* name, uint8_t colour = 40) {
        Raster* raster = RwCreateRaster(kRez8TextureSize, kRez8TextureSize);
        for (int y = 0; y < raster->height; ++y)
            for (int x = 0; x < raster->width; ++x) raster->pixels[y * raster->stride + x] = colour;
        Texture* made = RwCreateTextureFromRaster(raster);
        RwAddTextureToDictionary(name, made);
        return made;
    }

    // The bytes of chunks written by the function to a memory stream.
    static std::vector<uint8_t> chunks(const std::function<bool(Stream*)>& write) {
        Stream* stream = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
        EXPECT_TRUE(write(stream));
        StreamBlock block{};
        RwCloseStream(stream, &block);
        std::vector<uint8_t> bytes(block.data, block.data + block.size);
        std::free(block.data);
        return bytes;
    }

    // A model made by modelling calls inside one clump level, written as a
    // rwo.lib member.
    void model(const std::string& name, const std::function<void()>& build) {
        RwClumpBegin();
        build();
        Clump* clump = RwClumpEnd(nullptr);
        ASSERT_NE(clump, nullptr) << name;
        member(kArchiveRwo, name, chunks([&](Stream* s) { return RwWriteChunk(s, kRwChunkCLUM, clump, 0x1f) != 0; }));
        RwDestroyClump(clump);
    }

    void member(int archive, const std::string& name, std::vector<uint8_t> bytes) {
        ArchiveMember m;
        m.name = name;
        m.bytes = std::move(bytes);
        members[archive].push_back(std::move(m));
    }
    void text(int archive, const std::string& name, const std::vector<std::string>& lines) {
        members[archive].push_back(text_member(name, lines));
    }
    void catalogue(const std::string& name, const std::vector<std::string>& lines) { text(kArchiveSup, name, lines); }
    void room_file(int number, const std::vector<std::string>& lines) {
        char name[24];
        std::snprintf(name, sizeof name, "st%05d.vsg", number);
        text(kArchiveVsg0, name, lines);
    }
    void apartment_file(int number, const std::vector<std::string>& lines) {
        char name[24];
        std::snprintf(name, sizeof name, "ap%05d.vsg", number);
        text(kArchiveVsg0, name, lines);
    }

    // Writes and opens the archives (every catalogue there, empty unless
    // given) and reads the catalogues.
    void open() {
        for (const char* name : {"par.inf", "pav.inf", "sof.inf", "qua.inf", "tap.inf", "opp.inf", "opa.inf", "ogp.inf",
                                 "ogs.inf", "pmo.inf", "ter.inf", "alb.inf"}) {
            bool given = false;
            for (const ArchiveMember& m : members[kArchiveSup]) given = given || m.name == name;
            if (!given) catalogue(name, {});
        }
        drive.open_all(members);
        read_catalogues();
    }

    std::vector<ArchiveMember> members[kArchiveCount];
    TestDataDrive drive;
};

// What a test reads back from built clumps.
namespace room_test {

inline std::vector<Polygon*> polygons(Clump* clump) {
    std::vector<Polygon*> out;
    RwForAllClumpPolygonsWithPointer(
        clump,
        [](Polygon* p, void* list) {
            static_cast<std::vector<Polygon*>*>(list)->push_back(p);
            return p;
        },
        &out);
    return out;
}

inline std::vector<Clump*> clumps(Scene* scene) {
    std::vector<Clump*> out;
    RwForAllClumpsInSceneWithPointer(
        scene,
        [](Clump* c, void* list) {
            static_cast<std::vector<Clump*>*>(list)->push_back(c);
            return c;
        },
        &out);
    return out;
}

inline std::vector<Clump*> tagged(Scene* scene, int32_t tag) {
    std::vector<Clump*> out;
    for (Clump* c : clumps(scene))
        if (RwGetClumpTag(c) == tag) out.push_back(c);
    return out;
}

struct Corner {
    RwV3d at;
    RwUV uv;
};

// A polygon's corners in drawing order, in its clump's space.
inline std::vector<Corner> corners(Polygon* polygon) {
    int32_t index[kRwMaxPolygonVertices];
    int32_t n = RwGetPolygonVertexIndices(polygon, index);
    std::vector<Corner> out;
    for (int32_t k = 0; k < n; ++k) {
        Corner c{};
        RwGetVertexPosition(polygon->clump, index[k], &c.at);
        RwGetVertexUV(polygon->clump, index[k], &c.uv);
        out.push_back(c);
    }
    return out;
}

// The lowest and highest corner in y.
inline void y_range(Polygon* polygon, float* low, float* high) {
    *low = 1e9f;
    *high = -1e9f;
    for (const Corner& c : corners(polygon)) {
        *low = std::min(*low, c.at.y);
        *high = std::max(*high, c.at.y);
    }
}

inline RwV3d normal(Polygon* polygon) {
    RwV3d n;
    RwGetPolygonNormal(polygon, &n);
    return n;
}

}  // namespace room_test
