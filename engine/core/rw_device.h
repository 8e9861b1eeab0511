// The device driver interface: the operation table that a driver fills at
// binding, its capability record, driver choice by score, binding and
// release, the display open with its acceptance marks, and the query and
// control pass-throughs.
//
// The table is typed: value words, then one member per operation, in slot
// order (the slot numbers are given beside them). Optional operations may
// be null; the engine checks each before calling it.
#pragma once

#include <cstdint>

struct Camera;
struct Clump;
struct Matrix;
struct Polygon;
struct Raster;
struct Vertex;
struct DeviceTable;

constexpr int kRwRendererKinds = 64;

struct RwRect {
    int32_t x, y, width, height;
};

// A display option; bit 31 of the key is the acceptance mark that the
// driver's open and probe set on every key they accept.
struct DisplayOption {
    int32_t key;
    int32_t value;
};
constexpr uint32_t kRwOptionAccepted = 0x80000000u;

// Palette entries passed to and from drivers are 4 bytes: red, green, blue,
// unused.
constexpr int kRwPaletteEntryBytes = 4;

using RwRenderPolygonFn = int32_t (*)(Polygon* polygon, int32_t facing);
using RwDisplayFn = int32_t (*)(DeviceTable* table, int32_t* status, int32_t count, DisplayOption* options);

struct DeviceTable {
    // value slots 0..5
    int32_t depth;                 // 0: bits per pixel of device rasters
    int32_t driver_value;          // 1: the driver's own
    int32_t maxPolygonVertices;    // 2
    int32_t textureWidth;          // 3
    int32_t textureHeight;         // 4: one texture frame
    int32_t deviceFlags;           // 5: bit 0 keeps damage two frames

    int32_t (*createCamera)(Camera* camera, int32_t width, int32_t height);            // 6
    void (*destroyCamera)(Camera* camera);                                             // 7
    void (*beginCameraUpdate)(Camera* camera, intptr_t value);                         // 8
    void (*fillRectangle)(Camera* camera, const RwRect* rect);                         // 9
    void (*copyBackdropTile)(Camera* camera, const RwRect* source, int32_t x, int32_t y);  // 10
    void (*beginRectangle)(const RwRect* rect);                                        // 11
    void (*beforeClumpRender)(Clump* clump);                                           // 12, optional
    // flags: 1 dither, 2 gamma-correct, 4 make a mask; non-null on success
    Raster* (*convertRaster)(Raster* source, Raster* destination, int32_t flags);      // 13
    // result width x 65536 + height, 0 on failure
    int32_t (*readDeviceRaster)(void* source, int32_t mask, Raster* destination);      // 14
    Raster* (*copyCameraImage)(Camera* camera, Raster* raster);                        // 15
    RwRenderPolygonFn renderPolygon[kRwRendererKinds];                                 // 16..79
    RwRenderPolygonFn renderPolygonSorted[kRwRendererKinds];                           // 80..143
    void (*endCameraUpdate)(Camera* camera);                                           // 144
    void (*showRectangle)(Camera* camera, const RwRect* rect, int32_t flag);           // 145
    void (*releaseDevice)(DeviceTable* table);                                         // 146
    uint32_t (*colorToDevice)(const int32_t* rgb);                                     // 147
    void (*deviceToColor)(uint32_t value, int32_t* rgb);                               // 148
    intptr_t (*reserved)(intptr_t a, intptr_t b);                                      // 149
    int32_t (*query)(int32_t code, void* buffer, int32_t size);                        // 150, optional
    int32_t (*control)(int32_t code, int32_t index, void* buffer, int32_t size);       // 151, optional
    void (*destroyDeviceRaster)(Raster* raster);                                       // 152, optional
    // 4 bytes an entry (red, green, blue, unused)
    int32_t (*setPalette)(int32_t first, int32_t count, const uint8_t* entries);       // 153, optional
    int32_t (*getPalette)(int32_t first, int32_t count, uint8_t* entries);             // 154, optional
    void (*paletteChanged)(Camera* camera);                                            // 155, optional
    int32_t (*nearestColorIndex)(const uint8_t* rgb);                                  // 156
    RwDisplayFn openDisplay;                                                           // 157
    RwDisplayFn probeDisplay;                                                          // 158
    void (*closeDisplay)(DeviceTable* table);                                          // 159
    // mode 1: the run lies inside the view; 2: set clip codes
    void (*transformVertices)(Vertex* vertices, int32_t count, Matrix* matrix, Camera* camera, int32_t mode);  // 160

    // Beyond the slots, optional: on (1) while the scene-walk flag is on
    // and no render callback runs, the driver may hold back the polygons of
    // its sorted renderers and draw them later, in any order that leaves
    // the same pixels; off (0) draws what it holds at once. Nothing outside
    // the driver looks at the raster while drawing is held.
    void (*holdDrawing)(int32_t on);
};

// A driver's init: completes the defaulted table; nonzero on success.
using RwDeviceInitFn = int32_t (*)(DeviceTable* table);

// The capability record a driver answers query 12 with (a pointer to it).
struct DeviceCaps {
    char name[80];
    uint32_t unread[4];
    uint32_t cost1;          // scored as word / 8
    uint32_t cost2;          // word / 16
    uint32_t cost3;          // word / 128
    uint32_t capacity;       // compared against a requested minimum
    uint32_t capabilities;   // bit 8: stereo camera pairs
    uint32_t capability_masks[6];
    uint32_t preference_masks[6];
};
static_assert(sizeof(DeviceCaps) == 164);

// Query and control codes.
enum : int32_t {
    kRwQueryDepth = 1,
    kRwQueryPaletteSettable = 3,
    kRwQueryFirstPaletteEntry = 6,
    kRwQueryLastPaletteEntry = 7,
    kRwQueryCaps = 12,
    kRwQueryModeCount = 13,
    kRwQueryScreenWidth = 1001,
    kRwQueryScreenHeight = 1002,
};

// Resets the table to the defaults (no driver), then calls init (none: 1).
int32_t RwDefaultDeviceTable(RwDeviceInitFn init);
// Binds a driver by name (none: "RWDEVICE"); "NullDevice" as name or
// parameter binds the built-in null device. The engine's table or null.
DeviceTable* RwBindDevice(const char* name, const char* parameter);
int32_t RwReleaseDevice(DeviceTable* table);
// The 1-based number of the chosen driver in the ';'-separated list, 0
// when none fits. requirement may be null.
int32_t RwChooseDevice(const char* list, const DeviceCaps* requirement, const char* parameter,
                       int32_t* status, int32_t count, DisplayOption* options);
int32_t RwOpenDisplay(DeviceTable* table, int32_t* status, int32_t count, DisplayOption* options);
int32_t RwOpenDisplayDefault(DeviceTable* table, int32_t* status);
int32_t RwProbeDisplay(DeviceTable* table, int32_t* status, int32_t count, DisplayOption* options);
// Closes the display (the engine's display close, run before release).
int32_t RwCloseDisplay(DeviceTable* table);
// Pass-throughs to the bound driver's query and control operations.
int32_t RwQueryDevice(int32_t code, void* buffer, int32_t size);
int32_t RwControlDevice(int32_t code, int32_t index, void* buffer, int32_t size);

// The device bound by RwOpenEngine, or null.
DeviceTable* RwGetBoundDevice();
void RwSetBoundDevice(DeviceTable* table);

// The null device's init, for tests and tools.
int32_t RwNullDeviceInit(DeviceTable* table);
extern const DeviceCaps kRwNullDeviceCaps;
