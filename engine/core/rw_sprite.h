// Sprite clumps: the ready-made billboard. One textured unit square, drawn
// unlit, that turns to face the camera whenever it is drawn; the game uses
// them for shots, hits and the crosshair.
#pragma once

struct Clump;
struct Texture;

// A clump of one editable quad from (-0.5, -0.5) to (0.5, 0.5) in its z = 0
// plane, showing the whole texture upright, aligned xyz. None with error 1
// for no texture, or with the error of the step that failed.
Clump* RwCreateSpriteClump(Texture* texture);
