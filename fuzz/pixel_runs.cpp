// Pixel-run archive members in both forms: the first two bytes are the
// entry's width, the rest the member.
#include <cstddef>
#include <cstdint>

#include "kits/graphics/pixel_runs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    int width = data[0] | (data[1] & 0x0F) << 8;
    for (PixelRunForm form : {PixelRunForm::kRuns, PixelRunForm::kPacked}) {
        PixelRunImage image;
        if (pixel_runs_decode(data + 2, size - 2, width, form, &image) &&
            (image.pixels.size() != static_cast<size_t>(image.width) * image.height || image.filled > image.pixels.size() ||
             image.filled + static_cast<size_t>(image.width) <= image.pixels.size()))
            __builtin_trap();
    }
    return 0;
}
