/*
 * Runs one amulet shot at a time through its flight, impact and explosion, and plays the monster
 * hit flash. fire_shot checks the guards, picks a step count from the distance, and records the
 * start, target point and heading in g_shot. step_shot then advances the projectile one step when
 * both the tick's due flag and the frame flag raised by allow_shot_frame permit it, and tests for
 * a hit along the way. At the impact it swaps the projectile for the fire sprite and ends the shot
 * when that sprite's animation wraps. The hit flash runs on its own texture and due flag, and its
 * end charges the operation time.
 */
#include "game/world/monsters/shot.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_sprite.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_stream.h"
#include "game/screen/message_line.h"
#include "game/screen/panels_2d.h"
#include "game/screen/tick.h"
#include "game/shell/fatal_error.h"
#include "game/shell/operation_config.h"
#include "game/shell/play_state.h"
#include "game/shell/sound.h"
#include "game/shell/utility.h"
#include "game/world/ideas/inventory.h"
#include "game/world/monsters/monsters.h"
#include "game/world/rooms/archive_objects.h"
#include "game/world/view/engine_start.h"

// Zero-filled until reset_shot runs, which also sets target to -1.
ShotState g_shot = {};
int16_t g_hit_flash_on = 0;

Texture* g_fire_texture = nullptr;
Texture* g_hit_texture = nullptr;
Texture* g_crosshair_texture = nullptr;
Clump* g_fire_sprite = nullptr;
Clump* g_hit_sprite = nullptr;
Clump* g_crosshair_sprite = nullptr;
Clump* g_projectile = nullptr;

namespace {

// The projectile starts this far along the view direction, or at the aim distance when that is
// smaller.
constexpr float kStartAhead = 0.3f;
constexpr float kFireScaleAtMonster = 2.5f;
constexpr float kFireScaleAhead = 3.0f;
constexpr float kSpinPerStep = 60.0f;  // degrees about x
constexpr int kSpriteCount = 3;

// A missing texture gives no sprite, so both cases end in the memory error with the sprite's name;
// the texture is put back on its first frame.
Clump* make_sprite(Texture* texture, const char* name) {
    Clump* sprite = texture != nullptr ? RwCreateSpriteClump(texture) : nullptr;
    if (sprite == nullptr) fatal_error(kErrorMemory, name);
    RwSetClumpState(sprite, kRwClumpOff);
    RwSetTextureFrame(texture, 0);
    return sprite;
}

void switch_clump(Clump* clump, int32_t state) {
    if (clump != nullptr) RwSetClumpState(clump, state);
}

// Only a monster still there can be obliterated: one already fading out
// or gone is not counted down a second time.
bool shot_reaches(const Monster& m) { return m.state == kMonsterAppearing || m.state == kMonsterChasing; }

float distance_to(Clump* clump, const float point[3]) {
    RwV3d p{point[0], point[1], point[2]};
    return RwGetClumpDistanceToPoint(clump, &p);
}

// The spin about x comes first, in the clump's own frame, then the turn to the shot's heading,
// then the move to the point; each step adds 60 degrees, so step 3 shows the projectile upside
// down and step 6 completes a turn.
void place_projectile(const float at[3], int step, float heading) {
    if (g_projectile == nullptr) return;
    Matrix m;
    RwRotateMatrix(&m, 1.0f, 0.0f, 0.0f, static_cast<float>(step) * kSpinPerStep, kRwReplace);
    RwRotateMatrix(&m, 0.0f, 1.0f, 0.0f, heading + 90.0f, kRwPostConcat);
    RwTranslateMatrix(&m, at[0], at[1], at[2], kRwPostConcat);
    RwTransformClump(g_projectile, &m, kRwReplace);
}

}  // namespace

// target -1 marks no monster; the due flags are cleared too, so a step raised before the reset
// does not run.
void reset_shot() {
    g_shot = ShotState{};
    g_shot.target = -1;
    g_hit_flash_on = 0;
    g_shot_step_due = 0;
    g_hit_step_due = 0;
}

void load_shot_sprites() {
    Texture* textures[kSpriteCount] = {};
    StreamBlock block = {nullptr, 0};
    load_stream_from_archive("spr.rwb", &block);
    if (block.data != nullptr) {
        Stream* stream = RwOpenStream(kRwStreamMemory, kRwStreamRead, &block);
        if (stream != nullptr) {
            // The textures are read in file order as fire, hit, crosshair; the first chunk missing
            // or unreadable stops the loop and leaves it and the later ones null, which
            // make_sprite then turns into the error.
            for (Texture*& texture : textures) {
                if (!RwFindChunk(stream, kRwChunkTEXU) ||
                    !RwReadChunk(stream, kRwChunkTEXU, &texture, kRwChunkRasters))
                    break;
            }
            RwCloseStream(stream, nullptr);
        }
        // The block is freed only after the stream over it has been closed.
        std::free(block.data);
    }
    g_fire_texture = textures[0];
    g_hit_texture = textures[1];
    g_crosshair_texture = textures[2];
    g_fire_sprite = make_sprite(g_fire_texture, "sprite fuoco");
    g_hit_sprite = make_sprite(g_hit_texture, "sprite colpo mostro");
    g_crosshair_sprite = make_sprite(g_crosshair_texture, "sprite mirino");
    // The weapon starts put away on every load.
    g_weapon_mode = 0;
    // The projectile may be null; switch_clump and place_projectile both skip it then.
    g_projectile = load_rwo_clump("amuleto.rwo");
    switch_clump(g_projectile, kRwClumpOff);
}

void free_shot_sprites() {
    // Each pointer is nulled after destruction, so a second call, or one after a partial load,
    // destroys nothing twice.
    for (Clump** clump : {&g_fire_sprite, &g_hit_sprite, &g_crosshair_sprite, &g_projectile}) {
        if (*clump != nullptr) RwDestroyClump(*clump);
        *clump = nullptr;
    }
    for (Texture** texture : {&g_fire_texture, &g_hit_texture, &g_crosshair_texture}) {
        if (*texture != nullptr) RwDestroyTexture(*texture);
        *texture = nullptr;
    }
    reset_shot();
}

void fire_shot(int target, float distance) {
    // Every guard returns before the ammunition is used, so a refused shot costs nothing.
    if (g_shot.flying || !g_weapon_mode || !has_ammunition()) return;
    if (target >= kMonsterKinds) return;
    if (target >= 0 && g_monsters[target].state != kMonsterChasing) return;
    if (g_main_camera == nullptr) return;

    // floor(D / 2) held to 2 .. 8, done in floating point so no distance
    // can overflow the conversion.
    float half = std::floor(distance * 0.5f);
    // Examples: distance 9 gives half 4 and 4 steps; 3 gives 1, raised to 2; 40 gives 20, cut to
    // 8; a negative or NaN distance fails both tests and gets 2.
    int steps = half >= static_cast<float>(kMaxShotSteps) ? kMaxShotSteps
                : half >= static_cast<float>(kMinShotSteps) ? static_cast<int>(half)
                                                            : kMinShotSteps;
    RwV3d eye, look;
    RwGetCameraPosition(g_main_camera, &eye);
    RwGetCameraLookAt(g_main_camera, &look);
    g_shot.step_count = static_cast<int16_t>(steps);
    g_shot.step = 0;
    // Degrees of the view direction in the ground plane, used to turn the projectile in
    // place_projectile.
    g_shot.heading = static_cast<float>(atan2_deg(look.x, -look.z));

    use_ammunition();
    play_effect(kEffectShot);

    // With distance 0.1 the start lies 0.1 ahead, which is the target point itself when no monster
    // is aimed at.
    float ahead = distance < kStartAhead ? distance : kStartAhead;
    g_shot.start[0] = eye.x + look.x * ahead;
    g_shot.start[1] = eye.y + look.y * ahead;
    g_shot.start[2] = eye.z + look.z * ahead;
    if (target >= 0) {
        const Monster& m = g_monsters[target];
        RwV3d at;
        // The aim is the body position raised by half the monster's measured height, so the shot
        // goes at its middle, not its feet.
        RwGetClumpPosition(m.body, &at);
        g_shot.target_point[0] = at.x;
        g_shot.target_point[1] = at.y + 0.5f * m.size[1];
        g_shot.target_point[2] = at.z;
    } else {
        g_shot.target_point[0] = eye.x + look.x * distance;
        g_shot.target_point[1] = eye.y + look.y * distance;
        g_shot.target_point[2] = eye.z + look.z * distance;
    }

    // The explosion is placed at the target point now but stays off until the impact; it is drawn
    // larger, 3 against 2.5, when no monster is aimed at.
    if (g_fire_sprite != nullptr) {
        float scale = target >= 0 ? kFireScaleAtMonster : kFireScaleAhead;
        Matrix m;
        RwScaleMatrix(&m, scale, scale, scale, kRwReplace);
        RwTranslateMatrix(&m, g_shot.target_point[0], g_shot.target_point[1], g_shot.target_point[2], kRwPostConcat);
        RwTransformClump(g_fire_sprite, &m, kRwReplace);
        RwSetClumpState(g_fire_sprite, kRwClumpOff);
    }
    if (g_fire_texture != nullptr) RwSetTextureFrame(g_fire_texture, 0);

    g_shot.flying = 1;
    // The projectile may not advance until the frame step raises its flag, so the first step only
    // switches it on without moving it.
    g_shot.explosion_frame_allowed = 1;
    g_shot.projectile_step_allowed = 0;
    g_shot.no_target = target < 0 ? 1 : 0;
    g_shot.hit = 0;
    g_shot.target = target;
}

// Three tests one after another: the flight, the impact when the flight
// has just ended (in this same call or the one before), and the explosion.
void step_shot() {
    ShotState& s = g_shot;
    if (!s.flying) {
        g_shot_step_due = 0;
        return;
    }
    const int n = s.step_count;
    // A shot with no monster, or with a slot out of range, has no target and can only explode.
    Monster* target = s.no_target || s.target < 0 || s.target >= kMonsterKinds ? nullptr : &g_monsters[s.target];

    if (s.step <= n) {
        switch_clump(g_projectile, kRwClumpOn);
        // n is at least 2, so f runs from 0 at the start to 1 at the target point.
        float f = static_cast<float>(s.step) / static_cast<float>(n);
        float p[3];
        for (int i = 0; i < 3; ++i) p[i] = s.start[i] + f * (s.target_point[i] - s.start[i]);
        // The point is taken before the increment: with n = 4 the advance from step 0 to 1 places
        // the projectile at the start with 60 degrees of spin, and the advance from 4 to 5 places
        // it on the target point and triggers the impact in this same call.
        if (s.projectile_step_allowed) {
            ++s.step;
            place_projectile(p, s.step, s.heading);
            s.explosion_frame_allowed = 1;
            s.projectile_step_allowed = 0;
        }
        // The hit test runs on every call in flight, whether the step advanced or not; for the
        // dragon-fly the point is lowered to height 0 before measuring. A hit within 10 units sets
        // the step to n + 1, so the impact below follows at once.
        if (target != nullptr && shot_reaches(*target)) {
            if (target->kind == kDragonFly) p[1] = 0.0f;
            if (distance_to(target->body, p) < kShotHitRange) {
                target->state = kMonsterVanishing;
                s.hit = 1;
                play_effect(kEffectMonsterGone);
                show_info_line("Monster has been obliterated!");
                s.step = static_cast<int16_t>(n + 1);
            }
        }
    }

    // The impact runs once, because the increment below moves the step past n + 1 in this same
    // call. Clearing explosion_frame_allowed makes the first explosion frame wait for the next
    // rendered frame.
    if (s.step == n + 1) {
        play_effect(kEffectExplosion);
        switch_clump(g_projectile, kRwClumpOff);
        switch_clump(g_fire_sprite, kRwClumpOn);
        s.explosion_frame_allowed = 0;
        s.projectile_step_allowed = 1;
        // A monster still there within range of the target point is obliterated here even when the
        // projectile never came near it; one hit in flight is already vanishing and is skipped.
        if (target != nullptr && shot_reaches(*target) &&
            (distance_to(target->body, s.target_point) < kShotHitRange || s.hit)) {
            target->state = kMonsterVanishing;
            play_effect(kEffectMonsterGone);
        }
    }

    // The fire texture advances once per rendered frame, and when its frame wraps back to 0 the
    // animation has played through and the shot ends; without a texture the shot ends at the first
    // allowed frame. The step is held below INT16_MAX so a long explosion cannot overflow it.
    if (s.step > n) {
        if (s.step < INT16_MAX) ++s.step;
        if (s.explosion_frame_allowed) {
            if (g_fire_texture != nullptr) RwAdvanceTextureFrame(g_fire_texture);
            if (g_fire_texture == nullptr || RwGetTextureFrame(g_fire_texture) == 0) {
                s.flying = 0;
                switch_clump(g_fire_sprite, kRwClumpOff);
            }
        }
        s.explosion_frame_allowed = 0;
    }
    // The due flag is cleared whatever happened, so one raise gives one step.
    g_shot_step_due = 0;
}

void allow_shot_frame() {
    if (g_shot.projectile_step_allowed == 0) g_shot.projectile_step_allowed = 1;
    if (g_shot.explosion_frame_allowed == 0) g_shot.explosion_frame_allowed = 1;
}

void start_hit_flash() {
    // A new strike restarts the flash from its first frame even while one is playing.
    if (g_hit_texture != nullptr) RwSetTextureFrame(g_hit_texture, 0);
    g_hit_flash_on = 1;
    switch_clump(g_hit_sprite, kRwClumpOn);
}

void step_hit_flash() {
    if (!g_hit_flash_on) return;
    if (g_hit_texture != nullptr) RwAdvanceTextureFrame(g_hit_texture);
    // While the frame has not wrapped back to 0 the flash goes on; with no texture it ends on its
    // first step.
    if (g_hit_texture != nullptr && RwGetTextureFrame(g_hit_texture) != 0) {
        g_hit_step_due = 0;
        return;
    }
    // The flash's last frame: the flag stays raised, so the next flash
    // takes its first step at once.
    g_hit_flash_on = 0;
    switch_clump(g_hit_sprite, kRwClumpOff);
    show_info_line("Monster struck you!");
    // Computed in 64 bits so the subtraction cannot overflow, then held to 0 .. INT32_MAX: with a
    // maximum of 600, 500 left becomes 380 and 100 left becomes 0.
    int64_t left = static_cast<int64_t>(g_operation_config.time_left) - g_operation_config.max_time / 5;
    g_operation_config.time_left = static_cast<int32_t>(left > 0 ? (left > INT32_MAX ? INT32_MAX : left) : 0);
    update_time_panel();
}
