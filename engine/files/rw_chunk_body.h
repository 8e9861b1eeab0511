// Reading inside a chunk's body: every read is charged against the bytes
// the body declares, so nothing is ever read past a parent, and each
// sub-chunk must stand next, in its place.
#pragma once

#include <cstdint>

struct BinaryObjects;
struct Clump;
struct Material;
struct Raster;
struct Stream;
struct Texture;

struct ChunkBody {
    Stream* stream;
    uint32_t left;    // bytes of the body not read yet
};

// Reads or skips n bytes of the body; more than is left is error 90.
bool RwReadChunkBody(ChunkBody& body, void* out, uint32_t n);
bool RwReadChunkBodyWords(ChunkBody& body, void* out, uint32_t n);
bool RwSkipChunkBody(ChunkBody& body, uint32_t n);
// Skips whatever is left of a body.
bool RwFinishChunkBody(ChunkBody& body);
// The next chunk of the parent must be of the id (else 90) and lie within
// it; the parent is charged with all of it.
bool RwOpenSubChunk(ChunkBody& parent, uint32_t id, ChunkBody* child);
// True when the next bytes of a memory stream hold at least n more (file
// streams can tell only by reading).
bool RwStreamMayHold(const Stream* stream, uint32_t n);

// Body readers, one per chunk kind; each reads its body from the start.
// A structure: expected bytes, zero-filled first, read as far as the body
// goes, the rest of a longer body skipped.
bool RwReadStructBody(ChunkBody& body, void* out, uint32_t expected);
// The same for a "STRT" sub-chunk standing next in the parent.
bool RwReadStructChunk(ChunkBody& parent, void* out, uint32_t expected);
bool RwReadTextBody(ChunkBody& body, char** out);
bool RwReadRasterBody(ChunkBody& body, Raster** out, int32_t flags);
bool RwReadTextureBody(ChunkBody& body, Texture** out, int32_t flags, bool* made);
bool RwReadMaterialBody(ChunkBody& body, Material** out, int32_t flags);
bool RwReadRasterTableBody(ChunkBody& body, int32_t flags);
bool RwReadTextureTableBody(ChunkBody& body, int32_t flags);
bool RwReadMaterialTableBody(ChunkBody& body, int32_t flags);
bool RwReadClumpBody(ChunkBody& body, Clump** out, int32_t flags);
bool RwReadAtomBody(ChunkBody& body, Clump** out, int32_t flags);
bool RwReadVertexListBody(ChunkBody& body, Clump* clump, int32_t flags);
bool RwReadPolygonListBody(ChunkBody& body, Clump* clump, int32_t flags);
// The "RALT", "TELT" and "MALT" that open a clump or scene, read into the
// current tables.
bool RwReadObjectTables(ChunkBody& body, int32_t flags);
// An "ATOM" standing next in the parent.
bool RwReadAtomChunk(ChunkBody& parent, Clump** out, int32_t flags);
// Ends a read's tables, dropping the rasters no texture took.
void RwEndReadObjects(BinaryObjects* tables);
// "SCEN", "CAME" and "LITE"; and dropping what they made.
bool RwReadOtherChunkBody(uint32_t id, ChunkBody& body, void* out, int32_t flags);
void RwDiscardReadObject(uint32_t id, void* out);

// Floats from a file feed integer conversions: NaN and infinity are refused.
bool RwFloatsAreFinite(const uint32_t* words, int n);
// A stored value / 65536 back to 16.16, truncated, held within 32 bits.
int32_t RwFixedFromStoredFloat(uint32_t word);
