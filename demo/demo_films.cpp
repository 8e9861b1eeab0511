/*
 * Draws the FLC films for "dalvek/fli". Each film is a sequence of DemoCanvas frames, every one
 * carrying a copy of the Vorn palette's DAC, and flic_encode turns that sequence into the file's
 * bytes. demo_film draws a generic test film, demo_brain_film draws the operation screen's
 * animation, and add_demo_films writes all three as host files rather than as archive members.
 */
#include "demo/demo_films.h"

#include <cmath>
#include <cstring>

#include "demo/demo_palettes.h"
#include "demo/demo_pictures.h"
#include "game/screen/palettes.h"
#include "kits/graphics/flic_writer.h"

namespace {

FlicFilm film_of(int width, int height) {
    FlicFilm film;
    film.width = width;
    film.height = height;
    film.speed = 66;
    return film;
}

void add_frame(FlicFilm& film, const DemoCanvas& canvas, const std::vector<uint8_t>& dac) {
    FlicFrame frame;
    frame.pixels = canvas.pixels;
    // It copies a whole palette's worth of bytes, so the DAC must be at least sizeof frame.palette
    // long.
    std::memcpy(frame.palette, dac.data(), sizeof frame.palette);
    film.frames.push_back(std::move(frame));
}

}  // namespace

std::vector<uint8_t> demo_film(const std::string& title, int width, int height, int frames) {
    std::vector<uint8_t> dac = demo_palette_dac(kDemoVorn);
    FlicFilm film = film_of(width, height);
    for (int f = 0; f < frames; ++f) {
        DemoCanvas c(width, height);
        c.ramp_rows(0, height - 1, 2, 4, 16);
        c.text(title, width / 2, height / 2 - 24, 2, kColourWhite);
        // The dot moves evenly from x = 20 to width - 20. At width 320 with 6 frames it sits at
        // 20, 76, 132, 188, 244 and 300. A single-frame film divides by 1 and keeps the dot at 20.
        int x = 20 + (width - 40) * f / (frames > 1 ? frames - 1 : 1);
        c.fill(x - 6, height - 40, x + 6, height - 28, kColourYellow);
        c.text(std::to_string(f), width / 2, height - 24, 1, kColourLightGrey);
        add_frame(film, c, dac);
    }
    return flic_encode(film);
}

std::vector<uint8_t> demo_brain_film() {
    std::vector<uint8_t> dac = demo_palette_dac(kDemoVorn);
    FlicFilm film = film_of(kDemoBrainFilmWidth, kDemoBrainFilmHeight);
    for (int f = 0; f < kDemoBrainFilmFrames; ++f) {
        DemoCanvas c(kDemoBrainFilmWidth, kDemoBrainFilmHeight, static_cast<uint8_t>(kColourPanelBlue));
        c.frame(0, 0, kDemoBrainFilmWidth - 1, kDemoBrainFilmHeight - 1, static_cast<uint8_t>(kColourLightBlue));
        // Two lobes that swell and shrink, and a wave running under them.
        double swell = 1.0 + 0.15 * std::sin(f * 6.2831853 / kDemoBrainFilmFrames);
        for (int lobe = 0; lobe < 2; ++lobe) {
            int cx = 40 + lobe * 32, cy = 34;
            int rx = static_cast<int>(20 * swell), ry = static_cast<int>(20 * swell);
            for (int y = -ry; y <= ry; ++y)
                for (int x = -rx; x <= rx; ++x)
                    if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry)
                        c.fill(cx + x, cy + y, cx + x, cy + y,
                               static_cast<uint8_t>(demo_ramp_index(6, 14 + (x + y + 64 + f) % 8)));
        }
        for (int x = 4; x < kDemoBrainFilmWidth - 4; ++x) {
            // The wave moves 5 pixels above and below row 70, and its phase shifts 10 columns each
            // frame.
            int y = 70 + static_cast<int>(5 * std::sin((x + f * 10) * 0.2));
            c.fill(x, y, x, y, static_cast<uint8_t>(kColourTraceOlive));
        }
        add_frame(film, c, dac);
    }
    return flic_encode(film);
}

void add_demo_films(DemoDrive& drive) {
    demo_write_file(drive, "dalvek/fli/brain.flc", demo_brain_film());
    demo_write_file(drive, "dalvek/fli/prova1.flc", demo_film("PROVA 1", 320, 200, 6));
    demo_write_file(drive, "dalvek/fli/prova2.flc", demo_film("PROVA 2", 320, 200, 6));
}
