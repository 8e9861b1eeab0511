// Placeholder PCX pictures for the demo drive, at the sizes and places the
// game shows them: the title, waiting and credits screens, the volume
// popup, the help pages and the compass. Each is drawn in the indexes of
// the palette it is shown with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/demo_drive.h"
#include "demo/demo_palettes.h"

// A picture being drawn: width x height palette indexes, top row first.
struct DemoCanvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    DemoCanvas(int w, int h, uint8_t colour = 0);
    void fill(int x0, int y0, int x1, int y1, uint8_t colour);
    void frame(int x0, int y0, int x1, int y1, uint8_t colour);
    // Rows shaded down one of the palette's ramps, from shade top to shade
    // bottom.
    void ramp_rows(int y0, int y1, int ramp, int top, int bottom);
    // Text in the program's 8 x 16 font, each pixel scale x scale; centred
    // on x when centre is set, else starting at x.
    void text(const std::string& s, int x, int y, int scale, uint8_t colour, bool centre = true);
    // Text in the same font's ink columns alone, 6 pixels a character,
    // starting at x.
    void narrow_text(const std::string& s, int x, int y, uint8_t colour);
    void line(int x0, int y0, int x1, int y1, uint8_t colour);
};

std::vector<uint8_t> demo_pcx(const DemoCanvas& canvas, DemoPalette palette);

void add_demo_pictures(DemoDrive& drive);
