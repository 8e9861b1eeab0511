// Chunk reading: finding a chunk, the reader's dispatch, and the bodies of
// the simple chunks, rasters, textures, materials and the three tables a
// clump or scene read fills.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_chunk_body.h"
#include "engine/files/rw_chunk_tables.h"
#include "engine/files/rw_chunk_words.h"
#include "engine/files/rw_image_file.h"
#include "engine/files/rw_stream.h"

namespace {

// The texture table record's fixed words (four) and the material record's (ten); records declared
// shorter are refused, longer ones have their extra bytes skipped.
constexpr uint32_t kTextureRecordBytes = 16;
constexpr uint32_t kMaterialRecordBytes = 40;

// A texture by name from the top dictionary, else from an image file along
// the shape path. None (no error) when neither has it.
bool find_or_load_named(const char* name, Texture** out) {
    *out = RwFindTextureByName(name);
    // No texture without an error when the name is empty or no image file is found; false only
    // when a found file fails to load.
    if (*out || !name || !*name || !RwFindImageFile(name)) return true;
    *out = RwFindOrLoadTexture(name);
    return *out != nullptr;
}

// A stored texture that has no name of its own in the dictionary yet goes
// in under it; otherwise it goes in without one.
Texture* enter_texture(Texture* texture, const char* name) {
    // An existing dictionary entry under the same name keeps that name, and the new texture is
    // entered without one.
    const char* entry = name && *name && !RwFindTextureByName(name) ? name : nullptr;
    return RwAddTextureToDictionary(entry, texture);
}

bool read_text_chunk(ChunkBody& parent, char** name) {
    ChunkBody text;
    return RwOpenSubChunk(parent, kRwChunkSTNG, &text) && RwReadTextBody(text, name);
}

Material* build_material(const uint32_t* w, Texture* texture) {
    // Everything is checked before the material is made, so bad data allocates nothing. Layout:
    // w[1] render kind, w[2] low byte mode bits, w[3..5] colour, w[6] opacity, w[7..9] surface.
    if (!RwIsRenderKindValid(w[1]) || !RwFloatsAreFinite(w + 3, 7)) {
        RwSetLastError(90);
        return nullptr;
    }
    Material* m = RwCreateMaterial();
    if (!m) return nullptr;
    m->render_kind = w[1];
    m->mode_bits = static_cast<uint8_t>(w[2] & 0xff);
    RwSetMaterialColor(m, RwBitsFloat(w[3]), RwBitsFloat(w[4]), RwBitsFloat(w[5]));
    RwSetMaterialOpacity(m, RwBitsFloat(w[6]));
    RwSetMaterialSurface(m, RwBitsFloat(w[7]), RwBitsFloat(w[8]), RwBitsFloat(w[9]));
    // A texture that cannot be set releases the new material, so the caller gets null and nothing
    // to free.
    if (texture && !RwSetMaterialTexture(m, texture)) {
        RwReleaseMaterial(m);
        return nullptr;
    }
    return m;
}

// Chunks that only a clump or scene read may hold, which provides the tables.
bool needs_tables(uint32_t id) {
    switch (id) {
    case kRwChunkRALT:
    case kRwChunkTELT:
    case kRwChunkMALT:
    case kRwChunkATOM:
    case kRwChunkVLST:
    case kRwChunkPLST: return true;
    default: return false;
    }
}

bool is_known(uint32_t id) {
    switch (id) {
    case kRwChunkCLUM:
    case kRwChunkSCEN:
    case kRwChunkATOM:
    case kRwChunkVLST:
    case kRwChunkPLST:
    case kRwChunkMALT:
    case kRwChunkTELT:
    case kRwChunkRALT:
    case kRwChunkRAST:
    case kRwChunkTEXU:
    case kRwChunkMATR:
    case kRwChunkCAME:
    case kRwChunkLITE:
    case kRwChunkMATX:
    case kRwChunkV3D:
    case kRwChunkRECT:
    case kRwChunkPALL:
    case kRwChunkDATA:
    case kRwChunkSTNG:
    case kRwChunkSTRT: return true;
    default: return false;
    }
}

// "MATX", "V3D " and "RECT" hold their words in a "STRT", at the top level
// as inside other chunks.
bool read_matrix_body(ChunkBody& body, Matrix** out) {
    uint32_t w[16];
    if (!RwReadStructChunk(body, w, sizeof w)) return false;
    if (!RwFloatsAreFinite(w, 16)) {
        RwSetLastError(90);
        return false;
    }
    Matrix* m = RwCreateMatrix();
    if (!m) return false;
    float e[16];
    for (int i = 0; i < 16; i++) e[i] = RwBitsFloat(w[i]);
    RwSetMatrixElements(m, e);
    *out = m;
    return true;
}

bool read_data_body(ChunkBody& body, StreamBlock* out) {
    *out = {nullptr, 0};
    // An empty body succeeds with a null block of size 0.
    if (body.left == 0) return true;
    auto* data = static_cast<uint8_t*>(std::malloc(body.left));
    if (!data) {
        RwSetLastError(3, body.left);
        return false;
    }
    uint32_t size = body.left;
    if (!RwReadChunkBody(body, data, size)) {
        std::free(data);
        return false;
    }
    *out = {data, size};
    return true;
}

// 256 entries of red, green, blue and an unused byte; the fourth byte of
// each entry at out is left alone. A short body fills what it holds.
bool read_palette_body(ChunkBody& body, uint8_t* out) {
    // Stops at 256 entries or when fewer than 4 bytes are left; RwReadChunk then skips any
    // leftover bytes.
    for (int i = 0; i < 256 && body.left >= 4; i++) {
        uint8_t entry[4];
        if (!RwReadChunkBody(body, entry, 4)) return false;
        std::memcpy(out + i * 4, entry, 3);
    }
    return true;
}

// Drops the object a top-level read made when the rest of its body cannot
// be passed over.
void discard(uint32_t id, void* out, bool made) {
    switch (id) {
    case kRwChunkCLUM:
    // A texture found rather than made belongs to the dictionary, so it is destroyed only when
    // made.
    case kRwChunkATOM: RwDestroyClump(*static_cast<Clump**>(out)); break;
    case kRwChunkTEXU:
        if (made) RwDestroyTexture(*static_cast<Texture**>(out));
        break;
    case kRwChunkRAST: RwDestroyRaster(*static_cast<Raster**>(out)); break;
    case kRwChunkMATR: RwReleaseMaterial(*static_cast<Material**>(out)); break;
    case kRwChunkMATX: RwDestroyMatrix(*static_cast<Matrix**>(out)); break;
    case kRwChunkDATA: std::free(static_cast<StreamBlock*>(out)->data); break;
    case kRwChunkSTNG: std::free(*static_cast<char**>(out)); break;
    default: RwDiscardReadObject(id, out); break;
    }
}

}  // namespace

bool RwFloatsAreFinite(const uint32_t* words, int n) {
    for (int i = 0; i < n; i++)
        if (!std::isfinite(RwBitsFloat(words[i]))) return false;
    return true;
}

int32_t RwFixedFromStoredFloat(uint32_t word) {
    double v = static_cast<double>(RwBitsFloat(word)) * 65536.0;
    // The negated test catches NaN as well as values at or below -2^31; NaN gives 0. Example:
    // stored 1.5 gives 98304, 0x18000, which is 1.5 in 16.16.
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

bool RwReadChunkBody(ChunkBody& body, void* out, uint32_t n) {
    // The length is checked before any read, so a read never runs past the body; left drops only
    // after a read that succeeds.
    if (n > body.left) {
        RwSetLastError(90);
        return false;
    }
    if (n == 0) return true;
    if (!RwReadStream(body.stream, out, n)) return false;
    body.left -= n;
    return true;
}

bool RwReadChunkBodyWords(ChunkBody& body, void* out, uint32_t n) {
    if (!RwReadChunkBody(body, out, n)) return false;
    // The words arrive big-endian and are converted in place to host order.
    RwSwapWordsToBigEndian(out, n);
    return true;
}

bool RwSkipChunkBody(ChunkBody& body, uint32_t n) {
    if (n > body.left) {
        RwSetLastError(90);
        return false;
    }
    if (n == 0) return true;
    if (!RwSkipStream(body.stream, n)) return false;
    body.left -= n;
    return true;
}

bool RwFinishChunkBody(ChunkBody& body) { return RwSkipChunkBody(body, body.left); }

bool RwOpenSubChunk(ChunkBody& parent, uint32_t id, ChunkBody* child) {
    uint32_t header[2];
    if (parent.left < kRwChunkHeaderBytes) {
        RwSetLastError(90);
        return false;
    }
    if (!RwReadChunkBodyWords(parent, header, sizeof header)) return false;
    // The declared length must fit in what is left of the parent after the header.
    if (header[0] != id || header[1] > parent.left) {
        RwSetLastError(90);
        return false;
    }
    // The parent is charged with the whole child at once; the child must be read to its end before
    // the parent reads on, or the parent's next read will land in the child's leftover bytes.
    parent.left -= header[1];
    *child = {parent.stream, header[1]};
    return true;
}

bool RwStreamMayHold(const Stream* stream, uint32_t n) {
    if (!stream || stream->type != kRwStreamMemory) return true;
    // Only memory streams know their size; a file stream is assumed to hold the bytes and fails
    // later if it does not.
    return n <= stream->size - stream->position;
}

bool RwReadStructBody(ChunkBody& body, void* out, uint32_t expected) {
    // Zero-filled first, so a short body leaves the missing words 0. Example: expected 16, body 8
    // reads two words and leaves two zeros.
    std::memset(out, 0, expected);
    uint32_t n = body.left < expected ? body.left : expected;
    return RwReadChunkBodyWords(body, out, n) && RwFinishChunkBody(body);
}

bool RwReadStructChunk(ChunkBody& parent, void* out, uint32_t expected) {
    ChunkBody body;
    return RwOpenSubChunk(parent, kRwChunkSTRT, &body) && RwReadStructBody(body, out, expected);
}

bool RwReadTextBody(ChunkBody& body, char** out) {
    *out = nullptr;
    if (body.left == 0) return true;
    uint32_t length = body.left;
    auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!text) {
        RwSetLastError(3, length);
        return false;
    }
    if (!RwReadChunkBody(body, text, length)) {
        std::free(text);
        return false;
    }
    // A text must end inside its body.
    if (!std::memchr(text, 0, length)) {
        std::free(text);
        RwSetLastError(90);
        return false;
    }
    text[length] = 0;
    *out = text;
    return true;
}

bool RwReadRasterBody(ChunkBody& body, Raster** out, int32_t) {
    uint32_t w[4];
    if (!RwReadStructChunk(body, w, sizeof w)) return false;
    auto width = static_cast<int32_t>(w[0]);
    auto height = static_cast<int32_t>(w[1]);
    auto depth = static_cast<int32_t>(w[2]);
    auto stride = static_cast<int32_t>(w[3]);
    ChunkBody data;
    if (!RwOpenSubChunk(body, kRwChunkDATA, &data)) return false;
    // The rows must be there, and wide enough for the pixels they carry.
    int64_t bits = depth == 15 ? 16 : depth;
    if (width < 1 || height < 1 || depth < 1 || depth > 32 || stride < (width * bits + 7) / 8 ||
        static_cast<int64_t>(height) * stride > data.left) {
        RwSetLastError(90);
        return false;
    }
    // The stored depth must equal the device depth, and the raster made must have it too, because
    // rows are copied unconverted.
    if (depth != g_rw_engine->device.depth) {
        RwSetLastError(24);
        return false;
    }
    Raster* r = RwCreateRaster(width, height);
    if (!r) return false;
    if (r->depth != depth) {
        RwDestroyRaster(r);
        RwSetLastError(24);
        return false;
    }
    // Each stored row gives at most the raster's own stride; any extra stored bytes in the row are
    // skipped.
    uint32_t copy = static_cast<uint32_t>(stride < r->stride ? stride : r->stride);
    for (int32_t y = 0; y < height; y++) {
        if (!RwReadChunkBody(data, r->pixels + static_cast<size_t>(y) * static_cast<size_t>(r->stride), copy) ||
            !RwSkipChunkBody(data, static_cast<uint32_t>(stride) - copy)) {
            RwDestroyRaster(r);
            return false;
        }
    }
    if (!RwFinishChunkBody(data)) {
        RwDestroyRaster(r);
        return false;
    }
    *out = r;
    return true;
}

bool RwReadTextureBody(ChunkBody& body, Texture** out, int32_t flags, bool* made) {
    *made = false;
    uint32_t w[4];
    char* name = nullptr;
    Raster* raster = nullptr;
    if (!RwReadStructChunk(body, w, sizeof w) || !read_text_chunk(body, &name)) return false;
    // A non-zero first word means a "RAST" sub-chunk follows the name; w[2] and w[3] are the frame
    // and frame step.
    if (w[0] != 0) {
        ChunkBody r;
        if (!RwOpenSubChunk(body, kRwChunkRAST, &r) || !RwReadRasterBody(r, &raster, flags)) {
            std::free(name);
            return false;
        }
    }
    Texture* t = nullptr;
    // Unless the rasters flag is given, a texture already in the dictionary or loaded from a named
    // image file takes precedence over the stored raster.
    if (name && *name && !(flags & kRwChunkRasters) && !find_or_load_named(name, &t)) {
        std::free(name);
        if (raster) RwDestroyRaster(raster);
        return false;
    }
    // A texture found by name is returned with made still false, and the stored raster goes.
    if (t) {
        std::free(name);
        if (raster) RwDestroyRaster(raster);
        *out = t;
        return true;
    }
    if (!raster) {
        std::free(name);
        RwSetLastError(94);
        return false;
    }
    t = RwCreateTexture();
    // When setting the raster fails, the texture has not taken it, so both are destroyed
    // separately.
    if (!t || !RwSetTextureRaster(t, raster)) {
        if (t) RwDestroyTexture(t);
        RwDestroyRaster(raster);
        std::free(name);
        return false;
    }
    Texture* entered = enter_texture(t, name);
    std::free(name);
    if (!entered || !RwSetTextureFrame(t, static_cast<int32_t>(w[2])) ||
        !RwSetTextureFrameStep(t, static_cast<int32_t>(w[3]))) {
        // The texture has taken the raster, so destroying the texture is enough.
        RwDestroyTexture(t);
        return false;
    }
    *out = t;
    *made = true;
    return true;
}

bool RwReadMaterialBody(ChunkBody& body, Material** out, int32_t flags) {
    uint32_t w[10];
    if (!RwReadStructChunk(body, w, sizeof w)) return false;
    Texture* texture = nullptr;
    if (w[0] != 0) {
        ChunkBody sub;
        bool made = false;
        // The made flag is not needed here, since the material keeps whichever texture was read or
        // found.
        if (!RwOpenSubChunk(body, kRwChunkTEXU, &sub) || !RwReadTextureBody(sub, &texture, flags, &made)) return false;
    }
    Material* m = build_material(w, texture);
    if (!m) return false;
    *out = m;
    return true;
}

bool RwReadRasterTableBody(ChunkBody& body, int32_t flags) {
    BinaryObjects* tables = RwGetCurrentBinaryObjects();
    uint32_t s[3];
    if (!RwReadStructChunk(body, s, sizeof s)) return false;
    auto count = static_cast<int32_t>(s[0]);
    if (count < 1) return true;
    // Each raster takes at least a chunk header, so a count that cannot fit is refused before
    // anything is read.
    if (static_cast<uint64_t>(count) * kRwChunkHeaderBytes > body.left) {
        RwSetLastError(90);
        return false;
    }
    // The raster list is shared by the whole read; first marks where this table's rasters begin,
    // so a failure removes only those.
    int32_t first = tables->rasters->count;
    for (int32_t i = 0; i < count; i++) {
        ChunkBody sub;
        Raster* r = nullptr;
        bool ok = RwOpenSubChunk(body, kRwChunkRAST, &sub) && RwReadRasterBody(sub, &r, flags);
        if (ok && !RwAddToObjectList(tables->rasters, r)) {
            RwDestroyRaster(r);
            ok = false;
        }
        if (!ok) {
            // The rasters of this table read so far go too.
            for (int32_t k = first; k < tables->rasters->count; k++)
                RwDestroyRaster(static_cast<Raster*>(tables->rasters->items[k]));
            tables->rasters->count = first;
            return false;
        }
    }
    return true;
}

bool RwReadTextureTableBody(ChunkBody& body, int32_t flags) {
    BinaryObjects* tables = RwGetCurrentBinaryObjects();
    uint32_t s[3];
    if (!RwReadStructChunk(body, s, sizeof s)) return false;
    auto count = static_cast<int32_t>(s[0]);
    uint32_t record = s[1];
    if (count < 1) return true;
    // Each record plus at least a name chunk header must fit in the body.
    if (record < kTextureRecordBytes ||
        static_cast<uint64_t>(count) * (static_cast<uint64_t>(record) + kRwChunkHeaderBytes) > body.left) {
        RwSetLastError(90);
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        uint32_t rec[4];
        char* name = nullptr;
        if (!RwReadChunkBodyWords(body, rec, sizeof rec) || !RwSkipChunkBody(body, record - kTextureRecordBytes) ||
            !read_text_chunk(body, &name))
            return false;
        Texture* t = nullptr;
        bool ok = true;
        if (rec[0] != 0) {
            // rec[0] is a 1-based index into the read's raster list; without the rasters flag a
            // dictionary texture of the same name is used instead.
            if (!(flags & kRwChunkRasters)) t = RwFindTextureByName(name);
            if (!t) {
                auto index = static_cast<int32_t>(rec[0]);
                auto* r = static_cast<Raster*>(RwGetFromObjectList(tables->rasters, index));
                if (!r) {
                    RwSetLastError(94);
                    ok = false;
                } else if (!(t = RwCreateTexture())) {
                    ok = false;
                } else if (!RwSetTextureRaster(t, r)) {
                    RwDestroyTexture(t);
                    ok = false;
                } else if (!enter_texture(t, name)) {
                    // The texture takes its raster with it.
                    tables->rasters->items[index - 1] = nullptr;
                    RwDestroyTexture(t);
                    ok = false;
                }
            }
        } else {
            // A record without a raster needs a named texture; with the rasters flag none is
            // looked up, so it fails with error 94.
            if (!(flags & kRwChunkRasters)) ok = find_or_load_named(name, &t);
            if (ok && !t) {
                RwSetLastError(94);
                ok = false;
            }
        }
        std::free(name);
        // A found texture is added like a made one; later material records refer to textures by
        // their position in this list.
        if (!ok || !RwAddToObjectList(tables->textures, t)) return false;
    }
    return true;
}

bool RwReadMaterialTableBody(ChunkBody& body, int32_t) {
    BinaryObjects* tables = RwGetCurrentBinaryObjects();
    uint32_t s[3];
    if (!RwReadStructChunk(body, s, sizeof s)) return false;
    // From here on the table's materials carry their creation reference.
    tables->materials_referenced = 1;
    auto count = static_cast<int32_t>(s[0]);
    uint32_t record = s[1];
    if (count < 1) return true;
    if (record < kMaterialRecordBytes || static_cast<uint64_t>(count) * record > body.left) {
        RwSetLastError(90);
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        uint32_t rec[10];
        if (!RwReadChunkBodyWords(body, rec, sizeof rec) || !RwSkipChunkBody(body, record - kMaterialRecordBytes))
            return false;
        // rec[0] is a 1-based index into the read's texture list; a null lookup leaves the
        // material untextured.
        auto* texture = rec[0] != 0 ? static_cast<Texture*>(RwGetFromObjectList(tables->textures, static_cast<int32_t>(rec[0])))
                                    : nullptr;
        Material* m = build_material(rec, texture);
        if (!m) return false;
        if (!RwAddToObjectList(tables->materials, m)) {
            RwReleaseMaterial(m);
            return false;
        }
    }
    return true;
}

int32_t RwFindChunk(Stream* stream, uint32_t id) {
    for (;;) {
        uint32_t found;
        // Each chunk is an id word and a length word; a non-matching chunk has its body skipped,
        // and the stream ends at the found chunk's length word.
        if (!RwReadBigEndianWords(stream, &found, 4)) return 0;
        if (found == id) return 1;
        uint32_t length;
        if (!RwReadBigEndianWords(stream, &length, 4) || !RwSkipStream(stream, length)) return 0;
    }
}

int32_t RwReadChunk(Stream* stream, uint32_t id, void* out, int32_t argument) {
    if (!out) {
        RwSetLastError(1);
        return 0;
    }
    // Table chunks and the parts of a clump need the current read tables, error 89 without them;
    // unknown ids get the same error.
    if (!is_known(id) || (needs_tables(id) && !RwGetCurrentBinaryObjects())) {
        RwSetLastError(89);
        return 0;
    }
    uint32_t length;
    if (!RwReadBigEndianWords(stream, &length, 4)) return 0;
    // For memory streams an impossible length is refused with error 88 before anything is
    // allocated.
    if (!RwStreamMayHold(stream, length)) {
        RwSetLastError(88);
        return 0;
    }
    ChunkBody body{stream, length};
    // Only a texture read can clear made, for a texture that was found rather than created.
    bool made = true;
    bool ok = false;
    switch (id) {
    // A non-positive argument expects nothing, so the whole body is skipped and out receives
    // nothing.
    case kRwChunkSTRT: ok = RwReadStructBody(body, out, argument > 0 ? static_cast<uint32_t>(argument) : 0); break;
    case kRwChunkSTNG: ok = RwReadTextBody(body, static_cast<char**>(out)); break;
    case kRwChunkDATA: ok = read_data_body(body, static_cast<StreamBlock*>(out)); break;
    case kRwChunkPALL: ok = read_palette_body(body, static_cast<uint8_t*>(out)); break;
    case kRwChunkMATX: ok = read_matrix_body(body, static_cast<Matrix**>(out)); break;
    case kRwChunkV3D: ok = RwReadStructChunk(body, out, 12); break;
    case kRwChunkRECT: ok = RwReadStructChunk(body, out, 16); break;
    case kRwChunkRAST: ok = RwReadRasterBody(body, static_cast<Raster**>(out), argument); break;
    case kRwChunkTEXU: ok = RwReadTextureBody(body, static_cast<Texture**>(out), argument, &made); break;
    case kRwChunkMATR: ok = RwReadMaterialBody(body, static_cast<Material**>(out), argument); break;
    case kRwChunkRALT: ok = RwReadRasterTableBody(body, argument); break;
    case kRwChunkTELT: ok = RwReadTextureTableBody(body, argument); break;
    case kRwChunkMALT: ok = RwReadMaterialTableBody(body, argument); break;
    case kRwChunkCLUM: ok = RwReadClumpBody(body, static_cast<Clump**>(out), argument); break;
    case kRwChunkATOM: ok = RwReadAtomBody(body, static_cast<Clump**>(out), argument); break;
    // For "VLST" and "PLST", out is the clump being filled, not a place to store a result.
    case kRwChunkVLST: ok = RwReadVertexListBody(body, static_cast<Clump*>(out), argument); break;
    case kRwChunkPLST: ok = RwReadPolygonListBody(body, static_cast<Clump*>(out), argument); break;
    default: ok = RwReadOtherChunkBody(id, body, out, argument); break;
    }
    if (!ok) return 0;
    // Whatever a reader left of the body is skipped; if that fails, the object already stored at
    // out is dropped.
    if (!RwFinishChunkBody(body)) {
        discard(id, out, made);
        return 0;
    }
    return 1;
}
