// Chunk writing: the writer's dispatch, sizes, and the bodies of the simple
// chunks, rasters, textures, materials, cameras and lights.
#include <cstring>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_chunk_tables.h"
#include "engine/files/rw_chunk_words.h"
#include "engine/files/rw_chunk_writer.h"
#include "engine/files/rw_stream.h"

namespace {

// In the camera STRT body, words 0 to 15 and 18 to 22 are filled below, while words 16 and 17 stay
// 0.
constexpr uint32_t kCameraWords = 23;

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
uint32_t padded(uint32_t n) { return (n + 3u) & ~3u; }

// Keeps the bits of a signed value, so -1 becomes 0xFFFFFFFF.
uint32_t word(int32_t v) { return static_cast<uint32_t>(v); }

// "STRT" bodies written straight from the caller's block; the argument is
// the byte count.
struct StructBlock {
    const void* data;
    uint32_t bytes;
};

void put_struct_block(ChunkWriter& w, const void* object, int32_t) {
    const auto* block = static_cast<const StructBlock*>(object);
    // The whole words go out in big-endian order, and a tail of 1 to 3 bytes goes out raw with no
    // padding; for example, 10 bytes give 8 swapped and 2 raw.
    uint32_t whole = block->bytes & ~3u;
    if (!w.stream) {
        w.bytes += block->bytes;
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(block->data);
    if (whole && w.ok && !RwWriteBigEndianWords(w.stream, bytes, whole)) w.ok = false;
    RwPutBytes(w, bytes + whole, block->bytes - whole);
}

void put_text_body(ChunkWriter& w, const void* object, int32_t) {
    const auto* text = static_cast<const char*>(object);
    // A null text gives an empty body. With the terminator counted, "abc" takes 4 bytes and "abcd"
    // takes 5 plus 3 of padding.
    if (!text) return;
    auto n = static_cast<uint32_t>(std::strlen(text) + 1);
    RwPutBytes(w, text, n);
    RwPutPadding(w, n);
}

void put_data_body(ChunkWriter& w, const void* object, int32_t) {
    const auto* block = static_cast<const StreamBlock*>(object);
    RwPutBytes(w, block->data, block->size);
    RwPutPadding(w, block->size);
}

void put_palette_body(ChunkWriter& w, const void*, int32_t) {
    uint8_t entries[256 * 4] = {};
    // The device palette is only read when writing, and the counting pass sees the same 1024
    // bytes. Byte 3 of every entry is then cleared.
    if (w.stream && !RwGetDevicePalette(0, 256, entries)) w.ok = false;
    for (int i = 0; i < 256; i++) entries[i * 4 + 3] = 0;
    RwPutBytes(w, entries, sizeof entries);
}

// The word count travels in the flags argument.
void put_words_body(ChunkWriter& w, const void* object, int32_t count) {
    RwPutStruct(w, static_cast<const uint32_t*>(object), static_cast<uint32_t>(count));
}

void put_v3d_body(ChunkWriter& w, const void* object, int32_t) { put_words_body(w, object, 3); }
void put_rect_body(ChunkWriter& w, const void* object, int32_t) { put_words_body(w, object, 4); }

// The pixels of a raster's rows, height x stride bytes.
struct RasterRows {
    const Raster* raster;
};

void put_rows_body(ChunkWriter& w, const void* object, int32_t) {
    const Raster* r = static_cast<const RasterRows*>(object)->raster;
    // Rows go out as raw bytes, not swapped, padded to a whole word.
    uint32_t bytes = static_cast<uint32_t>(r->height) * static_cast<uint32_t>(r->stride);
    RwPutBytes(w, r->pixels, bytes);
    RwPutPadding(w, bytes);
}

void put_texture_body(ChunkWriter& w, const void* object, int32_t flags) {
    const auto* t = static_cast<const Texture*>(object);
    // The flag word and the nested RAST chunk depend on the same test, so word 0 tells a reader
    // whether a raster follows.
    bool raster = (flags & kRwChunkRasters) && t->raster;
    uint32_t s[4] = {raster ? 1u : 0u, word(t->frame_count), word(t->frame), word(t->frame_step)};
    RwPutStruct(w, s, 4);
    RwPutText(w, RwGetTextureName(t));
    if (raster) RwPutChunk(w, kRwChunkRAST, RwPutRasterBody, t->raster, flags);
}

void put_material_body(ChunkWriter& w, const void* object, int32_t flags) {
    const auto* m = static_cast<const Material*>(object);
    uint32_t s[kRwMaterialWords];
    // Word 0 here is 1 or 0 for a following TEXU chunk, whereas the material table passes a
    // texture index instead.
    RwMaterialWords(m, m->texture ? 1u : 0u, s);
    RwPutStruct(w, s, kRwMaterialWords);
    if (m->texture) RwPutChunk(w, kRwChunkTEXU, put_texture_body, m->texture, flags);
}

void put_camera_body(ChunkWriter& w, const void* object, int32_t flags) {
    auto* c = const_cast<Camera*>(static_cast<const Camera*>(object));
    int32_t x, y, width, height;
    float fw, fh;
    RwV3d v{};
    Raster* backdrop = RwGetCameraBackdrop(c);
    Raster* raster = RwGetCameraRaster(c);
    // s[13] records this same test, so a reader knows whether a backdrop RAST chunk ends the body.
    bool with_backdrop = (flags & kRwChunkRasters) && backdrop;
    uint32_t s[kCameraWords] = {};
    s[0] = word(RwGetCameraProjection(c));
    RwGetCameraBackdropOffset(c, &x, &y);
    s[1] = word(x);
    s[2] = word(y);
    RwGetCameraBackdropViewport(c, &x, &y, &width, &height);
    s[3] = word(x);
    s[4] = word(y);
    s[5] = word(width);
    s[6] = word(height);
    RwGetCameraViewport(c, &x, &y, &width, &height);
    s[7] = word(x);
    s[8] = word(y);
    s[9] = word(width);
    s[10] = word(height);
    s[11] = word(raster ? raster->width : 0);
    s[12] = word(raster ? raster->height : 0);
    s[13] = with_backdrop ? 1u : 0u;
    s[14] = RwFloatBits(RwGetCameraNearClip(c));
    s[15] = RwFloatBits(RwGetCameraFarClip(c));
    RwGetCameraViewWindow(c, &fw, &fh);
    s[18] = RwFloatBits(fw);
    s[19] = RwFloatBits(fh);
    RwGetCameraBackgroundColor(c, &v);
    s[20] = RwFloatBits(v.x);
    s[21] = RwFloatBits(v.y);
    s[22] = RwFloatBits(v.z);
    RwPutStruct(w, s, kCameraWords);
    // After the STRT come the matrix, the view offset as a V3D chunk and the optional backdrop, in
    // that order.
    RwPutChunk(w, kRwChunkMATX, RwPutMatrixBody, RwGetCameraMatrixPointer(c), flags);
    RwGetCameraViewOffset(c, &v);
    uint32_t offset[3] = {RwFloatBits(v.x), RwFloatBits(v.y), RwFloatBits(v.z)};
    RwPutChunk(w, kRwChunkV3D, put_v3d_body, offset, flags);
    if (with_backdrop) RwPutChunk(w, kRwChunkRAST, RwPutRasterBody, backdrop, flags);
}

}  // namespace

void RwPutLightBody(ChunkWriter& w, const void* object, int32_t flags) {
    const auto* l = static_cast<const Light*>(object);
    // Fourteen words go out in a fixed order, with word 7 always 0, and the light's matrix follows
    // as a MATX chunk.
    uint32_t s[14] = {word(l->type),
                      word(l->state),
                      RwFloatBits(l->radius),
                      RwFloatBits(l->clump_radius),
                      RwFloatBits(l->clump_radius_squared),
                      RwFloatBits(l->cutoff_squared),
                      RwFloatBits(l->cone),
                      0u,
                      RwFloatBits(l->colour[0]),
                      RwFloatBits(l->colour[1]),
                      RwFloatBits(l->colour[2]),
                      RwFloatBits(l->clump_direction.x),
                      RwFloatBits(l->clump_direction.y),
                      RwFloatBits(l->clump_direction.z)};
    RwPutStruct(w, s, 14);
    RwPutChunk(w, kRwChunkMATX, RwPutMatrixBody, &l->matrix, flags);
}

namespace {

// Null marks an id this writer cannot produce, and both RwWriteChunk and RwGetChunkSize use it to
// refuse unknown ids.
ChunkBodyEmitter emitter_of(uint32_t id) {
    switch (id) {
    case kRwChunkCLUM: return RwPutClumpBody;
    case kRwChunkSCEN: return RwPutSceneBody;
    case kRwChunkRAST: return RwPutRasterBody;
    case kRwChunkTEXU: return put_texture_body;
    case kRwChunkMATR: return put_material_body;
    case kRwChunkCAME: return put_camera_body;
    case kRwChunkLITE: return RwPutLightBody;
    case kRwChunkMATX: return RwPutMatrixBody;
    case kRwChunkV3D: return put_v3d_body;
    case kRwChunkRECT: return put_rect_body;
    case kRwChunkPALL: return put_palette_body;
    case kRwChunkDATA: return put_data_body;
    case kRwChunkSTNG: return put_text_body;
    case kRwChunkSTRT: return put_struct_block;
    default: return nullptr;
    }
}

// What must hold before a single byte is written, so that a refused chunk
// leaves nothing half-written behind.
bool can_write(uint32_t id, const void* object, int32_t flags) {
    // Only STNG, whose null text writes an empty body, and PALL, which ignores its object, may
    // have no object.
    if (!object && id != kRwChunkSTNG && id != kRwChunkPALL) {
        RwSetLastError(1);
        return false;
    }
    switch (id) {
    case kRwChunkCLUM:
        // Only a whole hierarchy is written.
        if (static_cast<const Clump*>(object)->parent) {
            RwSetLastError(93);
            return false;
        }
        return true;
    case kRwChunkTEXU: return RwCanWriteTexture(static_cast<const Texture*>(object), flags);
    case kRwChunkMATR: {
        const Texture* t = static_cast<const Material*>(object)->texture;
        return !t || RwCanWriteTexture(t, flags);
    }
    case kRwChunkRAST: {
        const auto* r = static_cast<const Raster*>(object);
        // Pixels may be missing only when the rows hold no bytes, that is, when the height or
        // stride is 0 or less.
        if (!r->pixels && r->height > 0 && r->stride > 0) {
            RwSetLastError(1);
            return false;
        }
        return true;
    }
    case kRwChunkDATA:
        // In the same way, a DATA block needs data unless its size is 0.
        if (!static_cast<const StreamBlock*>(object)->data && static_cast<const StreamBlock*>(object)->size) {
            RwSetLastError(1);
            return false;
        }
        return true;
    default: return true;
    }
}

// Runs the emitter for a top-level chunk. A clump or scene brings its own
// tables when none are current; a scene gathers what it holds either way.
bool emit(ChunkWriter& w, uint32_t id, const void* object, int32_t flags) {
    ChunkBodyEmitter body = emitter_of(id);
    // For STRT the flags argument is the byte count: a negative count becomes 0, and the body gets
    // 0 as its flags.
    if (id == kRwChunkSTRT) {
        StructBlock block{object, flags > 0 ? static_cast<uint32_t>(flags) : 0};
        RwPutChunk(w, id, body, &block, 0);
        return w.ok;
    }
    // own is non-null only when this call began a set, and only that set is ended here;
    // RwEndBinaryObjects ignores null.
    BinaryObjects* own = nullptr;
    if (id == kRwChunkCLUM || id == kRwChunkSCEN) {
        bool gathered = true;
        // A clump always gathers tables of its own: a caller's tables may
        // hold anything, and its indices must name its own materials.
        if (id == kRwChunkCLUM || !RwGetCurrentBinaryObjects()) {
            own = RwBeginBinaryObjects();
            // For a scene, the new set is only created here. RwGatherSceneObjects below fills it,
            // and that call runs whether the set is new or the caller's.
            gathered = own && (id == kRwChunkSCEN || RwGatherClumpObjects(const_cast<Clump*>(static_cast<const Clump*>(object))));
        }
        if (gathered && id == kRwChunkSCEN) gathered = RwGatherSceneObjects(const_cast<Scene*>(static_cast<const Scene*>(object)));
        if (!gathered) {
            RwEndBinaryObjects(own);
            return false;
        }
        // Textures are checked only when writing, and only after gathering, since the texture
        // table exists only then; a size count skips this test.
        if (w.stream && !RwCanWriteGatheredTextures(flags)) {
            RwEndBinaryObjects(own);
            return false;
        }
    }
    // The table emitters in the body read the current set, which at this point is own or the
    // caller's.
    RwPutChunk(w, id, body, object, flags);
    if (own) RwEndBinaryObjects(own);
    return w.ok;
}

}  // namespace

// Fills s[0] to s[9] with the caller's word 0, the render kind and mode bits, the colour, the
// opacity, and then ambient, diffuse and specular as float bits.
void RwMaterialWords(const Material* m, uint32_t word0, uint32_t* s) {
    RwV3d colour{};
    RwGetMaterialColor(m, &colour);
    s[0] = word0;
    s[1] = m->render_kind;
    s[2] = m->mode_bits;
    s[3] = RwFloatBits(colour.x);
    s[4] = RwFloatBits(colour.y);
    s[5] = RwFloatBits(colour.z);
    s[6] = RwFloatBits(RwGetMaterialOpacity(m));
    s[7] = RwFloatBits(m->ambient);
    s[8] = RwFloatBits(m->diffuse);
    s[9] = RwFloatBits(m->specular);
}

bool RwCanWriteTexture(const Texture* texture, int32_t flags) {
    if (!texture) {
        RwSetLastError(1);
        return false;
    }
    const char* name = RwGetTextureName(texture);
    bool named = name && *name;
    bool raster = (flags & kRwChunkRasters) && texture->raster;
    // Neither found by name nor made from its raster, it could not be read
    // back.
    if (!named && !raster) {
        RwSetLastError(93);
        return false;
    }
    return true;
}

// With no stream the writer only counts bytes. With a stream, writing stops after the first
// failure, which clears w.ok.
void RwPutBytes(ChunkWriter& w, const void* data, uint32_t n) {
    if (!w.stream) {
        w.bytes += n;
        return;
    }
    if (w.ok && n && !RwWriteStream(w.stream, data, n)) w.ok = false;
}

void RwPutPadding(ChunkWriter& w, uint32_t n) {
    static const uint8_t kZeros[4] = {};
    // Adds 0 to 3 zero bytes; for example, n = 5 adds 3.
    RwPutBytes(w, kZeros, padded(n) - n);
}

// Each word takes 4 bytes in both counting and writing, and is written big-endian.
void RwPutWords(ChunkWriter& w, const uint32_t* words, uint32_t count) {
    if (!w.stream) {
        w.bytes += count * 4;
        return;
    }
    if (w.ok && count && !RwWriteBigEndianWords(w.stream, words, count * 4)) w.ok = false;
}

// When writing, the body runs twice: first with a counting writer to learn its length for the
// header, then for real, so a body must produce the same bytes both times. When w only counts, the
// body's length is added without a second run. The header's 8 bytes are counted by RwPutWords
// either way.
void RwPutChunk(ChunkWriter& w, uint32_t id, ChunkBodyEmitter body, const void* object, int32_t flags) {
    ChunkWriter counter{nullptr, 0, true};
    body(counter, object, flags);
    uint32_t header[2] = {id, counter.bytes};
    RwPutWords(w, header, 2);
    if (w.stream) body(w, object, flags);
    else w.bytes += counter.bytes;
}

void RwPutStruct(ChunkWriter& w, const uint32_t* words, uint32_t count) {
    // The length is already known, so the STRT header is written straight away with no counting
    // pass; for example, 4 words make a 24-byte chunk, 8 bytes of header plus 16.
    uint32_t header[2] = {kRwChunkSTRT, count * 4};
    RwPutWords(w, header, 2);
    RwPutWords(w, words, count);
}

void RwPutText(ChunkWriter& w, const char* text) { RwPutChunk(w, kRwChunkSTNG, put_text_body, text, 0); }

void RwPutRasterBody(ChunkWriter& w, const void* object, int32_t flags) {
    const auto* r = static_cast<const Raster*>(object);
    // Writes the width, height, depth and stride as a STRT, then the height × stride pixel bytes
    // in a DATA chunk.
    uint32_t s[4] = {word(r->width), word(r->height), word(r->depth), word(r->stride)};
    RwPutStruct(w, s, 4);
    RasterRows rows{r};
    RwPutChunk(w, kRwChunkDATA, put_rows_body, &rows, flags);
}

void RwPutMatrixBody(ChunkWriter& w, const void* object, int32_t) {
    float e[16];
    // Writes the 16 elements as float bits in one STRT, which is 72 bytes with its header.
    RwGetMatrixElements(static_cast<const Matrix*>(object), e);
    uint32_t s[16];
    for (int i = 0; i < 16; i++) s[i] = RwFloatBits(e[i]);
    RwPutStruct(w, s, 16);
}

int32_t RwWriteChunk(Stream* stream, uint32_t id, const void* object, int32_t flags) {
    // These checks run in this order, all before any byte is written: an unknown id sets error 89,
    // a null stream sets error 1, and can_write comes last.
    if (!emitter_of(id)) {
        RwSetLastError(89);
        return 0;
    }
    if (!stream) {
        RwSetLastError(1);
        return 0;
    }
    if (!can_write(id, object, flags)) return 0;
    ChunkWriter w{stream, 0, true};
    return emit(w, id, object, flags) ? 1 : 0;
}

// Counts with a stream-less writer, so the size includes the chunk's own header. It repeats only
// the null-object and parent tests of can_write and returns 0 for them without setting an error; 0
// also means failure.
uint32_t RwGetChunkSize(uint32_t id, const void* object, int32_t flags) {
    if (!emitter_of(id)) return 0;
    if (!object && id != kRwChunkSTNG && id != kRwChunkPALL) return 0;
    if (id == kRwChunkCLUM && static_cast<const Clump*>(object)->parent) return 0;
    ChunkWriter w{nullptr, 0, true};
    // Gathering still runs here, since the clump and scene bodies size their tables from the
    // current set.
    if (!emit(w, id, object, flags)) return 0;
    return w.bytes;
}
