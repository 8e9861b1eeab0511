/*
 * Creates, edits and frees polygons. Triangles and quads come from two free lists set up when the
 * module opens, and larger polygons come from the heap; every block is zeroed and stamped with its
 * vertex count. Creation cleans and checks the indices, resolves the vertices through the table,
 * and computes the centre and Newell normal. It marks the polygon as its own split source and
 * registers it with the current material, holding one reference. Edits to a polygon in a clump
 * first add the clump's editable hint, and material changes walk the polygon and its split pieces
 * so each one holds a matching reference.
 */
#include "engine/core/rw_polygon.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_split.h"
#include "engine/core/rw_vertex.h"

namespace {

FreeList* g_triangles = nullptr;
FreeList* g_quads = nullptr;

// The vertex pointers trail the struct as a flexible array, so the size depends on the count.
size_t polygon_bytes(int32_t count) { return sizeof(Polygon) + static_cast<size_t>(count) * sizeof(Vertex*); }

bool null_check(const void* p) {
    if (p) return true;
    RwSetLastError(1);
    return false;
}

Polygon* allocate(int32_t count) {
    void* memory = nullptr;
    // Sizes 3 and 4 are only taken from their free lists, so before the module opens they end in
    // error 3, as do counts below 3.
    if (count == 3 && g_triangles) memory = RwAllocFromFreeList(g_triangles);
    else if (count == 4 && g_quads) memory = RwAllocFromFreeList(g_quads);
    else if (count > 4) memory = std::malloc(polygon_bytes(count));
    if (!memory) {
        RwSetLastError(3, polygon_bytes(count));
        return nullptr;
    }
    // Zeroing leaves the material, links, clump, tag, user data and shades empty for the caller to
    // fill.
    std::memset(memory, 0, polygon_bytes(count));
    auto* p = static_cast<Polygon*>(memory);
    p->vertex_count = static_cast<uint8_t>(count);
    return p;
}

void give_back(Polygon* p) {
    // Picks the pool from vertex_count just as allocate did, so the count must not change after
    // allocation.
    if (p->vertex_count == 3) RwReturnToFreeList(g_triangles, p);
    else if (p->vertex_count == 4) RwReturnToFreeList(g_quads, p);
    else std::free(p);
}

// In place: runs of equal indices become one, and a last index equal to
// the first goes. The new count.
int32_t clean_indices(int32_t count, int32_t* indices) {
    // Example: 1 1 2 3 1 keeps 1 2 3 1, then drops the closing 1, so the count is 3.
    int32_t kept = 0;
    for (int32_t i = 0; i < count; i++)
        if (kept == 0 || indices[kept - 1] != indices[i]) indices[kept++] = indices[i];
    if (kept > 1 && indices[0] == indices[kept - 1]) kept--;
    return kept;
}

// Changes to a polygon in a clump: its editable hint comes first, so the
// clump is drawn with the sorted renderers from now on.
bool make_editable(Polygon* polygon) {
    Clump* clump = polygon->clump;
    // Nothing is needed for a polygon outside a clump, during clump destruction, or when the hint
    // is already set; a failed hint makes the caller fail.
    if (!clump || clump->destroying || (clump->hints & kRwHintEditable)) return true;
    return RwAddClumpHints(clump, kRwHintEditable) != nullptr;
}

void reverse(Polygon* p) {
    // Swaps from both ends inward, so a b c d becomes d c b a; the winding reverses, and the
    // normal is negated rather than recomputed.
    for (int i = 0, j = p->vertex_count - 1; i < j; i++, j--) {
        Vertex* t = p->vertices[i];
        p->vertices[i] = p->vertices[j];
        p->vertices[j] = t;
    }
    p->normal = {-p->normal.x, -p->normal.y, -p->normal.z};
}

Material* current_material() {
    Material* m = RwGetCurrentMaterial();
    if (!m) RwSetLastError(1);
    return m;
}

}  // namespace

int32_t RwOpenPolygonModule() {
    g_triangles = RwCreateFreeList("trianglelist", static_cast<uint32_t>(polygon_bytes(3)));
    g_quads = RwCreateFreeList("quadlist", static_cast<uint32_t>(polygon_bytes(4)));
    if (!g_triangles || !g_quads) {
        RwSetLastError(3, polygon_bytes(4));
        return 0;
    }
    return 1;
}

int32_t RwClosePolygonModule() {
    // Nulled afterwards so later allocations of 3 or 4 vertices fail with error 3 instead of using
    // freed lists.
    RwDestroyFreeList(g_quads);
    RwDestroyFreeList(g_triangles);
    g_triangles = g_quads = nullptr;
    return 1;
}

// Fans from vertex 0: the sum of (v[k-1] - v0) x (v[k] - v0) is twice the area vector. For
// (0,0,0), (1,0,0), (0,1,0) it is (0,0,1), of length 1, and the centre is (1/3, 1/3, 0).
float RwComputePolygonCentreAndNormal(const Polygon* polygon, RwV3d* centre, RwV3d* normal) {
    int n = polygon->vertex_count;
    const RwV3d& p0 = polygon->vertices[0]->position;
    RwV3d sum = p0;
    RwV3d newell{0, 0, 0};
    RwV3d previous;
    RwSubtractVectors(&polygon->vertices[1]->position, &p0, &previous);
    RwAddVectors(&sum, &polygon->vertices[1]->position, &sum);
    for (int k = 2; k < n; k++) {
        const RwV3d& pk = polygon->vertices[k]->position;
        RwAddVectors(&sum, &pk, &sum);
        RwV3d d, cross;
        RwSubtractVectors(&pk, &p0, &d);
        RwComputeCrossProduct(&previous, &d, &cross);
        RwAddVectors(&newell, &cross, &newell);
        previous = d;
    }
    RwScaleVector(&sum, 1.0f / static_cast<float>(n), centre);
    return RwNormaliseVector(normal, &newell);
}

Polygon* RwCreatePolygon(int32_t count, VertexTable* table, int32_t* indices) {
    if (!null_check(table) || !null_check(indices)) return nullptr;
    if (count < 3) return nullptr;
    // Rewrites the caller's index array, and the checks below see the cleaned count.
    count = clean_indices(count, indices);
    if (count < 3) return nullptr;
    // The vertex count is one byte.
    if (count > kRwMaxPolygonVertices) {
        RwSetLastError(42, count);
        return nullptr;
    }
    // Every index is range-checked before anything is allocated, so a bad index leaves nothing to
    // undo.
    int32_t n = RwGetUserVertexCount(table);
    for (int32_t i = 0; i < count; i++) {
        if (indices[i] < -7 || indices[i] > n) {
            RwSetLastError(25, indices[i]);
            return nullptr;
        }
    }
    Material* material = current_material();
    if (!material) return nullptr;
    Polygon* p = allocate(count);
    if (!p) return nullptr;
    for (int32_t i = 0; i < count; i++) p->vertices[i] = RwGetVertexRecord(table, indices[i]);
    RwComputePolygonCentreAndNormal(p, &p->centre, &p->normal);
    // Being its own split source marks it entered; only entered polygons go into the material's
    // polygon list.
    p->split_source = p;
    p->material = RwAddMaterialReference(material);
    RwAddMaterialPolygon(material, p);
    return p;
}

Polygon* RwCreateTriangle(Vertex* a, Vertex* b, Vertex* c, const RwV3d* normal) {
    if (!null_check(a) || !null_check(b) || !null_check(c)) return nullptr;
    Material* material = current_material();
    if (!material) return nullptr;
    // Not entered, since zeroing left split_source null, and not put in the material's list; it
    // only holds a reference.
    Polygon* p = allocate(3);
    if (!p) return nullptr;
    p->vertices[0] = a;
    p->vertices[1] = b;
    p->vertices[2] = c;
    RwV3d computed;
    RwComputePolygonCentreAndNormal(p, &p->centre, &computed);
    // A given normal wins, but the centre is always computed.
    p->normal = normal ? *normal : computed;
    p->material = RwAddMaterialReference(material);
    return p;
}

void RwFreePolygon(Polygon* polygon) {
    // Half-made polygons may have no material yet.
    if (polygon->material) RwReleaseMaterial(polygon->material);
    give_back(polygon);
}

int32_t RwDestroyPolygon(Polygon* polygon) {
    if (!null_check(polygon)) return 0;
    if (!make_editable(polygon)) return 0;
    // Unlinked from the clump first; only an entered polygon was in its material's list, so pieces
    // skip that removal.
    RwUnlinkClumpPolygon(polygon);
    if (RwIsPolygonEntered(polygon) && polygon->material) RwRemoveMaterialPolygon(polygon->material, polygon);
    RwFreePolygon(polygon);
    return 1;
}

Material* RwGetPolygonMaterial(const Polygon* polygon) { return null_check(polygon) ? polygon->material : nullptr; }

Polygon* RwSetPolygonMaterial(Polygon* polygon, Material* material) {
    if (!null_check(polygon) || !null_check(material)) return nullptr;
    // Visits the polygon and each split piece; each holds its own reference, and only entered ones
    // are moved between material lists.
    for (Polygon* p = polygon; p; p = p->next_piece) {
        if (p->material == material) continue;
        RwAddMaterialReference(material);
        if (Material* old = p->material) {
            if (RwIsPolygonEntered(p)) RwRemoveMaterialPolygon(old, p);
            RwReleaseMaterial(old);
        }
        p->material = material;
        if (RwIsPolygonEntered(p)) RwAddMaterialPolygon(material, p);
    }
    if (Clump* clump = polygon->clump) {
        // A material whose render kind differs from the clump's common kind flags the clump's
        // kinds as changed.
        if (material->render_kind != static_cast<uint32_t>(clump->common_render_kind)) clump->kinds_changed = 1;
        for (int i = 0; i < polygon->vertex_count; i++) RwRecomputeVertexSurface(polygon->vertices[i]);
        clump->light_stamp = 0;
    }
    return polygon;
}

Polygon* RwUnsharePolygonMaterial(Polygon* polygon) {
    if (!null_check(polygon)) return nullptr;
    // With no other holder, changes may go to the material directly.
    if (polygon->material->reference_count <= 1) return polygon;
    Material* copy = RwDuplicateMaterial(polygon->material);
    if (!copy) return nullptr;
    RwSetPolygonMaterial(polygon, copy);
    RwReleaseMaterial(copy);   // the polygon and its pieces hold it now
    return polygon;
}

// Material properties through a polygon: a shared material is copied
// first so that the other polygons keep their look. A refused value (the
// material setter's error kept) gives none, as the setter itself does.
#define RW_POLYGON_SETTER(name, call, ...)                       \
    Polygon* name(Polygon* polygon __VA_OPT__(, ) __VA_ARGS__) { \
        if (!RwUnsharePolygonMaterial(polygon)) return nullptr;  \
        return (call) ? polygon : nullptr;                       \
    }

// After unsharing, the copy is already attached to the polygon and its pieces, so the change
// reaches all of them.
RW_POLYGON_SETTER(RwSetPolygonAmbient, RwSetMaterialAmbient(polygon->material, value), float value)
RW_POLYGON_SETTER(RwSetPolygonDiffuse, RwSetMaterialDiffuse(polygon->material, value), float value)
RW_POLYGON_SETTER(RwSetPolygonSpecular, RwSetMaterialSpecular(polygon->material, value), float value)
RW_POLYGON_SETTER(RwSetPolygonSurface, RwSetMaterialSurface(polygon->material, ambient, diffuse, specular),
                  float ambient, float diffuse, float specular)
RW_POLYGON_SETTER(RwSetPolygonColor, RwSetMaterialColor(polygon->material, r, g, b), float r, float g, float b)
RW_POLYGON_SETTER(RwSetPolygonColorVector, RwSetMaterialColorVector(polygon->material, colour), const RwV3d* colour)
RW_POLYGON_SETTER(RwSetPolygonTexture, RwSetMaterialTexture(polygon->material, texture), Texture* texture)
RW_POLYGON_SETTER(RwSetPolygonOpacity, RwSetMaterialOpacity(polygon->material, opacity), float opacity)
RW_POLYGON_SETTER(RwSetPolygonGeometrySampling, RwSetMaterialGeometrySampling(polygon->material, sampling),
                  int32_t sampling)
RW_POLYGON_SETTER(RwSetPolygonLightSampling, RwSetMaterialLightSampling(polygon->material, sampling), int32_t sampling)
RW_POLYGON_SETTER(RwSetPolygonTextureModes, RwSetMaterialTextureModes(polygon->material, modes), int32_t modes)
RW_POLYGON_SETTER(RwAddPolygonTextureModes, RwAddMaterialTextureModes(polygon->material, modes), int32_t modes)
RW_POLYGON_SETTER(RwRemovePolygonTextureModes, RwRemoveMaterialTextureModes(polygon->material, modes), int32_t modes)
RW_POLYGON_SETTER(RwSetPolygonModes, RwSetMaterialModes(polygon->material, modes), int32_t modes)
RW_POLYGON_SETTER(RwAddPolygonModes, RwAddMaterialModes(polygon->material, modes), int32_t modes)
RW_POLYGON_SETTER(RwRemovePolygonModes, RwRemoveMaterialModes(polygon->material, modes), int32_t modes)

#undef RW_POLYGON_SETTER

float RwGetPolygonAmbient(const Polygon* polygon) { return null_check(polygon) ? RwGetMaterialAmbient(polygon->material) : 0.0f; }
// Each getter reports error 1 and returns zero or none for a null polygon.
float RwGetPolygonDiffuse(const Polygon* polygon) { return null_check(polygon) ? RwGetMaterialDiffuse(polygon->material) : 0.0f; }
float RwGetPolygonSpecular(const Polygon* polygon) {
    return null_check(polygon) ? RwGetMaterialSpecular(polygon->material) : 0.0f;
}
RwV3d* RwGetPolygonColor(const Polygon* polygon, RwV3d* out) {
    return null_check(polygon) ? RwGetMaterialColor(polygon->material, out) : nullptr;
}
Texture* RwGetPolygonTexture(const Polygon* polygon) {
    return null_check(polygon) ? RwGetMaterialTexture(polygon->material) : nullptr;
}
float RwGetPolygonOpacity(const Polygon* polygon) { return null_check(polygon) ? RwGetMaterialOpacity(polygon->material) : 0.0f; }
int32_t RwGetPolygonGeometrySampling(const Polygon* polygon) {
    return null_check(polygon) ? RwGetMaterialGeometrySampling(polygon->material) : 0;
}
int32_t RwGetPolygonLightSampling(const Polygon* polygon) {
    return null_check(polygon) ? RwGetMaterialLightSampling(polygon->material) : 0;
}
int32_t RwGetPolygonTextureModes(const Polygon* polygon) {
    return null_check(polygon) ? RwGetMaterialTextureModes(polygon->material) : 0;
}
int32_t RwGetPolygonModes(const Polygon* polygon) { return null_check(polygon) ? RwGetMaterialModes(polygon->material) : 0; }

int32_t RwGetPolygonTag(const Polygon* polygon) { return null_check(polygon) ? polygon->tag : 0; }

Polygon* RwSetPolygonTag(Polygon* polygon, int32_t tag) {
    if (!null_check(polygon)) return nullptr;
    // Only the low 16 bits survive: 0x18000 is stored as 0x8000 and read back as -32768.
    polygon->tag = static_cast<int16_t>(static_cast<uint16_t>(tag & 0xFFFF));
    return polygon;
}

intptr_t RwGetPolygonUserData(const Polygon* polygon) { return null_check(polygon) ? polygon->user_data : 0; }

Polygon* RwSetPolygonUserData(Polygon* polygon, intptr_t data) {
    if (!null_check(polygon)) return nullptr;
    polygon->user_data = data;
    return polygon;
}

Clump* RwGetPolygonClump(const Polygon* polygon) { return null_check(polygon) ? polygon->clump : nullptr; }

int32_t RwGetPolygonVertexCount(const Polygon* polygon) { return null_check(polygon) ? polygon->vertex_count : 0; }

int32_t RwGetPolygonVertexIndices(const Polygon* polygon, int32_t* out) {
    if (!null_check(polygon) || !null_check(out) || !null_check(polygon->clump)) return 0;
    // Needs the clump's vertex table; out must hold vertex_count entries.
    for (int i = 0; i < polygon->vertex_count; i++) out[i] = RwGetVertexIndex(polygon->clump->vertices, polygon->vertices[i]);
    return polygon->vertex_count;
}

RwV3d* RwGetPolygonCentre(const Polygon* polygon, RwV3d* out) {
    if (!null_check(polygon) || !null_check(out)) return nullptr;
    *out = polygon->centre;
    return out;
}

RwV3d* RwGetPolygonNormal(const Polygon* polygon, RwV3d* out) {
    if (!null_check(polygon) || !null_check(out)) return nullptr;
    *out = polygon->normal;
    return out;
}

Polygon* RwUpdatePolygonNormal(Polygon* polygon) {
    if (!null_check(polygon)) return nullptr;
    RwV3d centre;
    // Only the normal is refreshed; the stored centre keeps its value.
    RwComputePolygonCentreAndNormal(polygon, &centre, &polygon->normal);
    return polygon;
}

RwPlane* RwGetPolygonWorldPlane(Polygon* polygon, RwPlane* out) {
    if (!null_check(polygon) || !null_check(out)) return nullptr;
    RwV3d centre, normal;
    RwComputePolygonCentreAndNormal(polygon, &centre, &normal);
    if (Clump* clump = polygon->clump) {
        // Brings the world matrix up to date before it is read.
        RwSyncClumpWorldMatrix(clump);
        if (!clump->world.identity) {
            RwV3d turned;
            // The normal is replaced only if the transform succeeds; otherwise the clump-space
            // normal is kept.
            if (RwTransformNormal(&turned, &normal, &clump->world)) normal = turned;
            RwTransformPoint(&centre, &clump->world);
        }
    }
    out->normal = normal;
    // Offset gives n . p + offset = 0: normal (0,0,1) through centre (0,0,2) gives offset -2, the
    // plane z = 2.
    out->offset = -RwDotProduct(&centre, &normal);
    return out;
}

Polygon* RwFlipPolygon(Polygon* polygon) {
    if (!null_check(polygon)) return nullptr;
    if (!make_editable(polygon)) return nullptr;
    // Pieces are reversed only through their entered polygon; flipping a piece directly turns that
    // piece alone.
    if (RwIsPolygonEntered(polygon))
        for (Polygon* piece = polygon->next_piece; piece; piece = piece->next_piece) reverse(piece);
    reverse(polygon);
    if (polygon->clump && RwIsPolygonEntered(polygon)) {
        // Vertex normals are recomputed only for an entered polygon in a clump, because they
        // depend on its faces.
        for (int i = 0; i < polygon->vertex_count; i++) RwRecomputeVertexNormal(polygon->vertices[i]);
        polygon->clump->light_stamp = 0;
    }
    return polygon;
}
