// The polygon record: one face of a clump over vertices of its vertex table.
#pragma once

#include <cstdint>

#include "engine/core/rw_vector.h"

struct Clump;
struct Material;
struct Vertex;

struct Polygon {
    Material* material;       // one reference held
    int32_t facet_shade[3];   // 16.16
    RwV3d normal;             // unit plane normal, clump space
    RwV3d centre;             // mean of the vertex positions
    intptr_t user_data;
    Polygon* split_source;    // itself when entered; for a piece, its entered polygon
    Polygon* next_piece;      // first piece of an entered polygon; next piece of a piece
    Clump* clump;
    int16_t tag;
    uint8_t vertex_count;     // 3 .. 255
    Vertex* vertices[];       // in drawing order
};
