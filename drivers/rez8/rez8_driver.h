// REZ8DDOS: the display device driver. It owns the 8-bit screen and the
// mouse cursor while the engine's display is open, draws the engine's
// polygons in software into camera rasters and copies the damaged parts of
// them to the screen (vga_screen.h).
//
// Built twice from the same sources: into the platform library (tests bind
// it in-process with RwDefaultDeviceTable(rez8_driver_init)) and as the
// driver file "REZ8DDOS.rwd", a shared object whose entry "_rwdev" the
// engine's driver search finds; the file resolves the engine and platform
// calls it makes against the program that loads it.
//
// What the driver decides for itself:
// - Screen modes 640 x 480, 320 x 200 and 320 x 240 at 8 bits (query 13,
//   controls 3 and 4); the display opens in 640 x 480 or 320 x 200.
// - Textures are 64 x 64 texels a frame; texel 0 is see-through.
// - A device colour (colorToDevice) is 0x00RRGGBB; it is matched to the
//   palette when drawn, so it survives palette changes. Control 1011 and
//   nearestColorIndex answer palette indexes.
// - The palette is the DAC's: setPalette writes it (8-bit values, shifted to
//   6 bits), getPalette and colour matching read it back, and the shade,
//   blend and colour tables are rebuilt whenever it changed.
// - Mouse positions in controls 1041 to 1054 are those of the cursor
//   shape's top-left corner; the pointer's hot spot lies kRez8CursorHotSpot
//   pixels right of and below it. Shape pixels of value 0 are see-through;
//   without a shape the driver shows its own arrow. Buttons read as 2 for
//   the first (left) button, 8 for the second and 32 for the third.
#pragma once

#include <cstdint>

#include "engine/core/rw_device.h"

struct EngineInstance;

constexpr int32_t kRez8TextureSize = 64;      // texels across and down one frame
constexpr int32_t kRez8MaxPolygonVertices = 32;
constexpr int kRez8CursorHotSpot = 24;
constexpr int kRez8ShadeLevels = 32;          // shades 0 .. 31.0, one table each
constexpr int32_t kRez8FirstButton = 2;
constexpr int32_t kRez8SecondButton = 8;
constexpr int32_t kRez8ThirdButton = 32;

// Control codes beyond the engine's (Part of the device contract).
enum : int32_t {
    kRez8ControlSetMode = 3,
    kRez8ControlDescribeMode = 4,
    kRez8ControlColour = 1011,
    kRez8ControlText = 1021,
    kRez8ControlCursorClip = 1041,
    kRez8ControlCursorMove = 1042,
    kRez8ControlMouseRead = 1044,
    kRez8ControlCursorShape = 1052,
    kRez8ControlCursorHide = 1053,
    kRez8ControlCursorShow = 1054,
};

// The 20-byte answer of control 4: width, height, depth, then the graphics
// kit's number for the mode and its page count.
struct Rez8ModeRecord {
    int32_t width, height, depth;
    int32_t kit_mode;
    int32_t pages;
};
static_assert(sizeof(Rez8ModeRecord) == 20);

// The 24-byte buffer of control 1021: one short text at (x, y) in palette
// colour `colour` on `background` (a negative background leaves the screen
// behind the letters).
struct Rez8TextRecord {
    int32_t x, y;
    char text[8];
    int32_t colour;
    int32_t background;
};
static_assert(sizeof(Rez8TextRecord) == 24);

extern const DeviceCaps kRez8DeviceCaps;

// Fills the table with the driver's values and operations; 1.
int32_t rez8_driver_init(DeviceTable* table);

// The driver file's entry (C linkage, exported as "_rwdev"): returns the
// init above.
extern "C" RwDeviceInitFn _rwdev(const char* parameter, intptr_t reserved, EngineInstance* engine);
