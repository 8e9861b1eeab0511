// Chunk files as the game reads its archive members: a memory stream of any
// bytes, read as clumps, scenes or a texture set. The first byte chooses
// which, and whether textures come from their stored rasters (read flag 8).
#include <cstddef>
#include <cstdint>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_stream.h"

namespace {

bool setup() {
    int32_t status = 0;
    if (!RwOpenEngine("NullDevice", &status, 0, nullptr)) return false;
    g_rw_engine->device.textureWidth = 4;
    g_rw_engine->device.textureHeight = 4;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setup();
    if (!ready || size < 1 || size > UINT32_MAX) return 0;
    bool scenes = data[0] & 4;
    bool clumps = !scenes && (data[0] & 1);
    int32_t flags = (data[0] & 2) ? kRwChunkRasters : 0;
    StreamBlock block{const_cast<uint8_t*>(data + 1), static_cast<uint32_t>(size - 1)};
    Stream* stream = RwOpenStream(kRwStreamMemory, kRwStreamRead, &block);
    if (!stream) return 0;
    // Textures read go into a dictionary of their own, dropped at the end.
    RwPushTextureDictionary();
    uint32_t id = scenes ? kRwChunkSCEN : clumps ? kRwChunkCLUM : kRwChunkTEXU;
    while (RwFindChunk(stream, id)) {
        void* object = nullptr;
        if (!RwReadChunk(stream, id, &object, flags)) break;
        if (scenes) RwDestroyScene(static_cast<Scene*>(object));
        if (clumps) RwDestroyClump(static_cast<Clump*>(object));
    }
    RwCloseStream(stream, nullptr);
    RwPopTextureDictionary();
    RwTakeLastError();
    return 0;
}
