/*
 * Loads the five game fonts from the sup archive into heap buffers registered with the font
 * module, and draws text with them. draw_text renders up to two offset style passes and then the
 * text itself on top. text_box sizes a framed, filled box from the text's extent, draws it, and
 * places the text through draw_text. Boxes that do not stay save the screen first and restore it
 * afterwards.
 */
#include "game/screen/text_drawing.h"

#include <cstring>
#include <memory>
#include <new>

#include "game/screen/cursor.h"
#include "game/screen/fonts.h"
#include "game/screen/input.h"
#include "game/screen/palettes.h"
#include "game/screen/saved_screens.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/lib_archive.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_draw.h"

const char* const kGameFontNames[kGameFontCount] = {
    "CASINO19.FGF", "BLOCK05.FGF", "CLASIC08.FGF", "CLASIC12.FGF", "PLAZA14.FGF",
};

namespace {

struct GameFontSlot {
    int slot = 0;
    std::unique_ptr<uint8_t[]> memory;
};
GameFontSlot g_fonts[kGameFontCount];

constexpr int kTypewriterMs = 20;
constexpr int kBoxSecondMs = 1000;

// Numbers 0 to kStandardColourCount-1 go through the standard table; any other value, negatives
// included, is used as a raw colour.
int standard(int colour) {
    return colour >= 0 && colour < kStandardColourCount ? g_standard_colours[colour] : colour;
}

void pass(const char* text, int length, int x, int y, int colour, int unclipped) {
    GfxSetColor(colour);
    GfxMoveTo(x, y);
    if (unclipped) font_draw_unclipped(text, length);
    else font_draw(text, length);
}

}  // namespace

void load_fonts() {
    int handle = archive_handle(kArchiveSup);
    for (int i = 0; i < kGameFontCount; ++i) {
        const char* name = kGameFontNames[i];
        // A size of 0 or less is fatal, so each font buffer allocated below holds at least one
        // byte.
        int32_t size = lib_find_member(name, handle);
        if (size <= 0) fatal_error(kErrorFont, name);
        GameFontSlot& font = g_fonts[i];
        font.memory.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
        if (!font.memory) fatal_error(kErrorMemory, "font buffer");
        if (lib_read_member(name, font.memory.get(), handle) != kLibOk) fatal_error(kErrorFont, name);
        font.slot = font_register(font.memory.get(), static_cast<size_t>(size));
        if (font.slot == 0) fatal_error(kErrorFont, "font handle");
    }
    font_select(g_fonts[kFontPanel].slot);
    font_set_space_width(font_text_width("_", 1));
}

void free_fonts() {
    for (GameFontSlot& font : g_fonts) {
        if (font.slot != 0) font_unregister(font.slot);
        font.slot = 0;
        font.memory.reset();
    }
    font_free(-1);
}

int game_font_slot(int font) { return font >= 0 && font < kGameFontCount ? g_fonts[font].slot : 0; }

void draw_text(const char* text, int font, int x, int y, int colour, int style, int shadow_colour, int hjust,
               int vjust, int unclipped) {
    font_select(game_font_slot(font));
    font_set_justification(hjust, vjust);
    int length = static_cast<int>(std::strlen(text));
    // Offset passes come first, so the main pass drawn last stays on top. Shadow is one pass 2
    // pixels down-right. Raised is black up-left and white down-right, and sunken is the reverse.
    // Other styles draw only the main pass.
    switch (style) {
        case kStyleShadow: pass(text, length, x + 2, y + 2, standard(shadow_colour), unclipped); break;
        case kStyleRaised:
            pass(text, length, x - 1, y - 1, standard(kColourBlack), unclipped);
            pass(text, length, x + 1, y + 1, standard(kColourWhite), unclipped);
            break;
        case kStyleSunken:
            pass(text, length, x - 1, y - 1, standard(kColourWhite), unclipped);
            pass(text, length, x + 1, y + 1, standard(kColourBlack), unclipped);
            break;
        default: break;
    }
    pass(text, length, x, y, standard(colour), unclipped);
}

void typewriter_text(const char* text, int font, int x, int y, int colour) {
    int was_shown = hide_cursor_if_shown();
    font_select(game_font_slot(font));
    font_set_justification(-1, -1);
    GfxSetColor(standard(colour));
    // Each character sits in a fixed cell the width of an underscore: with a 9-pixel cell, the
    // third character goes at x + 18.
    int cell = font_text_width("_", 1);
    for (int i = 0; text[i] != '\0'; ++i) {
        GfxMoveTo(x + i * cell, y);
        font_draw_unclipped(text + i, 1);
        delay_ms(kTypewriterMs);
    }
    show_cursor_again(was_shown);
}

void text_box(const char* text, int centre_x, int centre_y, int x, int y, int font, int text_colour,
              int frame_colour, int fill_colour, int style, int text_shadow_colour, int box_shadow,
              int box_shadow_colour, int kind) {
    font_select(game_font_slot(font));
    int length = static_cast<int>(std::strlen(text));
    int descent = font_get_descent();
    // Half-sizes: text extent plus a 16-pixel margin plus 2 per style step. Text 100 wide with
    // style 1 gives hw = (100 + 16 + 2) / 2 = 59.
    int hw = (font_text_width(text, length) + 16 + 2 * style) / 2;
    int hh = (font_text_height(text, length) + descent + 16 + 2 * style) / 2;
    // With the centring flags off, (x, y) is the box's top-left corner, since the centre is x +
    // hw.
    int cx = centre_x ? g_screen_max_x / 2 : x + hw;
    int cy = centre_y ? g_screen_max_y / 2 : y + hh;

    int was_shown = hide_cursor_if_shown();
    // Only self-removing boxes save into the message slot, the same slot the volume popup uses.
    if (kind != kBoxStays) save_screen(kSlotMessage);
    if (box_shadow) {
        GfxSetColor(standard(box_shadow_colour));
        // The shadow is the box shifted 6 pixels right and down, drawn first so that only its
        // lower-right edges show.
        GfxFillRect(cx - hw + 6, cy - hh + 6, cx + hw + 6, cy + hh + 6);
    }
    GfxSetColor(standard(fill_colour));
    GfxFillRect(cx - hw, cy - hh, cx + hw, cy + hh);
    GfxSetColor(standard(frame_colour));
    GfxDrawBox(cx - hw, cy - hh, cx + hw, cy + hh);
    GfxSetBoxBorderWidths(2, 2);
    GfxDrawBox(cx - hw + 2, cy - hh + 2, cx + hw - 2, cy + hh - 2);
    GfxSetBoxBorderWidths(1, 1);
    // The text is shifted up-left by the style value and up by half the descent, and drawn
    // unclipped.
    draw_text(text, font, cx - style, cy - style - descent / 2, text_colour, style, text_shadow_colour, 0, 0, 1);

    if (kind == kBoxWaitsInput) {
        wait_any_input();
        restore_screen(kSlotMessage);
    } else if (kind == kBoxWaitsSecond) {
        delay_ms(kBoxSecondMs);
        restore_screen(kSlotMessage);
    }
    show_cursor_again(was_shown);
}

void show_message(const char* text, int kind) {
    text_box(text, 1, 1, 0, 0, kFontTitle, kColourYellow, kColourPanelBlue, kColourLightGrey, kStyleShadow,
             kColourBlack, 1, kColourDarkGrey, kind);
}
