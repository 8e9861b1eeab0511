/*
 * Checks the FLI/FLC decoder against films made by the writer. An encoded sample film must parse,
 * play back every frame plus the loop frame to the exact pixels and palettes it was written from,
 * and use each expected chunk type. Truncated files, one-chunk frames whose data reaches outside a
 * 4 x 2 picture or past its own bytes, and headers that are cut short or out of range must all be
 * refused. play_all walks a file the way a player does, and frame_with builds the one-chunk frames
 * for the refusal cases.
 */
#include "kits/graphics/flic_film.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "kits/graphics/flic_writer.h"
#include "tests/kits/graphics/flic_test_films.h"

using flic_test::u32;

namespace {

// Decodes every frame of a film held in memory, the loop frame included;
// false at the first frame that does not decode. Each frame is handed over
// in a buffer of its own exact size, so a read past it is caught.
bool play_all(const std::vector<uint8_t>& file, std::vector<FlicImage>* shown, std::set<uint16_t>* chunk_types) {
    // A header that doesn't parse fails the whole play before any frame is read.
    FlicHeader header;
    if (!flic_parse_header(file.data(), file.size(), &header)) return false;
    FlicImage image;
    flic_image_init(&image, header.width, header.height);
    // Frames follow one another from header.first_frame; each starts with its own 32-bit
    // little-endian size, which moves at on to the next frame.
    size_t at = header.first_frame;
    // The loop runs header.frames + 1 times: the extra frame is the loop frame, which turns the
    // last picture back into the first.
    for (int i = 0; i <= header.frames; ++i) {
        // The first test keeps the subtraction from wrapping when at has passed the end. E.g. with
        // a 100-byte file and at = 100, 0 bytes are left, fewer than a frame header, so the play
        // fails.
        if (at > file.size() || file.size() - at < kFlicFrameHeaderSize) return false;
        size_t size = u32(&file[at]);
        // The stored size is refused if it is smaller than a frame header or larger than the bytes
        // left; comparing against file.size() - at avoids adding at + size.
        if (size < kFlicFrameHeaderSize || size > file.size() - at) return false;
        std::vector<uint8_t> frame(file.begin() + static_cast<std::ptrdiff_t>(at),
                                   file.begin() + static_cast<std::ptrdiff_t>(at + size));
        if (!flic_decode_frame(frame.data(), frame.size(), &image)) return false;
        if (chunk_types != nullptr) {
            size_t c = kFlicFrameHeaderSize;
            // frame[6] is read as the sub-chunk count. Each sub-chunk starts with a 32-bit size
            // and then a 16-bit type at offsets 4 and 5, and c moves on by that size. This walk
            // runs only after flic_decode_frame has accepted the frame.
            for (int k = 0; k < frame[6]; ++k) {
                chunk_types->insert(static_cast<uint16_t>(frame[c + 4] | (frame[c + 5] << 8)));
                c += u32(&frame[c]);
            }
        }
        // shown gets one entry per decoded frame, in order, so each picture can be compared with
        // the frame that made it.
        if (shown != nullptr) shown->push_back(image);
        at += size;
    }
    return true;
}

// A frame chunk of one sub-chunk.
std::vector<uint8_t> frame_with(uint16_t type, const std::vector<uint8_t>& data) {
    // Only bytes 4 to 6 of the frame header are set, and byte 6 is the count of one sub-chunk that
    // play_all reads back.
    std::vector<uint8_t> out(kFlicFrameHeaderSize, 0);
    out[4] = 0xFA; out[5] = 0xF1; out[6] = 1;
    // The sub-chunk size includes its own 6 bytes (4 for the size, 2 for the type). E.g. 4 data
    // bytes give a size of 10.
    uint32_t size = static_cast<uint32_t>(6 + data.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
    out.push_back(static_cast<uint8_t>(type));
    out.push_back(static_cast<uint8_t>(type >> 8));
    out.insert(out.end(), data.begin(), data.end());
    // The frame's total size goes into bytes 0 to 3 only after every byte has been appended, so it
    // covers the header, the sub-chunk header and the data.
    uint32_t total = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(total >> (8 * i));
    return out;
}

}  // namespace

TEST(FlicFilmTest, WrittenFilmsPlayBackFrameForFrameInBothFormats) {
    struct Case {
        bool fli;
        int width, height;
        std::set<uint16_t> chunks;
    } cases[] = {
        {false, 301, 9, {kFlicColor256, kFlicByteRun, kFlicDeltaFlc, kFlicBlack, kFlicCopy}},
        {true, 320, 8, {kFlicColor64, kFlicByteRun, kFlicDeltaFli, kFlicBlack, kFlicCopy}},
    };
    for (const Case& c : cases) {
        FlicFilm film = flic_test::sample_film(c.fli, c.width, c.height);
        std::vector<uint8_t> file = flic_encode(film);
        ASSERT_FALSE(file.empty());
        FlicHeader header;
        ASSERT_TRUE(flic_parse_header(file.data(), file.size(), &header));
        EXPECT_EQ(header.magic, c.fli ? kFliMagic : kFlcMagic);
        EXPECT_EQ(header.frames, film.frames.size());
        EXPECT_EQ(header.frame_us(), c.fli ? 5u * 1000000 / 70 : 50000u);
        std::vector<FlicImage> shown;
        std::set<uint16_t> types;
        ASSERT_TRUE(play_all(file, &shown, &types)) << c.fli;
        // There is one more picture than frames: the loop frame.
        ASSERT_EQ(shown.size(), film.frames.size() + 1);
        for (size_t i = 0; i < shown.size(); ++i) {
            // Palettes are compared in full, 768 bytes (256 entries of three), as well as the
            // pixels.
            const FlicFrame& want = film.frames[i % film.frames.size()];  // the loop frame returns to the first
            EXPECT_EQ(shown[i].pixels, want.pixels) << c.fli << " frame " << i;
            EXPECT_EQ(0, std::memcmp(shown[i].palette, want.palette, 768)) << c.fli << " frame " << i;
        }
        // A type that is never seen means the sample film no longer exercises that encoder path.
        for (uint16_t type : c.chunks) EXPECT_TRUE(types.count(type)) << c.fli << " never used chunk " << type;
    }
}

// Every proper prefix of a valid file, from 0 bytes up to one byte short, must fail. Because
// play_all copies each frame into an exact-size buffer, a read past the cut goes beyond that
// buffer.
TEST(FlicFilmTest, TruncatedFilmsStopWithoutReadingPastTheirBytes) {
    std::vector<uint8_t> file = flic_encode(flic_test::sample_film(false, 33, 7));
    ASSERT_TRUE(play_all(file, nullptr, nullptr));
    for (size_t n = 0; n < file.size(); ++n) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_FALSE(play_all(cut, nullptr, nullptr)) << n;
    }
}

TEST(FlicFilmTest, ChunksThatReachOutsideThePictureAreRefused) {
    struct Case {
        const char* what;
        uint16_t type;
        std::vector<uint8_t> data;
    } cases[] = {
        {"colours past entry 255", kFlicColor256, {1, 0, 250, 10}},
        {"colours cut short", kFlicColor64, {1, 0, 0, 2, 1, 2, 3}},
        {"byte run past the row", kFlicByteRun, {1, 5, 7}},
        {"literal bytes past the row", kFlicByteRun, {1, 0xFB, 1, 2, 3, 4, 5}},
        {"byte run cut short", kFlicByteRun, {1, 4, 7}},
        {"delta lines past the picture", kFlicDeltaFli, {1, 0, 2, 0}},
        {"delta packet past the row", kFlicDeltaFli, {0, 0, 1, 0, 1, 3, 0xFE, 9}},
        {"delta skip past the row", kFlicDeltaFli, {0, 0, 1, 0, 1, 4, 1, 9}},
        {"pair delta skipping past the picture", kFlicDeltaFlc, {1, 0, 0xFD, 0xFF, 1, 0, 0, 1, 1, 2}},
        {"pair delta past the row", kFlicDeltaFlc, {1, 0, 1, 0, 0, 3, 1, 2, 3, 4, 5, 6}},
        {"pair delta with a bad opcode", kFlicDeltaFlc, {1, 0, 0, 0x40}},
        {"raw copy cut short", kFlicCopy, std::vector<uint8_t>(7, 1)},
    };
    // Each case decodes a single hand-built chunk into a 4 x 2 picture, so a few bytes are enough
    // to reach past a row, the picture or the chunk itself.
    for (const Case& c : cases) {
        FlicImage image;
        flic_image_init(&image, 4, 2);
        std::vector<uint8_t> frame = frame_with(c.type, c.data);
        EXPECT_FALSE(flic_decode_frame(frame.data(), frame.size(), &image)) << c.what;
    }
    // A frame that claims more bytes than it was given, or fewer than its header.
    FlicImage image;
    flic_image_init(&image, 4, 2);
    std::vector<uint8_t> frame = frame_with(kFlicBlack, {});
    // The empty black frame decodes when given its true length. The same bytes fail when one byte
    // short, and fail again once byte 0 claims a total of 10.
    EXPECT_TRUE(flic_decode_frame(frame.data(), frame.size(), &image));
    EXPECT_FALSE(flic_decode_frame(frame.data(), frame.size() - 1, &image));
    frame[0] = 10;
    EXPECT_FALSE(flic_decode_frame(frame.data(), frame.size(), &image));
    // Headers of other files.
    std::vector<uint8_t> header(kFlicHeaderSize, 0);
    header[4] = 0x12; header[5] = 0xAF; header[6] = 1; header[8] = 16; header[10] = 16; header[12] = 8;
    FlicHeader h;
    // This minimal header is accepted as it stands. Each later change is made alone, with the
    // previous change undone first, so each refusal has exactly one cause.
    EXPECT_TRUE(flic_parse_header(header.data(), header.size(), &h));
    EXPECT_FALSE(flic_parse_header(header.data(), header.size() - 1, &h));
    header[80] = 5;  // first frame inside the header
    EXPECT_FALSE(flic_parse_header(header.data(), header.size(), &h));
    header[80] = 0;
    header[12] = 16;
    EXPECT_FALSE(flic_parse_header(header.data(), header.size(), &h));
    header[12] = 8;
    header[9] = 0x10;  // 4112 wide
    EXPECT_FALSE(flic_parse_header(header.data(), header.size(), &h));
}
