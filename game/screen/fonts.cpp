/*
 * Draws bitmap text from FGF font images held in a fixed table of slots. font_register checks an
 * image's header and glyph sizes, takes the first free slot and makes it current. It then flips
 * each glyph's rows in place and measures the descent from 'A'. font_load_file does the same for a
 * file and leaves the image owned by the slot. One walk over the string acts on escape pairs
 * (underline toggle, colour) and hands each printable character on; measuring and drawing both use
 * it. Spacing, underline offset and justification are shared settings applied to whichever font is
 * current.
 */
#include "game/screen/fonts.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "kits/graphics/gfx_draw.h"
#include "platform/dos_files.h"

namespace {

struct FontSlot {
    // cell is the header's first byte times its second, and every glyph gets a cell of that many
    // bytes.
    int cell = 0;            // A x B bytes; 0: the slot is free
    // Points either into a caller's image or into owned.
    uint8_t* data = nullptr; // the FGF image
    int descent = 0;
    std::unique_ptr<uint8_t[]> owned;  // the image of font_load_file
};

FontSlot g_slots[kFontSlots];
// Slots are numbered from 1 so that 0 can mean none.
int g_current = 0;  // slot number, 0 none
int g_spacing = 0;
int g_underline_offset = 2;
int g_hjust = -1;
int g_vjust = -1;
// draw copies the text here, at most kFontStringMax bytes, and walks the copy.
char g_copy[kFontStringMax];

// Bytes per glyph row at one bit per pixel, rounded up: a width of 9 gives 2.
int row_bytes(int width) { return (width + 7) / 8; }

uint8_t* widths(const FontSlot& f) { return f.data + kFgfHeaderSize; }
uint8_t* heights(const FontSlot& f) { return f.data + kFgfHeaderSize + kFontGlyphs; }
uint8_t* cell_of(const FontSlot& f, int c) {
    // Glyph c sits (c - kFontFirstChar) cells past the start of the cell table.
    return f.data + kFgfCellsOffset + static_cast<size_t>(c - kFontFirstChar) * f.cell;
}

FontSlot* current() { return g_current > 0 ? &g_slots[g_current - 1] : nullptr; }

// Walks a string as the font sees it: the escapes act, the drawable
// characters are handed on.
struct Walker {
    virtual void glyph(int c) = 0;
    virtual void underline() {}
    virtual void colour(int) {}
    virtual ~Walker() = default;
};

// The escape byte consumes the next byte: '_' toggles underlining and anything else is taken as a
// colour. Bytes below kFontFirstChar or above kFontEscape are skipped.
void walk(const char* text, int length, Walker& w) {
    for (int i = 0; i < length; ++i) {
        auto b = static_cast<uint8_t>(text[i]);
        if (b == kFontEscape) {
            // An escape at the very end has nothing to take with it.
            if (i + 1 >= length) return;
            auto next = static_cast<uint8_t>(text[++i]);
            if (next == '_') w.underline();
            else w.colour(next);
        } else if (b >= kFontFirstChar && b < kFontEscape) {
            w.glyph(b);
        }
    }
}

int bounded_length(const char* text, int length) {
    if (text == nullptr || length < 1) return 0;
    // strnlen stops at a NUL, so "AB" with length 10 gives 2. A null text or a length below 1
    // gives 0.
    return static_cast<int>(strnlen(text, static_cast<size_t>(length)));
}

int text_width(const FontSlot& f, const char* text, int length, int spacing) {
    struct : Walker {
        const FontSlot* f;
        int spacing, sum = 0;
        // Every glyph adds its spacing, the last one included.
        void glyph(int c) override { sum += widths(*f)[c - kFontFirstChar] + spacing; }
    } w;
    w.f = &f;
    w.spacing = spacing;
    walk(text, length, w);
    return w.sum;
}

// Height is the tallest glyph in the text. Escapes and skipped bytes do not count.
int text_height(const FontSlot& f, const char* text, int length) {
    struct : Walker {
        const FontSlot* f;
        int most = 0;
        void glyph(int c) override {
            int h = heights(*f)[c - kFontFirstChar];
            if (h > most) most = h;
        }
    } w;
    w.f = &f;
    walk(text, length, w);
    return w.most;
}

void draw(const char* text, int length, bool clipped) {
    FontSlot* f = current();
    length = bounded_length(text, length);
    if (f == nullptr || length < 1) return;
    // Longer text is cut to kFontStringMax bytes.
    if (length > kFontStringMax) length = kFontStringMax;
    std::memcpy(g_copy, text, static_cast<size_t>(length));

    int x = GfxGetX();
    int y_at_call = GfxGetY();
    // The glyph row is placed at the pen's y plus the font's descent.
    int y = y_at_call + f->descent;
    if (g_hjust >= 0) {
        int w = text_width(*f, g_copy, length, 0);
        // Width is measured with spacing 0. For a width of 41, hjust 0 moves x left by 20, hjust 1
        // by 40, and any negative value leaves x unchanged.
        x -= ((g_hjust + 1) * (w - 1)) / 2;
    }
    if (g_vjust >= 0) {
        int h = text_height(*f, g_copy, length);
        // For a height of 12 and a descent of 3, vjust 0 moves y by 8 / 2 = 4 and vjust 1 by 8.
        auto product = static_cast<int8_t>((g_vjust + 1) * (h - 1 - f->descent));
        y += product / 2;
    }

    struct : Walker {
        FontSlot* f;
        bool clipped, underlining = false;
        int x, y, underline_row, underline_x = 0;
        void glyph(int c) override {
            int w = widths(*f)[c - kFontFirstChar];
            int h = heights(*f)[c - kFontFirstChar];
            GfxMoveTo(x, y);
            if (clipped) GfxDrawMonoBitmapClipped(cell_of(*f, c), w, h);
            else GfxDrawMonoBitmap(cell_of(*f, c), w, h);
            x += w + g_spacing;
        }
        // The first toggle records the start x. The second draws a one-pixel line from there to
        // the right edge of the last glyph, excluding its spacing. A toggle left unmatched draws
        // nothing.
        void underline() override {
            if (!underlining) {
                underline_x = x;
            } else {
                int x1 = x - g_spacing - 1;
                if (clipped) GfxFillRectClipped(underline_x, underline_row, x1, underline_row);
                else GfxFillRect(underline_x, underline_row, x1, underline_row);
            }
            underlining = !underlining;
        }
        void colour(int c) override { GfxSetColor(c); }
    } w;
    w.f = f;
    w.clipped = clipped;
    w.x = x;
    w.y = y;
    // The pen's y plus any vertical justification shift, plus the underline offset.
    w.underline_row = y - f->descent + g_underline_offset;
    walk(g_copy, length, w);
    // The pen ends after the last glyph's spacing but back on the y it had at the call, so
    // consecutive draws continue the same line.
    GfxMoveTo(w.x, y_at_call);
}

// Empties the slot without touching owned, so an image loaded from a file stays allocated. Clears
// the current font if it was this slot.
void release(int slot) {
    FontSlot& f = g_slots[slot - 1];
    f.cell = 0;
    f.data = nullptr;
    f.descent = 0;
    if (g_current == slot) g_current = 0;
}

}  // namespace

int font_register(uint8_t* data, size_t size) {
    // Returns 0 for a null or short image, a zero cell, a size below fgf_file_size for the
    // header's dimensions, a glyph too large for its cell, or when no slot is free. The image is
    // changed in place and kept by pointer, so it must outlive the slot.
    if (data == nullptr || size < kFgfCellsOffset) return 0;
    int cell = data[0] * data[1];
    if (cell == 0 || size < fgf_file_size(data[0], data[1])) return 0;
    for (int i = 0; i < kFontGlyphs; ++i) {
        int w = data[kFgfHeaderSize + i];
        int h = data[kFgfHeaderSize + kFontGlyphs + i];
        // For example, a 2 x 10 header gives a cell of 20 bytes, and a glyph 9 wide and 11 high
        // needs 2 * 11 = 22 bytes, so it is rejected.
        if (row_bytes(w) * h > cell) return 0;
    }
    int slot = 0;
    for (int i = 0; i < kFontSlots && slot == 0; ++i)
        if (g_slots[i].cell == 0) slot = i + 1;
    if (slot == 0) return 0;

    FontSlot& f = g_slots[slot - 1];
    f.cell = cell;
    f.data = data;
    g_current = slot;

    // The kit draws bitmaps bottom row first.
    for (int c = kFontFirstChar; c < kFontFirstChar + kFontGlyphs; ++c) {
        int r = row_bytes(widths(f)[c - kFontFirstChar]);
        int h = heights(f)[c - kFontFirstChar];
        uint8_t* glyph = cell_of(f, c);
        // Row k is swapped with row h - 1 - k for the first h / 2 rows, so an odd middle row stays
        // in place.
        for (int k = 0; k < h / 2; ++k)
            std::swap_ranges(glyph + k * r, glyph + (k + 1) * r, glyph + (h - 1 - k) * r);
    }

    // The descent: the empty rows at the bottom of "A".
    int r = row_bytes(widths(f)['A' - kFontFirstChar]);
    const uint8_t* a = cell_of(f, 'A');
    int first = 0;
    while (first < cell && a[first] == 0) ++first;
    // Counts the zero bytes at the start of the flipped 'A', which is now its bottom. Four zero
    // bytes at one byte per row give a descent of 4, and a blank 'A' gives 0.
    f.descent = r > 0 && first < cell ? first / r : 0;
    return slot;
}

int font_load_file(const char* path) {
    int handle = dos_open(path, kDosRead);
    if (handle < 0) return 0;
    int64_t length = dos_file_length(handle);
    // No FGF file is larger than 96 cells of 255 x 255 bytes.
    if (length < 0 || static_cast<uint64_t>(length) > fgf_file_size(255, 255)) {
        dos_close(handle);
        return 0;
    }
    auto size = static_cast<size_t>(length);
    // At least one byte is allocated, so new[] is never asked for zero.
    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
    int32_t got = image ? dos_read(handle, image.get(), static_cast<uint32_t>(size)) : -1;
    dos_close(handle);
    // A short read fails just like a failed read.
    if (got < 0 || static_cast<size_t>(got) != size) return 0;
    int slot = font_register(image.get(), size);
    // The slot takes ownership only on success. Otherwise the buffer is freed when the function
    // returns.
    if (slot != 0) g_slots[slot - 1].owned = std::move(image);
    return slot;
}

void font_unregister(int slot) {
    // A negative slot empties every slot. Slot numbers out of range are ignored, and owned images
    // are kept.
    if (slot < 0) {
        for (int s = 1; s <= kFontSlots; ++s) release(s);
        return;
    }
    if (slot >= 1 && slot <= kFontSlots) release(slot);
}

void font_free(int slot) {
    // Like font_unregister, but it also frees the image that a loaded file left in the slot.
    if (slot < 0) {
        for (int s = 1; s <= kFontSlots; ++s) font_free(s);
        return;
    }
    if (slot < 1 || slot > kFontSlots) return;
    release(slot);
    g_slots[slot - 1].owned.reset();
}

void font_select(int slot) {
    // Empty slots and numbers out of range leave the current font unchanged.
    if (slot >= 1 && slot <= kFontSlots && g_slots[slot - 1].cell != 0) g_current = slot;
}

void font_set_space_width(int pixels) {
    FontSlot* f = current();
    if (f == nullptr) return;
    // Writes the first glyph's width into the font image itself, clamped to 0..255.
    widths(*f)[0] = static_cast<uint8_t>(pixels < 0 ? 0 : pixels > 255 ? 255 : pixels);
}

int font_text_width(const char* text, int length) {
    FontSlot* f = current();
    length = bounded_length(text, length);
    if (f == nullptr || length < 1) return 0;
    return text_width(*f, text, length, g_spacing);
}

int font_text_height(const char* text, int length) {
    FontSlot* f = current();
    length = bounded_length(text, length);
    if (f == nullptr || length < 1) return 0;
    return text_height(*f, text, length);
}

void font_set_spacing(int pixels) { g_spacing = pixels; }
void font_set_underline_offset(int pixels) { g_underline_offset = pixels; }

// A negative value turns off justification in that direction when drawing.
void font_set_justification(int horizontal, int vertical) {
    g_hjust = static_cast<int8_t>(horizontal);
    g_vjust = static_cast<int8_t>(vertical);
}

int font_get_current() { return g_current; }
int font_get_descent() { return current() != nullptr ? current()->descent : 0; }
int font_get_hjust() { return g_hjust; }
int font_get_vjust() { return g_vjust; }

void font_version(int* major, int* minor) {
    *major = 2;
    *minor = 3;
}

// The clipped variant goes through the kit's clipped bitmap and fill calls, and the unclipped one
// through the plain calls.
void font_draw(const char* text, int length) { draw(text, length, true); }
void font_draw_unclipped(const char* text, int length) { draw(text, length, false); }
