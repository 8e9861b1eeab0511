// The chunk writer's one code path for sizes and bytes: a writer without a
// stream only counts, so RwGetChunkSize always equals what RwWriteChunk
// writes.
#pragma once

#include <cstdint>

struct Clump;
struct Material;
struct Scene;
struct Stream;
struct Texture;

struct ChunkWriter {
    Stream* stream;   // null: count only
    uint32_t bytes;   // counted while counting
    bool ok;          // false after the first failed write
};

using ChunkBodyEmitter = void (*)(ChunkWriter& w, const void* object, int32_t flags);

void RwPutBytes(ChunkWriter& w, const void* data, uint32_t n);
// Zero bytes up to the next multiple of 4 after n bytes.
void RwPutPadding(ChunkWriter& w, uint32_t n);
// 32-bit words, big-endian.
void RwPutWords(ChunkWriter& w, const uint32_t* words, uint32_t count);
// A chunk: its header with the body's length, then the body.
void RwPutChunk(ChunkWriter& w, uint32_t id, ChunkBodyEmitter body, const void* object, int32_t flags);
// A "STRT" of the words.
void RwPutStruct(ChunkWriter& w, const uint32_t* words, uint32_t count);
void RwPutText(ChunkWriter& w, const char* text);

// A material's ten words; word 0 is the caller's (a texture flag or index).
constexpr uint32_t kRwMaterialWords = 10;
void RwMaterialWords(const Material* material, uint32_t word0, uint32_t* words);

// Bodies other files of the writer use.
void RwPutRasterBody(ChunkWriter& w, const void* raster, int32_t flags);
void RwPutMatrixBody(ChunkWriter& w, const void* matrix, int32_t flags);
void RwPutClumpBody(ChunkWriter& w, const void* clump, int32_t flags);
void RwPutAtomBody(ChunkWriter& w, const void* clump, int32_t flags);
void RwPutLightBody(ChunkWriter& w, const void* light, int32_t flags);
void RwPutSceneBody(ChunkWriter& w, const void* scene, int32_t flags);
// "RALT", "TELT" and "MALT" of the current tables.
void RwPutObjectTables(ChunkWriter& w, int32_t flags);

// Fills the current tables from a root clump and its descendants: each
// material of a drawn polygon, its texture and that texture's raster, once
// each, in the order first met. 0 with error 3.
int32_t RwGatherClumpObjects(Clump* clump);
// The same for a scene: its lights, its root clumps with their descendants
// and what their polygons use. 0 with the error.
int32_t RwGatherSceneObjects(Scene* scene);
// Whether every texture of the current tables can be read back when written
// with these flags (a texture needs a name unless its raster travels).
bool RwCanWriteTexture(const Texture* texture, int32_t flags);
bool RwCanWriteGatheredTextures(int32_t flags);
