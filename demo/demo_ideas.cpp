/*
 * Paints the pictures of the Ideas and the art of the Idea puzzle screen for the demo drive, and
 * adds them to the drive as archive members. Each Idea picture is built from signed-distance
 * shapes (negative inside) that are combined with min and max and coloured by tone functions.
 * Painter rasterises them, sampling every pixel centre and overwriting earlier strokes, so each
 * drawing function paints from back to front. idea_art numbers the drawings 1 to 42 in list order
 * and gives each a size. The public functions turn these into PCX pictures, a template text member
 * and, through an engine opened on a null device, one TEXU chunk per Idea. add_demo_ideas is the
 * entry point and stops before the textures if the engine is already open.
 */
#include "demo/demo_ideas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "demo/demo_palettes.h"
#include "drivers/rez8/rez8_driver.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_stream.h"
#include "game/screen/palettes.h"
#include "game/shell/archives.h"

namespace {

constexpr double kPi = 3.14159265358979;

// ---- palette ----

enum Ramp { kGrey = 0, kBlue = 1, kCyan = 2, kGreen = 3, kOlive = 4, kRed = 5, kPurple = 6 };

// Every colour goes through a ramp. s is clamped to 0..32 before the lookup, so shade(kRed, 40)
// gives the same index as shade(kRed, 32), and the offsets added in rounded, vertical and piece
// cannot step outside a ramp.
uint8_t shade(int ramp, int s) { return static_cast<uint8_t>(demo_ramp_index(ramp, std::clamp(s, 0, 32))); }

constexpr uint8_t kWhite = kColourWhite;
constexpr uint8_t kYellow = kColourYellow;
constexpr uint8_t kBrown = kColourBrown;
const uint8_t kInk = shade(kGrey, 2);  // outlines: never index 0, which a texture shows see-through

// ---- shapes: signed distances in the picture's unit square, y down ----

using Shape = std::function<double(double, double)>;
using Tone = std::function<uint8_t(double, double)>;

struct Pt {
    double x, y;
};

// Distance from (x, y) to the segment a-b. t is the point's projection onto the segment, clamped
// to 0..1 so the nearest point stays between the ends. For a = (0, 0), b = (1, 0) and the point
// (2, 1), t = 2 clamps to 1 and the result is hypot(1, 1) = 1.414. A segment of zero length takes
// t = 0 and measures to a.
double segment_distance(double x, double y, Pt a, Pt b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double length = dx * dx + dy * dy;
    double t = length > 0.0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// Each shape returns a signed distance in units of the picture's width: negative inside, zero on
// the edge, positive outside. Painter compares that value with grow and kOutline, so an outline's
// width depends on how closely the value follows the true distance.
Shape disc(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}
// The normalised radius minus 1 is scaled by the smaller radius, which gives zero on the ellipse
// and negative values inside. Off the short axis the value is smaller than the true distance. With
// rx = 0.2 and ry = 0.1, the point 0.4 right of the centre gives (2 - 1) * 0.1 = 0.1, though it
// lies 0.2 from the edge. draw's ink therefore reaches farther out at the long ends.
Shape ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * std::min(rx, ry); };
}
// Box from (x0, y0) to (x1, y1). The half-sizes are first shrunk by round and the distance is
// measured to that inner box; then round is taken off again. The corners become quarter circles of
// radius round, while the straight sides stay at x0, x1, y0 and y1. qx and qy are the overshoots
// past the inner box on each axis, and the min(max(qx, qy), 0) term gives the negative depth
// inside.
Shape box(double x0, double y0, double x1, double y1, double round = 0.0) {
    return [=](double x, double y) {
        double qx = std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - round);
        double qy = std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - round);
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - round;
    };
}
// A stroke of the given total width along the segment, with round ends; Painter::line fills one of
// these.
Shape capsule(double x0, double y0, double x1, double y1, double width) {
    return [=](double x, double y) { return segment_distance(x, y, {x0, y0}, {x1, y1}) - width / 2; };
}
// Annulus: the distance to the circle of radius r, folded by fabs, minus half the width, so the
// band runs from r - width/2 to r + width/2.
Shape ring(double cx, double cy, double r, double width) {
    return [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; };
}
// The unsigned part is the nearest distance to any edge. j trails i and starts at the last point,
// so the closing edge from the last point back to the first is included. The sign comes from the
// even-odd rule: each edge that spans y and crosses to the right of x flips inside. A horizontal
// edge fails the span test, so the && keeps its division by b.y - a.y from being evaluated.
Shape polygon(std::vector<Pt> points) {
    return [points](double x, double y) {
        double d = 1e9;
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            Pt a = points[j], b = points[i];
            d = std::min(d, segment_distance(x, y, a, b));
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? -d : d;
    };
}
// Corners of a star: 2 * points of them, alternating between the outer and inner radius. The first
// outer corner points straight up (angle -pi/2 plus turn, with y down), and each next corner lies
// pi/points further clockwise on screen. For points = 5 that gives 10 corners 36 degrees apart.
// points = 2 gives four corners, a thin diamond when inner is small, as the kite's tail bows use.
std::vector<Pt> star_points(double cx, double cy, double outer, double inner, int points, double turn = 0.0) {
    std::vector<Pt> p;
    for (int i = 0; i < 2 * points; ++i) {
        double a = turn - kPi / 2 + i * kPi / points;
        double r = i % 2 ? inner : outer;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}
// Union, intersection and difference as min, max and max(a, -b). The sign of each result is right,
// so the inside is exactly the combined region, even where the value is no longer the exact
// distance.
Shape unite(Shape a, Shape b) {
    return [=](double x, double y) { return std::min(a(x, y), b(x, y)); };
}
Shape meet(Shape a, Shape b) {
    return [=](double x, double y) { return std::max(a(x, y), b(x, y)); };
}
Shape cut(Shape a, Shape b) {
    return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}
// The part of a shape above (below: negative) the line y = at.
Shape above(Shape a, double at) {
    // y - at is negative only for y < at. The kept part therefore lies between the top of the
    // picture and at, which is above on screen because y grows downward.
    return [=](double x, double y) { return std::max(a(x, y), y - at); };
}
Shape below(Shape a, double at) {
    // Keeps only y >= at, the lower part on screen; the smiles are the lower halves of rings cut
    // this way.
    return [=](double x, double y) { return std::max(a(x, y), at - y); };
}

// ---- tones ----

Tone flat(uint8_t colour) {
    return [=](double, double) { return colour; };
}
// Lit from the upper left, as a rounded body.
Tone rounded(int ramp, double cx, double cy, double r, int middle = 20, int spread = 8) {
    // t is the offset from the point toward the centre, dotted with (0.6, 0.8) and divided by r,
    // so points up and to the left of the centre are brighter. For middle 20 and spread 8, the
    // point r * (0.6, 0.8) above-left of the centre has t = 1 and shade 28, and the opposite point
    // has shade 12. t is clamped, so anything farther away stays within 12..28.
    return [=](double x, double y) {
        double t = ((cx - x) * 0.6 + (cy - y) * 0.8) / r;
        return shade(ramp, middle + static_cast<int>(std::lround(spread * std::clamp(t, -1.0, 1.0))));
    };
}
// Bright yellow, paler where the light falls and golden in the shade.
Tone golden(double cx, double cy, double r) {
    return [=](double x, double y) {
        double t = ((cx - x) * 0.6 + (cy - y) * 0.8) / r;
        // Uses the same light direction as rounded, but in three bands: t above 0.55 gives the top
        // olive shade, t below -0.3 gives olive 25, and everything between is kYellow.
        return t > 0.55 ? shade(kOlive, 32) : t < -0.3 ? shade(kOlive, 25) : kYellow;
    };
}
Tone vertical(int ramp, double y0, double y1, int top, int bottom) {
    return [=](double, double y) {
        // The shade runs linearly from top at y0 to bottom at y1 and holds its end values outside
        // that range. With y0 = 0, y1 = 0.86, top 29 and bottom 22, a pixel at y = 0.43 gets 29 +
        // lround(-3.5) = 29 - 4 = 25.
        double t = std::clamp((y - y0) / (y1 - y0), 0.0, 1.0);
        return shade(ramp, top + static_cast<int>(std::lround((bottom - top) * t)));
    };
}

// ---- the painter ----

constexpr double kOutline = 0.022;
// Top of the caption band as a fraction of the height. backdrop's gradient ends here, and
// demo_idea_picture starts its band at size * 0.86, for example row 110 of 128.
constexpr double kCaptionTop = 0.86;

// Rasterises shapes onto a DemoCanvas that it holds by reference, so the canvas must outlive the
// painter. Each call walks every pixel and overwrites those it covers; the last call wins, which
// is why each drawing is built back to front.
class Painter {
public:
    explicit Painter(DemoCanvas& canvas) : c_(canvas) {}

    // grow widens the toned area outward by that distance. The kite lays an ink diamond with grow
    // = kOutline under its coloured parts, and the door lays a grey surround 0.04 wide under its
    // frame.
    void fill(const Shape& shape, const Tone& tone, double grow = 0.0) { paint(shape, tone, grow, -1.0); }
    void fill(const Shape& shape, uint8_t colour) { fill(shape, flat(colour)); }
    // The shape with an ink line around it.
    void draw(const Shape& shape, const Tone& tone) { paint(shape, tone, 0.0, kOutline); }
    void draw(const Shape& shape, uint8_t colour) { draw(shape, flat(colour)); }
    // A line of ink (or colour) of the given width.
    void line(double x0, double y0, double x1, double y1, double width, uint8_t colour) {
        fill(capsule(x0, y0, x1, y1, width), colour);
    }

private:
    // The tone where the distance is at most grow, ink out to the outline
    // (none when the outline is negative).
    void paint(const Shape& shape, const Tone& tone, double grow, double outline) {
        for (int py = 0; py < c_.height; ++py) {
            // Each pixel is sampled at its centre, (p + 0.5) / size, in the unit square, so the
            // same shape coordinates fit any canvas size. Pixels that neither test accepts keep
            // whatever earlier calls left.
            double y = (py + 0.5) / c_.height;
            for (int px = 0; px < c_.width; ++px) {
                double x = (px + 0.5) / c_.width;
                double d = shape(x, y);
                // Row-major index; the canvas's pixels must hold width * height entries.
                uint8_t& pixel = c_.pixels[static_cast<size_t>(py * c_.width + px)];
                if (d <= grow) pixel = tone(x, y);
                else if (d <= outline) pixel = kInk;
            }
        }
    }

    DemoCanvas& c_;
};

// A sky or a wall behind the symbol, darker toward the caption band.
void backdrop(Painter& p, int ramp, int top = 29, int bottom = 22) {
    // The box reaches past the unit square, so every pixel takes the gradient. Rows below
    // kCaptionTop are held at bottom and are later covered by the caption band.
    p.fill(box(-1, -1, 2, 2), vertical(ramp, 0.0, kCaptionTop, top, bottom));
}
// A dark sky, running from shade 4 at the top to 9 at the band, instead of backdrop's default
// light sky that darkens downward.
void night(Painter& p, int ramp = kBlue) { backdrop(p, ramp, 4, 9); }

void twinkles(Painter& p, std::vector<Pt> at, double r) {
    // Small white four-pointed stars with an inner radius of 0.4 * r.
    for (Pt s : at) p.fill(polygon(star_points(s.x, s.y, r, r * 0.4, 4)), kWhite);
}

// ---- the Ideas ----

void house(Painter& p) {
    // Painted back to front: sky, grass, chimney, wall, the roof over the wall's top, then the
    // door, its knob, and the windows with their glazing bars.
    backdrop(p, kCyan);
    p.fill(box(0, 0.74, 1, 1), shade(kGreen, 16));
    p.draw(box(0.62, 0.16, 0.71, 0.36), shade(kRed, 12));
    p.draw(box(0.24, 0.42, 0.76, 0.78), vertical(kOlive, 0.42, 0.78, 30, 26));
    p.draw(polygon({{0.16, 0.45}, {0.5, 0.14}, {0.84, 0.45}}), rounded(kRed, 0.5, 0.3, 0.3, 17, 5));
    p.draw(box(0.45, 0.58, 0.57, 0.78, 0.01), kBrown);
    p.fill(disc(0.54, 0.68, 0.012), kYellow);
    p.draw(box(0.29, 0.5, 0.4, 0.61), shade(kCyan, 25));
    p.draw(box(0.62, 0.5, 0.71, 0.61), shade(kCyan, 25));
    p.line(0.345, 0.5, 0.345, 0.61, 0.012, kInk);
    p.line(0.665, 0.5, 0.665, 0.61, 0.012, kInk);
}

void key(Painter& p) {
    backdrop(p, kPurple);
    Tone gold = golden(0.45, 0.4, 0.4);
    // Bow, shaft and two bits are united into one shape, so draw inks a single outline around the
    // whole key and no ink lines cross the joins.
    p.draw(unite(unite(ring(0.28, 0.44, 0.13, 0.07), capsule(0.4, 0.44, 0.82, 0.44, 0.07)),
                 unite(box(0.68, 0.44, 0.73, 0.57), box(0.77, 0.44, 0.82, 0.54))),
           gold);
    p.fill(disc(0.24, 0.4, 0.025), kWhite);
}

void clock(Painter& p) {
    backdrop(p, kOlive);
    p.draw(disc(0.5, 0.45, 0.33), shade(kRed, 14));
    p.draw(disc(0.5, 0.45, 0.27), kWhite);
    // Twelve hour marks at 30-degree steps clockwise from the top; the marks at 0, 3, 6 and 9 (h %
    // 3 == 0) are the larger dots.
    for (int h = 0; h < 12; ++h) {
        double a = h * kPi / 6;
        double r = h % 3 ? 0.012 : 0.022;
        p.fill(disc(0.5 + 0.22 * std::sin(a), 0.45 - 0.22 * std::cos(a), r), kInk);
    }
    // The hands lie at pi/3 either side of twelve: the short thick hand, 0.12 long, points toward
    // ten, and the long thin one, 0.19, toward two. The red hub is drawn last so it covers where
    // they meet.
    p.line(0.5, 0.45, 0.5 - 0.12 * std::sin(kPi / 3), 0.45 - 0.12 * std::cos(kPi / 3), 0.035, kInk);
    p.line(0.5, 0.45, 0.5 + 0.19 * std::sin(kPi / 3), 0.45 - 0.19 * std::cos(kPi / 3), 0.022, kInk);
    p.fill(disc(0.5, 0.45, 0.025), shade(kRed, 20));
}

void face(Painter& p) {
    backdrop(p, kBlue);
    p.draw(disc(0.5, 0.45, 0.34), golden(0.5, 0.45, 0.34));
    p.fill(ellipse(0.38, 0.37, 0.035, 0.06), kInk);
    p.fill(ellipse(0.62, 0.37, 0.035, 0.06), kInk);
    p.fill(disc(0.3, 0.52, 0.05), shade(kRed, 27));
    p.fill(disc(0.7, 0.52, 0.05), shade(kRed, 27));
    // The smile is the part of a ring that lies below y = 0.5 on screen.
    p.fill(below(ring(0.5, 0.46, 0.19, 0.035), 0.5), kInk);
}

void boat(Painter& p) {
    backdrop(p, kCyan);
    p.fill(box(0, 0.66, 1, 1), vertical(kBlue, 0.66, 0.86, 18, 12));
    // Five wave crests: the lower halves of rings spaced 0.2 apart along the water line at y =
    // 0.7.
    for (int i = 0; i < 5; ++i) p.fill(below(ring(0.1 + 0.2 * i, 0.7, 0.08, 0.02), 0.7), shade(kBlue, 26));
    p.line(0.5, 0.16, 0.5, 0.62, 0.025, kBrown);
    p.draw(polygon({{0.53, 0.18}, {0.53, 0.56}, {0.8, 0.56}}), kWhite);
    p.draw(polygon({{0.47, 0.26}, {0.47, 0.56}, {0.27, 0.56}}), shade(kRed, 20));
    p.draw(polygon({{0.16, 0.6}, {0.84, 0.6}, {0.72, 0.74}, {0.28, 0.74}}), vertical(kRed, 0.6, 0.74, 12, 8));
}

void tree(Painter& p) {
    backdrop(p, kCyan, 30, 24);
    p.fill(box(0, 0.76, 1, 1), shade(kGreen, 14));
    p.draw(polygon({{0.44, 0.5}, {0.56, 0.5}, {0.59, 0.8}, {0.41, 0.8}}), kBrown);
    // Three discs united into one crown, so the crown gets one outline, drawn over the top of the
    // trunk.
    Shape crown = unite(unite(disc(0.5, 0.3, 0.19), disc(0.33, 0.46, 0.15)), disc(0.67, 0.46, 0.15));
    p.draw(crown, rounded(kGreen, 0.5, 0.38, 0.3, 17, 6));
    for (Pt a : std::vector<Pt>{{0.4, 0.3}, {0.6, 0.38}, {0.35, 0.5}, {0.66, 0.52}, {0.52, 0.2}})
        p.fill(disc(a.x, a.y, 0.025), shade(kRed, 20));
}

void sun(Painter& p) {
    backdrop(p, kBlue, 28, 22);
    // The twelve rays are drawn before the disc, so the disc and its outline cover their inner
    // ends.
    for (int i = 0; i < 12; ++i) {
        double a = i * kPi / 6;
        p.draw(capsule(0.5 + 0.27 * std::cos(a), 0.45 + 0.27 * std::sin(a), 0.5 + 0.38 * std::cos(a),
                       0.45 + 0.38 * std::sin(a), 0.05),
               kYellow);
    }
    p.draw(disc(0.5, 0.45, 0.2), golden(0.5, 0.45, 0.2));
    p.fill(ellipse(0.44, 0.42, 0.02, 0.035), kInk);
    p.fill(ellipse(0.56, 0.42, 0.02, 0.035), kInk);
    p.fill(below(ring(0.5, 0.46, 0.09, 0.025), 0.49), kInk);
}

void moon(Painter& p) {
    night(p);
    twinkles(p, {{0.2, 0.2}, {0.75, 0.25}, {0.8, 0.6}, {0.3, 0.7}, {0.6, 0.12}}, 0.04);
    // A crescent: the disc minus a second disc shifted up and to the right.
    p.draw(cut(disc(0.48, 0.45, 0.26), disc(0.6, 0.38, 0.22)), rounded(kOlive, 0.4, 0.45, 0.26, 30, 2));
}

void heart(Painter& p) {
    backdrop(p, kPurple, 30, 25);
    // Two discs and a triangle whose upper corners sit on the discs' lower sides, outlined as one
    // shape.
    Shape shape = unite(unite(disc(0.36, 0.36, 0.16), disc(0.64, 0.36, 0.16)),
                        polygon({{0.215, 0.42}, {0.785, 0.42}, {0.5, 0.78}}));
    p.draw(shape, rounded(kRed, 0.5, 0.45, 0.34, 19, 6));
    p.fill(ellipse(0.33, 0.32, 0.05, 0.03), shade(kRed, 30));
}

void star(Painter& p) {
    night(p, kPurple);
    twinkles(p, {{0.15, 0.15}, {0.85, 0.2}, {0.18, 0.72}, {0.82, 0.7}}, 0.035);
    p.draw(polygon(star_points(0.5, 0.47, 0.36, 0.15, 5)), golden(0.5, 0.47, 0.3));
}

void fish(Painter& p) {
    backdrop(p, kCyan, 24, 14);
    for (Pt b : std::vector<Pt>{{0.8, 0.2}, {0.86, 0.32}, {0.78, 0.1}}) p.fill(ring(b.x, b.y, 0.03, 0.012), kWhite);
    p.draw(polygon({{0.62, 0.46}, {0.85, 0.3}, {0.8, 0.46}, {0.85, 0.62}}), shade(kRed, 18));
    p.draw(ellipse(0.42, 0.46, 0.25, 0.15), rounded(kRed, 0.42, 0.46, 0.25, 22, 6));
    p.draw(polygon({{0.35, 0.32}, {0.5, 0.24}, {0.5, 0.33}}), shade(kRed, 16));
    p.fill(disc(0.28, 0.43, 0.035), kWhite);
    p.fill(disc(0.27, 0.43, 0.018), kInk);
    p.fill(below(ring(0.5, 0.46, 0.1, 0.015), 0.2), shade(kRed, 12));
}

void flower(Painter& p) {
    backdrop(p, kGreen, 30, 24);
    p.line(0.5, 0.45, 0.5, 0.84, 0.035, shade(kGreen, 12));
    p.draw(ellipse(0.39, 0.66, 0.1, 0.04), shade(kGreen, 17));
    p.draw(ellipse(0.61, 0.6, 0.1, 0.04), shade(kGreen, 17));
    for (int i = 0; i < 6; ++i) {
        double a = i * kPi / 3;
        p.draw(disc(0.5 + 0.14 * std::cos(a), 0.34 + 0.14 * std::sin(a), 0.1), shade(kPurple, 23));
    }
    p.draw(disc(0.5, 0.34, 0.08), golden(0.5, 0.34, 0.08));
}

void umbrella(Painter& p) {
    backdrop(p, kGrey, 26, 18);
    for (int i = 0; i < 9; ++i) p.line(0.08 + 0.1 * i, 0.05 + (i % 3) * 0.05, 0.05 + 0.1 * i, 0.14 + (i % 3) * 0.05, 0.012,
                                       shade(kBlue, 24));
    p.line(0.5, 0.42, 0.5, 0.72, 0.03, kInk);
    p.fill(above(ring(0.44, 0.72, 0.06, 0.03), 0.72), kInk);
    Shape canopy = above(disc(0.5, 0.44, 0.34), 0.44);
    // Four discs, at x 0.245 to 0.755 and centred just under the canopy's flat edge at 0.44, bite
    // a scalloped hem into the half disc.
    for (int i = 0; i < 4; ++i) canopy = cut(canopy, disc(0.245 + 0.17 * i, 0.46, 0.085));
    p.draw(canopy, rounded(kRed, 0.5, 0.3, 0.34, 19, 6));
    p.fill(disc(0.5, 0.1, 0.02), kInk);
}

void cup(Painter& p) {
    backdrop(p, kOlive, 27, 20);
    for (int i = 0; i < 3; ++i) {
        double x = 0.36 + 0.1 * i;
        p.line(x, 0.16, x + 0.03, 0.22, 0.018, kWhite);
        p.line(x + 0.03, 0.22, x, 0.28, 0.018, kWhite);
    }
    p.draw(ellipse(0.47, 0.77, 0.3, 0.05), shade(kGrey, 30));
    p.draw(ring(0.7, 0.52, 0.08, 0.04), kWhite);
    p.draw(box(0.26, 0.35, 0.68, 0.74, 0.05), rounded(kGrey, 0.4, 0.5, 0.3, 30, 2));
    p.fill(ellipse(0.47, 0.37, 0.19, 0.025), kBrown);
    p.fill(polygon(star_points(0.47, 0.55, 0.06, 0.025, 5)), shade(kRed, 20));
}

void bell(Painter& p) {
    backdrop(p, kRed, 29, 24);
    p.draw(ring(0.5, 0.17, 0.05, 0.025), kInk);
    p.draw(disc(0.5, 0.76, 0.06), kInk);
    Shape body = unite(above(disc(0.5, 0.38, 0.17), 0.38),
                       polygon({{0.33, 0.38}, {0.67, 0.38}, {0.78, 0.68}, {0.22, 0.68}}));
    body = unite(body, box(0.16, 0.66, 0.84, 0.73, 0.03));
    p.draw(body, golden(0.45, 0.45, 0.34));
    p.fill(ellipse(0.42, 0.36, 0.03, 0.08), shade(kOlive, 32));
}

void car(Painter& p) {
    backdrop(p, kCyan, 30, 26);
    p.fill(box(0, 0.72, 1, 1), shade(kGrey, 10));
    for (int i = 0; i < 4; ++i) p.fill(box(0.05 + 0.27 * i, 0.79, 0.18 + 0.27 * i, 0.81), kWhite);
    p.draw(polygon({{0.28, 0.5}, {0.36, 0.3}, {0.64, 0.3}, {0.74, 0.5}}), shade(kRed, 18));
    p.draw(box(0.12, 0.47, 0.88, 0.66, 0.05), rounded(kRed, 0.5, 0.5, 0.4, 19, 5));
    p.draw(polygon({{0.34, 0.48}, {0.39, 0.34}, {0.49, 0.34}, {0.49, 0.48}}), shade(kCyan, 26));
    p.draw(polygon({{0.53, 0.48}, {0.53, 0.34}, {0.62, 0.34}, {0.68, 0.48}}), shade(kCyan, 26));
    p.fill(box(0.82, 0.51, 0.87, 0.55), kYellow);
    for (double x : {0.3, 0.7}) {
        p.draw(disc(x, 0.67, 0.09), shade(kGrey, 6));
        p.fill(disc(x, 0.67, 0.04), shade(kGrey, 26));
    }
}

void book(Painter& p) {
    backdrop(p, kGreen, 28, 20);
    p.draw(polygon({{0.12, 0.28}, {0.5, 0.34}, {0.88, 0.28}, {0.88, 0.76}, {0.5, 0.8}, {0.12, 0.76}}),
           shade(kBlue, 12));
    p.draw(polygon({{0.15, 0.22}, {0.49, 0.28}, {0.49, 0.74}, {0.15, 0.69}}), kWhite);
    p.draw(polygon({{0.51, 0.28}, {0.85, 0.22}, {0.85, 0.69}, {0.51, 0.74}}), shade(kGrey, 30));
    for (int i = 0; i < 6; ++i) {
        double y = 0.34 + 0.06 * i;
        p.line(0.2, y, 0.44, y + 0.02, 0.012, shade(kGrey, 14));
        // The right page leaves out its third line, which is where the star at (0.68, 0.42) sits.
        if (i != 2) p.line(0.56, y + 0.02, 0.8, y, 0.012, shade(kGrey, 14));
    }
    p.fill(polygon(star_points(0.68, 0.42, 0.05, 0.02, 5)), shade(kRed, 18));
}

void bulb(Painter& p) {
    night(p, kPurple);
    for (int i = 0; i < 8; ++i) {
        // Eight rays at steps of pi/7 from -pi to 0; with y down, those angles sweep the upper
        // half of a circle from left to right.
        double a = -kPi + i * kPi / 7;
        p.line(0.5 + 0.27 * std::cos(a), 0.36 + 0.27 * std::sin(a), 0.5 + 0.36 * std::cos(a), 0.36 + 0.36 * std::sin(a),
               0.03, kYellow);
    }
    Shape glass = unite(disc(0.5, 0.36, 0.2), polygon({{0.37, 0.48}, {0.63, 0.48}, {0.58, 0.62}, {0.42, 0.62}}));
    p.draw(glass, rounded(kOlive, 0.5, 0.4, 0.25, 30, 2));
    p.line(0.44, 0.5, 0.47, 0.36, 0.012, shade(kRed, 20));
    p.line(0.56, 0.5, 0.53, 0.36, 0.012, shade(kRed, 20));
    p.fill(ring(0.5, 0.36, 0.03, 0.012), shade(kRed, 22));
    p.draw(box(0.41, 0.62, 0.59, 0.74, 0.02), vertical(kGrey, 0.62, 0.74, 24, 14));
    for (double y : {0.66, 0.7}) p.line(0.42, y, 0.58, y, 0.01, kInk);
}

void note(Painter& p) {
    backdrop(p, kOlive, 30, 25);
    for (int i = 0; i < 5; ++i) p.line(0.05, 0.3 + 0.08 * i, 0.95, 0.3 + 0.08 * i, 0.008, shade(kGrey, 14));
    p.draw(polygon({{0.37, 0.2}, {0.74, 0.12}, {0.74, 0.2}, {0.37, 0.28}}), kInk);
    p.line(0.38, 0.22, 0.38, 0.64, 0.03, kInk);
    p.line(0.73, 0.14, 0.73, 0.56, 0.03, kInk);
    p.fill(ellipse(0.32, 0.65, 0.08, 0.055), kInk);
    p.fill(ellipse(0.67, 0.57, 0.08, 0.055), kInk);
}

void bird(Painter& p) {
    backdrop(p, kCyan, 31, 26);
    p.line(0.1, 0.76, 0.9, 0.76, 0.03, kBrown);
    p.line(0.45, 0.62, 0.43, 0.76, 0.015, shade(kOlive, 14));
    p.line(0.55, 0.62, 0.57, 0.76, 0.015, shade(kOlive, 14));
    p.draw(polygon({{0.68, 0.5}, {0.88, 0.42}, {0.86, 0.56}}), shade(kBlue, 14));
    p.draw(ellipse(0.5, 0.5, 0.2, 0.14), rounded(kBlue, 0.5, 0.5, 0.2, 20, 6));
    p.draw(disc(0.34, 0.36, 0.11), rounded(kBlue, 0.34, 0.36, 0.11, 21, 5));
    p.draw(polygon({{0.22, 0.33}, {0.12, 0.37}, {0.23, 0.4}}), kYellow);
    p.draw(ellipse(0.54, 0.47, 0.12, 0.07), shade(kBlue, 12));
    p.fill(disc(0.31, 0.34, 0.022), kInk);
    p.fill(ellipse(0.44, 0.55, 0.08, 0.05), shade(kRed, 24));
}

void mountain(Painter& p) {
    backdrop(p, kBlue, 30, 24);
    p.fill(disc(0.78, 0.22, 0.09), kYellow);
    p.draw(polygon({{0.44, 0.8}, {0.7, 0.36}, {0.98, 0.8}}), vertical(kGrey, 0.36, 0.8, 18, 10));
    p.draw(polygon({{0.02, 0.8}, {0.36, 0.2}, {0.7, 0.8}}), vertical(kGrey, 0.2, 0.8, 20, 11));
    p.fill(polygon({{0.27, 0.36}, {0.36, 0.2}, {0.45, 0.36}, {0.4, 0.33}, {0.36, 0.38}, {0.31, 0.33}}), kWhite);
    // The grass is filled last, so it covers the bases of both mountains and their outlines.
    p.fill(box(0, 0.78, 1, 1), shade(kGreen, 14));
}

void candle(Painter& p) {
    night(p, kBlue);
    p.fill(disc(0.5, 0.28, 0.16), shade(kOlive, 8));
    p.draw(ellipse(0.5, 0.76, 0.26, 0.06), golden(0.5, 0.76, 0.26));
    p.draw(box(0.4, 0.36, 0.6, 0.76), rounded(kGrey, 0.5, 0.5, 0.2, 29, 3));
    p.line(0.5, 0.3, 0.5, 0.36, 0.012, kInk);
    p.draw(unite(disc(0.5, 0.26, 0.05), polygon({{0.455, 0.25}, {0.5, 0.12}, {0.545, 0.25}})), kYellow);
    p.fill(disc(0.5, 0.27, 0.025), shade(kRed, 22));
}

void apple(Painter& p) {
    backdrop(p, kOlive, 31, 26);
    p.line(0.5, 0.3, 0.54, 0.18, 0.03, kBrown);
    p.draw(ellipse(0.62, 0.2, 0.09, 0.04), shade(kGreen, 18));
    Shape body = cut(unite(disc(0.41, 0.5, 0.22), disc(0.59, 0.5, 0.22)), disc(0.5, 0.26, 0.06));
    p.draw(body, rounded(kRed, 0.5, 0.5, 0.35, 19, 6));
    p.fill(ellipse(0.36, 0.42, 0.04, 0.06), shade(kRed, 30));
}

void anchor(Painter& p) {
    backdrop(p, kCyan, 28, 18);
    uint8_t iron = shade(kBlue, 9);
    p.draw(ring(0.5, 0.2, 0.06, 0.04), iron);
    p.draw(capsule(0.5, 0.26, 0.5, 0.76, 0.06), iron);
    p.draw(capsule(0.34, 0.34, 0.66, 0.34, 0.05), iron);
    p.draw(below(ring(0.5, 0.5, 0.28, 0.06), 0.52), iron);
    p.draw(polygon({{0.16, 0.52}, {0.26, 0.5}, {0.22, 0.62}}), iron);
    p.draw(polygon({{0.84, 0.52}, {0.74, 0.5}, {0.78, 0.62}}), iron);
}

void hourglass(Painter& p) {
    backdrop(p, kPurple, 29, 22);
    Tone wood = flat(kBrown);
    p.draw(box(0.26, 0.12, 0.74, 0.18, 0.02), wood);
    p.draw(box(0.26, 0.74, 0.74, 0.8, 0.02), wood);
    p.draw(polygon({{0.32, 0.18}, {0.68, 0.18}, {0.52, 0.46}, {0.68, 0.74}, {0.32, 0.74}, {0.48, 0.46}}),
           shade(kCyan, 30));
    p.fill(polygon({{0.4, 0.32}, {0.6, 0.32}, {0.5, 0.45}}), kYellow);
    p.fill(polygon({{0.35, 0.73}, {0.5, 0.58}, {0.65, 0.73}}), kYellow);
    p.line(0.5, 0.45, 0.5, 0.6, 0.01, kYellow);
}

void eye(Painter& p) {
    backdrop(p, kRed, 31, 26);
    // The almond is the overlap of two large discs, one centred below the eye and one above it.
    Shape almond = meet(disc(0.5, 0.72, 0.42), disc(0.5, 0.18, 0.42));
    for (int i = 0; i < 5; ++i) {
        double x = 0.28 + 0.11 * i;
        p.line(x, 0.33 - (i == 2 ? 0.02 : 0.0), x + (x - 0.5) * 0.3, 0.22, 0.02, kInk);
    }
    p.draw(almond, kWhite);
    // The iris is clipped to the almond by meet, so it cannot spill over the white's outline edge.
    p.fill(meet(disc(0.5, 0.45, 0.13), almond), rounded(kBlue, 0.5, 0.45, 0.13, 17, 6));
    p.fill(disc(0.5, 0.45, 0.06), kInk);
    p.fill(disc(0.46, 0.41, 0.025), kWhite);
}

void glasses(Painter& p) {
    backdrop(p, kOlive, 28, 21);
    p.fill(disc(0.3, 0.48, 0.15), shade(kCyan, 29));
    p.fill(disc(0.7, 0.48, 0.15), shade(kCyan, 29));
    p.fill(ring(0.3, 0.48, 0.15, 0.05), kInk);
    p.fill(ring(0.7, 0.48, 0.15, 0.05), kInk);
    p.fill(above(ring(0.5, 0.5, 0.07, 0.04), 0.47), kInk);
    p.line(0.15, 0.44, 0.05, 0.38, 0.035, kInk);
    p.line(0.85, 0.44, 0.95, 0.38, 0.035, kInk);
    p.fill(ellipse(0.25, 0.43, 0.04, 0.025), kWhite);
    p.fill(ellipse(0.65, 0.43, 0.04, 0.025), kWhite);
}

void balloon(Painter& p) {
    backdrop(p, kBlue, 30, 23);
    p.fill(unite(unite(disc(0.2, 0.7, 0.07), disc(0.28, 0.66, 0.08)), disc(0.36, 0.7, 0.06)), kWhite);
    for (int i = 0; i < 4; ++i) {
        double y = 0.62 + 0.055 * i;
        p.line(0.5 + (i % 2 ? 0.03 : 0.0), y, 0.5 + (i % 2 ? 0.0 : 0.03), y + 0.055, 0.014, kInk);
    }
    p.draw(polygon({{0.5, 0.56}, {0.46, 0.63}, {0.54, 0.63}}), shade(kRed, 14));
    p.draw(ellipse(0.5, 0.36, 0.2, 0.24), rounded(kRed, 0.5, 0.36, 0.24, 20, 7));
    p.fill(ellipse(0.42, 0.26, 0.035, 0.07), shade(kRed, 31));
}

void kite(Painter& p) {
    backdrop(p, kCyan, 31, 25);
    p.line(0.5, 0.62, 0.58, 0.72, 0.012, kInk);
    p.line(0.58, 0.72, 0.52, 0.8, 0.012, kInk);
    for (Pt b : std::vector<Pt>{{0.56, 0.7}, {0.54, 0.78}}) p.fill(polygon(star_points(b.x, b.y, 0.035, 0.01, 2)), shade(kRed, 20));
    Pt top{0.5, 0.1}, left{0.28, 0.32}, right{0.72, 0.32}, bottom{0.5, 0.62}, middle{0.5, 0.32};
    // The ink diamond grown by kOutline goes down first. The four triangles are then filled
    // without outlines, so one outline surrounds the whole kite and the inner seams are covered by
    // the two spars.
    p.fill(polygon({top, right, bottom, left}), flat(kInk), kOutline);
    p.fill(polygon({top, middle, left}), shade(kRed, 20));
    p.fill(polygon({top, right, middle}), kYellow);
    p.fill(polygon({left, middle, bottom}), shade(kBlue, 20));
    p.fill(polygon({middle, right, bottom}), shade(kGreen, 20));
    p.line(0.5, 0.1, 0.5, 0.62, 0.012, kInk);
    p.line(0.28, 0.32, 0.72, 0.32, 0.012, kInk);
}

void mushroom(Painter& p) {
    backdrop(p, kGreen, 29, 20);
    p.fill(ellipse(0.5, 0.78, 0.3, 0.04), shade(kGreen, 10));
    p.draw(box(0.4, 0.45, 0.6, 0.78, 0.04), rounded(kOlive, 0.5, 0.6, 0.2, 30, 2));
    p.draw(above(ellipse(0.5, 0.47, 0.32, 0.3), 0.47), rounded(kRed, 0.5, 0.35, 0.32, 19, 6));
    for (Pt s : std::vector<Pt>{{0.38, 0.3}, {0.56, 0.24}, {0.66, 0.38}, {0.46, 0.4}, {0.28, 0.42}})
        p.fill(disc(s.x, s.y, 0.035), kWhite);
}

void cat(Painter& p) {
    backdrop(p, kPurple, 31, 26);
    Tone fur = rounded(kOlive, 0.5, 0.5, 0.3, 20, 6);
    p.draw(polygon({{0.22, 0.44}, {0.24, 0.14}, {0.44, 0.3}}), fur);
    p.draw(polygon({{0.78, 0.44}, {0.76, 0.14}, {0.56, 0.3}}), fur);
    p.draw(ellipse(0.5, 0.5, 0.3, 0.25), fur);
    p.fill(polygon({{0.27, 0.3}, {0.28, 0.2}, {0.37, 0.3}}), shade(kRed, 27));
    p.fill(polygon({{0.73, 0.3}, {0.72, 0.2}, {0.63, 0.3}}), shade(kRed, 27));
    p.fill(ellipse(0.39, 0.46, 0.05, 0.04), shade(kGreen, 20));
    p.fill(ellipse(0.61, 0.46, 0.05, 0.04), shade(kGreen, 20));
    p.fill(ellipse(0.39, 0.46, 0.012, 0.035), kInk);
    p.fill(ellipse(0.61, 0.46, 0.012, 0.035), kInk);
    p.fill(polygon({{0.46, 0.54}, {0.54, 0.54}, {0.5, 0.59}}), shade(kRed, 22));
    for (int s : {-1, 1}) {
        p.line(0.5 + 0.08 * s, 0.59, 0.5 + 0.34 * s, 0.55, 0.01, kInk);
        p.line(0.5 + 0.08 * s, 0.61, 0.5 + 0.34 * s, 0.64, 0.01, kInk);
    }
}

void letter(Painter& p) {
    backdrop(p, kBlue, 28, 20);
    Pt a{0.14, 0.26}, b{0.86, 0.26}, c{0.86, 0.7}, d{0.14, 0.7}, m{0.5, 0.5};
    p.draw(polygon({a, b, c, d}), kWhite);
    p.fill(polygon({a, b, m}), shade(kGrey, 28));
    p.line(a.x, a.y, m.x, m.y, 0.012, kInk);
    p.line(b.x, b.y, m.x, m.y, 0.012, kInk);
    p.line(d.x, d.y, 0.4, 0.42, 0.01, shade(kGrey, 18));
    p.line(c.x, c.y, 0.6, 0.42, 0.01, shade(kGrey, 18));
    Shape seal = unite(unite(disc(0.47, 0.47, 0.04), disc(0.53, 0.47, 0.04)),
                       polygon({{0.433, 0.49}, {0.567, 0.49}, {0.5, 0.57}}));
    p.draw(seal, shade(kRed, 20));
}

void cloud(Painter& p) {
    backdrop(p, kGrey, 27, 18);
    for (int i = 0; i < 6; ++i) {
        double x = 0.26 + 0.1 * i, y = 0.6 + (i % 2) * 0.09;
        p.draw(unite(disc(x, y, 0.03), polygon({{x - 0.028, y - 0.01}, {x, y - 0.07}, {x + 0.028, y - 0.01}})),
               shade(kBlue, 22));
    }
    Shape body = unite(unite(disc(0.35, 0.4, 0.13), disc(0.52, 0.32, 0.17)),
                       unite(disc(0.68, 0.42, 0.12), box(0.24, 0.4, 0.78, 0.53, 0.06)));
    p.draw(body, vertical(kGrey, 0.15, 0.53, 32, 24));
}

void door(Painter& p) {
    backdrop(p, kRed, 24, 16);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 6; ++col) {
            // Odd rows are shifted by half a brick, and every row starts 0.1 left of the picture
            // so no gap shows at the edge.
            double x = col * 0.2 + (row % 2) * 0.1 - 0.1, y = row * 0.11;
            // (row * 3 + col) % 3 reduces to col % 3, so the shade steps 19, 20, 21 along each
            // row; the half-brick offset keeps neighbouring rows from lining up.
            p.fill(box(x, y, x + 0.19, y + 0.1), shade(kRed, 19 + (row * 3 + col) % 3));
        }
    Shape shape = unite(box(0.3, 0.34, 0.7, 0.84), disc(0.5, 0.34, 0.2));
    // A grey surround 0.04 wide around the doorway, painted before the door itself.
    p.fill(shape, flat(shade(kGrey, 22)), 0.04);
    p.draw(shape, vertical(kOlive, 0.14, 0.84, 14, 9));
    p.fill(box(0.36, 0.44, 0.47, 0.62, 0.01), shade(kOlive, 7));
    p.fill(box(0.53, 0.44, 0.64, 0.62, 0.01), shade(kOlive, 7));
    p.fill(box(0.36, 0.66, 0.64, 0.8, 0.01), shade(kOlive, 7));
    p.draw(disc(0.62, 0.56, 0.025), kYellow);
}

void ladder(Painter& p) {
    backdrop(p, kCyan, 30, 22);
    p.fill(box(0, 0.8, 1, 1), shade(kGreen, 14));
    for (int i = 0; i < 6; ++i) {
        double y = 0.18 + 0.11 * i;
        p.draw(capsule(0.35, y, 0.65, y, 0.035), kBrown);
    }
    p.draw(capsule(0.33, 0.08, 0.3, 0.84, 0.05), kBrown);
    p.draw(capsule(0.67, 0.08, 0.7, 0.84, 0.05), kBrown);
}

void bicycle(Painter& p) {
    backdrop(p, kGreen, 31, 25);
    for (double x : {0.26, 0.74}) {
        p.fill(ring(x, 0.58, 0.17, 0.04), kInk);
        for (int s = 0; s < 4; ++s) {
            double a = s * kPi / 4;
            p.line(x - 0.15 * std::cos(a), 0.58 - 0.15 * std::sin(a), x + 0.15 * std::cos(a), 0.58 + 0.15 * std::sin(a),
                   0.008, shade(kGrey, 14));
        }
    }
    uint8_t frame = shade(kRed, 18);
    p.line(0.26, 0.58, 0.42, 0.38, 0.03, frame);
    p.line(0.42, 0.38, 0.66, 0.38, 0.03, frame);
    p.line(0.42, 0.38, 0.5, 0.58, 0.03, frame);
    p.line(0.5, 0.58, 0.26, 0.58, 0.03, frame);
    p.line(0.5, 0.58, 0.66, 0.38, 0.03, frame);
    p.line(0.66, 0.38, 0.74, 0.58, 0.03, frame);
    p.line(0.66, 0.38, 0.64, 0.26, 0.025, kInk);
    p.line(0.6, 0.25, 0.7, 0.25, 0.03, kInk);
    p.line(0.41, 0.38, 0.39, 0.29, 0.025, kInk);
    p.fill(ellipse(0.39, 0.28, 0.06, 0.02), kInk);
    p.fill(disc(0.5, 0.58, 0.035), shade(kGrey, 20));
}

void hat(Painter& p) {
    backdrop(p, kOlive, 31, 25);
    p.draw(ellipse(0.5, 0.7, 0.36, 0.08), shade(kGrey, 6));
    p.draw(unite(box(0.3, 0.2, 0.7, 0.7), ellipse(0.5, 0.2, 0.2, 0.04)), vertical(kGrey, 0.2, 0.7, 9, 4));
    p.fill(box(0.3, 0.56, 0.7, 0.64), shade(kRed, 17));
    p.fill(ellipse(0.5, 0.2, 0.18, 0.03), shade(kGrey, 3));
    p.fill(box(0.36, 0.24, 0.4, 0.52), shade(kGrey, 14));
}

void bottle(Painter& p) {
    backdrop(p, kPurple, 30, 23);
    Tone glass = rounded(kGreen, 0.5, 0.55, 0.2, 14, 6);
    p.draw(unite(box(0.34, 0.4, 0.66, 0.82, 0.06), box(0.44, 0.16, 0.56, 0.42, 0.02)), glass);
    p.draw(box(0.45, 0.1, 0.55, 0.18, 0.01), kBrown);
    p.draw(box(0.36, 0.52, 0.64, 0.7), shade(kOlive, 31));
    p.fill(polygon(star_points(0.5, 0.61, 0.06, 0.025, 5)), shade(kRed, 20));
    p.fill(box(0.38, 0.42, 0.41, 0.5, 0.01), shade(kGreen, 26));
}

void lighthouse(Painter& p) {
    night(p, kBlue);
    p.fill(polygon({{0.5, 0.18}, {0.0, 0.05}, {0.0, 0.24}}), shade(kOlive, 20));
    p.fill(polygon({{0.5, 0.18}, {1.0, 0.1}, {1.0, 0.3}}), shade(kOlive, 20));
    p.fill(box(0, 0.74, 1, 1), shade(kBlue, 12));
    p.draw(box(0.42, 0.12, 0.58, 0.24, 0.02), kYellow);
    p.draw(polygon({{0.36, 0.12}, {0.5, 0.04}, {0.64, 0.12}}), shade(kRed, 16));
    Shape tower = polygon({{0.4, 0.24}, {0.6, 0.24}, {0.66, 0.78}, {0.34, 0.78}});
    p.draw(tower, kWhite);
    // Each stripe is the tower met with a full-width band, so the red stays inside the tower's
    // tapering sides.
    for (int i = 0; i < 3; ++i) p.fill(meet(tower, box(0, 0.3 + 0.16 * i, 1, 0.38 + 0.16 * i)), shade(kRed, 18));
    p.draw(box(0.2, 0.76, 0.8, 0.84, 0.02), shade(kGrey, 14));
}

void chair(Painter& p) {
    backdrop(p, kGrey, 30, 23);
    Tone wood = vertical(kOlive, 0.1, 0.84, 15, 9);
    p.draw(box(0.3, 0.56, 0.35, 0.84), wood);
    p.draw(box(0.65, 0.56, 0.7, 0.84), wood);
    p.draw(box(0.3, 0.12, 0.35, 0.56), wood);
    p.draw(box(0.65, 0.12, 0.7, 0.56), wood);
    p.draw(box(0.3, 0.12, 0.7, 0.2, 0.02), wood);
    p.draw(box(0.4, 0.2, 0.44, 0.5), wood);
    p.draw(box(0.56, 0.2, 0.6, 0.5), wood);
    p.draw(box(0.26, 0.5, 0.74, 0.58, 0.02), shade(kRed, 16));
}

void telephone(Painter& p) {
    backdrop(p, kCyan, 29, 22);
    Tone red = rounded(kRed, 0.5, 0.5, 0.35, 18, 6);
    p.draw(polygon({{0.26, 0.44}, {0.74, 0.44}, {0.82, 0.76}, {0.18, 0.76}}), red);
    p.draw(disc(0.5, 0.6, 0.12), kWhite);
    for (int i = 0; i < 8; ++i) {
        // Eight finger holes 36 degrees apart, clockwise from the top, so the last two of the ten
        // positions stay empty.
        double a = i * kPi / 5 - kPi / 2;
        p.fill(disc(0.5 + 0.08 * std::cos(a), 0.6 + 0.08 * std::sin(a), 0.018), kInk);
    }
    p.fill(disc(0.5, 0.6, 0.03), shade(kRed, 14));
    // The upper part of a thick ring forms the handle, and two rounded boxes at its ends form the
    // ear and mouth pieces.
    Shape handset = unite(above(ring(0.5, 0.42, 0.2, 0.07), 0.38),
                          unite(box(0.22, 0.3, 0.36, 0.4, 0.03), box(0.64, 0.3, 0.78, 0.4, 0.03)));
    p.draw(handset, red);
}

void rocket(Painter& p) {
    night(p, kPurple);
    twinkles(p, {{0.18, 0.2}, {0.82, 0.16}, {0.16, 0.62}, {0.84, 0.56}}, 0.035);
    p.draw(unite(disc(0.5, 0.76, 0.06), polygon({{0.44, 0.68}, {0.5, 0.9}, {0.56, 0.68}})), kYellow);
    p.fill(disc(0.5, 0.74, 0.03), shade(kRed, 22));
    p.draw(polygon({{0.4, 0.52}, {0.28, 0.7}, {0.42, 0.66}}), shade(kRed, 18));
    p.draw(polygon({{0.6, 0.52}, {0.72, 0.7}, {0.58, 0.66}}), shade(kRed, 18));
    // The body is an ellipse joined to a box. The nose is the part of the same ellipse above y =
    // 0.26, drawn over it in red, followed by the porthole.
    p.draw(unite(ellipse(0.5, 0.42, 0.11, 0.28), box(0.42, 0.4, 0.58, 0.68)), rounded(kGrey, 0.5, 0.45, 0.2, 28, 4));
    p.draw(above(ellipse(0.5, 0.42, 0.11, 0.28), 0.26), shade(kRed, 18));
    p.draw(disc(0.5, 0.42, 0.05), shade(kCyan, 20));
}

using Drawing = void (*)(Painter&);

struct IdeaArt {
    DemoIdea idea;
    Drawing draw;
};

// Sizes cycle through 112, 120, 128, 136 and 144: number 1 gives 120, number 4 gives 144, and
// number 5 gives 112.
int size_of(int number) { return 112 + 8 * (number % 5); }

const std::vector<IdeaArt>& idea_art() {
    // Built once on the first call, with C++ static-local initialisation, and then shared.
    static const std::vector<IdeaArt> art = [] {
        const std::vector<std::pair<const char*, Drawing>> list = {
            {"HOME", house},        {"A KEY", key},          {"TIME", clock},         {"A FACE", face},
            {"THE SEA", boat},      {"A TREE", tree},        {"SUNSHINE", sun},       {"NIGHT", moon},
            {"LOVE", heart},        {"A STAR", star},        {"A FISH", fish},        {"A FLOWER", flower},
            {"RAIN", umbrella},     {"COFFEE", cup},         {"A BELL", bell},        {"THE CAR", car},
            {"A BOOK", book},       {"AN IDEA", bulb},       {"MUSIC", note},         {"A BIRD", bird},
            {"MOUNTAINS", mountain}, {"A CANDLE", candle},   {"AN APPLE", apple},     {"AN ANCHOR", anchor},
            {"HOURGLASS", hourglass}, {"AN EYE", eye},       {"GLASSES", glasses},    {"A BALLOON", balloon},
            {"A KITE", kite},       {"MUSHROOM", mushroom},  {"THE CAT", cat},        {"A LETTER", letter},
            {"CLOUDS", cloud},      {"A DOOR", door},        {"A LADDER", ladder},    {"BICYCLE", bicycle},
            {"TOP HAT", hat},       {"A BOTTLE", bottle},    {"LIGHTHOUSE", lighthouse}, {"A CHAIR", chair},
            {"TELEPHONE", telephone}, {"A ROCKET", rocket},
        };
        std::vector<IdeaArt> out;
        for (size_t i = 0; i < list.size(); ++i) {
            int number = static_cast<int>(i) + 1;
            // The DemoIdea is {number, caption, size}. Numbers run from 1 to 42 in list order, and
            // the same number is what art_of matches and what names each Idea's PCX, RWO and
            // texture.
            out.push_back({{number, list[i].first, size_of(number)}, list[i].second});
        }
        return out;
    }();
    return art;
}

// Linear search over the 42 entries; returns nullptr for a number that is not in the list.
const IdeaArt* art_of(int number) {
    for (const IdeaArt& a : idea_art())
        if (a.idea.number == number) return &a;
    return nullptr;
}

// ---- the puzzle screen's picture and the key pictures ----

void raised(DemoCanvas& c, int x0, int y0, int x1, int y1, int ramp, int face_shade, bool pressed) {
    // A pressed face is 4 shades darker, and its light and dark edges swap places so the key looks
    // sunk.
    c.fill(x0, y0, x1, y1, shade(ramp, face_shade - (pressed ? 4 : 0)));
    uint8_t light = shade(ramp, face_shade + 8), dark = shade(ramp, face_shade - 10);
    uint8_t top = pressed ? dark : light, bottom = pressed ? light : dark;
    // With fill's corners inclusive, as piece's one-pixel fill(x, y, x, y) implies, each edge band
    // is two pixels wide. The bottom and right bands are filled last, so they take the upper-right
    // and lower-left corners.
    c.fill(x0, y0, x1, y0 + 1, top);
    c.fill(x0, y0, x0 + 1, y1, top);
    c.fill(x0, y1 - 1, x1, y1, bottom);
    c.fill(x1 - 1, y0, x1, y1, bottom);
}

void sign(DemoCanvas& c, int cx, int cy, bool plus, uint8_t colour) {
    // A bar 13 pixels wide and 3 high centred on (cx, cy); the plus adds a vertical bar of 3 by
    // 13.
    c.fill(cx - 6, cy - 1, cx + 6, cy + 1, colour);
    if (plus) c.fill(cx - 1, cy - 6, cx + 1, cy + 6, colour);
}

// The counter row, 90 x 25 from (x, y): minus at 0..28, the display,
// plus at 59..87.
void counter_row(DemoCanvas& c, int x, int y, bool pressed) {
    // The dark back, then the two buttons; when pressed, their signs move one pixel down and to
    // the right along with the sunk face. The display sits between the buttons from x + 31 to x +
    // 57.
    c.fill(x, y, x + 89, y + 24, shade(kBlue, 5));
    raised(c, x, y, x + 28, y + 24, kBlue, 18, pressed);
    raised(c, x + 59, y, x + 87, y + 24, kBlue, 18, pressed);
    sign(c, x + 14 + (pressed ? 1 : 0), y + 12 + (pressed ? 1 : 0), false, kWhite);
    sign(c, x + 73 + (pressed ? 1 : 0), y + 12 + (pressed ? 1 : 0), true, kWhite);
    c.fill(x + 31, y + 1, x + 57, y + 23, shade(kGrey, 6));
    c.fill(x + 32, y + 2, x + 56, y + 22, shade(kOlive, 30));
    c.frame(x + 32, y + 2, x + 56, y + 22, shade(kOlive, 22));
}

// A piece: a round stud of 15 x 15 lit from the upper left, in the colour
// of its state; a linked one carries a bright core.
void piece(DemoCanvas& c, int x, int y, int ramp, int face, bool core) {
    // Each pixel outside radius 7.3 of the centre (7, 7) is skipped, leaving a round stud. The rim
    // beyond 5.8 is face - 9. Inside, the shade rises toward the upper left: at (3, 3), dx = dy =
    // -4, r = 5.66 and s = face + lround(4.8) = face + 5. Within 2.6 of the centre a linked piece
    // takes the top shade 31.
    for (int py = 0; py < 15; ++py)
        for (int px = 0; px < 15; ++px) {
            double dx = px - 7.0, dy = py - 7.0, r = std::hypot(dx, dy);
            if (r > 7.3) continue;
            int s = r > 5.8 ? face - 9 : face + static_cast<int>(std::lround(-(dx + dy) * 0.6));
            if (core && r < 2.6) s = 31;
            c.fill(x + px, y + py, x + px, y + py, shade(ramp, s));
        }
}

}  // namespace

const std::vector<DemoIdea>& demo_ideas() {
    // A copy of idea_art's ideas, built once, so callers get a stable reference without the
    // drawing functions.
    static const std::vector<DemoIdea> ideas = [] {
        std::vector<DemoIdea> out;
        for (const IdeaArt& a : idea_art()) out.push_back(a.idea);
        return out;
    }();
    return ideas;
}

DemoCanvas demo_idea_picture(const DemoIdea& idea, int size, bool caption) {
    // The canvas starts all kInk, so a number with no art still yields an ink square with the band
    // and frame.
    DemoCanvas canvas(size, size, kInk);
    Painter painter(canvas);
    if (const IdeaArt* art = art_of(idea.number)) art->draw(painter);
    // A dark band at the foot, the caption in it; a frame around all.
    int band = static_cast<int>(size * kCaptionTop);
    canvas.fill(0, band, size - 1, size - 1, shade(kGrey, 4));
    canvas.fill(0, band, size - 1, band, shade(kGrey, 16));
    // The caption is centred on size / 2 within the band. For size 128 the band starts at 110 and
    // the text at 110 + (18 - 16) / 2 + 1 = 112.
    if (caption) canvas.text(idea.caption, size / 2, band + (size - band - 16) / 2 + 1, 1, kWhite);
    // The frame grows thicker with size: 1 pixel up to 127, 2 for 128 to 191. Each ring is drawn i
    // pixels in, with shades 20 and then 14.
    int edge = std::max(1, size / 64);
    for (int i = 0; i < edge; ++i) canvas.frame(i, i, size - 1 - i, size - 1 - i, shade(kGrey, 20 - 6 * i));
    return canvas;
}

std::vector<uint8_t> demo_idea_texels(const DemoIdea& idea) {
    // Drawn at the texture size without a caption. Any pixel left at index 0 becomes kInk, so the
    // texels hold no index 0. The result is row-major, kRez8TextureSize squared, which is the
    // layout texture_raster reads.
    DemoCanvas canvas = demo_idea_picture(idea, kRez8TextureSize, false);
    for (uint8_t& pixel : canvas.pixels)
        if (pixel == 0) pixel = kInk;
    return canvas.pixels;
}

std::vector<std::string> demo_idea_template_lines() {
    std::vector<std::string> lines;
    for (const DemoIdea& idea : demo_ideas())
        lines.push_back(std::to_string(idea.number) + " " + std::to_string(idea.size) + " " + std::to_string(idea.size));
    return lines;
}

DemoCanvas demo_puzzle_picture() {
    // 400 by 330 in total: rows 0 to 299 hold the panel and rows 300 to 329 the strip of parts.
    DemoCanvas c(400, 330, shade(kBlue, 4));
    // The panel: a title, the hint, the columns and the link field.
    c.ramp_rows(0, 299, kBlue, 10, 5);
    c.frame(0, 0, 399, 299, shade(kBlue, 20));
    c.frame(2, 2, 397, 297, shade(kBlue, 12));
    // The title high enough that its ink clears the steps below it.
    c.text("IDEA PUZZLE", 202, 3, 2, shade(kGrey, 2));
    // The yellow title goes over the dark copy drawn two pixels down and to the right, which shows
    // as a drop shadow.
    c.text("IDEA PUZZLE", 200, 1, 2, kYellow);
    // The steps in the order the Idea box rewards them: the picture shows
    // only through links; the line between two rows trembles with both
    // rows' counters, so no row goes still while a counter is wrong.
    const char* const steps[] = {
        "1. Link each left piece to a right one: the",
        "   closer the links, the brighter the picture.",
        "2. Set one counter after another where the",
        "   picture trembles least: two rows stand",
        "   still only when both counters are right.",
    };
    int y = 28;
    for (const char* step : steps) {
        // Continuation lines, which start with a space, are drawn a little dimmer (24 against 30).
        // The five lines fall at y = 28, 39, 50, 61 and 72, above the headings at 87.
        c.text(step, 20, y, 1, shade(kGrey, step[0] == ' ' ? 24 : 30), false);
        y += 11;
    }
    c.text("COUNTERS", 50, 87, 1, shade(kCyan, 24));
    c.text("LINKS", 250, 87, 1, shade(kCyan, 24));
    // The counter column on the left, the two columns of pieces at x 130 and 345, and the link
    // field between them.
    c.fill(4, 98, 96, 297, shade(kBlue, 6));
    c.frame(4, 98, 96, 297, shade(kBlue, 10));
    for (int x : {130, 345}) {
        c.fill(x, 98, x + 24, 297, shade(kBlue, 2));
        c.frame(x, 98, x + 24, 297, shade(kBlue, 10));
    }
    c.fill(150, 99, 349, 297, shade(kBlue, 3));
    // A faint dot every 12 pixels across the link field.
    for (int y = 104; y < 297; y += 12)
        for (int x = 156; x < 349; x += 12) c.fill(x, y, x, y, shade(kBlue, 12));
    // The strip: the counter row, the pressed buttons, the piece states.
    c.fill(0, 300, 399, 329, shade(kGrey, 2));
    // A counter row spans 90 pixels. The one at x 0 ends at 89, and the three 15-pixel pieces at
    // 95, 120 and 145 fit before the pressed row at 165.
    counter_row(c, 0, 300, false);
    counter_row(c, 165, 300, true);
    piece(c, 95, 305, kGrey, 18, false);
    piece(c, 120, 305, kOlive, 28, false);
    piece(c, 145, 305, kGreen, 20, true);
    return c;
}

DemoCanvas demo_panel_key(const char* key, const char* label, bool on) {
    // A 140 by 50 key: olive with a bright face when on, dark blue when off. The key name sits at
    // scale 2 on the left, the label on the right, and a one-pixel divider at x 66 separates them.
    DemoCanvas c(140, 50, shade(kGrey, 4));
    raised(c, 0, 0, 139, 49, on ? kOlive : kBlue, on ? 22 : 10, false);
    c.text(key, 36, 9, 2, on ? kWhite : shade(kGrey, 18));
    c.text(label, 103, 17, 1, on ? kInk : shade(kGrey, 20));
    c.fill(66, 8, 66, 41, shade(on ? kOlive : kBlue, on ? 14 : 6));
    return c;
}

namespace {

Raster* texture_raster(const std::vector<uint8_t>& texels) {
    // Copies the texels row by row through the raster's stride, since a raster row may be wider
    // than the texture. Returns nullptr if the raster cannot be made.
    Raster* r = RwCreateRaster(kRez8TextureSize, kRez8TextureSize);
    if (r == nullptr) return nullptr;
    for (int y = 0; y < kRez8TextureSize; ++y)
        for (int x = 0; x < kRez8TextureSize; ++x)
            r->pixels[y * r->stride + x] = texels[static_cast<size_t>(y * kRez8TextureSize + x)];
    return r;
}

// The texture entered in the top dictionary under the Idea's number and
// written as one TEXU chunk with its raster.
bool texture_member(const DemoIdea& idea, std::vector<uint8_t>* bytes, std::string* error) {
    // Chained so that each step runs only if the one before it succeeded; texture is null if
    // either the raster or the texture could not be made.
    Raster* raster = texture_raster(demo_idea_texels(idea));
    Texture* texture = raster ? RwCreateTextureFromRaster(raster) : nullptr;
    std::string name = std::to_string(idea.number);
    if (texture == nullptr || !RwAddTextureToDictionary(name.c_str(), texture)) {
        // The texture is destroyed if it exists, otherwise the raster made for it.
        if (texture) RwDestroyTexture(texture);
        else if (raster) RwDestroyRaster(raster);
        *error = "cannot make the texture of Idea " + name;
        return false;
    }
    // The chunk is written to a memory stream; closing the stream hands back the written bytes in
    // block.
    Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
    bool ok = s && RwWriteChunk(s, kRwChunkTEXU, texture, kRwChunkRasters);
    StreamBlock block{};
    // block is zero-initialised, so if the stream never opened, or closing fails, it holds no data
    // and nothing is copied.
    if (s && !RwCloseStream(s, &block)) ok = false;
    if (ok) bytes->assign(block.data, block.data + block.size);
    else *error = "cannot write the texture of Idea " + name + " (engine error " + std::to_string(RwTakeLastError()) + ")";
    // Freed on every path after the open; for a stream that never opened this is free(nullptr).
    std::free(block.data);
    RwDestroyTexture(texture);
    return ok;
}

}  // namespace

// The PCX and text members are added first and do not need the engine. The engine is opened only
// for the .rwo textures, so a failure there leaves the drive with pictures but without some or all
// of its textures.
void add_demo_ideas(DemoDrive& drive) {
    demo_add_text_member(drive, kArchiveSup, "idee.inf", demo_idea_template_lines());
    demo_add_member(drive, kArchiveIma, "ideasnet.pcx", demo_pcx(demo_puzzle_picture(), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "f3on.pcx", demo_pcx(demo_panel_key("F3", "3D VIEW", true), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "f3off.pcx", demo_pcx(demo_panel_key("F3", "3D VIEW", false), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "f4on.pcx", demo_pcx(demo_panel_key("F4", "IDEAS", true), kDemoVorn));
    demo_add_member(drive, kArchiveIma, "f4off.pcx", demo_pcx(demo_panel_key("F4", "IDEAS", false), kDemoVorn));
    for (const DemoIdea& idea : demo_ideas())
        demo_add_member(drive, kArchiveIde, std::to_string(idea.number) + ".pcx",
                        demo_pcx(demo_idea_picture(idea, idea.size, true), kDemoVorn));

    if (RwIsEngineOpen()) {
        // The drive expects to own the engine for the textures; if another part already has it
        // open, the textures are skipped and the engine is left untouched.
        drive.errors.push_back("ideas: the engine is already open");
        return;
    }
    int32_t status = 0;
    if (!RwOpenEngine("NullDevice", &status, 0, nullptr)) {
        drive.errors.push_back("ideas: the engine does not open (error " + std::to_string(RwTakeLastError()) + ")");
        // A failed open that still left the engine open is closed again, so the next caller finds
        // it closed.
        if (RwIsEngineOpen()) RwCloseEngine();
        return;
    }
    // Set before any texture is made, so every raster of the loop is made under the texture size
    // the texels use.
    g_rw_engine->device.textureWidth = kRez8TextureSize;
    g_rw_engine->device.textureHeight = kRez8TextureSize;
    for (const DemoIdea& idea : demo_ideas()) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!texture_member(idea, &bytes, &error)) {
            drive.errors.push_back("ideas: " + error);
            // The first failure ends the loop. .rwo members already added stay on the drive, and
            // the engine is still closed below.
            break;
        }
        demo_add_member(drive, kArchiveIde, std::to_string(idea.number) + ".rwo", std::move(bytes));
    }
    RwCloseEngine();
    // The error code left by the close, if any, is taken and dropped.
    RwTakeLastError();
}
