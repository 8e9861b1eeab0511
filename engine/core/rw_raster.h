// Rasters: blocks of pixels with their size, depth and palette.
//
// Stride rule: ((width x depth + 7) / 8) rounded up to a multiple of 4, with
// depth 15 counted as 16.
#pragma once

#include <cstdint>

struct Texture;

enum : int32_t {
    kRwRasterPixelsTaken = 0x01,    // the application took the pixel pointer
    kRwRasterDevicePixels = 0x02,   // the pixels belong to the driver
    kRwRasterCallerPixels = 0x04,   // the pixels belong to the caller
    kRwRasterGivenPixels = 0x08,    // the pixel block was given from outside
};

struct Raster {
    uint8_t* pixels;
    int32_t width, height;
    int32_t depth;            // 8, 15, 16, 24 or 32 (0 while a file is read)
    int32_t stride;
    void* device_data;
    void* user_data;
    uint8_t* palette;         // red, green, blue per entry
    int32_t palette_size;     // bytes owned; 0: the palette is not owned
    Texture* owner;
    int32_t flags;
};

int32_t RwOpenRasterModule();
int32_t RwCloseRasterModule();

int32_t RwRasterStride(int32_t width, int32_t depth);
Raster* RwCreateRasterAtDepth(int32_t width, int32_t height, int32_t depth);
// At the device depth.
Raster* RwCreateRaster(int32_t width, int32_t height);
Raster* RwCreateRasterOverPixels(int32_t width, int32_t height, int32_t stride, uint8_t* pixels);
Raster* RwDuplicateRaster(const Raster* raster);
int32_t RwDestroyRaster(Raster* raster);
Raster* RwSetRasterCallerPixels(Raster* raster, int32_t stride, uint8_t* pixels);
uint8_t* RwGetRasterPixels(Raster* raster);
void RwReleaseRasterPixels(Raster* raster);
int32_t RwGetRasterWidth(const Raster* raster);
int32_t RwGetRasterHeight(const Raster* raster);
int32_t RwGetRasterDepth(const Raster* raster);
int32_t RwGetRasterStride(const Raster* raster);
Raster* RwSetRasterUserData(Raster* raster, void* data);
void* RwGetRasterUserData(const Raster* raster);

// A texture that owns a raster selects its current frame again when the
// raster's pixels change; the textures module installs it.
void RwSetRasterFrameHook(void (*reselect)(Texture* owner));
