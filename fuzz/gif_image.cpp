// GIF archive members: any bytes are refused or decoded into a picture of
// the size it claims, never read or written outside.
#include <cstddef>
#include <cstdint>

#include "kits/graphics/gif_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GifPicture picture;
    if (gif_decode(data, size, &picture) &&
        (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height || picture.colours > 256))
        __builtin_trap();
    return 0;
}
