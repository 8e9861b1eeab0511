// FLI and FLC films: the 128-byte header, frame chunks (0xF1FA) and their
// sub-chunks (palettes COLOR_64 and COLOR_256, BYTE_RUN, the two deltas
// FLI_LC and FLC_SS2, BLACK, FLI_COPY). Every read is bounded by the bytes
// given; a frame that claims more than it holds, or writes past the
// picture, is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint16_t kFliMagic = 0xAF11;
constexpr uint16_t kFlcMagic = 0xAF12;
constexpr size_t kFlicHeaderSize = 128;
constexpr size_t kFlicFrameHeaderSize = 16;
constexpr uint16_t kFlicFrameType = 0xF1FA;
constexpr uint16_t kFlicPrefixType = 0xF100;  // FLC settings chunk, skipped

// Sub-chunk types.
enum : uint16_t {
    kFlicColor256 = 4,
    kFlicDeltaFlc = 7,
    kFlicColor64 = 11,
    kFlicDeltaFli = 12,
    kFlicBlack = 13,
    kFlicByteRun = 15,
    kFlicCopy = 16,
    kFlicStamp = 18,
};

// Films larger than this on a side are refused.
constexpr int kFlicMaxSide = 2048;

struct FlicHeader {
    uint32_t size = 0;       // file size as the header gives it
    uint16_t magic = 0;      // kFliMagic or kFlcMagic
    uint16_t frames = 0;     // frames, not counting the loop frame after them
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t speed = 0;      // FLC: milliseconds a frame; FLI: 1/70 s
    uint32_t first_frame = 0;  // file offset of frame 1 (128 for FLI)

    bool is_fli() const { return magic == kFliMagic; }
    // Microseconds a frame.
    uint64_t frame_us() const;
};

// False when the bytes are not a film header of 8-bit frames this reader
// takes (size 0 or beyond kFlicMaxSide, no frames, a first frame inside
// the header).
bool flic_parse_header(const uint8_t* data, size_t size, FlicHeader* header);

// The film's picture as the frames build it.
struct FlicImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width x height, top row first
    uint8_t palette[768] = {};    // 6-bit DAC values
    bool palette_changed = false; // set by a frame that carried colours; the user clears it
};

void flic_image_init(FlicImage* image, int width, int height);

// Applies one frame chunk (its 16-byte header and sub-chunks, size bytes)
// to the image. A prefix chunk (0xF100) changes nothing. False when the
// chunk is malformed; the image may then be partly changed.
bool flic_decode_frame(const uint8_t* frame, size_t size, FlicImage* image);
