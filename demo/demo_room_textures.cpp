// The room texture sets of rwb.lib: walls (par.rwb), floors (pav.rwb),
// ceilings (sof.rwb), pictures (qua.rwb) and carpets (tap.rwb), named as the
// catalogues name them. Rooms are drawn with the city's palette (vorn.pal:
// ramps grey, blue, cyan, green, wood, red, purple), the laboratory with its
// own (lab.pal: grey, brown, orange, green, blue, red, yellow); the "lab"
// textures are painted for the latter. Texels are palette indices, never 0
// (see-through); the standard colours 1..24 are the same in every palette.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "demo/demo_city.h"
#include "demo/demo_models.h"
#include "demo/demo_noise.h"
#include "demo/demo_palettes.h"

namespace {

constexpr int kSize = 64;

// Vorn ramps.
constexpr int kGrey = 0, kBlue = 1, kCyan = 2, kGreen = 3, kWood = 4, kRed = 5, kPurple = 6;
// Laboratory ramps.
constexpr int kLabBlue = 4, kLabYellow = 6;
// Standard colours.
constexpr uint8_t kYellow = 14, kBeige = 20, kDarkBrown = 23;

uint8_t ramp(int r, int shade) { return demo_ramp_entry(r, shade); }

// A repeatable value 0..255 from a place.
int hash(int x, int y, int seed) { return static_cast<int>(demo_place_hash(x, y, seed) & 255); }

int wrap(int v) { return (v % kSize + kSize) % kSize; }

float distance(float x0, float y0, float x1, float y1) { return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)); }

// A gilded frame four texels wide round a picture; 0 inside.
uint8_t frame_texel(int x, int y) {
    int edge = std::min(std::min(x, y), std::min(kSize - 1 - x, kSize - 1 - y));
    if (edge >= 4) return 0;
    if (edge == 0) return kDarkBrown;
    if (edge == 3) return ramp(kWood, 10);
    bool lit = x < y ? x < kSize - 1 - y : x >= kSize - 1 - y;   // upper left light, lower right shade
    return (x + y) % 5 == 0 ? kYellow : ramp(kWood, lit ? 24 : 18);
}

// ---- walls ----

// Cream wallpaper in broad stripes with a small motif.
uint8_t paint_carta(int x, int y, int) {
    int band = x % 16;
    if (band == 0) return ramp(kWood, 27);
    bool motif = band == 8 && (y % 8 == 3 || y % 8 == 4);
    if (motif) return ramp(kWood, 26);
    return ramp(kWood, (band < 8 ? 31 : 30) - (hash(x, y, 1) < 24 ? 1 : 0));
}

// Warm white plaster.
uint8_t paint_intonaco(int x, int y, int) {
    int h = hash(x, y, 2);
    if (h < 30) return ramp(kGrey, 18);
    if (h < 90) return ramp(kWood, 32);
    return 21;
}

// Red bricks in stretcher bond with light mortar.
uint8_t paint_muro(int x, int y, int) {
    int row = y / 8;
    int bx = (x + (row % 2) * 8) % 16;
    if (y % 8 == 7 || bx == 15) return ramp(kGrey, 16);
    int brick = row * 5 + (x + (row % 2) * 8) / 16;
    return ramp(kRed, 13 + brick % 3 + (hash(x, y, 3) >> 7) - (y % 8 == 6 ? 2 : 0));
}

// Light blue paper with a lattice of fine lines and dots.
uint8_t paint_azzurro(int x, int y, int) {
    int d1 = wrap(x + y) % 16, d2 = wrap(x - y) % 16;
    if (d1 == 0 || d2 == 0) return ramp(kBlue, 24);
    if (d1 == 8 && d2 == 8) return ramp(kGrey, 20);
    return ramp(kBlue, 28 - (hash(x, y, 4) < 20 ? 1 : 0));
}

// Bathroom tiles in pale cyan with white grout.
uint8_t paint_piastrelle(int x, int y, int) {
    if (x % 16 == 0 || y % 16 == 0) return ramp(kGrey, 19);
    int lx = x % 16, ly = y % 16;
    int shade = 27 - (lx + ly > 24 ? 1 : 0) + (lx + ly < 6 ? 1 : 0);
    return ramp(kCyan, shade);
}

// Wood panelling: vertical boards with grain and dark joints.
uint8_t paint_legno(int x, int y, int) {
    if (x % 16 == 0) return ramp(kWood, 7);
    int board = x / 16;
    int grain = static_cast<int>(2.0 * std::sin((x % 16) * 0.9 + y * 0.15 + board * 2.0));
    return ramp(kWood, 15 + board % 2 * 2 + grain + (hash(x, y, 5) < 40 ? -1 : 0));
}

// Sage green paper with a damask of diamonds.
uint8_t paint_verde(int x, int y, int) {
    int cx = x % 32 - 16, cy = y % 32 - 16;
    int d = std::abs(cx) + std::abs(cy);
    if (d == 10 || d == 4) return ramp(kGreen, 23);
    if (d < 4) return ramp(kWood, 30);
    return ramp(kGreen, 26 - (hash(x, y, 6) < 25 ? 1 : 0));
}

// The apartment's front door: wood in two panels with a brass handle.
uint8_t paint_portal(int x, int y, int) {
    if (x < 2 || x > 61 || y < 1 || y > 62) return kDarkBrown;
    if (x >= 50 && x <= 54 && y >= 29 && y <= 33) return (x + y) % 3 == 0 ? ramp(kWood, 28) : kYellow;
    bool upper = y >= 6 && y <= 28, lower = y >= 36 && y <= 58;
    bool panel_x = x >= 10 && x <= 53;
    if ((upper || lower) && panel_x) {
        int top = upper ? 6 : 36, bottom = upper ? 28 : 58;
        if (y == top || x == 10) return ramp(kWood, 9);
        if (y == bottom || x == 53) return ramp(kWood, 21);
        return ramp(kWood, 14 + static_cast<int>(std::sin(y * 0.4 + x * 0.05) * 1.5));
    }
    return ramp(kWood, 17 + static_cast<int>(std::sin(x * 0.7 + y * 0.1) * 1.5) + (hash(x, y, 7) < 30 ? -1 : 0));
}

// ---- floors ----

// Parquet in a basket weave of short boards.
uint8_t paint_parquet(int x, int y, int) {
    int bx = x / 16, by = y / 16;
    bool across = (bx + by) % 2 == 0;
    int along = across ? y % 16 : x % 16;
    int strip = along / 4;
    if (along % 4 == 3) return ramp(kWood, 8);
    int shade = 13 + (bx * 3 + by * 5 + strip * 7) % 5;
    int grain = static_cast<int>(std::sin((across ? x : y) * 1.3 + strip) * 1.2);
    return ramp(kWood, shade + grain);
}

// Black and white checker tiles.
uint8_t paint_scacchi(int x, int y, int) {
    if (x % 16 == 0 || y % 16 == 0) return ramp(kGrey, 12);
    bool dark = (x / 16 + y / 16) % 2 == 1;
    return dark ? ramp(kGrey, 4 + (hash(x, y, 8) < 40 ? 1 : 0)) : ramp(kGrey, 19 + (hash(x, y, 8) < 40 ? 1 : 0));
}

// White marble with grey veins, in large slabs.
uint8_t paint_marmo(int x, int y, int) {
    if (x % 32 == 0 || y % 32 == 0) return ramp(kGrey, 15);
    double v = std::sin(x * 0.11 + y * 0.07 + 2.0 * std::sin(y * 0.13 + x * 0.05));
    if (std::fabs(v) < 0.06) return ramp(kGrey, 14 + hash(x, y, 9) % 3);
    if (std::fabs(v) < 0.14) return ramp(kGrey, 17);
    return ramp(kGrey, 19 + (hash(x, y, 10) < 60 ? 1 : 0));
}

// Terracotta tiles with grey joints.
uint8_t paint_cotto(int x, int y, int) {
    if (x % 16 == 0 || y % 16 == 0) return ramp(kGrey, 14);
    int tile = (x / 16) * 3 + (y / 16) * 7;
    int h = hash(x, y, 11);
    if (tile % 3 == 0) return ramp(kWood, 19 + (h < 60 ? 1 : 0));
    return ramp(kRed, 16 + tile % 2 + (h < 50 ? -1 : 0));
}

// ---- ceiling ----

uint8_t paint_soffitto(int x, int y, int) { return hash(x, y, 12) < 40 ? ramp(kGrey, 18) : ramp(kGrey, 19); }

// ---- pictures ----

// Hills under a summer sky with the sun and a house.
uint8_t paint_paesaggio(int x, int y, int) {
    if (uint8_t f = frame_texel(x, y)) return f;
    float hill1 = 36 + 6 * std::sin(x * 0.09f), hill2 = 44 + 5 * std::sin(x * 0.13f + 2.0f);
    if (distance(static_cast<float>(x), static_cast<float>(y), 46, 16) < 5) return kYellow;
    if (x >= 16 && x <= 24 && y >= static_cast<int>(hill1) - 6 && y < static_cast<int>(hill1)) {
        if (y < static_cast<int>(hill1) - 4) return ramp(kRed, 14);
        return x == 20 ? ramp(kWood, 10) : ramp(kGrey, 19);
    }
    if (y >= hill2) return ramp(kGreen, 12 + (hash(x, y, 13) < 60 ? 1 : 0));
    if (y >= hill1) return ramp(kGreen, 16 + (hash(x, y, 14) < 40 ? 1 : 0));
    return ramp(kBlue, 22 + y / 6);
}

// A sailing boat on the sea under a pale sky.
uint8_t paint_marina(int x, int y, int) {
    if (uint8_t f = frame_texel(x, y)) return f;
    if (y >= 50) return kBeige;
    if (y >= 32) {
        bool wave = (x + y * 3) % 11 == 0;
        return wave ? ramp(kBlue, 27) : ramp(kBlue, 12 + (y - 32) / 4);
    }
    // The boat: a hull and a sail.
    if (y >= 29 && y < 32 && x >= 22 + (y - 29) && x <= 40 - (y - 29)) return ramp(kWood, 10);
    if (x >= 30 && x <= 31 && y >= 12 && y < 29) return ramp(kWood, 8);
    if (y >= 12 && y < 28 && x > 31 && x < 31 + (y - 12) * 10 / 16) return ramp(kGrey, 20);
    if (distance(static_cast<float>(x), static_cast<float>(y), 14, 14) < 3.5f) return kYellow;
    return ramp(kBlue, 26 + y / 10);
}

// A lady in a red dress before a dark green curtain.
uint8_t paint_ritratto(int x, int y, int) {
    if (uint8_t f = frame_texel(x, y)) return f;
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    float face = std::pow((fx - 32) / 8.5f, 2.0f) + std::pow((fy - 25) / 11.0f, 2.0f);
    float hair = std::pow((fx - 32) / 11.5f, 2.0f) + std::pow((fy - 23) / 14.0f, 2.0f);
    if (face < 1.0f) {
        if ((x == 29 || x == 35) && y == 23) return ramp(kWood, 6);
        if (y == 31 && x >= 30 && x <= 34) return ramp(kRed, 18);
        return ramp(kRed, 28 - (x > 35 ? 1 : 0));
    }
    if (hair < 1.0f && y < 32) return ramp(kWood, 7 + (hash(x, y, 15) < 80 ? 1 : 0));
    if (y >= 37 && std::fabs(fx - 32) < (y - 37) * 0.9f + 8) return ramp(kRed, 15 + (x + y) % 7 / 3);
    if (y >= 34 && y < 37 && std::fabs(fx - 32) < 3) return ramp(kRed, 27);
    return ramp(kGreen, 5 + (x + y / 4) % 6 / 3);
}

// Blocks of primary colour between black lines.
uint8_t paint_astratto(int x, int y, int) {
    if (uint8_t f = frame_texel(x, y)) return f;
    if (x == 22 || x == 23 || y == 40 || y == 41 || (x >= 46 && x <= 47) || (y == 18 && x < 23) ||
        (y == 52 && x > 47))
        return ramp(kGrey, 1);
    if (x < 22 && y < 18) return ramp(kBlue, 16);
    if (x > 23 && y < 40) return ramp(kRed, 19);
    if (x > 47 && y > 52) return kYellow;
    return ramp(kGrey, 20);
}

// Flowers in a blue vase before a dark wall.
uint8_t paint_fiori(int x, int y, int) {
    if (uint8_t f = frame_texel(x, y)) return f;
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (y >= 40 && y <= 56 && std::fabs(fx - 32) < 8 - std::fabs(fy - 48) * 0.25f) return ramp(kBlue, 14 + (x < 30 ? 3 : 0));
    if (y >= 57) return ramp(kWood, 12);
    static const float kBlooms[6][3] = {{24, 18, 0}, {32, 12, 1}, {41, 17, 2}, {28, 26, 1}, {38, 27, 0}, {33, 21, 2}};
    for (const auto& b : kBlooms) {
        float d = distance(fx, fy, b[0], b[1]);
        if (d < 1.5f) return kYellow;
        if (d < 4.5f) {
            int kind = static_cast<int>(b[2]);
            return kind == 0 ? ramp(kRed, 20) : kind == 1 ? ramp(kPurple, 22) : ramp(kGrey, 20);
        }
    }
    // Stems from the vase's mouth up to the blooms.
    for (const auto& b : kBlooms) {
        float t = (40 - fy) / (40 - b[1]);
        if (t > 0 && t < 1 && std::fabs(fx - (32 + (b[0] - 32) * t)) < 0.8f) return ramp(kGreen, 12);
    }
    return ramp(kWood, 5 + (hash(x, y, 16) < 50 ? 1 : 0));
}

// Houses under a night sky, windows lit, the moon.
uint8_t paint_citta(int x, int y, int) {
    if (uint8_t f = frame_texel(x, y)) return f;
    static const int kTops[8] = {30, 22, 36, 18, 28, 40, 24, 34};
    int column = (x - 4) / 7;
    int top = kTops[column % 8];
    if (y >= top) {
        bool window = (x - 4) % 7 >= 2 && (x - 4) % 7 <= 4 && y % 5 >= 2 && y % 5 <= 3 && y < 58;
        if (window) return hash(column, y / 5, 17) < 150 ? kYellow : ramp(kBlue, 4);
        return ramp(kGrey, 4 + column % 3);
    }
    if (distance(static_cast<float>(x), static_cast<float>(y), 48, 12) < 5) return ramp(kGrey, 20);
    if (hash(x, y, 18) < 4) return ramp(kGrey, 18);
    return ramp(kBlue, 4 + y / 10);
}

// ---- carpets ----

// A red rug with a navy border and a medallion.
uint8_t paint_persiano(int x, int y, int) {
    int edge = std::min(std::min(x, y), std::min(kSize - 1 - x, kSize - 1 - y));
    if (edge < 2) return ramp(kWood, 30);
    if (edge < 8) return (x + y) % 6 < 3 && edge > 3 && edge < 7 ? ramp(kWood, 29) : ramp(kBlue, 8);
    if (edge < 9) return ramp(kWood, 29);
    int d = std::abs(x - 32) + std::abs(y - 32);
    if (d < 6) return ramp(kWood, 30);
    if (d < 14) return ramp(kBlue, 9 + d % 3);
    if (d == 14 || d == 15) return ramp(kWood, 28);
    bool motif = (x % 8 == 4 && y % 8 == 4) || ((x + 4) % 8 == 4 && (y + 4) % 8 == 4 && d > 20);
    if (motif) return ramp(kWood, 27);
    return ramp(kRed, 11 + (hash(x, y, 19) < 60 ? 1 : 0));
}

// A blue rug with a cream geometric pattern.
uint8_t paint_tappeto(int x, int y, int) {
    int edge = std::min(std::min(x, y), std::min(kSize - 1 - x, kSize - 1 - y));
    if (edge < 3) return ramp(kWood, 30);
    if (edge < 5) return ramp(kBlue, 10);
    int cx = x % 16 - 8, cy = y % 16 - 8;
    if (std::abs(cx) + std::abs(cy) == 5 || (cx == 0 && cy == 0)) return ramp(kWood, 30);
    return ramp(kBlue, 15 + (hash(x, y, 20) < 50 ? 1 : 0));
}

// A striped runner.
uint8_t paint_stuoia(int x, int y, int) {
    static const int kBands[8][2] = {{kWood, 28}, {kRed, 14}, {kWood, 28}, {kGreen, 13},
                                     {kWood, 30}, {kRed, 17}, {kWood, 28}, {kWood, 16}};
    const int* band = kBands[(y / 4) % 8];
    return ramp(band[0], band[1] - ((x + y) % 4 == 0 ? 1 : 0));
}

// The bonus model's picture: its light moves over two frames.
uint8_t paint_quadro(int x, int y, int frame) {
    if (uint8_t f = frame_texel(x, y)) return f;
    return ramp(kPurple, 10 + ((x + y + frame * 16) % kSize) * 20 / kSize);
}

// ---- the laboratory (lab.pal) ----

// Light panels with seams and a blue band.
uint8_t paint_lab_wall(int x, int y, int) {
    if (y >= 38 && y <= 41) return ramp(kLabBlue, 16);
    if (y == 37 || y == 42) return ramp(kGrey, 12);
    if (x % 32 == 0 || y % 32 == 0) return ramp(kGrey, 13);
    if (x % 32 == 3 && (y % 32 == 3 || y % 32 == 28)) return ramp(kGrey, 10);
    return ramp(kGrey, 17 + (hash(x, y, 21) < 30 ? 1 : 0));
}

// Dark grey floor tiles with a yellow edge strip.
uint8_t paint_lab_floor(int x, int y, int) {
    if (x % 32 == 0 || y % 32 == 0) return ramp(kGrey, 14);
    bool dark = (x / 32 + y / 32) % 2 == 0;
    return ramp(kGrey, (dark ? 8 : 10) + (hash(x, y, 22) < 50 ? 1 : 0));
}

// Ceiling panels with light boxes.
uint8_t paint_lab_ceiling(int x, int y, int) {
    if (x % 32 == 0 || y % 32 == 0) return ramp(kGrey, 11);
    int lx = x % 32, ly = y % 32;
    if (lx > 8 && lx < 24 && ly > 8 && ly < 24) return lx == 16 ? ramp(kGrey, 17) : ramp(kGrey, 20);
    return ramp(kGrey, 15);
}

// The simulator's screen: a green trace moving over four frames.
uint8_t paint_screen(int x, int y, int frame) {
    if (x < 2 || y < 2 || x > 61 || y > 61) return ramp(kGrey, 3);
    double wave = 32 + 14 * std::sin((x + frame * 16) * 0.2) * std::cos((x - frame * 8) * 0.07);
    if (std::fabs(y - wave) < 1.5) return ramp(3, 26);
    if (x % 12 == 0 || y % 12 == 0) return ramp(3, 8);
    return ramp(3, 3);
}

// Rows of lit buttons on a control desk; a third of them blink over the
// two frames.
uint8_t paint_panel(int x, int y, int frame) {
    static const int kRows[4] = {5, kLabYellow, 3, kLabBlue};
    if (x % 10 >= 2 && x % 10 <= 6 && y % 14 >= 4 && y % 14 <= 8) {
        int row = (y / 14) % 4;
        int h = hash(x / 10, y / 14, 23);
        bool lit = h < 128;
        if (h % 3 == 0 && frame == 1) lit = !lit;
        return ramp(kRows[row], lit ? 24 : 14);
    }
    return ramp(kGrey, 6 + (x + y) % 2);
}

}  // namespace

std::vector<DemoTextureSet> demo_room_texture_sets() {
    // The painters draw these; the pattern is not used.
    const DemoPattern none = DemoPattern::kPlaster;
    return {
        {"par.rwb",
         {{"carta", none, 0, 1, paint_carta},
          {"intonaco", none, 0, 1, paint_intonaco},
          {"muro", none, 0, 1, paint_muro},
          {"azzurro", none, 0, 1, paint_azzurro},
          {"piastrel", none, 0, 1, paint_piastrelle},
          {"legno", none, 0, 1, paint_legno},
          {"verde", none, 0, 1, paint_verde},
          {"portal", none, 0, 1, paint_portal},
          {"labmuro", none, 0, 1, paint_lab_wall}}},
        {"pav.rwb",
         {{"parquet", none, 0, 1, paint_parquet},
          {"piastre", none, 0, 1, paint_scacchi},
          {"marmo", none, 0, 1, paint_marmo},
          {"cotto", none, 0, 1, paint_cotto},
          {"labpav", none, 0, 1, paint_lab_floor},
          {"asfalt01", none, 0, 1, demo_pavement_texel}}},
        {"sof.rwb", {{"soffitto", none, 0, 1, paint_soffitto}, {"labsof", none, 0, 1, paint_lab_ceiling}}},
        {"qua.rwb",
         {{"quadro", none, 0, 2, paint_quadro},
          {"paesag", none, 0, 1, paint_paesaggio},
          {"marina", none, 0, 1, paint_marina},
          {"ritratto", none, 0, 1, paint_ritratto},
          {"astratto", none, 0, 1, paint_astratto},
          {"fiori", none, 0, 1, paint_fiori},
          {"citta", none, 0, 1, paint_citta},
          {"schermo", none, 0, 4, paint_screen},
          {"pannello", none, 0, 2, paint_panel}}},
        {"tap.rwb",
         {{"persiano", none, 0, 1, paint_persiano},
          {"tappeto", none, 0, 1, paint_tappeto},
          {"stuoia", none, 0, 1, paint_stuoia},
          {"tenda", DemoPattern::kStripes, kGreen - 1, 1}}},
    };
}
