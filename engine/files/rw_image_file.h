// Image files (Windows and OS/2 BMP, Sun raster) found along the shape path
// and read into rasters at the device depth: expanded to 8-bit indices or
// 24-bit colour, fitted to the device texture size when asked, then
// converted by the driver.
#pragma once

#include <cstdint>

struct Raster;

// Texture load flags.
enum : int32_t {
    kRwLoadDitherTrueColour = 0x01,   // dither when converting a 24-bit image
    kRwLoadDither = 0x02,             // always dither when converting
    kRwLoadFit = 0x04,                // expand to 24-bit and fit to the device texture size
    kRwLoadIndices = 0x08,            // keep 8-bit indices, no conversion
    kRwLoadGamma = 0x10,              // gamma-correct when converting
    kRwLoadPaletteOffset = 0x20,      // shift kept indices into the application's palette range
};

// The name as given, else with ".ras", ".tex", ".env", ".bmp", ".rle"
// (only when it has no extension), along the shape path; null when none.
const char* RwFindImageFile(const char* name);
// A raster of depth 8 or 24 with the file's palette, or null (errors 3,
// 10, 14, 43, 61, 70; an unrecognised file records none).
Raster* RwReadImageFile(const char* name, int32_t flags);
// Reads and converts through the driver; mask makes a mask raster.
Raster* RwReadConvertedImage(const char* name, int32_t flags, bool mask);
Raster* RwReadTextureRaster(const char* name, int32_t flags);
Raster* RwReadMaskRaster(const char* name);
// Lets the driver read an image from its own source handle.
Raster* RwReadDeviceImage(void* source, int32_t flags);

uint32_t RwReadLittleU32(const uint8_t* p);
uint16_t RwReadLittleU16(const uint8_t* p);
