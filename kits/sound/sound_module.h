// The records that the sound kit plays: samples, pattern blocks and music
// modules as they are held in memory. The DSM reader builds them from a
// file; WAV loading builds a sample of the same kind.
#pragma once

#include <cstdint>

// Sample flags. The low byte is the file's; the kit keeps its own format
// bits above it.
enum : uint16_t {
    kSampleLooped = 0x0001,
    kSampleSigned = 0x0002,  // data already signed (else unsigned)
    kSampleDelta = 0x0040,   // data delta-coded
    kSampleNoData = 0x0080,  // no data follows the header in the file
    kSample16Bit = 0x0100,   // kit: 16-bit little-endian frames
    kSampleStereo = 0x0200,  // kit: two channels per frame, left first
};

struct DsmSample {
    char file_name[14];   // 13 bytes in the file, NUL added
    uint16_t flags;
    uint8_t volume;       // default volume, 0 to 64
    uint32_t length;      // bytes of data
    uint32_t loop_start;  // bytes
    uint32_t loop_end;    // bytes
    void* data;           // where the driver holds the data; none without data
    uint32_t rate;        // Hz at the reference pitch (u16 in the file)
    char name[29];        // 28 bytes in the file, NUL added
    // Kit: the uploaded data is signed and delta-decoded already.
    bool uploaded;
};

// One pattern: the chunk body as read (u16 block length, then 64 rows of
// events, each row ended by a 0 byte).
struct DsmPattern {
    uint32_t size;
    uint8_t* data;
};

constexpr int kDsmMaxChannels = 16;
constexpr int kDsmMaxOrders = 128;
constexpr int kDsmRowsPerPattern = 64;

struct DsmModule {
    char song_name[29];  // 28 bytes in the file, NUL added
    uint16_t start_position;
    uint16_t restart_position;
    uint16_t song_length;    // orders
    uint16_t sample_count;
    uint16_t pattern_count;
    uint16_t channel_count;  // 1 to 16
    uint8_t initial_speed;   // ticks per row
    uint8_t initial_tempo;   // beats per minute
    uint8_t pan[kDsmMaxChannels];
    uint8_t orders[kDsmMaxOrders];
    // The tables, in chunk order; entries past the ones read are none.
    DsmSample** samples;
    DsmPattern** patterns;
    uint16_t samples_read;
    uint16_t patterns_read;
};
