// The game's side of the 3D engine: opening it once a play cycle with the
// main camera, the palette, texture dithering, the device colours and the
// one directional light; the viewport of the 3D view.
#pragma once

#include <cstdint>

struct Camera;
struct Light;

extern Camera* g_main_camera;
extern Light* g_main_light;
extern int16_t g_screen_width;
extern int16_t g_screen_height;
extern int16_t g_panel_shown;
// The screen rectangle of the 3D viewport: x, y, width, height.
extern int16_t g_view_rect[4];
extern float g_view_window_size;
// The device's white and black.
extern uint32_t g_device_white;
extern uint32_t g_device_black;
// Motion values of the main camera.
extern float g_forward_speed, g_side_speed, g_turn_speed, g_tilt, g_tilt_active;

// Opens the engine and makes the main camera and light; fatal error 3, 4,
// 17 or 18 on failure.
void start_3d_engine();
// Viewport and view window from g_view_rect; cursor shape 9 when the
// pointer is outside the view.
void apply_viewport(Camera* camera);
// Horizontal look-at, no tilt, up (0, 1, 0).
void level_view(Camera* camera);
