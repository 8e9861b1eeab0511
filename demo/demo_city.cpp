/*
 * Paints the demo city's textures pixel by pixel and builds its monument models, then stores them
 * as chunk members of rwb.lib on the demo drive. add_demo_city opens the engine on a null device,
 * sets the texture size, pushes a texture dictionary and runs add_city_members, which writes
 * pal.rwb (three facade textures for each building model), tx1.rwb (four ground textures and a sky
 * raster), alb.rwb (three tree textures) and 1mon0.rwb to 1mon3.rwb (four monument clumps each).
 * Every painter maps a texel (x, y) to a palette entry through ramp and a seeded place hash, so
 * each picture comes out the same on every run. Failures are appended to drive.errors, and the
 * engine is closed again before returning.
 */
#include "demo/demo_city.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "demo/demo_catalogues.h"
#include "demo/demo_models.h"
#include "demo/demo_noise.h"
#include "demo/demo_palettes.h"
#include "drivers/rez8/rez8_driver.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "engine/files/rw_stream.h"
#include "game/shell/archives.h"

namespace {

// The door and plain strip painters place their parts at fixed rows measured on a 64-texel square:
// the plinth starts at row 56 and the door's top is 64 - 47.
constexpr int kSize = kRez8TextureSize;
// vorn.pal's ramps.
constexpr int kGrey = 0, kBlue = 1, kCyan = 2, kGreen = 3, kWood = 4, kRed = 5, kPurple = 6;

uint8_t ramp(int r, int shade) { return demo_ramp_entry(r, shade); }

// Keeps the hash's low 8 bits, 0..255, so ">> 6" gives a shade jitter of 0..3 and ">> 7" one of
// 0..1.
int hash(int x, int y, int seed) { return static_cast<int>(demo_place_hash(x, y, seed) & 255); }

// Smooth noise 0..1 over a lattice of the given step, wrapping at the
// width so that a tiled picture has no seam.
float value_noise(int x, int y, int step, int width, int seed) {
    // Finds the lattice cell and the position inside it: with step 8 and x = 13, the cell is x0 =
    // 1 and fx = 5/8 = 0.625.
    int x0 = x / step, y0 = y / step;
    float fx = static_cast<float>(x % step) / step, fy = static_cast<float>(y % step) / step;
    // Only x wraps, modulo the number of cells across the width, so pictures tile seamlessly left
    // to right but not top to bottom.
    int cells = width / step;
    auto at = [&](int cx, int cy) { return hash(((cx % cells) + cells) % cells, cy, seed) / 255.0f; };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    // Smoothstep 3t² - 2t³ eases the blend between lattice points: fx = 0.625 gives sx = 0.390625
    // * 1.75 ≈ 0.684.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return (a * (1 - sx) + b * sx) * (1 - sy) + (c * (1 - sx) + d * sx) * sy;
}

using Painter = std::function<uint8_t(int x, int y)>;

// ---- building facades ----

// A building model's looks: its wall, the frames of its windows, and its
// ground floor's and door's colours.
struct Facade {
    int wall_ramp, wall_shade;
    bool bricks;
    int frame_ramp, frame_shade;
    int door_ramp, door_shade;
    int plinth_ramp, plinth_shade;
    bool shutters;
};

// Indexed by model - 1 for models 1 to 8, in the same order as the building models of pmo.inf.
const Facade kFacades[8] = {
    {kWood, 27, false, kGrey, 31, kRed, 9, kGrey, 14, true},      // cream stucco
    {kRed, 14, true, kGrey, 30, kWood, 8, kGrey, 10, false},      // brick
    {kGrey, 14, false, kGrey, 6, kBlue, 10, kGrey, 9, false},     // concrete
    {kCyan, 22, false, kGrey, 31, kWood, 10, kCyan, 12, true},    // pale blue-green
    {kPurple, 20, false, kGrey, 30, kGreen, 8, kPurple, 10, false},
    {kWood, 19, true, kGrey, 30, kGreen, 10, kWood, 9, false},    // ochre brick
    {kBlue, 20, false, kGrey, 31, kRed, 10, kBlue, 10, true},
    {kRed, 22, false, kGrey, 31, kWood, 7, kRed, 12, false},      // terracotta stucco
};

uint8_t wall_texel(const Facade& f, int x, int y, int seed) {
    // Bricks are 8 wide and 4 high, with every other course shifted by 4; the mortar is the last
    // row of each course and the last column of each brick.
    if (f.bricks) {
        int row = y / 4;
        int bx = (x + (row % 2) * 4) % 8;
        if (y % 4 == 3 || bx == 7) return ramp(kGrey, 15);
        // Each brick gets one shade offset of -1..+2 from its own hash, so all the texels of a
        // brick match.
        return ramp(f.wall_ramp, f.wall_shade + (hash(x / 8 + row * 3, row, seed) >> 6) - 1);
    }
    // Stucco: a texel hashing below 40, about one in six, is one shade darker.
    return ramp(f.wall_ramp, f.wall_shade - (hash(x, y, seed) < 40 ? 1 : 0));
}

// One window: glass with a light reflection, frame and sill; shutters on
// some models.
bool window_texel(const Facade& f, int x, int y, int x0, int y0, int w, int h, uint8_t* out) {
    // Returns false outside the window's box, which reaches 2 columns beyond the glass on each
    // side, 1 row above it and 2 rows below it; the caller then paints wall.
    if (x < x0 - 2 || x >= x0 + w + 2 || y < y0 - 1 || y >= y0 + h + 2) return false;
    // Inside the box, x < x0 - 1 is only the column x0 - 2, so each shutter is a single outer
    // column beside the glass rows, striped by row parity.
    if (f.shutters && (x < x0 - 1 || x >= x0 + w + 1) && y >= y0 && y < y0 + h) {
        *out = y % 2 ? ramp(kGreen, 10) : ramp(kGreen, 13);
        return true;
    }
    if (y >= y0 + h) {  // the sill
        *out = ramp(kGrey, 18);
        return true;
    }
    // What is left outside the glass is the frame: the column next to each edge and the row above.
    if (x < x0 || x >= x0 + w || y < y0) {
        *out = ramp(f.frame_ramp, f.frame_shade);
        return true;
    }
    // Glass with a cross and a diagonal glint.
    if (x == x0 + w / 2 || y == y0 + h / 3) {
        *out = ramp(f.frame_ramp, f.frame_shade - 2);
        return true;
    }
    int lx = x - x0, ly = y - y0;
    // The glint is a diagonal stripe 2 texels wide, repeating every 11, in the upper half of the
    // glass only.
    bool glint = (lx + ly) % 11 < 2 && ly < h / 2;
    *out = glint ? ramp(kCyan, 26) : ramp(kBlue, 7 + ly * 6 / h);
    return true;
}

// The floors above the ground floor: two windows across, one row a floor,
// a cornice along the top.
uint8_t upper_texel(const Facade& f, int floors, int x, int y, int seed) {
    // Rows 0 to 2 are the cornice across all floors, with row 2 darker; this overrides the top of
    // the first floor.
    if (y < 3) return ramp(kGrey, y == 2 ? 9 : 18);
    // With 21-texel floors, each floor's windows start at fy = 5, are 10 rows high, and sit at x
    // 10 and 42, each 12 wide.
    int floor_h = kSize / floors;
    int fy = y % floor_h;
    if (fy == floor_h - 1) return ramp(f.wall_ramp, f.wall_shade - 4);  // string course
    uint8_t texel;
    int wh = floor_h * 5 / 10;
    for (int k = 0; k < 2; ++k)
        if (window_texel(f, x, fy, 10 + k * 32, floor_h / 4, 12, wh, &texel)) return texel;
    return wall_texel(f, x, y, seed);
}

// The ground floor's plain strip: a shop window over a plinth.
uint8_t plain_texel(const Facade& f, int x, int y, int seed) {
    // The plinth runs from row 56 to the bottom; it comes first so the shop window cannot cover
    // it.
    if (y >= 56) return ramp(f.plinth_ramp, f.plinth_shade + (hash(x, y, seed) >> 7));
    if (y < 3) return ramp(kGrey, 17);
    uint8_t texel;
    // The shop window's glass covers x 12..51 and y 16..45, with its sill on rows 46 and 47.
    if (window_texel(f, x, y, 12, 16, 40, 30, &texel)) return texel;
    return wall_texel(f, x, y, seed);
}

// The door strip: a panelled door 2.2 of the strip's 3 high over the
// middle share of the strip that the model's doorway takes (the leaf that
// fills the doorway shows just that), two leaves when it is wide, in a
// stone frame, with a lamp beside it or above it.
uint8_t door_texel(const Facade& f, float share, int x, int y, int seed) {
    // The doorway is centred: on a 64 square with share 0.55, x0 = round(32 * 0.45) = 14 and x1 =
    // 50, a door 36 wide.
    const int x0 = static_cast<int>(std::lround(kSize * 0.5f * (1.0f - share)));
    // Rows 17..63 are 47 of 64 rows, 0.734 of the strip, which matches the 2.2 of the strip's 3
    // height.
    const int x1 = kSize - x0, top = 64 - 47;  // v 0.267 .. 1
    if (x >= x0 && x < x1 && y >= top) {
        int width = x1 - x0, lx = x - x0, ly = y - top;
        // The door's own dark frame is 2 texels on each side and along the top; there is none at
        // the bottom.
        if (lx < 2 || lx >= width - 2 || ly < 2) return ramp(f.door_ramp, f.door_shade - 4);
        // One leaf, or two meeting in the middle.
        int leaves = width >= 40 ? 2 : 1;
        int leaf = width / leaves, in = lx % leaf;
        if (leaves == 2 && (lx == leaf - 1 || lx == leaf)) return ramp(f.door_ramp, f.door_shade - 4);
        // With two leaves, the handles sit next to the meeting line (leaf - 4 on the left, 3 on
        // the right); a single leaf has its handle at leaf - 6.
        int handle = leaves == 2 ? (lx < leaf ? leaf - 4 : 3) : leaf - 6;
        if ((in == handle || in == handle + 1) && ly > 22 && ly < 26) return ramp(kWood, 30);
        // The panels leave a 4-texel border and the middle column, which gives two panels side by
        // side in each of two row bands.
        bool panel = in > 3 && in < leaf - 4 && in != leaf / 2;
        bool rows = (ly > 5 && ly < 20) || (ly > 24 && ly < 42);
        return ramp(f.door_ramp, f.door_shade + (panel && rows ? 3 : 0) + (hash(x, y, seed) < 30 ? 1 : 0));
    }
    // Reached only outside the door itself: a stone margin 2 wide at the sides and 3 above the
    // top, running down to the bottom over the plinth.
    if (x >= x0 - 2 && x < x1 + 2 && y >= top - 3) return ramp(kGrey, 18);  // the door's stone frame
    if (y < 3) return ramp(kGrey, 17);
    if (y >= 56) return ramp(f.plinth_ramp, f.plinth_shade + (hash(x, y, seed) >> 7));
    // A lamp beside the door where there is room, else above it.
    const int lamp_x = x1 + 6 <= kSize - 2 ? x1 + 4 : kSize / 2 - 2, lamp_y = x1 + 6 <= kSize - 2 ? 20 : 6;
    if (x >= lamp_x && x < lamp_x + 4 && y >= lamp_y && y < lamp_y + 6) return ramp(kWood, 31);
    // The bracket is the 3 rows above the lamp, in its third column.
    if (x == lamp_x + 2 && y >= lamp_y - 3 && y < lamp_y) return ramp(kGrey, 6);
    return wall_texel(f, x, y, seed);
}

// ---- the ground, the grass, the wall, water, the pavements ----

uint8_t ground_texel(int x, int y) {
    // Setts in rows, worn toward grey asphalt.
    int row = y / 8;
    // Setts are 8 by 8, with every other row shifted by 4; the joints are the last row and column
    // of each sett.
    int sx = (x + (row % 2) * 4) % 8;
    if (y % 8 == 7 || sx == 7) return ramp(kGrey, 4);
    // Each sett gets one base shade of 0..2 from its hash, and each texel then adds 0..1 of wear.
    int n = hash(x / 8 + row * 7, row, 31);
    return ramp(kGrey, 7 + n % 3 + (hash(x, y, 5) >> 7));
}

uint8_t grass_texel(int x, int y) {
    float n = value_noise(x, y, 8, kSize, 41);
    int h = hash(x, y, 42);
    // About 6 texels in 256 become daisies.
    if (h < 6) return ramp(kWood, 28);  // a daisy
    return ramp(kGreen, 11 + static_cast<int>(n * 8) + (h >> 6));
}

uint8_t stone_wall_texel(int x, int y) {
    int row = y / 10;
    // Stones are 22 wide and 10 high, with every other course shifted by half a stone.
    int bx = (x + (row % 2) * 11) % 22;
    if (y % 10 == 9 || bx == 21) return ramp(kGrey, 10);
    return ramp(kWood, 14 + (hash(x / 22 + row * 5, row, 51) >> 6) + (hash(x, y, 52) >> 7));
}

uint8_t water_texel(int x, int y) {
    float n = value_noise(x, y, 16, kSize, 61);
    return ramp(kBlue, 12 + static_cast<int>(n * 10));
}

uint8_t pavement_texel(int x, int y) {
    if (x % 16 == 0 || y % 16 == 0) return ramp(kGrey, 9);
    return ramp(kWood, 19 + (hash(x / 16, y / 16, 71) >> 6) + (hash(x, y, 72) < 20 ? -1 : 0));
}

// ---- trees: foliage above, bark below ----

uint8_t tree_texel(int kind, int x, int y) {
    // The bottom 16 rows are bark, with every fourth column darker.
    if (y >= 48) return ramp(kWood, 8 + (x % 4 == 0 ? -2 : 0) + (hash(x, y, 81) >> 7));
    static const int kLeaf[3][2] = {{kGreen, 7}, {kGreen, 12}, {kGreen, 5}};
    // Each kind has its own noise seed, so the three canopies differ.
    float n = value_noise(x, y, 6, kSize, 82 + kind);
    // The - y / 12 term darkens the foliage toward its lower rows.
    int shade = kLeaf[kind][1] + static_cast<int>(n * 9) - y / 12;
    // Kind 1, the second line of alb.inf (oak), has scattered wood-coloured texels, about 10 in
    // 256.
    if (kind == 1 && hash(x, y, 83) < 10) return ramp(kWood, 24);
    return ramp(kLeaf[kind][0], shade);
}

// ---- the sky behind the city ----

constexpr int kSkyWidth = 640;
// The sky raster is 640 by 300; rows from 286 down are the foreground ground.
constexpr int kSkyHeight = 300;
constexpr int kHorizon = 286;

uint8_t sky_texel(int x, int y) {
    // Hills and a far skyline over the horizon, in the haze.
    float hill = 262.0f + 10.0f * std::sin(x * 6.2831853f / kSkyWidth * 3.0f) +
                 6.0f * std::sin(x * 6.2831853f / kSkyWidth * 7.0f + 1.3f);
    // Each 9-column block gets a height: a hash above 150 raises it by up to (255 - 150) / 8 ≈ 13
    // rows above row 282.
    int tower = hash(x / 9, 0, 91);
    float skyline = kHorizon - 4.0f - (tower > 150 ? (tower - 150) / 8.0f : 0.0f);
    // The tests run from the nearest layer to the farthest (ground, skyline, hills, sky), so a
    // nearer layer hides those behind it.
    if (y >= kHorizon) return ramp(kGreen, 14 - (y - kHorizon) / 4);
    // Every third block is left out as a gap; lit windows are column 4 of a block on every third
    // row.
    if (y >= skyline && (x / 9) % 3 != 0) return ramp(kBlue, 17 + ((x % 9 == 4 && y % 3 == 0) ? 6 : 0));
    if (y >= hill) return ramp(kGreen, 15 + static_cast<int>(value_noise(x, y, 8, kSkyWidth, 92) * 4) - (y - 262) / 12);
    // Clouds in the upper sky over a blue that pales toward the horizon.
    float cloud = value_noise(x, y * 3, 32, kSkyWidth, 93) * 0.6f + value_noise(x, y * 3, 16, kSkyWidth, 94) * 0.4f;
    // The band peaks at row 110 and falls to zero at rows 0 and 220, which keeps the clouds in the
    // upper sky.
    float band = 1.0f - std::fabs(static_cast<float>(y) - 110.0f) / 110.0f;
    if (cloud * band > 0.42f) return ramp(kGrey, 27 + static_cast<int>((cloud * band - 0.42f) * 25));
    // The shade runs from 14 at the top to 29 just above the horizon; below row 200 the cyan ramp
    // takes over, and odd shades are dithered in a checkerboard.
    int shade = 14 + y * 16 / kHorizon;
    return ramp(y > 200 ? kCyan : kBlue, shade + ((x + y) % 2 == 0 && shade % 2 ? 1 : 0));
}

// ---- writing ----

Texture* make_texture(const char* name, int width, int height, const Painter& paint) {
    // Every failure returns nullptr; write_textures turns any null in its list into an error
    // before anything is written.
    Raster* raster = RwCreateRaster(width, height);
    if (raster == nullptr) return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) raster->pixels[y * raster->stride + x] = paint(x, y);
    Texture* texture = RwCreateTextureFromRaster(raster);
    if (texture == nullptr) {
        // Here the raster has not become a texture, so it is freed here.
        RwDestroyRaster(raster);
        return nullptr;
    }
    // The texture must be in the current dictionary under its name; if it cannot be added, it is
    // destroyed.
    if (!RwAddTextureToDictionary(name, texture)) {
        RwDestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

// A chunk member of rwb.lib.
bool write_member(DemoDrive& drive, const char* name, const std::function<bool(Stream*)>& write, std::string* error) {
    // demo_chunk_member produces the chunk stream as archive members; only the first one's bytes
    // are added under this name.
    std::vector<ArchiveMember> written;
    if (!demo_chunk_member(name, write, &written, error)) return false;
    demo_add_member(drive, kArchiveRwb, name, std::move(written[0].bytes));
    return true;
}

// Writes one TEXU chunk for each texture, in list order, then a RAST chunk for raster when one is
// given (the sky).
bool write_textures(DemoDrive& drive, const char* member, const std::vector<Texture*>& textures, Raster* raster,
                    std::string* error) {
    for (Texture* t : textures)
        if (t == nullptr) {
            *error = std::string("cannot make the textures of ") + member;
            return false;
        }
    return write_member(
        drive, member,
        [&](Stream* s) {
            for (Texture* t : textures)
                if (!RwWriteChunk(s, kRwChunkTEXU, t, kDemoTextureSetFlags)) return false;
            return raster == nullptr || RwWriteChunk(s, kRwChunkRAST, raster, kDemoTextureSetFlags) != 0;
        },
        error);
}

// ---- monuments ----

void stone(float r, float g, float b) {
    // Clears the texture so the following primitives take a plain colour.
    RwSetTexture(nullptr);
    RwSetSurface(0.45f, 0.55f, 0.1f);
    RwSetColor(r, g, b);
}

// The translation and everything make builds sit between RwTransformBegin and RwTransformEnd, so
// the offset reaches only those primitives; nested calls, as in column, add their offsets to the
// outer ones.
void at(float x, float y, float z, const std::function<void()>& make) {
    RwTransformBegin();
    RwTranslate(x, y, z);
    make();
    RwTransformEnd();
}

// The plinth under every monument: a part of its own (tag 300) that the
// city moves to the ground's scene.
void plinth(float sx, float sz, float h) {
    // A clump begun inside the monument's clump, tagged 300; the block is raised by h/2 so it
    // stands on y 0..h.
    RwClumpBegin();
    RwSetTag(300);
    stone(0.62f, 0.6f, 0.56f);
    RwTranslate(0.0f, h * 0.5f, 0.0f);
    RwBlock(sx, h, sz);
    RwClumpEnd(nullptr);
}

void column(float x, float z, float h, float r) {
    // The shaft tapers from r to 0.85 r, and a capital 2.6 r square rests 0.15 above its top.
    at(x, 0.0f, z, [&] {
        RwCylinder(h, r, r * 0.85f, 10);
        at(0.0f, h + 0.15f, 0.0f, [&] { RwBlock(r * 2.6f, 0.3f, r * 2.6f); });
    });
}

// Each monument fits its footprint (size x along x, size z along z) divided
// by its scale, centred on its place.
void build_arch(float sx, float sz) {
    plinth(sx, sz, 0.3f);
    stone(0.8f, 0.76f, 0.66f);
    // The piers are capped at 3 wide: the 30 by 12 arch gets piers of 3 (not 5.4), centred at x =
    // ±(15 - 1.5 - 0.5) = ±13.
    float pier = std::min(sx * 0.18f, 3.0f), h = 9.0f;
    for (float side : {-1.0f, 1.0f}) at(side * (sx * 0.5f - pier * 0.5f - 0.5f), h * 0.5f + 0.3f, 0.0f, [&] { RwBlock(pier, h, sz * 0.5f); });
    at(0.0f, h + 1.3f, 0.0f, [&] { RwBlock(sx - 1.0f, 2.0f, sz * 0.55f); });
    stone(0.85f, 0.7f, 0.3f);
    at(0.0f, h + 2.8f, 0.0f, [&] { RwSphere(0.9f, 2); });
}

void build_fountain(float sx, float sz) {
    plinth(sx, sz, 0.2f);
    // For the 16 by 16 fountain, the basin's radius is 6.72.
    float r = std::min(sx, sz) * 0.42f;
    stone(0.75f, 0.72f, 0.68f);
    at(0.0f, 0.2f, 0.0f, [&] { RwCylinder(0.8f, r, r, 20); });
    RwSetSurface(0.5f, 0.5f, 0.3f);
    RwSetColor(0.25f, 0.45f, 0.8f);
    // The basin reaches from 0.2 to 1.0, so the water disc at 1.02 lies just over its rim.
    at(0.0f, 1.02f, 0.0f, [&] { RwDisc(0.0f, r * 0.95f, 20); });
    stone(0.75f, 0.72f, 0.68f);
    at(0.0f, 0.2f, 0.0f, [&] { RwCylinder(3.0f, 0.5f, 0.35f, 10); });
    at(0.0f, 3.2f, 0.0f, [&] { RwCone(0.6f, 1.6f, 12); });
    RwSetColor(0.55f, 0.75f, 1.0f);
    at(0.0f, 3.9f, 0.0f, [&] { RwSphere(0.45f, 2); });
}

void build_obelisk(float sx, float sz) {
    plinth(sx, sz, 0.4f);
    stone(0.7f, 0.64f, 0.55f);
    float w = std::min(sx, sz) * 0.3f;
    at(0.0f, 1.0f, 0.0f, [&] { RwBlock(w * 1.8f, 1.2f, w * 1.8f); });
    // Four segments give the shaft a square section; it runs from 1.6 to 9.6, where the pyramidion
    // starts.
    at(0.0f, 1.6f, 0.0f, [&] { RwCylinder(8.0f, w * 0.7f, w * 0.45f, 4); });
    stone(0.9f, 0.75f, 0.3f);
    at(0.0f, 9.6f, 0.0f, [&] { RwCone(1.2f, w * 0.45f, 4); });
}

void build_tower(float sx, float sz, bool light) {
    plinth(sx, sz, 0.3f);
    float r = std::min(sx, sz) * 0.3f;
    stone(light ? 0.92f : 0.66f, light ? 0.92f : 0.6f, light ? 0.9f : 0.52f);
    at(0.0f, 0.3f, 0.0f, [&] { RwCylinder(10.0f, r, r * 0.8f, 12); });
    if (light) {
        stone(0.8f, 0.15f, 0.12f);
        at(0.0f, 4.0f, 0.0f, [&] { RwCylinder(1.2f, r * 0.97f, r * 0.95f, 12); });
        RwSetColor(1.0f, 0.95f, 0.5f);
        at(0.0f, 10.3f, 0.0f, [&] { RwCylinder(1.2f, r * 0.6f, r * 0.6f, 8); });
    }
    stone(0.6f, 0.25f, 0.2f);
    // The roof starts at the shaft's top, 0.3 + 10 = 10.3, or above the lighthouse's lantern, 10.3
    // + 1.2 = 11.5.
    at(0.0f, light ? 11.5f : 10.3f, 0.0f, [&] { RwCone(2.5f, r * 1.1f, 12); });
}

void build_statue(float sx, float sz) {
    plinth(sx, sz, 0.3f);
    stone(0.72f, 0.7f, 0.66f);
    at(0.0f, 1.3f, 0.0f, [&] { RwBlock(sx * 0.4f, 2.0f, sz * 0.4f); });
    RwSetSurface(0.4f, 0.6f, 0.5f);
    RwSetColor(0.35f, 0.55f, 0.45f);  // bronze gone green
    at(0.0f, 2.3f, 0.0f, [&] { RwCylinder(2.2f, 0.55f, 0.4f, 8); });
    at(0.0f, 4.8f, 0.0f, [&] { RwSphere(0.45f, 2); });
    at(0.6f, 3.6f, 0.0f, [&] {
        // Rotates the arm by -30 degrees around z, so it slants away from the body.
        RwRotate(0.0f, 0.0f, 1.0f, -30.0f);
        RwCylinder(1.4f, 0.14f, 0.12f, 6);
    });
}

void build_pavilion(float sx, float sz, bool dome) {
    plinth(sx, sz, 0.5f);
    stone(0.9f, 0.88f, 0.82f);
    float hx = sx * 0.38f, hz = sz * 0.38f, h = 5.0f;
    for (float x : {-hx, hx})
        for (float z : {-hz, hz}) column(x, z, h, 0.4f);
    at(0.0f, h + 0.8f, 0.0f, [&] { RwBlock(sx * 0.85f, 0.6f, sz * 0.85f); });
    RwSetColor(dome ? 0.2f : 0.75f, dome ? 0.55f : 0.3f, dome ? 0.85f : 0.2f);
    if (dome) {
        at(0.0f, h + 1.1f, 0.0f, [&] {
            // Squashes the dome to 0.8 of its height.
            RwScale(1.0f, 0.8f, 1.0f);
            RwHemisphere(std::min(hx, hz) * 1.05f, 3);
        });
    }
    else at(0.0f, h + 1.1f, 0.0f, [&] { RwCone(2.5f, std::min(hx, hz) * 1.4f, 4); });
}

void build_colonnade(float sx, float sz) {
    plinth(sx, sz, 0.4f);
    stone(0.86f, 0.84f, 0.78f);
    // One column for every 4 units of width, at least 3, which also keeps the divisor n - 1
    // nonzero; "cBcolumns" at 28 gets 7 columns, 4.2 apart.
    int n = std::max(3, static_cast<int>(sx / 4.0f));
    for (int i = 0; i < n; ++i) column(-sx * 0.45f + sx * 0.9f * i / (n - 1), 0.0f, 6.0f, 0.45f);
    at(0.0f, 6.9f, 0.0f, [&] { RwBlock(sx * 0.95f, 0.8f, 1.6f); });
}

void build_wall_ruins(float sx, float sz, bool ruined) {
    plinth(sx, sz, 0.2f);
    stone(0.7f, 0.62f, 0.5f);
    int n = std::max(3, static_cast<int>(sx / 3.0f));
    for (int i = 0; i < n; ++i) {
        // Ruined piers take heights of 1.5 + (i * 37 % 5): 1.5, 3.5, 5.5, 2.5, 4.5 and repeating;
        // intact wall piers alternate 4 and 5.2.
        float h = ruined ? 1.5f + (i * 37 % 5) : 4.0f + (i % 2) * 1.2f;
        at(-sx * 0.45f + sx * 0.9f * i / (n - 1), h * 0.5f + 0.2f, 0.0f, [&] { RwBlock(sx * 0.9f / n, h, std::min(sz * 0.6f, 2.5f)); });
    }
}

void build_maze(float sx, float sz) {
    plinth(sx, sz, 0.15f);
    RwSetSurface(0.45f, 0.6f, 0.0f);
    RwSetColor(0.2f, 0.5f, 0.22f);
    for (int ring = 1; ring <= 3; ++ring) {
        // Rings at 1/7, 2/7 and 3/7 of the footprint; the +z side of each is 1.5 shorter, which
        // leaves an opening of 0.75 at each end.
        float w = sx * ring / 7.0f, d = sz * ring / 7.0f;
        for (float side : {-1.0f, 1.0f}) {
            at(0.0f, 0.9f, side * d, [&] { RwBlock(w * 2.0f - (side > 0 ? 1.5f : 0.0f), 1.5f, 0.5f); });
            at(side * w, 0.9f, 0.0f, [&] { RwBlock(0.5f, 1.5f, d * 2.0f); });
        }
    }
    stone(0.9f, 0.85f, 0.6f);
    at(0.0f, 0.15f, 0.0f, [&] { RwCylinder(1.5f, 0.5f, 0.5f, 8); });
}

void build_bell(float sx, float sz) {
    plinth(sx, sz, 0.3f);
    RwSetSurface(0.4f, 0.5f, 0.2f);
    RwSetColor(0.35f, 0.22f, 0.12f);
    for (float side : {-1.0f, 1.0f}) at(side * sx * 0.3f, 3.3f, 0.0f, [&] { RwBlock(0.5f, 6.0f, 0.5f); });
    at(0.0f, 6.4f, 0.0f, [&] { RwBlock(sx * 0.7f, 0.5f, 0.6f); });
    RwSetSurface(0.5f, 0.6f, 0.6f);
    RwSetColor(0.8f, 0.62f, 0.25f);
    at(0.0f, 3.4f, 0.0f, [&] { RwCone(2.8f, 1.4f, 14); });
}

void build_egg(float sx, float sz) {
    plinth(sx, sz, 0.3f);
    RwSetSurface(0.5f, 0.6f, 0.6f);
    RwSetColor(0.95f, 0.9f, 0.75f);
    float r = std::min(sx, sz) * 0.3f;
    // The centre sits at 0.3 + 1.3 r; the egg's bottom, 1.35 r below it, dips 0.05 r into the
    // plinth.
    at(0.0f, 0.3f + r * 1.3f, 0.0f, [&] {
        RwScale(1.0f, 1.35f, 1.0f);
        RwSphere(r, 3);
    });
}

void build_harbour(float sx, float sz) {
    plinth(sx, sz, 0.2f);
    stone(0.6f, 0.58f, 0.55f);
    at(0.0f, 0.5f, 0.0f, [&] { RwBlock(sx * 0.9f, 0.6f, sz * 0.5f); });
    RwSetSurface(0.5f, 0.5f, 0.2f);
    RwSetColor(0.6f, 0.2f, 0.15f);
    at(-sx * 0.2f, 1.2f, 0.0f, [&] { RwBlock(5.0f, 1.2f, 2.2f); });  // a boat on the pier
    RwSetColor(0.95f, 0.95f, 0.9f);
    at(-sx * 0.2f, 1.8f, 0.0f, [&] { RwCylinder(4.0f, 0.1f, 0.08f, 4); });
    at(-sx * 0.2f + 0.6f, 2.5f, 0.0f, [&] { RwCone(2.8f, 1.0f, 3); });
    stone(0.3f, 0.3f, 0.32f);
    // Four bollards at 0.05, 0.15, 0.25 and 0.35 of the width, on the +z side of the pier.
    for (int i = 0; i < 4; ++i) at(sx * (0.05f + 0.1f * i), 1.1f, sz * 0.2f, [&] { RwCylinder(0.8f, 0.2f, 0.2f, 6); });
}

// The names and sizes in kMonuments below repeat the strings of demo_catalogues.cpp's "1mon%d.inf"
// lists, and each clump is built from the sizes here, so the two tables must stay the same.
struct DemoMonument {
    const char* name;
    float size_x, size_z, scale;
};

// The monuments of each variant, as "1mon%d.inf" lists them.
const DemoMonument kMonuments[4][4] = {
    {{"aBarch", 30, 12, 1.0f}, {"fIfountain", 16, 16, 1.0f}, {"oIobelisk", 8, 8, 1.5f}, {"tBtower", 12, 12, 1.2f}},
    {{"gBgate", 24, 10, 1.0f}, {"sIstatue", 10, 10, 1.2f}, {"pIpavilion", 18, 14, 0.9f}, {"wBwall", 36, 8, 1.0f}},
    {{"cBcolumns", 28, 10, 1.0f}, {"mImaze", 20, 20, 1.0f}, {"bIbell", 10, 10, 1.3f}, {"lBlighthouse", 12, 12, 1.4f}},
    {{"hBharbour", 32, 14, 1.0f}, {"eIegg", 12, 12, 1.1f}, {"dIdome", 18, 18, 1.0f}, {"rBruins", 20, 12, 1.0f}},
};

void build_monument(const DemoMonument& m) {
    // The footprint is divided by the scale: the obelisk's 8 at scale 1.5 becomes 5.33.
    float sx = m.size_x / m.scale, sz = m.size_z / m.scale;
    // Drops the two-letter prefix: "aBarch" becomes "arch".
    const std::string name = m.name + 2;
    // Arch and gate share one builder; any name not matched below builds the harbour.
    if (name == "arch" || name == "gate") build_arch(sx, sz);
    else if (name == "fountain") build_fountain(sx, sz);
    else if (name == "obelisk") build_obelisk(sx, sz);
    else if (name == "tower") build_tower(sx, sz, false);
    else if (name == "lighthouse") build_tower(sx, sz, true);
    else if (name == "statue") build_statue(sx, sz);
    else if (name == "pavilion") build_pavilion(sx, sz, false);
    else if (name == "dome") build_pavilion(sx, sz, true);
    else if (name == "columns") build_colonnade(sx, sz);
    else if (name == "wall") build_wall_ruins(sx, sz, false);
    else if (name == "ruins") build_wall_ruins(sx, sz, true);
    else if (name == "maze") build_maze(sx, sz);
    else if (name == "bell") build_bell(sx, sz);
    else if (name == "egg") build_egg(sx, sz);
    else build_harbour(sx, sz);
}

bool add_city_members(DemoDrive& drive, std::string* error) {
    // pal.rwb: a triple a building model: the floors above, the plain strip,
    // the door strip. Models 1..8 have walls 6, 9 or 12 high (3 a floor).
    std::vector<Texture*> facades;
    for (int model = 1; model <= kDemoBuildingModels; ++model) {
        const Facade& f = kFacades[model - 1];
        // Takes the doorway share from the same table as pmo.inf, so the painted door has the
        // width of the doorway the catalogue gives (strip * share).
        const float share = demo_building_model(model).doorway_share;
        // The number of painted floors equals pmo.inf's wall height (6 + model % 3 * 3) divided by
        // 3: model 1 gets 3 floors, model 2 gets 4, model 3 gets 2.
        int floors = 2 + model % 3;
        std::string base = "bld" + std::to_string(model);
        // The lambdas capture the loop's locals by reference; this holds because make_texture runs
        // the painter before it returns.
        facades.push_back(make_texture((base + "a").c_str(), kSize, kSize,
                                       [&](int x, int y) { return upper_texel(f, floors, x, y, model); }));
        facades.push_back(make_texture((base + "b").c_str(), kSize, kSize,
                                       [&](int x, int y) { return plain_texel(f, x, y, model); }));
        facades.push_back(make_texture((base + "c").c_str(), kSize, kSize,
                                       [&](int x, int y) { return door_texel(f, share, x, y, model); }));
    }
    if (!write_textures(drive, "pal.rwb", facades, nullptr, error)) return false;

    std::vector<Texture*> grounds = {
        make_texture("ground01", kSize, kSize, ground_texel), make_texture("erba01", kSize, kSize, grass_texel),
        make_texture("muro01", kSize, kSize, stone_wall_texel), make_texture("acqua01", kSize, kSize, water_texel)};
    // The sky is written as a bare raster, not a texture; it is freed once written, whether or not
    // writing succeeded.
    Raster* sky = RwCreateRaster(kSkyWidth, kSkyHeight);
    if (sky == nullptr) {
        *error = "cannot make the sky";
        return false;
    }
    for (int y = 0; y < kSkyHeight; ++y)
        for (int x = 0; x < kSkyWidth; ++x) sky->pixels[y * sky->stride + x] = sky_texel(x, y);
    bool ok = write_textures(drive, "tx1.rwb", grounds, sky, error);
    RwDestroyRaster(sky);
    if (!ok) return false;

    std::vector<Texture*> trees;
    for (int kind = 0; kind < 3; ++kind) {
        std::string name = "albero" + std::to_string(kind);
        // Captures kind by value, and each kind's texture is named "albero" plus its number.
        trees.push_back(make_texture(name.c_str(), kSize, kSize, [kind](int x, int y) { return tree_texel(kind, x, y); }));
    }
    if (!write_textures(drive, "alb.rwb", trees, nullptr, error)) return false;

    for (int variant = 0; variant < 4; ++variant) {
        std::vector<Clump*> clumps;
        for (const DemoMonument& m : kMonuments[variant]) {
            // Each monument is its own clump, and its plinth is a nested clump inside it.
            RwClumpBegin();
            build_monument(m);
            clumps.push_back(RwClumpEnd(nullptr));
        }
        std::string member = "1mon" + std::to_string(variant) + ".rwb";
        ok = write_member(
            drive, member.c_str(),
            [&](Stream* s) {
                for (Clump* c : clumps)
                    if (c == nullptr || !RwWriteChunk(s, kRwChunkCLUM, c, kDemoModelFlags)) return false;
                return true;
            },
            error);
        // The clumps are destroyed after writing in either case, so a failure leaves none behind.
        for (Clump* c : clumps)
            if (c != nullptr) RwDestroyClump(c);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// The third argument is ignored; the pavement has no seed.
uint8_t demo_pavement_texel(int x, int y, int) { return pavement_texel(x, y); }

void add_demo_city(DemoDrive& drive) {
    // Refuses an engine that is already open, since this function closes the engine at its end.
    if (RwIsEngineOpen()) {
        drive.errors.push_back("city: the engine is already open");
        return;
    }
    int32_t status = 0;
    // If opening fails, an engine left half open is closed too.
    if (!RwOpenEngine("NullDevice", &status, 0, nullptr)) {
        drive.errors.push_back("city: the engine does not open (error " + std::to_string(RwTakeLastError()) + ")");
        if (RwIsEngineOpen()) RwCloseEngine();
        return;
    }
    // The device's texture size is set before any texture is made, to the size the painters fill.
    g_rw_engine->device.textureWidth = kRez8TextureSize;
    g_rw_engine->device.textureHeight = kRez8TextureSize;
    // Gives make_texture a dictionary to add its textures to.
    RwPushTextureDictionary();
    std::string error;
    if (!add_city_members(drive, &error)) drive.errors.push_back("city: " + error);
    RwCloseEngine();
    // Discards any error the run left pending, so later callers don't see it.
    RwTakeLastError();
}
