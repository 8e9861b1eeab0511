// Sun raster files as the image reader sees them: the bytes after the magic,
// with load flags from the first byte (expand and fit, or keep indices).
#include "fuzz/image_reader_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_image_reader(data, size, kRwRowsSwapRb,
                             [](FILE* file, Raster* raster, int32_t flags) { read_sun_raster(file, raster, flags); });
}
