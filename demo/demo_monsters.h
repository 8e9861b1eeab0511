// The demo drive's monsters: "mos.rwb" in rwb.lib with seven clumps (the
// spider's body and shadow, the snake's, the dragon-fly's, then the body of
// the wandering Ideas), their frame files "ragno.rwv", "serpe.rwv" and
// "libel.rwv" in sup.lib (legs walking, a body waving, wings beating), and
// "spr.rwb" with the shot's three animated sprite textures (fire, hit,
// crosshair). Models come from the engine's modelling interface and are
// written by its chunk writer; the frame files by the .rwv writer.
//
// A body stands at its origin and faces -x; its moving parts are
// sub-clumps whose tags the frame files name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/demo_drive.h"
#include "demo/rwv_writer.h"

struct Clump;

constexpr int kDemoMonsterKinds = 3;

// With the engine open at depth 8 and the driver's texture size (see
// demo_models.h): the kind's body and shadow (kind 0 spider, 1 snake, 2
// dragon-fly), and the wandering Ideas' body.
Clump* demo_monster_body(int kind);
Clump* demo_monster_shadow(int kind);
Clump* demo_agent_body();
// The kind's frames, the parts named by their tags.
std::vector<RwvFrame> demo_monster_frames(int kind);

// With the engine open as above: "mos.rwb" and "spr.rwb". False with the
// reason in *error.
bool demo_monster_members(std::vector<ArchiveMember>* rwb, std::string* error);

// Opens the engine on the null device for the writing and closes it again.
void add_demo_monsters(DemoDrive& drive);
