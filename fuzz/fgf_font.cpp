// The FGF font reader over any bytes: registration, measuring and drawing
// every character with every escape into an off-screen page.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/screen/fonts.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> pixels(160 * 100);
    static int page = GfxDefineVirtualPage(pixels.data(), pixels.size(), 160, 100);

    // The registration works in place: an exact-size copy, so that any
    // read past the image is caught.
    uint8_t* image = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
    if (size > 0) std::memcpy(image, data, size);
    int slot = font_register(image, size);
    if (slot != 0) {
        char text[kFontStringMax + 8];
        int n = 0;
        for (int c = 0; c < 256 && n < kFontStringMax + 4; c += 3) text[n++] = static_cast<char>(c == 0 ? 127 : c);
        text[n++] = 127;  // an escape at the very end
        GfxOpenVirtualPage(page);
        for (int j = -1; j <= 1; ++j) {
            font_set_justification(j, j);
            GfxMoveTo(80, 50);
            font_draw(text, n);
            GfxMoveTo(-30, 90);
            font_draw_unclipped(text, n);
        }
        font_text_width(text, n);
        font_text_height(text, n);
        GfxCloseVirtualPage();
        font_set_justification(-1, -1);
        font_unregister(slot);
    }
    std::free(image);
    return 0;
}
