/*
 * Builds the game's five FGF fonts from the 8 x 16 VGA font. Each font's recipe scales the glyph
 * ink sideways and resamples the rows to the recipe's height. The block font uses hand-drawn
 * five-row glyphs where kBlockGlyphs has one and falls back to its recipe elsewhere.
 * demo_font_glyphs picks a glyph for each character, fgf_encode checks the glyphs and packs them
 * into one file, and add_demo_fonts adds each font to the sup archive under its game name.
 */
#include "demo/demo_fonts.h"

#include <algorithm>
#include <string_view>

#include "game/screen/fonts.h"
#include "game/screen/text_drawing.h"
#include "game/shell/archives.h"
#include "platform/vga_text_font.h"

namespace {

// How a game font is made from the 8 x 16 font: columns and rows of the
// source per output pixel (halves OR two source pixels together), output
// rows, and the width of a space.
struct FontRecipe {
    // Only the ink columns are scaled. For example, 2/1 turns 7 ink columns into 14, and 1/2 turns
    // them into 3.
    int x_num, x_den;  // output width = ink width x num / den
    int rows;          // output height
    // The width a glyph with no ink gets.
    int space;
};
// A height of 19 grows the 16 source rows by picking one source row per output row. A height of 8
// halves them by ORing rows in pairs.
constexpr FontRecipe kRecipes[kGameFontCount] = {
    {2, 1, 19, 8},   // title, large
    {1, 2, 8, 2},    // block, small
    {1, 2, 8, 3},    // small panel text
    {1, 1, 16, 4},   // panel text
    {1, 1, 16, 4},   // plaza
};

// The block font's capitals, digits and signs, drawn by hand five rows
// high ('#' ink); lower case letters take the capitals. Other characters
// come from the 8 x 16 font like the rest.
struct BlockGlyph {
    char character;
    const char* rows[5];
};
constexpr BlockGlyph kBlockGlyphs[] = {
    {'A', {".##.", "#..#", "####", "#..#", "#..#"}},  {'B', {"###.", "#..#", "###.", "#..#", "###."}},
    {'C', {".###", "#...", "#...", "#...", ".###"}},  {'D', {"###.", "#..#", "#..#", "#..#", "###."}},
    {'E', {"####", "#...", "###.", "#...", "####"}},  {'F', {"####", "#...", "###.", "#...", "#..."}},
    {'G', {".###", "#...", "#.##", "#..#", ".###"}},  {'H', {"#..#", "#..#", "####", "#..#", "#..#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},       {'J', {"..##", "...#", "...#", "#..#", ".##."}},
    {'K', {"#..#", "#.#.", "##..", "#.#.", "#..#"}},  {'L', {"#...", "#...", "#...", "#...", "####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},  {'O', {".##.", "#..#", "#..#", "#..#", ".##."}},
    {'P', {"###.", "#..#", "###.", "#...", "#..."}},  {'Q', {".##.", "#..#", "#..#", "#.##", ".###"}},
    {'R', {"###.", "#..#", "###.", "#.#.", "#..#"}},  {'S', {".###", "#...", ".##.", "...#", "###."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},       {'U', {"#..#", "#..#", "#..#", "#..#", ".##."}},
    {'V', {"#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#..#", "#..#", ".##.", "#..#", "#..#"}},  {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'Z', {"####", "...#", ".##.", "#...", "####"}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}},       {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}},       {'3', {"###", "..#", ".##", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}},       {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}},       {'7', {"###", "..#", "..#", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}},       {'9', {"###", "#.#", "###", "..#", "###"}},
    {'!', {"#", "#", "#", ".", "#"}},                 {'.', {".", ".", ".", ".", "#"}},
    {',', {".", ".", ".", "#", "#"}},                 {':', {".", "#", ".", "#", "."}},
    {'-', {"...", "...", "###", "...", "..."}},       {'?', {"###", "..#", ".##", "...", ".#."}},
    {'/', {"..#", "..#", ".#.", "#..", "#.."}},       {'%', {"#.#", "..#", ".#.", "#..", "#.#"}},
    {'(', {".#", "#.", "#.", "#.", ".#"}},            {')', {"#.", ".#", ".#", ".#", "#."}},
    {'\'', {"#", "#", ".", ".", "."}},               {'"', {"#.#", "#.#", "...", "...", "..."}},
    {'+', {"...", ".#.", "###", ".#.", "..."}},       {'=', {"...", "###", "...", "###", "..."}},
    {'*', {"...", "#.#", ".#.", "#.#", "..."}},
};
constexpr int kBlockSpace = 3;

// The hand-drawn glyph of the block font, or false.
bool block_glyph(int character, FgfGlyph* glyph) {
    // Lower case is folded into capitals before the lookup, so 'a' finds the 'A' drawing.
    if (character >= 'a' && character <= 'z') character -= 'a' - 'A';
    if (character == ' ') {
        glyph->width = kBlockSpace;
        glyph->height = 5;
        glyph->rows.assign(5, 0);
        return true;
    }
    for (const BlockGlyph& b : kBlockGlyphs) {
        if (b.character != character) continue;
        int ink = static_cast<int>(std::string_view(b.rows[0]).size());
        // Every drawing is at most five wide, so it fits in one byte per row with the leftmost
        // pixel in the top bit. That byte count matches what fgf_encode expects for widths up to
        // 8.
        glyph->width = ink + 1;  // a gap after the letter
        glyph->height = 5;
        glyph->rows.assign(5, 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < ink; ++x)
                if (b.rows[y][x] == '#') glyph->rows[static_cast<size_t>(y)] |= static_cast<uint8_t>(0x80 >> x);
        return true;
    }
    // A character that is not in the table falls back to the 8 x 16 font, using the block recipe.
    return false;
}

bool source_pixel(const uint8_t* glyph, int x, int y) {
    if (x < 0 || x >= kVgaFontWidth || y < 0 || y >= kVgaFontHeight) return false;
    // Positions outside the 8 x 16 cell read as no ink, so halving can safely read past the last
    // ink column.
    return (glyph[y] >> (7 - x)) & 1;
}

FgfGlyph make_glyph(int character, const FontRecipe& recipe) {
    const uint8_t* source = vga_font_glyph(static_cast<uint8_t>(character));
    // Only the horizontal extent of the ink is measured. All 16 rows are resampled, so the
    // baseline stays where it was.
    int left = kVgaFontWidth, right = -1;
    for (int y = 0; y < kVgaFontHeight; ++y)
        for (int x = 0; x < kVgaFontWidth; ++x)
            if (source_pixel(source, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    FgfGlyph g;
    g.height = recipe.rows;
    if (right < left) {  // no ink: a space
        g.width = recipe.space;
        g.rows.assign(static_cast<size_t>((g.width + 7) / 8 * g.height), 0);
        return g;
    }
    int ink = right - left + 1;
    int out_ink = std::max(1, ink * recipe.x_num / recipe.x_den);
    // The gap after the letter is 2 pixels when doubling and 1 otherwise. For example, the title
    // font turns 7 ink columns into 14 plus 2, for a width of 16 and 2 bytes per row.
    g.width = out_ink + std::max(1, recipe.x_num / recipe.x_den);  // a gap after the letter
    int row_bytes = (g.width + 7) / 8;
    g.rows.assign(static_cast<size_t>(row_bytes * g.height), 0);
    for (int oy = 0; oy < g.height; ++oy) {
        // Rows: nearest when growing, two ORed together when halving.
        int sy0 = oy * kVgaFontHeight / g.height;
        // When halving 16 rows to 8, output row oy reads source rows 2oy and 2oy + 1. When growing
        // to 19, sy1 equals sy0, the floor of oy x 16 / 19.
        int sy1 = g.height < kVgaFontHeight ? (oy + 1) * kVgaFontHeight / g.height - 1 : sy0;
        for (int ox = 0; ox < out_ink; ++ox) {
            int sx0 = left + ox * recipe.x_den / recipe.x_num;
            // Halving reads the pair left + 2ox and left + 2ox + 1. Doubling reads column left +
            // ox / 2 twice.
            int sx1 = recipe.x_den > recipe.x_num ? sx0 + recipe.x_den / recipe.x_num - 1 : sx0;
            bool on = false;
            for (int sy = sy0; sy <= sy1 && !on; ++sy)
                for (int sx = sx0; sx <= sx1 && !on; ++sx) on = source_pixel(source, sx, sy);
            if (on) g.rows[static_cast<size_t>(oy * row_bytes + ox / 8)] |= static_cast<uint8_t>(0x80 >> (ox % 8));
        }
    }
    return g;
}

}  // namespace

std::vector<uint8_t> fgf_encode(const std::vector<FgfGlyph>& glyphs) {
    // Any breach gives an empty result: the wrong glyph count, a size over 255, or a rows buffer
    // whose length is not the row byte count times the height.
    if (glyphs.size() != static_cast<size_t>(kFontGlyphs)) return {};
    // Every glyph cell is sized by the widest row in bytes and the tallest glyph, with both at
    // least 1.
    int a = 1, b = 1;
    for (const FgfGlyph& g : glyphs) {
        if (g.width < 0 || g.width > 255 || g.height < 0 || g.height > 255) return {};
        if (g.rows.size() != static_cast<size_t>((g.width + 7) / 8 * g.height)) return {};
        a = std::max(a, (g.width + 7) / 8);
        b = std::max(b, g.height);
    }
    if (a * b > 255 * 255) return {};
    std::vector<uint8_t> out(fgf_file_size(a, b), 0);
    out[0] = static_cast<uint8_t>(a);
    out[1] = static_cast<uint8_t>(b);
    for (int i = 0; i < kFontGlyphs; ++i) {
        const FgfGlyph& g = glyphs[static_cast<size_t>(i)];
        out[kFgfHeaderSize + i] = static_cast<uint8_t>(g.width);
        out[kFgfHeaderSize + kFontGlyphs + i] = static_cast<uint8_t>(g.height);
        // A glyph's rows are copied as they are to the start of its cell, i x a x b bytes past the
        // cells offset. The widths table comes right after the header, followed by the heights
        // table.
        std::copy(g.rows.begin(), g.rows.end(), out.begin() + static_cast<long>(kFgfCellsOffset) + i * a * b);
    }
    return out;
}

std::vector<FgfGlyph> demo_font_glyphs(int font) {
    // A font number out of range falls back to the panel recipe, and then none of the block
    // drawings apply.
    const FontRecipe& recipe = kRecipes[font < 0 || font >= kGameFontCount ? kFontPanel : font];
    std::vector<FgfGlyph> glyphs;
    for (int c = kFontFirstChar; c < kFontFirstChar + kFontGlyphs; ++c) {
        FgfGlyph block;
        if (font == kFontBlock && block_glyph(c, &block)) glyphs.push_back(block);
        else glyphs.push_back(make_glyph(c, recipe));
    }
    return glyphs;
}

// When encoding fails, this returns empty bytes, and add_demo_fonts still adds the member with
// those empty bytes.
std::vector<uint8_t> demo_font(int font) { return fgf_encode(demo_font_glyphs(font)); }

void add_demo_fonts(DemoDrive& drive) {
    for (int font = 0; font < kGameFontCount; ++font)
        demo_add_member(drive, kArchiveSup, kGameFontNames[font], demo_font(font));
}
