// The demo drive's 3D objects (".rwo" members of rwo.lib) and texture sets
// (".rwb" members of rwb.lib). Every one is made by the engine's own code:
// models through the modelling interface, written with the chunk writer, so
// the game reads them back exactly as it reads real data.
//
// The pick-ups and the tree are made here; the rooms' furniture and the
// laboratory's objects in demo_room_models.cpp, the room texture sets in
// demo_room_textures.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "demo/demo_drive.h"

struct Clump;
struct Stream;
struct Texture;

// How a demo texture's texels are drawn: palette indices of the demo
// palettes' shading ramps, never 0 (see-through).
enum class DemoPattern { kBricks, kPlaster, kTiles, kBoards, kFrame, kWeave, kStripes };

// A painter gives the palette index of a texel of a frame (x, y 0..63).
using DemoPainter = uint8_t (*)(int x, int y, int frame);

struct DemoTexture {
    const char* name;
    DemoPattern pattern;
    int ramp;      // demo_palettes.h
    int frames;    // more than 1: an animated strip
    DemoPainter paint = nullptr;   // when given, draws in place of the pattern
};

struct DemoTextureSet {
    const char* member;   // in rwb.lib
    std::vector<DemoTexture> textures;
};

// A model is built inside one outermost clump level: the function makes
// the level's geometry with modelling calls.
struct DemoModel {
    const char* member;   // in rwo.lib
    void (*build)();
};

// Textures travel with their rasters, so a set or model reads back without
// any image file; models keep their tags, normals and texture coordinates.
constexpr int32_t kDemoTextureSetFlags = 0x08;
constexpr int32_t kDemoModelFlags = 0x01 | 0x02 | 0x08 | 0x10;

const std::vector<DemoTextureSet>& demo_texture_sets();
const std::vector<DemoModel>& demo_models();
// Their two halves made elsewhere: the room texture sets, and the models of
// the rooms and of the laboratory.
std::vector<DemoTextureSet> demo_room_texture_sets();
std::vector<DemoModel> demo_room_models();

// The texels of a texture: 64 across, 64 x frames down, one byte each.
std::vector<uint8_t> demo_texture_texels(const DemoTexture& texture);

// With the engine open at depth 8 and the driver's texture size: a set's
// textures entered into the top dictionary, and a model's finished clump.
std::vector<Texture*> demo_make_textures(const DemoTextureSet& set);
Clump* demo_make_model(const DemoModel& model);

// With the engine open as above: every texture set and model as archive
// members (the sets' textures stay in the top dictionary, where the models
// find them). False with the reason in *error.
// The chunks that write puts into a fresh memory stream, as the member
// name; false with the engine's error in *error.
bool demo_chunk_member(const char* name, const std::function<bool(Stream*)>& write, std::vector<ArchiveMember>* out,
                       std::string* error);

bool demo_model_members(std::vector<ArchiveMember>* rwb, std::vector<ArchiveMember>* rwo, std::string* error);

// One model is also written as a shape script, the engine's text model
// format, beside the archives: a model to read or edit by hand.
constexpr const char* kDemoScriptModel = "geiger.rwo";
constexpr const char* kDemoScriptPath = "dalvek/lib/geiger.rws";

// With the engine open as above: the model's finished clump written as a
// shape script. False with the reason in *error.
bool demo_model_script(const DemoModel& model, std::string* text, std::string* error);

// Opens the engine on the null device for the writing and closes it again.
void add_demo_models(DemoDrive& drive);
