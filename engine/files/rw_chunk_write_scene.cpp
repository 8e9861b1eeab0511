// Writing scenes: the tables of everything the scene's clumps use, then its
// lights and its root clumps, each with the hierarchy below it.
#include "engine/core/rw_clump.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_scene.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_chunk_tables.h"
#include "engine/files/rw_chunk_writer.h"

namespace {

Light* gather_light(Light* light, void* tables) {
    RwAddToObjectList(static_cast<BinaryObjects*>(tables)->lights, light);
    return light;
}

// Children come before their root in the walk; the root brings them all.
Clump* gather_root(Clump* clump, void*) {
    if (!clump->parent) RwGatherClumpObjects(clump);
    return clump;
}

// The tables may be a caller's and hold more than this scene: only what the
// scene holds is written.
bool is_scene_root(const void* item, const Scene* scene) {
    const auto* c = static_cast<const Clump*>(item);
    return !c->parent && RwGetClumpScene(c) == scene;
}

bool is_scene_light(const void* item, const Scene* scene) {
    return RwGetLightScene(static_cast<const Light*>(item)) == scene;
}

void put_members(ChunkWriter& w, const ObjectList* list, const Scene* scene, bool (*member)(const void*, const Scene*),
                 uint32_t id, ChunkBodyEmitter body, int32_t flags) {
    uint32_t count = 0;
    for (int32_t i = 0; i < list->count; i++)
        if (member(list->items[i], scene)) count++;
    RwPutStruct(w, &count, 1);
    for (int32_t i = 0; i < list->count; i++)
        if (member(list->items[i], scene)) RwPutChunk(w, id, body, list->items[i], flags);
}

}  // namespace

int32_t RwGatherSceneObjects(Scene* scene) {
    BinaryObjects* tables = RwGetCurrentBinaryObjects();
    if (!tables || !scene) {
        RwSetLastError(1);
        return 0;
    }
    if (!RwForAllLightsInSceneWithPointer(scene, gather_light, tables)) return 0;
    return RwForAllClumpsInSceneWithPointer(scene, gather_root, nullptr) ? 1 : 0;
}

void RwPutSceneBody(ChunkWriter& w, const void* object, int32_t flags) {
    const auto* scene = static_cast<const Scene*>(object);
    const BinaryObjects* tables = RwGetCurrentBinaryObjects();
    RwPutObjectTables(w, flags);
    put_members(w, tables->lights, scene, is_scene_light, kRwChunkLITE, RwPutLightBody, flags);
    put_members(w, tables->clumps, scene, is_scene_root, kRwChunkATOM, RwPutAtomBody, flags);
}
