// The modelling interface: clumps built by calls. Open a model, open a clump
// level, give vertices (through the modelling matrix) and polygons over them
// (with the current material), add parts and primitives, nest levels, close
// them; the closing of a level merges its parts into one clump. Transforms
// and primitives are in rw_primitive.h.
#pragma once

#include <cstdint>

#include "engine/core/rw_matrix.h"

struct Clump;
struct MatrixStack;
struct Polygon;

// The five settings a model saves at its begin and restores at its end.
struct RwModelSettings {
    int32_t trace;
    int32_t dithering;
    int32_t gamma;
    int32_t index_mode;
    int32_t palette_offset;
};

// One open clump level.
struct CreationContext {
    Matrix level_modelling;          // identity for an outermost level
    Matrix level_joint;
    int32_t saved_modelling_depth;   // stack depths before the level's pushes
    int32_t saved_joint_depth;
    int32_t saved_material_depth;
    Clump** entries;                 // 0 the level's own clump, then its parts
    int32_t capacity;
    int32_t last;                    // -1 when empty
    CreationContext* enclosing;
};

struct PrototypeNode {
    char* name;                      // own copy
    Clump* clump;                    // none until the prototype is finished
    PrototypeNode* next;
};

// The modelling state of one script being read (and of the base context).
struct ParseContext {
    int32_t model_open;
    int32_t prototype_open;
    int32_t saved_modelling_depth;   // taken by RwModelBegin; -1 when none
    int32_t saved_joint_depth;
    int32_t saved_material_depth;
    PrototypeNode* prototypes;       // newest first
    CreationContext* bottom;
    CreationContext* top;
    Clump* result;                   // the last completed outermost clump of a script
    int32_t line;                    // -1 before the first line
    RwModelSettings at_creation;
    RwModelSettings at_model_begin;
    ParseContext* previous;
    ParseContext* next;
};

// Engine open and close.
int32_t RwOpenScriptModule();
int32_t RwCloseScriptModule();

// The parse-context stack. A pushed context starts with no model, no level
// and the settings of the moment; popping unwinds it and hands its result
// clump to the caller (not destroyed). The base context is never popped.
ParseContext* RwPushParseContext();
Clump* RwPopParseContext();
ParseContext* RwGetParseContext();
int32_t RwCountParseContexts();
// Releases every open level (newest first), frees the prototypes, pops the
// model's pushes, destroys the result clump and restores the settings the
// context was made with.
void RwUnwindParseContext(ParseContext* context);
// The joint matrix stack the joint transforms change.
MatrixStack* RwGetJointStack();

int32_t RwModelBegin();
int32_t RwModelEnd();
int32_t RwClumpBegin();
// Closes the current level; the merged clump, also stored at out when given.
// The outermost level's clump comes back finished (split, plane tree).
Clump* RwClumpEnd(Clump** out);

// The new vertex's index in the current clump (1 for the first), 0 on
// failure. uv: two floats 0..32; normal: three floats; either may be null.
int32_t RwVertex(float x, float y, float z);
int32_t RwVertexExt(float x, float y, float z, const float* uv, const float* normal);
// Polygons over the current clump's vertex indices, with the current
// material; more than 255 vertices are refused (42).
Polygon* RwPolygon(int32_t n, const int32_t* indices);
Polygon* RwPolygonExt(int32_t n, const int32_t* indices, int32_t tag);
Polygon* RwTriangle(int32_t a, int32_t b, int32_t c);
Polygon* RwTriangleExt(int32_t a, int32_t b, int32_t c, int32_t tag);
Polygon* RwQuad(int32_t a, int32_t b, int32_t c, int32_t d);
Polygon* RwQuadExt(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tag);

// Parts: a copy of the clump; the geometry form forces the current material.
int32_t RwInclude(const Clump* clump);
int32_t RwIncludeGeometry(const Clump* clump);
// Adds a clump made for the current level as its next part: the modelling
// matrix acts on its placement; with force_material every polygon of it and
// its descendants takes the current material. The level owns it from then
// on (destroyed by the caller only when this fails).
int32_t RwAddModelPart(Clump* part, bool force_material);

int32_t RwProtoBegin(const char* name);
int32_t RwProtoEnd();
int32_t RwProtoInstance(const char* name);
int32_t RwProtoInstanceGeometry(const char* name);

// Settings of the current clump.
int32_t RwSetTag(int32_t tag);
int32_t RwSetHints(uint32_t bits);
int32_t RwAddHint(uint32_t bits);
int32_t RwRemoveHint(uint32_t bits);
int32_t RwSetAxisAlignment(int32_t mode);

// The current material: each setter first makes it private.
int32_t RwMaterialBegin();
int32_t RwMaterialEnd();
int32_t RwSetColor(float r, float g, float b);
int32_t RwSetAmbient(float a);
int32_t RwSetDiffuse(float d);
int32_t RwSetSpecular(float s);
int32_t RwSetSurface(float a, float d, float s);
int32_t RwSetOpacity(float o);
int32_t RwSetGeometrySampling(int32_t sampling);
int32_t RwSetLightSampling(int32_t sampling);
int32_t RwSetTextureModes(int32_t modes);
int32_t RwAddTextureMode(int32_t modes);
int32_t RwRemoveTextureMode(int32_t modes);
int32_t RwSetCurrentMaterialModes(int32_t modes);
int32_t RwAddCurrentMaterialMode(int32_t modes);
int32_t RwRemoveCurrentMaterialMode(int32_t modes);
// Null name: no texture.
int32_t RwSetTexture(const char* name);
// mask: an image whose dark texels clear the texture's; may be null.
int32_t RwSetTextureExt(const char* name, const char* mask);
