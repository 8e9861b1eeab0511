// PCX pictures from the data drive: the reader must refuse or decode any
// bytes without reading outside them.
#include <cstddef>
#include <cstdint>

#include "kits/graphics/pcx_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PcxImage image;
    if (pcx_decode(data, size, &image) && image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        __builtin_trap();
    uint8_t palette[768];
    pcx_read_palette(data, size, palette);
    return 0;
}
