/*
 * Opens the 3D engine, creates the main camera and light, and keeps the camera's viewport and view
 * window in step with g_view_rect. start_3d_engine runs these steps in order: engine, screen size,
 * view rect, camera, palette, device colours, light. Any failure on the way ends in fatal_error.
 * apply_viewport is also called by set_view_size whenever the view is resized.
 */
#include "game/world/view/engine_start.h"

#include "engine/core/rw_camera.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_device.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_vector.h"
#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/palettes.h"
#include "game/screen/video_modes.h"
#include "game/shell/fatal_error.h"
#include "game/shell/play_state.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/display_modes.h"
#include "platform/run_time.h"

Camera* g_main_camera = nullptr;
Light* g_main_light = nullptr;
int16_t g_screen_width = 0;
int16_t g_screen_height = 0;
int16_t g_panel_shown = 1;
int16_t g_view_rect[4] = {0, 0, 0, 0};
float g_view_window_size = 1.0f;
uint32_t g_device_white = 0;
uint32_t g_device_black = 0;
float g_forward_speed = 0.0f, g_side_speed = 0.0f, g_turn_speed = 0.0f, g_tilt = 0.0f, g_tilt_active = 0.0f;

namespace {

// Closes the engine, then the fatal error of a failed camera or light.
[[noreturn]] void fail_after_open(const char* what) {
    int32_t error = RwTakeLastError();
    RwCloseEngine();
    // A last error of 3 while creating the camera becomes a memory error. Every other failure,
    // including any failure of the light, becomes a system error.
    fatal_error(error == 3 && what[0] == 'c' ? kErrorMemory : kErrorSystem, what);
}

// Control 1011 answers the device colour (palette index) of three floats.
uint32_t device_colour(float r, float g, float b) {
    float colour[3] = {r, g, b};
    return static_cast<uint32_t>(RwControlDevice(1011, 0, colour, sizeof colour));
}

}  // namespace

void level_view(Camera* camera) {
    RwV3d look;
    RwGetCameraLookAt(camera, &look);
    // Flattening the look-at and setting up to world up removes any tilt, and g_tilt is zeroed to
    // match.
    look.y = 0.0f;
    RwNormaliseVectorInPlace(&look);
    RwSetCameraLookAt(camera, look.x, look.y, look.z);
    g_tilt = 0.0f;
    RwSetCameraLookUp(camera, 0.0f, 1.0f, 0.0f);
}

void apply_viewport(Camera* camera) {
    int x = g_view_rect[0], y = g_view_rect[1], width = g_view_rect[2], height = g_view_rect[3];
    RwSetCameraViewport(camera, x, y, width, height);
    RwInvalidateCamera(camera);
    // The mouse is read so the cursor test below sees its current position.
    read_mouse();
    clip_pointer_to_view();
    // Outside the clip window shrunk by a pixel on every side: the arrow.
    if (g_cursor.set_up &&
        !(g_input.mouse_x > g_cursor.clip_x0 && g_input.mouse_x < g_cursor.clip_x1 &&
          g_input.mouse_y > g_cursor.clip_y0 && g_input.mouse_y < g_cursor.clip_y1))
        select_cursor(9);
    float v = g_view_window_size;
    // The longer side keeps the window size v and the shorter one is scaled by the aspect ratio;
    // for example, 640 x 480 with v at 1 gives 1 x 0.75.
    if (width >= height) {
        RwSetCameraViewWindow(camera, v, v * static_cast<float>(height) / static_cast<float>(width));
    } else {
        RwSetCameraViewWindow(camera, v * static_cast<float>(width) / static_cast<float>(height), v);
    }
    if (g_game_mode == kGameModeCity) scroll_backdrop_to_heading();
}

void start_3d_engine() {
    // Random numbers are seeded from the clock once, at engine start.
    rt_srand(static_cast<uint32_t>(rt_time()));

    DisplayOption options[3] = {{1003, 8}, {1001, 640}, {1002, 480}};
    int32_t status = 0;
    if (!RwOpenEngine("DOSMOUSE", &status, 3, options)) {
        // An open status of 1 to 3 reports the graphics card, 4 reports the mouse, and anything
        // else reports the system. fatal_error does not return.
        if (status >= 1 && status <= 3) fatal_error(kErrorGraphicsCard, "init 3d engine");
        if (status == 4) fatal_error(kErrorMouse, "init 3d engine");
        fatal_error(kErrorSystem, "init 3d engine");
    }

    // One 16-bit variable serves both queries; each result is copied into its global before the
    // next query.
    int16_t size = 0;
    RwQueryDevice(kRwQueryScreenHeight, &size, sizeof size);
    g_screen_height = size;
    RwQueryDevice(kRwQueryScreenWidth, &size, sizeof size);
    g_screen_width = size;

    // With the panel shown, the view starts in the panel's window; otherwise it covers the whole
    // screen.
    if (g_panel_shown) {
        g_view_rect[0] = g_panel_layout.view_window.x;
        g_view_rect[1] = g_panel_layout.view_window.y;
        g_view_rect[2] = g_panel_layout.view_window.width;
        g_view_rect[3] = g_panel_layout.view_window.height;
    } else {
        g_view_rect[0] = 0;
        g_view_rect[1] = 0;
        g_view_rect[2] = g_screen_width;
        g_view_rect[3] = g_screen_height;
    }

    g_main_camera = RwCreateCamera(640, 480, nullptr);
    if (g_main_camera == nullptr) fail_after_open("camera");

    g_view_window_size = 1.0f;
    // Zeroed before the first apply_viewport, whose city scroll keeps the vertical offset it
    // reads.
    RwSetCameraBackdropOffset(g_main_camera, 0, 0);
    apply_viewport(g_main_camera);

    RwSetCameraBackgroundColor(g_main_camera, 0.54f, 0.67f, 0.73f);
    // Set to look along +z before levelling, so the camera starts facing that way with no tilt.
    RwSetCameraLookAt(g_main_camera, 0.0f, 0.0f, 1.0f);
    level_view(g_main_camera);
    g_forward_speed = g_side_speed = g_turn_speed = g_tilt_active = 0.0f;

    load_palette("vorn.pal");
    RwSetTextureDithering(1);

    // Asked for after vorn.pal is loaded, so white and black are looked up in that palette.
    g_device_white = device_colour(1.0f, 1.0f, 1.0f);
    g_device_black = device_colour(0.0f, 0.0f, 0.0f);

    g_main_light = RwCreateLight(kRwDirectionalLight, 0.5f, -1.0f, -0.3f, 1.0f);
    if (g_main_light == nullptr) fail_after_open("light");
}
