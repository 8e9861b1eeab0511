// Texture coordinates of a clump's vertices: per vertex and per polygon,
// and generators that fill them for a whole clump. Stored in 16.16, 1/256
// inside the unit square at both of its edges.
//
// Errors: 1 null argument, 11 coordinate outside 0..32, 25 bad vertex
// index, 92 no current camera (reflection).
#pragma once

#include <cstdint>

struct Clump;
struct Polygon;

struct RwUV {
    float u, v;
};

// index counts the clump's own vertices from 1.
Clump* RwSetVertexUV(Clump* clump, int32_t index, float u, float v);
RwUV* RwGetVertexUV(Clump* clump, int32_t index, RwUV* out);
Polygon* RwSetPolygonUV(Polygon* polygon, const RwUV* uvs);
RwUV* RwGetPolygonUV(Polygon* polygon, RwUV* uvs);

Clump* RwSetClumpUVCylindrical(Clump* clump);
Clump* RwSetClumpUVByMajorAxis(Clump* clump);
Clump* RwSetClumpUVSpherical(Clump* clump);
Clump* RwSetClumpUVReflection(Clump* clump);
Clump* RwSetClumpUVFromAxes(Clump* clump);

// The stored word of a coordinate as RwSetVertexUV stores it, and back.
int32_t RwEncodeTextureCoordinate(float value);
float RwDecodeTextureCoordinate(int32_t word);
