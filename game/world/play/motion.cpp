/*
 * Moves the main camera, which is the player's eye, once a frame through the city or the rooms,
 * with collision found by picking. read_motion_input turns the pointer and keys into the shared
 * speeds g_forward_speed, g_side_speed and g_turn_speed, plus g_tilt_active. step_frame then
 * turns, caps and moves by calling move_with_collision, damps the speeds, places the city's
 * sprites and draws through draw_current_view. move_with_collision faces the probes along the step
 * to measure the free way, then probes straight down from above the new place. That downward probe
 * accepts the floor, finds an apartment's door or leaves the apartment, and any area change is
 * left in g_pending_area_change.
 */
#include "game/world/play/motion.h"

#include <cmath>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_pick.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_scene.h"
#include "game/screen/input.h"
#include "game/shell/play_state.h"
#include "game/shell/utility.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/monsters/shot.h"
#include "game/world/play/areas.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/room_builder.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/engine_start.h"

MotionParameters g_motion = {};
MotionLimits g_motion_limits[kMotionModes] = {};
// Stays kAreaNone until the downward probe in move_with_collision finds a door or the way out.
int16_t g_pending_area_change = kAreaNone;
RwV3d g_city_return_look = {0.0f, 0.0f, 1.0f};
// Written by draw_current_view on every city or apartment frame; not written in the laboratory.
float g_last_camera_x = 0.0f, g_last_camera_z = 0.0f;

namespace {

// Gains on the pointer's offset from the view's centre as a fraction of its size. With the pointer
// at the right edge (dx/w = 0.5), the city adds 1.67 to the side speed per pass and the rooms
// 0.17, and the turn loses 5 degrees.
constexpr float kCityPointerGain = 10.0f / 3.0f;
constexpr float kRoomPointerGain = 1.0f / 3.0f;
constexpr float kPointerTurnGain = 10.0f;
// Also the bound on squared distances, so only hits nearer than 10 units count.
constexpr float kProbeNothing = 100.0f;  // free way when no probe hits
constexpr float kProbeMargin = 0.1f;
constexpr float kDownProbeHeight = 3.0f;
// In frames; see reorthonormalise_camera.
constexpr int kReorthonormalisePeriod = 64;
constexpr float kCrosshairAhead = 2.5f;
constexpr float kHitSplashAhead = 3.0f;
constexpr float kHitSplashWidth = 6.0f;
constexpr float kHitSplashHeight = 4.5f;

int32_t g_frame_counter = 0;

// A game mode outside 0..3 falls back to the rooms' limits; entry 0 is all zeros.
const MotionLimits& limits() {
    int mode = g_game_mode >= 0 && g_game_mode < kMotionModes ? g_game_mode : kGameModeRooms;
    return g_motion_limits[mode];
}

float clamp(float v, float limit) { return v > limit ? limit : v < -limit ? -limit : v; }

// One tilt step up or down, the camera pitched with it; at the limit the
// tilt stays there and the camera is not pitched.
void tilt_by(float step) {
    // Example: a tilt of 4.5 plus a step of 1 gives 5.5, so g_tilt is set to 5 and the camera is
    // not pitched at all this step.
    float tilt = g_tilt + step;
    if (tilt > kTiltLimit || tilt < -kTiltLimit) {
        g_tilt = tilt > 0.0f ? kTiltLimit : -kTiltLimit;
    } else {
        g_tilt = tilt;
        if (g_main_camera != nullptr) RwPitchCamera(g_main_camera, step);
    }
    g_tilt_active = 1.0f;
}

void tilt_without_motion(float step) {
    // pitch_step is 1 degree with the start values; every speed is cleared, so tilting never moves
    // the eye.
    tilt_by(step * g_motion.pitch_step);
    g_side_speed = g_turn_speed = g_forward_speed = 0.0f;
}

// The smallest horizontal distance from the eye to what the probes hit,
// less the margin; 100.0 when they hit nothing near.
float free_way(Scene* scene) {
    Camera* camera = g_main_camera;
    int32_t x = 0, y = 0, w = 0, h = 0;
    RwGetCameraViewport(camera, &x, &y, &w, &h);
    // The view's centre and its left and right edges on the middle row; in the rooms the side
    // probes move in to the quarter points.
    int32_t points[3][2] = {{w / 2, h / 2}, {1, h / 2}, {w - 1, h / 2}};
    if (g_game_mode == kGameModeRooms) {
        points[1][0] = w / 4;
        points[2][0] = 3 * w / 4;
    }
    RwV3d eye;
    RwGetCameraPosition(camera, &eye);
    float nearest = kProbeNothing;
    bool hit = false;
    for (const auto& point : points) {
        PickRecord record{};
        // A probe that misses, or whose record is not marked found, adds nothing.
        if (scene == nullptr || !RwPickInScene(scene, point[0], point[1], camera, &record) || record.found != 1) continue;
        // Trees never block the way.
        if (RwGetClumpTag(record.clump) == kTreeTag) continue;
        float dx = record.point.x - eye.x, dz = record.point.z - eye.z;
        float squared = dx * dx + dz * dz;
        if (squared < kProbeNothing && squared < nearest) {
            nearest = squared;
            hit = true;
        }
    }
    if (!hit) return kProbeNothing;
    // Example: a nearest squared distance of 4 gives 2 - 0.1 = 1.9 of free way; the result never
    // goes below 0.
    float free = std::sqrt(nearest) - kProbeMargin;
    return free > 0.0f ? free : 0.0f;
}

// The speed made no longer than the free way allows.
float limited_step(float speed, float free) {
    // Example in the city: speed 2.5 and free 1.9, with clearance_squared 0.3 (sqrt about 0.548),
    // give 1.9 - 0.548 - 0.1 = 1.252. The sign of the speed is kept, and if the free way is at
    // least as long as the step, the speed is left alone.
    float size = std::fabs(speed);
    if (free >= size) return speed;
    float shortened = free - std::sqrt(limits().clearance_squared) - kProbeMargin;
    if (shortened < 0.0f) shortened = 0.0f;
    return speed < 0.0f ? -shortened : shortened;
}

bool outside_apartment(const ApartmentRecord* a, float x, float z) {
    // False when there is no apartment; the bounds themselves count as inside.
    return a != nullptr && (x < a->min_x || x > a->max_x || z < a->min_z || z > a->max_z);
}

// Passed as the per-clump callback of RwForAllClumpsInScene.
Clump* fix_tree_joint_in_scene(Clump* clump) { return fix_tree_joint(clump); }

// Restores an orthonormal camera matrix after many frames of turns and pitches, then refixes every
// tree clump's joint in the current scene.
void reorthonormalise_camera() {
    Camera* camera = g_main_camera;
    Matrix m;
    RwGetCameraMatrix(camera, &m);
    RwOrthonormaliseMatrix(&m, &m);
    RwTransformCamera(camera, &m, kRwReplace);
    if (g_current_scene != nullptr) RwForAllClumpsInScene(g_current_scene, fix_tree_joint_in_scene);
}

}  // namespace

void reset_motion_parameters() {
    // In field order: step 0.4, multiplier 1, turn 5 degrees, pitch 1 degree, run gain 0.7 (so
    // Shift gives x1.7), damping 0.7, turn damping 0.7, weapon turn damping 0.7, probe reach 2.55.
    g_motion = {0.4f, 1.0f, 5.0f, 1.0f, 0.7f, 0.7f, 0.7f, 0.7f, 2.55f};
}

void set_motion_limits() {
    g_motion_limits[0] = {};
    // City: clearance_squared 0.3, max speed 0.5, stop threshold 0.005. The rooms use 0.2, 0.3 and
    // 0.005.
    g_motion_limits[kGameModeCity] = {0.3f, {1.5f, 0.7f}, 0.5f, 0.005f};
    g_motion_limits[kGameModeRooms] = {0.2f, {0.15f, 0.07f}, 0.3f, 0.005f};
    // Mode 3 shares the rooms' limits.
    g_motion_limits[3] = g_motion_limits[kGameModeRooms];
}

void stop_motion() { g_forward_speed = g_side_speed = g_turn_speed = g_tilt_active = 0.0f; }

void read_motion_input() {
    // Speeds below build up with += across passes and are damped only in step_frame; the tilt
    // marker is cleared each pass.
    g_tilt_active = 0.0f;
    const InputState& in = g_input;
    // While the pointer's button is down, the keys are not read this pass (see the return below).
    if (in.mouse_buttons & kMouseFirstButton) {
        // Guards against a zero-sized view rectangle before dividing.
        float w = g_view_rect[2] > 0 ? g_view_rect[2] : 1.0f;
        float h = g_view_rect[3] > 0 ? g_view_rect[3] : 1.0f;
        float dx = static_cast<float>(in.mouse_x - (g_view_rect[0] + g_view_rect[2] / 2));
        float dy = static_cast<float>(in.mouse_y - (g_view_rect[1] + g_view_rect[3] / 2));
        float k = g_game_mode == kGameModeCity ? kCityPointerGain : kRoomPointerGain;
        if (in.alt) {
            // With Alt, a mostly vertical offset tilts and a mostly horizontal one sidesteps.
            if (std::fabs(dy) > std::fabs(dx)) {
                if (dy > 0.0f) tilt_without_motion(1.0f);
                else if (dy < 0.0f) tilt_without_motion(-1.0f);
                g_tilt_active = 1.0f;
            } else {
                g_side_speed += dx / w * k;
                g_forward_speed = g_turn_speed = g_tilt_active = 0.0f;
            }
        } else {
            // A pointer above the centre (dy < 0) adds forward speed. A pointer right of the
            // centre gives a negative turn, the same sign as the right key.
            g_forward_speed -= dy / h * k;
            g_turn_speed -= dx / w * kPointerTurnGain;
            g_tilt_active = g_side_speed = 0.0f;
        }
        return;
    }

    // 0.4 per pass with the start values.
    float s = g_motion.step * g_motion.step_multiplier;
    if (in.alt) {
        if (in.up) {
            tilt_without_motion(1.0f);
        } else if (in.down) {
            tilt_without_motion(-1.0f);
        } else if (in.left || in.right) {
            g_side_speed += in.left ? -s : s;
            g_forward_speed = g_turn_speed = g_tilt_active = 0.0f;
        }
        return;
    }
    if (in.up) {
        g_forward_speed += s;
    } else if (in.down) {
        g_forward_speed -= s;
    }
    // Side speed is cleared only if the forward speed is left nonzero. For example, down after a
    // single up brings forward back to 0 and keeps any sidestep.
    if ((in.up || in.down) && g_forward_speed != 0.0f) g_side_speed = g_tilt_active = 0.0f;
    if (in.left || in.right) {
        g_turn_speed += in.left ? g_motion.turn_step : -g_motion.turn_step;
        g_tilt_active = g_side_speed = 0.0f;
    }
}

void move_with_collision(RwV3d* out) {
    Camera* camera = g_main_camera;
    RwGetCameraPosition(camera, out);
    // With no step to take, only settle_camera runs and out keeps the current position.
    if (g_forward_speed == 0.0f && g_side_speed == 0.0f) {
        settle_camera();
        return;
    }
    // The fallback for a blocked step, and the city return point when a door is found.
    RwV3d old_position = *out;

    // The probes look the way the step goes.
    save_camera_vectors();
    RwV3d look_before = g_saved_camera.look_at;
    RwV3d up_before = g_saved_camera.up;
    // Backward steps probe behind; a sidestep probes toward its side. Forward speed wins when both
    // are set.
    if (g_forward_speed < 0.0f) {
        RwTurnCamera(camera, 180.0f);
    } else if (g_side_speed > 0.0f) {
        RwTurnCamera(camera, -90.0f);
    } else if (g_side_speed < 0.0f) {
        RwTurnCamera(camera, 90.0f);
    }
    RwSetCameraNearClip(camera, 0.0f);
    // 3.55 with the start values, while the probes run.
    RwSetCameraFarClip(camera, g_motion.probe_reach + 1.0f);
    float free = free_way(g_current_scene);
    restore_camera_vectors();

    // The free way limits whichever speed the probes faced.
    if (g_forward_speed != 0.0f) {
        g_forward_speed = limited_step(g_forward_speed, free);
    } else {
        g_side_speed = limited_step(g_side_speed, free);
    }
    // A sidestep moves along the camera's local x axis, a forward step along its local z axis.
    if (g_side_speed != 0.0f) {
        RwMoveCameraLocal(camera, g_side_speed, 0.0f, 0.0f);
        g_forward_speed = g_turn_speed = g_tilt_active = 0.0f;
    } else if (g_forward_speed != 0.0f) {
        RwMoveCameraLocal(camera, 0.0f, 0.0f, g_forward_speed);
        g_side_speed = g_tilt_active = 0.0f;
    }
    // Puts the orientation back to its value from before the probes.
    RwSetCameraLookAt(camera, look_before.x, look_before.y, look_before.z);
    RwSetCameraLookUp(camera, up_before.x, up_before.y, up_before.z);

    RwV3d moved;
    RwGetCameraPosition(camera, &moved);
    if (g_game_mode == kGameModeCity) {
        // Each axis falls back on its own, so at the city's edge the player slides along it
        // instead of stopping.
        if (moved.x < g_city_move_bounds[0] || moved.x > g_city_move_bounds[2]) moved.x = old_position.x;
        if (moved.z < g_city_move_bounds[1] || moved.z > g_city_move_bounds[3]) moved.z = old_position.z;
        RwSetCameraPosition(camera, moved.x, moved.y, moved.z);
    }
    if (g_game_mode == kGameModeRooms && !g_in_laboratory) find_current_room(moved.x, moved.z);
    RwSetCameraNearClip(camera, 0.0f);
    // Back to the mode's own far clip after the probe's shorter one.
    RwSetCameraFarClip(camera, mode_far_clip());

    // Straight down from above the new place.
    save_camera_vectors();
    // 90 degrees less the current tilt points the camera straight down whatever the tilt.
    RwPitchCamera(camera, 90.0f - g_tilt);
    RwSetCameraPosition(camera, moved.x, kDownProbeHeight, moved.z);
    int32_t vx = 0, vy = 0, w = 0, h = 0;
    RwGetCameraViewport(camera, &vx, &vy, &w, &h);
    // The city is probed in its own probe scene, the rooms in the current scene.
    Scene* below = g_game_mode == kGameModeCity ? g_city_probe_scene : g_current_scene;
    PickRecord down{};
    bool found = below != nullptr && RwPickInScene(below, w / 2, h / 2, camera, &down) && down.found == 1;
    restore_camera_vectors();

    bool acted = false;
    if (found) {
        if (g_game_mode == kGameModeRooms) {
            // In the rooms, a hit that is not on a polygon tagged walkable undoes the step and
            // stops all motion.
            if (down.polygon == nullptr || RwGetPolygonTag(down.polygon) != kWalkableTag) {
                RwSetCameraPosition(camera, old_position.x, old_position.y, old_position.z);
                g_forward_speed = g_side_speed = g_tilt_active = 0.0f;
            }
        } else if (g_game_mode == kGameModeCity) {
            int32_t tag = RwGetClumpTag(down.clump);
            // A door's clump tag has 9 in its thousands digit after dropping the ten-thousands and
            // above. Example: 19123 % 10000 / 1000 = 9. The clump's user data is taken as the
            // apartment.
            if (tag >= 0 && tag % 10000 / 1000 == 9) {
                g_current_apartment = static_cast<ApartmentRecord*>(RwGetClumpUserData(down.clump));
                g_city_return_position[0] = old_position.x;
                g_city_return_position[1] = old_position.y;
                g_city_return_position[2] = old_position.z;
                g_city_return_look = look_before;
                g_pending_area_change = kAreaEnterApartment;
                acted = true;
            }
        }
    } else if (g_game_mode == kGameModeRooms && outside_apartment(g_current_apartment, moved.x, moved.z)) {
        g_pending_area_change = kAreaLeaveApartment;
        *out = {g_city_return_position[0], g_city_return_position[1], g_city_return_position[2]};
        acted = true;
    }
    settle_camera();
    // When entering an apartment, out keeps the position from before the step.
    if (!acted) RwGetCameraPosition(camera, out);
}

void place_crosshair() {
    if (g_crosshair_sprite == nullptr) return;
    // Shown only in the city with the weapon ready and a camera present.
    if (g_game_mode != kGameModeCity || !g_weapon_mode || g_main_camera == nullptr) {
        RwSetClumpState(g_crosshair_sprite, kRwClumpOff);
        return;
    }
    RwV3d eye, look;
    RwGetCameraPosition(g_main_camera, &eye);
    RwGetCameraLookAt(g_main_camera, &look);
    Matrix m;
    // Only translated, so the sprite keeps whatever orientation the identity gives it.
    RwTranslateMatrix(&m, eye.x + kCrosshairAhead * look.x, eye.y + kCrosshairAhead * look.y,
                      eye.z + kCrosshairAhead * look.z, kRwReplace);
    RwTransformClump(g_crosshair_sprite, &m, kRwReplace);
    RwSetClumpState(g_crosshair_sprite, kRwClumpOn);
}

void place_hit_splash() {
    if (g_hit_sprite == nullptr) return;
    if (g_game_mode != kGameModeCity || !g_hit_flash_on || g_main_camera == nullptr) {
        RwSetClumpState(g_hit_sprite, kRwClumpOff);
        return;
    }
    // Ahead along the camera's own z axis, wide enough to cover the view.
    RwV3d eye, look;
    RwGetCameraPosition(g_main_camera, &eye);
    RwGetCameraLookAt(g_main_camera, &look);
    Matrix m;
    // The scale is applied first and the translation post-concatenated, so the splash is sized
    // before it is moved ahead.
    RwScaleMatrix(&m, kHitSplashWidth, kHitSplashHeight, 1.0f, kRwReplace);
    RwTranslateMatrix(&m, eye.x + kHitSplashAhead * look.x, eye.y + kHitSplashAhead * look.y,
                      eye.z + kHitSplashAhead * look.z, kRwPostConcat);
    RwTransformClump(g_hit_sprite, &m, kRwReplace);
    RwSetClumpState(g_hit_sprite, kRwClumpOn);
}

void draw_current_view() {
    Camera* camera = g_main_camera;
    if (camera == nullptr || g_current_scene == nullptr) return;
    RwBeginCameraUpdate(camera, 0);
    // The laboratory's view is not cleared before drawing.
    if (!g_in_laboratory) RwClearCameraViewport(camera);
    if (g_game_mode == kGameModeRooms) {
        if (g_in_laboratory) {
            // The laboratory draws only the apartment's first room scene.
            if (g_current_apartment != nullptr && g_current_apartment->room_scenes[0] != nullptr)
                RwRenderScene(g_current_apartment->room_scenes[0]);
        } else {
            RwV3d at;
            RwGetCameraPosition(camera, &at);
            g_last_camera_x = at.x;
            g_last_camera_z = at.z;
            // Updates the current room from the drawn position, then draws the apartment's rooms.
            find_current_room(at.x, at.z);
            draw_apartment_rooms();
        }
    } else if (g_game_mode == kGameModeCity) {
        RwV3d at;
        RwGetCameraPosition(camera, &at);
        g_last_camera_x = at.x;
        g_last_camera_z = at.z;
        draw_city(g_city, at.x, at.z);
        // Sprites switched off are not drawn.
        if (g_shot.flying) {
            if (g_fire_sprite != nullptr) RwRenderClump(g_fire_sprite);
            if (g_projectile != nullptr) RwRenderClump(g_projectile);
        }
        if (g_hit_sprite != nullptr) RwRenderClump(g_hit_sprite);
        if (g_crosshair_sprite != nullptr) RwRenderClump(g_crosshair_sprite);
    } else {
        RwRenderScene(g_current_scene);
    }
    // Called inside the camera update, before it ends.
    allow_shot_frame();
    RwEndCameraUpdate(camera);
    show_camera(camera);
}

void step_frame() {
    Camera* camera = g_main_camera;
    if (g_current_scene == nullptr || camera == nullptr) return;
    if (g_input.stop) stop_motion();
    // 1.7 with Shift and the start values.
    float run = g_input.shift ? 1.0f + g_motion.run_gain : 1.0f;

    if (g_turn_speed != 0.0f) {
        g_tilt_active = g_side_speed = 0.0f;
        if (g_game_mode == kGameModeCity) scroll_backdrop_to_heading();
        Matrix turn;
        RwMakeIdentityMatrix(&turn);
        // Turns about the y axis by the turn speed in degrees. One press of 5 degrees, damped by
        // 0.7 each frame, turns 5, 3.5, 2.45, 1.715, 1.2, 0.84 and 0.588, about 15.3 degrees in
        // all. At 0.41 it falls under the 0.5 threshold and stops.
        RwRotateMatrix(&turn, 0.0f, 1.0f, 0.0f, g_turn_speed, kRwReplace);
        RwRotateCameraByMatrix(camera, &turn);
        g_turn_speed *= g_weapon_mode ? g_motion.weapon_turn_damping : g_motion.turn_damping;
        if (std::fabs(g_turn_speed) < kTurnStopThreshold) g_turn_speed = 0.0f;
        if (g_turn_speed != 0.0f) g_side_speed = g_tilt_active = 0.0f;
    }

    // Run multiplies the speed itself every frame, so with Shift the speed grows by 1.7 a frame up
    // to the cap. In the city the cap is 0.5 x 1.7 = 0.85.
    float cap = limits().max_speed * run;
    if (g_forward_speed != 0.0f) {
        g_forward_speed = clamp(g_forward_speed * run, cap);
        g_tilt_active = g_side_speed = 0.0f;
    } else if (g_side_speed != 0.0f) {
        g_side_speed = clamp(g_side_speed * run, cap);
        g_forward_speed = g_tilt_active = g_turn_speed = 0.0f;
    }

    RwV3d at;
    move_with_collision(&at);

    float stop = limits().stop_threshold;
    // Damped after the move. A city speed of 0.4 goes to 0.28, then 0.196, and so on, until it
    // falls under 0.005 and becomes 0.
    g_forward_speed *= g_motion.damping;
    if (std::fabs(g_forward_speed) < stop) g_forward_speed = 0.0f;
    if (g_forward_speed != 0.0f) g_side_speed = g_tilt_active = 0.0f;
    g_side_speed *= g_motion.damping;
    if (std::fabs(g_side_speed) < stop) g_side_speed = 0.0f;
    if (g_side_speed != 0.0f) g_forward_speed = g_tilt_active = 0.0f;

    if (g_game_mode == kGameModeCity) {
        place_hit_splash();
        place_crosshair();
        tilt_backdrop();
    }
    draw_current_view();

    // Every 64 frames the camera is reorthonormalised.
    if (++g_frame_counter >= kReorthonormalisePeriod) {
        g_frame_counter = 0;
        reorthonormalise_camera();
    }
}
