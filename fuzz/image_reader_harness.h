// The harness the image-file fuzz targets share: the engine's raster module
// at the device depth, and one reader run over the bytes after the first,
// whose lowest bit asks for the fit to the texture size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_raster.h"
#include "engine/files/rw_image_rows.h"

using ImageReader = void (*)(FILE* file, Raster* raster, int32_t flags);

inline int fuzz_image_reader(const uint8_t* data, size_t size, int32_t base_flags, ImageReader reader) {
    static bool ready = [] {
        RwOpenRasterModule();
        g_rw_engine->device.depth = 8;
        g_rw_engine->device.textureWidth = 64;
        g_rw_engine->device.textureHeight = 64;
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    int32_t flags = base_flags | ((data[0] & 1) ? kRwRowsFit : 0);
    FILE* file = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (!file) return 0;
    Raster* raster = RwCreateRasterAtDepth(0, 0, 0);
    raster->palette = static_cast<uint8_t*>(std::calloc(768, 1));
    raster->palette_size = 768;
    reader(file, raster, flags);
    std::fclose(file);
    RwDestroyRaster(raster);
    return 0;
}
