// What the driver's operations share: the display, the camera being
// updated with its drawing target, and the depth buffer of the sorted
// renderers. One driver, one display, as on the machine it replaces.
#pragma once

#include <cstdint>

#include "drivers/rez8/rez8_rasterizer.h"
#include "engine/core/rw_device.h"

struct EngineInstance;

struct Rez8State {
    EngineInstance* engine = nullptr;   // handed over by the driver file's entry
    bool display_open = false;
    int mode = 0;                       // index into the mode list

    // The camera between begin and end of its update, and where its
    // viewport lies in its raster.
    Camera* camera = nullptr;
    Rez8Target target{};

    // Sorted renderers: the area of the current rectangles (viewport
    // pixels, half-open), where the depth buffer is valid.
    bool region_open = false;
    bool region_drawn = false;
    int32_t region_x0 = 0, region_y0 = 0, region_x1 = 0, region_y1 = 0;
    int32_t* depth = nullptr;           // one entry a raster pixel
    // Per raster row, the columns of the depth buffer valid in this region
    // (Rez8Target); a region's rows start empty and are cleared as drawn.
    int32_t* depth_lo = nullptr;
    int32_t* depth_hi = nullptr;
    int32_t depth_width = 0, depth_height = 0;

    bool show_open = false;             // rectangles of a show are being copied
};

extern Rez8State g_rez8;

// Operation groups, each filling its slots of the table.
void rez8_install_display(DeviceTable* table);
void rez8_install_camera(DeviceTable* table);
void rez8_install_rasters(DeviceTable* table);
void rez8_install_renderers(DeviceTable* table);
void rez8_install_transform(DeviceTable* table);

// The target of the sorted renderers: the region opened by beginRectangle
// (the whole viewport when none was), with a valid depth buffer; null when
// nothing can be drawn.
const Rez8Target* rez8_sorted_target();
// Drops the depth buffer (display close).
void rez8_release_depth();

// Held drawing (rez8_held.cpp). Holds a polygon of the sorted renderers
// when drawing is held and the polygon may be drawn later; false when it
// must be drawn now, after what is held.
bool rez8_hold_polygon(const Rez8Target& target, const Rez8Vertex* vertices, int count, const Rez8Style& style);
// Draws what is held. Every operation that draws, reads the raster or
// changes what drawing depends on calls it first.
void rez8_finish_held();
// The engine's holdDrawing.
void rez8_hold_drawing(int32_t on);
// Frees the store, dropping what is held (display close).
void rez8_release_held();
