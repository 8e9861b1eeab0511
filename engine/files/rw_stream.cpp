/*
 * Carries bytes between callers and either a buffered file or a malloc block, through one record
 * that RwOpenStream allocates and RwCloseStream frees. File streams hand each read, write and skip
 * straight to the C library. Memory streams keep a position and size in the record, and writes
 * grow the block through reserve. On failure each call records an error code and returns 0 or
 * null. The block of a memory write or append stream belongs to the stream until close hands it
 * back or frees it.
 */
#include "engine/files/rw_stream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_error.h"
#include "platform/dos_files.h"

namespace {

FILE* file_of(const Stream* s) { return static_cast<FILE*>(s->file); }

bool is_file_type(uint32_t type) { return type == kRwStreamFile || type == kRwStreamFileName; }

// A type outside 1 to 3 records 87; RwCloseStream still frees the record after this fails.
bool check_type(const Stream* s) {
    if (s->type < kRwStreamFile || s->type > kRwStreamMemory) {
        RwSetLastError(87);
        return false;
    }
    return true;
}

bool writes(const Stream* s) { return s->mode == kRwStreamWrite || s->mode == kRwStreamAppend; }

// Makes room for n more bytes at the position; the block, capacity and
// position stay as they were when that fails.
bool reserve(Stream* s, uint32_t n) {
    if (!s->data) {
        auto* block = static_cast<uint8_t*>(std::malloc(kRwStreamGrowth));
        if (!block) {
            RwSetLastError(3, kRwStreamGrowth);
            return false;
        }
        s->data = block;
        s->size = kRwStreamGrowth;
    }
    if (s->size - s->position >= n) return true;
    // Example: with size 512 and position 500 there are 12 bytes free, so a 20-byte write grows
    // the block by 512 to 1024, while a 2000-byte write grows it by 2000.
    uint32_t step = n < kRwStreamGrowth ? kRwStreamGrowth : n;
    // A block of 4 GB cannot be addressed by the 32-bit size.
    if (step > UINT32_MAX - s->size) {
        RwSetLastError(3, step);
        return false;
    }
    uint32_t capacity = s->size + step;
    auto* grown = static_cast<uint8_t*>(std::realloc(s->data, capacity));
    if (!grown) {
        RwSetLastError(3, capacity);
        return false;
    }
    s->data = grown;
    s->size = capacity;
    return true;
}

}  // namespace

Stream* RwOpenStream(uint32_t type, uint32_t mode, const void* source) {
    if (type < kRwStreamFile || type > kRwStreamMemory) {
        RwSetLastError(87);
        return nullptr;
    }
    auto* s = static_cast<Stream*>(std::calloc(1, sizeof(Stream)));
    if (!s) {
        RwSetLastError(3, sizeof(Stream));
        return nullptr;
    }
    s->type = type;
    s->mode = mode;
    // Records the error and frees only the record; at each point it is used nothing has been
    // opened that would need closing.
    auto fail = [s](int32_t error) -> Stream* {
        RwSetLastError(error);
        std::free(s);
        return nullptr;
    };
    switch (type) {
    case kRwStreamFile:
        if (!source) return fail(1);
        s->file = const_cast<void*>(source);
        return s;
    case kRwStreamFileName: {
        if (!source) return fail(1);
        // Indexed by mode - 1, so read, write and append map to "rb", "wb" and "ab" in the enum's
        // order.
        static const char* const kModes[] = {"rb", "wb", "ab"};
        if (mode < kRwStreamRead || mode > kRwStreamAppend) {
            // The first error is the one kept, so a bad mode reports 86.
            RwSetLastError(86);
            return fail(14);
        }
        FILE* f = dos_fopen(static_cast<const char*>(source), kModes[mode - 1]);
        if (!f) return fail(14);
        s->file = f;
        return s;
    }
    default: {
        if (mode < kRwStreamRead || mode > kRwStreamAppend) return fail(86);
        // A write stream starts with no block and ignores source; its first write allocates one
        // through reserve.
        if (mode == kRwStreamWrite) return s;
        const auto* block = static_cast<const StreamBlock*>(source);
        if (!block) return fail(1);
        s->data = block->data;
        s->size = block->size;
        // Append starts at the end of the handed-in block with size as its capacity, so its first
        // write always reallocates the block.
        s->position = mode == kRwStreamRead ? 0 : block->size;
        return s;
    }
    }
}

int32_t RwCloseStream(Stream* stream, StreamBlock* out) {
    if (!stream) {
        RwSetLastError(1);
        return 0;
    }
    int32_t result = 1;
    if (!check_type(stream)) {
        result = 0;
    } else if (is_file_type(stream->type)) {
        // A failing fclose gives 0 without recording an error here.
        if (std::fclose(file_of(stream)) != 0) result = 0;
    } else if (writes(stream)) {
        if (out) {
            out->data = stream->data;
            // The count handed back is the bytes written (the position), not the capacity; a
            // stream never written hands back null and 0.
            out->size = stream->data ? stream->position : 0;
        } else {
            // Nobody can receive the block: free it rather than lose it. An
            // append stream owns its block from open on (it may have moved).
            std::free(stream->data);
            RwSetLastError(1);
            result = 0;
        }
    }
    std::free(stream);
    return result;
}

int32_t RwReadStream(Stream* stream, void* destination, uint32_t n) {
    if (!stream || !destination || n == 0) {
        RwSetLastError(1);
        return 0;
    }
    if (!check_type(stream)) return 0;
    if (stream->mode != kRwStreamRead) {
        RwSetLastError(86);
        return 0;
    }
    if (is_file_type(stream->type)) {
        FILE* f = file_of(stream);
        // A short read leaves the file wherever fread stopped; the error is 88 when the file ended
        // and 10 otherwise.
        if (std::fread(destination, 1, n, f) != n) {
            RwSetLastError(std::feof(f) ? 88 : 10);
            return 0;
        }
        return 1;
    }
    // Compared with what remains, so position plus n is never computed and cannot overflow.
    if (n > stream->size - stream->position) {
        RwSetLastError(88);
        return 0;
    }
    std::memcpy(destination, stream->data + stream->position, n);
    stream->position += n;
    return 1;
}

int32_t RwWriteStream(Stream* stream, const void* source, uint32_t n) {
    if (!stream || !source || n == 0) {
        RwSetLastError(1);
        return 0;
    }
    if (!check_type(stream)) return 0;
    if (!writes(stream)) {
        RwSetLastError(86);
        return 0;
    }
    if (is_file_type(stream->type)) {
        if (std::fwrite(source, 1, n, file_of(stream)) != n) {
            RwSetLastError(12);
            return 0;
        }
        return 1;
    }
    if (!reserve(stream, n)) return 0;
    std::memcpy(stream->data + stream->position, source, n);
    stream->position += n;
    return 1;
}

int32_t RwSkipStream(Stream* stream, uint32_t n) {
    if (!stream) {
        RwSetLastError(1);
        return 0;
    }
    if (!check_type(stream)) return 0;
    if (stream->mode != kRwStreamRead) {
        RwSetLastError(86);
        return 0;
    }
    if (n == 0) return 1;
    if (is_file_type(stream->type)) {
        FILE* f = file_of(stream);
        // A failing fseek records 88 only when the end flag is set; otherwise it returns 0 with
        // nothing recorded.
        if (std::fseek(f, static_cast<long>(n), SEEK_CUR) != 0) {
            if (std::feof(f)) RwSetLastError(88);
            return 0;
        }
        return 1;
    }
    // Compared with what remains, so a huge length never wraps backwards.
    if (n > stream->size - stream->position) {
        // The position is clamped to the end, so later reads fail with 88 rather than reading
        // stale bytes.
        stream->position = stream->size;
        RwSetLastError(88);
        return 0;
    }
    stream->position += n;
    return 1;
}
