/*
 * Reads a GIF or pixel-run picture of a known byte size from an open DOS file, decodes it in
 * memory and copies its palette indexes onto the kit's target. Both paths first check that there
 * is a target. Then read_bytes takes exactly the budgeted bytes from the file's current position,
 * a decoder turns them into rows of indexes, and draw_indexes places those rows with their
 * top-left corner at the graphics position or at (0, 0). Only the GIF path loads colours.
 */
#include "kits/graphics/gfx_images.h"

#include <vector>

#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_modes.h"
#include "kits/graphics/gfx_pages.h"
#include "kits/graphics/gfx_pcx.h"
#include "kits/graphics/gfx_surface.h"
#include "kits/graphics/gif_image.h"
#include "kits/graphics/pixel_runs.h"
#include "platform/dos_files.h"

namespace {

// No picture of the largest size needs more than this many bytes in any of
// these forms (pixel runs take two bytes a pixel at worst).
constexpr uint32_t kMaxPictureBytes = 2u * kPixelRunMaxSide * kPixelRunMaxSide + 4096;

// The whole budget must arrive in one read, and a short read counts as a read error. A budget over
// kMaxPictureBytes is refused before any allocation or read.
int read_bytes(int handle, uint32_t budget, std::vector<uint8_t>* bytes) {
    if (budget > kMaxPictureBytes) return kGfxBadImage;
    bytes->resize(budget);
    int32_t got = dos_read(handle, bytes->data(), budget);
    if (got < 0 || static_cast<uint32_t>(got) != budget) return kGfxReadError;
    return 0;
}

// Rows of indexes with their top-left corner where the flags say; the
// last row may be drawn only up to last_row_width.
void draw_indexes(const GfxSurface& target, int flags, const uint8_t* pixels, int width, int height, int last_row_width) {
    int x = (flags & kGfxAtPosition) ? GfxGetX() : 0;
    int y = (flags & kGfxAtPosition) ? GfxGetY() : 0;
    GfxSurface picture;
    picture.pixels = const_cast<uint8_t*>(pixels);
    picture.width = width;
    picture.height = height;
    // With the example below (width 10, height 3, last row 5), whole_rows is 2: rows 0 and 1 are
    // copied whole and row 2 only up to its first 5 pixels.
    int whole_rows = last_row_width == width ? height : height - 1;
    // The destination bottom is y + whole_rows - 1, so the picture's top row lands at y.
    if (whole_rows > 0) gfx_copy_rect(picture, target, 0, 0, width - 1, whole_rows - 1, x, y + whole_rows - 1);
    if (whole_rows < height && last_row_width > 0)
        gfx_copy_rect(picture, target, 0, height - 1, last_row_width - 1, height - 1, x, y + height - 1);
}

int show_pixel_runs(int dos_handle, int flags, uint32_t byte_budget, int width, PixelRunForm form) {
    GfxSurface target = gfx_target();
    // The check comes before any read, so with no target the file position does not move.
    if (target.pixels == nullptr) return kGfxNoTarget;
    std::vector<uint8_t> bytes;
    int result = read_bytes(dos_handle, byte_budget, &bytes);
    if (result != 0) return result;
    PixelRunImage image;
    if (!pixel_runs_decode(bytes.data(), bytes.size(), width, form, &image)) return kGfxBadImage;
    // filled counts the decoded pixels. For example, width 10, height 3 and filled 25 give 25 - 2
    // * 10 = 5 pixels in the last row.
    int last = static_cast<int>(image.filled - static_cast<size_t>(image.height - 1) * static_cast<size_t>(image.width));
    draw_indexes(target, flags, image.pixels.data(), image.width, image.height, last);
    return 0;
}

}  // namespace

int GfxImageShowGif(int dos_handle, int flags, uint32_t byte_budget) {
    GfxSurface target = gfx_target();
    if (target.pixels == nullptr) return kGfxNoTarget;
    std::vector<uint8_t> bytes;
    int result = read_bytes(dos_handle, byte_budget, &bytes);
    if (result != 0) return result;
    GifPicture picture;
    if (!gif_decode(bytes.data(), bytes.size(), &picture)) return kGfxBadImage;
    draw_indexes(target, flags, picture.pixels.data(), picture.width, picture.height, picture.width);
    if (!(flags & kGfxKeepPalette) && picture.colours > 0) {
        uint8_t dac[768];
        // GIF colours are 8-bit, and >> 2 turns them into the DAC's 6-bit values (255 becomes 63).
        // Only the first colours entries are loaded.
        for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(picture.palette[i] >> 2);
        GfxSetDacRegisters(0, picture.colours, dac);
    }
    return 0;
}

int GfxImageShowPixelRuns(int dos_handle, int flags, uint32_t byte_budget, int width) {
    return show_pixel_runs(dos_handle, flags, byte_budget, width, PixelRunForm::kRuns);
}

int GfxImageShowPackedPixelRuns(int dos_handle, int flags, uint32_t byte_budget, int width) {
    return show_pixel_runs(dos_handle, flags, byte_budget, width, PixelRunForm::kPacked);
}
