#include "demo/demo_career_pictures.h"

#include <cmath>
#include <string>
#include <vector>

#include "demo/demo_palettes.h"
#include "demo/demo_pictures.h"
#include "game/screen/palettes.h"
#include "game/shell/archives.h"

namespace {

constexpr uint8_t kBlack = kColourBlack;
constexpr uint8_t kWhite = kColourWhite;
constexpr uint8_t kYellow = kColourYellow;

// Ramps of the laboratory palette (demo_palettes.cpp): 0 grey, 1 brown,
// 2 orange, 3 green, 4 blue, 5 red, 6 yellow. The vorn palette: 0 grey,
// 1 blue, 2 cyan, 3 green, 4 olive, 5 red, 6 violet.
uint8_t shade(int ramp, int s) { return static_cast<uint8_t>(demo_ramp_index(ramp, s)); }

// Raised (or sunk) edges of a panel: light on the top and left, dark on the
// bottom and right.
void bevel(DemoCanvas& c, int x0, int y0, int x1, int y1, int width, uint8_t light, uint8_t dark) {
    for (int i = 0; i < width; ++i) {
        c.fill(x0 + i, y0 + i, x1 - i, y0 + i, light);
        c.fill(x0 + i, y0 + i, x0 + i, y1 - i, light);
        c.fill(x0 + i, y1 - i, x1 - i, y1 - i, dark);
        c.fill(x1 - i, y0 + i, x1 - i, y1 - i, dark);
    }
}

void disc(DemoCanvas& c, int cx, int cy, int r, uint8_t colour) {
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r) c.fill(cx + x, cy + y, cx + x, cy + y, colour);
}

void ring(DemoCanvas& c, int cx, int cy, int r, int width, uint8_t colour) {
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            int d = x * x + y * y;
            if (d <= r * r && d >= (r - width) * (r - width)) c.fill(cx + x, cy + y, cx + x, cy + y, colour);
        }
}

// Text with a one-pixel shadow down and right.
void shadowed(DemoCanvas& c, const std::string& s, int x, int y, int scale, uint8_t colour, uint8_t shadow) {
    c.text(s, x + scale, y + scale, scale, shadow);
    c.text(s, x, y, scale, colour);
}

// The laboratory's monitor: a grey plastic case with a black screen, the
// name plate under it for the screen's title, and the slot for the buttons.
DemoCanvas monitor() {
    DemoCanvas c(640, 480);
    c.ramp_rows(0, 479, 0, 17, 11);
    bevel(c, 0, 0, 639, 479, 3, shade(0, 22), shade(0, 6));
    // The screen's recess and its glass.
    c.fill(22, 22, 617, 357, shade(0, 5));
    bevel(c, 22, 22, 617, 357, 4, shade(0, 4), shade(0, 21));
    c.fill(30, 30, 609, 349, kBlack);
    // A faint phosphor rim inside the glass.
    c.frame(33, 33, 606, 346, shade(3, 4));
    // The name plate.
    c.fill(84, 372, 556, 410, shade(0, 4));
    bevel(c, 84, 372, 556, 410, 2, shade(0, 3), shade(0, 19));
    // Screws, a maker's mark, the power lamp and a grille.
    for (int x : {10, 629})
        for (int y : {10, 398}) {
            disc(c, x, y, 4, shade(0, 8));
            c.fill(x - 3, y, x + 3, y, shade(0, 20));
        }
    shadowed(c, "DALVEK", 46, 380, 1, shade(0, 24), shade(0, 7));
    c.text("MED-NET", 46, 396, 1, shade(0, 8));
    disc(c, 598, 391, 5, shade(3, 26));
    ring(c, 598, 391, 6, 1, shade(0, 6));
    for (int x = 570; x < 590; x += 4) c.fill(x, 379, x + 1, 404, shade(0, 6));
    // The slot the buttons sit in.
    c.fill(0, 412, 639, 479, shade(0, 3));
    return c;
}

// A push button of the monitor: a lamp and a lit face when on, dark when
// off; the game writes the label over the middle.
DemoCanvas button(int width, bool on) {
    const int height = 67;
    DemoCanvas c(width, height, on ? static_cast<uint8_t>(kColourSand) : shade(0, 13));
    if (on)
        for (int y = 4; y < height - 4; ++y)
            c.fill(4, y, width - 5, y, y < height / 2 ? static_cast<uint8_t>(kColourPaper) : static_cast<uint8_t>(kColourSand));
    bevel(c, 0, 0, width - 1, height - 1, 3, on ? kWhite : shade(0, 18), on ? shade(1, 10) : shade(0, 5));
    c.frame(0, 0, width - 1, height - 1, kBlack);
    // The lamp at the left.
    disc(c, 16, height / 2, 5, on ? shade(3, 28) : shade(0, 7));
    ring(c, 16, height / 2, 6, 1, kBlack);
    if (on) c.fill(14, height / 2 - 3, 15, height / 2 - 2, kWhite);
    return c;
}

// A scroll arrow of 20 x 20 pointing up or down, bright when it can be used.
DemoCanvas arrow(bool up, bool on) {
    DemoCanvas c(20, 20, shade(0, 6));
    bevel(c, 0, 0, 19, 19, 2, on ? shade(0, 22) : shade(0, 10), shade(0, 3));
    uint8_t colour = on ? shade(3, 26) : shade(0, 11);
    for (int row = 0; row < 9; ++row) {
        int y = up ? 5 + row : 14 - row;
        c.fill(10 - row, y, 9 + row, y, colour);
    }
    return c;
}

// The end pictures of an operation, 400 x 300 in the vorn palette: a
// framed panel with a heading, a line of text and a trace.
DemoCanvas end_picture(const std::string& heading, const std::string& line, int ramp, bool flat) {
    DemoCanvas c(400, 300);
    c.ramp_rows(0, 299, ramp, 3, 10);
    bevel(c, 0, 0, 399, 299, 4, shade(ramp, 22), shade(ramp, 2));
    c.frame(10, 10, 389, 289, shade(ramp, 16));
    shadowed(c, heading, 200, 30, 2, shade(ramp, 30), kBlack);
    c.text(line, 200, 70, 1, kWhite);
    // The monitor strip with the patient's trace.
    c.fill(30, 112, 369, 156, kBlack);
    c.frame(30, 112, 369, 156, shade(0, 14));
    for (int x = 34; x <= 365; x += 16) c.fill(x, 114, x, 154, shade(3, 5));
    int last = 134;
    for (int x = 34; x <= 365; ++x) {
        int y = 134;
        if (!flat) {
            int beat = (x - 34) % 80;
            if (beat == 30) y = 117;
            else if (beat == 32) y = 151;
            else if (beat >= 40 && beat < 50) y = 134 - static_cast<int>(6 * std::sin((beat - 40) * 0.314));
        }
        c.line(x - 1, last, x, y, flat ? static_cast<uint8_t>(kColourRed) : shade(3, 28));
        last = y;
    }
    return c;
}

DemoCanvas survived_picture() {
    DemoCanvas c = end_picture("OPERATION SUCCESSFUL", "Every Idea is back in its place.", 3, false);
    c.text("The patient will recover.", 200, 88, 1, kWhite);
    // The fee: the game writes the amount at (241, 186).
    c.text("YOUR FEE:", 150, 176, 1, kYellow, false);
    c.fill(232, 168, 372, 198, kBlack);
    bevel(c, 232, 168, 372, 198, 2, shade(0, 4), shade(0, 20));
    c.text("paid by the patient's family", 200, 212, 1, shade(3, 24));
    c.text("Press any key", 200, 256, 1, shade(0, 22));
    return c;
}

DemoCanvas died_picture() {
    DemoCanvas c = end_picture("OPERATION FAILED", "Not every Idea found its place.", 5, true);
    c.text("The patient is lost.", 200, 88, 1, kWhite);
    c.text("- - -  FLATLINE  - - -", 200, 180, 2, static_cast<uint8_t>(kColourLightRed));
    c.text("Press any key", 200, 256, 1, shade(0, 22));
    return c;
}

DemoCanvas ended_picture() {
    DemoCanvas c = end_picture("OPERATION ENDED", "The surgeon has left the patient's mind.", 1, false);
    c.text("Press any key", 200, 256, 1, shade(0, 22));
    return c;
}

// A certificate of the career on parchment, 640 x 480 in the vorn palette.
DemoCanvas certificate(const std::string& heading, const std::string& title, const std::vector<std::string>& lines,
                       uint8_t seal, uint8_t title_colour) {
    DemoCanvas c(640, 480, shade(4, 3));
    c.fill(40, 30, 599, 449, shade(4, 18));
    c.fill(48, 38, 591, 441, static_cast<uint8_t>(kColourSand));
    c.frame(56, 46, 583, 433, shade(4, 14));
    c.frame(60, 50, 579, 429, shade(4, 14));
    for (int x = 64; x < 576; x += 12) {
        c.fill(x, 54, x + 5, 56, shade(4, 18));
        c.fill(x, 423, x + 5, 425, shade(4, 18));
    }
    c.text("DALVEK  ACADEMY  OF  VIRTUAL  SURGERY", 320, 72, 1, shade(4, 10));
    shadowed(c, heading, 320, 104, 2, shade(4, 8), shade(4, 20));
    shadowed(c, title, 320, 150, title.size() > 10 ? 4 : 6, title_colour, shade(4, 16));
    int y = title.size() > 10 ? 230 : 262;
    for (const std::string& line : lines) {
        c.text(line, 320, y, 1, shade(0, 6));
        y += 22;
    }
    // The seal with its ribbons.
    c.fill(474, 380, 486, 430, shade(5, 14));
    c.fill(494, 380, 506, 430, shade(5, 14));
    disc(c, 490, 372, 34, seal);
    ring(c, 490, 372, 34, 3, shade(4, 12));
    ring(c, 490, 372, 24, 1, shade(4, 12));
    c.text("VS", 490, 364, 1, kBlack);
    c.line(110, 400, 250, 400, shade(0, 6));
    c.text("for the Board", 180, 406, 1, shade(0, 10));
    return c;
}

DemoCanvas promotion(const std::string& title, const std::string& from) {
    return certificate("PROMOTED TO", title,
                       {"The Board is pleased to raise", "the Virtual Surgeon from " + from + ".",
                        "Harder patients are waiting."},
                       static_cast<uint8_t>(kColourLightBlue), static_cast<uint8_t>(kColourBlue));
}

// Struck off: the register page with a red stamp across it.
DemoCanvas struck_off() {
    DemoCanvas c(640, 480, shade(0, 4));
    c.fill(70, 30, 569, 449, static_cast<uint8_t>(kColourPaper));
    c.text("REGISTER OF VIRTUAL SURGEONS", 320, 52, 1, shade(0, 8));
    for (int y = 84; y < 440; y += 24) c.fill(90, y, 549, y, shade(1, 14));
    for (int i = 0; i < 12; ++i) c.text("........  ..........  .......", 320, 66 + 24 * (i + 1), 1, shade(0, 14));
    // The stamp across the page.
    c.fill(96, 182, 543, 293, static_cast<uint8_t>(kColourPaper));
    for (int t = 0; t < 6; ++t) c.frame(96 + t, 182 + t, 543 - t, 293 - t, static_cast<uint8_t>(kColourRed));
    shadowed(c, "STRUCK OFF", 320, 198, 5, static_cast<uint8_t>(kColourRed), shade(5, 8));
    c.text("Too many patients were lost.", 320, 330, 2, shade(5, 10));
    c.text("Your name has been taken off the register.", 320, 372, 1, shade(0, 6));
    return c;
}

}  // namespace

void add_demo_career_pictures(DemoDrive& drive) {
    demo_add_member(drive, kArchiveIma, "monitor.pcx", demo_pcx(monitor(), kDemoLab));
    demo_add_member(drive, kArchiveIma, "mbut3on.pcx", demo_pcx(button(212, true), kDemoLab));
    demo_add_member(drive, kArchiveIma, "mbut3off.pcx", demo_pcx(button(212, false), kDemoLab));
    demo_add_member(drive, kArchiveIma, "mbut1on.pcx", demo_pcx(button(640, true), kDemoLab));
    demo_add_member(drive, kArchiveIma, "mbut1off.pcx", demo_pcx(button(640, false), kDemoLab));
    demo_add_member(drive, kArchiveIma, "frecupon.pcx", demo_pcx(arrow(true, true), kDemoLab));
    demo_add_member(drive, kArchiveIma, "frecupof.pcx", demo_pcx(arrow(true, false), kDemoLab));
    demo_add_member(drive, kArchiveIma, "frecdwon.pcx", demo_pcx(arrow(false, true), kDemoLab));
    demo_add_member(drive, kArchiveIma, "frecdwof.pcx", demo_pcx(arrow(false, false), kDemoLab));

    demo_add_member(drive, kArchiveIma, "endgame0.pcx", demo_pcx(ended_picture(), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "endgame1.pcx", demo_pcx(survived_picture(), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "over.pcx", demo_pcx(died_picture(), kDemoVorn));

    demo_add_member(drive, kArchiveIma, "assistan.pcx", demo_pcx(promotion("ASSISTANT", "Student"), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "professo.pcx", demo_pcx(promotion("PROFESSOR", "Assistant"), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "guru.pcx", demo_pcx(promotion("GURU", "Professor"), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "candidat.pcx",
                    demo_pcx(certificate("NOMINATED AS CANDIDATE FOR THE", "DI ZOREZEV IRERE",
                                         {"Fifteen patients of the highest level saved.",
                                          "Save four in a row, without losing one,", "and the prize is yours."},
                                         static_cast<uint8_t>(kColourLightGrey), static_cast<uint8_t>(kColourRed)),
                             kDemoVorn));
    demo_add_member(drive, kArchiveIma, "prize.pcx",
                    demo_pcx(certificate("AWARDED THE", "DI ZOREZEV IRERE",
                                         {"The highest honour of Virtual Surgery,", "for four lives saved in a row.",
                                          "Congratulations, Guru."},
                                         kYellow, static_cast<uint8_t>(kColourBrown)),
                             kDemoVorn));
    demo_add_member(drive, kArchiveIma, "radiato.pcx", demo_pcx(struck_off(), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "finiti.pcx",
                    demo_pcx(certificate("EVERY PATIENT TREATED", "CAREER ENDS",
                                         {"There is no one left on the list.", "Your name leaves the register;",
                                          "the hall of fame remembers it."},
                                         static_cast<uint8_t>(kColourLightCyan), static_cast<uint8_t>(kColourBlue)),
                             kDemoVorn));
}
