// Binary chunk files: clumps with their materials, textures and rasters,
// texture sets, rasters, scenes, cameras and lights, kept as chunks of an
// 8-byte header (four-letter id, body length, both big-endian) and a body.
// Every number in a body is a big-endian 32-bit word (floats IEEE single);
// only "DATA", "STNG" and "PALL" bodies are taken as they stand.
#pragma once

#include <cstdint>

struct Stream;

constexpr uint32_t RwChunkId(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

enum : uint32_t {
    kRwChunkCLUM = RwChunkId("CLUM"),   // a clump with everything it needs
    kRwChunkSCEN = RwChunkId("SCEN"),   // a scene with its lights and clumps
    kRwChunkATOM = RwChunkId("ATOM"),   // one clump of a hierarchy
    kRwChunkVLST = RwChunkId("VLST"),   // vertex table
    kRwChunkPLST = RwChunkId("PLST"),   // polygons
    kRwChunkMALT = RwChunkId("MALT"),   // material table
    kRwChunkTELT = RwChunkId("TELT"),   // texture table
    kRwChunkRALT = RwChunkId("RALT"),   // raster table
    kRwChunkRAST = RwChunkId("RAST"),   // a raster
    kRwChunkTEXU = RwChunkId("TEXU"),   // a texture
    kRwChunkMATR = RwChunkId("MATR"),   // a material
    kRwChunkCAME = RwChunkId("CAME"),   // a camera
    kRwChunkLITE = RwChunkId("LITE"),   // a light
    kRwChunkMATX = RwChunkId("MATX"),   // a matrix, 16 floats
    kRwChunkV3D = RwChunkId("V3D "),    // three floats
    kRwChunkRECT = RwChunkId("RECT"),   // four words
    kRwChunkPALL = RwChunkId("PALL"),   // 256 palette entries of 4 bytes
    kRwChunkDATA = RwChunkId("DATA"),   // raw bytes
    kRwChunkSTNG = RwChunkId("STNG"),   // a zero-terminated text, padded to 4
    kRwChunkSTRT = RwChunkId("STRT"),   // a fixed structure of words
};

// Write flags (and the read flag 8).
enum : int32_t {
    kRwChunkNormals = 0x01,    // vertex and polygon normals
    kRwChunkUV = 0x02,         // vertex texture coordinates
    kRwChunkShades = 0x04,     // vertex shades and polygon facet shades
    kRwChunkRasters = 0x08,    // rasters travel with their textures and cameras
    kRwChunkTags = 0x10,       // clump and polygon tags
};

constexpr uint32_t kRwChunkHeaderBytes = 8;
// A palette chunk's body.
constexpr uint32_t kRwPaletteChunkBytes = 1024;

// Skips chunks until one of the id; the stream then stands at its body
// length. 0 when the stream ends or fails first (its error recorded).
int32_t RwFindChunk(Stream* stream, uint32_t id);

// Reads the length and body of a chunk whose id RwFindChunk consumed and
// stores the object at out. argument: the expected size for "STRT", the
// read flags (8: textures come from their stored rasters) otherwise.
// What out receives: "CLUM"/"ATOM" Clump*, "SCEN" Scene*, "CAME" Camera*,
// "LITE" Light*, "MATR" Material*, "TEXU" Texture*, "RAST" Raster*, "MATX"
// a new Matrix*, "V3D " three floats, "RECT" four words, "PALL" 256 x 4
// bytes (the fourth of each left alone), "DATA" a StreamBlock with an
// allocated copy, "STNG" a char* (allocated with malloc, null when empty),
// "STRT" the structure bytes.
int32_t RwReadChunk(Stream* stream, uint32_t id, void* out, int32_t argument);

// Writes one chunk with all its sub-chunks. For "STRT" the argument is the
// number of bytes to write from object; for other ids the write flags.
int32_t RwWriteChunk(Stream* stream, uint32_t id, const void* object, int32_t flags);
// The bytes RwWriteChunk would write, header included; 0 for an id it does
// not write.
uint32_t RwGetChunkSize(uint32_t id, const void* object, int32_t flags);

// For callers that write their own structures.
// The header of an object's chunk: id and RwGetChunkSize - 8.
int32_t RwWriteChunkHeader(Stream* stream, uint32_t id, const void* object, int32_t flags);
// The header with a body length of the caller's.
int32_t RwWriteChunkHeaderLength(Stream* stream, uint32_t id, uint32_t length);
// n bytes of 32-bit words, written big-endian; the block is left unchanged.
int32_t RwWriteBigEndianWords(Stream* stream, const void* block, uint32_t n);
// The same by converting the block in place and back.
int32_t RwWriteConvertedWords(Stream* stream, void* block, uint32_t n);
// Reads n bytes of big-endian words into host order.
int32_t RwReadBigEndianWords(Stream* stream, void* block, uint32_t n);
// One big-endian word; 0 when the read fails.
uint32_t RwReadBigEndianWord(Stream* stream);

// Engine open and close: the free lists of the per-read object tables.
int32_t RwOpenBinaryModule();
int32_t RwCloseBinaryModule();
