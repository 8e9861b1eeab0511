// The material record: how the polygons that share it are drawn and lit.
#pragma once

#include <cstdint>

struct PointerArray;
struct Texture;

struct Material {
    uint32_t render_kind;     // device renderer 0..63
    uint8_t opacity;          // 255 opaque
    uint32_t device_colour;
    float ambient;
    float diffuse;
    float specular;
    uint8_t mode_bits;        // texture modes 1, 2, 4; double-sided 8
    Texture* texture;         // not owned
    intptr_t user_data;
    PointerArray* polygons;   // entered polygons using it; owned
    uint32_t reference_count;
};
