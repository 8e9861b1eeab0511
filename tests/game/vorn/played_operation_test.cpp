// A whole operation won by play, without cheats, on the demo drive as it
// ships: a new surgeon registers, picks the first patient and operates as
// a person can; or, for a later patient, a surgeon of its level (written
// into the register as a promotion leaves one) is chosen on the register
// screen and the patient's row found in the scrolled list. The pilot walks by keys and the mouse and senses only what
// a player does:
// - the view: a wandering Idea or a monster only where the view shows it
//   (its pixel in the view, no wall in front of it), the floor and the
//   stands of the room it stands in, what lies under the pointer;
// - the monster's near sound, heard as its effect starts (the sound runs
//   on a card that plays into nothing): then it turns to look;
// - the map (Tab, a scan charge a look), read as it draws: the street
//   plan from the first look on, the Ideas' and the monsters' dots, and
//   the marks of rooms waiting for an Idea only at a map detail that
//   draws them;
// - the proximity bars (F8, a scan charge), the panels and the message
//   line, and its own place and heading.
// It drags doors open, walks through doorways, solves each puzzle from
// the screen alone (puzzle_eye.h), looks for an empty stand room by room
// and clicks it, and throws the amulet at a monster that comes near. It
// never reads an Idea's apartment, room or solution.
//
// Its input is kept as a script; vorn replayed on that script shows the
// same frames. The first patient in one epoch (one city) by default;
// DALVEK_PLAYED_EPOCHS=n plays n epochs and DALVEK_PLAYED_PATIENTS a comma
// list of patients, each in every epoch (scripts/test plays the first in
// ten and one of each later level in five, in the optimised build). One
// more run plays the first patient with monsters coming often.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_drive.h"
#include "demo/demo_patients.h"
#include "engine/core/rw_pick.h"
#include "engine/core/rw_polygon.h"
#include "game/career/career_outcome.h"
#include "game/career/career_records.h"
#include "game/career/patients.h"
#include "game/career/patients_screen.h"
#include "game/screen/message_line.h"
#include "game/screen/palettes.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/idea_records.h"
#include "game/shell/operation_config.h"
#include "game/shell/sound.h"
#include "game/vorn/play_cycle.h"
#include "game/world/ideas/inventory.h"
#include "game/world/monsters/monsters.h"
#include "game/world/monsters/shot.h"
#include "game/world/play/frame_loop.h"
#include "game/world/play/laboratory.h"
#include "game/world/play/map_screen.h"
#include "kits/sound/sound_kit.h"
#include "platform/vga_screen.h"
#include "tests/game/vorn/operation_pilot.h"
#include "tests/game/vorn/puzzle_eye.h"

namespace {

using namespace operation_pilot;

std::filesystem::path g_root;
constexpr const char* kSurgeon = "VERDI";

enum class Phase {
    kTitle,
    kToTheRegister,
    kRegistering,
    kToThePatients,
    kChoosing,
    kHunting,
    kLookingAtTheMap,
    kSolving,
    kReadingTheBars,
    kToTheDoor,
    kOpeningTheDoor,
    kEntering,
    kSearchingTheRooms,
    kPlacing,
    kToTheWayOut,
    kOpeningTheWayOut,
    kLeaving,
    kFighting,
    kOutcome,
    kQuitting,
    kDone,
};

const char* phase_name(Phase p) {
    static const char* const kNames[] = {
        "title",          "to the register", "registering",       "to the patients", "choosing",
        "hunting",        "map",             "solving",           "reading the bars", "to the door",
        "opening the door", "entering",      "searching the rooms", "placing",        "to the way out",
        "opening the way out", "leaving",    "fighting",          "outcome",         "quitting",
        "done"};
    return kNames[static_cast<int>(p)];
}

// A door seen on the map with a mark of a waiting room.
struct MarkedDoor {
    const ApartmentRecord* apartment;
    DoorPlace place;
    int waiting;  // its marks of rooms waiting for an Idea
};

// What the last look at the map showed, as the map draws it.
struct MapLook {
    bool taken = false;
    std::vector<MarkedDoor> doors;
    std::vector<Point> ideas;     // the wandering Ideas' dots
    std::vector<Point> monsters;  // the monsters' dots
};

struct Pilot : OperationPilot {
    int patient = 0;  // the list position chosen on the patients screen
    Phase phase = Phase::kTitle;
    Phase resume_phase = Phase::kHunting;  // where a fight goes back to
    Phase detour_from = Phase::kHunting;   // where leaving an apartment goes on
    Streets streets;
    int placed = 0;
    int strikes = 0;
    bool flash_seen = false;
    int shots = 0;
    int ammunition_seen = -1;  // the counter on the panel at the last pass
    int obliterated = 0;
    int monsters_met = 0;
    int map_looks = 0;
    uint64_t city_entered_us = 0, operation_ended_us = 0;
    MapLook map;
    uint64_t map_up_us = 0;
    float turned = 0.0f;  // how far it has looked round, radians
    float look_yaw = 0.0f;
    uint64_t look_pass_us = 0;
    bool has_target = false;
    Point target{};
    uint64_t target_from_map_us = 0;  // when the map showed the Idea walked to; 0 when in sight
    int patrol = 0;
    std::string last_info;
    bool idea_popped = false;
    uint64_t popped_us = 0;
    // The Idea being brought home, and the marked doors ruled out for it
    // (by the bars, or searched).
    int idea = -1;
    std::vector<const ApartmentRecord*> ruled_out;
    const ApartmentRecord* door_apartment = nullptr;
    Point read_at{};  // where the bars were last read
    int room_walk_from = -1, room_walk_to_room = -1;  // the way between rooms being walked
    uint64_t room_walk_since_us = 0;
    uint64_t reading_since_us = 0;
    DoorPlace door;
    int entry_room = -1;
    uint64_t way_out_since_us = 0;  // in the entrance room on the way out
    uint64_t before_the_way_out_ms = 0;  // into the phase, standing before the front door
    std::vector<int> rooms_done;
    int search_room = -1;
    uint64_t selecting_us = 0;  // F6 tapped
    int stand_clicks = 0;      // at the stand of this room
    uint64_t clicked_us = 0;   // the last of them
    // The monsters as sensed: the near sound (its voice playing at the
    // last pass, when last heard), and where the one fought was seen last.
    bool near_sound_on = false;
    uint64_t heard_us = 0;
    Point monster_seen_at{};
    uint64_t monster_seen_us = 0;
    float monster_low_y = 0.0f;  // the lowest its body's middle was seen at: a dragon-fly bobs
    bool fight_over = false;
    uint64_t weapon_key_us = 0;  // F7 tapped
    int down_key = kScanDown;
    bool tilt_tried = false, tilt_was_down = false;
    float pitch_before = 0.0f;
    Point progress_goal{};
    float best_distance = 1e9f;
    uint64_t progress_since_us = 0;
    int escapes = 0;
    puzzle_eye::Solver solver;
};

Pilot* g_pilot = nullptr;

void enter(Phase next) {
    enter_phase(phase_name(next));
    g_pilot->phase = next;
}

// No nearer to the goal for 4 s (furniture, a kerb, a corner; in the
// city a crawl along a facade counts as none): a step back and a longer
// one aside, the side alternating, longer each time. True while it does
// that.
bool no_progress(Point goal) {
    Pilot& p = *g_pilot;
    float d = distance(here(), goal);
    const float nearer = g_game_mode == kGameModeCity ? 1.5f : 0.3f;
    if (p.progress_since_us == 0 || d < p.best_distance - nearer || distance(goal, p.progress_goal) > 0.5f) {
        p.best_distance = d;
        p.progress_goal = goal;
        p.progress_since_us = now_us();
        p.escapes = 0;
        return false;
    }
    if (now_us() < p.progress_since_us + 4000 * kMs) return false;
    ++p.escapes;
    p.note("no nearer: back and aside, at " + std::to_string(here().x) + " " + std::to_string(here().z) + " for " + std::to_string(goal.x) + " " + std::to_string(goal.z));
    release_all();
    if (p.steering) {
        p.steering = false;
        p.events.push_back({now_us(), ScriptEvent::kButton, 0, 0, 0, 0.0f, 0.0f});
    }
    const std::string side = (p.steps++ % 2) ? "LEFT" : "RIGHT";
    const int aside = 400 + 300 * std::min(p.escapes, 4);
    schedule("at 0 press DOWN\nat 500 release DOWN\nat 550 press ALT\nat 560 press " + side + "\nat " +
             std::to_string(560 + aside) + " release " + side + "\nat " + std::to_string(570 + aside) +
             " release ALT\n");
    p.progress_since_us = now_us() + 1500 * kMs;
    p.best_distance = 1e9f;
    return true;
}

// ---- what the player senses ----

RwV3d minus(RwV3d a, RwV3d b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float triple(RwV3d a, RwV3d b, RwV3d c) {
    return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
}

// The view's pixel where a point of the world shows; false behind the eye
// or outside the view. A pixel's ray runs from the eye along
// d0 + x dx + y dy (the rays of three corners give them), so the point is
// solved for in those terms.
bool pixel_of(RwV3d point, int* x, int* y) {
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
bool sees(RwV3d point, int32_t tag) {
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
bool idea_in_sight(Point* where) {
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
RwV3d body_middle(const Monster& m) { return clump_middle(m.body); }

// The nearest monster the view shows, fading in or chasing: its slot, or
// -1.
int monster_in_sight() {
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

// The monster's near sound heard this pass: its effect started on its
// voice (the effects' voices follow the music's).
bool near_sound_heard() {
    Pilot& p = *g_pilot;
    int voice = snd_voice_count() - kEffectCount + kEffectMonsterNear;
    bool on = voice >= 0 && snd_voice_playing(voice) == 1;
    bool heard = on && !p.near_sound_on;
    p.near_sound_on = on;
    return heard;
}

// While the map is up, what it draws: the street plan (taken in at the
// first look), the dots of the wandering Ideas and of the monsters, and,
// at a map detail that draws them, the doors that carry a mark of a room
// still waiting for its Idea.
void read_the_map() {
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
int bars_of_slot(int slot) {
    const uint8_t* screen = vga_page_pixels(vga_display_page());
    int black = g_standard_colours[kColourBlack];
    int bars = 0;
    for (int j = 0; j < 12; ++j)
        if (screen[(263 - 2 * j) * vga_width() + 459 + 22 * slot + 10] != black) bars = j + 1;
    return bars;
}

float city_diagonal() {
    const QuarterRecord* low = g_city->quarters[0][0];
    const QuarterRecord* high = g_city->quarters[1][1];
    return std::hypot(high->bounds[2] - low->bounds[0], high->bounds[3] - low->bounds[1]);
}

// Whether a door at distance e from the player can show that many bars.
bool bars_fit(int bars, float e) {
    float half = 0.5f * city_diagonal();
    const float slack = 3.0f;
    if (bars == 0) return e >= half - slack;
    if (bars >= 12) return e < 10.0f + slack;
    float low = half * (1.0f - bars / 11.0f), high = half * (1.0f - (bars - 1) / 11.0f);
    return e >= low - slack && e < high + slack;
}

Point door_point(const MarkedDoor& d) { return {d.apartment->door_x, d.apartment->door_z}; }

// The patrol's next way point: the middles of the quarters in turn.
Point patrol_point() {
    const QuarterRecord* q = g_city->quarters[(g_pilot->patrol / 2) % 2][((g_pilot->patrol + 1) / 2) % 2];
    Point centre{0.5f * (q->bounds[0] + q->bounds[2]), 0.5f * (q->bounds[1] + q->bounds[3])};
    // The lattice point nearest to it.
    Point best = centre;
    float d = 1e9f;
    for (Point n : g_pilot->streets.nodes)
        if (distance(n, centre) < d) {
            d = distance(n, centre);
            best = n;
        }
    return best;
}

// The inventory slot holding the Idea (its bars are read there), or the
// selected one.
int slot_of(int idea) {
    for (int s = 0; s < kInventorySlots; ++s)
        if (g_inventory[s] == idea) return s;
    return g_selected_slot;
}

// F6 (the next slot) until the slot is selected, a tap at a time: one
// more before the last has shown would step past it, and a click on the
// stand then offers another Idea. True once it is selected and settled.
bool slot_selected(int slot) {
    Pilot& p = *g_pilot;
    if (now_us() < p.selecting_us + 300 * kMs) return false;
    if (g_selected_slot == slot) return true;
    tap(kScanF6, 1);
    p.selecting_us = now_us();
    return false;
}

int carried_unsolved() {
    for (int s = 0; s < kInventorySlots; ++s)
        if (g_inventory[s] >= 0 && !g_ideas[g_inventory[s]].solved) return s;
    return -1;
}

// ---- the city ----

// F7 (the amulet out or away), once the tap before has had time to tell:
// tapped again at once, the key would be up for a millisecond only and
// the game would take it as held all along.
void toggle_weapon() {
    Pilot& p = *g_pilot;
    if (p.weapon_key_us != 0 && now_us() < p.weapon_key_us + 400 * kMs) return;
    p.weapon_key_us = now_us();
    tap(kScanF7, 1);
}

// The amulet put away (its crosshair gone) before the action button drags
// or clicks again, which would throw it: true while that is under way.
// While a throw flies the game takes no key, so F7 waits for it to land.
bool weapon_put_away() {
    if (!g_weapon_mode) return false;
    release_all();
    if (g_shot.flying == 0) toggle_weapon();
    return true;
}

void start_the_map_look() {
    release_all();
    tap(kScanTab, 1);
    g_pilot->map_looks++;
    enter(Phase::kLookingAtTheMap);
}

// Tab, a look, Tab: true when the map is closed again. The map is read
// just before it closes, when its dots have blinked in (every half
// second).
bool map_look_done() {
    Pilot& p = *g_pilot;
    if (p.map_step == 0) {
        if (g_game_mode != kGameModeMapScreen) {
            if (in_phase_ms() > 3000) fail("the map did not open");
            return false;
        }
        p.map_up_us = now_us();
        schedule("at 600 tap TAB\n");
        p.map_step = 1;
        return false;
    }
    if (p.map_step == 1 && now_us() >= p.map_up_us + 520 * kMs) {
        if (g_game_mode != kGameModeMapScreen) fail("the map closed before it was read");
        read_the_map();
        capture();
        p.map_step = 2;
        return false;
    }
    return p.map_step == 2 && g_game_mode != kGameModeMapScreen && in_phase_ms() > 800;
}

// The marked doors still possible for the Idea being brought home:
// indexes into the map's doors.
std::vector<size_t> candidates() {
    Pilot& p = *g_pilot;
    std::vector<size_t> left;
    for (size_t i = 0; i < p.map.doors.size(); ++i)
        if (std::find(p.ruled_out.begin(), p.ruled_out.end(), p.map.doors[i].apartment) == p.ruled_out.end())
            left.push_back(i);
    return left;
}

// The Idea to bring home next (solved, carried); false when none is
// carried.
bool choose_the_idea_to_bring() {
    Pilot& p = *g_pilot;
    for (int s = 0; s < kInventorySlots; ++s) {
        int idea = g_inventory[s];
        if (idea < 0 || !g_ideas[idea].solved) continue;
        if (p.idea != idea) {
            p.idea = idea;
            p.ruled_out.clear();
        }
        // Selected, so that the stand takes it and the bars are its own.
        return slot_selected(s);
    }
    return false;
}

// The Idea being brought home selected (F6, the next slot): one caught on
// the way takes the selection, and the stand takes only what is selected
// and the bars are the selected Idea's. True when it is.
bool bringing_selected() {
    Pilot& p = *g_pilot;
    return p.idea < 0 || slot_selected(slot_of(p.idea));
}

void head_for_the_nearest_candidate() {
    Pilot& p = *g_pilot;
    float best = 1e9f;
    const MarkedDoor* chosen = nullptr;
    std::vector<size_t> left = candidates();
    for (size_t c : left) {
        float d = distance(here(), door_point(p.map.doors[c]));
        if (d < best) {
            best = d;
            chosen = &p.map.doors[c];
        }
    }
    if (chosen == nullptr) fail("no door left for Idea " + std::to_string(p.idea));
    p.door_apartment = chosen->apartment;
    p.door = chosen->place;
    p.note("to the door of building side " + std::to_string(p.door.side) + " (" + std::to_string(left.size()) +
           " possible)");
    enter(Phase::kToTheDoor);
}

// The doors whose distance does not fit the selected Idea's bars are
// ruled out (unless none fits); then on to the nearest left.
void read_the_bars() {
    Pilot& p = *g_pilot;
    int bars = bars_of_slot(slot_of(p.idea));
    std::vector<size_t> all = candidates(), misfits;
    for (size_t c : all)
        if (!bars_fit(bars, distance(here(), door_point(p.map.doors[c])))) misfits.push_back(c);
    p.note(std::to_string(bars) + " bars: " + std::to_string(all.size() - misfits.size()) + " of " +
           std::to_string(all.size()) + " doors fit");
    if (misfits.size() < all.size())
        for (size_t c : misfits) p.ruled_out.push_back(p.map.doors[c].apartment);
    p.read_at = here();
    head_for_the_nearest_candidate();
}

void solve_or_bring() {
    Pilot& p = *g_pilot;
    int unsolved = carried_unsolved();
    if (unsolved >= 0) {
        if (!slot_selected(unsolved)) return;
        release_all();
        capture();
        tap(kScanF4, 300);
        p.solver = puzzle_eye::Solver{};
        enter(Phase::kSolving);
        return;
    }
    if (!choose_the_idea_to_bring()) return;
    if (!p.map.taken) {
        start_the_map_look();
        return;
    }
    if (candidates().size() > 1 && g_scan_charges > 0) {
        release_all();
        enter(Phase::kReadingTheBars);
        return;
    }
    head_for_the_nearest_candidate();
}

// The distance at which a monster seen is met with the amulet; as far as
// its near sound carries.
constexpr float kMonsterNear = 20.0f;

Point monster_place(int slot) { return {g_monsters[slot].position[0], g_monsters[slot].position[2]}; }

// A monster to face: one the view shows near, or one just heard (the pilot
// turns to look for it). True when the fight begins.
bool watch_for_monsters() {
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

// Round on the spot, looking; how far it has turned is kept.
void look_round() {
    Pilot& p = *g_pilot;
    release(kScanUp);
    release(kScanLeftShift);
    press(kScanLeft);
    // Counted from the heading of the pass before, while it goes on.
    if (now_us() < p.look_pass_us + 100 * kMs) p.turned += std::fabs(wrap_angle(yaw() - p.look_yaw));
    p.look_yaw = yaw();
    p.look_pass_us = now_us();
}

// A look at the map when an Idea has just popped in, after a look round
// before the first, or when the Idea it showed was not reached in time;
// one charge is kept for the bars while doors are many.
bool map_look_worth() {
    Pilot& p = *g_pilot;
    int keep = p.map.doors.size() > 1 || !p.map.taken ? 1 : 0;
    // An Idea the map showed, not reached within 45 s, has wandered on
    // (the same message popping in twice reads as one).
    bool stale = p.has_target && p.target_from_map_us != 0 && now_us() > p.target_from_map_us + 45000 * kMs;
    bool worth = (p.idea_popped && now_us() > p.popped_us + 1500 * kMs) || (!p.map.taken && p.turned > 2.0f * kPi) || stale;
    return worth && g_scan_charges > keep;
}

void hunt() {
    Pilot& p = *g_pilot;
    if (watch_for_monsters()) return;
    if (selected_idea() >= 0 && (carried_unsolved() >= 0 || choose_the_idea_to_bring())) {
        solve_or_bring();
        return;
    }
    Point seen{};
    if (idea_in_sight(&seen)) {
        p.has_target = true;
        p.target = seen;
        p.target_from_map_us = 0;
        p.turned = 0.0f;
    } else {
        if (map_look_worth()) {
            p.idea_popped = false;
            start_the_map_look();
            return;
        }
        if (p.has_target && distance(here(), p.target) < 6.0f) p.has_target = false;
        // No plan of the streets yet: the Ideas are looked for round about.
        if (!p.has_target && !p.map.taken) {
            look_round();
            return;
        }
    }
    Point to = p.has_target ? p.target : patrol_point();
    if (!p.has_target && distance(here(), to) < 4.0f) ++p.patrol;
    if (no_progress(to) || shake_loose() || unstick()) return;
    walk_to(p.streets.next_step(here(), to), 0.5f, true);
}

void end_the_fight(const std::string& why) {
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
void tilt_toward(const Monster& m) {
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

// Under the crosshair (where the throw looks): one of the pointer's five
// probes at the view's middle meets a monster.
bool monster_under_the_crosshair() {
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

// The amulet ready, the monster faced while the view shows it (looked for
// where it was last seen, or round about, while not), the view tilted
// toward it and the amulet thrown once it is under the crosshair. Over
// when the message line tells it was obliterated, when it struck, or
// when it has not been seen for a while.
void fight() {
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

// ---- the apartment ----

// The rooms not yet searched, nearest first by the way through the
// doorways; -1 when all are searched.
int next_room_to_search() {
    Pilot& p = *g_pilot;
    ApartmentRecord* a = g_current_apartment;
    std::vector<int> order = {g_current_room};
    for (size_t i = 0; i < order.size(); ++i)
        for (int w = 0; w < 4; ++w) {
            int n = a->neighbours[order[i]][w];
            if (n >= 0 && n < a->room_count && std::find(order.begin(), order.end(), n) == order.end())
                order.push_back(n);
        }
    for (int r : order)
        if (std::find(p.rooms_done.begin(), p.rooms_done.end(), r) == p.rooms_done.end()) return r;
    return -1;
}

// The floor of the current room as the player can walk it, looked at
// straight down from above on a grid: free where the floor (or a carpet)
// is the first thing below, and far enough from anything else.
struct RoomFloor {
    int room = -1;
    float x0 = 0.0f, z0 = 0.0f;
    int w = 0, h = 0;
    std::vector<uint8_t> floor;  // the floor first below
    int margin = 0;              // cells kept from furniture and walls
    std::vector<uint8_t> free;   // with the margin kept
    bool at(int i, int j) const { return i >= 0 && j >= 0 && i < w && j < h && free[static_cast<size_t>(j * w + i)]; }
};
constexpr float kCell = 0.2f;
RoomFloor g_floor;

void keep_margin(RoomFloor& f, int cells) {
    f.margin = cells;
    f.free.assign(f.floor.size(), 0);
    for (int j = 0; j < f.h; ++j)
        for (int i = 0; i < f.w; ++i) {
            bool ok = true;
            for (int dj = -cells; dj <= cells && ok; ++dj)
                for (int di = -cells; di <= cells && ok; ++di) {
                    int x = i + di, z = j + dj;
                    ok = x >= 0 && z >= 0 && x < f.w && z < f.h && f.floor[static_cast<size_t>(z * f.w + x)];
                }
            f.free[static_cast<size_t>(j * f.w + i)] = ok;
        }
}

void look_at_the_floor() {
    ApartmentRecord* a = g_current_apartment;
    int r = g_current_room;
    RoomFloor f;
    f.room = r;
    f.x0 = a->room_min_x[r];
    f.z0 = a->room_min_z[r];
    f.w = static_cast<int>((a->room_max_x[r] - f.x0) / kCell) + 1;
    f.h = static_cast<int>((a->room_max_z[r] - f.z0) / kCell) + 1;
    f.floor.assign(static_cast<size_t>(f.w * f.h), 0);
    Camera* camera = RwCreateCamera(8, 8, nullptr);
    RwSetCameraViewport(camera, 0, 0, 8, 8);
    RwSetCameraViewWindow(camera, 0.05f, 0.05f);
    RwPitchCamera(camera, 90.0f);
    for (int j = 0; j < f.h; ++j)
        for (int i = 0; i < f.w; ++i) {
            RwSetCameraPosition(camera, f.x0 + (i + 0.5f) * kCell, 3.0f, f.z0 + (j + 0.5f) * kCell);
            PickRecord hit{};
            f.floor[static_cast<size_t>(j * f.w + i)] = RwPickInScene(a->room_scenes[r], 4, 4, camera, &hit) &&
                                                         hit.found == 1 && hit.polygon != nullptr &&
                                                         RwGetPolygonTag(hit.polygon) == kWalkableTag;
        }
    RwDestroyCamera(camera);
    keep_margin(f, 2);
    g_floor = f;
    g_pilot->note("room " + std::to_string(r) + ": " + std::to_string(std::count(f.free.begin(), f.free.end(), 1)) +
                  " of " + std::to_string(f.free.size()) + " floor cells free");
}

// The player's own place may lie in the margin: the first half unit
// from it is not looked at.
bool line_free(Point a, Point b) {
    float d = distance(a, b);
    int steps = static_cast<int>(d / 0.1f) + 1;
    for (int k = 0; k <= steps; ++k) {
        float t = static_cast<float>(k) / steps;
        if (t * d < 0.5f) continue;
        int i = static_cast<int>((a.x + (b.x - a.x) * t - g_floor.x0) / kCell);
        int j = static_cast<int>((a.z + (b.z - a.z) * t - g_floor.z0) / kCell);
        if (!g_floor.at(i, j)) return false;
    }
    return true;
}

using Cell = std::pair<int, int>;

Cell cell_of(Point p) {
    return {static_cast<int>((p.x - g_floor.x0) / kCell), static_cast<int>((p.z - g_floor.z0) / kCell)};
}

Point middle_of(Cell c) { return {g_floor.x0 + (c.first + 0.5f) * kCell, g_floor.z0 + (c.second + 0.5f) * kCell}; }

// The free cell nearest to a cell.
Cell nearest_free(Cell c) {
    const RoomFloor& f = g_floor;
    Cell best = c;
    int best_d = 1 << 30;
    for (int j = 0; j < f.h; ++j)
        for (int i = 0; i < f.w; ++i)
            if (f.at(i, j)) {
                int d = (i - c.first) * (i - c.first) + (j - c.second) * (j - c.second);
                if (d < best_d) {
                    best_d = d;
                    best = {i, j};
                }
            }
    return best;
}

// The way over the free floor between two free cells, from the end back
// to the start; empty when there is none.
std::vector<Point> way_over_the_floor(Cell from, Cell to) {
    const RoomFloor& f = g_floor;
    std::vector<int> previous(static_cast<size_t>(f.w * f.h), -1);
    std::vector<int> queue = {from.second * f.w + from.first};
    previous[static_cast<size_t>(queue[0])] = queue[0];
    for (size_t q = 0; q < queue.size(); ++q) {
        int c = queue[q], i = c % f.w, j = c / f.w;
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                int n = (j + dj) * f.w + (i + di);
                if ((di != 0 || dj != 0) && f.at(i + di, j + dj) && previous[static_cast<size_t>(n)] < 0) {
                    previous[static_cast<size_t>(n)] = c;
                    queue.push_back(n);
                }
            }
    }
    std::vector<Point> way;
    int target = to.second * f.w + to.first;
    if (previous[static_cast<size_t>(target)] < 0) return way;
    for (int c = target;; c = previous[static_cast<size_t>(c)]) {
        way.push_back(middle_of({c % f.w, c / f.w}));
        if (c == previous[static_cast<size_t>(c)]) break;
    }
    return way;
}

// Walking to a point of the current room round its furniture: the way
// over the free floor, and the farthest point of it in a straight line
// walked to; true when there. Where the margin kept from the furniture
// closes every way (the player passes low furniture closer than that),
// a narrower one is kept.
bool room_walk_to(Point goal, float near) {
    if (g_floor.room != g_current_room) look_at_the_floor();
    Point at = here();
    if (distance(at, goal) <= near || line_free(at, goal) || distance(at, goal) < 1.0f) return walk_to(goal, near, false);
    Cell from = nearest_free(cell_of(at)), to = nearest_free(cell_of(goal));
    std::vector<Point> way = way_over_the_floor(from, to);
    while (way.empty() && g_floor.margin > 0) {
        keep_margin(g_floor, g_floor.margin - 1);
        g_pilot->note("no way round the furniture: a margin of " + std::to_string(g_floor.margin) + " cells");
        from = nearest_free(cell_of(at));
        to = nearest_free(cell_of(goal));
        way = way_over_the_floor(from, to);
    }
    if (way.empty()) return walk_to(goal, near, false);
    // Off the free floor (pressed against furniture, where a straight
    // line's first half unit is not looked at): onto it first, or every
    // way on starts into the furniture.
    if (cell_of(at) != from) {
        walk_to(middle_of(from), 0.1f, false);
        return false;
    }
    // way runs from the goal back to the start: the first point seen in a
    // straight line is the farthest along.
    for (Point p : way)
        if (distance(at, p) > 0.5f && line_free(at, p)) {
            walk_to(p, 0.3f, false);
            return false;
        }
    // Nothing in a straight line: the path's next cell beyond arm's length.
    for (auto it = way.rbegin(); it != way.rend(); ++it)
        if (distance(at, *it) > 0.5f) {
            walk_to(*it, 0.3f, false);
            return false;
        }
    walk_to(goal, near, false);
    return false;
}

// Lined up with the opening and no farther from its wall than the place
// before it: straight on through from here. Lined up farther back, the
// straight way may cross the furniture.
bool at_the_opening(Point door, int wall) {
    Point at = here();
    float depth = std::fabs(wall % 2 == 0 ? at.x - door.x : at.z - door.z);
    return lined_up_with(door, wall) && depth < 1.5f;
}

// Through the doorways toward a room: false until in it.
bool walk_to_room(int target) {
    if (g_current_room == target) return true;
    Point door{};
    int wall = -1;
    if (!opening_toward(target, &door, &wall)) fail("no way to room " + std::to_string(target));
    // Straight there; round the furniture over the free floor once that
    // has failed for a while.
    Pilot& p = *g_pilot;
    if (p.room_walk_from != g_current_room || p.room_walk_to_room != target) {
        p.room_walk_from = g_current_room;
        p.room_walk_to_room = target;
        p.room_walk_since_us = now_us();
    }
    bool round_about = now_us() > p.room_walk_since_us + 10000 * kMs;
    if (round_about ? shake_loose() || unstick() : no_progress({door.x, door.z}) || shake_loose() || unstick()) return false;
    if (round_about && !at_the_opening(door, wall)) room_walk_to(in_front_of(door, wall), 0.2f);
    else walk_through_opening(door, wall);
    return false;
}

void search_the_rooms() {
    Pilot& p = *g_pilot;
    if (g_game_mode != kGameModeRooms) fail("left the apartment on the way");
    if (p.search_room < 0 || std::find(p.rooms_done.begin(), p.rooms_done.end(), p.search_room) != p.rooms_done.end())
        p.search_room = next_room_to_search();
    if (p.search_room < 0) {
        // No stand here takes it: another door.
        p.note("no stand of this apartment takes Idea " + std::to_string(p.idea));
        p.ruled_out.push_back(p.door_apartment);
        enter(Phase::kToTheWayOut);
        return;
    }
    if (!walk_to_room(p.search_room)) return;
    release_all();
    if (empty_stand_in(g_current_apartment->room_scenes[g_current_room]) == nullptr) {
        p.rooms_done.push_back(g_current_room);
        return;
    }
    p.last_info = last_info_line();
    p.stand_clicks = 0;
    p.clicked_us = 0;
    enter(Phase::kPlacing);
}

void place() {
    Pilot& p = *g_pilot;
    if (weapon_put_away()) return;
    if (g_ideas[p.idea].placed) {
        if (p.button_down) action_button(false);
        ++p.placed;
        p.note("placed Idea " + std::to_string(p.idea) + ", " + std::to_string(p.placed) + " of " +
               std::to_string(g_idea_count));
        schedule("at 600 capture\n");
        p.rooms_done.push_back(g_current_room);
        p.idea = -1;
        // Its mark on the map turns: a door with no waiting room left is
        // no longer a door to try.
        for (MarkedDoor& d : p.map.doors)
            if (d.apartment == g_current_apartment) --d.waiting;
        std::erase_if(p.map.doors, [](const MarkedDoor& d) { return d.waiting <= 0; });
        enter(p.placed == g_idea_count ? Phase::kOutcome : Phase::kToTheWayOut);
        return;
    }
    if (p.button_down) {
        action_button(false);
        ++p.stand_clicks;
        p.clicked_us = now_us();
        return;
    }
    // Refused: the message comes in, or, where the line said so already,
    // two clicks leave the Idea in the inventory; with another Idea
    // selected the refusal was for that one, and the clicks start again.
    const bool sorry = std::string(last_info_line()) == "Sorry, you can't place the Idea!";
    if (sorry && selected_idea() != p.idea) {
        p.last_info = last_info_line();
        p.stand_clicks = 0;
    } else if (sorry && (p.last_info != last_info_line() || p.stand_clicks >= 2)) {
        p.note("the stand of room " + std::to_string(g_current_room) + " is not its own");
        p.rooms_done.push_back(g_current_room);
        p.last_info = last_info_line();
        enter(Phase::kSearchingTheRooms);
        return;
    }
    if (in_phase_ms() > 25000) fail("the stand is not in view");
    Clump* found = empty_stand_in(g_current_apartment->room_scenes[g_current_room]);
    if (found == nullptr) {
        p.rooms_done.push_back(g_current_room);
        enter(Phase::kSearchingTheRooms);
        return;
    }
    RwV3d at = clump_middle(found);
    if (!face({at.x - here().x, at.z - here().z}, 3.0f)) return;
    int sx = 0, sy = 0;
    if (!find_on_screen(g_current_scene, [](Clump* c) { return RwGetClumpTag(c) / 1000 == 5; }, &sx, &sy)) {
        Point stand{at.x, at.z}, from = here();
        float d = distance(from, stand);
        if (d < 2.4f) return;
        if (no_progress(stand) || shake_loose() || unstick()) return;
        walk_to({stand.x + (from.x - stand.x) / d * 2.2f, stand.z + (from.z - stand.z) / d * 2.2f}, 0.2f, false);
        return;
    }
    release_all();
    // The Idea brought offered: one caught on the way took the selection.
    if (!bringing_selected()) return;
    if (now_us() < p.clicked_us + 600 * kMs) return;
    mouse(sx, sy);
    action_button(true);
}

// ---- a pass ----

void pilot_pass() {
    Pilot& p = *g_pilot;
    learn_turns();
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
    if (in_phase_ms() > 90000 && p.phase != Phase::kChoosing && p.phase != Phase::kHunting && p.phase != Phase::kSolving)
        fail("no way on");
    if (p.phase > Phase::kChoosing && p.phase < Phase::kOutcome && (in_the_laboratory() || g_city == nullptr))
        fail("the operation ended with " + std::to_string(p.placed) + " Ideas placed");
    if ((p.phase == Phase::kHunting || p.phase == Phase::kToTheDoor || p.phase == Phase::kFighting) &&
        g_game_mode == kGameModeRooms && !g_in_laboratory) {
        // Walked onto a door on the way: out again.
        release_all();
        p.note("walked into an apartment on the way");
        p.entry_room = g_current_room;
        p.detour_from = p.phase == Phase::kToTheDoor ? Phase::kToTheDoor : Phase::kHunting;
        enter(Phase::kToTheWayOut);
        return;
    }
    switch (p.phase) {
    case Phase::kTitle:
        if (laboratory_settled()) enter(Phase::kToTheRegister);
        break;
    case Phase::kToTheRegister:
        if (click_lab_object(kRegisterTag)) {
            // The first row: an empty slot where a new surgeon types a
            // name, or the surgeon already in the register; then OK.
            if (p.patient == 0)
                schedule(click_at(7000, 200, 124) + "at 8500 tap V\nat 8650 tap E\nat 8800 tap R\nat 8950 tap D\n"
                         "at 9100 tap I\nat 9600 tap ENTER\n" + click_at(13000, 532, 445) + "at 15000 mouse 320 240\n");
            else
                schedule(click_at(7000, 200, 124) + click_at(8500, 532, 445) + "at 10000 mouse 320 240\n");
            enter(Phase::kRegistering);
        }
        break;
    case Phase::kRegistering:
        if (!in_the_laboratory()) break;
        if (current_surgeon_slot() < 0 || std::string(g_surgeons[current_surgeon_slot()].name) != kSurgeon)
            fail("no surgeon registered");
        enter(Phase::kToThePatients);
        break;
    case Phase::kToThePatients:
        if (click_lab_object(kPatientsTag)) {
            // The list scrolled down (its arrow) until the patient's row
            // shows, the row clicked, START.
            const int scroll = std::max(0, p.patient - (kPatientRows - 1));
            std::string clicks;
            int t = 7000;
            for (int i = 0; i < scroll; ++i, t += 300) clicks += click_at(t, 499, 298);
            clicks += click_at(t, 300, 124 + 20 * (p.patient - scroll)) + click_at(t + 1500, 532, 445);
            schedule(clicks);
            enter(Phase::kChoosing);
        }
        break;
    case Phase::kChoosing:
        if (g_game_mode == kGameModeCity && g_city != nullptr && !g_in_laboratory) {
            if (g_selected_patient != p.patient) fail("patient " + std::to_string(g_selected_patient) + " chosen");
            capture();
            p.last_place = here();
            p.city_entered_us = now_us();
            p.note("patient " + std::to_string(g_selected_patient) + ", " + std::to_string(g_idea_count) + " Ideas, " +
                   std::to_string(g_scan_charges) + " scan charges, " + std::to_string(g_operation_config.time_left) +
                   " s");
            enter(Phase::kHunting);
        } else if (in_phase_ms() > 60000) {
            fail("no city");
        }
        break;
    case Phase::kHunting:
        if (selected_idea() >= 0 && p.has_target) p.has_target = false;
        hunt();
        break;
    case Phase::kLookingAtTheMap:
        if (map_look_done()) {
            p.last_place = here();
            p.has_target = false;
            float best = 1e9f;
            for (Point a : p.map.ideas)
                if (distance(here(), a) < best) {
                    best = distance(here(), a);
                    p.target = a;
                    p.has_target = true;
                    p.target_from_map_us = now_us();
                }
            p.note("map: " + std::to_string(p.map.ideas.size()) + " Ideas, " + std::to_string(p.map.monsters.size()) +
                   " monsters, " + std::to_string(p.map.doors.size()) +
                   " doors");
            enter(Phase::kHunting);
        }
        break;
    case Phase::kSolving:
        if (p.map_step == 0) {
            if (g_game_mode != kGameModeIdeasScreen) {
                if (in_phase_ms() > 3000) fail("the puzzle did not open");
                break;
            }
            p.solver.start();
            p.map_step = 1;
            break;
        }
        if (p.map_step == 1) {
            if (p.solver.step()) {
                p.note("solved Idea " + std::to_string(selected_idea()) + " in " + std::to_string(p.solver.clicks) +
                       " clicks");
                schedule("at 800 capture\nat 1000 tap F3\n");
                p.map_step = 2;
            } else if (in_phase_ms() > 300000) {
                fail("the puzzle was not solved");
            }
            break;
        }
        if (g_game_mode == kGameModeCity) {
            p.last_place = here();
            enter(Phase::kHunting);
        }
        break;
    case Phase::kReadingTheBars:
        // F8 (a scan charge), a still second for the bars, then the doors
        // whose distance fits them.
        if (p.map_step == 0) {
            if (g_proximity_countdown <= 0) tap(kScanF8, 1);
            p.map_step = 1;
            break;
        }
        if (in_phase_ms() < 2300) break;
        read_the_bars();
        capture();
        break;
    case Phase::kToTheDoor: {
        if (watch_for_monsters()) break;
        Point at = here();
        // While the bars still show and doors are many: a still second
        // every so often for another reading.
        if (candidates().size() > 1 && g_proximity_countdown > 1 && distance(at, p.read_at) > 15.0f) {
            if (p.reading_since_us == 0) {
                release_all();
                p.reading_since_us = now_us();
                break;
            }
            if (now_us() - p.reading_since_us < 1200 * kMs) break;
            p.reading_since_us = 0;
            read_the_bars();
            break;
        }
        if (no_progress(p.door.before_door) || shake_loose() || unstick()) break;
        if (before_the_door(p.streets, p.door.before_door, p.door.door_out)) {
            release_all();
            enter(Phase::kOpeningTheDoor);
        }
        break;
    }
    case Phase::kOpeningTheDoor:
        if (watch_for_monsters()) break;
        if (weapon_put_away()) break;
        if (in_phase_ms() > 20000) fail("the door did not open");
        switch (drag_door_open()) {
        case DoorDrag::kGoing:
            break;
        case DoorDrag::kNothingGrabbed:
            // Nothing to drag: the door stands open already.
            if (in_phase_ms() > 1500) {
                action_button(false);
                enter(Phase::kEntering);
            }
            break;
        case DoorDrag::kOpen:
            enter(Phase::kEntering);
            break;
        }
        break;
    case Phase::kEntering:
        if (g_game_mode == kGameModeRooms && !g_in_laboratory && g_current_apartment != nullptr) {
            release_all();
            p.entry_room = g_current_room;
            p.rooms_done.clear();
            p.search_room = -1;
            capture();
            enter(Phase::kSearchingTheRooms);
            break;
        }
        walk_on_through({-p.door.door_out.x, -p.door.door_out.z}, "the doorway did not lead in");
        break;
    case Phase::kSearchingTheRooms:
        search_the_rooms();
        break;
    case Phase::kPlacing:
        place();
        break;
    case Phase::kToTheWayOut:
        if (g_game_mode != kGameModeRooms) fail("left the apartment on the way");
        if (walk_to_room(p.entry_room)) {
            release_all();
            enter(Phase::kOpeningTheWayOut);
        }
        break;
    case Phase::kOpeningTheWayOut: {
        if (g_current_room != p.entry_room) {
            // Pushed into the next room on the way: back again.
            release_all();
            enter(Phase::kToTheWayOut);
            break;
        }
        if (weapon_put_away()) break;
        if (p.map_step == 0) {
            Point before = before_the_front_door();
            if (no_progress(before) || shake_loose() || unstick()) break;
            // Straight there; round the furniture once that has failed a
            // while in this room (a step aside may push it out of the room
            // and back: the while goes on).
            if (p.way_out_since_us == 0) p.way_out_since_us = now_us();
            bool straight = now_us() < p.way_out_since_us + 10000 * kMs;
            bool there = straight ? walk_to(before, 0.4f, false) : room_walk_to(before, 0.2f);
            if (there && face({0.0f, 1.0f}, 1.5f)) {
                release_all();
                p.map_step = 1;
                p.before_the_way_out_ms = in_phase_ms();
            }
            break;
        }
        // The leaf has 20 s from when the pilot stands before it: the way
        // there, round the furniture, may take most of the phase.
        if (dragged_open(p.before_the_way_out_ms + 20000, "no front door under the pointer")) enter(Phase::kLeaving);
        break;
    }
    case Phase::kLeaving:
        if (g_game_mode == kGameModeCity) {
            // Out, facing the street: a few steps away from the door first.
            release_all();
            schedule("at 0 press UP\nat 900 release UP\n");
            p.way_out_since_us = 0;
            p.last_place = here();
            enter(p.detour_from);
            p.detour_from = Phase::kHunting;
            break;
        }
        walk_on_through({0.0f, 1.0f}, "the front door did not lead out");
        break;
    case Phase::kFighting:
        fight();
        break;
    case Phase::kOutcome:
        if (p.operation_ended_us == 0) p.operation_ended_us = now_us();
        if (laboratory_back("at 1500 tap SPACE\n")) {
            capture();
            p.note("operation: " + std::to_string((p.operation_ended_us - p.city_entered_us) / 1000000) +
                   " s on the clock, struck " + std::to_string(p.strikes) + " times, " + std::to_string(p.shots) +
                   " amulets thrown, " + std::to_string(p.obliterated) + " monsters obliterated of " +
                   std::to_string(p.monsters_met) + " met, " + std::to_string(p.map_looks) + " map looks");
            schedule("at 500 tap ESC\nat 1500 tap Y\nat 15000 tap ENTER\nat 20000 tap ENTER\n");
            enter(Phase::kQuitting);
        }
        break;
    case Phase::kQuitting:
    case Phase::kDone:
        break;
    }
}

void pilot_pump() {
    Pilot& p = *g_pilot;
    if (p.phase == Phase::kDone) return;
    if (!pass_due()) return;
    if (p.phase == Phase::kQuitting) {
        enter(Phase::kDone);
        return;
    }
    p.events.clear();
    pilot_pass();
    hand_in_events();
}

const std::string kDemoDrive = DALVEK_BINARY_DIR "/demo_drive";

// The demo drive, the epoch's clock; no cheats.
VornRun run_of(const std::string& drive, long epoch) { return {drive, epoch, false, 1800}; }

[[noreturn]] void play_with_the_pilot(const std::filesystem::path& folder, const VornRun& run, int patient) {
    static Pilot pilot;
    pilot.patient = patient;
    g_pilot = &pilot;
    run_vorn_with_the_pilot(pilot, g_root, folder, run, pilot_pump);
}

int epochs_to_play() {
    const char* text = std::getenv("DALVEK_PLAYED_EPOCHS");
    int n = text != nullptr ? std::atoi(text) : 1;
    return n < 1 ? 1 : n;
}

// A run: the patient's list position and the epoch's index k.
struct PlayedRun {
    int patient = 0;
    int k = 0;
};

void PrintTo(const PlayedRun& r, std::ostream* out) { *out << "patient " << r.patient << ", k = " << r.k; }

constexpr int kLastPatient = 63;

// The patients of DALVEK_PLAYED_PATIENTS ("0,18,38"; 0 when unset); false
// with the reason when the list is not a list of patients.
bool patients_to_play(std::vector<int>* patients, std::string* error) {
    patients->clear();
    const char* text = std::getenv("DALVEK_PLAYED_PATIENTS");
    if (text == nullptr) {
        patients->push_back(0);
        return true;
    }
    std::string list = text;
    size_t at = 0;
    for (;;) {
        size_t comma = list.find(',', at);
        std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        bool digits = !item.empty() && item.size() <= 2 &&
                      std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || std::stoi(item) > kLastPatient) {
            *error = "DALVEK_PLAYED_PATIENTS=\"" + list + "\": \"" + item + "\" is not a patient's number 0 to " +
                     std::to_string(kLastPatient) + " (a comma list, such as 0,18,38)";
            return false;
        }
        patients->push_back(std::stoi(item));
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

// Every patient in every epoch; one run of patient -1 when the list is
// bad, which fails with the reason.
std::vector<PlayedRun> runs_to_play() {
    std::vector<int> patients;
    std::string error;
    if (!patients_to_play(&patients, &error)) return {{-1, 0}};
    std::vector<PlayedRun> runs;
    for (int patient : patients)
        for (int k = 0; k < epochs_to_play(); ++k) runs.push_back({patient, k});
    return runs;
}

// The surgeon a player who reached the patient would be: promoted to the
// patient's level, having saved, at each level below it, as many of its
// first patients as a promotion asks, and none of this level yet (a
// promotion starts its counts again). Written into the game folder's
// register by the game's own writer; the first patient is a new surgeon's,
// who registers on the register screen.
void register_the_surgeon(const std::filesystem::path& folder, int patient) {
    if (patient == 0) return;
    dos_map_drive(3, folder.string());
    dos_set_drive(3);
    clear_register();
    SurgeonRecord& surgeon = g_surgeons[0];
    std::snprintf(surgeon.name, sizeof surgeon.name, "%s", kSurgeon);
    surgeon.in_use = 1;
    const int level = demo_patient_level(patient);
    surgeon.level = static_cast<int16_t>(level);
    for (int n = 0, of_level = 0; n < patient; ++n) {
        if (n > 0 && demo_patient_level(n) != demo_patient_level(n - 1)) of_level = 0;
        const int at = demo_patient_level(n);
        if (at < level && of_level++ < kPromotionSurvivals[at]) {
            surgeon.status[n + 1] = kPatientSurvived;
            ++surgeon.operated;
            ++surgeon.survived;
        }
    }
    save_register();
}

// The figures of the pilot's last note on the operation.
struct Played {
    int seconds = -1, strikes = -1, thrown = -1, obliterated = -1, met = -1, map_looks = -1;
};

// The pilot plays the run (its folder, script and notes under root), the
// script is replayed, and the two must show the same frames and leave the
// same register, with the surgeon alive in it. The pilot's figures go to
// *played.
void play_and_replay(const std::filesystem::path& root, const VornRun& run, int patient, Played* played) {
    g_root = root;
    std::filesystem::create_directories(g_root);
    const std::filesystem::path pilot_folder = g_root / "pilot";
    // The sound runs (on a card that plays into nothing) for the pilot to
    // hear the monsters by.
    prepare_game_folder(pilot_folder, true);
    register_the_surgeon(pilot_folder, patient);
    const int survived_before = patient == 0 ? 0 : g_surgeons[0].survived;
    std::filesystem::remove(g_root / "script.txt");
    std::filesystem::remove(g_root / "pilot.txt");
    ASSERT_EXIT(play_with_the_pilot(pilot_folder, run, patient), testing::ExitedWithCode(0), "");
    std::string story = read_file(g_root / "pilot.txt");
    size_t summary = story.rfind("operation:");
    ASSERT_NE(summary, std::string::npos) << story;
    std::printf("epoch %ld: %s", run.epoch, story.substr(summary).c_str());
    Played& p = *played;
    ASSERT_EQ(std::sscanf(story.c_str() + summary,
                          "operation: %d s on the clock, struck %d times, %d amulets thrown, %d monsters obliterated "
                          "of %d met, %d map looks",
                          &p.seconds, &p.strikes, &p.thrown, &p.obliterated, &p.met, &p.map_looks),
              6)
        << story.substr(summary);

    const std::filesystem::path replay = g_root / "replay";
    prepare_game_folder(replay, true);
    register_the_surgeon(replay, patient);
    EXPECT_EQ(finish_replay(start_replay(replay, g_root / "script.txt", run)), 0) << read_file(replay / "output.txt");
    std::vector<std::string> pilots = frames_of(pilot_folder), replayed = frames_of(replay);
    EXPECT_GT(pilots.size(), 5u);
    EXPECT_EQ(pilots.size(), replayed.size());
    for (size_t i = 0; i < pilots.size() && i < replayed.size(); ++i)
        EXPECT_TRUE(pilots[i] == replayed[i]) << "frame " << i + 1;
    EXPECT_EQ(read_file(replay / "albo.dat"), read_file(pilot_folder / "albo.dat"));

    // The surgeon survived the operation.
    int slot = registered_slot(replay, kSurgeon);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(g_surgeons[slot].survived, survived_before + 1);
    EXPECT_EQ(g_surgeons[slot].status[patient + 1], kPatientSurvived);
    EXPECT_EQ(g_surgeons[slot].died, 0);
}

// The demo drive with the first patient's operation file edited: a
// monster chance of one in three a roll, every ten seconds.
void monsters_often(DemoDrive& drive) {
    std::vector<std::string> lines = demo_operation_lines(0);
    for (std::string& line : lines)
        if (line.find("# monster chance per roll") != std::string::npos) line = "0.33    # monster chance per roll";
    std::erase_if(drive.archives[kArchivePaz], [](const ArchiveMember& m) { return m.name == "diff0.cfg"; });
    demo_add_text_member(drive, kArchivePaz, "diff0.cfg", lines);
}

}  // namespace

class PlayedOperation : public testing::TestWithParam<PlayedRun> {};

// Epochs a day apart: each its own city, Ideas and monsters.
TEST_P(PlayedOperation, ASurgeonWinsThePatientByPlayAndTheScriptReplays) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<int> patients;
    std::string error;
    ASSERT_TRUE(patients_to_play(&patients, &error)) << error;
    const PlayedRun& r = GetParam();
    const long epoch = 820454400L + 86400L * r.k;
    Played played;
    play_and_replay(std::filesystem::path(DALVEK_BINARY_DIR) / "played_operation" / ("p" + std::to_string(r.patient)) /
                        std::to_string(epoch),
                    run_of(kDemoDrive, epoch), r.patient, &played);
}

INSTANTIATE_TEST_SUITE_P(Epochs, PlayedOperation, testing::ValuesIn(runs_to_play()),
                         [](const testing::TestParamInfo<PlayedRun>& info) {
                             return info.param.patient < 0 ? std::string("bad_patient_list")
                                                           : "p" + std::to_string(info.param.patient) + "_k" +
                                                                 std::to_string(info.param.k);
                         });

// The first patient with monsters coming often: the pilot meets them by
// sight and by their near sound, throws the amulet at them, and still
// wins.
TEST(PlayedOperationWithMonsters, ThePilotMeetsThemWithTheAmuletAndStillWins) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path root = std::filesystem::path(DALVEK_BINARY_DIR) / "played_operation" / "monsters";
    std::filesystem::remove_all(root / "drive");
    ASSERT_TRUE(build_demo_drive((root / "drive").string(), "", monsters_often));
    Played played;
    play_and_replay(root, run_of((root / "drive").string(), 820454400L), 0, &played);
    if (HasFatalFailure()) return;
    EXPECT_GE(played.met, 1);
    EXPECT_GE(played.thrown, 1);
    EXPECT_GE(played.obliterated, 1);
}

// DALVEK_PLAYED_PATIENTS: a comma list of patients' numbers, anything else
// refused with the reason.
TEST(PlayedOperationPatients, TheListIsReadOrRefused) {
    const char* before = std::getenv("DALVEK_PLAYED_PATIENTS");
    const std::string kept = before != nullptr ? before : "";
    struct Case {
        const char* text;  // nullptr: unset
        std::vector<int> patients;  // empty: refused
    };
    const Case cases[] = {
        {nullptr, {0}},       {"0", {0}},   {"18,28,37", {18, 28, 37}}, {"63", {63}}, {"", {}},
        {"64", {}},           {"-1", {}},   {"6,", {}},                 {",6", {}},   {"6,,12", {}},
        {"6 ,12", {}},        {"six", {}},  {"018", {}},
    };
    for (const Case& c : cases) {
        if (c.text == nullptr) unsetenv("DALVEK_PLAYED_PATIENTS");
        else setenv("DALVEK_PLAYED_PATIENTS", c.text, 1);
        std::vector<int> patients;
        std::string error;
        const bool read = patients_to_play(&patients, &error);
        EXPECT_EQ(read, !c.patients.empty()) << (c.text ? c.text : "unset");
        if (read) EXPECT_EQ(patients, c.patients) << c.text;
        else EXPECT_NE(error.find(std::string("DALVEK_PLAYED_PATIENTS=\"") + c.text + "\""), std::string::npos) << error;
    }
    if (before != nullptr) setenv("DALVEK_PLAYED_PATIENTS", kept.c_str(), 1);
    else unsetenv("DALVEK_PLAYED_PATIENTS");
}
