// What the played operation's pilot senses, as a player does:
// - the view: a wandering Idea or a monster only where the view shows it
//   (its place is taken from the game's records, and counted only when a
//   pick at its pixel in the view, or one a little round it, meets its
//   body: no wall in front of it), what lies under the pointer and the
//   crosshair;
// - the apartment it is in, as a player who has walked it knows it: the
//   plan of its rooms and doorways, and, in the room it stands in, the
//   stands and the floor (picked from straight above, cell by cell);
// - the monster's near sound, heard as its effect starts (the sound runs
//   on a card that plays into nothing): then it turns to look;
// - the map (Tab, a scan charge a look), read while it is up from the
//   records it draws from: the street plan from the first look on, the
//   Ideas' and the monsters' dots, and the marks of rooms waiting for an
//   Idea only at a map detail that draws them (how many rooms of a door
//   wait, never for which Idea);
// - the proximity bars (F8, a scan charge), read from the panel's pixels;
// - the panels and the message line from the records they draw: the
//   counters (scan charges, amulets), the inventory (which slot holds
//   which Idea, which is selected, solved or not by its colour), an Idea
//   placed, the red flash of a strike, the amulet out and a throw in
//   flight, the message line's text;
// - its own place and heading, and the game's mode (the city, the rooms,
//   the map, the puzzle, the laboratory).
// The puzzle it solves as puzzle_eye.h says. It never reads an Idea's
// apartment, room or solution, nor where an Idea or a monster is while
// neither the view nor the map shows it.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_pick.h"
#include "game/screen/message_line.h"
#include "game/shell/idea_records.h"
#include "game/shell/operation_config.h"
#include "game/shell/sound.h"
#include "game/shell/standard_colours.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/monsters/monsters.h"
#include "game/world/monsters/shot.h"
#include "game/world/play/frame_loop.h"
#include "game/world/play/map_screen.h"
#include "game/world/view/engine_start.h"
#include "kits/sound/sound_kit.h"
#include "platform/vga_screen.h"
#include "tests/game/vorn/pilot_state.h"

namespace played_pilot {

// ---- the view ----

inline RwV3d minus(RwV3d a, RwV3d b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float triple(RwV3d a, RwV3d b, RwV3d c) {
    return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
}

// The view's pixel where a point of the world shows; false behind the eye
// or outside the view. A pixel's ray runs from the eye along
// d0 + x dx + y dy (the rays of three corners give them), so the point is
// solved for in those terms.
inline bool pixel_of(RwV3d point, int* x, int* y) {
    Camera* camera = g_main_camera;
    int32_t vx = 0, vy = 0, w = 0, h = 0;
    RwGetCameraViewport(camera, &vx, &vy, &w, &h);
    if (w < 2 || h < 2) return false;
    RwV3d eye_at{}, d0{}, right{}, down{};
    RwGetCameraPixelRay(camera, 0, 0, &eye_at, &d0);
    RwGetCameraPixelRay(camera, w - 1, 0, &eye_at, &right);
    RwGetCameraPixelRay(camera, 0, h - 1, &eye_at, &down);
    RwV3d dx = minus(right, d0), dy = minus(down, d0);
    dx = {dx.x / (w - 1), dx.y / (w - 1), dx.z / (w - 1)};
    dy = {dy.x / (h - 1), dy.y / (h - 1), dy.z / (h - 1)};
    RwV3d v = minus(point, eye_at);
    // v = t d0 + (t x) dx + (t y) dy.
    float det = triple(d0, dx, dy);
    if (det == 0.0f) return false;
    float t = triple(v, dx, dy) / det;
    if (t <= 0.0f) return false;
    *x = static_cast<int>(std::lround(triple(d0, v, dy) / det / t));
    *y = static_cast<int>(std::lround(triple(d0, dx, v) / det / t));
    return *x >= 0 && *y >= 0 && *x < w && *y < h;
}

// Whether the view shows the clump with the tag at the point: a pick at
// its pixel, or at one a little round it, meets that clump first.
inline bool sees(RwV3d point, int32_t tag) {
    int x = 0, y = 0;
    if (!pixel_of(point, &x, &y)) return false;
    const int around[5][2] = {{0, 0}, {-3, 0}, {3, 0}, {0, -3}, {0, 3}};
    for (const auto& d : around) {
        PickRecord hit{};
        if (RwPickInScene(g_current_scene, x + d[0], y + d[1], g_main_camera, &hit) && hit.found == 1 &&
            hit.clump != nullptr && RwGetClumpTag(hit.clump) == tag)
            return true;
    }
    return false;
}

// The nearest wandering Idea the view shows.
inline bool idea_in_sight(Point* where) {
    float best = 1e9f;
    bool seen = false;
    for (int s = 0; s < kIdeaAgentSlots; ++s) {
        const IdeaAgent& a = g_idea_agents[s];
        if (a.state != kAgentWandering || !sees({a.position[0], a.position[1], a.position[2]}, kAgentTagBase + s))
            continue;
        Point at{a.position[0], a.position[2]};
        if (distance(here(), at) < best) {
            best = distance(here(), at);
            *where = at;
            seen = true;
        }
    }
    return seen;
}

// The middle of a monster's body as it is drawn (its place moves on at
// the tick, its body when the frame's work catches up).
inline RwV3d body_middle(const Monster& m) { return clump_middle(m.body); }

// The nearest monster the view shows, fading in or chasing: its slot, or
// -1.
inline int monster_in_sight() {
    int slot = -1;
    float best = 1e9f;
    for (int s = 0; s < kMonsterKinds; ++s) {
        const Monster& m = g_monsters[s];
        if (m.state != kMonsterChasing && m.state != kMonsterAppearing) continue;
        if (!sees(body_middle(m), kMonsterTag + s)) continue;
        float d = distance(here(), {m.position[0], m.position[2]});
        if (d < best) {
            best = d;
            slot = s;
        }
    }
    return slot;
}

// Under the crosshair (where the throw looks): one of the pointer's five
// probes at the view's middle meets a monster.
inline bool monster_under_the_crosshair() {
    int32_t vx = 0, vy = 0, w = 0, h = 0;
    RwGetCameraViewport(g_main_camera, &vx, &vy, &w, &h);
    const int probes[5][2] = {{w / 2 - 1, h / 2}, {w / 2, h / 2 - 3}, {w / 2, h / 2}, {w / 2, h / 2 + 3}, {w / 2 + 1, h / 2}};
    for (const auto& probe : probes) {
        PickRecord hit{};
        if (RwPickInScene(g_current_scene, probe[0], probe[1], g_main_camera, &hit) && hit.found == 1 &&
            monster_slot_of(RwGetClumpTag(hit.clump)) >= 0)
            return true;
    }
    return false;
}

// ---- the sound ----

// The monster's near sound heard this pass: its effect started on its
// voice (the effects' voices follow the music's).
inline bool near_sound_heard() {
    Pilot& p = *g_pilot;
    int voice = snd_voice_count() - kEffectCount + kEffectMonsterNear;
    bool on = voice >= 0 && snd_voice_playing(voice) == 1;
    bool heard = on && !p.near_sound_on;
    p.near_sound_on = on;
    return heard;
}

// ---- the map and the panel ----

// While the map is up, what it draws: the street plan (taken in at the
// first look), the dots of the wandering Ideas and of the monsters, and,
// at a map detail that draws them, the doors that carry a mark of a room
// still waiting for its Idea.
inline void read_the_map() {
    Pilot& p = *g_pilot;
    if (!p.map.taken) p.streets.make();
    MapLook look;
    look.taken = true;
    for (const IdeaAgent& a : g_idea_agents)
        if (a.state == kAgentWandering || a.state == kAgentAppearing) look.ideas.push_back({a.position[0], a.position[2]});
    for (const Monster& m : g_monsters)
        if (m.state == kMonsterAppearing || m.state == kMonsterChasing) look.monsters.push_back({m.position[0], m.position[2]});
    const bool marks_drawn = g_operation_config.map_detail <= kMostDetailedMarks;
    for (auto& row : g_city->quarters)
        for (const QuarterRecord* q : row)
            for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next)
                for (const ApartmentRecord* a : b->apartments) {
                    if (a == nullptr || !marks_drawn) continue;
                    int waiting = 0;
                    for (int j = 0; j < a->room_count && j < kApartmentRooms; ++j)
                        waiting += a->room_idea[j] >= 0 && a->exhibit_state[j] != a->room_idea[j];
                    if (waiting > 0) look.doors.push_back({a, door_of(a), waiting});
                }
    p.map = look;
}

// The proximity bars of an inventory slot as the panel shows them.
inline int bars_of_slot(int slot) {
    const uint8_t* screen = vga_page_pixels(vga_display_page());
    int black = g_standard_colours[kColourBlack];
    int bars = 0;
    for (int j = 0; j < 12; ++j)
        if (screen[(263 - 2 * j) * vga_width() + 459 + 22 * slot + 10] != black) bars = j + 1;
    return bars;
}

// ---- a pass ----

// What has changed since the pass before: the red flash of a strike, the
// amulets on the panel, the monster's near sound, the message line.
inline void notice_the_changes() {
    Pilot& p = *g_pilot;
    // The red flash of a strike.
    if (g_hit_flash_on && !p.flash_seen) {
        ++p.strikes;
        p.fight_over = true;
        p.note("struck");
    }
    // A throw shows as one amulet less on the panel (a pick-up as one
    // more).
    if (p.ammunition_seen >= 0 && g_ammunition < p.ammunition_seen) {
        p.shots += p.ammunition_seen - g_ammunition;
        p.note("amulet thrown");
    }
    p.ammunition_seen = g_ammunition;
    if (near_sound_heard()) {
        p.heard_us = now_us();
        p.note("a monster's near sound");
    }
    p.flash_seen = g_hit_flash_on != 0;
    std::string info = last_info_line();
    if (info != p.last_info) {
        if (info == "A new Idea popped in!") {
            p.idea_popped = true;
            p.popped_us = now_us();
        }
        if (info == "Monster has been obliterated!") {
            ++p.obliterated;
            p.fight_over = true;
            p.note("the monster obliterated");
        }
        if (p.phase != Phase::kPlacing) p.last_info = info;
    }
}

}  // namespace played_pilot
