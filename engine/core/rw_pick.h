// Picking: which clump and which polygon of a scene a camera sees at a
// pixel, and where in the world that point lies. The scene is rebuilt and
// walked as for rendering; each candidate gets the render's box test and
// vertex transformation, and its polygons are clipped to a one-pixel
// window. The nearest surviving polygon wins.
//
// Picking shares the renderer's working state: it is not re-entrant, and
// render or for-each callbacks must not pick.
//
// Errors: 1 null argument, 98 a scene item that is not a leaf, and the
// rebuild's own.
#pragma once

#include <cstdint>

#include "engine/core/rw_vector.h"

struct Camera;
struct Clump;
struct Polygon;
struct Scene;

struct PickRecord {
    int32_t found;         // 0 nothing found (the only field then written), 1 a polygon
    Clump* clump;
    Polygon* polygon;      // the polygon the application made, never a split piece
    int32_t vertex;        // user index of the polygon's vertex nearest the pixel on screen
    int32_t distance;      // its squared distance in pixels
    RwV3d point;           // where the pick ray meets the polygon, else that vertex
};

// (x, y) are pixels within the camera's viewport. Returns the record, none
// on failure.
PickRecord* RwPickInScene(Scene* scene, int32_t x, int32_t y, Camera* camera, PickRecord* record);
PickRecord* RwPickClump(Clump* clump, int32_t x, int32_t y, Camera* camera, PickRecord* record);
