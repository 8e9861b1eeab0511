// Motion and collision: the player's eye (the main camera) moved through
// the city and the rooms once a frame. The mouse's steering button and the
// direction keys become speeds; the frame step turns, moves with collision
// and draws; collision is by picking: probes of the scene ahead refuse a
// step into a wall, and a probe straight down finds the floor, an
// apartment's door in the city, or the way out of an apartment, which it
// leaves as a pending area change for the end of the pass.
#pragma once

#include <cstdint>

#include "engine/core/rw_vector.h"

// The motion parameters a play cycle starts with.
struct MotionParameters {
    float step;                 // per pass, forward, backward and sideways keys
    float step_multiplier;
    float turn_step;            // degrees
    float pitch_step;           // degrees
    float run_gain;             // Shift: speeds x (1 + gain)
    float damping;              // forward and side speeds, each frame
    float turn_damping;
    float weapon_turn_damping;  // the turn's damping while the weapon is ready
    float probe_reach;
};
extern MotionParameters g_motion;

// Limits per game mode (1 the city, 2 and 3 the rooms); the two middle
// values are kept with them and read by nothing.
struct MotionLimits {
    float clearance_squared;
    float unused[2];
    float max_speed;
    float stop_threshold;
};
constexpr int kMotionModes = 4;
extern MotionLimits g_motion_limits[kMotionModes];

constexpr float kTurnStopThreshold = 0.5f;  // degrees
constexpr float kTiltLimit = 5.0f;          // degrees either way

// 0 none, 1 leave the apartment for the city, 2 enter the apartment found
// under the player.
enum AreaChange : int16_t { kAreaNone = 0, kAreaLeaveApartment = 1, kAreaEnterApartment = 2 };
extern int16_t g_pending_area_change;

// The look-at the player had just before stepping onto an apartment's door
// (its position is g_city_return_position).
extern RwV3d g_city_return_look;
// The position after the frame's move (the map and the panels read it).
extern float g_last_camera_x, g_last_camera_z;

// The start values (a step of the play cycle's reset).
void reset_motion_parameters();
// The limits per game mode (a step of the play cycle's defaults).
void set_motion_limits();

// Speeds from the mouse's steering button and the direction keys.
void read_motion_input();
// Turns, moves with collision and draws one frame of the current place.
void step_frame();
// Moves the camera by the frame's speed unless a wall is in the way; out
// receives the resulting position (the city return point when the step
// leaves an apartment).
void move_with_collision(RwV3d* out);
// The camera's view of the current place, drawn and shown (steps 9 to 12
// of a frame).
void draw_current_view();
// The city's sprites in front of the camera: the crosshair 2.5 ahead while
// the weapon is ready, the monster-hit flash 3.0 ahead while it plays;
// otherwise switched off.
void place_crosshair();
void place_hit_splash();

// Every speed and the tilt marker to 0.
void stop_motion();
