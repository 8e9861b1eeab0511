// Materials: how the polygons that share one are drawn and lit. Reference
// counted (each polygon and each material-stack slot holds one); the
// material stack is the modelling state whose top is the current material.
#pragma once

#include <cstdint>

#include "engine/core/rw_vector.h"

struct PointerArray;
struct Polygon;
struct Texture;

struct Material {
    uint32_t render_kind;     // device renderer 0..63
    uint8_t opacity;          // 255 opaque; else a multiple of 4, opacity x 256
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

// Texture modes and the material mode.
enum : uint8_t {
    kRwTextureLit = 1,
    kRwTextureForeshorten = 2,
    kRwTextureFilter = 4,
    kRwTextureModeBits = 7,
    kRwDoubleSided = 8,
};

// Samplings: geometry 1 point cloud, 2 wire frame, 3, 4 solid; light 1
// facet, 2 vertex.
enum : int32_t {
    kRwPointCloud = 1,
    kRwWireFrame = 2,
    kRwSolid = 4,
    kRwFacet = 1,
    kRwVertexLit = 2,
};

int32_t RwOpenMaterialModule();
int32_t RwCloseMaterialModule();

Material* RwCreateMaterial();
Material* RwResetMaterial(Material* material);
int32_t RwReleaseMaterial(Material* material);
Material* RwAddMaterialReference(Material* material);
Material* RwDuplicateMaterial(const Material* material);
// Copies the appearance (render kind through texture) and tells the
// destination's polygons.
Material* RwCopyMaterial(const Material* source, Material* destination);

Material* RwSetMaterialColor(Material* material, float r, float g, float b);
Material* RwSetMaterialColorVector(Material* material, const RwV3d* colour);
RwV3d* RwGetMaterialColor(const Material* material, RwV3d* out);
Material* RwSetMaterialSurface(Material* material, float ambient, float diffuse, float specular);
Material* RwSetMaterialAmbient(Material* material, float value);
Material* RwSetMaterialDiffuse(Material* material, float value);
Material* RwSetMaterialSpecular(Material* material, float value);
float RwGetMaterialAmbient(const Material* material);
float RwGetMaterialDiffuse(const Material* material);
float RwGetMaterialSpecular(const Material* material);
Material* RwSetMaterialOpacity(Material* material, float opacity);
float RwGetMaterialOpacity(const Material* material);
Material* RwSetMaterialGeometrySampling(Material* material, int32_t sampling);
Material* RwSetMaterialLightSampling(Material* material, int32_t sampling);
int32_t RwGetMaterialGeometrySampling(const Material* material);   // error 100 for kinds above 63
int32_t RwGetMaterialLightSampling(const Material* material);
Material* RwSetMaterialTexture(Material* material, Texture* texture);
Texture* RwGetMaterialTexture(const Material* material);
Material* RwSetMaterialTextureModes(Material* material, int32_t modes);
Material* RwAddMaterialTextureModes(Material* material, int32_t modes);
Material* RwRemoveMaterialTextureModes(Material* material, int32_t modes);
int32_t RwGetMaterialTextureModes(const Material* material);
Material* RwSetMaterialModes(Material* material, int32_t modes);
Material* RwAddMaterialModes(Material* material, int32_t modes);
Material* RwRemoveMaterialModes(Material* material, int32_t modes);
int32_t RwGetMaterialModes(const Material* material);
Material* RwSetMaterialUserData(Material* material, intptr_t data);
intptr_t RwGetMaterialUserData(const Material* material);

// A material's list of the entered polygons that use it. Adding records
// error 3 and leaves the polygon out when the list cannot grow.
int32_t RwAddMaterialPolygon(Material* material, Polygon* polygon);
void RwRemoveMaterialPolygon(Material* material, Polygon* polygon);

// A colour fraction as the colour setters hand it to the device: 16.16,
// truncated, held to 0 .. 65535.
int32_t RwColourToFixed(float c);

// The render kind for a geometry sampling (1..4), light sampling (1..2),
// opacity byte and whether a texture is set.
uint32_t RwComputeRenderKind(int32_t geometry, int32_t light, uint8_t opacity, bool textured);
// Kind 0..63, the renderers a driver provides.
inline bool RwIsRenderKindValid(uint32_t kind) { return kind < 64; }

// The material stack.
Material* RwGetCurrentMaterial();
int32_t RwGetMaterialStackDepth();
Material* RwPushMaterial();
Material* RwPopMaterial();
Material* RwUnshareCurrentMaterial();
int32_t RwTrimMaterialStack();
// Display close: releases every material of the stack and starts again
// from a new default material.
void RwResetMaterialStack();
