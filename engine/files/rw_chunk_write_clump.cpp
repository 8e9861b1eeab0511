// Writing clumps: gathering the tables, then "RALT", "TELT", "MALT" and the
// "ATOM" hierarchy with each clump's vertex table and polygons.
#include "engine/core/rw_clump.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_vertex.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_chunk_tables.h"
#include "engine/files/rw_chunk_words.h"
#include "engine/files/rw_chunk_writer.h"

namespace {

constexpr uint32_t kAtomWords = 13;
constexpr uint32_t kTextureRecordBytes = 16;

uint32_t word(int32_t v) { return static_cast<uint32_t>(v); }
// Turns a 16.16 fixed value into float bits: 65536 becomes 1.0, and 32768 becomes 0.5.
uint32_t stored(int32_t fixed) { return RwFloatBits(static_cast<float>(fixed) / 65536.0f); }

// Every emitter here reads this set and needs it to be non-null; emit begins or finds the set
// before a clump body runs.
BinaryObjects* tables() { return RwGetCurrentBinaryObjects(); }

void put_raster_table(ChunkWriter& w, const void*, int32_t flags) {
    const ObjectList* rasters = tables()->rasters;
    bool travel = flags & kRwChunkRasters;
    // When rasters don't travel, the count is 0 and no RAST chunks follow, while word 2 repeats
    // the flags. Rasters go out in list order, so the n-th RAST is raster index n.
    uint32_t s[3] = {travel ? word(rasters->count) : 0u, 0u, word(flags)};
    RwPutStruct(w, s, 3);
    if (!travel) return;
    for (int32_t i = 0; i < rasters->count; i++) RwPutChunk(w, kRwChunkRAST, RwPutRasterBody, rasters->items[i], flags);
}

void put_texture_table(ChunkWriter& w, const void*, int32_t flags) {
    const ObjectList* textures = tables()->textures;
    // Each record is 4 words, 16 bytes, followed by the texture's name as its own STNG chunk,
    // which the record size leaves out.
    uint32_t s[3] = {word(textures->count), kTextureRecordBytes, word(flags)};
    RwPutStruct(w, s, 3);
    for (int32_t i = 0; i < textures->count; i++) {
        const auto* t = static_cast<const Texture*>(textures->items[i]);
        // This is a 1-based raster index, or 0 when rasters aren't written or the texture has
        // none.
        uint32_t raster = (flags & kRwChunkRasters) ? word(RwFindInObjectList(tables()->rasters, t->raster)) : 0u;
        uint32_t record[4] = {raster, word(t->frame_count), word(t->frame), word(t->frame_step)};
        RwPutWords(w, record, 4);
        RwPutText(w, RwGetTextureName(t));
    }
}

void put_material_table(ChunkWriter& w, const void*, int32_t flags) {
    const ObjectList* materials = tables()->materials;
    uint32_t s[3] = {word(materials->count), kRwMaterialWords * 4, word(flags)};
    RwPutStruct(w, s, 3);
    for (int32_t i = 0; i < materials->count; i++) {
        const auto* m = static_cast<const Material*>(materials->items[i]);
        uint32_t record[kRwMaterialWords];
        // Word 0 is the texture's 1-based index, or 0 for an untextured material, since gather
        // adds only non-null textures.
        RwMaterialWords(m, word(RwFindInObjectList(tables()->textures, m->texture)), record);
        RwPutWords(w, record, kRwMaterialWords);
    }
}

// With every flag set, a vertex takes 12 + 12 + 8 + 12 = 44 bytes, which is the 11 words of r
// below.
uint32_t vertex_record_bytes(int32_t flags) {
    return 12 + (flags & kRwChunkNormals ? 12 : 0) + (flags & kRwChunkUV ? 8 : 0) + (flags & kRwChunkShades ? 12 : 0);
}

// Covers the material index, the vertex count and the optional words, but not the vertex_count
// index words that follow each head; for example, a triangle with no flags takes 8 + 12 bytes.
uint32_t polygon_record_bytes(int32_t flags) {
    return 8 + (flags & kRwChunkNormals ? 12 : 0) + (flags & kRwChunkShades ? 12 : 0) + (flags & kRwChunkTags ? 4 : 0);
}

void put_vertex_list(ChunkWriter& w, const void* object, int32_t flags) {
    const VertexTable* table = static_cast<const Clump*>(object)->vertices;
    uint32_t s[3] = {word(table->used), vertex_record_bytes(flags), word(flags)};
    RwPutStruct(w, s, 3);
    // Optional fields go in the order normals, UV, shades, matching vertex_record_bytes.
    for (int32_t i = 0; i < table->used; i++) {
        const Vertex& v = table->vertices[i];
        uint32_t r[11];
        uint32_t n = 0;
        r[n++] = RwFloatBits(v.position.x);
        r[n++] = RwFloatBits(v.position.y);
        r[n++] = RwFloatBits(v.position.z);
        if (flags & kRwChunkNormals) {
            r[n++] = RwFloatBits(v.normal.x);
            r[n++] = RwFloatBits(v.normal.y);
            r[n++] = RwFloatBits(v.normal.z);
        }
        if (flags & kRwChunkUV) {
            r[n++] = stored(v.u);
            r[n++] = stored(v.v);
        }
        if (flags & kRwChunkShades)
            for (int k = 0; k < 3; k++) r[n++] = stored(v.shade[k]);
        RwPutWords(w, r, n);
    }
}

void put_polygon_list(ChunkWriter& w, const void* object, int32_t flags) {
    const Clump* c = static_cast<const Clump*>(object);
    const PointerArray* drawn = c->drawn;
    uint32_t s[3] = {word(drawn->count), polygon_record_bytes(flags), word(flags)};
    RwPutStruct(w, s, 3);
    for (int32_t i = 0; i < drawn->count; i++) {
        const auto* p = static_cast<const Polygon*>(drawn->items[i]);
        // The material index refers to the MALT table, which gather filled from these same
        // polygons.
        uint32_t head[2] = {word(RwFindInObjectList(tables()->materials, p->material)), p->vertex_count};
        RwPutWords(w, head, 2);
        uint32_t indices[kRwMaxPolygonVertices];
        // Each vertex pointer becomes its index in the clump's vertex table.
        for (int k = 0; k < p->vertex_count; k++) indices[k] = word(RwGetVertexIndex(c->vertices, p->vertices[k]));
        RwPutWords(w, indices, p->vertex_count);
        uint32_t r[7];
        uint32_t n = 0;
        if (flags & kRwChunkNormals) {
            r[n++] = RwFloatBits(p->normal.x);
            r[n++] = RwFloatBits(p->normal.y);
            r[n++] = RwFloatBits(p->normal.z);
        }
        if (flags & kRwChunkShades)
            for (int k = 0; k < 3; k++) r[n++] = stored(p->facet_shade[k]);
        if (flags & kRwChunkTags) r[n++] = word(p->tag);
        RwPutWords(w, r, n);
    }
}

// Walks depth first, parent before children, so every table lists objects in the order first met.
// A texture and its raster are reached only through a drawn polygon's material, and any failed add
// stops the walk.
bool gather(Clump* clump) {
    BinaryObjects* t = tables();
    if (!RwAddToObjectList(t->clumps, clump)) return false;
    for (int32_t i = 0; i < clump->drawn->count; i++) {
        Material* m = static_cast<Polygon*>(clump->drawn->items[i])->material;
        if (!RwAddToObjectList(t->materials, m)) return false;
        if (!m->texture) continue;
        if (!RwAddToObjectList(t->textures, m->texture)) return false;
        if (m->texture->raster && !RwAddToObjectList(t->rasters, m->texture->raster)) return false;
    }
    for (Clump* child = clump->first_child; child; child = child->next_sibling)
        if (!gather(child)) return false;
    return true;
}

}  // namespace

int32_t RwGatherClumpObjects(Clump* clump) {
    if (!tables()) {
        RwSetLastError(1);
        return 0;
    }
    return gather(clump) ? 1 : 0;
}

bool RwCanWriteGatheredTextures(int32_t flags) {
    const ObjectList* textures = tables()->textures;
    // Stops at the first texture that fails, leaving that texture's error set.
    for (int32_t i = 0; i < textures->count; i++)
        if (!RwCanWriteTexture(static_cast<const Texture*>(textures->items[i]), flags)) return false;
    return true;
}

void RwPutObjectTables(ChunkWriter& w, int32_t flags) {
    // Writes rasters, then textures, then materials, so each table refers by index only to the
    // tables before it.
    RwPutChunk(w, kRwChunkRALT, put_raster_table, nullptr, flags);
    RwPutChunk(w, kRwChunkTELT, put_texture_table, nullptr, flags);
    RwPutChunk(w, kRwChunkMALT, put_material_table, nullptr, flags);
}

void RwPutClumpBody(ChunkWriter& w, const void* object, int32_t flags) {
    RwPutObjectTables(w, flags);
    // The root ATOM carries the whole hierarchy, with the children nested inside it.
    RwPutChunk(w, kRwChunkATOM, RwPutAtomBody, object, flags);
}

void RwPutAtomBody(ChunkWriter& w, const void* object, int32_t flags) {
    const Clump* c = static_cast<const Clump*>(object);
    // Words 3 to 7 stay 0, and the tag is written only with kRwChunkTags. Word 11 gives the child
    // count, so a reader knows how many ATOM chunks close the body.
    uint32_t s[kAtomWords] = {};
    s[0] = word(RwGetClumpLightSampling(c));
    s[1] = word(RwGetClumpGeometrySampling(c));
    s[2] = (flags & kRwChunkTags) ? word(c->tag) : 0u;
    s[8] = c->hints;
    s[9] = word(c->axis_alignment);
    s[10] = word(c->state);
    s[11] = word(RwCountClumpChildren(c));
    s[12] = RwFloatBits(RwGetClumpRelightRate(c));
    RwPutStruct(w, s, kAtomWords);
    RwPutChunk(w, kRwChunkMATX, RwPutMatrixBody, &c->modelling, flags);
    RwPutChunk(w, kRwChunkMATX, RwPutMatrixBody, &c->joint, flags);
    RwPutChunk(w, kRwChunkVLST, put_vertex_list, c, flags);
    RwPutChunk(w, kRwChunkPLST, put_polygon_list, c, flags);
    // Children go last, each as a nested ATOM, after this clump's matrices and its vertex and
    // polygon lists.
    for (const Clump* child = c->first_child; child; child = child->next_sibling)
        RwPutChunk(w, kRwChunkATOM, RwPutAtomBody, child, flags);
}
