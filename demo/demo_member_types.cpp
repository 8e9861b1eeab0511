/*
 * Draws one 70 x 24 picture in indexes of the vorn palette and stores it in "ima.lib" six times,
 * once for each entry type 1 to 6: as PCX, GIF, pixel runs, packed pixel runs, an FLI film and an
 * FLC film. The two films have three frames: two flat colours and then the picture, so that the
 * last frame of each film matches demo_member_picture. The two pixel-run members are given the
 * picture's width as well.
 */
#include "demo/demo_member_types.h"

#include <cstring>

#include "demo/demo_palettes.h"
#include "demo/demo_pictures.h"
#include "game/screen/palettes.h"
#include "game/shell/archives.h"
#include "kits/graphics/flic_writer.h"
#include "kits/graphics/gif_image.h"
#include "kits/graphics/pcx_image.h"
#include "kits/graphics/pixel_runs.h"

namespace {

// A label on a shaded band, with a stripe of single pixels so that the
// packed form has stretches as well as runs.
DemoCanvas member_canvas(const char* label) {
    DemoCanvas c(kDemoMemberPictureWidth, kDemoMemberPictureHeight, static_cast<uint8_t>(kColourPanelBlue));
    c.ramp_rows(0, 5, 2, 4, 16);
    c.text(label, kDemoMemberPictureWidth / 2, 6, 1, kColourWhite);
    for (int x = 0; x < kDemoMemberPictureWidth; ++x)
        c.fill(x, kDemoMemberPictureHeight - 2, x, kDemoMemberPictureHeight - 1, static_cast<uint8_t>(x % 25));
    return c;
}

std::vector<uint8_t> member_film(bool fli) {
    std::vector<uint8_t> dac = demo_palette_dac(kDemoVorn);
    FlicFilm film;
    film.fli = fli;
    film.width = kDemoMemberPictureWidth;
    film.height = kDemoMemberPictureHeight;
    // FLI counts its speed in 1/70 s ticks and FLC in milliseconds, so 5 and 66 both come to about
    // 70 ms a frame.
    film.speed = fli ? 5 : 66;
    for (int f = 0; f < 3; ++f) {
        // Frames 0 and 1 are flat fills of index 1 and 2; only frame 2 is the labelled picture.
        DemoCanvas c = f == 2 ? member_canvas("TYPES") : DemoCanvas(kDemoMemberPictureWidth, kDemoMemberPictureHeight, static_cast<uint8_t>(f + 1));
        FlicFrame frame;
        frame.pixels = c.pixels;
        // Every frame carries the whole vorn DAC palette; the copy takes sizeof frame.palette
        // bytes from dac.
        std::memcpy(frame.palette, dac.data(), sizeof frame.palette);
        film.frames.push_back(std::move(frame));
    }
    return flic_encode(film);
}

}  // namespace

std::vector<uint8_t> demo_member_picture() { return member_canvas("TYPES").pixels; }

void add_demo_member_types(DemoDrive& drive) {
    std::vector<uint8_t> pixels = demo_member_picture();
    std::vector<uint8_t> rgb = demo_palette_rgb(kDemoVorn);
    const int w = kDemoMemberPictureWidth, h = kDemoMemberPictureHeight;
    demo_add_member(drive, kArchiveIma, "types.pcx", pcx_encode(w, h, pixels.data(), rgb.data()), 1);
    demo_add_member(drive, kArchiveIma, "types.gif", gif_encode(w, h, pixels.data(), rgb.data()), 2);
    // Only the run forms get the width, because their data is a bare index stream of w x h bytes.
    demo_add_member(drive, kArchiveIma, "types.pxr", pixel_runs_encode(pixels.data(), pixels.size(), PixelRunForm::kRuns), 3, w);
    demo_add_member(drive, kArchiveIma, "types.pkr", pixel_runs_encode(pixels.data(), pixels.size(), PixelRunForm::kPacked), 4, w);
    demo_add_member(drive, kArchiveIma, "types.fli", member_film(true), 5);
    demo_add_member(drive, kArchiveIma, "types.flc", member_film(false), 6);
}
