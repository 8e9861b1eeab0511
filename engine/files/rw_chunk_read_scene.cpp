// Reading scenes with their lights and clumps, cameras and lights.
#include <cstring>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_scene.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_chunk_body.h"
#include "engine/files/rw_chunk_tables.h"
#include "engine/files/rw_chunk_words.h"

namespace {

// The camera struct is 23 words and the light struct 14.
constexpr uint32_t kCameraBytes = 92;
constexpr uint32_t kLightBytes = 56;

// Does the same MATX check as the clump reader but hands back the 16 floats, so the caller decides
// when to apply them.
bool read_elements(ChunkBody& parent, float* e) {
    ChunkBody body;
    uint32_t w[16];
    if (!RwOpenSubChunk(parent, kRwChunkMATX, &body) || !RwReadStructChunk(body, w, sizeof w) ||
        !RwFinishChunkBody(body))
        return false;
    if (!RwFloatsAreFinite(w, 16)) {
        RwSetLastError(90);
        return false;
    }
    for (int i = 0; i < 16; i++) e[i] = RwBitsFloat(w[i]);
    return true;
}

int32_t i32(uint32_t w) { return static_cast<int32_t>(w); }
float f32(uint32_t w) { return RwBitsFloat(w); }

bool set_camera(Camera* c, const uint32_t* s) {
    // The setters are chained in this order, and the first that fails stops the rest. Words 14, 15
    // and 18 to 22 are the floats the caller checked.
    return RwSetCameraProjection(c, i32(s[0])) && RwSetCameraBackgroundColor(c, f32(s[20]), f32(s[21]), f32(s[22])) &&
           RwSetCameraNearClip(c, f32(s[14])) && RwSetCameraFarClip(c, f32(s[15])) &&
           RwSetCameraBackdropOffset(c, i32(s[1]), i32(s[2])) &&
           RwSetCameraBackdropViewport(c, i32(s[3]), i32(s[4]), i32(s[5]), i32(s[6])) &&
           RwSetCameraViewport(c, i32(s[7]), i32(s[8]), i32(s[9]), i32(s[10])) &&
           RwSetCameraViewWindow(c, f32(s[18]), f32(s[19]));
}

bool read_camera_body(ChunkBody& body, Camera** out, int32_t flags) {
    uint32_t s[kCameraBytes / 4];
    if (!RwReadStructChunk(body, s, kCameraBytes)) return false;
    const uint32_t floats[] = {s[14], s[15], s[18], s[19], s[20], s[21], s[22]};
    // Word 11 and word 12, passed to RwCreateCamera, must not be negative.
    if (!RwFloatsAreFinite(floats, 7) || i32(s[11]) < 0 || i32(s[12]) < 0) {
        RwSetLastError(90);
        return false;
    }
    Camera* c = RwCreateCamera(i32(s[11]), i32(s[12]), nullptr);
    if (!c) return false;
    float e[16];
    uint32_t offset[3];
    ChunkBody v3d;
    // The sub-chunks come as MATX, then a three-word V3D. Only the first two V3D words are checked
    // and used.
    bool ok = set_camera(c, s) && read_elements(body, e) && RwOpenSubChunk(body, kRwChunkV3D, &v3d) &&
              RwReadStructChunk(v3d, offset, sizeof offset) && RwFinishChunkBody(v3d);
    if (ok && !RwFloatsAreFinite(offset, 2)) {
        RwSetLastError(90);
        ok = false;
    }
    if (ok) {
        // The matrix is applied only once both sub-chunks have been read, and then the camera is
        // marked changed.
        RwSetMatrixElements(RwGetCameraMatrixPointer(c), e);
        RwMarkCameraChanged(c);
        ok = RwSetCameraViewOffset(c, f32(offset[0]), f32(offset[1])) != nullptr;
    }
    // A non-zero word 13 means a RAST chunk holding the backdrop follows.
    if (ok && s[13] != 0) {
        ChunkBody r;
        Raster* backdrop = nullptr;
        ok = RwOpenSubChunk(body, kRwChunkRAST, &r) && RwReadRasterBody(r, &backdrop, flags) && RwFinishChunkBody(r);
        if (ok && !RwSetCameraBackdrop(c, backdrop)) {
            // The camera did not take the raster, so it is freed here.
            RwDestroyRaster(backdrop);
            ok = false;
        }
    }
    // Any failure after creation frees the camera, and *out stays untouched.
    if (!ok) {
        RwDestroyCamera(c);
        return false;
    }
    *out = c;
    return true;
}

bool read_light_body(ChunkBody& body, Light** out) {
    uint32_t s[kLightBytes / 4];
    float e[16];
    // The struct comes first, then the matrix chunk.
    if (!RwReadStructChunk(body, s, kLightBytes) || !read_elements(body, e)) return false;
    const uint32_t floats[] = {s[2], s[3], s[4], s[5], s[6], s[8], s[9], s[10], s[11], s[12], s[13]};
    // The type picks the lighting's path and the state the scene's list.
    if (!RwFloatsAreFinite(floats, 11) || i32(s[0]) < kRwDirectionalLight || i32(s[0]) > kRwSpotLight ||
        (i32(s[1]) != kRwOff && i32(s[1]) != kRwOn)) {
        RwSetLastError(90);
        return false;
    }
    // Created with fixed defaults; the type, state and the fields below are then set from the
    // file.
    Light* light = RwCreateLight(kRwDirectionalLight, 0.0f, 0.0f, 1.0f, 1.0f);
    if (!light) return false;
    RwSetMatrixElements(&light->matrix, e);
    light->type = i32(s[0]);
    // The state goes through its setter, while the other fields are written directly.
    RwSetLightState(light, i32(s[1]));
    light->radius = f32(s[2]);
    light->clump_radius = f32(s[3]);
    light->clump_radius_squared = f32(s[4]);
    light->cutoff_squared = f32(s[5]);
    light->cone = f32(s[6]);
    for (int k = 0; k < 3; k++) light->colour[k] = f32(s[8 + k]);
    light->clump_direction = {f32(s[11]), f32(s[12]), f32(s[13])};
    RwRaiseSceneLightStamp(light->scene);
    *out = light;
    return true;
}

// A "STRT" count of the chunks that follow it; each takes a header at least.
bool read_count(ChunkBody& body, int32_t* count) {
    uint32_t w = 0;
    if (!RwReadStructChunk(body, &w, sizeof w)) return false;
    *count = i32(w);
    // For example, a count of 3 needs at least 3 * kRwChunkHeaderBytes left in the body.
    if (*count < 0 || static_cast<uint64_t>(*count) * kRwChunkHeaderBytes > body.left) {
        RwSetLastError(90);
        return false;
    }
    return true;
}

bool read_scene_lights(ChunkBody& body, Scene* scene) {
    int32_t count = 0;
    if (!read_count(body, &count)) return false;
    for (int32_t i = 0; i < count; i++) {
        ChunkBody sub;
        Light* light = nullptr;
        if (!RwOpenSubChunk(body, kRwChunkLITE, &sub) || !read_light_body(sub, &light)) return false;
        // Added before its body is finished, so that the scene takes it with
        // it should the rest fail.
        RwAddLightToScene(scene, light);
        if (!RwFinishChunkBody(sub)) return false;
    }
    return true;
}

bool read_scene_clumps(ChunkBody& body, Scene* scene, int32_t flags) {
    int32_t count = 0;
    if (!read_count(body, &count)) return false;
    for (int32_t i = 0; i < count; i++) {
        Clump* clump = nullptr;
        if (!RwReadAtomChunk(body, &clump, flags)) return false;
        // A clump the scene would not take is destroyed here. A failed read returns at once.
        if (!RwAddClumpToScene(scene, clump)) {
            RwDestroyClump(clump);
            return false;
        }
    }
    return true;
}

bool read_scene_body(ChunkBody& body, Scene** out, int32_t flags) {
    Scene* scene = RwCreateScene();
    if (!scene) return false;
    BinaryObjects* tables = RwBeginBinaryObjects();
    if (!tables) {
        RwDestroyScene(scene);
        return false;
    }
    // Reads the object tables, then the lights, then the clumps. The tables are ended either way,
    // and on failure the scene is destroyed.
    bool ok = RwReadObjectTables(body, flags) && read_scene_lights(body, scene) &&
              read_scene_clumps(body, scene, flags);
    RwEndReadObjects(tables);
    if (!ok) {
        RwDestroyScene(scene);
        return false;
    }
    *out = scene;
    return true;
}

}  // namespace

bool RwReadOtherChunkBody(uint32_t id, ChunkBody& body, void* out, int32_t flags) {
    switch (id) {
    // Dispatches on the chunk id. Any id other than these three sets error 89.
    case kRwChunkCAME: return read_camera_body(body, static_cast<Camera**>(out), flags);
    case kRwChunkLITE: return read_light_body(body, static_cast<Light**>(out));
    case kRwChunkSCEN: return read_scene_body(body, static_cast<Scene**>(out), flags);
    default: RwSetLastError(89); return false;
    }
}

void RwDiscardReadObject(uint32_t id, void* out) {
    // out must hold the pointer that a successful RwReadOtherChunkBody wrote for the same id.
    // Unknown ids are ignored.
    switch (id) {
    case kRwChunkCAME: RwDestroyCamera(*static_cast<Camera**>(out)); break;
    case kRwChunkLITE: RwDestroyLight(*static_cast<Light**>(out)); break;
    case kRwChunkSCEN: RwDestroyScene(*static_cast<Scene**>(out)); break;
    default: break;
    }
}
