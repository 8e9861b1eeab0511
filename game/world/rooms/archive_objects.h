// Models and textures from the archives: ".rwo" clumps of rwo.lib, ".rwb"
// texture sets and streams of rwb.lib and the Ideas' textures of ide.lib,
// each read whole into memory and handed to the engine as a memory stream.
// Also the room texture sets of a play cycle, the two material presets
// every model builder of the game starts from, and the city's tree and
// shadow models.
#pragma once

#include <cstdint>

#include "engine/files/rw_stream.h"

struct Clump;
struct Material;
struct Scene;
struct Texture;

// Surface and light sampling of a preset; the room preset textures with
// foreshortening (texture modes 2), the plain one has no texture (modes 0).
struct MaterialPreset {
    float ambient;
    float diffuse;
    float specular;
    int32_t light_sampling;
};
extern MaterialPreset g_room_material_preset;
extern MaterialPreset g_plain_material_preset;

// The presets' values for a play cycle (a step of its defaults).
void reset_material_presets();

// The first CLUM chunk of a rwo.lib member as a clump; null when the member
// is missing, unreadable or holds no clump.
Clump* load_rwo_clump(const char* name);
// The rwb.lib member written into a memory stream, its block handed back
// (the caller frees block.data); nothing is written when the member is
// missing. Fatal error 18 "leggi rwo" without memory, 6 when unreadable.
void load_stream_from_archive(const char* name, StreamBlock* block);
// The first TEXU chunk of an ide.lib member, entered in the top
// dictionary; null when absent. Fatal error 6 when unreadable.
Texture* load_idea_texture(const char* name);
// The same read with the raster the member carries: always a new texture,
// in no dictionary, the caller's own to destroy (even while an exhibit
// shows the Idea, and after the apartment it was read in is freed).
Texture* load_own_idea_texture(const char* name);

// The five room texture sets into the current dictionary (a missing set is
// skipped), and the matching teardown stage, which has nothing to do.
void load_room_textures();
void free_room_textures();

// The presets on the current modelling material.
void apply_room_material_preset();
void apply_plain_material_preset();

// Moves a clump by (x, 0, z) after its own matrix.
void translate_clump(Clump* clump, float x, float z);
// "oro.rwo" with every polygon given the material, scaled (a, b, a); null
// when the model is missing.
Clump* load_tree_model(Material* material, float a, float b);
// A black half-transparent disc of the radius and segments at the origin,
// facet-lit and untextured: the shadow under trees, Ideas and monsters.
Clump* build_shadow_disc(float radius, int segments);
// A shadow disc at (x, 0, z), added to the scene.
Clump* make_shadow_disc(float x, float z, float radius, Scene* scene);
