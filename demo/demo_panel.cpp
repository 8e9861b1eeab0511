#include "demo/demo_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "demo/demo_ideas.h"
#include "demo/demo_palettes.h"
#include "game/shell/archives.h"
#include "game/shell/standard_colours.h"

namespace {

// Ramps of the vorn palette, and of the laboratory's.
constexpr int kGrey = 0, kBlue = 1, kGreen = 3, kOlive = 4;
constexpr int kLabGreen = 3, kLabOrange = 2;

uint8_t shade(int ramp, int s) { return static_cast<uint8_t>(demo_ramp_index(ramp, std::clamp(s, 0, 32))); }

constexpr uint8_t kBlack = kColourBlack;

// A plate standing out of the casing: light top and left edges, dark
// bottom and right ones.
void plate(DemoCanvas& c, int x0, int y0, int x1, int y1, int ramp, int face) {
    c.fill(x0, y0, x1, y1, shade(ramp, face));
    c.fill(x0, y0, x1, y0, shade(ramp, face + 9));
    c.fill(x0, y0, x0, y1, shade(ramp, face + 9));
    c.fill(x0 + 1, y0 + 1, x1 - 1, y0 + 1, shade(ramp, face + 5));
    c.fill(x0 + 1, y0 + 1, x0 + 1, y1 - 1, shade(ramp, face + 5));
    c.fill(x0, y1, x1, y1, shade(ramp, face - 9));
    c.fill(x1, y0, x1, y1, shade(ramp, face - 9));
    c.fill(x0 + 1, y1 - 1, x1 - 1, y1 - 1, shade(ramp, face - 5));
    c.fill(x1 - 1, y0 + 1, x1 - 1, y1 - 1, shade(ramp, face - 5));
}

// A window sunk into the casing round the inner rectangle, filled: a dark
// rim at the top and left, a lit one at the bottom and right.
void recess(DemoCanvas& c, int x0, int y0, int x1, int y1, uint8_t inside) {
    c.fill(x0 - 2, y0 - 2, x1 + 2, y1 + 2, shade(kGrey, 26));
    c.fill(x0 - 2, y0 - 2, x1 + 1, y0 - 1, shade(kGrey, 5));
    c.fill(x0 - 2, y0 - 2, x0 - 1, y1 + 1, shade(kGrey, 5));
    c.fill(x0, y0, x1, y1, inside);
}

void screw(DemoCanvas& c, int x, int y) {
    c.fill(x - 2, y - 2, x + 2, y + 2, shade(kGrey, 10));
    c.fill(x - 1, y - 1, x + 1, y + 1, shade(kGrey, 22));
    c.fill(x - 2, y, x + 2, y, shade(kGrey, 6));
}

void lamp(DemoCanvas& c, int x, int y, uint8_t colour) {
    c.fill(x - 3, y - 3, x + 3, y + 3, shade(kGrey, 4));
    c.fill(x - 2, y - 2, x + 2, y + 2, colour);
    c.fill(x - 1, y - 2, x, y - 1, kColourWhite);
}

void label(DemoCanvas& c, const std::string& text, int x, int y, bool centre = false) {
    c.text(text, x, y, 1, shade(kGrey, 4), centre);
}

// The amulet beside the shots counter, the geiger beside the scan charges.
void amulet_icon(DemoCanvas& c, int x, int y) {
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            if (dx * dx + dy * dy <= 36 && dx * dx + dy * dy >= 12) c.fill(x + dx, y + dy, x + dx, y + dy, kColourYellow);
    c.fill(x - 1, y - 1, x + 1, y + 1, kColourLightRed);
    c.fill(x - 1, y - 10, x + 1, y - 7, kColourYellow);
}

void geiger_icon(DemoCanvas& c, int x, int y) {
    c.fill(x - 6, y - 5, x + 6, y + 6, shade(kOlive, 16));
    c.frame(x - 6, y - 5, x + 6, y + 6, shade(kGrey, 3));
    c.fill(x - 4, y - 3, x + 4, y + 1, shade(kGreen, 28));
    c.line(x, y + 1, x + 3, y - 2, kBlack);
    c.fill(x + 5, y - 9, x + 6, y - 5, shade(kGrey, 3));
}

}  // namespace

DemoCanvas demo_control_panel() {
    DemoCanvas c(640, 480, shade(kGrey, 17));
    // The casing: a light grey cabinet, brushed in fine rows.
    c.ramp_rows(0, 479, kGrey, 20, 15);
    for (int y = 1; y < 480; y += 3) c.fill(0, y, 639, y, shade(kGrey, 16 + (y / 3) % 2));
    plate(c, 0, 0, 639, 479, kGrey, 18);

    // The 3D window in its blue bezel.
    plate(c, 8, 8, 431, 331, kBlue, 12);
    for (int x : {13, 426})
        for (int y : {13, 326}) screw(c, x, y);
    recess(c, 20, 20, 419, 319, kBlack);

    // The unit's name under the view, and its three lamps.
    label(c, "DALVEK VS-1  NEURAL NAVIGATION", 24, 333);
    lamp(c, 380, 341, kColourLightGreen);
    lamp(c, 396, 341, kColourYellow);
    lamp(c, 412, 341, kColourLightRed);

    // The three keys' wells, the message line's display and the maker's
    // plate.
    for (int x : {20, 165, 310}) recess(c, x, 350, x + 139, 399, shade(kGrey, 4));
    recess(c, 20, 409, 419, 459, kBlack);
    label(c, "DALVEK MEDICAL SYSTEMS", 24, 462);
    for (int x = 300; x <= 420; x += 6) c.fill(x, 464, x + 2, 475, shade(kGrey, 8));

    // The right-hand column.
    plate(c, 436, 8, 635, 477, kGrey, 14);
    recess(c, 460, 30, 619, 189, kBlack);                // the Idea box
    label(c, "IDEA", 540, 11, true);
    recess(c, 455, 203, 475, 219, kBlack);               // Ideas left to place
    label(c, "IDEAS LEFT", 482, 203);
    label(c, "PROXIMITY", 459, 222);
    recess(c, 459, 239, 611, 278, kBlack);               // bars and inventory
    amulet_icon(c, 464, 301);
    recess(c, 475, 289, 507, 313, kBlack);               // ammunition
    geiger_icon(c, 547, 301);
    recess(c, 559, 289, 591, 313, kBlack);               // scan charges
    recess(c, 453, 324, 582, 348, kBlack);               // the time panel
    recess(c, 598, 327, 602, 345, kBlack);               // the progress bar
    label(c, "%", 607, 328);
    label(c, "BRAIN", 459, 368);
    lamp(c, 560, 376, kColourLightGreen);
    recess(c, 458, 388, 569, 471, kBlack);               // the brain film
    label(c, "HEADING", 606, 404, true);
    recess(c, 578, 424, 633, 471, kBlack);               // the compass
    return c;
}

DemoCanvas demo_simulator_screen() {
    DemoCanvas c(640, 480, shade(kGrey, 3));
    plate(c, 0, 0, 639, 479, kGrey, 12);
    // The monitor's glass: dark green phosphor with its scan lines.
    c.fill(24, 24, 615, 455, shade(kLabGreen, 2));
    for (int y = 24; y <= 455; y += 2) c.fill(24, y, 615, y, shade(kLabGreen, 1));
    c.frame(24, 24, 615, 455, shade(kLabGreen, 10));
    uint8_t bright = shade(kLabGreen, 28), dim = shade(kLabGreen, 14);

    c.text("VIRTUAL SURGERY SIMULATOR", 320, 40, 2, bright);
    c.fill(60, 76, 580, 76, dim);

    // A brain seen from the side over the city grid it stands for.
    int cx = 180, cy = 210;
    for (int a = 0; a < 720; ++a) {
        double t = a * 3.14159265358979 / 360.0;
        int r = 88 + static_cast<int>(8 * std::sin(t * 7));
        int x = cx + static_cast<int>(r * std::cos(t) * 1.25), y = cy - static_cast<int>(r * std::sin(t)) + 8;
        c.fill(x, y, x + 1, y + 1, bright);
    }
    for (int k = -3; k <= 3; ++k) {
        c.line(cx - 100, cy + k * 22, cx + 100, cy + k * 22, dim);
        c.line(cx + k * 28, cy - 70, cx + k * 28, cy + 80, dim);
    }
    c.line(cx + 20, cy + 95, cx + 40, cy + 150, bright);   // the stem
    c.fill(cx - 4, cy - 4, cx + 4, cy + 4, shade(kLabOrange, 26));
    c.text("PATIENT", cx, cy + 160, 1, dim);

    const char* lines[] = {
        "THE LABORATORY",
        "BRAIN      PRACTICE OPERATION",
        "BOOK       SURGEON REGISTER",
        "CUP        HALL OF FAME",
        "BED        PATIENTS LIST",
        "IRIS DOOR  LEAVE: OPEN IT, Y",
        "",
        "ARROWS     WALK AND TURN",
        "SHIFT      RUN",
        "LEFT DRAG  STEER",
        "RIGHT      CLICK",
        "H  W       VIEW MODE, SIZE",
        "",
        "IN AN OPERATION",
        "IDEAS      WALK INTO ONE TO CATCH IT",
        "DOORS      HAND SHOWN: RIGHT BUTTON,",
        "           DRAG RIGHT (A CUPBOARD",
        "           DOOR: TOWARD ITS HINGE)",
        "F4         PUZZLE OF THE IDEA HELD:",
        "           LINK ALL PIECES FIRST",
        "           (BRIGHTER = CLOSER), THEN",
        "           COUNTERS: LEAST TREMBLE",
        "F8         SCAN FOR THE IDEA'S DOOR",
        "F7, SPACE  READY THE AMULET, THEN",
        "CTRL       OR RIGHT BUTTON: THROW IT",
        "ESC, Y     TO THE LAB: PATIENT DIES",
    };
    int y = 86;
    for (const char* line : lines) {
        bool heading = line == lines[0] || line == lines[13];
        c.text(line, 316, y, 1, heading ? bright : dim, false);
        y += 13;
    }
    c.text("PRESS ANY KEY", 320, 428, 1, bright);
    return c;
}

void add_demo_panel_pictures(DemoDrive& drive) {
    demo_add_member(drive, kArchiveIma, "pan.pcx", demo_pcx(demo_control_panel(), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "taboff.pcx", demo_pcx(demo_panel_key("TAB", "MAP", false), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "tabon.pcx", demo_pcx(demo_panel_key("TAB", "MAP", true), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "sim.pcx", demo_pcx(demo_simulator_screen(), kDemoLab));
}
