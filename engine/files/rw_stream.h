// Streams: the byte channel binary model data moves through. A stream reads
// or writes a buffered file (handed in, or opened by name) or a block of
// memory that grows while it is written.
#pragma once

#include <cstdint>

enum : uint32_t {
    kRwStreamFile = 1,       // a buffered file the caller opened; the stream owns it from then on
    kRwStreamFileName = 2,   // a file the stream opens by name
    kRwStreamMemory = 3,     // a memory block
};

enum : uint32_t {
    kRwStreamRead = 1,
    kRwStreamWrite = 2,
    kRwStreamAppend = 3,
};

// Memory blocks enter and leave streams through this descriptor. A block
// handed back at close (or grown in append mode) is a malloc block the
// receiver frees with free.
struct StreamBlock {
    uint8_t* data;
    uint32_t size;
};

struct Stream {
    uint32_t type;
    uint32_t mode;
    void* file;              // file types: the FILE
    uint32_t position;       // memory: current byte
    uint32_t size;           // memory: bytes to read, or capacity when writing
    uint8_t* data;           // memory: the block (null before a write stream's first write)
};

// Memory write streams grow by this much for small writes.
constexpr uint32_t kRwStreamGrowth = 512;

// source: a FILE* (type 1), a file name (type 2), a StreamBlock* (type 3
// read and append; ignored when writing). Null with the error recorded.
Stream* RwOpenStream(uint32_t type, uint32_t mode, const void* source);
// Frees the record in every case. A memory write or append stream hands its
// block back through out (data and bytes written); without out the block is
// freed and the result is 0 with error 1.
int32_t RwCloseStream(Stream* stream, StreamBlock* out);
// Exactly n bytes or nothing: 1, or 0 with the error recorded (88 at the end).
int32_t RwReadStream(Stream* stream, void* destination, uint32_t n);
int32_t RwWriteStream(Stream* stream, const void* source, uint32_t n);
// Moves a read stream n bytes forward; past the end stops there with 88.
int32_t RwSkipStream(Stream* stream, uint32_t n);
