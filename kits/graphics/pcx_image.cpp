/*
 * Reads and writes 8-bit, one-plane PCX pictures held in memory. read_layout is the one check
 * every reader shares: header fields, sizes within kPcxMaxSide, and the 0x0C byte that opens the
 * palette trailer. pcx_decode then expands the run-length rows that lie between the 128-byte
 * header and the trailer, and pcx_encode writes the same form back.
 */
#include "kits/graphics/pcx_image.h"

#include <cstring>

namespace {

uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void put_u16(uint8_t* p, int value) {
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

struct Layout {
    int width, height, bytes_per_line;
};

bool read_layout(const uint8_t* data, size_t size, Layout* layout) {
    // size must cover at least the header and the trailer, so the reads at fixed offsets and at
    // size - 769 stay inside the data.
    if (data == nullptr || size < kPcxHeaderSize + kPcxPaletteTrailer) return false;
    // Manufacturer 10, run-length encoding, 8 bits, one plane.
    if (data[0] != 10 || data[2] != 1 || data[3] != 8 || data[65] != 1) return false;
    int x_min = read_u16(data + 4), y_min = read_u16(data + 6);
    int x_max = read_u16(data + 8), y_max = read_u16(data + 10);
    if (x_max < x_min || y_max < y_min) return false;
    // The bounds are inclusive: x_min 0 and x_max 639 give a width of 640.
    int width = x_max - x_min + 1, height = y_max - y_min + 1;
    int bytes_per_line = read_u16(data + 66);
    // bytes_per_line may exceed width through padding, but it may not fall short of it.
    if (width > kPcxMaxSide || height > kPcxMaxSide || bytes_per_line < width) return false;
    if (data[size - kPcxPaletteTrailer] != 0x0C) return false;
    *layout = {width, height, bytes_per_line};
    return true;
}

}  // namespace

bool pcx_read_info(const uint8_t* data, size_t size, int* width, int* height) {
    Layout layout;
    if (!read_layout(data, size, &layout)) return false;
    *width = layout.width;
    *height = layout.height;
    return true;
}

bool pcx_read_palette(const uint8_t* data, size_t size, uint8_t palette[768]) {
    Layout layout;
    if (!read_layout(data, size, &layout)) return false;
    std::memcpy(palette, data + size - 768, 768);
    return true;
}

bool pcx_decode(const uint8_t* data, size_t size, PcxImage* image) {
    *image = PcxImage{};
    Layout layout;
    if (!read_layout(data, size, &layout)) return false;
    // The rows end where the palette trailer begins.
    const uint8_t* in = data + kPcxHeaderSize;
    const uint8_t* end = data + size - kPcxPaletteTrailer;
    std::vector<uint8_t> pixels(static_cast<size_t>(layout.width) * layout.height);
    // Each line is expanded to its full bytes_per_line. Only the first width bytes are copied into
    // pixels, which drops the padding.
    std::vector<uint8_t> line(static_cast<size_t>(layout.bytes_per_line));
    // Runs may carry over from one line into the next, as some writers code
    // them; a run past the last line is cut there.
    int carry_count = 0;
    uint8_t carry_value = 0;
    for (int y = 0; y < layout.height; ++y) {
        int filled = 0;
        while (filled < layout.bytes_per_line) {
            if (carry_count > 0) {
                // A carried run fills at most what is left of this line; the remainder waits for
                // the next line.
                int n = carry_count < layout.bytes_per_line - filled ? carry_count : layout.bytes_per_line - filled;
                std::memset(line.data() + filled, carry_value, static_cast<size_t>(n));
                filled += n;
                carry_count -= n;
                continue;
            }
            if (in >= end) return false;  // the rows stop short: truncated
            uint8_t byte = *in++;
            // A byte with both top bits set is a count (its low six bits, 0 to 63) for the value
            // that follows. Any other byte is one pixel.
            if ((byte & 0xC0) == 0xC0) {
                if (in >= end) return false;
                carry_count = byte & 0x3F;
                carry_value = *in++;
            } else {
                line[static_cast<size_t>(filled++)] = byte;
            }
        }
        std::memcpy(pixels.data() + static_cast<size_t>(y) * layout.width, line.data(), static_cast<size_t>(layout.width));
    }
    image->width = layout.width;
    image->height = layout.height;
    image->pixels = std::move(pixels);
    std::memcpy(image->palette, data + size - 768, 768);
    return true;
}

std::vector<uint8_t> pcx_encode(int width, int height, const uint8_t* pixels, const uint8_t palette[768]) {
    std::vector<uint8_t> out(kPcxHeaderSize, 0);
    if (width < 1 || height < 1 || width > kPcxMaxSide || height > kPcxMaxSide) return {};
    // Lines are padded to an even length: width 5 gives 6, and the extra pixel is 0.
    int bytes_per_line = width + (width & 1);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    // x_min and y_min stay 0 from the zeroed header, so the stored maxima are width - 1 and height
    // - 1.
    put_u16(&out[8], width - 1);
    put_u16(&out[10], height - 1);
    put_u16(&out[12], 72);
    put_u16(&out[14], 72);
    out[65] = 1;
    put_u16(&out[66], bytes_per_line);
    put_u16(&out[68], 1);  // colour palette
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * width;
        int x = 0;
        while (x < bytes_per_line) {
            uint8_t value = x < width ? row[x] : 0;
            int run = 1;
            while (x + run < bytes_per_line && run < 63 && (x + run < width ? row[x + run] : 0) == value) ++run;
            // A lone pixel of 0xC0 or above gets a count byte (0xC1) so that a reader does not
            // take it for a count.
            if (run > 1 || (value & 0xC0) == 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
            out.push_back(value);
            x += run;
        }
    }
    out.push_back(0x0C);
    out.insert(out.end(), palette, palette + 768);
    return out;
}

void pcx_palette_to_dac(const uint8_t palette[768], uint8_t dac[768]) {
    // Converts 8-bit levels to 6-bit steps by dropping the low two bits, so 255 becomes 63.
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(palette[i] >> 2);
}
