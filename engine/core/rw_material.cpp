/*
 * Manages materials. Each is a reference-counted record from a free list that holds a device
 * colour, ambient, diffuse and specular coefficients, opacity, a texture, mode bits and a render
 * kind, plus an array of the polygons that use it. Setters that change the coefficients or the
 * render kind walk that array and reset each owning clump's light stamp; coefficient changes also
 * recompute vertex surfaces, so the lighting module relights those clumps. A module-wide stack
 * supplies the current material: push copies the one below into the next slot, and pop may leave
 * the popped material in place for reuse.
 */
#include "engine/core/rw_material.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_vertex.h"

namespace {

// Capacity of the stack at open. Push grows it by half when full.
constexpr int32_t kStackCapacity = 32;
// Starting capacity of each material's polygon array.
constexpr int32_t kPolygonListCapacity = 8;
constexpr uint8_t kOpaque = 255;

FreeList* g_materials = nullptr;
// Slots above g_top may still hold materials kept for the next push.
Material** g_stack = nullptr;
int32_t g_stack_capacity = 0;
int32_t g_top = 0;

// Records error 1 on null, so every public entry that uses it fails the same way.
bool null_check(const void* p) {
    if (p) return true;
    RwSetLastError(1);
    return false;
}

// Sets black through the device, fully opaque, no texture, and render kind 12, which is geometry
// 4, facet lit, opaque and untextured.
void set_default_appearance(Material* m) {
    m->texture = nullptr;
    m->mode_bits = kRwTextureLit;
    m->ambient = m->diffuse = m->specular = 0.0f;
    const int32_t black[3] = {0, 0, 0};
    const DeviceTable& device = g_rw_engine->device;
    m->device_colour = device.colorToDevice ? device.colorToDevice(black) : 0;
    m->opacity = kOpaque;
    m->render_kind = 12;
}

// Copies appearance only: the reference count, polygon array and user data of `to` are kept.
void copy_appearance(const Material* from, Material* to) {
    to->render_kind = from->render_kind;
    to->opacity = from->opacity;
    to->device_colour = from->device_colour;
    to->ambient = from->ambient;
    to->diffuse = from->diffuse;
    to->specular = from->specular;
    to->mode_bits = from->mode_bits;
    to->texture = from->texture;
}

// Lighting caches of the clumps that draw the material: their polygons'
// vertices average the material's coefficients.
void surface_changed(Material* m) {
    // Setting light_stamp to 0 makes RwLightClump relight that clump next time, unless the current
    // stamp is itself 0.
    if (!m->polygons) return;
    for (int32_t i = 0; i < m->polygons->count; i++) {
        auto* p = static_cast<Polygon*>(m->polygons->items[i]);
        if (p->clump) p->clump->light_stamp = 0;
        for (int v = 0; v < p->vertex_count; v++) RwRecomputeVertexSurface(p->vertices[v]);
    }
}

void kind_changed(Material* m) {
    if (!m->polygons) return;
    for (int32_t i = 0; i < m->polygons->count; i++) {
        auto* p = static_cast<Polygon*>(m->polygons->items[i]);
        if (!p->clump) continue;
        // kinds_changed tells the clump that one of its materials changed render kind.
        p->clump->kinds_changed = 1;
        p->clump->light_stamp = 0;
    }
}

// Kinds come in bands of four per geometry sampling. 0 to 3 give 1, 4 to 7 give 2, 8 to 11 give 3,
// and 12 and above give 4; for example, kind 23 gives 4.
int32_t geometry_of(uint32_t kind) {
    if (kind < 4) return 1;
    if (kind < 8) return 2;
    if (kind < 12) return 3;
    return 4;
}

// The low bit of the kind marks vertex lighting.
int32_t light_of(uint32_t kind) { return (kind & 1) ? kRwVertexLit : kRwFacet; }

// A kind outside the renderer table is treated as solid facet: it can
// only have come from outside, never from the setters.
void recompute_kind(Material* m, int32_t geometry, int32_t light) {
    // Whether a texture is present counts, not which texture.
    m->render_kind = RwComputeRenderKind(geometry, light, m->opacity, m->texture != nullptr);
    kind_changed(m);
}

float clamp_unit(float value) {
    if (value < 0.0f) return 0.0f;
    if (value >= 1.0f) return 1.0f;
    return value;
}

bool grow_stack(int32_t needed) {
    // Grows by half, or to `needed` if that is more. For example, 32 slots become 48, and the new
    // slots are set to null.
    int32_t capacity = g_stack_capacity + g_stack_capacity / 2;
    if (capacity < needed) capacity = needed;
    auto* grown = static_cast<Material**>(std::realloc(g_stack, static_cast<size_t>(capacity) * sizeof(Material*)));
    if (!grown) {
        RwSetLastError(3, static_cast<size_t>(capacity) * sizeof(Material*));
        return false;
    }
    for (int32_t i = g_stack_capacity; i < capacity; i++) grown[i] = nullptr;
    g_stack = grown;
    g_stack_capacity = capacity;
    return true;
}

void release_stack() {
    // Every slot, kept ones above a gap included.
    for (int32_t i = 0; i < g_stack_capacity; i++)
        if (g_stack[i]) RwReleaseMaterial(g_stack[i]);
    std::free(g_stack);
    g_stack = nullptr;
    g_stack_capacity = 0;
    g_top = 0;
}

}  // namespace

// Converts to 16.16 clamped below 1. For example, 0.5 gives 32768, and 1.0 or more gives 65535,
// not 65536.
int32_t RwColourToFixed(float c) {
    if (c < 0.0f) return 0;
    if (c >= 1.0f) return 65535;
    return static_cast<int32_t>(c * 65536.0f);
}

// Geometries 1 to 3 map to 0, 4 and 8 and ignore opacity and texture. Any other geometry gives 12,
// plus 2 when translucent, plus 8 when textured. Vertex lighting then adds 1; for example,
// geometry 4, opacity 128, textured and vertex lit gives 23.
uint32_t RwComputeRenderKind(int32_t geometry, int32_t light, uint8_t opacity, bool textured) {
    uint32_t kind;
    switch (geometry) {
    case 1: kind = 0; break;
    case 2: kind = 4; break;
    case 3: kind = 8; break;
    default: kind = 12 + (opacity < kOpaque ? 2u : 0u) + (textured ? 8u : 0u); break;
    }
    return kind + (light == kRwVertexLit ? 1u : 0u);
}

int32_t RwOpenMaterialModule() {
    // An open that failed part-way left its array behind; its materials
    // went with the free-list blocks.
    std::free(g_stack);
    g_stack = nullptr;
    g_stack_capacity = 0;
    g_top = 0;
    // Materials come from this free list, so every Material record must go back to it.
    g_materials = RwCreateFreeList("materiallist", sizeof(Material));
    if (!g_materials) {
        RwSetLastError(3, sizeof(Material));
        return 0;
    }
    g_stack = static_cast<Material**>(std::calloc(kStackCapacity, sizeof(Material*)));
    if (!g_stack) {
        RwSetLastError(3, kStackCapacity * sizeof(Material*));
        return 0;
    }
    g_stack_capacity = kStackCapacity;
    g_top = 0;
    // Slot 0 always holds a material after a successful open, and open reports 0 if it cannot be
    // created.
    g_stack[0] = RwCreateMaterial();
    return g_stack[0] ? 1 : 0;
}

int32_t RwCloseMaterialModule() {
    // Releases every slot before the free list is destroyed.
    release_stack();
    RwDestroyFreeList(g_materials);
    g_materials = nullptr;
    return 1;
}

Material* RwCreateMaterial() {
    auto* m = g_materials ? static_cast<Material*>(RwAllocFromFreeList(g_materials)) : nullptr;
    if (!m) {
        RwSetLastError(3, sizeof(Material));
        return nullptr;
    }
    // Zeroing also clears user_data.
    std::memset(m, 0, sizeof *m);
    m->polygons = RwCreatePointerArray(kPolygonListCapacity);
    // A failed polygon array sends the record back so it is not lost.
    if (!m->polygons) {
        RwReturnToFreeList(g_materials, m);
        return nullptr;
    }
    m->reference_count = 1;
    set_default_appearance(m);
    return m;
}

// Invalidates both the surface and the kind, because every appearance field went back to its
// default.
Material* RwResetMaterial(Material* material) {
    if (!null_check(material)) return nullptr;
    set_default_appearance(material);
    surface_changed(material);
    kind_changed(material);
    return material;
}

// The last release frees the polygon array and returns the record. Earlier releases only decrement
// the count.
int32_t RwReleaseMaterial(Material* material) {
    if (!null_check(material)) return 0;
    if (material->reference_count > 1) {
        material->reference_count--;
        return 1;
    }
    material->reference_count = 0;
    RwDestroyPointerArray(material->polygons);
    material->polygons = nullptr;
    RwReturnToFreeList(g_materials, material);
    return 1;
}

Material* RwAddMaterialReference(Material* material) {
    if (!null_check(material)) return nullptr;
    material->reference_count++;
    return material;
}

// The copy starts with one reference and an empty polygon array, so no clump is affected.
Material* RwDuplicateMaterial(const Material* material) {
    if (!null_check(material)) return nullptr;
    Material* copy = RwCreateMaterial();
    if (!copy) return nullptr;
    copy_appearance(material, copy);
    return copy;
}

Material* RwCopyMaterial(const Material* source, Material* destination) {
    if (!null_check(source) || !null_check(destination)) return nullptr;
    // Copying onto itself still invalidates the clumps that use it.
    if (source != destination) copy_appearance(source, destination);
    surface_changed(destination);
    kind_changed(destination);
    return destination;
}

int32_t RwAddMaterialPolygon(Material* material, Polygon* polygon) {
    // The append may move the array, so the returned array replaces the old one, and on failure
    // the old array is kept.
    PointerArray* grown = RwAppendToPointerArray(material->polygons, polygon);
    if (!grown) return 0;
    material->polygons = grown;
    return 1;
}

void RwRemoveMaterialPolygon(Material* material, Polygon* polygon) {
    RwRemoveFromPointerArray(material->polygons, polygon);
}

// Only the device colour changes: no clump's light stamp is touched.
Material* RwSetMaterialColor(Material* material, float r, float g, float b) {
    if (!null_check(material)) return nullptr;
    const int32_t rgb[3] = {RwColourToFixed(r), RwColourToFixed(g), RwColourToFixed(b)};
    const DeviceTable& device = g_rw_engine->device;
    material->device_colour = device.colorToDevice ? device.colorToDevice(rgb) : 0;
    return material;
}

Material* RwSetMaterialColorVector(Material* material, const RwV3d* colour) {
    if (!null_check(material) || !null_check(colour)) return nullptr;
    return RwSetMaterialColor(material, colour->x, colour->y, colour->z);
}

RwV3d* RwGetMaterialColor(const Material* material, RwV3d* out) {
    if (!null_check(material) || !null_check(out)) return nullptr;
    int32_t rgb[3] = {0, 0, 0};
    const DeviceTable& device = g_rw_engine->device;
    // Without deviceToColor the colour reads back as black.
    if (device.deviceToColor) device.deviceToColor(material->device_colour, rgb);
    out->x = static_cast<float>(rgb[0]) / 65536.0f;
    out->y = static_cast<float>(rgb[1]) / 65536.0f;
    out->z = static_cast<float>(rgb[2]) / 65536.0f;
    return out;
}

// Each coefficient is clamped to 0..1 before the clumps are invalidated.
Material* RwSetMaterialSurface(Material* material, float ambient, float diffuse, float specular) {
    if (!null_check(material)) return nullptr;
    material->ambient = clamp_unit(ambient);
    material->diffuse = clamp_unit(diffuse);
    material->specular = clamp_unit(specular);
    surface_changed(material);
    return material;
}

Material* RwSetMaterialAmbient(Material* material, float value) {
    if (!null_check(material)) return nullptr;
    // Passing the current diffuse and specular values back through means every single-coefficient
    // setter takes the same clamping and invalidation path.
    return RwSetMaterialSurface(material, value, material->diffuse, material->specular);
}

Material* RwSetMaterialDiffuse(Material* material, float value) {
    if (!null_check(material)) return nullptr;
    return RwSetMaterialSurface(material, material->ambient, value, material->specular);
}

Material* RwSetMaterialSpecular(Material* material, float value) {
    if (!null_check(material)) return nullptr;
    return RwSetMaterialSurface(material, material->ambient, material->diffuse, value);
}

float RwGetMaterialAmbient(const Material* material) { return null_check(material) ? material->ambient : 0.0f; }
float RwGetMaterialDiffuse(const Material* material) { return null_check(material) ? material->diffuse : 0.0f; }
float RwGetMaterialSpecular(const Material* material) { return null_check(material) ? material->specular : 0.0f; }

Material* RwSetMaterialOpacity(Material* material, float opacity) {
    if (!null_check(material)) return nullptr;
    // Opacity below 1 is kept as 16.16 shifted down by 8, with the low two bits cleared. For
    // example, 0.31 gives 20316, then 79, then 76, and the render kind is then recomputed.
    if (opacity >= 1.0f) material->opacity = kOpaque;
    else if (opacity < 0.0f) material->opacity = 0;
    else material->opacity = static_cast<uint8_t>((static_cast<int32_t>(opacity * 65536.0f) >> 8) & ~3);
    recompute_kind(material, geometry_of(material->render_kind), light_of(material->render_kind));
    return material;
}

float RwGetMaterialOpacity(const Material* material) {
    if (!null_check(material)) return 0.0f;
    // 255 reads as exactly 1.0 and other values as n/256, so 128 reads as 0.5.
    return material->opacity == kOpaque ? 1.0f : static_cast<float>(material->opacity) / 256.0f;
}

Material* RwSetMaterialGeometrySampling(Material* material, int32_t sampling) {
    if (!null_check(material)) return nullptr;
    // Only samplings 1 to 4 are accepted; anything else is refused with error 27.
    if (sampling < 1 || sampling > 4) {
        RwSetLastError(27);
        return nullptr;
    }
    recompute_kind(material, sampling, light_of(material->render_kind));
    return material;
}

Material* RwSetMaterialLightSampling(Material* material, int32_t sampling) {
    if (!null_check(material)) return nullptr;
    if (sampling != kRwFacet && sampling != kRwVertexLit) {
        RwSetLastError(29);
        return nullptr;
    }
    recompute_kind(material, geometry_of(material->render_kind), sampling);
    return material;
}

int32_t RwGetMaterialGeometrySampling(const Material* material) {
    if (!null_check(material)) return 0;
    // Unlike the light sampling getter, this getter refuses a kind outside the renderer table.
    if (!RwIsRenderKindValid(material->render_kind)) {
        RwSetLastError(100);
        return 0;
    }
    return geometry_of(material->render_kind);
}

int32_t RwGetMaterialLightSampling(const Material* material) {
    return null_check(material) ? light_of(material->render_kind) : 0;
}

Material* RwSetMaterialTexture(Material* material, Texture* texture) {
    if (!null_check(material)) return nullptr;
    // A texture without a raster is refused with error 107.
    if (texture && !texture->raster) {
        RwSetLastError(107);
        return nullptr;
    }
    // Swapping one texture for another keeps the textured flag, so the kind and the clumps are
    // left alone.
    if (material->texture && texture) {
        material->texture = texture;
        return material;
    }
    material->texture = texture;
    recompute_kind(material, geometry_of(material->render_kind), light_of(material->render_kind));
    return material;
}

Texture* RwGetMaterialTexture(const Material* material) {
    return null_check(material) ? material->texture : nullptr;
}

namespace {

// how 0 replaces only the texture mode bits, 1 adds bits and 2 removes them. A value above
// kRwTextureModeBits is refused with error 57.
Material* change_texture_modes(Material* material, int32_t modes, int how) {
    if (static_cast<uint32_t>(modes) > kRwTextureModeBits) {
        RwSetLastError(57);
        return nullptr;
    }
    if (!null_check(material)) return nullptr;
    auto bits = static_cast<uint8_t>(modes);
    if (how == 0) material->mode_bits = static_cast<uint8_t>((material->mode_bits & ~kRwTextureModeBits) | bits);
    else if (how == 1) material->mode_bits |= bits;
    else material->mode_bits = static_cast<uint8_t>(material->mode_bits & ~bits);
    return material;
}

Material* change_modes(Material* material, int32_t modes, int how) {
    // Only the kRwDoubleSided bit may be given; any other bit is refused with error 72.
    if (modes & ~static_cast<int32_t>(kRwDoubleSided)) {
        RwSetLastError(72);
        return nullptr;
    }
    if (!null_check(material)) return nullptr;
    auto bits = static_cast<uint8_t>(modes);
    if (how == 0) material->mode_bits = static_cast<uint8_t>((material->mode_bits & ~kRwDoubleSided) | bits);
    else if (how == 1) material->mode_bits |= bits;
    else material->mode_bits = static_cast<uint8_t>(material->mode_bits & ~bits);
    return material;
}

}  // namespace

Material* RwSetMaterialTextureModes(Material* material, int32_t modes) { return change_texture_modes(material, modes, 0); }
Material* RwAddMaterialTextureModes(Material* material, int32_t modes) { return change_texture_modes(material, modes, 1); }
Material* RwRemoveMaterialTextureModes(Material* material, int32_t modes) { return change_texture_modes(material, modes, 2); }
int32_t RwGetMaterialTextureModes(const Material* material) {
    return null_check(material) ? material->mode_bits & kRwTextureModeBits : 0;
}
Material* RwSetMaterialModes(Material* material, int32_t modes) { return change_modes(material, modes, 0); }
Material* RwAddMaterialModes(Material* material, int32_t modes) { return change_modes(material, modes, 1); }
Material* RwRemoveMaterialModes(Material* material, int32_t modes) { return change_modes(material, modes, 2); }
int32_t RwGetMaterialModes(const Material* material) {
    return null_check(material) ? material->mode_bits & kRwDoubleSided : 0;
}

Material* RwSetMaterialUserData(Material* material, intptr_t data) {
    if (!null_check(material)) return nullptr;
    material->user_data = data;
    return material;
}

intptr_t RwGetMaterialUserData(const Material* material) { return null_check(material) ? material->user_data : 0; }

// Null before the module is opened.
Material* RwGetCurrentMaterial() { return g_stack ? g_stack[g_top] : nullptr; }

int32_t RwGetMaterialStackDepth() { return g_top; }

Material* RwPushMaterial() {
    if (!g_stack) {
        RwSetLastError(3);
        return nullptr;
    }
    int32_t top = g_top + 1;
    // Grows only when the next slot does not exist yet.
    if (top >= g_stack_capacity && !grow_stack(top + 1)) return nullptr;
    Material* below = g_stack[g_top];
    // A material left in the slot by an earlier pop is reused with the appearance of the material
    // below. Otherwise a fresh copy is made, so the pushed material never shares a record with the
    // one below.
    if (Material* kept = g_stack[top]) {
        copy_appearance(below, kept);
    } else {
        Material* copy = RwDuplicateMaterial(below);
        if (!copy) return nullptr;
        g_stack[top] = copy;
    }
    g_top = top;
    return g_stack[top];
}

Material* RwPopMaterial() {
    if (!g_stack) return nullptr;
    // At depth 0 nothing is popped and the base material is returned.
    if (g_top == 0) return g_stack[0];
    Material* top = g_stack[g_top];
    // A popped material that someone else still references gives up the stack's reference and
    // leaves the slot empty. An unshared one stays in the slot for the next push.
    if (top->reference_count > 1) {
        RwReleaseMaterial(top);
        g_stack[g_top] = nullptr;
    }
    g_top--;
    return g_stack[g_top];
}

Material* RwUnshareCurrentMaterial() {
    if (!g_stack) return nullptr;
    Material* current = g_stack[g_top];
    // A shared current material is replaced by a private copy and the stack drops its reference.
    // If the copy fails, the shared material is returned.
    if (current->reference_count > 1) {
        Material* copy = RwDuplicateMaterial(current);
        if (!copy) return current;
        RwReleaseMaterial(current);
        g_stack[g_top] = copy;
    }
    return g_stack[g_top];
}

int32_t RwTrimMaterialStack() {
    if (!g_stack) return 0;
    // Releases every slot above the top, then shrinks the array to exactly g_top + 1 entries. If
    // realloc fails, 0 is returned after the slots are already released.
    for (int32_t i = g_top + 1; i < g_stack_capacity; i++) {
        if (g_stack[i]) RwReleaseMaterial(g_stack[i]);
        g_stack[i] = nullptr;
    }
    auto* shrunk = static_cast<Material**>(std::realloc(g_stack, static_cast<size_t>(g_top + 1) * sizeof(Material*)));
    if (!shrunk) return 0;
    g_stack = shrunk;
    g_stack_capacity = g_top + 1;
    return 1;
}

void RwResetMaterialStack() {
    if (!g_stack) return;
    // Releases every slot and starts again with a fresh default material at depth 0.
    for (int32_t i = 0; i < g_stack_capacity; i++) {
        if (g_stack[i]) RwReleaseMaterial(g_stack[i]);
        g_stack[i] = nullptr;
    }
    g_top = 0;
    g_stack[0] = RwCreateMaterial();
}
