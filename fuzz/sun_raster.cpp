// Sun raster files as the image reader sees them: the bytes after the magic,
// with load flags from the first byte (expand and fit, or keep indices).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_raster.h"
#include "engine/files/rw_image_rows.h"

namespace {

bool setup() {
    RwOpenRasterModule();
    g_rw_engine->device.depth = 8;
    g_rw_engine->device.textureWidth = 64;
    g_rw_engine->device.textureHeight = 64;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setup();
    (void)ready;
    if (size < 1) return 0;
    int32_t flags = kRwRowsSwapRb | ((data[0] & 1) ? kRwRowsFit : 0);
    FILE* file = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (!file) return 0;
    Raster* raster = RwCreateRasterAtDepth(0, 0, 0);
    raster->palette = static_cast<uint8_t*>(std::calloc(768, 1));
    raster->palette_size = 768;
    read_sun_raster(file, raster, flags);
    std::fclose(file);
    RwDestroyRaster(raster);
    return 0;
}
