// Video modes of the 2D system: the screen size after every mode change,
// the display mode and panel layout the 2D screens draw into, and the way
// back to text mode.
#pragma once

#include <cstdint>

#include "game/shell/play_state.h"  // g_display_mode

// Largest x and y of the current video mode.
extern int32_t g_screen_max_x;
extern int32_t g_screen_max_y;

struct LayoutRect {
    int16_t x, y, width, height;
};
// The screen rectangles of the control-panel layout.
struct PanelLayout {
    LayoutRect view_window;  // the 3D window
    LayoutRect info_line;    // the scrolling message line
    LayoutRect idea_box;
    // The base name of the Ideas screen's picture (".pcx" in ima.lib), and
    // three words the layout record has always carried after it.
    char idea_picture[9];
    int16_t idea_flags[3];
};
extern PanelLayout g_panel_layout;
constexpr PanelLayout kDefaultPanelLayout = {
    {20, 20, 400, 300}, {20, 409, 400, 51}, {460, 30, 160, 160}, "ideasnet", {1, 1, 0}};

// The kit's mode numbers the game uses.
constexpr int kVideoModeAdopt = -1;
constexpr int kVideoMode320x240 = 22;
constexpr int kVideoMode640x480 = 25;

// Reads the largest x and y of the current mode.
void store_screen_size();
// Changes the video mode keeping the mouse cursor's shape and visibility.
void set_video_mode(int mode);
// Back to the text screen for the exit: mode 3 (7 without colour), light
// grey on black, cleared, the text cursor at the top left and shown.
void restore_text_mode();
// Clears the 3D window of the panel layout in display mode 0 (standard
// colour 0), the whole page otherwise.
void clear_view_area();
