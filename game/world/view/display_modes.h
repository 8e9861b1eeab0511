// The three display modes of the 3D view: 0 the control-panel layout at
// 640 x 480, 1 the full view at 640 x 480, 2 the full view at 320 x 200;
// each with its video mode and its size step of the view, remembered per
// mode for the whole run.
#pragma once

#include <cstdint>

// The current size step (0..4) and the step remembered for each display
// mode; both keep their values from one play cycle to the next.
extern int16_t g_view_size_step;
extern int16_t g_mode_view_steps[3];

// 0..4 stores the step, -1 applies the current one again, other values do
// nothing.
void set_view_size(int step);
// The screen rectangle (x, y, width, height) of the view at a size step in
// a display mode; false for another mode.
bool view_rect_for_step(int display_mode, int step, int16_t rect[4]);
// 1 when a device mode of the size at 8 bits a pixel was set, else 0.
int select_device_mode(int width, int height);
// The device mode of the size, and the 2D system takes the video mode the
// driver set.
void switch_device_mode(int width, int height);
// The panel pictures of display mode 0, the palette and the brain film.
void draw_control_panel();
// Confines the pointer to the 3D window of the layout: the panel's window
// in display mode 0, the view itself in the full-view modes.
void clip_pointer_to_view();
