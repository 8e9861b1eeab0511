#include "game/world/rooms/archive_objects.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/lib_archive.h"

MaterialPreset g_room_material_preset = {};
MaterialPreset g_plain_material_preset = {};

namespace {

constexpr int32_t kRoomTextureModes = 2;   // foreshortened, not lit
constexpr int32_t kPlainTextureModes = 0;
constexpr int32_t kChunkReadFlags = 0;     // textures by name first, else their stored rasters
constexpr int kShadowSegments = 16;

const char* const kRoomTextureSets[] = {"par.rwb", "pav.rwb", "sof.rwb", "qua.rwb", "tap.rwb"};

// How a failure of each archive's member reading is met.
struct MemberRules {
    int archive;
    const char* memory_detail;  // fatal error 18 when the copy cannot be had
    bool read_failure_fatal;    // fatal error 6 with the name, else no object
    bool stream_failure_fatal;  // fatal error 18 with an empty detail, else no object
};
constexpr MemberRules kRwoRules = {kArchiveRwo, "leggi rwo", false, false};
constexpr MemberRules kIdeaRules = {kArchiveIde, "leggi tx", true, true};
constexpr MemberRules kRwbRules = {kArchiveRwb, "leggi rwo", true, true};

// The member copied into a memory stream's block; false when the member is
// missing (or, where the rules allow, unreadable).
bool member_block(const char* name, const MemberRules& rules, StreamBlock* block) {
    block->data = nullptr;
    block->size = 0;
    int handle = archive_handle(rules.archive);
    int32_t size = lib_find_member(name, handle);
    if (size <= 0) return false;
    auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (bytes == nullptr) fatal_error(kErrorMemory, rules.memory_detail);
    // A member shorter than a chunk id has no four bytes to clear.
    if (size >= 4) std::memset(bytes, 0, 4);
    if (lib_read_member(name, bytes, handle) != kLibOk) {
        std::free(bytes);
        if (rules.read_failure_fatal) fatal_error(kErrorOpeningFile, name);
        return false;
    }
    Stream* stream = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
    bool written = stream != nullptr && RwWriteStream(stream, bytes, static_cast<uint32_t>(size));
    bool closed = stream != nullptr && RwCloseStream(stream, block);
    std::free(bytes);
    if (!written || !closed) {
        std::free(block->data);
        block->data = nullptr;
        block->size = 0;
        if (rules.stream_failure_fatal) fatal_error(kErrorMemory, "");
        return false;
    }
    return true;
}

// The first chunk of the id in a member, read; null when there is none.
void* first_chunk(const char* name, const MemberRules& rules, uint32_t id, int32_t flags = kChunkReadFlags) {
    StreamBlock block;
    if (!member_block(name, rules, &block)) return nullptr;
    void* object = nullptr;
    Stream* stream = RwOpenStream(kRwStreamMemory, kRwStreamRead, &block);
    if (stream != nullptr) {
        if (!RwFindChunk(stream, id) || !RwReadChunk(stream, id, &object, flags)) object = nullptr;
        RwCloseStream(stream, nullptr);
    }
    std::free(block.data);
    return object;
}

void apply_preset(const MaterialPreset& preset, int32_t texture_modes) {
    RwSetSurface(preset.ambient, preset.diffuse, preset.specular);
    RwSetTextureModes(texture_modes);
    RwSetLightSampling(preset.light_sampling);
}

Polygon* give_material(Polygon* polygon, void* material) {
    return RwSetPolygonMaterial(polygon, static_cast<Material*>(material));
}

Clump* give_clump_material(Clump* clump, void* material) {
    return RwForAllClumpPolygonsWithPointer(clump, give_material, material) != nullptr ? clump : nullptr;
}

}  // namespace

void reset_material_presets() {
    g_room_material_preset = {0.4f, 0.4f, 0.0f, 2};
    g_plain_material_preset = {0.4f, 0.4f, 0.0f, 2};
}

Clump* load_rwo_clump(const char* name) { return static_cast<Clump*>(first_chunk(name, kRwoRules, kRwChunkCLUM)); }

void load_stream_from_archive(const char* name, StreamBlock* block) { member_block(name, kRwbRules, block); }

Texture* load_idea_texture(const char* name) {
    return static_cast<Texture*>(first_chunk(name, kIdeaRules, kRwChunkTEXU));
}

Texture* load_own_idea_texture(const char* name) {
    auto* read = static_cast<Texture*>(first_chunk(name, kIdeaRules, kRwChunkTEXU, kRwChunkRasters));
    if (read == nullptr) return nullptr;
    // The reader enters what it makes in the top dictionary, which in an
    // apartment goes with the rooms: the caller gets a copy that no
    // dictionary holds, so that only the caller destroys it.
    Raster* copy = RwDuplicateRaster(RwGetTextureRaster(read));
    Texture* own = copy != nullptr ? RwCreateTextureFromRaster(copy) : nullptr;
    if (own == nullptr) {
        if (copy != nullptr) RwDestroyRaster(copy);
    } else {
        RwSetTextureFrameStep(own, RwGetTextureFrameStep(read));
        RwSetTextureFrame(own, RwGetTextureFrame(read));
    }
    RwDestroyTexture(read);
    return own;
}

void load_room_textures() {
    for (const char* set : kRoomTextureSets) {
        StreamBlock block = {nullptr, 0};
        load_stream_from_archive(set, &block);
        if (block.data == nullptr) continue;
        if (Stream* stream = RwOpenStream(kRwStreamMemory, kRwStreamRead, &block)) {
            // Every texture of the set, not only the first.
            Texture* texture = nullptr;
            while (RwFindChunk(stream, kRwChunkTEXU) && RwReadChunk(stream, kRwChunkTEXU, &texture, kChunkReadFlags)) {
            }
            RwCloseStream(stream, nullptr);
        }
        std::free(block.data);
    }
}

void free_room_textures() {}

void apply_room_material_preset() { apply_preset(g_room_material_preset, kRoomTextureModes); }

void apply_plain_material_preset() {
    apply_preset(g_plain_material_preset, kPlainTextureModes);
    RwSetTexture(nullptr);
}

void translate_clump(Clump* clump, float x, float z) {
    Matrix move;
    RwMakeIdentityMatrix(&move);
    RwTranslateMatrix(&move, x, 0.0f, z, kRwReplace);
    RwTransformClump(clump, &move, kRwPostConcat);
}

Clump* load_tree_model(Material* material, float a, float b) {
    Clump* tree = load_rwo_clump("oro.rwo");
    if (tree == nullptr) return nullptr;
    RwForAllClumpsInHierarchyWithPointer(tree, give_clump_material, material);
    Matrix scale;
    RwMakeIdentityMatrix(&scale);
    if (RwScaleMatrix(&scale, a, b, a, kRwReplace) == nullptr) fatal_error(kErrorMemory, "matrix");
    RwTransformClump(tree, &scale, kRwReplace);
    return tree;
}

Clump* build_shadow_disc(float radius, int segments) {
    RwModelBegin();
    RwClumpBegin();
    RwSetTexture(nullptr);
    RwSetTextureModes(0);
    RwSetLightSampling(1);
    RwSetSurface(0.0f, 0.0f, 0.0f);
    RwSetColor(0.0f, 0.0f, 0.0f);
    RwSetOpacity(0.5f);
    RwDisc(0.0f, radius, segments);
    Clump* disc = RwClumpEnd(nullptr);
    RwModelEnd();
    return disc;
}

Clump* make_shadow_disc(float x, float z, float radius, Scene* scene) {
    Clump* disc = build_shadow_disc(radius, kShadowSegments);
    if (disc == nullptr) return nullptr;
    Matrix place;
    RwMakeIdentityMatrix(&place);
    RwTranslateMatrix(&place, x, 0.0f, z, kRwReplace);
    RwTransformClump(disc, &place, kRwReplace);
    RwAddClumpToScene(scene, disc);
    return disc;
}
