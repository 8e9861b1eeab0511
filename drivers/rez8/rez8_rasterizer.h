// The driver's rasterizer: convex polygons, lines and points in 16.16
// screen coordinates drawn into an 8-bit raster.
//
// Fill rule: a pixel is drawn when its centre lies inside the polygon, an
// edge counting as inside on its left and top sides only (x_left <= centre
// < x_right, y_top <= centre < y_bottom). Edge crossings are computed
// exactly in integers from the edge's endpoints taken top to bottom, so
// polygons that share an edge cover every pixel along it exactly once.
//
// Colours: flat or per-vertex (Gouraud) shades through the shade tables;
// textures (texel 0 see-through) affine, or perspective-correct with a
// divide at every pixel (four pixels at a time); see-through surfaces
// through a blend table; an optional depth test against a depth buffer
// (larger is nearer), made before the texel is fetched, where ties can be
// made to draw.
#pragma once

#include <cstdint>

struct Rez8Target {
    uint8_t* pixels;          // raster pixel (0, 0)
    int32_t stride;           // bytes a raster row
    int32_t origin_x;         // the viewport's top-left corner in the raster;
    int32_t origin_y;         // screen positions are relative to it
    // Drawing is confined to these viewport pixels (half-open); they must
    // lie inside the raster.
    int32_t clip_x0, clip_y0, clip_x1, clip_y1;
    int32_t* depth;           // depth buffer over the raster (raster coordinates)
    int32_t depth_stride;     // entries a row
    // Cleared on demand: per raster row, the columns [lo, hi) of the depth
    // buffer that hold depths (empty when lo >= hi); the rest is cleared to
    // "nothing drawn" when first drawn over. Null: all of it holds depths.
    int32_t* depth_lo;
    int32_t* depth_hi;
};

struct Rez8Vertex {
    int32_t x, y;             // 16.16 viewport pixels
    int32_t shade;            // 16.16, 0 .. 31.0
    int32_t u, v;             // 16.16, 1.0 = the texture's width or height
    float z;                  // camera-space depth (perspective textures)
    int32_t depth;            // device depth, larger is nearer
};

struct Rez8Style {
    uint8_t colour;           // palette index of the surface colour
    bool gouraud;             // per-vertex shades; else flat_level for all
    int flat_level;           // 0 .. 31
    bool lit;                 // textured: texels go through the shade tables
    const uint8_t* texels;    // one texture frame, or null for a plain colour
    int32_t texel_stride;     // bytes a texture row
    bool perspective;         // textures: perspective-correct
    const uint8_t* blend;     // blend table (see-through), or null
    bool depth_test;          // draw only nearer than the depth buffer
    // With the depth test, opaque: draw also where as near as the depth
    // buffer (never at "nothing drawn", INT32_MIN). Opaque polygons drawn
    // in reverse order this way leave every pixel and depth as drawn in
    // order without it: the first of the nearest wins either way.
    bool depth_ties;
};

// Coordinates beyond this many pixels from the viewport's corner are not
// drawn (they can only come from broken input).
constexpr int32_t kRez8CoordinateLimit = 1 << 13;

void rez8_fill_polygon(const Rez8Target& target, const Rez8Vertex* vertices, int count, const Rez8Style& style);
// The closed outline through the vertices (an open one for two vertices);
// each segment leaves out its last pixel.
void rez8_draw_outline(const Rez8Target& target, const Rez8Vertex* vertices, int count, const Rez8Style& style);
// One pixel at each vertex: the one whose area holds the position.
void rez8_draw_points(const Rez8Target& target, const Rez8Vertex* vertices, int count, const Rez8Style& style);
