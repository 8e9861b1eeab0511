/*
 * Draws the demo drive's pictures into canvases of palette indexes and stores each one,
 * PCX-encoded, as a member of the image archive. Every DemoCanvas drawing call ends in fill, which
 * clips its rectangle to the canvas, so shapes may run past an edge. full_screen, volume_popup,
 * help_page and compass each build one whole canvas from these calls. demo_pcx pairs a canvas with
 * the RGB of the palette it is shown with, and add_demo_pictures builds every member in turn. Help
 * text that breaks the page limits is reported in drive.errors, and the page is still added.
 */
#include "demo/demo_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/screen/palettes.h"
#include "game/shell/archives.h"
#include "kits/graphics/pcx_image.h"
#include "platform/vga_text_font.h"

// The pixel count is multiplied in size_t, so a large canvas cannot overflow int before the vector
// is sized.
DemoCanvas::DemoCanvas(int w, int h, uint8_t colour)
    : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), colour) {}

void DemoCanvas::fill(int x0, int y0, int x1, int y1, uint8_t colour) {
    // Both corners are inclusive and clipped to the canvas; when x0 > x1 or y0 > y1 nothing is
    // drawn. For example, fill(-5, 0, 3, 0) paints columns 0 to 3 of row 0.
    for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x)
            pixels[static_cast<size_t>(y * width + x)] = colour;
}

// The four one-pixel edges share their corner pixels, which are painted twice in the same colour.
void DemoCanvas::frame(int x0, int y0, int x1, int y1, uint8_t colour) {
    fill(x0, y0, x1, y0, colour);
    fill(x0, y1, x1, y1, colour);
    fill(x0, y0, x0, y1, colour);
    fill(x1, y0, x1, y1, colour);
}

void DemoCanvas::ramp_rows(int y0, int y1, int ramp, int top, int bottom) {
    for (int y = y0; y <= y1; ++y) {
        // Integer interpolation from top to bottom: ramp_rows(0, 479, r, 4, 20) gives row 240
        // shade 4 + 16 * 240 / 479 = 12. A single row (y0 == y1) takes top, which avoids dividing
        // by zero.
        int shade = y1 > y0 ? top + (bottom - top) * (y - y0) / (y1 - y0) : top;
        fill(0, y, width - 1, y, static_cast<uint8_t>(demo_ramp_index(ramp, shade)));
    }
}

void DemoCanvas::text(const std::string& s, int x, int y, int scale, uint8_t colour, bool centre) {
    int advance = kVgaFontWidth * scale;
    // Moves x back by half the string's width: "DALVEK" at scale 8 is 6 * 64 = 384 pixels wide, so
    // x = 320 starts it at 128.
    if (centre) x -= static_cast<int>(s.size()) * advance / 2;
    for (size_t i = 0; i < s.size(); ++i) {
        const uint8_t* glyph = vga_font_glyph(static_cast<uint8_t>(s[i]));
        for (int gy = 0; gy < kVgaFontHeight; ++gy)
            for (int gx = 0; gx < kVgaFontWidth; ++gx)
                if ((glyph[gy] >> (7 - gx)) & 1) {
                    int px = x + static_cast<int>(i) * advance + gx * scale;
                    // Each ink pixel becomes a scale x scale block.
                    fill(px, y + gy * scale, px + scale - 1, y + gy * scale + scale - 1, colour);
                }
    }
}

void DemoCanvas::narrow_text(const std::string& s, int x, int y, uint8_t colour) {
    // The font's ink lies in columns 1 to 5 of its 8; a column of space
    // after it.
    constexpr int kFirstColumn = 1, kAdvance = 6;
    for (size_t i = 0; i < s.size(); ++i) {
        const uint8_t* glyph = vga_font_glyph(static_cast<uint8_t>(s[i]));
        for (int gy = 0; gy < kVgaFontHeight; ++gy)
            for (int gx = kFirstColumn; gx < kFirstColumn + kAdvance; ++gx)
                if ((glyph[gy] >> (7 - gx)) & 1) {
                    // Subtracting kFirstColumn puts the glyph's column 1 at x itself.
                    int px = x + static_cast<int>(i) * kAdvance + gx - kFirstColumn;
                    fill(px, y + gy, px, y + gy, colour);
                }
    }
}

void DemoCanvas::line(int x0, int y0, int x1, int y1, uint8_t colour) {
    // The step count is the longer span, so each step moves at most one pixel along the main axis.
    // A line of zero length draws one block at its start.
    int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        int x = steps ? x0 + (x1 - x0) * i / steps : x0;
        int y = steps ? y0 + (y1 - y0) * i / steps : y0;
        // A 2 x 2 block at each step gives the line two pixels of thickness.
        fill(x, y, x + 1, y + 1, colour);
    }
}

// The canvas holds indexes only; the colours come from the palette passed here, so it must be the
// palette the picture was drawn for.
std::vector<uint8_t> demo_pcx(const DemoCanvas& canvas, DemoPalette palette) {
    std::vector<uint8_t> rgb = demo_palette_rgb(palette);
    return pcx_encode(canvas.width, canvas.height, canvas.pixels.data(), rgb.data());
}

namespace {

constexpr uint8_t kBlack = kColourBlack;
constexpr uint8_t kWhite = kColourWhite;
constexpr uint8_t kYellow = kColourYellow;
constexpr uint8_t kGrey = kColourLightGrey;

// Turns a ramp and a step along it into a palette index for the drawing calls.
uint8_t shade(int ramp, int s) { return static_cast<uint8_t>(demo_ramp_index(ramp, s)); }

// A full screen of 640 x 480: a shaded backdrop, a title with its shadow,
// and lines of text below it.
DemoCanvas full_screen(int ramp, const std::string& title, const std::vector<std::string>& lines, int accent) {
    DemoCanvas c(640, 480);
    c.ramp_rows(0, 479, ramp, 4, 20);
    c.frame(8, 8, 631, 471, shade(accent, 28));
    c.frame(12, 12, 627, 467, shade(accent, 20));
    // Titles over 8 characters use scale 5, so a 9-character title is 360 pixels wide instead of
    // the 576 it would take at scale 8.
    int scale = title.size() > 8 ? 5 : 8;
    // The shadow is drawn first, 4 pixels right and down, so the coloured title covers it.
    c.text(title, 324, 84 + 4, scale, kBlack);
    c.text(title, 320, 84, scale, shade(accent, 26));
    // The text lines start 40 pixels below the title's 16 * scale rows: at scale 8 that is y =
    // 252, then one line every 44 pixels.
    int y = 84 + 16 * scale + 40;
    for (const std::string& line : lines) {
        c.text(line, 320, y, 2, kWhite);
        y += 44;
    }
    return c;
}

// The laboratory's popup differs from the operation's by its title colour.
DemoCanvas volume_popup(uint8_t title_colour) {
    DemoCanvas c(250, 66, shade(0, 10));
    c.frame(0, 0, 249, 65, kWhite);
    c.frame(2, 2, 247, 63, shade(0, 20));
    c.text("VOLUME", 125, 8, 2, title_colour);
    c.text("F9", 30, 41, 1, kWhite);
    c.text("F10", 218, 41, 1, kWhite);
    // The volume bar's box: a white outline with a black inside.
    c.frame(60, 44, 189, 53, kWhite);
    c.fill(61, 45, 188, 52, kBlack);
    return c;
}

// A help page's lines: at most kHelpPageLines of kHelpLineChars
// characters in the narrow font, 12 pixels apart (the font's ink is 11
// rows high), between the title and the footer.
constexpr int kHelpPageLines = 13;
// 48 narrow characters at 6 pixels each, starting at x = 16, end at x = 303, inside the rule that
// ends at 311.
constexpr int kHelpLineChars = 48;
// With 13 lines starting at y = 22, the last begins at 166 and its 16-row cell ends at 181, above
// the footer at 183.
constexpr int kHelpLineStep = 12;

DemoCanvas help_page(int n, const std::string& title, const std::vector<std::string>& lines) {
    DemoCanvas c(320, 200, shade(0, 6));
    c.frame(0, 0, 319, 199, kYellow);
    c.text("HELP", 12, 3, 1, kGrey, false);
    c.text(title, 160, 3, 1, kYellow);
    // The three-character counter "n/5" is 24 pixels wide, so it ends at x = 308.
    c.text(std::to_string(n) + "/5", 308 - 3 * 8, 3, 1, kGrey, false);
    // The rule sits under the header text, which fills rows 3 to 18.
    c.fill(8, 20, 311, 20, shade(6, 16));
    int y = 22;
    for (const std::string& line : lines) {
        c.narrow_text(line, 16, y, kWhite);
        y += kHelpLineStep;
    }
    c.text("any key: next   Esc: leave", 160, 183, 1, kGrey);
    return c;
}

// The compass: a dial with the needle toward the sector's direction
// (sector 0 east, counted counter-clockwise in eighths), or none.
DemoCanvas compass(int sector) {
    constexpr int kSize = 56;
    DemoCanvas c(kSize, 48, shade(1, 6));
    int cx = kSize / 2, cy = 24, r = 20;
    // A dot every 3 degrees at radius 20. The sine is subtracted because rows grow downward.
    for (int a = 0; a < 360; a += 3) {
        double t = a * 3.14159265358979 / 180.0;
        c.fill(cx + static_cast<int>(r * std::cos(t)), cy - static_cast<int>(r * std::sin(t)),
               cx + static_cast<int>(r * std::cos(t)), cy - static_cast<int>(r * std::sin(t)), kWhite);
    }
    c.text("N", cx + 1, 0, 1, kGrey);
    // Sector 8 draws the dial with no needle. Sector 2 is 90 degrees, so the needle runs from (28,
    // 24) up to (28, 7).
    if (sector < 8) {
        double t = sector * 45.0 * 3.14159265358979 / 180.0;
        c.line(cx, cy, cx + static_cast<int>(17 * std::cos(t)), cy - static_cast<int>(17 * std::sin(t)), kColourRed);
    }
    c.fill(cx - 1, cy - 1, cx + 1, cy + 1, kYellow);
    return c;
}

// Indexed by the sector passed to compass: 0 east, counter-clockwise in eighths, and 8 the
// needle-less dial.
const char* const kCompassNames[9] = {
    "busse.pcx", "bussn_e.pcx", "bussn.pcx", "bussn_o.pcx", "busso.pcx",
    "busss_o.pcx", "busss.pcx", "busss_e.pcx", "buss.pcx",
};

// What a new surgeon needs, a subject a page. The turns a second of the
// steering button are the motion's (a pass adds pixels off / view width x
// 10 degrees; 70 / 3 passes a second) in the control panel's view, 360
// wide, and the full view's as H opens it, 448; an arrow's turns are the
// frame loop's, measured in motion_test.cpp.
const char* const kHelpTitles[5] = {"WALKING", "IDEAS", "DOORS AND ROOMS", "MONSTERS", "THE OPERATION"};
const std::vector<std::string> kHelpLines[5] = {
    {"Arrows: walk, turn                  Shift: run",
     "  A quick tap turns 15 degrees, to aim; 0.1 s",
     "  32 to 49; held, it spins: 0.5 s about 190, 1 s",
     "  about 390; it coasts on once you let go",
     "Alt+arrows: step aside; Up: look down, Down: up",
     "Left button held: go toward the pointer; the",
     "  farther from the middle, the faster. Turning",
     "  is slow near the middle, then at once fast:",
     "  degrees a second   pixels off: 10  20  40  80",
     "    control panel                 7  13  86 173",
     "    full view as H opens it       5  10  69 139",
     "Walls stop you, even at a slant: keep 0.5 off",
     "  (running 0.7); Alt+arrow steps away from one"},
    {"Ideas wander the streets as yellow stars",
     "  (cyan dots on the map): walk into one to",
     "  catch it. You can carry seven",
     "F5/F6: choose the Idea held   F4: its puzzle",
     "Puzzle: link each left piece to a right one;",
     "  the closer the links, the brighter the",
     "  picture: brightest with every link right.",
     "  Click a linked piece: it unlinks, its partner",
     "  stays chosen for the next piece clicked",
     "Counters: set each where the picture trembles",
     "  least; the line between two rows stands still",
     "  once both are right. All still with links",
     "  wrong is not solved.  F3: back to the 3D view"},
    {"Over a door that opens the pointer is a hand",
     "  (no hand: part of the facade). Hold the right",
     "  button on it and drag right (a cupboard: to",
     "  its hinge). While the amulet is ready no door",
     "  opens: the button throws it. F7 puts it away",
     "From inside, the front door opens the same way",
     "Right-click pick-ups to take them",
     "Tab: the map; your red dot and \"YOU ARE HERE !\"",
     "  blink, shown every other half second. Red",
     "  marks at a door: its rooms waiting for an Idea",
     "F8: bars over each Idea's dot, 12 at its door,",
     "  none from half the city's diagonal or more",
     "Tab, F8: a scan charge each; with none, nothing"},
    {"A shriek, \"A Spider (Snake, Dragon-fly) has",
     "  materialised!\" under the buttons: it stands",
     "  a 4 to 5 s walk off, maybe behind you. Look",
     "  round: it fades in for 3.6 s and blocks you",
     "A rattling hiss: it has come within 20 units,",
     "  4 s from you if you stand still",
     "It chases at a third of your walking pace (walk",
     "  on: it falls behind) and waits while you are",
     "  in the rooms or the map, till it strikes (a",
     "  fifth of the operation's time) or an amulet",
     "  hits it: only then is it gone",
     "F7/Space: the amulet ready (a crosshair) or put",
     "  away; Ctrl or the right button throws it"},
    {"Catch each Idea, solve it, then place it on",
     "  its stand: a plain red panel on a wall of",
     "  its own room (only a room waiting for an",
     "  Idea has one). Over it the pointer is a",
     "  hand: right-click it, the solved Idea",
     "  selected. Unsolved, or not this room's:",
     "  \"Sorry, you can't place the Idea!\"",
     "All placed before the clock runs out: the",
     "  patient lives. Esc, then Y: back to the lab,",
     "  and the patient dies!      Good luck, Surgeon.",
     "F1 help  P pause  H, W display, view size",
     "F9, F10 volume  M music  F effects  B brain film"},
};

}  // namespace

// Adds six screens and popups, then five help pages, then nine compass dials, all to the
// kArchiveIma archive.
void add_demo_pictures(DemoDrive& drive) {
    demo_add_member(drive, kArchiveIma, "dalvek.pcx",
                    demo_pcx(full_screen(1, "DALVEK", {"Virtual Surgeon", "", "demo data drive"}, 4), kDemoDalv));
    demo_add_member(drive, kArchiveIma, "wait.pcx",
                    demo_pcx(full_screen(1, "WAIT", {"Preparing the laboratory..."}, 6), kDemoLab));
    demo_add_member(drive, kArchiveIma, "credits2.pcx",
                    demo_pcx(full_screen(2, "DALVEK", {"Credits", "", "Made with care for this port"}, 4), kDemoDalv));
    demo_add_member(drive, kArchiveIma, "credits.pcx",
                    demo_pcx(full_screen(1, "THANKS", {"Thank you for playing", "", "Press any key"}, 2), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "volume.pcx", demo_pcx(volume_popup(kYellow), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "volume2.pcx", demo_pcx(volume_popup(kColourLightCyan), kDemoLab));
    for (int n = 1; n <= 5; ++n) {
        // A page that says more than fits would lose its last words.
        const std::vector<std::string>& lines = kHelpLines[n - 1];
        // These checks only record errors; the page is drawn and added either way, and any extra
        // lines or characters fall past the page's space.
        if (lines.size() > static_cast<size_t>(kHelpPageLines))
            drive.errors.push_back("help page " + std::to_string(n) + " has more than " + std::to_string(kHelpPageLines) + " lines");
        for (const std::string& line : lines)
            if (line.size() > static_cast<size_t>(kHelpLineChars))
                drive.errors.push_back("help page " + std::to_string(n) + ": \"" + line + "\" is too long");
        // Appended piece by piece: GCC 12 at -O3 takes "h" + std::string for overlapping copies.
        std::string name = "h";
        name += std::to_string(n);
        name += ".pcx";
        demo_add_member(drive, kArchiveIma, name, demo_pcx(help_page(n, kHelpTitles[n - 1], lines), kDemoVorn));
    }
    // Draws sectors 0 to 8, one for each name in kCompassNames.
    for (int sector = 0; sector < 9; ++sector)
        demo_add_member(drive, kArchiveIma, kCompassNames[sector], demo_pcx(compass(sector), kDemoVorn));
}
