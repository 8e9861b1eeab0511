// The amulet shot and the monsters' hit flash. One shot flies at a time: in
// N steps (3 ticks and one rendered frame at least apart) the projectile
// goes from just ahead of the player to the aimed monster or point, then
// the fire sprite plays its explosion there. A monster near the projectile
// or the explosion is obliterated. When a monster strikes, the hit sprite
// flashes over the view and its last frame costs the operation time.
//
// The sprites (fire, hit, crosshair) and the projectile are loaded with the
// monsters; the frame step draws them (and raises the two per-frame flags),
// the frame loop's fire command calls fire_shot.
#pragma once

#include <cstdint>

struct Clump;
struct Texture;

struct ShotState {
    int16_t flying;
    int16_t step;        // k, 0 .. N + 1 in flight, beyond while exploding
    int16_t step_count;  // N, 2 .. 8
    // Raised by the frame step after every rendered frame (when 0),
    // cleared by the shot's step that used them.
    int16_t projectile_step_allowed;
    int16_t explosion_frame_allowed;
    int16_t no_target;
    int16_t hit;
    int32_t target;  // monster slot, negative for none
    float start[3];
    float target_point[3];
    float heading;   // degrees, of the view when fired
};

extern ShotState g_shot;
// 1 while the hit flash plays.
extern int16_t g_hit_flash_on;

extern Texture* g_fire_texture;
extern Texture* g_hit_texture;
extern Texture* g_crosshair_texture;
extern Clump* g_fire_sprite;       // "sprite fuoco", the explosion
extern Clump* g_hit_sprite;        // "sprite colpo mostro", the flash
extern Clump* g_crosshair_sprite;  // "sprite mirino"
extern Clump* g_projectile;        // "amuleto.rwo"

constexpr int kMinShotSteps = 2;
constexpr int kMaxShotSteps = 8;
constexpr float kShotHitRange = 10.0f;

// The three sprites from "spr.rwb" (fatal error 18 with the sprite's name
// when one cannot be made) and the projectile; all switched off.
void load_shot_sprites();
void free_shot_sprites();
// No shot, no flash, and no step of either due.
void reset_shot();

// Fires at the monster slot (negative: no monster) that lies distance
// ahead; nothing while a shot flies, outside weapon mode, without
// ammunition, or at a monster that is not chasing.
void fire_shot(int target, float distance);
// One step of the flight and explosion, when g_shot_step_due is raised.
void step_shot();
// The frame step's part: the two per-frame flags that are 0 become 1.
void allow_shot_frame();

// A monster reached the player: the flash starts over.
void start_hit_flash();
// One frame of the flash, when g_hit_step_due is raised; its end costs a
// fifth of the maximum time (never below 0) and says so.
void step_hit_flash();
