/*
 * Keeps one emulated 80 x 25 text screen in a single file-scope struct that every function here
 * shares. The graphics-kit calls move the cursor and write cells, the DAC setters change the 16
 * colours, and the snapshot functions turn the cells into UTF-8 or hex for tests. Each visible
 * change bumps a generation counter. text_screen_generation also compares the cells with a private
 * copy, so direct writes through text_screen_cells are noticed too.
 */
#include "platform/text_screen.h"

#include <cstring>

namespace {

constexpr int kCellCount = kTextColumns * kTextRows;
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kModeAttribute = 0x07;

// The 16 colours of text mode 3 as the BIOS loads them, in 6-bit steps.
constexpr DacColour kDefaultDac[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// generation only increases, wrapping as a uint32_t; the member defaults together with make_mode_3
// give the mode-3 start.
struct TextScreen {
    TextCell cells[kCellCount];
    DacColour dac[16];
    int cursor_row = 0;
    int cursor_column = 0;
    bool cursor_shown = true;
    bool active = true;
    uint8_t attribute = kModeAttribute;  // the graphics kit's text attribute
    uint32_t generation = 0;
};

TextScreen make_mode_3() {
    TextScreen screen;
    for (TextCell& cell : screen.cells) cell = {kBlank, kModeAttribute};
    std::memcpy(screen.dac, kDefaultDac, sizeof screen.dac);
    return screen;
}

// Starts in mode 3 without any call to text_screen_reset.
TextScreen g_screen = make_mode_3();
// Null until set; GfxClearPage then does nothing while a graphics mode is shown.
void (*g_graphics_page_clearer)() = nullptr;

void changed() { ++g_screen.generation; }

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The source and destination overlap, hence memmove. The freed bottom row takes the current
// attribute, not the mode attribute.
void scroll_up() {
    std::memmove(g_screen.cells, g_screen.cells + kTextColumns, sizeof(TextCell) * (kCellCount - kTextColumns));
    for (int x = 0; x < kTextColumns; ++x)
        g_screen.cells[kCellCount - kTextColumns + x] = {kBlank, g_screen.attribute};
}

// Code page 437 as Unicode. The control range is drawn as the glyphs the
// adapter shows for it; 0 is a blank cell.
constexpr uint16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Emits one to three bytes; kCp437 entries are uint16_t, so the four-byte form never arises.
// Example: 0x00E9 gives C3 A9.
void append_utf8(std::string* out, uint32_t code) {
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

TextCell* text_screen_cells() { return g_screen.cells; }

// The text attribute and the generation survive the reset, so later text keeps its colour and the
// counter still moves forward. The final changed() counts the reset itself.
void text_screen_reset() {
    uint8_t attribute = g_screen.attribute;
    uint32_t generation = g_screen.generation;
    g_screen = make_mode_3();
    g_screen.attribute = attribute;
    g_screen.generation = generation;
    changed();
}

bool text_screen_active() { return g_screen.active; }

void text_screen_set_active(bool active) {
    if (g_screen.active == active) return;
    g_screen.active = active;
    changed();
}

void text_screen_set_dac(int index, DacColour colour) {
    // Indices outside 0 to 15 are ignored, and each component keeps only its low 6 bits: a red of
    // 64 becomes 0.
    if (index < 0 || index > 15) return;
    g_screen.dac[index] = {static_cast<uint8_t>(colour.red & 63), static_cast<uint8_t>(colour.green & 63),
                           static_cast<uint8_t>(colour.blue & 63)};
    changed();
}

DacColour text_screen_dac(int index) {
    if (index < 0 || index > 15) return {0, 0, 0};
    return g_screen.dac[index];
}

void text_screen_cursor(int* row, int* column, bool* shown) {
    if (row != nullptr) *row = g_screen.cursor_row;
    if (column != nullptr) *column = g_screen.cursor_column;
    if (shown != nullptr) *shown = g_screen.cursor_shown;
}

void GfxSetTextCursor(int row, int column) {
    // Out-of-range positions are clamped, not rejected: row 30, column -2 lands at row 24, column
    // 0.
    g_screen.cursor_row = clamp(row, 0, kTextRows - 1);
    g_screen.cursor_column = clamp(column, 0, kTextColumns - 1);
    changed();
}

void GfxShowTextCursor(int show) {
    g_screen.cursor_shown = show != 0;
    changed();
}

void GfxWriteText(const char* text, int length) {
    if (text == nullptr || length <= 0) return;
    for (int i = 0; i < length; ++i) {
        // Every byte is stored as a character, control bytes such as a newline included; only the
        // advance below moves to the next row.
        int at = g_screen.cursor_row * kTextColumns + g_screen.cursor_column;
        g_screen.cells[at] = {static_cast<uint8_t>(text[i]), g_screen.attribute};
        if (++g_screen.cursor_column == kTextColumns) {
            g_screen.cursor_column = 0;
            // Filling the last cell of row 24 scrolls the screen and leaves the cursor at column 0
            // of the bottom row.
            if (++g_screen.cursor_row == kTextRows) {
                scroll_up();
                g_screen.cursor_row = kTextRows - 1;
            }
        }
    }
    changed();
}

void GfxSetTextAttribute(int foreground, int background) {
    // Keeps only four bits of each colour, so foreground 14 on background 1 gives 0x1E and
    // foreground 17 wraps to 1. This is not counted as a change and affects only later writes and
    // clears.
    g_screen.attribute = static_cast<uint8_t>(((background & 0x0F) << 4) | (foreground & 0x0F));
}

void GfxClearPage() {
    // While a graphics mode is shown, the cells are left alone.
    if (!g_screen.active) {
        if (g_graphics_page_clearer != nullptr) g_graphics_page_clearer();
        return;
    }
    for (TextCell& cell : g_screen.cells) cell = {kBlank, g_screen.attribute};
    changed();
}

void text_screen_set_graphics_page_clearer(void (*clear)()) { g_graphics_page_clearer = clear; }

std::string text_screen_snapshot() {
    std::string out;
    // Three bytes per cell, the longest form append_utf8 writes, plus one newline per row.
    out.reserve(kCellCount * 3 + kTextRows);
    for (int y = 0; y < kTextRows; ++y) {
        for (int x = 0; x < kTextColumns; ++x) append_utf8(&out, kCp437[g_screen.cells[y * kTextColumns + x].character]);
        out.push_back('\n');
    }
    return out;
}

std::string text_screen_attribute_snapshot() {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(kCellCount * 2 + kTextRows);
    for (int y = 0; y < kTextRows; ++y) {
        for (int x = 0; x < kTextColumns; ++x) {
            uint8_t attribute = g_screen.cells[y * kTextColumns + x].attribute;
            out.push_back(kHex[attribute >> 4]);
            out.push_back(kHex[attribute & 15]);
        }
        out.push_back('\n');
    }
    return out;
}

uint32_t cp437_to_unicode(uint8_t character) { return kCp437[character]; }

uint32_t text_screen_generation() {
    // Programs write the cells directly, as they wrote the screen memory;
    // such writes show as a difference from the cells last seen here.
    static TextCell seen[kCellCount];
    if (std::memcmp(seen, g_screen.cells, sizeof seen) != 0) {
        std::memcpy(seen, g_screen.cells, sizeof seen);
        changed();
    }
    return g_screen.generation;
}
