// Polygons: the faces of a clump, over vertices of its vertex table, with
// a material, plane normal and centre, shades, a 16-bit tag and the links
// to their clump and split pieces.
#pragma once

#include <cstdint>

#include "engine/core/rw_vector.h"

struct Clump;
struct Material;
struct Texture;
struct Vertex;
struct VertexTable;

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

constexpr int32_t kRwMaxPolygonVertices = 255;

// A plane: unit normal and offset, so that points p on it give
// normal . p + offset = 0.
struct RwPlane {
    RwV3d normal;
    float offset;
};

int32_t RwOpenPolygonModule();
int32_t RwClosePolygonModule();

// Cleans the index array in place (runs of equal indices reduced, a last
// index equal to the first dropped); fewer than 3 left gives none without
// an error. Indices -7 .. user vertex count (error 25); more than 255
// vertices error 42.
Polygon* RwCreatePolygon(int32_t count, VertexTable* table, int32_t* indices);
// A triangle for the splitter; normal none computes it.
Polygon* RwCreateTriangle(Vertex* a, Vertex* b, Vertex* c, const RwV3d* normal);
int32_t RwDestroyPolygon(Polygon* polygon);
// Frees the polygon's memory and its material reference only (no clump or
// list bookkeeping); for pieces and half-made polygons.
void RwFreePolygon(Polygon* polygon);

// Centre and unit Newell normal of a polygon's vertex positions; returns
// the Newell vector's length (0 for a degenerate polygon, whose normal
// stays zero).
float RwComputePolygonCentreAndNormal(const Polygon* polygon, RwV3d* centre, RwV3d* normal);
// An entered polygon is itself its split source; pieces are not.
inline bool RwIsPolygonEntered(const Polygon* polygon) { return polygon->split_source == polygon; }

Material* RwGetPolygonMaterial(const Polygon* polygon);
Polygon* RwSetPolygonMaterial(Polygon* polygon, Material* material);
// Gives the polygon a private copy of its material when it is shared.
Polygon* RwUnsharePolygonMaterial(Polygon* polygon);

Polygon* RwSetPolygonAmbient(Polygon* polygon, float value);
Polygon* RwSetPolygonDiffuse(Polygon* polygon, float value);
Polygon* RwSetPolygonSpecular(Polygon* polygon, float value);
Polygon* RwSetPolygonSurface(Polygon* polygon, float ambient, float diffuse, float specular);
float RwGetPolygonAmbient(const Polygon* polygon);
float RwGetPolygonDiffuse(const Polygon* polygon);
float RwGetPolygonSpecular(const Polygon* polygon);
Polygon* RwSetPolygonColor(Polygon* polygon, float r, float g, float b);
Polygon* RwSetPolygonColorVector(Polygon* polygon, const RwV3d* colour);
RwV3d* RwGetPolygonColor(const Polygon* polygon, RwV3d* out);
Polygon* RwSetPolygonTexture(Polygon* polygon, Texture* texture);
Texture* RwGetPolygonTexture(const Polygon* polygon);
Polygon* RwSetPolygonOpacity(Polygon* polygon, float opacity);
float RwGetPolygonOpacity(const Polygon* polygon);
Polygon* RwSetPolygonGeometrySampling(Polygon* polygon, int32_t sampling);
int32_t RwGetPolygonGeometrySampling(const Polygon* polygon);
Polygon* RwSetPolygonLightSampling(Polygon* polygon, int32_t sampling);
int32_t RwGetPolygonLightSampling(const Polygon* polygon);
Polygon* RwSetPolygonTextureModes(Polygon* polygon, int32_t modes);
Polygon* RwAddPolygonTextureModes(Polygon* polygon, int32_t modes);
Polygon* RwRemovePolygonTextureModes(Polygon* polygon, int32_t modes);
int32_t RwGetPolygonTextureModes(const Polygon* polygon);
Polygon* RwSetPolygonModes(Polygon* polygon, int32_t modes);
Polygon* RwAddPolygonModes(Polygon* polygon, int32_t modes);
Polygon* RwRemovePolygonModes(Polygon* polygon, int32_t modes);
int32_t RwGetPolygonModes(const Polygon* polygon);

int32_t RwGetPolygonTag(const Polygon* polygon);          // sign-extended
Polygon* RwSetPolygonTag(Polygon* polygon, int32_t tag);  // low 16 bits kept
intptr_t RwGetPolygonUserData(const Polygon* polygon);
Polygon* RwSetPolygonUserData(Polygon* polygon, intptr_t data);
Clump* RwGetPolygonClump(const Polygon* polygon);
int32_t RwGetPolygonVertexCount(const Polygon* polygon);
// Vertex indices (as RwCreatePolygon counts them) in drawing order.
int32_t RwGetPolygonVertexIndices(const Polygon* polygon, int32_t* out);
RwV3d* RwGetPolygonCentre(const Polygon* polygon, RwV3d* out);
RwV3d* RwGetPolygonNormal(const Polygon* polygon, RwV3d* out);
Polygon* RwUpdatePolygonNormal(Polygon* polygon);
// The plane in world space through the clump's world matrix.
RwPlane* RwGetPolygonWorldPlane(Polygon* polygon, RwPlane* out);
Polygon* RwFlipPolygon(Polygon* polygon);
