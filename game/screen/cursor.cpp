/*
 * Drives the mouse cursor, which the device draws, through RwControlDevice controls. All state
 * lives in g_cursor, and each routine returns at once while set_up is 0. init_cursor sets the
 * device colours, loads the shapes from the archive member, selects shape 0 and clips to the
 * screen. release_cursor hides the cursor and destroys its rasters. Changes of shape or clip
 * window are sent with the cursor hidden and then shown again if it was shown, and screen
 * positions are shifted by kCursorOffset into device coordinates.
 */
#include "game/screen/cursor.h"

#include <cstdlib>
#include <utility>

#include "engine/core/rw_device.h"
#include "engine/core/rw_raster.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_stream.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/lib_archive.h"

// set_up 0 keeps every routine inert until init_cursor, and current -1 means no shape has been
// sent yet.
CursorState g_cursor = {0, 0, {}, -1, 0, 0, 0, 0, 0, 0};

namespace {

enum : int32_t {
    kControlColour = 1011,
    kControlCursorClip = 1041,
    kControlCursorMove = 1042,
    kControlReadMouse = 1044,
    kControlCursorShape = 1052,
    kControlCursorHide = 1053,
    kControlCursorShow = 1054,
};

// Asks the device for its colour value for an RGB triple of floats from 0 to 1, and returns the
// device's answer as given.
int32_t device_colour(float r, float g, float b) {
    float rgb[3] = {r, g, b};
    return RwControlDevice(kControlColour, 0, rgb, sizeof rgb);
}

constexpr const char* kShapesMember = "cur.rwb";

// The whole member in a malloc block; null when it is missing, empty or
// cannot be read.
uint8_t* read_shapes_member(uint32_t* size) {
    int handle = archive_handle(kArchiveRwb);
    int32_t found = lib_find_member(kShapesMember, handle);
    // The member's size is taken from lib_find_member's result, so a result of 0 or less (missing
    // or empty) allocates nothing.
    if (found <= 0) return nullptr;
    auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(found)));
    if (bytes == nullptr) return nullptr;
    if (lib_read_member(kShapesMember, bytes, handle) != kLibOk) {
        std::free(bytes);
        return nullptr;
    }
    *size = static_cast<uint32_t>(found);
    return bytes;
}

void read_shapes() {
    uint32_t size = 0;
    uint8_t* bytes = read_shapes_member(&size);
    // A missing member counts as -1, so it takes the same fatal path as bytes that cannot be
    // opened as a stream.
    int read = bytes != nullptr ? read_cursor_shapes(bytes, size, g_cursor.shapes) : -1;
    std::free(bytes);
    // -1 reports the library error. A readable member with fewer than kCursorShapes rasters falls
    // through to the cursor error below.
    if (read < 0) fatal_error(kErrorLibrary, kShapesMember);
    // The shapes read so far go with release_cursor in the teardown.
    if (read < kCursorShapes) fatal_error(kErrorMouseCursor, kShapesMember);
}

}  // namespace

// Opens a read-only memory stream over the caller's bytes and reads RAST chunks in turn. It stops
// after ten, or when a find or read fails or yields null. Slots beyond the returned count are left
// untouched.
int read_cursor_shapes(const uint8_t* bytes, uint32_t size, Raster* shapes[kCursorShapes]) {
    StreamBlock block = {const_cast<uint8_t*>(bytes), size};
    Stream* stream = RwOpenStream(kRwStreamMemory, kRwStreamRead, &block);
    if (stream == nullptr) return -1;
    int read = 0;
    while (read < kCursorShapes) {
        Raster* raster = nullptr;
        if (!RwFindChunk(stream, kRwChunkRAST) || !RwReadChunk(stream, kRwChunkRAST, &raster, 0) || raster == nullptr)
            break;
        shapes[read++] = raster;
    }
    // The stream is closed on every path after it has been opened.
    RwCloseStream(stream, nullptr);
    return read;
}

void init_cursor() {
    g_cursor.white = device_colour(1.0f, 1.0f, 1.0f);
    g_cursor.black = device_colour(0.0f, 0.0f, 0.0f);
    // set_up is raised before the shapes are loaded because select_cursor and set_cursor_clip
    // below do nothing while it is 0.
    g_cursor.set_up = 1;
    g_cursor.shown = 0;
    // Nulled first so that release_cursor can tell loaded slots from empty ones.
    for (Raster*& shape : g_cursor.shapes) shape = nullptr;
    read_shapes();
    // Reset just before selecting shape 0, because select_cursor ignores a request for the shape
    // that is already current.
    g_cursor.current = -1;
    select_cursor(0);
    clip_cursor_to_screen();
}

void release_cursor() {
    if (!g_cursor.set_up) return;
    RwControlDevice(kControlCursorHide, 0, nullptr, 0);
    g_cursor.shown = 0;
    for (Raster*& shape : g_cursor.shapes) {
        if (shape != nullptr) RwDestroyRaster(shape);
        shape = nullptr;
    }
    g_cursor.set_up = 0;
    g_cursor.current = -1;
}

void hide_cursor() {
    if (!g_cursor.set_up) return;
    RwControlDevice(kControlCursorHide, 0, nullptr, 0);
    g_cursor.shown = 0;
}

void show_cursor() {
    if (!g_cursor.set_up) return;
    // No reading asked for: a click shorter than a pass is left for the
    // pass's own read of the mouse (every drawing shows the cursor again).
    RwControlDevice(kControlCursorShow, 0, nullptr, 0);
    g_cursor.shown = 1;
}

int is_cursor_shown() { return g_cursor.set_up && g_cursor.shown ? 1 : 0; }

int hide_cursor_if_shown() {
    if (!is_cursor_shown()) return 0;
    hide_cursor();
    return 1;
}

void show_cursor_again(int was_shown) {
    if (was_shown) show_cursor();
}

void select_cursor(int shape) {
    // Repeats of the current shape and numbers outside 0 to 9 are ignored.
    if (!g_cursor.set_up || shape == g_cursor.current || shape < 0 || shape >= kCursorShapes) return;
    Raster* raster = g_cursor.shapes[shape];
    // Shapes 1 to 8 need a raster. Shapes 0 and 9 are sent even when their slot is null.
    if (shape >= 1 && shape <= 8 && raster == nullptr) return;
    g_cursor.current = shape;
    int was_shown = hide_cursor_if_shown();
    // The control receives the address of the raster pointer.
    RwControlDevice(kControlCursorShape, 0, &raster, sizeof raster);
    show_cursor_again(was_shown);
}

int get_cursor_shape() { return g_cursor.current; }

void set_cursor_clip(int x0, int x1, int y0, int y1) {
    if (!g_cursor.set_up) return;
    // Reversed pairs are put in order before the clamping, so that the
    // window always lies on the screen.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > g_screen_max_x) x1 = g_screen_max_x;
    if (y1 > g_screen_max_y) y1 = g_screen_max_y;
    g_cursor.clip_x0 = x0;
    g_cursor.clip_x1 = x1;
    g_cursor.clip_y0 = y0;
    g_cursor.clip_y1 = y1;
    // The device rectangle is {left, top, width, height} in device coordinates. For example, clip
    // (10, 109, 20, 69) becomes {-14, -4, 100, 50}.
    int32_t rect[4] = {x0 - kCursorOffset, y0 - kCursorOffset, x1 - x0 + 1, y1 - y0 + 1};
    int was_shown = hide_cursor_if_shown();
    RwControlDevice(kControlCursorClip, 0, rect, sizeof rect);
    show_cursor_again(was_shown);
}

void clip_cursor_to_view() {
    const LayoutRect& view = g_panel_layout.view_window;
    // The last pixel is the start plus the size minus 1: a view 100 wide at x 10 clips x to
    // 10..109.
    set_cursor_clip(view.x, view.x + view.width - 1, view.y, view.y + view.height - 1);
}

void clip_cursor_to_screen() { set_cursor_clip(0, g_screen_max_x, 0, g_screen_max_y); }

void move_cursor(int x, int y) {
    if (!g_cursor.set_up) return;
    // The position is clamped into the stored clip window before the offset is applied.
    x = x < g_cursor.clip_x0 ? g_cursor.clip_x0 : x > g_cursor.clip_x1 ? g_cursor.clip_x1 : x;
    y = y < g_cursor.clip_y0 ? g_cursor.clip_y0 : y > g_cursor.clip_y1 ? g_cursor.clip_y1 : y;
    int32_t position[3] = {x - kCursorOffset, y - kCursorOffset, 0};
    RwControlDevice(kControlCursorMove, 0, position, sizeof position);
    // The show control also reads the mouse back at its new place.
    show_cursor();
}

int read_cursor_device(int32_t mouse[3]) {
    if (!g_cursor.set_up) return 0;
    // The buffer is zeroed so that any field the device leaves unwritten reads as 0.
    mouse[0] = mouse[1] = mouse[2] = 0;
    RwControlDevice(g_cursor.shown ? kControlCursorShow : kControlReadMouse, 0, mouse, 3 * sizeof(int32_t));
    return 1;
}
