/*
 * Draws the four career films frame by frame on DemoCanvas and encodes each one as an FLC. film()
 * calls a drawing function for every frame number from 0 up to the count minus one and keeps all
 * the canvases. encode() then wraps them in a 320 x 240 FlicFilm, copying the vorn palette into
 * every frame. Each drawing function depends only on its frame number, so all motion comes from
 * positions computed from f.
 */
#include "demo/demo_career_films.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "demo/demo_palettes.h"
#include "demo/demo_pictures.h"
#include "game/screen/palettes.h"
#include "kits/graphics/flic_writer.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Ramps of the vorn palette: 0 grey, 1 blue, 2 cyan, 3 green, 4 olive,
// 5 red, 6 violet.
uint8_t shade(int ramp, int s) {
    // Shades outside the ramp are clamped, so the sums below may run past either end without
    // picking a colour from another ramp.
    return static_cast<uint8_t>(demo_ramp_index(ramp, std::clamp(s, 0, kDemoRampShades - 1)));
}

std::vector<uint8_t> encode(const std::vector<DemoCanvas>& frames) {
    std::vector<uint8_t> dac = demo_palette_dac(kDemoVorn);
    FlicFilm film;
    film.width = kWidth;
    film.height = kHeight;
    film.speed = 66;
    for (const DemoCanvas& canvas : frames) {
        FlicFrame frame;
        frame.pixels = canvas.pixels;
        std::memcpy(frame.palette, dac.data(), sizeof frame.palette);
        film.frames.push_back(std::move(frame));
    }
    return flic_encode(film);
}

// The corridor in one-point perspective toward (160, 110): the floor, the
// ceiling and the two walls, with door frames that come nearer each frame.
DemoCanvas corridor(int f) {
    constexpr int cx = 160, cy = 110;
    DemoCanvas c(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The walls are scaled by the distance from the vanishing point to the screen edges:
            // 110 rows above it, 130 below it, and 160 columns to each side.
            double dx = std::abs(x - cx) / 160.0, dy = (y - cy) / (y < cy ? 110.0 : 130.0);
            uint8_t colour;
            // A pixel belongs to the floor or ceiling where it lies further vertically than
            // horizontally from the vanishing point, and to a wall otherwise. This gives the
            // diagonal seams of the corridor.
            if (std::abs(dy) >= dx) {
                double depth = std::abs(dy);
                // Floor tiles toward the viewer; a lit ceiling strip.
                if (y > cy)
                    colour = shade(0, 4 + static_cast<int>(depth * 14) +
                                          ((static_cast<int>(8.0 / (depth + 0.05)) & 1) ? 2 : 0));
                else
                    colour = std::abs(x - cx) < depth * 30 ? shade(2, 18 + static_cast<int>(depth * 10))
                                                           : shade(0, 3 + static_cast<int>(depth * 10));
            } else {
                colour = shade(1, 5 + static_cast<int>(dx * 14));
            }
            c.pixels[static_cast<size_t>(y * kWidth + x)] = colour;
        }
    }
    // Door frames at depths that move toward the viewer and wrap.
    for (int k = 0; k < 2; ++k) {
        // The two frames run half a cycle apart, and a cycle takes 40 frames. For example, frame k
        // = 1 starts at t = 0.5 and wraps back to the far end at f = 20.
        double t = std::fmod(k * 0.5 + f * 0.025, 1.0);
        // Squaring t makes a frame grow slowly when far away and fast when near. At t = 0 the
        // frame spans x 148 to 172.
        double scale = 0.08 + t * t * 0.95;
        int x0 = cx - static_cast<int>(160 * scale), x1 = cx + static_cast<int>(160 * scale);
        int y0 = cy - static_cast<int>(110 * scale), y1 = cy + static_cast<int>(130 * scale);
        uint8_t edge = shade(1, 12 + static_cast<int>(t * 14));
        c.fill(x0, y0, x0 + 1 + static_cast<int>(t * 3), y1, edge);
        c.fill(x1 - 1 - static_cast<int>(t * 3), y0, x1, y1, edge);
        c.fill(x0, y0, x1, y0 + static_cast<int>(t * 2), edge);
    }
    // The laboratory's door at the end of the corridor.
    int door = 6 + f / 4;
    c.fill(cx - door, cy - door * 2, cx + door, cy + door, shade(2, 12));
    c.frame(cx - door, cy - door * 2, cx + door, cy + door, shade(2, 26));
    c.fill(0, 214, kWidth - 1, kHeight - 1, kColourBlack);
    // The caption is bright for 7 frames out of every 10.
    c.text("VIRTUAL SURGERY LABORATORY", 160, 220, 1, f % 10 < 7 ? shade(2, 26) : shade(2, 14));
    return c;
}

// The brain seen from above: two hemispheres with their folds, and the
// scan line sweeping down over them, colouring what it has passed by its
// activity.
DemoCanvas brain_scan(int f) {
    DemoCanvas c(kWidth, kHeight, kColourBlack);
    for (int x = 0; x < kWidth; x += 20) c.fill(x, 0, x, kHeight - 1, shade(1, 3));
    for (int y = 0; y < kHeight; y += 20) c.fill(0, y, kWidth - 1, y, shade(1, 3));
    // The scan line moves from row 20 on the first frame to row 220 on the last.
    int scan = 20 + (200 * f) / (kDemoScanFilmFrames - 1);
    for (int y = 22; y < 218; ++y)
        for (int x = 62; x < 258; ++x) {
            double ex = (x - 160) / 92.0, ey = (y - 120) / 96.0;
            // Narrower toward the front, as a brain is.
            ex *= 1.0 + 0.18 * ey;
            if (ex * ex + ey * ey > 1.0) continue;
            int fissure = 160 + static_cast<int>(2 * std::sin(y * 0.15));
            // Pixels on the wavy middle column are skipped, leaving the background between the
            // hemispheres.
            if (std::abs(x - fissure) < 2) continue;
            double fold = std::sin(0.33 * x + 3.0 * std::sin(0.05 * y)) * std::sin(0.29 * y + 2.0 * std::sin(0.07 * x));
            bool groove = std::abs(fold) < 0.14;
            uint8_t colour;
            if (y <= scan) {
                double activity = 0.5 + 0.5 * std::sin(x * 0.045 + 1.3) * std::cos(y * 0.05 - 0.4);
                // Activity runs from 0 to 1 and picks blue, green, olive or red at the thresholds
                // 0.3, 0.55 and 0.8.
                int ramp = activity < 0.3 ? 1 : activity < 0.55 ? 3 : activity < 0.8 ? 4 : 5;
                colour = shade(ramp, groove ? 8 : 14 + static_cast<int>(activity * 14));
            } else {
                // Unscanned tissue uses grey shades 15 to 17, darker toward the outline.
                colour = shade(0, groove ? 7 : 17 - static_cast<int>(2 * (ex * ex + ey * ey)));
            }
            c.pixels[static_cast<size_t>(y * kWidth + x)] = colour;
        }
    c.fill(40, scan, 279, scan + 1, shade(2, 30));
    c.fill(40, scan - 3, 279, scan - 3, shade(2, 16));
    c.text("BRAIN SCAN", 8, 6, 1, shade(2, 26), false);
    int percent = 100 * f / (kDemoScanFilmFrames - 1);
    // The x value keeps the right end at 312, counting 8 pixels for each digit and one more for
    // the '%'.
    c.text(std::to_string(percent) + "%", 312 - 8 * static_cast<int>(std::to_string(percent).size() + 1), 6, 1,
           shade(2, 26), false);
    // The caption shows for 5 frames out of 8 and is blank for the rest.
    c.text(f % 8 < 5 ? "MAPPING IDEAS..." : "", 160, 222, 1, kColourYellow);
    return c;
}

// The bedside monitor: a green grid, the trace drawn up to the sweep and
// the heart rate. The flatline beats three times and then stops.
int trace_y(int x, bool flatline) {
    // One beat spans 80 pixels: an up spike at 30, a down spike at 32 and a half-sine hump from 44
    // to 57.
    int beat = x % 80;
    // Spikes fall at x 30, 110 and 190, which gives the three beats; beyond 190 the line is flat.
    // The fade makes the last spike only 10 pixels high.
    if (flatline && x > 190) return 120;
    double fade = flatline ? 1.0 - x / 240.0 : 1.0;
    if (beat == 30) return 120 - static_cast<int>(50 * fade);
    if (beat == 32) return 120 + static_cast<int>(28 * fade);
    if (beat >= 44 && beat < 58) return 120 - static_cast<int>(10 * fade * std::sin((beat - 44) * 0.224));
    return 120;
}

DemoCanvas heartbeat(int f, bool flatline) {
    DemoCanvas c(kWidth, kHeight, kColourBlack);
    for (int x = 10; x < 310; x += 15) c.fill(x, 30, x, 200, shade(3, 3));
    for (int y = 30; y <= 200; y += 17) c.fill(10, y, 309, y, shade(3, 3));
    c.frame(9, 29, 310, 201, shade(3, 10));
    int frames = flatline ? kDemoDeadFilmFrames : kDemoLiveFilmFrames;
    // The sweep runs across twice for the living, once for the flatline.
    int sweep = flatline ? 10 + 300 * f / (frames - 1) : 10 + (600 * f / (frames - 1)) % 300;
    // The living monitor shows the last sweep's trace ahead of the new one.
    int end = flatline ? std::min(sweep, 309) : 309;
    // Starts the line at the trace's first point so that the first segment, drawn from x 9 to 10,
    // is level.
    int last = trace_y(0, flatline);
    for (int x = 10; x <= end; ++x) {
        // The trace is offset by 10 so that its first beat starts at the grid's left edge.
        int y = trace_y(x - 10, flatline);
        // The part drawn after the last beat, beyond x 200, is red. Ahead of the sweep the old
        // trace is dimmer, and the 30 pixels behind the sweep are brightest.
        uint8_t ink = flatline && x > 200 ? static_cast<uint8_t>(kColourRed) : shade(3, x <= sweep ? 28 : 20);
        if (x <= sweep && x > sweep - 30) ink = shade(3, 32);
        c.line(x - 1, last, x, y, ink);
        last = y;
    }
    // A 5-pixel black gap just ahead of the sweep clears the old trace.
    c.fill(sweep + 1, 31, std::min(sweep + 6, 309), 199, kColourBlack);
    if (flatline) {
        // The monitor counts as stopped once the sweep has passed the last beat.
        bool stopped = sweep > 200;
        c.text(stopped ? "--- BPM" : " 38 BPM", 252, 8, 1, stopped ? static_cast<uint8_t>(kColourRed) : shade(3, 26),
               false);
        // The "FLATLINE" text shows for 4 frames out of 6.
        if (stopped && f % 6 < 4) c.text("FLATLINE", 160, 212, 2, static_cast<uint8_t>(kColourRed));
    } else {
        c.text(" 72 BPM", 252, 8, 1, shade(3, 28), false);
        // The heart shows for 3 frames out of 6: two squares on top and a triangle below that
        // narrows over 7 rows.
        if (f % 6 < 3) {
            // A beating heart beside the rate.
            c.fill(226, 10, 232, 16, static_cast<uint8_t>(kColourRed));
            c.fill(234, 10, 240, 16, static_cast<uint8_t>(kColourRed));
            for (int row = 0; row < 7; ++row)
                c.fill(227 + row, 17 + row, 239 - row, 17 + row, static_cast<uint8_t>(kColourRed));
        }
        c.text("PATIENT STABLE", 160, 212, 2, shade(3, 26));
    }
    c.text("ECG  II", 12, 8, 1, shade(3, 20), false);
    return c;
}

template <typename Draw>
std::vector<uint8_t> film(int frames, Draw draw) {
    std::vector<DemoCanvas> canvases;
    for (int f = 0; f < frames; ++f) canvases.push_back(draw(f));
    return encode(canvases);
}

}  // namespace

std::vector<uint8_t> demo_lab_film() { return film(kDemoLabFilmFrames, corridor); }
std::vector<uint8_t> demo_brain_scan_film() { return film(kDemoScanFilmFrames, brain_scan); }
std::vector<uint8_t> demo_heartbeat_film(bool flatline) {
    // The frame count depends on which film is asked for. The lambda fixes the flatline flag for
    // every frame.
    return film(flatline ? kDemoDeadFilmFrames : kDemoLiveFilmFrames, [flatline](int f) { return heartbeat(f, flatline); });
}

void add_demo_career_films(DemoDrive& drive) {
    demo_write_file(drive, "dalvek/fli/lab.flc", demo_lab_film());
    demo_write_file(drive, "dalvek/fli/brainsca.flc", demo_brain_scan_film());
    demo_write_file(drive, "dalvek/fli/live.flc", demo_heartbeat_film(false));
    demo_write_file(drive, "dalvek/fli/dead.flc", demo_heartbeat_film(true));
}
