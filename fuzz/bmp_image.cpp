// BMP files as the image reader sees them: the bytes after "BM", with load
// flags from the first byte (expand and fit, or keep indices).
#include "fuzz/image_reader_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_image_reader(data, size, kRwRowsBottomUp,
                             [](FILE* file, Raster* raster, int32_t flags) { read_bmp(file, raster, flags); });
}
