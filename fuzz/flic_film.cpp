// FLI/FLC films from the data drive: the header and every frame of any
// bytes are refused or decoded without reading or writing outside them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kits/graphics/flic_film.h"

namespace {

void play(const uint8_t* data, size_t size) {
    FlicHeader header;
    if (!flic_parse_header(data, size, &header)) return;
    // Keep each run quick: the decoder's own limits are tested elsewhere.
    if (uint32_t{header.width} * header.height > 256 * 256) return;
    FlicImage image;
    flic_image_init(&image, header.width, header.height);
    size_t at = header.first_frame;
    for (int i = 0; i <= header.frames && at < size && size - at >= kFlicFrameHeaderSize; ++i) {
        size_t frame_size = static_cast<size_t>(data[at]) | (static_cast<size_t>(data[at + 1]) << 8) |
                            (static_cast<size_t>(data[at + 2]) << 16) | (static_cast<size_t>(data[at + 3]) << 24);
        if (frame_size < kFlicFrameHeaderSize || frame_size > size - at) break;
        // A copy of its exact size, so a read past the frame is caught.
        std::vector<uint8_t> frame(data + at, data + at + frame_size);
        if (!flic_decode_frame(frame.data(), frame.size(), &image)) break;
        at += frame_size;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    play(data, size);
    // The same bytes as the frames of a small film, so that short runs
    // reach the chunk decoders without first finding a header.
    std::vector<uint8_t> film(kFlicHeaderSize, 0);
    film[4] = 0x12; film[5] = 0xAF;             // FLC
    film[6] = 8;                                // frames
    film[8] = 33; film[10] = 7; film[12] = 8;   // 33 x 7, 8 bits
    film.insert(film.end(), data, data + size);
    play(film.data(), film.size());
    return 0;
}
