// The pilot against the monsters: the amulet out and away (F7), a
// monster seen near or heard met with it, and the fight: faced, the view
// tilted toward it, the amulet thrown once it is under the crosshair.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/rw_camera.h"
#include "game/shell/idea_records.h"
#include "game/shell/play_state.h"
#include "game/world/monsters/monsters.h"
#include "game/world/monsters/shot.h"
#include "game/world/view/engine_start.h"
#include "tests/game/vorn/pilot_moves.h"
#include "tests/game/vorn/pilot_senses.h"
#include "tests/game/vorn/pilot_state.h"

namespace played_pilot {

// F7 (the amulet out or away), once the tap before has had time to tell:
// tapped again at once, the key would be up for a millisecond only and
// the game would take it as held all along.
inline void toggle_weapon() {
    Pilot& p = *g_pilot;
    if (p.weapon_key_us != 0 && now_us() < p.weapon_key_us + 400 * kMs) return;
    p.weapon_key_us = now_us();
    tap(kScanF7, 1);
}

// The amulet put away (its crosshair gone) before the action button drags
// or clicks again, which would throw it: true while that is under way.
// While a throw flies the game takes no key, so F7 waits for it to land.
inline bool weapon_put_away() {
    if (!g_weapon_mode) return false;
    release_all();
    if (g_shot.flying == 0) toggle_weapon();
    return true;
}

// The distance at which a monster seen is met with the amulet; as far as
// its near sound carries.
inline constexpr float kMonsterNear = 20.0f;

inline Point monster_place(int slot) { return {g_monsters[slot].position[0], g_monsters[slot].position[2]}; }

// A monster to face: one the view shows near, or one just heard (the pilot
// turns to look for it). True when the fight begins.
inline bool watch_for_monsters() {
    Pilot& p = *g_pilot;
    if (g_ammunition <= 0) return false;
    int slot = monster_in_sight();
    bool near = slot >= 0 && distance(here(), monster_place(slot)) < kMonsterNear;
    bool heard = p.heard_us != 0 && now_us() < p.heard_us + 2000 * kMs;
    if (!near && !heard) return false;
    p.heard_us = 0;
    p.monster_seen_us = 0;
    p.monster_low_y = 1e9f;
    p.fight_over = false;
    // A door half dragged is let go; after the fight it is walked up to
    // and faced again.
    p.resume_phase = p.phase == Phase::kOpeningTheDoor ? Phase::kToTheDoor : p.phase;
    ++p.monsters_met;
    release_all();
    if (p.button_down) action_button(false);
    p.note(near ? "a monster comes: the amulet" : "a monster heard: a look round");
    enter(Phase::kFighting);
    return true;
}

inline void end_the_fight(const std::string& why) {
    Pilot& p = *g_pilot;
    release_all();
    if (g_weapon_mode) toggle_weapon();
    if (g_tilt != 0.0f) tap(kScanR, 80);
    p.note(why);
    Phase back = p.resume_phase;
    enter(back == Phase::kFighting ? Phase::kHunting : back);
}

// The pitch wanted toward the monster and the pitch now: Alt with up or
// down tilts the view (which of them pitches down is learnt from the
// first try). The view is held at the lowest height it was seen at, so
// a dragon-fly bobbing up and down comes under the crosshair every
// other step.
inline void tilt_toward(const Monster& m) {
    Pilot& p = *g_pilot;
    float dy = p.monster_low_y - eye().y;
    float want = std::atan2(dy, distance(here(), {m.position[0], m.position[2]}));
    RwV3d look;
    RwGetCameraLookAt(g_main_camera, &look);
    float pitch = std::asin(std::max(-1.0f, std::min(1.0f, look.y)));
    if (p.tilt_tried && std::fabs(pitch - p.pitch_before) > 0.001f && (pitch < p.pitch_before) != p.tilt_was_down)
        p.down_key = p.down_key == kScanDown ? kScanUp : kScanDown;
    p.tilt_tried = false;
    float off = want - pitch;
    if (std::fabs(off) < 0.3f * kPi / 180.0f) return;
    int key = off < 0.0f ? p.down_key : (p.down_key == kScanDown ? kScanUp : kScanDown);
    p.tilt_tried = true;
    p.tilt_was_down = off < 0.0f;
    p.pitch_before = pitch;
    p.events.push_back({now_us(), ScriptEvent::kPress, kScanAlt, 0, 0, 0.0f, 0.0f});
    p.events.push_back({now_us() + 10 * kMs, ScriptEvent::kPress, key, 0, 0, 0.0f, 0.0f});
    p.events.push_back({now_us() + 60 * kMs, ScriptEvent::kRelease, key, 0, 0, 0.0f, 0.0f});
    p.events.push_back({now_us() + 70 * kMs, ScriptEvent::kRelease, kScanAlt, 0, 0, 0.0f, 0.0f});
}

// The fight's step: the amulet ready, the monster faced while the view
// shows it (looked for where it was last seen, or round about, while
// not), the view tilted toward it and the amulet thrown once it is under
// the crosshair. Over when the message line tells it was obliterated,
// when it struck, or when it has not been seen for a while.
inline void fighting() {
    Pilot& p = *g_pilot;
    int slot = monster_in_sight();
    if (slot >= 0) {
        p.monster_seen_at = monster_place(slot);
        p.monster_seen_us = now_us();
        p.monster_low_y = std::min(p.monster_low_y, body_middle(g_monsters[slot]).y);
    }
    if (p.fight_over) {
        // Keys wait for the throw in flight to land.
        if (g_shot.flying == 0) end_the_fight("the monster is gone");
        return;
    }
    uint64_t unseen_since_us = p.monster_seen_us != 0 ? p.monster_seen_us : p.phase_started_us;
    if ((now_us() > unseen_since_us + 6000 * kMs || in_phase_ms() > 30000) && g_shot.flying == 0) {
        end_the_fight(p.monster_seen_us != 0 ? "lost sight of the monster" : "no monster in sight");
        return;
    }
    if (!g_weapon_mode) {
        release_all();
        toggle_weapon();
        return;
    }
    if (slot < 0) {
        if (p.monster_seen_us == 0) look_round();
        else face({p.monster_seen_at.x - here().x, p.monster_seen_at.z - here().z}, 2.0f);
        return;
    }
    const Monster& m = g_monsters[slot];
    Point at = monster_place(slot);
    // Backing away keeps it far enough to be aimed at over the view's
    // small tilt.
    if (distance(here(), at) < 10.0f) press(kScanDown);
    else release(kScanDown);
    if (!face({at.x - here().x, at.z - here().z}, 2.0f)) return;
    if (monster_under_the_crosshair()) {
        // Not at one still fading in: the throw would not go.
        if (g_shot.flying == 0 && m.state == kMonsterChasing) tap(kScanCtrl, 1);
        return;
    }
    tilt_toward(m);
}

}  // namespace played_pilot
