// What the Ideas screen's files share: the play cycle's resources of the
// screen and the mesh of the Idea on view.
#pragma once

#include "game/screen/offscreen_pages.h"

struct Camera;
struct Clump;
struct Material;
struct Scene;
struct Texture;

struct PuzzleResources {
    OffscreenPage page;   // the puzzle picture
    Camera* camera = nullptr;
    Scene* scene = nullptr;
    Clump* mesh = nullptr;
    Material* mesh_material = nullptr;  // shared by every quad of the mesh
    Texture* texture = nullptr;         // the mesh's, in no dictionary: read for it, destroyed with it
    int mesh_idea = -1;
};
extern PuzzleResources g_puzzle;

// The mesh out of the scene, and its texture, which no dictionary holds.
void destroy_idea_mesh();
// The puzzle scene through the puzzle camera, shown in the Idea box.
void render_idea_view();
