/*
 * Encodes a FlicFilm into FLI or FLC file bytes. flic_encode checks the sizes, writes the 128-byte
 * header, and then calls encode_frame once for each frame against the frame before it. It adds one
 * more frame that encodes the first picture against the last. encode_frame writes a colour
 * sub-chunk for palette entries that changed, plus at most one picture sub-chunk: BLACK, the whole
 * picture as BYTE_RUN or FLI_COPY, a delta, or none. Counts and sizes are written as placeholders
 * and filled in with set32 or direct stores once the content is known.
 */
#include "kits/graphics/flic_writer.h"

#include <cstring>

#include "kits/graphics/flic_film.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first: 0x1234 becomes 34 12.
void put16(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
// The low 16 bits go first, matching u32 in the reader.
void put32(Bytes& out, uint32_t v) {
    put16(out, static_cast<int>(v & 0xFFFF));
    put16(out, static_cast<int>(v >> 16));
}
// Overwrites four bytes already present; the caller must have reserved them.
void set32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A sub-chunk: size, type, data, padded to an even length.
void add_chunk(Bytes& frame, uint16_t type, const Bytes& data) {
    // Example: 5 data bytes give size 6 + 5 + 1 = 12 and one zero pad byte.
    size_t size = 6 + data.size() + (data.size() & 1);
    put32(frame, static_cast<uint32_t>(size));
    put16(frame, type);
    frame.insert(frame.end(), data.begin(), data.end());
    if (data.size() & 1) frame.push_back(0);
}

// Colour packets for the entries that differ from the previous palette
// (all of them when there is none); empty when nothing changed.
Bytes encode_colours(const uint8_t* palette, const uint8_t* previous, bool six_bit) {
    Bytes out;
    put16(out, 0);
    int packets = 0, index = 0, i = 0;
    // With no previous palette, every entry counts as changed.
    auto differs = [&](int e) { return previous == nullptr || std::memcmp(palette + e * 3, previous + e * 3, 3) != 0; };
    while (i < 256) {
        // Each stretch of changed entries becomes one packet. Its skip byte is the gap since the
        // last packet ended. Example: if entries 3 to 4 and 10 changed, the packets are (skip 3,
        // count 2) and (skip 5, count 1).
        if (!differs(i)) { ++i; continue; }
        int start = i;
        while (i < 256 && differs(i)) ++i;
        int count = i - start;
        out.push_back(static_cast<uint8_t>(start - index));
        // A full 256-entry stretch is written as count 0, which the reader turns back into 256.
        out.push_back(static_cast<uint8_t>(count == 256 ? 0 : count));
        for (int k = start * 3; k < i * 3; ++k) {
            uint8_t v = palette[k] & 63;
            // COLOR_256 stores 8-bit values by repeating the top bits: 63 becomes 252 | 3 = 255,
            // and the reader's shift right by 2 gives 63 again.
            out.push_back(six_bit ? v : static_cast<uint8_t>((v << 2) | (v >> 4)));
        }
        index = i;
        ++packets;
    }
    if (packets == 0) return {};
    out[0] = static_cast<uint8_t>(packets);
    out[1] = static_cast<uint8_t>(packets >> 8);
    return out;
}

// Runs of three or more become repeats, the rest literal stretches.
Bytes encode_byte_run(const uint8_t* pixels, int width, int height) {
    Bytes out;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * width;
        size_t count_at = out.size();
        out.push_back(0);
        int packets = 0, x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 127 && row[x + run] == row[x]) ++run;
            if (run >= 3) {
                out.push_back(static_cast<uint8_t>(run));
                out.push_back(row[x]);
                x += run;
            } else {
                int start = x, n = 0;
                // A literal stretch stops just before a pixel that begins three equal values, so
                // that run can be written as a repeat.
                while (x < width && n < 128) {
                    int ahead = 1;
                    while (x + ahead < width && ahead < 3 && row[x + ahead] == row[x]) ++ahead;
                    if (ahead >= 3) break;
                    ++x;
                    ++n;
                }
                out.push_back(static_cast<uint8_t>(-n));
                out.insert(out.end(), row + start, row + start + n);
            }
            ++packets;
        }
        // 0 is written when the count is too large for a byte; the reader ignores this byte and
        // fills by width.
        out[count_at] = static_cast<uint8_t>(packets > 255 ? 0 : packets);
    }
    return out;
}

// FLI_LC: the changed lines from the first to the last, each as packets of
// a skip and a literal or repeated stretch. Empty when more than 255
// packets would be needed on a line (the caller then sends a whole frame).
bool encode_delta_fli(const uint8_t* now, const uint8_t* before, int width, int height, Bytes* out) {
    // Unchanged lines at the top and bottom are trimmed, and the header gives the first line and
    // the line count. Lines between them that did not change get a packet count of 0. Each packet
    // is a skip byte measured from where the last packet ended. A repeat of 3 or more equal pixels
    // is stored as a negative count (up to 128) and a value. Otherwise a literal stretch of
    // changed pixels is stored, up to 127.
    int first = 0, last = height - 1;
    auto line_same = [&](int y) {
        return std::memcmp(now + static_cast<size_t>(y) * width, before + static_cast<size_t>(y) * width,
                           static_cast<size_t>(width)) == 0;
    };
    while (first < height && line_same(first)) ++first;
    while (last >= first && line_same(last)) --last;
    out->clear();
    // Nothing changed: out stays empty and the delta counts as fitting.
    if (first > last) return true;
    put16(*out, first);
    put16(*out, last - first + 1);
    for (int y = first; y <= last; ++y) {
        const uint8_t* a = now + static_cast<size_t>(y) * width;
        const uint8_t* b = before + static_cast<size_t>(y) * width;
        size_t count_at = out->size();
        out->push_back(0);
        int packets = 0, x = 0, at = 0;
        while (true) {
            while (x < width && a[x] == b[x]) ++x;
            if (x >= width) break;
            // Example: a gap of 300 is sent as a packet of (skip 255, literal 0), then a skip of
            // 45.
            while (x - at > 255) {  // a long skip: an empty packet carries part of it
                out->push_back(255);
                out->push_back(0);
                at += 255;
                ++packets;
            }
            out->push_back(static_cast<uint8_t>(x - at));
            int run = 1;
            while (x + run < width && run < 128 && a[x + run] == a[x]) ++run;
            if (run >= 3) {
                out->push_back(static_cast<uint8_t>(-run));
                out->push_back(a[x]);
                x += run;
            } else {
                int start = x;
                while (x < width && x - start < 127 && a[x] != b[x]) ++x;
                out->push_back(static_cast<uint8_t>(x - start));
                out->insert(out->end(), a + start, a + x);
            }
            at = x;
            ++packets;
        }
        // The line needs more packets than its count byte can hold, so the caller falls back to a
        // whole picture.
        if (packets > 255) return false;
        (*out)[count_at] = static_cast<uint8_t>(packets);
    }
    return true;
}

// FLC_SS2: changed lines only, pixels in pairs; an odd last pixel goes in
// its own word.
void encode_delta_flc(const uint8_t* now, const uint8_t* before, int width, int height, Bytes* out) {
    // The output starts with a placeholder word for the number of lines sent.
    out->clear();
    put16(*out, 0);
    int lines = 0, skip = 0;
    int pairs = width / 2;
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = now + static_cast<size_t>(y) * width;
        const uint8_t* b = before + static_cast<size_t>(y) * width;
        if (std::memcmp(a, b, static_cast<size_t>(width)) == 0) {
            ++skip;
            continue;
        }
        // Unchanged lines are written as a skip word of 0x10000 - skip: a skip of 3 gives 0xFFFD,
        // which the reader reads as -3. Heights up to 2048 keep the word's top bits at 11.
        // Unchanged lines below the last changed line are never written.
        if (skip > 0) put16(*out, 0x10000 - skip);
        skip = 0;
        // For an odd width, the last pixel of each changed line is sent in its own word, whether
        // or not that pixel changed.
        if (width & 1) put16(*out, 0x8000 | a[width - 1]);
        size_t count_at = out->size();
        put16(*out, 0);
        int packets = 0, p = 0, at = 0;
        auto pair_same = [&](int i) { return a[2 * i] == b[2 * i] && a[2 * i + 1] == b[2 * i + 1]; };
        while (true) {
            while (p < pairs && pair_same(p)) ++p;
            if (p >= pairs) break;
            // Skips are counted in pixels but tracked in pairs. A packet with skip 254 and literal
            // count 0 moves 127 pairs, so a skip of 300 becomes 254 and then 46.
            while (2 * (p - at) > 255) {
                // An empty literal packet moves on by 254 pixels.
                out->push_back(254);
                out->push_back(0);
                at += 127;
                ++packets;
            }
            out->push_back(static_cast<uint8_t>(2 * (p - at)));
            int run = 1;
            while (p + run < pairs && run < 128 && a[2 * (p + run)] == a[2 * p] && a[2 * (p + run) + 1] == a[2 * p + 1]) ++run;
            // Two or more equal pairs become a repeat of one pair (up to 128); otherwise a literal
            // stretch of changed pairs is stored, up to 127.
            if (run >= 2) {
                out->push_back(static_cast<uint8_t>(-run));
                out->push_back(a[2 * p]);
                out->push_back(a[2 * p + 1]);
                p += run;
            } else {
                int start = p;
                while (p < pairs && p - start < 127 && !pair_same(p)) ++p;
                out->push_back(static_cast<uint8_t>(p - start));
                out->insert(out->end(), a + 2 * start, a + 2 * p);
            }
            at = p;
            ++packets;
        }
        (*out)[count_at] = static_cast<uint8_t>(packets);
        (*out)[count_at + 1] = static_cast<uint8_t>(packets >> 8);
        ++lines;
    }
    (*out)[0] = static_cast<uint8_t>(lines);
    (*out)[1] = static_cast<uint8_t>(lines >> 8);
    // No changed line: the empty result tells encode_frame that the picture is unchanged.
    if (lines == 0) out->clear();
}

bool all_zero(const uint8_t* pixels, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (pixels[i] != 0) return false;
    return true;
}

// One frame chunk: colours, then the cheapest picture chunk.
Bytes encode_frame(const FlicFilm& film, const FlicFrame& frame, const FlicFrame* before) {
    Bytes frame_bytes;
    put32(frame_bytes, 0);
    put16(frame_bytes, kFlicFrameType);
    put16(frame_bytes, 0);
    for (int i = 0; i < 8; ++i) frame_bytes.push_back(0);
    int chunks = 0;
    // The first frame has no previous frame, so it sends all 256 colours.
    Bytes colours = encode_colours(frame.palette, before ? before->palette : nullptr, film.fli);
    if (!colours.empty()) {
        add_chunk(frame_bytes, film.fli ? kFlicColor64 : kFlicColor256, colours);
        ++chunks;
    }
    size_t n = frame.pixels.size();
    const uint8_t* pixels = frame.pixels.data();
    Bytes picture;
    uint16_t type = 0;
    // BLACK is used only when the picture is all zero and the one before was not. Two black frames
    // in a row fall through and end up as unchanged.
    if (all_zero(pixels, n) && (before == nullptr || !all_zero(before->pixels.data(), n))) {
        type = kFlicBlack;
    } else {
        Bytes whole = encode_byte_run(pixels, film.width, film.height);
        uint16_t whole_type = kFlicByteRun;
        // When runs do not make the picture any smaller than raw bytes, the raw picture is sent as
        // FLI_COPY.
        if (whole.size() >= n) {
            whole.assign(pixels, pixels + n);
            whole_type = kFlicCopy;
        }
        if (before == nullptr) {
            picture = std::move(whole);
            type = whole_type;
        } else {
            Bytes delta;
            bool fits = true;
            // Only the FLI delta can fail to fit; FLC_SS2 always produces a result.
            if (film.fli) fits = encode_delta_fli(pixels, before->pixels.data(), film.width, film.height, &delta);
            else encode_delta_flc(pixels, before->pixels.data(), film.width, film.height, &delta);
            bool unchanged = fits && delta.empty() && std::memcmp(pixels, before->pixels.data(), n) == 0;
            // The picture repeats the previous frame, so no picture sub-chunk is written.
            if (unchanged) {
                type = 0;
            } else if (fits && delta.size() < whole.size()) {
                picture = std::move(delta);
                type = film.fli ? kFlicDeltaFli : kFlicDeltaFlc;
            } else {
                picture = std::move(whole);
                type = whole_type;
            }
        }
    }
    if (type != 0) {
        add_chunk(frame_bytes, type, picture);
        ++chunks;
    }
    set32(frame_bytes, 0, static_cast<uint32_t>(frame_bytes.size()));
    // At most two sub-chunks are written, so the low byte holds the count.
    frame_bytes[6] = static_cast<uint8_t>(chunks);
    return frame_bytes;
}

}  // namespace

// Returns empty when a side is outside 1 to 2048, when there are no frames or more than 65535, or
// when any frame's pixel count is not width x height. The header fields use the same offsets that
// flic_parse_header reads; depth is fixed at 8.
std::vector<uint8_t> flic_encode(const FlicFilm& film) {
    if (film.width < 1 || film.height < 1 || film.width > kFlicMaxSide || film.height > kFlicMaxSide) return {};
    if (film.frames.empty() || film.frames.size() > 0xFFFF) return {};
    size_t n = static_cast<size_t>(film.width) * film.height;
    for (const FlicFrame& f : film.frames)
        if (f.pixels.size() != n) return {};
    Bytes out(kFlicHeaderSize, 0);
    out[4] = static_cast<uint8_t>(film.fli ? kFliMagic & 0xFF : kFlcMagic & 0xFF);
    out[5] = static_cast<uint8_t>((film.fli ? kFliMagic : kFlcMagic) >> 8);
    // The frame count excludes the loop frame added at the end.
    out[6] = static_cast<uint8_t>(film.frames.size());
    out[7] = static_cast<uint8_t>(film.frames.size() >> 8);
    out[8] = static_cast<uint8_t>(film.width);
    out[9] = static_cast<uint8_t>(film.width >> 8);
    out[10] = static_cast<uint8_t>(film.height);
    out[11] = static_cast<uint8_t>(film.height >> 8);
    out[12] = 8;
    // FLI keeps only the low 16 bits of speed; the upper two bytes of the field stay zero.
    set32(out, 16, film.fli ? (film.speed & 0xFFFF) : film.speed);
    std::vector<size_t> offsets;
    // The loop runs frames.size() + 1 times. On the last pass, i % size picks frame 0 and before
    // is the last frame. In a one-frame film, that frame is compared with itself, so the loop
    // frame carries no sub-chunks.
    for (size_t i = 0; i <= film.frames.size(); ++i) {
        // The last pass is the loop frame: from the last picture back to the first.
        const FlicFrame& frame = film.frames[i % film.frames.size()];
        const FlicFrame* before = i == 0 ? nullptr : &film.frames[i - 1];
        offsets.push_back(out.size());
        Bytes bytes = encode_frame(film, frame, before);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    if (!film.fli) {
        // FLC records the offset of the first frame at 80 and of the second frame chunk at 84. In
        // a one-frame film, the second frame chunk is the loop frame.
        set32(out, 80, static_cast<uint32_t>(offsets[0]));
        set32(out, 84, static_cast<uint32_t>(offsets.size() > 1 ? offsets[1] : offsets[0]));
    }
    // The file size is written last, once every frame has been added.
    set32(out, 0, static_cast<uint32_t>(out.size()));
    return out;
}
