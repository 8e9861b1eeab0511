// What the laboratory's monitor screens (register, hall of fame, patients)
// share: the "monitor.pcx" background with its title, picture buttons whose
// label is lit when they are on, the level names, cleared areas and the
// left clicks of their loops.
#pragma once

#include <cstdint>

// "Student", "Assistant", "Professor", "Guru"; a level outside 1 to 4 is
// taken as the nearest of them.
const char* level_name(int level);

// Picture buttons along the foot of a screen.
enum ButtonKind { kThirdWidthButton, kFullWidthButton };
constexpr int kButtonTop = 413;
constexpr int kButtonBottom = 479;
constexpr int kButtonLabelY = 445;

struct ScreenButton {
    ButtonKind kind;
    int x;           // the picture's left edge
    int label_x;     // the label's centre
    int x0, x1;      // the click area, kButtonTop..kButtonBottom high
    const char* label;
    int16_t state;   // 1 on, 0 off, -1 not drawn yet
};

// Draws the button's picture and its label (red when on, grey when off),
// only when the state changes.
void draw_screen_button(ScreenButton* button, int on);
// 1 when the button is on and the point lies in its click area.
int button_clicked(const ScreenButton& button, int x, int y);

// The opening of a monitor screen: the cursor hidden (its visibility is
// returned), the arrow shape, clipped to the screen; a fade to black; the
// background and the title. The screen stays black until fade_in_monitor.
int open_monitor_screen(const char* title);
// Up to the laboratory palette.
void fade_in_monitor();
// The cursor shown for the screen's loop.
void show_monitor_cursor();
// The closing of a screen that returns to the laboratory: a fade to black
// (the page cleared, the palette put back for the laboratory) and the
// cursor as the screen found it.
void close_monitor_screen(int cursor_was_shown);

// Text on a monitor screen, the cursor out of the way: draw_text in font 3
// from the left, with y naming the text's top (justification none, far
// side).
void draw_screen_text(const char* text, int x, int y, int colour);
// The same typed character by character (typewriter_text; y names the
// line the letters stand on).
void type_screen_text(const char* text, int x, int y, int colour);
// Fills a rectangle with standard colour 0.
void clear_area(int x0, int y0, int x1, int y1);
void clear_card_area();     // 41..598 x 41..337
void clear_message_band();  // 41..600 x 301..337

// One poll of a screen's loop: the common keys, the mouse, the platform's
// pump. 1 when the left button went down since the last poll, with the
// pointer's place. A button already held when the loop starts (the click
// that opened the screen) is not a click.
struct LeftClicks {
    int32_t held = 1;
    int kept = 0;  // a click made during wait, where it was made
    int kept_x = 0, kept_y = 0;
    void start();
    int next(int* x, int* y);
    // Waits the milliseconds with the mouse watched: the first click made
    // meanwhile is the next poll's, at the place where it was made.
    void wait(int milliseconds);
};
