// The game's text on the graphic screens: its five fonts, draw_text with
// its shadow, raised and sunken styles, the typewriter effect, and the
// framed text box that message boxes and prompts use. Colours are standard
// colour numbers.
#pragma once

enum GameFont {
    kFontTitle = 0,   // "CASINO19.FGF"
    kFontBlock = 1,   // "BLOCK05.FGF"
    kFontSmall = 2,   // "CLASIC08.FGF"
    kFontPanel = 3,   // "CLASIC12.FGF"
    kFontPlaza = 4,   // "PLAZA14.FGF"
    kGameFontCount = 5,
};
extern const char* const kGameFontNames[kGameFontCount];

enum TextStyle {
    kStyleNone = 0,
    kStyleShadow = 1,
    kStyleRaised = 2,
    kStyleSunken = 3,
};

// Box kinds: 0 the box stays, 1 waits for input, 2 waits a second; 1 and 2
// put the screen back afterwards.
enum BoxKind { kBoxStays = 0, kBoxWaitsInput = 1, kBoxWaitsSecond = 2 };

// The five fonts from "sup.lib": fatal error 8 when one is missing or
// cannot be read or registered, 18 when there is no memory.
void load_fonts();
// Frees the fonts that load_fonts made.
void free_fonts();
// The font module's slot of a game font (0 when not loaded).
int game_font_slot(int font);

void draw_text(const char* text, int font, int x, int y, int colour, int style, int shadow_colour, int hjust,
               int vjust, int unclipped);
void typewriter_text(const char* text, int font, int x, int y, int colour);
void text_box(const char* text, int centre_x, int centre_y, int x, int y, int font, int text_colour,
              int frame_colour, int fill_colour, int style, int text_shadow_colour, int box_shadow,
              int box_shadow_colour, int kind);
// The standard message box: yellow shadowed text in a grey box, centred.
void show_message(const char* text, int kind);
