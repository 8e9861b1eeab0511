/*
 * Decodes FLI and FLC films: flic_parse_header reads the fixed 128-byte header into a FlicHeader,
 * and flic_decode_frame applies one frame chunk to a FlicImage. flic_decode_frame walks the
 * frame's sub-chunks and gives each one a Reader limited to its own bytes. It then dispatches on
 * the sub-chunk type to a decoder that writes into image->pixels or image->palette. A Reader does
 * not stop on a short read; it clears its ok flag, so each decoder checks ok before it writes. The
 * image must first be sized with flic_image_init. Delta chunks only change some pixels of the
 * existing picture, so frames must be applied in order.
 */
#include "kits/graphics/flic_film.h"

#include <cstring>

namespace {

// Little-endian reads: the bytes 34 12 give 0x1234.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// A bounded reader over one sub-chunk's data.
struct Reader {
    // Cursor; it never passes end.
    const uint8_t* p;
    // One past the sub-chunk's last byte.
    const uint8_t* end;
    // Once false it stays false; short reads return 0 or nullptr from then on.
    bool ok = true;

    // end - p is never negative, because a failed read either leaves p alone or sets it to end.
    bool has(size_t n) const { return static_cast<size_t>(end - p) >= n; }
    uint8_t byte() {
        if (!has(1)) { ok = false; return 0; }
        return *p++;
    }
    uint16_t word() {
        // A word needing two bytes when one remains consumes the rest, so no later read starts
        // mid-word.
        if (!has(2)) { ok = false; p = end; return 0; }
        uint16_t v = u16(p);
        p += 2;
        return v;
    }
    // Returns n bytes in place, without copying, or nullptr when the sub-chunk holds fewer.
    const uint8_t* take(size_t n) {
        if (!has(n)) { ok = false; p = end; return nullptr; }
        const uint8_t* at = p;
        p += n;
        return at;
    }
};

// Each packet is a skip byte added to the running index, then a count byte (0 means 256), then
// count RGB triples. Example: packets (2, 1) then (0, 3) set entry 2, then entries 3 to 5.
// COLOR_256 values are 8-bit and are shifted down to 6 bits (0xFF becomes 63); COLOR_64 values
// keep their low 6 bits.
bool decode_colours(Reader& in, bool six_bit, FlicImage* image) {
    int packets = in.word();
    int index = 0;
    for (int i = 0; i < packets && in.ok; ++i) {
        index += in.byte();
        int count = in.byte();
        if (count == 0) count = 256;
        // Entry 250 with count 10 would reach 260, so it is refused.
        if (index + count > 256) return false;
        const uint8_t* rgb = in.take(static_cast<size_t>(count) * 3);
        if (rgb == nullptr) return false;
        for (int k = 0; k < count * 3; ++k)
            image->palette[index * 3 + k] = six_bit ? (rgb[k] & 63) : static_cast<uint8_t>(rgb[k] >> 2);
        index += count;
    }
    // This is set even when the chunk held no packets.
    image->palette_changed = true;
    return in.ok;
}

// Each row starts with a packet-count byte. Then a signed count follows: a positive count n
// repeats the next byte n times, and a negative count -n copies n literal bytes. Example for width
// 4: 03 07 FF 09 gives 7 7 7 9. A count of 0 uses up its value byte and writes nothing.
bool decode_byte_run(Reader& in, FlicImage* image) {
    for (int y = 0; y < image->height; ++y) {
        uint8_t* row = image->pixels.data() + static_cast<size_t>(y) * image->width;
        in.byte();  // packet count, unreliable in old files: the width decides
        int x = 0;
        while (x < image->width) {
            int count = static_cast<int8_t>(in.byte());
            if (!in.ok) return false;
            if (count >= 0) {
                uint8_t value = in.byte();
                if (!in.ok || x + count > image->width) return false;
                std::memset(row + x, value, static_cast<size_t>(count));
                x += count;
            } else {
                int n = -count;
                const uint8_t* bytes = in.take(static_cast<size_t>(n));
                if (bytes == nullptr || x + n > image->width) return false;
                std::memcpy(row + x, bytes, static_cast<size_t>(n));
                x += n;
            }
        }
    }
    return in.ok;
}

// The header is the first line and the line count. Each line is a packet-count byte, then packets
// made of a skip byte and a signed count. Here the signs are the reverse of BYTE_RUN: a positive
// count copies literals, and a negative count repeats one byte. Lines outside the header's range
// are left as they are.
bool decode_delta_fli(Reader& in, FlicImage* image) {
    int y = in.word();
    int lines = in.word();
    // The whole line range must lie inside the picture before anything is written.
    if (!in.ok || y + lines > image->height) return false;
    for (int line = 0; line < lines; ++line, ++y) {
        uint8_t* row = image->pixels.data() + static_cast<size_t>(y) * image->width;
        int packets = in.byte();
        int x = 0;
        for (int i = 0; i < packets; ++i) {
            x += in.byte();
            int count = static_cast<int8_t>(in.byte());
            if (!in.ok) return false;
            if (count >= 0) {
                const uint8_t* bytes = in.take(static_cast<size_t>(count));
                if (bytes == nullptr || x + count > image->width) return false;
                std::memcpy(row + x, bytes, static_cast<size_t>(count));
                x += count;
            } else {
                int n = -count;
                uint8_t value = in.byte();
                if (!in.ok || x + n > image->width) return false;
                std::memset(row + x, value, static_cast<size_t>(n));
                x += n;
            }
        }
    }
    return in.ok;
}

// Works on pixel pairs. A line may be preceded by opcode words: top bits 11 skip lines, and top
// bits 10 set the line's last pixel. A word with top bits 00 is the line's packet count. In the
// packets, a positive count copies that many pairs, and a negative count repeats one pair.
bool decode_delta_flc(Reader& in, FlicImage* image) {
    int lines = in.word();
    int y = 0;
    for (int line = 0; line < lines; ++line) {
        int packets;
        for (;;) {
            uint16_t w = in.word();
            if (!in.ok) return false;
            if ((w & 0xC000) == 0xC000) {
                // The word read as int16 is negative, so subtracting it moves down: 0xFFFD is -3,
                // so y grows by 3.
                y -= static_cast<int16_t>(w);  // a negative count of lines to skip
                if (y > image->height) return false;
                continue;
            }
            if (y >= image->height) return false;
            if ((w & 0xC000) == 0x8000) {
                // The low byte is the last pixel of line y, which lets an odd width be covered by
                // whole pairs.
                image->pixels[static_cast<size_t>(y) * image->width + image->width - 1] = static_cast<uint8_t>(w & 0xFF);
                continue;
            }
            if ((w & 0xC000) != 0) return false;  // 0x4000 is not a valid opcode
            packets = w;
            break;
        }
        uint8_t* row = image->pixels.data() + static_cast<size_t>(y) * image->width;
        int x = 0;
        for (int i = 0; i < packets; ++i) {
            x += in.byte();
            int count = static_cast<int8_t>(in.byte());
            if (!in.ok) return false;
            if (count >= 0) {
                size_t n = static_cast<size_t>(count) * 2;
                const uint8_t* bytes = in.take(n);
                if (bytes == nullptr || x + static_cast<int>(n) > image->width) return false;
                std::memcpy(row + x, bytes, n);
                x += static_cast<int>(n);
            } else {
                int n = -count;
                const uint8_t* pair = in.take(2);
                if (pair == nullptr || x + 2 * n > image->width) return false;
                for (int k = 0; k < n; ++k) {
                    row[x++] = pair[0];
                    row[x++] = pair[1];
                }
            }
        }
        // Skips and lines both move y, so each count is relative to where the line before ended.
        ++y;
    }
    return in.ok;
}

}  // namespace

// FLI counts speed in 1/70 s, so speed 5 gives 5 * 1000000 / 70 = 71428 us; FLC counts in
// milliseconds.
uint64_t FlicHeader::frame_us() const {
    return is_fli() ? uint64_t{speed} * 1000000 / 70 : uint64_t{speed} * 1000;
}

// Fields are read little-endian at fixed offsets: size 0, magic 4, frames 6, width 8, height 10,
// depth 12, speed 16 and, for FLC only, the first frame offset 80. FLI speed is 16-bit and its
// frames begin right after the header; FLC speed is 32-bit. *header is written only on success.
bool flic_parse_header(const uint8_t* data, size_t size, FlicHeader* header) {
    if (data == nullptr || size < kFlicHeaderSize) return false;
    FlicHeader h;
    h.size = u32(data);
    h.magic = u16(data + 4);
    h.frames = u16(data + 6);
    h.width = u16(data + 8);
    h.height = u16(data + 10);
    uint16_t depth = u16(data + 12);
    if (h.magic != kFliMagic && h.magic != kFlcMagic) return false;
    if (depth != 8 && depth != 0) return false;  // old FLI files leave it 0
    if (h.frames == 0 || h.width == 0 || h.height == 0 || h.width > kFlicMaxSide || h.height > kFlicMaxSide) return false;
    if (h.is_fli()) {
        h.speed = u16(data + 16);
        h.first_frame = kFlicHeaderSize;
    } else {
        h.speed = u32(data + 16);
        h.first_frame = u32(data + 80);
        // An offset of 0 is taken to mean the frames follow the header.
        if (h.first_frame == 0) h.first_frame = kFlicHeaderSize;
        if (h.first_frame < kFlicHeaderSize) return false;
    }
    *header = h;
    return true;
}

// This must be called before decoding: flic_decode_frame refuses an image whose pixel count is not
// width x height.
void flic_image_init(FlicImage* image, int width, int height) {
    image->width = width;
    image->height = height;
    image->pixels.assign(static_cast<size_t>(width) * height, 0);
    std::memset(image->palette, 0, sizeof image->palette);
    image->palette_changed = false;
}

bool flic_decode_frame(const uint8_t* frame, size_t size, FlicImage* image) {
    // The frame's own size field must cover at least its 16-byte header and must not exceed the
    // bytes given.
    if (frame == nullptr || size < kFlicFrameHeaderSize || u32(frame) > size || u32(frame) < kFlicFrameHeaderSize)
        return false;
    // From here on, only the declared length is trusted, so sub-chunks cannot reach bytes that
    // follow the frame.
    size = u32(frame);
    uint16_t type = u16(frame + 4);
    if (type == kFlicPrefixType) return true;
    if (type != kFlicFrameType) return false;
    if (image->pixels.size() != static_cast<size_t>(image->width) * image->height) return false;
    // The sub-chunk count is at offset 6.
    int chunks = u16(frame + 6);
    size_t at = kFlicFrameHeaderSize;
    for (int c = 0; c < chunks; ++c) {
        // The loop keeps at <= size, because each step adds a chunk_size no larger than size - at.
        if (size - at < 6) return false;
        uint32_t chunk_size = u32(frame + at);
        uint16_t chunk_type = u16(frame + at + 4);
        // A sub-chunk's size counts its 6-byte header and must fit in what is left of the frame.
        if (chunk_size < 6 || chunk_size > size - at) return false;
        Reader in{frame + at + 6, frame + at + chunk_size};
        bool ok = true;
        switch (chunk_type) {
            case kFlicColor256: ok = decode_colours(in, false, image); break;
            case kFlicColor64: ok = decode_colours(in, true, image); break;
            case kFlicByteRun: ok = decode_byte_run(in, image); break;
            case kFlicDeltaFli: ok = decode_delta_fli(in, image); break;
            case kFlicDeltaFlc: ok = decode_delta_flc(in, image); break;
            case kFlicBlack: std::memset(image->pixels.data(), 0, image->pixels.size()); break;
            case kFlicCopy: {
                // FLI_COPY holds the whole picture raw; too few bytes fails the frame.
                const uint8_t* bytes = in.take(image->pixels.size());
                if (bytes == nullptr) return false;
                std::memcpy(image->pixels.data(), bytes, image->pixels.size());
                break;
            }
            default: break;  // postage stamps and unknown chunks are skipped
        }
        if (!ok) return false;
        // Advancing by the declared size skips any padding, and any bytes that a decoder did not
        // read.
        at += chunk_size;
    }
    return true;
}
