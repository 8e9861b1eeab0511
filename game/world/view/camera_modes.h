// What the main camera looks at: the current scene with the clump under
// the pointer and the grabbed one, the clip distances of the game mode;
// the city backdrop's scroll with the heading and its tilt; and the small
// camera-vector operations that save, restore and settle the main camera
// between frames. Which scene is current is chosen by the areas
// (game/world/play/areas.h).
#pragma once

#include <cstdint>

#include "engine/core/rw_vector.h"

struct Clump;
struct QuarterRecord;
struct Scene;

// The scene the frame step draws and picks in; null when none.
extern Scene* g_current_scene;
// The clump of that scene under the pointer this pass; the clump taken by
// the last click for dragging, released whenever the action button is up.
extern Clump* g_pointer_clump;
extern Clump* g_grabbed_clump;
// The clip distances of the current game mode.
extern float g_far_clip;
extern float g_near_clip;
// The active city quarter; null outside the city.
extern QuarterRecord* g_current_quarter;

constexpr float kEyeHeight = 1.8f;
constexpr float kCityFarClip = 200.0f;
constexpr float kRoomFarClip = 30.0f;

struct CameraVectors {
    RwV3d position;
    RwV3d look_at;
    RwV3d up;
};
// Filled by save_camera_vectors, put back by restore_camera_vectors.
extern CameraVectors g_saved_camera;

// The far clip that goes with the current game mode.
float mode_far_clip();

// City only (the camera has a backdrop): the backdrop's horizontal offset
// follows the heading, a full turn scrolling it by its width.
void scroll_backdrop_to_heading();
// City only: the backdrop's place in the view follows the tilt.
void tilt_backdrop();


void release_grabbed_clump();
// The scenes of the place are about to go: the current scene, the pointer
// and the grabbed clump are forgotten.
void forget_scene_objects();

void save_camera_vectors();
void restore_camera_vectors();
// Removes the drift that repeated turns leave in the main camera: position,
// look-at and right vector kept to three decimals, the eye at 1.8, values
// that moved less than 0.001 since the last call snapped back to it.
void settle_camera();
// The kept values are forgotten (a new play cycle's camera).
void forget_settled_camera();
