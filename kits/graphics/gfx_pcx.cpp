/*
 * Reads a PCX picture whole into memory, either from an open DOS handle within a byte budget or
 * from a named file. It decodes the picture with pcx_decode and copies it, clipped, onto a
 * surface, loading its palette into the DAC unless told to keep it. The public calls differ only
 * in where the bytes come from and which surface they go to. Each one checks for a target before
 * reading, so nothing is taken from the file when there is nothing to draw on.
 */
#include "kits/graphics/gfx_pcx.h"

#include <vector>

#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_modes.h"
#include "kits/graphics/gfx_pages.h"
#include "kits/graphics/gfx_surface.h"
#include "kits/graphics/pcx_image.h"
#include "platform/dos_files.h"

namespace {

// A run-length picture of the largest size codes to at most twice its
// pixels; a budget beyond that is not a picture.
constexpr uint32_t kMaxPcxBytes = 2u * kPcxMaxSide * kPcxMaxSide + kPcxHeaderSize + kPcxPaletteTrailer;

// A budget above kMaxPcxBytes is refused before anything is allocated. A read that ends short of
// the budget counts as a read error.
int read_bytes(int handle, uint32_t budget, std::vector<uint8_t>* bytes) {
    if (budget > kMaxPcxBytes) return kGfxBadImage;
    bytes->resize(budget);
    int32_t got = dos_read(handle, bytes->data(), budget);
    if (got < 0 || static_cast<uint32_t>(got) != budget) return kGfxReadError;
    return 0;
}

int read_file(const char* path, std::vector<uint8_t>* bytes) {
    int handle = dos_open(path, kDosRead);
    if (handle < 0) return kGfxReadError;
    int64_t length = dos_file_length(handle);
    // The length is compared with the cap while it is still 64-bit, so a very large file cannot be
    // narrowed into a small budget.
    int result = length < 0 ? kGfxReadError
                 : length > kMaxPcxBytes ? kGfxBadImage
                                         : read_bytes(handle, static_cast<uint32_t>(length), bytes);
    // The handle is closed on every path once it has been opened.
    dos_close(handle);
    return result;
}

int draw(const std::vector<uint8_t>& bytes, const GfxSurface& target, int flags) {
    if (target.pixels == nullptr) return kGfxNoTarget;
    PcxImage image;
    if (!pcx_decode(bytes.data(), bytes.size(), &image)) return kGfxBadImage;
    int x = (flags & kGfxAtPosition) ? GfxGetX() : 0;
    int y = (flags & kGfxAtPosition) ? GfxGetY() : 0;
    GfxSurface picture;
    picture.pixels = image.pixels.data();
    picture.width = image.width;
    picture.height = image.height;
    // The destination point is the lower-left corner, so the bottom row is y + height - 1. For
    // example, a 100-row picture at position (10, 20) spans rows 20 to 119. picture only borrows
    // image's pixels, which live until draw returns.
    gfx_copy_rect(picture, target, 0, 0, image.width - 1, image.height - 1, x, y + image.height - 1);
    if (!(flags & kGfxKeepPalette)) {
        uint8_t dac[768];
        // The palette is shifted into 6-bit DAC steps, and all 256 entries are loaded starting at
        // register 0.
        pcx_palette_to_dac(image.palette, dac);
        GfxSetDacRegisters(0, 256, dac);
    }
    return 0;
}

}  // namespace

int GfxImageShowPcx(int dos_handle, int flags, uint32_t byte_budget) {
    GfxSurface target = gfx_target();
    if (target.pixels == nullptr) return kGfxNoTarget;
    std::vector<uint8_t> bytes;
    int result = read_bytes(dos_handle, byte_budget, &bytes);
    return result != 0 ? result : draw(bytes, target, flags);
}

int GfxImageLoadPcxToVirtualPage(int dos_handle, int flags, uint32_t byte_budget) {
    GfxSurface page = gfx_open_page_surface();
    if (page.pixels == nullptr) return kGfxNoTarget;
    std::vector<uint8_t> bytes;
    int result = read_bytes(dos_handle, byte_budget, &bytes);
    return result != 0 ? result : draw(bytes, page, flags);
}

int GfxShowPcxFile(const char* path, int flags) {
    GfxSurface target = gfx_target();
    if (target.pixels == nullptr) return kGfxNoTarget;
    std::vector<uint8_t> bytes;
    int result = read_file(path, &bytes);
    return result != 0 ? result : draw(bytes, target, flags);
}

int GfxReadPcxPalette(const char* path, uint8_t* dac) {
    std::vector<uint8_t> bytes;
    int result = read_file(path, &bytes);
    if (result != 0) return result;
    uint8_t palette[768];
    if (!pcx_read_palette(bytes.data(), bytes.size(), palette)) return kGfxBadImage;
    pcx_palette_to_dac(palette, dac);
    return 0;
}
