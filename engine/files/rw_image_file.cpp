/*
 * Finds an image file along the shape path and picks a reader from its first bytes. The reader
 * fills a raster made by empty_image, which carries an owned 256-entry palette. The result then
 * either keeps its 8-bit indices or goes through the driver's convertRaster to the device depth.
 * RwReadTextureRaster and RwReadMaskRaster add flag rules and a final depth check on top of this.
 * RwReadDeviceImage follows the same path, but the driver reads its source instead of a file. On
 * each failure path, the raster made there is destroyed before null is returned.
 */
#include "engine/files/rw_image_file.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/files/rw_file_path.h"
#include "engine/files/rw_image_rows.h"
#include "engine/files/rw_shape_path.h"
#include "platform/dos_files.h"

namespace {

// 256 palette entries of three bytes each.
constexpr int kPaletteBytes = 768;

// A 0 x 0 raster of depth 0 with an owned, zeroed 256-entry palette.
Raster* empty_image() {
    Raster* raster = RwCreateRasterAtDepth(0, 0, 0);
    if (!raster) return nullptr;
    raster->palette = static_cast<uint8_t*>(std::calloc(kPaletteBytes, 1));
    if (!raster->palette) {
        RwSetLastError(3, kPaletteBytes);
        RwDestroyRaster(raster);
        return nullptr;
    }
    raster->palette_size = kPaletteBytes;
    return raster;
}

void drop_palette(Raster* raster) {
    // The palette is freed only when palette_size records an allocation; afterwards the raster
    // holds no palette at all.
    if (raster->palette_size > 0) std::free(raster->palette);
    raster->palette = nullptr;
    raster->palette_size = 0;
}

// Converts through the driver into a new raster at the device depth; the
// read raster is destroyed either way.
Raster* convert(Raster* read, int32_t conversion) {
    DeviceTable* device = &g_rw_engine->device;
    Raster* converted = nullptr;
    if (!device->convertRaster) {
        RwSetLastError(49);
    } else {
        converted = RwCreateRaster(0, 0);
        // If convertRaster fails, the target is destroyed, and a target that could not be created
        // also gives null.
        if (converted && !device->convertRaster(read, converted, conversion)) {
            RwDestroyRaster(converted);
            converted = nullptr;
        }
    }
    RwDestroyRaster(read);
    return converted;
}

Raster* at_device_depth(Raster* raster) {
    // A null raster passes through unchanged; a driver result at any other depth becomes error
    // 106.
    if (raster && raster->depth != g_rw_engine->device.depth) {
        RwSetLastError(106);
        RwDestroyRaster(raster);
        return nullptr;
    }
    return raster;
}

}  // namespace

uint32_t RwReadLittleU32(const uint8_t* p) {
    // p[3] is widened before the 24-bit shift so that a high byte never goes through the sign bit
    // of int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t RwReadLittleU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

const char* RwFindImageFile(const char* name) {
    if (const char* found = RwFindShapeFile(name)) return found;
    static const char* const kExtensions[] = {".ras", ".tex", ".env", ".bmp", ".rle"};
    size_t length = std::strlen(name);
    // Five bytes leave room for a four-character extension and the terminator. Longer names give
    // null instead of overflowing extended.
    if (length + 5 > kRwFoundNameBytes) return nullptr;
    char extended[kRwFoundNameBytes];
    for (const char* extension : kExtensions) {
        // RwAddExtension refuses a name that already has an extension. Such a name is then tried
        // only as given.
        if (!RwAddExtension(name, extension, extended)) return nullptr;
        if (const char* found = RwFindShapeFile(extended)) return found;
    }
    return nullptr;
}

Raster* RwReadImageFile(const char* name, int32_t flags) {
    // Both dither bits together are refused, as is any bit outside the six load flags.
    if ((flags & 3) == 3 || (flags & ~0x3f)) {
        RwSetLastError(61);
        return nullptr;
    }
    const char* found = RwFindImageFile(name);
    if (!found) {
        RwSetLastError(43, name);
        return nullptr;
    }
    FILE* file = dos_fopen(found, "rb");
    if (!file) {
        RwSetLastError(14, found);
        return nullptr;
    }
    Raster* raster = empty_image();
    if (!raster) {
        std::fclose(file);
        return nullptr;
    }
    int32_t fit = (flags & kRwLoadFit) ? kRwRowsFit : 0;
    bool ok = false;
    uint8_t magic[4];
    // "BM" is recognised from two bytes; otherwise two more are read for the Sun magic. An
    // unrecognised file leaves ok false and records no error here.
    if (std::fread(magic, 1, 2, file) == 2) {
        if (magic[0] == 'B' && magic[1] == 'M') {
            ok = read_bmp(file, raster, kRwRowsBottomUp | fit);
        } else if (std::fread(magic + 2, 1, 2, file) == 2 && magic[0] == 0x59 && magic[1] == 0xa6 && magic[2] == 0x6a &&
                   magic[3] == 0x95) {
            ok = read_sun_raster(file, raster, kRwRowsSwapRb | fit);
        }
    }
    std::fclose(file);
    // A reader that succeeded but read no pixels leaves depth 0; this is treated as failure too.
    if (!ok || raster->depth == 0) {
        RwDestroyRaster(raster);
        return nullptr;
    }
    return raster;
}

Raster* RwReadConvertedImage(const char* name, int32_t flags, bool mask) {
    Raster* read = RwReadImageFile(name, flags);
    if (!read) return nullptr;
    if (mask) return convert(read, 4);
    // Indices are kept only without gamma, since gamma needs the driver's conversion.
    if ((flags & kRwLoadIndices) && !(flags & kRwLoadGamma)) {
        drop_palette(read);
        if (flags & kRwLoadPaletteOffset) {
            int32_t first = 0, last = 0;
            RwQueryDevice(6, &first, sizeof first);
            RwQueryDevice(7, &last, sizeof last);
            for (int32_t y = 0; y < read->height; y++) {
                uint8_t* row = read->pixels + static_cast<size_t>(y) * static_cast<size_t>(read->stride);
                for (int32_t x = 0; x < read->width; x++)
                    row[x] = row[x] == 255 ? static_cast<uint8_t>(first) : static_cast<uint8_t>((row[x] + last + 1) % 256);
            }
        }
        return read;
    }
    // Conversion bits: 1 dithers and 2 applies gamma; mask reading passes 4 instead.
    int32_t conversion = (flags & kRwLoadGamma) ? 2 : 0;
    if ((flags & kRwLoadDither) || ((flags & kRwLoadDitherTrueColour) && read->depth == 24)) conversion |= 1;
    return convert(read, conversion);
}

Raster* RwReadTextureRaster(const char* name, int32_t flags) {
    // A palette offset only applies to kept indices, so it implies them.
    if ((flags & kRwLoadPaletteOffset) && !(flags & kRwLoadIndices)) flags |= kRwLoadIndices;
    // Kept indices cannot be combined with dithering, fitting or gamma, the flags in 0x17.
    if ((flags & kRwLoadIndices) && (flags & 0x17)) {
        RwSetLastError(61);
        return nullptr;
    }
    // Only an 8-bit device keeps indices; on any other device the image is always converted.
    if (g_rw_engine->device.depth != 8) flags &= ~(kRwLoadIndices | kRwLoadPaletteOffset);
    return at_device_depth(RwReadConvertedImage(name, flags, false));
}

Raster* RwReadMaskRaster(const char* name) {
    // Fit and indices pass the flag checks, but mask sends the image to conversion 4 before
    // indices are looked at.
    return at_device_depth(RwReadConvertedImage(name, kRwLoadFit | kRwLoadIndices, true));
}

Raster* RwReadDeviceImage(void* source, int32_t flags) {
    // The palette offset flag is not accepted here.
    if ((flags & 3) == 3 || (flags & ~0x1f)) {
        RwSetLastError(61);
        return nullptr;
    }
    DeviceTable* device = &g_rw_engine->device;
    Raster* raster = empty_image();
    if (!raster) return nullptr;
    // Without a driver reader, size stays 0 and the call gives null with no error recorded.
    int32_t size = device->readDeviceRaster ? device->readDeviceRaster(source, (flags & kRwLoadFit) ? 1 : 0, raster) : 0;
    if (size == 0 || raster->depth == 0) {
        RwDestroyRaster(raster);
        return nullptr;
    }
    if (raster->depth == 8 && (flags & kRwLoadIndices) && !(flags & kRwLoadGamma)) {
        drop_palette(raster);
        return raster;
    }
    int32_t conversion = (flags & kRwLoadGamma) ? 2 : 0;
    // With fitting, an image counts as oversized when it is wider than the device texture, or
    // taller than it without being a whole number of texture heights.
    bool oversized = (flags & kRwLoadFit) &&
                     (raster->width > device->textureWidth ||
                      (device->textureHeight > 0 && raster->height > device->textureHeight && raster->height % device->textureHeight != 0));
    if ((flags & kRwLoadDither) || ((flags & kRwLoadDitherTrueColour) && (raster->depth == 24 || oversized))) conversion |= 1;
    return convert(raster, conversion);
}
