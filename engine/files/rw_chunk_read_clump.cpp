// Reading clumps: the "CLUM" with its tables, and each "ATOM" of its
// hierarchy with its vertex table and polygons.
#include "engine/core/rw_clump.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_split.h"
#include "engine/core/rw_vertex.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_chunk_body.h"
#include "engine/files/rw_chunk_tables.h"
#include "engine/files/rw_chunk_words.h"

namespace {

// Turns a clump chunk into a tree of Clump objects. RwReadClumpBody opens the shared raster,
// texture and material tables, reads them, then reads one ATOM, and releases the tables whether or
// not the read worked. Each ATOM holds, in order, a fixed struct, two MATX matrices (modelling
// then joint), a VLST vertex list and a PLST polygon list. Then come as many child ATOMs as the
// struct names, each read recursively through read_atom. Polygons find their materials by index in
// the tables open at the time, so the tables must be read before any atom. Counts from the file
// are checked against the bytes left in their body before anything is sized from them. The atom
// struct is 52 bytes (thirteen words) and each list struct is 12 bytes (three words).
constexpr uint32_t kAtomStructBytes = 52;
constexpr uint32_t kListStructBytes = 12;

using SubReader = bool (*)(ChunkBody& body, int32_t flags);

// A table chunk standing next in the parent.
bool read_table(ChunkBody& parent, uint32_t id, SubReader reader, int32_t flags) {
    ChunkBody body;
    // Short-circuits: the reader runs only once the sub-chunk is open, and the body is finished
    // only if the reader succeeded.
    return RwOpenSubChunk(parent, id, &body) && reader(body, flags) && RwFinishChunkBody(body);
}

// RwReadAtomBody calls back into this for every child, so the recursion goes as deep as the file's
// nesting.
bool read_atom(ChunkBody& parent, Clump** out, int32_t flags) {
    ChunkBody body;
    return RwOpenSubChunk(parent, kRwChunkATOM, &body) && RwReadAtomBody(body, out, flags) && RwFinishChunkBody(body);
}

bool read_list(ChunkBody& parent, uint32_t id, Clump* clump, int32_t flags) {
    ChunkBody body;
    if (!RwOpenSubChunk(parent, id, &body)) return false;
    // The id picks the body reader: VLST goes to the vertex list reader and any other id goes to
    // the polygon list reader.
    bool ok = id == kRwChunkVLST ? RwReadVertexListBody(body, clump, flags) : RwReadPolygonListBody(body, clump, flags);
    return ok && RwFinishChunkBody(body);
}

bool read_matrix_into(ChunkBody& parent, Matrix* matrix) {
    ChunkBody body;
    uint32_t w[16];
    if (!RwOpenSubChunk(parent, kRwChunkMATX, &body) || !RwReadStructChunk(body, w, sizeof w) ||
        !RwFinishChunkBody(body))
        return false;
    // All 16 words are checked before any is written, so a matrix with a non-finite element leaves
    // the target matrix untouched.
    if (!RwFloatsAreFinite(w, 16)) {
        RwSetLastError(90);
        return false;
    }
    float e[16];
    for (int i = 0; i < 16; i++) e[i] = RwBitsFloat(w[i]);
    RwSetMatrixElements(matrix, e);
    return true;
}

// Bytes of one vertex record for the flags the list was written with.
uint32_t vertex_record_bytes(uint32_t flags) {
    // Position is always present. With normals and UV set the record is 12 + 12 + 8 = 32 bytes,
    // and with all three flags it is 44.
    return 12 + (flags & kRwChunkNormals ? 12 : 0) + (flags & kRwChunkUV ? 8 : 0) + (flags & kRwChunkShades ? 12 : 0);
}

// Bytes of one polygon record's fixed parts (the indices not counted).
uint32_t polygon_record_bytes(uint32_t flags) {
    // The material index and vertex count make the 8. With normals, shades and tags all set the
    // record is 8 + 12 + 12 + 4 = 36.
    return 8 + (flags & kRwChunkNormals ? 12 : 0) + (flags & kRwChunkShades ? 12 : 0) + (flags & kRwChunkTags ? 4 : 0);
}

bool read_floats(ChunkBody& body, uint32_t* w, int n) {
    if (!RwReadChunkBodyWords(body, w, static_cast<uint32_t>(n) * 4)) return false;
    // Any non-finite word among the n just read sets error 90.
    if (!RwFloatsAreFinite(w, n)) {
        RwSetLastError(90);
        return false;
    }
    return true;
}

}  // namespace

bool RwReadObjectTables(ChunkBody& body, int32_t flags) {
    // Rasters, then textures, then materials, each as the next sub-chunk in turn; the first
    // failure stops the rest.
    return read_table(body, kRwChunkRALT, RwReadRasterTableBody, flags) &&
           read_table(body, kRwChunkTELT, RwReadTextureTableBody, flags) &&
           read_table(body, kRwChunkMALT, RwReadMaterialTableBody, flags);
}

// Public entry that the scene reader uses for each of its clumps.
bool RwReadAtomChunk(ChunkBody& parent, Clump** out, int32_t flags) { return read_atom(parent, out, flags); }

void RwEndReadObjects(BinaryObjects* tables) {
    // Rasters that no texture took (their texture was found by name) would
    // otherwise stay allocated until the engine closes.
    for (int32_t i = 0; i < tables->rasters->count; i++) {
        auto* r = static_cast<Raster*>(tables->rasters->items[i]);
        // Entries may be null. Only rasters with no owner are destroyed here; owned ones are left
        // alone.
        if (r && !r->owner) RwDestroyRaster(r);
    }
    RwEndBinaryObjects(tables);
}

bool RwReadClumpBody(ChunkBody& body, Clump** out, int32_t flags) {
    BinaryObjects* tables = RwBeginBinaryObjects();
    if (!tables) return false;
    Clump* clump = nullptr;
    // The tables are read before the root atom so that its polygons can look up their materials.
    bool ok = RwReadObjectTables(body, flags) && read_atom(body, &clump, flags);
    // Runs on success and on failure alike. *out is written only when everything worked.
    RwEndReadObjects(tables);
    if (ok) *out = clump;
    return ok;
}

bool RwReadAtomBody(ChunkBody& body, Clump** out, int32_t flags) {
    uint32_t a[13];
    if (!RwReadStructChunk(body, a, kAtomStructBytes)) return false;
    // Of the thirteen words only the last, the relight rate, is a float, so it alone is checked
    // for finiteness.
    if (!RwFloatsAreFinite(a + 12, 1)) {
        RwSetLastError(90);
        return false;
    }
    Clump* clump = RwCreateClump(0, 0);
    if (!clump) return false;
    clump->light_samplings = static_cast<int32_t>(a[0]);
    clump->geometry_sampling = static_cast<int32_t>(a[1]);
    clump->tag = static_cast<int32_t>(a[2]);
    // Values a file may hold outside their ranges read as none and on.
    clump->axis_alignment = a[9] >= kRwAlignNone && a[9] <= kRwAlignXyz ? static_cast<int32_t>(a[9]) : kRwAlignNone;
    clump->state = a[10] == kRwClumpOff ? kRwClumpOff : kRwClumpOn;
    // No hint mode while the polygons come in: the stored hints, set at the
    // end, build the plane order over the finished geometry.
    RwSetClumpHints(clump, 0);
    float rate = RwBitsFloat(a[12]);
    RwSetClumpRelightRate(clump, rate);
    // The shades of a clump that is never relit stay as the file has them.
    if (rate == 0.0f) clump->force_relight = 0;

    auto children = static_cast<int32_t>(a[11]);
    bool ok = read_matrix_into(body, &clump->modelling) && read_matrix_into(body, &clump->joint) &&
              read_list(body, kRwChunkVLST, clump, flags) && read_list(body, kRwChunkPLST, clump, flags);
    // Each child takes at least a chunk header. For example, 4 children need 4 *
    // kRwChunkHeaderBytes left. The 64-bit product cannot overflow, and negative counts are
    // refused.
    if (ok && (children < 0 || static_cast<uint64_t>(children) * kRwChunkHeaderBytes > body.left)) {
        RwSetLastError(90);
        ok = false;
    }
    for (int32_t i = 0; ok && i < children; i++) {
        Clump* child = nullptr;
        ok = read_atom(body, &child, flags);
        // A child the clump would not take is destroyed here, and the loop stops.
        if (ok && !RwAddClumpChild(clump, child)) {
            RwDestroyClump(child);
            ok = false;
        }
    }
    // The stored hints are applied only after every polygon and every child is in place.
    if (ok && !RwSetClumpHints(clump, a[8])) ok = false;
    if (!ok) {
        RwDestroyClump(clump);
        return false;
    }
    RwResetClumpRenderCache(clump);
    *out = clump;
    return true;
}

bool RwReadVertexListBody(ChunkBody& body, Clump* clump, int32_t) {
    uint32_t s[3];
    if (!RwReadStructChunk(body, s, kListStructBytes)) return false;
    auto count = static_cast<int32_t>(s[0]);
    uint32_t record = s[1];
    uint32_t layout = vertex_record_bytes(s[2]);
    // The eight corner slots are always there.
    if (count < kRwBoxCorners || record < layout || static_cast<uint64_t>(count) * record > body.left) {
        RwSetLastError(90);
        return false;
    }
    // The table is created for the vertices beyond the corner slots, yet the loop fills all count
    // entries starting from index 0.
    VertexTable* table = RwCreateVertexTable(count - kRwBoxCorners);
    if (!table) return false;
    for (int32_t i = 0; i < count; i++) {
        Vertex& v = table->vertices[i];
        uint32_t w[3];
        if (!read_floats(body, w, 3)) {
            RwDestroyVertexTable(table);
            return false;
        }
        v.position = {RwBitsFloat(w[0]), RwBitsFloat(w[1]), RwBitsFloat(w[2])};
        // Flags start clear and gain kRwVertexNormalSet only when the file stores normals.
        v.flags = 0;
        if (s[2] & kRwChunkNormals) {
            if (!read_floats(body, w, 3)) {
                RwDestroyVertexTable(table);
                return false;
            }
            v.normal = {RwBitsFloat(w[0]), RwBitsFloat(w[1]), RwBitsFloat(w[2])};
            v.flags = kRwVertexNormalSet;
        }
        if (s[2] & kRwChunkUV) {
            if (!RwReadChunkBodyWords(body, w, 8)) {
                RwDestroyVertexTable(table);
                return false;
            }
            // UV and shade words go through RwFixedFromStoredFloat and, unlike positions and
            // normals, are not checked for finiteness.
            v.u = RwFixedFromStoredFloat(w[0]);
            v.v = RwFixedFromStoredFloat(w[1]);
        }
        if (s[2] & kRwChunkShades) {
            if (!RwReadChunkBodyWords(body, w, 12)) {
                RwDestroyVertexTable(table);
                return false;
            }
            for (int k = 0; k < 3; k++) v.shade[k] = RwFixedFromStoredFloat(w[k]);
        }
        v.polygon_count = 0;
        // Skips whatever the stored record holds beyond the fields these flags describe.
        if (!RwSkipChunkBody(body, record - layout)) {
            RwDestroyVertexTable(table);
            return false;
        }
    }
    table->used = count;
    // The clump's old table has no polygons yet: it simply goes.
    VertexTable* old = clump->vertices;
    old->owner = nullptr;
    RwDestroyVertexTable(old);
    table->owner = clump;
    clump->vertices = table;
    return true;
}

bool RwReadPolygonListBody(ChunkBody& body, Clump* clump, int32_t) {
    // These are the tables opened by RwReadClumpBody or the scene reader; materials are taken from
    // them by index.
    BinaryObjects* tables = RwGetCurrentBinaryObjects();
    uint32_t s[3];
    if (!RwReadStructChunk(body, s, kListStructBytes)) return false;
    auto count = static_cast<int32_t>(s[0]);
    uint32_t record = s[1];
    uint32_t fixed = polygon_record_bytes(s[2]);
    // A count of zero passes and yields an empty drawn array.
    if (count < 0 || record < fixed || static_cast<uint64_t>(count) * record > body.left) {
        RwSetLastError(90);
        return false;
    }
    PointerArray* drawn = RwCreatePointerArray(count);
    if (!drawn) return false;
    // The old drawn array is replaced before any polygon is read, and the new one is sized for
    // count.
    RwDestroyPointerArray(clump->drawn);
    clump->drawn = drawn;

    for (int32_t i = 0; i < count; i++) {
        uint32_t head[2];
        if (!RwReadChunkBodyWords(body, head, sizeof head)) return false;
        // head[0] is the material index and head[1] is the vertex count.
        auto n = static_cast<int32_t>(head[1]);
        // A polygon holds at most 255 vertices; refused before anything is made.
        if (n < 0 || n > kRwMaxPolygonVertices || static_cast<uint64_t>(n) * 4 > body.left) {
            RwSetLastError(90);
            return false;
        }
        int32_t indices[kRwMaxPolygonVertices];
        // The bound check above keeps this read within both the stack array and the body.
        if (!RwReadChunkBodyWords(body, indices, static_cast<uint32_t>(n) * 4)) return false;
        // Every field of the record is read, and its padding skipped, before the polygon is built,
        // so a short body never leaves a half-made polygon.
        uint32_t normal[3] = {}, shade[3] = {}, tag = 0;
        if ((s[2] & kRwChunkNormals) && !read_floats(body, normal, 3)) return false;
        if ((s[2] & kRwChunkShades) && !RwReadChunkBodyWords(body, shade, sizeof shade)) return false;
        if ((s[2] & kRwChunkTags) && !RwReadChunkBodyWords(body, &tag, 4)) return false;
        if (!RwSkipChunkBody(body, record - fixed)) return false;

        // The indices refer to the clump's current vertex table, which the VLST read installed
        // just before.
        Polygon* p = RwCreatePolygon(n, clump->vertices, indices);
        if (!p) {
            // Fewer than three distinct vertices make no polygon.
            RwSetLastError(90);
            return false;
        }
        if (!RwLinkPolygonToClump(clump, p)) {
            RwDestroyPolygon(p);
            return false;
        }
        auto* material = static_cast<Material*>(RwGetFromObjectList(tables->materials, static_cast<int32_t>(head[0])));
        // A missing material is noted and the polygon keeps the current one.
        if (material) RwSetPolygonMaterial(p, material);
        else RwSetLastError(1);
        // The stored normal, shades and tag overwrite what the polygon was created with, and only
        // when the flags say they were written.
        if (s[2] & kRwChunkNormals) p->normal = {RwBitsFloat(normal[0]), RwBitsFloat(normal[1]), RwBitsFloat(normal[2])};
        if (s[2] & kRwChunkShades)
            for (int k = 0; k < 3; k++) p->facet_shade[k] = RwFixedFromStoredFloat(shade[k]);
        if (s[2] & kRwChunkTags) RwSetPolygonTag(p, static_cast<int32_t>(tag));
    }
    return true;
}
