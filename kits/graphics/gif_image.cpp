/*
 * Decodes the first image of a GIF held in memory through giflib, which pulls its bytes from a
 * MemorySource cursor. It also writes single-image GIF89a files with the kit's own LZW coder.
 * Decoding skips extension blocks, takes the local colour table or else the global one, and puts
 * interlaced rows back in order. Encoding first reorders rows into interlace order, then codes
 * them through CodeWriter, which packs the codes into 255-byte sub-blocks. interlaced_row is the
 * one row mapping that both directions share.
 */
#include "kits/graphics/gif_image.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// giflib's read callback. It copies at most what is left after position, so a file that ends early
// yields a short count instead of a read past size.
int read_memory(GifFileType* file, GifByteType* out, int wanted) {
    auto* source = static_cast<MemorySource*>(file->UserData);
    if (wanted <= 0) return 0;
    size_t n = std::min(static_cast<size_t>(wanted), source->size - source->position);
    if (n > 0) std::memcpy(out, source->data + source->position, n);
    source->position += n;
    return static_cast<int>(n);
}

// Rows of an interlaced image come in four passes.
int interlaced_row(int index, int height) {
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        // Each pass holds ceil((height - start) / step) rows. For height 10 the passes hold 2, 1,
        // 2 and 5 rows, so index 3 falls in the third pass and maps to row 2.
        int rows = kStart[pass] < height ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (index < rows) return kStart[pass] + index * kStep[pass];
        index -= rows;
    }
    return -1;
}

bool read_first_image(GifFileType* file, GifPicture* picture) {
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(file, &record) != GIF_OK) return false;
        if (record == TERMINATE_RECORD_TYPE) return false;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(file, &code, &block) != GIF_OK) return false;
            // All of an extension's sub-blocks must be consumed before the next record can be
            // read. The loop ends when giflib hands back a null block after the last one.
            while (block != nullptr)
                if (DGifGetExtensionNext(file, &block) != GIF_OK) return false;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) return false;
        if (DGifGetImageDesc(file) != GIF_OK) return false;
        const GifImageDesc& image = file->Image;
        // The sizes are checked before the width x height buffer is allocated.
        if (image.Width <= 0 || image.Height <= 0 || image.Width > kGifMaxSide || image.Height > kGifMaxSide) return false;
        const ColorMapObject* map = image.ColorMap != nullptr ? image.ColorMap : file->SColorMap;
        picture->colours = 0;
        if (map != nullptr && map->Colors != nullptr) {
            // At most 256 entries are copied, to fit palette. colours stays 0 when neither table
            // exists.
            picture->colours = std::min(map->ColorCount, 256);
            for (int i = 0; i < picture->colours; ++i) {
                picture->palette[i * 3] = map->Colors[i].Red;
                picture->palette[i * 3 + 1] = map->Colors[i].Green;
                picture->palette[i * 3 + 2] = map->Colors[i].Blue;
            }
        }
        picture->width = image.Width;
        picture->height = image.Height;
        picture->pixels.assign(static_cast<size_t>(image.Width) * image.Height, 0);
        for (int i = 0; i < image.Height; ++i) {
            // Lines arrive in the order the file stores them. For an interlaced image, row is
            // where that stored line belongs.
            int row = image.Interlace ? interlaced_row(i, image.Height) : i;
            if (DGifGetLine(file, picture->pixels.data() + static_cast<size_t>(row) * image.Width, image.Width) != GIF_OK)
                return false;
        }
        return true;
    }
}

// LZW codes of growing width, least significant bit first, in sub-blocks
// of at most 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<uint8_t>* out) : out_(out) {}
    void put(int code, int bits) {
        // Codes go in least significant bit first, above the bits already held. For example, the
        // 9-bit clear code 256 in an empty accumulator writes byte 0x00 and leaves one set bit
        // waiting.
        accumulator_ |= static_cast<uint32_t>(code) << filled_;
        filled_ += bits;
        while (filled_ >= 8) {
            byte(static_cast<uint8_t>(accumulator_));
            accumulator_ >>= 8;
            filled_ -= 8;
        }
    }
    void finish() {
        // A last partial byte goes out padded with zero bits, followed by the zero-length
        // terminating block.
        if (filled_ > 0) byte(static_cast<uint8_t>(accumulator_));
        flush_block();
        out_->push_back(0);  // block terminator
    }

private:
    void byte(uint8_t b) {
        block_.push_back(b);
        // A sub-block is full at 255 bytes, the most its one-byte length can state.
        if (block_.size() == 255) flush_block();
    }
    void flush_block() {
        if (block_.empty()) return;
        out_->push_back(static_cast<uint8_t>(block_.size()));
        out_->insert(out_->end(), block_.begin(), block_.end());
        block_.clear();
    }
    std::vector<uint8_t>* out_;
    std::vector<uint8_t> block_;
    uint32_t accumulator_ = 0;
    int filled_ = 0;
};

// The LZW coder of the published format with 8-bit pixels: codes start at
// 9 bits, grow as the table fills and stop at 12; a full table is cleared.
void lzw_encode(const std::vector<uint8_t>& pixels, std::vector<uint8_t>* out) {
    // With 8-bit pixels, Clear is 256 and End is 257, so string codes start at 258. The table
    // holds 4096 codes, the most that 12 bits can address.
    constexpr int kClear = 256, kEnd = 257, kFirstFree = 258, kTableSize = 4096;
    out->push_back(8);  // minimum code size
    CodeWriter writer(out);
    std::unordered_map<uint32_t, int> table;
    int bits = 9, largest = (1 << bits) - 1, next_free = kFirstFree;
    bool cleared = false;
    // The width changes only after a code is written. It grows once next_free has passed the
    // largest code of the current width (at 9 bits, once 512 is reached). A clear code that was
    // just written resets it to 9. At 12 bits, largest is set to 4096, which next_free never
    // exceeds, so the width stays at 12.
    auto emit = [&](int code) {
        writer.put(code, bits);
        if (next_free > largest || cleared) {
            if (cleared) {
                bits = 9;
                largest = (1 << bits) - 1;
                cleared = false;
            } else {
                ++bits;
                largest = bits == 12 ? kTableSize : (1 << bits) - 1;
            }
        }
    };
    emit(kClear);
    int prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        // A string is keyed by its prefix code (at most 4095) shifted past the 8-bit pixel, so
        // each prefix-pixel pair has its own key.
        uint32_t key = static_cast<uint32_t>(prefix) << 8 | pixels[i];
        auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        prefix = pixels[i];
        // When the table is full, the new string is not added. Instead the table is emptied and a
        // clear code is sent, written at 12 bits before the width falls back to 9.
        if (next_free < kTableSize) {
            table.emplace(key, next_free++);
        } else {
            table.clear();
            next_free = kFirstFree;
            cleared = true;
            emit(kClear);
        }
    }
    // The last pending string and then the end code close the stream.
    emit(prefix);
    emit(kEnd);
    writer.finish();
}

void put16(std::vector<uint8_t>* v, int x) {
    v->push_back(static_cast<uint8_t>(x));
    v->push_back(static_cast<uint8_t>(x >> 8));
}

}  // namespace

bool gif_decode(const uint8_t* data, size_t size, GifPicture* picture) {
    *picture = GifPicture();
    MemorySource source{data, size, 0};
    int error = 0;
    GifFileType* file = DGifOpen(&source, read_memory, &error);
    if (file == nullptr) return false;
    bool ok = read_first_image(file, picture);
    // The file is closed whatever the result.
    DGifCloseFile(file, &error);
    // A failed read may have filled part of the picture, so it is emptied again and callers never
    // see a partial result.
    if (!ok) *picture = GifPicture();
    return ok;
}

std::vector<uint8_t> gif_encode(int width, int height, const uint8_t* pixels, const uint8_t palette[768],
                                bool interlaced) {
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return {};
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    put16(&out, width);
    put16(&out, height);
    out.push_back(0xF7);  // a global table of 256 entries, 8 bits a colour
    out.push_back(0);     // background entry
    out.push_back(0);     // no aspect ratio
    out.insert(out.end(), palette, palette + 768);
    out.push_back(0x2C);  // image descriptor
    put16(&out, 0);
    put16(&out, 0);
    put16(&out, width);
    put16(&out, height);
    // 0x40 is the descriptor's interlace bit; no local table follows, so the global one applies.
    out.push_back(interlaced ? 0x40 : 0);
    std::vector<uint8_t> ordered(static_cast<size_t>(width) * height);
    for (int i = 0; i < height; ++i) {
        // The stream's i-th line is the picture's row interlaced_row(i), the inverse of how
        // gif_decode places the lines.
        int row = interlaced ? interlaced_row(i, height) : i;
        std::memcpy(ordered.data() + static_cast<size_t>(i) * width, pixels + static_cast<size_t>(row) * width,
                    static_cast<size_t>(width));
    }
    lzw_encode(ordered, &out);
    out.push_back(0x3B);  // trailer
    return out;
}
