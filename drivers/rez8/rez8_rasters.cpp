// Rasters in the device's form: 8-bit palette indexes. Conversion matches
// each source colour to the palette (optionally dithered and brightened),
// or makes a mask of grey levels.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "drivers/rez8/rez8_palette.h"
#include "drivers/rez8/rez8_state.h"
#include "engine/core/rw_raster.h"

namespace {

enum : int32_t { kDither = 1, kGamma = 2, kMask = 4 };

// 4 x 4 ordered dither, centred on 0 (steps of 1/16 of the spread).
constexpr int8_t kBayer[4][4] = {{-8, 0, -6, 2}, {4, -4, 6, -2}, {-5, 3, -7, 1}, {7, -1, 5, -3}};

// The colour of a source pixel; false for a depth the driver cannot read.
bool source_colour(const Raster* source, int32_t x, int32_t y, int* rgb, bool* direct_index) {
    const uint8_t* row = source->pixels + static_cast<ptrdiff_t>(y) * source->stride;
    *direct_index = false;
    switch (source->depth) {
    case 8: {
        uint8_t index = row[x];
        if (source->palette == nullptr) {
            // Already the device's indexes.
            *direct_index = true;
            const uint8_t* colour = rez8_palette_rgb(index);
            for (int c = 0; c < 3; ++c) rgb[c] = colour[c];
            return true;
        }
        // An owned palette may be shorter than 256 entries.
        if (source->palette_size > 0 && index * 3 + 2 >= source->palette_size) {
            rgb[0] = rgb[1] = rgb[2] = 0;
            return true;
        }
        for (int c = 0; c < 3; ++c) rgb[c] = source->palette[index * 3 + c];
        return true;
    }
    case 15:
    case 16: {
        uint32_t value = row[x * 2] | (uint32_t{row[x * 2 + 1]} << 8);
        if (source->depth == 15) {
            rgb[0] = static_cast<int>((value >> 10) & 31) * 255 / 31;
            rgb[1] = static_cast<int>((value >> 5) & 31) * 255 / 31;
        } else {
            rgb[0] = static_cast<int>((value >> 11) & 31) * 255 / 31;
            rgb[1] = static_cast<int>((value >> 5) & 63) * 255 / 63;
        }
        rgb[2] = static_cast<int>(value & 31) * 255 / 31;
        return true;
    }
    case 24:
    case 32: {
        const uint8_t* pixel = row + x * (source->depth / 8);
        for (int c = 0; c < 3; ++c) rgb[c] = pixel[c];
        return true;
    }
    default: return false;
    }
}

// The renderers let texel 0 through: an opaque colour that matches entry 0
// takes the nearest of the other entries. One conversion keeps its last
// answer, as black areas ask for it pixel after pixel.
struct OpaqueMatch {
    bool known = false;
    uint32_t colour = 0;
    uint8_t index = 0;
};

uint8_t opaque_index(uint32_t packed, OpaqueMatch* last) {
    uint8_t index = rez8_device_colour_index(packed);
    if (index != 0) return index;
    if (last->known && last->colour == packed) return last->index;
    int red = static_cast<int>(packed >> 16), green = static_cast<int>((packed >> 8) & 0xff), blue = static_cast<int>(packed & 0xff);
    int32_t best_distance = INT32_MAX;
    uint8_t best = 1;
    for (int i = 1; i < 256; ++i) {
        const uint8_t* rgb = rez8_palette_rgb(i);
        int32_t dr = rgb[0] - red, dg = rgb[1] - green, db = rgb[2] - blue;
        int32_t distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = static_cast<uint8_t>(i);
        }
    }
    *last = {true, packed, best};
    return best;
}

Raster* convert_raster(Raster* source, Raster* destination, int32_t flags) {
    rez8_finish_held();
    if (source == nullptr || destination == nullptr) return nullptr;
    int32_t width = std::max(source->width, 0), height = std::max(source->height, 0);
    if (width > 0 && height > 0 && (source->pixels == nullptr || source->stride <= 0)) return nullptr;
    if (source->depth != 8 && source->depth != 15 && source->depth != 16 && source->depth != 24 && source->depth != 32)
        return nullptr;
    int32_t stride = (width + 3) & ~3;
    uint8_t* pixels = nullptr;
    if (width > 0 && height > 0) {
        pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stride) * height, 1));
        if (pixels == nullptr) return nullptr;
    }
    uint8_t gamma[256];
    for (int i = 0; i < 256; ++i)
        gamma[i] = (flags & kGamma) ? static_cast<uint8_t>(std::lround(255.0 * std::pow(i / 255.0, 0.8))) : static_cast<uint8_t>(i);
    rez8_palette_refresh();
    OpaqueMatch opaque;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = pixels + static_cast<ptrdiff_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            int rgb[3] = {0, 0, 0};
            bool direct = false;
            source_colour(source, x, y, rgb, &direct);
            if (flags & kMask) {
                out[x] = static_cast<uint8_t>((rgb[0] * 77 + rgb[1] * 150 + rgb[2] * 29) >> 8);
                continue;
            }
            if (direct && !(flags & (kDither | kGamma))) {
                out[x] = source->pixels[static_cast<ptrdiff_t>(y) * source->stride + x];
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                int value = gamma[rgb[c]];
                if (flags & kDither) value = std::clamp(value + kBayer[y & 3][x & 3] * 2, 0, 255);
                rgb[c] = value;
            }
            uint32_t packed = (static_cast<uint32_t>(rgb[0]) << 16) | (static_cast<uint32_t>(rgb[1]) << 8) |
                              static_cast<uint32_t>(rgb[2]);
            out[x] = opaque_index(packed, &opaque);
        }
    }
    // A new destination has no pixels; replace ordinary ones it may have.
    if (destination->pixels != nullptr &&
        !(destination->flags & (kRwRasterDevicePixels | kRwRasterCallerPixels)))
        std::free(destination->pixels);
    destination->pixels = pixels;
    destination->width = width;
    destination->height = height;
    destination->depth = 8;
    destination->stride = stride;
    destination->flags &= ~(kRwRasterDevicePixels | kRwRasterCallerPixels);
    return destination;
}

// The driver has no device-specific image source.
int32_t read_device_raster(void*, int32_t, Raster*) { return 0; }

void destroy_device_raster(Raster* raster) {
    rez8_finish_held();
    if (raster == nullptr) return;
    std::free(raster->pixels);
    raster->pixels = nullptr;
}

}  // namespace

void rez8_install_rasters(DeviceTable* table) {
    table->convertRaster = convert_raster;
    table->readDeviceRaster = read_device_raster;
    table->destroyDeviceRaster = destroy_device_raster;
}
