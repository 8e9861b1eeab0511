// A practice operation played through the frame loop with scripted input:
// from the laboratory's practice object into the city, after a wandering
// Idea until it is caught, the Idea solved on its puzzle (the cheat key),
// through the door of its apartment into its room, the Idea placed on the
// stand there, and out into the street again.
//
// The input is a script written as the game goes: a pilot, run from the
// platform's pump between passes, looks where the player stands and what
// the player is after, and scripts the keys and the mouse for the next
// steps (turn, walk, run, click, drag), as a player would.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/rw_pick.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "game/screen/message_line.h"
#include "game/screen/tick.h"
#include "game/world/apartments.h"
#include "game/world/city_geometry.h"
#include "game/world/city_layout.h"
#include "game/world/city_scenes.h"
#include "game/world/idea_agents.h"
#include "game/world/ideas.h"
#include "game/world/inventory.h"
#include "game/world/operation_end.h"
#include "game/world/room_builder.h"
#include "platform/frame_capture.h"
#include "platform/keyboard.h"
#include "tests/game/world/play_fixture.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr uint64_t kMs = 1000;

float wrap_angle(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

struct Point {
    float x, z;
};

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.z - b.z); }

// ---- the city's streets as the pilot sees them ----

// A convex outline the player keeps out of.
struct Obstacle {
    std::vector<Point> corners;
};

bool inside(const Obstacle& o, Point p) {
    size_t n = o.corners.size();
    for (size_t i = 0; i < n; ++i) {
        Point a = o.corners[i], b = o.corners[(i + 1) % n];
        if ((b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x) < 0.0f) return false;
    }
    return true;
}

bool segments_cross(Point a, Point b, Point c, Point d) {
    auto side = [](Point p, Point q, Point r) { return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x); };
    float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Outlines wound counter-clockwise (seen with x right, z up), pushed out
// from their centre by the margin.
Obstacle outline(std::vector<Point> corners, float margin) {
    Point c{0, 0};
    for (Point p : corners) {
        c.x += p.x / corners.size();
        c.z += p.z / corners.size();
    }
    for (Point& p : corners) {
        float d = distance(p, c);
        if (d > 0.0f) {
            p.x += (p.x - c.x) / d * margin;
            p.z += (p.z - c.z) / d * margin;
        }
    }
    float area = 0.0f;
    for (size_t i = 0; i < corners.size(); ++i) {
        Point a = corners[i], b = corners[(i + 1) % corners.size()];
        area += a.x * b.z - b.x * a.z;
    }
    if (area < 0.0f) std::reverse(corners.begin(), corners.end());
    return {corners};
}

struct Streets {
    std::vector<Obstacle> obstacles;
    std::vector<Point> nodes;  // the lattice points no monument covers

    void make() {
        obstacles.clear();
        nodes.clear();
        for (auto& row : g_city->quarters)
            for (const QuarterRecord* q : row)
                for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next) {
                    std::vector<Point> c;
                    for (const auto& o : b->offsets) c.push_back({b->corner[0] + o[0], b->corner[1] + o[1]});
                    obstacles.push_back(outline(c, 1.6f));
                }
        for (Clump* monument : g_monument_clumps) {
            if (RwGetClumpScene(monument) != g_city_scene) continue;
            RwV3d lo, hi;
            RwGetClumpWorldBounds(monument, &lo, &hi);
            obstacles.push_back(outline({{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}}, 1.5f));
        }
        const OperationConfig& c = g_operation_config;
        for (int i = 0; i <= 2 * c.blocks_x; ++i)
            for (int j = 0; j <= 2 * c.blocks_z; ++j) {
                const GridPoint& g = g_layout_grid[i][j];
                Point p{static_cast<float>(g.x), static_cast<float>(g.z)};
                if (g.occupant == 0 && free(p)) nodes.push_back(p);
            }
    }

    bool free(Point p) const {
        for (const Obstacle& o : obstacles)
            if (inside(o, p)) return false;
        return true;
    }

    bool clear(Point a, Point b) const {
        for (const Obstacle& o : obstacles) {
            if (inside(o, a) || inside(o, b)) return false;
            size_t n = o.corners.size();
            for (size_t i = 0; i < n; ++i)
                if (segments_cross(a, b, o.corners[i], o.corners[(i + 1) % n])) return false;
        }
        return true;
    }

    // The next point to walk to on the shortest way through the lattice.
    Point next_step(Point from, Point to) const {
        if (clear(from, to)) return to;
        size_t n = nodes.size();
        std::vector<float> cost(n, 1e9f);
        std::vector<int> first(n, -1);
        std::vector<bool> done(n, false);
        for (size_t i = 0; i < n; ++i)
            if (clear(from, nodes[i])) {
                cost[i] = distance(from, nodes[i]);
                first[i] = static_cast<int>(i);
            }
        float best = 1e9f;
        int best_first = -1;
        for (;;) {
            int u = -1;
            for (size_t i = 0; i < n; ++i)
                if (!done[i] && cost[i] < 1e8f && (u < 0 || cost[i] < cost[static_cast<size_t>(u)])) u = static_cast<int>(i);
            if (u < 0) break;
            done[static_cast<size_t>(u)] = true;
            Point p = nodes[static_cast<size_t>(u)];
            float c = cost[static_cast<size_t>(u)];
            if (c + distance(p, to) < best && clear(p, to)) {
                best = c + distance(p, to);
                best_first = first[static_cast<size_t>(u)];
            }
            for (size_t v = 0; v < n; ++v) {
                if (done[v] || distance(p, nodes[v]) > 40.0f) continue;
                float nc = c + distance(p, nodes[v]);
                if (nc < cost[v] && clear(p, nodes[v])) {
                    cost[v] = nc;
                    first[v] = first[static_cast<size_t>(u)];
                }
            }
        }
        return best_first >= 0 ? nodes[static_cast<size_t>(best_first)] : to;
    }
};

// ---- the pilot ----

enum class Phase {
    kLaboratory,
    kHunting,
    kSolving,
    kToTheDoor,
    kOpeningTheDoor,
    kEntering,
    kToTheRoom,
    kPlacing,
    kToTheWayOut,
    kOpeningTheWayOut,
    kLeaving,
    kBackInTheStreet,
    kDone,
};

const char* phase_name(Phase p) {
    static const char* const kNames[] = {"laboratory", "hunting", "solving", "to the door", "opening the door",
                                         "entering", "to the room", "placing", "to the way out",
                                         "opening the way out", "leaving", "back in the street", "done"};
    return kNames[static_cast<int>(p)];
}

struct Pilot {
    Phase phase = Phase::kLaboratory;
    int32_t last_tick = -100;
    uint64_t phase_started_us = 0;
    std::vector<int> held;  // keys held down
    bool button_down = false;
    int mouse_x = 320, mouse_y = 240;
    float left_turns = 0.0f;  // the heading's change a pass of LEFT held: learnt
    float last_yaw = 0.0f;
    bool turned_left_last = false;
    Streets streets;
    int idea = -1;
    ApartmentRecord* apartment = nullptr;
    const BuildingRecord* building = nullptr;
    int side = 0;
    Point door{}, door_out{};   // the doorway's middle and its outward direction
    Point before_door{};
    int entry_room = -1;
    Point way_out{}, way_out_in{};  // the front door's middle and the way into the room
    int steps = 0;
    int stuck = 0;
    Point last_place{};
    std::vector<std::string> notes;
    std::vector<Phase> reached;
    bool seen_an_idea = false;
    bool steering = false;
    uint64_t placed_at_us = 0;
    bool stand_textured = false;
    // What the street shows on the way out.
    Point out_at{}, out_look{};
    double score = 0.0;
    int placed = 0;
    int inventory_after = -2;
    bool failed = false;
    std::string failure;
    uint64_t deadline_us = 0;
    std::vector<ScriptEvent> events;

    void note(const std::string& what) { notes.push_back(std::string(phase_name(phase)) + ": " + what); }
};

Pilot* g_pilot = nullptr;

uint64_t now_us() { return clock_now_us(); }

void press(int scan) {
    Pilot& p = *g_pilot;
    if (std::find(p.held.begin(), p.held.end(), scan) != p.held.end()) return;
    p.held.push_back(scan);
    p.events.push_back({now_us(), ScriptEvent::kPress, scan, 0, 0, 0.0f, 0.0f});
}
void release(int scan) {
    Pilot& p = *g_pilot;
    auto at = std::find(p.held.begin(), p.held.end(), scan);
    if (at == p.held.end()) return;
    p.held.erase(at);
    p.events.push_back({now_us(), ScriptEvent::kRelease, scan, 0, 0, 0.0f, 0.0f});
}
void release_all() {
    std::vector<int> keys = g_pilot->held;
    for (int k : keys) release(k);
}
void tap(int scan, uint64_t after_ms = 0) {
    uint64_t at = now_us() + after_ms * kMs;
    g_pilot->events.push_back({at, ScriptEvent::kPress, scan, 0, 0, 0.0f, 0.0f});
    g_pilot->events.push_back({at + 50 * kMs, ScriptEvent::kRelease, scan, 0, 0, 0.0f, 0.0f});
}
void mouse(int x, int y) {
    g_pilot->mouse_x = x;
    g_pilot->mouse_y = y;
    g_pilot->events.push_back({now_us(), ScriptEvent::kMouseMove, x, y, 0, 0.0f, 0.0f});
}
// Button 2: the action button (a click, a grab and its drag).
void action_button(bool down) {
    g_pilot->button_down = down;
    g_pilot->events.push_back({now_us(), ScriptEvent::kButton, 1, down ? 1 : 0, 0, 0.0f, 0.0f});
}

void enter(Phase next) {
    g_pilot->phase = next;
    g_pilot->phase_started_us = now_us();
    g_pilot->reached.push_back(next);
    g_pilot->stuck = 0;
}

std::string capture_visit(const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(DALVEK_BINARY_DIR) / "captures" / "city_visit";
    std::filesystem::create_directories(folder);
    std::string path = (folder / (name + ".png")).string();
    frame_capture_write_png(path);
    return path;
}

RwV3d eye() {
    RwV3d at;
    RwGetCameraPosition(g_main_camera, &at);
    return at;
}
Point here() {
    RwV3d at = eye();
    return {at.x, at.z};
}
float yaw() {
    RwV3d look;
    RwGetCameraLookAt(g_main_camera, &look);
    return std::atan2(look.x, look.z);
}

// Turning toward the direction: the arrow keys for large turns (a pass of
// one turns about 15 degrees before it dies away), a pass of the steering
// button with the pointer off the middle for the last few. True when facing
// it within the angle and no longer turning.
void steer(int dx, int dy);

bool face(Point direction, float within_degrees) {
    float error = wrap_angle(std::atan2(direction.x, direction.z) - yaw());
    Pilot& p = *g_pilot;
    int cx = g_view_rect[0] + g_view_rect[2] / 2, cy = g_view_rect[1] + g_view_rect[3] / 2;
    if (p.steering) {
        p.steering = false;
        p.events.push_back({now_us(), ScriptEvent::kButton, 0, 0, 0, 0.0f, 0.0f});
        mouse(cx, cy);
        return false;
    }
    // Until learnt, LEFT is taken to turn toward positive angles.
    bool left_is_positive = p.left_turns == 0.0f || p.left_turns > 0.0f;
    float degrees = std::fabs(error) * 180.0f / kPi;
    if (degrees > 16.0f) {
        bool left = (error > 0.0f) == left_is_positive;
        press(left ? kScanLeft : kScanRight);
        release(left ? kScanRight : kScanLeft);
        return false;
    }
    release(kScanLeft);
    release(kScanRight);
    if (g_turn_speed != 0.0f) return false;
    if (degrees <= within_degrees) return true;
    // The steering button turns by (dx / width) x 10 a pass, about 3.3 times
    // that once it has died away; dx the other way round from LEFT.
    float w = static_cast<float>(g_view_rect[2]);
    int dx = static_cast<int>(std::lround(degrees * w / 33.3f));
    if (dx < 1) dx = 1;
    bool left = (error > 0.0f) == left_is_positive;
    steer(left ? -dx : dx, 0);
    return false;
}

// A pass of the steering button with the pointer off the middle of the
// view by (dx, dy); the pass after lets it go.
void steer(int dx, int dy) {
    int cx = g_view_rect[0] + g_view_rect[2] / 2, cy = g_view_rect[1] + g_view_rect[3] / 2;
    mouse(cx + dx, cy + dy);
    g_pilot->events.push_back({now_us(), ScriptEvent::kButton, 0, 1, 0, 0.0f, 0.0f});
    g_pilot->steering = true;
}

// The last few steps to a point, in small steering passes: true when there.
bool approach(Point target, float near) {
    Point at = here();
    float d = distance(at, target);
    release(kScanUp);
    release(kScanLeftShift);
    if (d <= near) return true;
    if (!face({target.x - at.x, target.z - at.z}, 3.0f)) return false;
    if (g_forward_speed != 0.0f) return false;
    // A pass adds -dy / h x k to the speed, which then dies away to about
    // 3.3 times that in all; k is 10/3 in the city, 1/3 in rooms.
    float k = g_game_mode == kGameModeCity ? 10.0f / 3.0f : 1.0f / 3.0f;
    float h = static_cast<float>(g_view_rect[3]);
    float want = std::min(d, 1.5f) / 3.33f;
    int dy = -static_cast<int>(std::lround(want * h / k));
    dy = std::max(dy, -(g_view_rect[3] / 2 - 2));
    steer(0, std::min(dy, -1));
    return false;
}

// Keys for walking toward the point: true when there (the last two units
// are approached carefully).
bool walk_to(Point target, float near, bool run) {
    Point at = here();
    float d = distance(at, target);
    if (d < 2.0f) return approach(target, near);
    bool facing = face({target.x - at.x, target.z - at.z}, 20.0f);
    float error = std::fabs(wrap_angle(std::atan2(target.x - at.x, target.z - at.z) - yaw()));
    if (facing || error < 35.0f * kPi / 180.0f) {
        press(kScanUp);
    } else {
        release(kScanUp);
    }
    if (run && d > 4.0f) press(kScanLeftShift);
    else release(kScanLeftShift);
    return false;
}

// The pixel of the view (screen coordinates) where a pick finds a clump the
// test accepts, scanning from the middle outward; false when none is seen.
template <typename Accept>
bool find_on_screen(Scene* scene, Accept accept, int* sx, int* sy) {
    int vx = g_view_rect[0], vy = g_view_rect[1], w = g_view_rect[2], h = g_view_rect[3];
    for (int r = 0; r < std::max(w, h) / 2; r += 4)
        for (int dy = -r; dy <= r; dy += 4)
            for (int dx = -r; dx <= r; dx += 4) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                int x = w / 2 + dx, y = h / 2 + dy;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                // Where the pointer's five probes all find it.
                bool all = true;
                const int probes[5][2] = {{-3, 0}, {0, -3}, {0, 0}, {0, 3}, {3, 0}};
                for (const auto& d : probes) {
                    PickRecord hit{};
                    RwPickInScene(scene, x + d[0], y + d[1], g_main_camera, &hit);
                    all = all && hit.found && hit.clump != nullptr && accept(hit.clump);
                }
                if (all) {
                    *sx = vx + x;
                    *sy = vy + y;
                    return true;
                }
            }
    return false;
}

// ---- rooms ----

// The middle of the opening in wall w of room r seen from the room's middle
// (a run of pixels where nothing of the room is hit, or only the portal).
bool find_opening(int r, int wall, bool portal, Point* out) {
    ApartmentRecord* a = g_current_apartment;
    Camera* camera = RwCreateCamera(160, 60, nullptr);
    RwSetCameraViewport(camera, 0, 0, 160, 60);
    RwSetCameraViewWindow(camera, 1.6f, 0.6f);
    RwSetCameraFarClip(camera, 30.0f);
    Point centre{(a->room_min_x[r] + a->room_max_x[r]) * 0.5f, (a->room_min_z[r] + a->room_max_z[r]) * 0.5f};
    static const Point kOut[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    RwSetCameraPosition(camera, centre.x, 1.2f, centre.z);
    RwPointCameraAt(camera, centre.x + kOut[wall].x, 1.2f, centre.z + kOut[wall].z);
    int best_start = -1, best_length = 0, start = -1;
    for (int x = 0; x <= 160; ++x) {
        bool open = false;
        if (x < 160) {
            PickRecord hit{};
            RwPickInScene(a->room_scenes[r], x, 30, camera, &hit);
            // The front door's leaf, or a way through to the next room.
            open = portal ? hit.found && RwGetClumpTag(hit.clump) % 100000 == kPortalTag : !hit.found;
        }
        if (open && start < 0) start = x;
        if (!open && start >= 0) {
            if (x - start > best_length) {
                best_length = x - start;
                best_start = start;
            }
            start = -1;
        }
    }
    bool found = best_length >= 3;
    if (found) {
        RwV3d origin, direction;
        RwGetCameraPixelRay(camera, best_start + best_length / 2, 30, &origin, &direction);
        // Where the ray meets the wall's line.
        float t = 0.0f;
        if (wall == 0) t = (a->room_min_x[r] - origin.x) / direction.x;
        if (wall == 2) t = (a->room_max_x[r] - origin.x) / direction.x;
        if (wall == 1) t = (a->room_max_z[r] - origin.z) / direction.z;
        if (wall == 3) t = (a->room_min_z[r] - origin.z) / direction.z;
        *out = {origin.x + direction.x * t, origin.z + direction.z * t};
    }
    RwDestroyCamera(camera);
    return found;
}

// The first room on the way from room a to room b through the neighbours,
// and the wall of a it is behind; -1 when none.
int next_room(int a, int b, int* wall) {
    ApartmentRecord* ap = g_current_apartment;
    std::vector<int> previous(kApartmentRooms, -2);
    std::vector<int> queue = {a};
    previous[static_cast<size_t>(a)] = -1;
    for (size_t i = 0; i < queue.size(); ++i)
        for (int w = 0; w < 4; ++w) {
            int n = ap->neighbours[queue[i]][w];
            if (n < 0 || n >= ap->room_count || previous[static_cast<size_t>(n)] != -2) continue;
            previous[static_cast<size_t>(n)] = queue[i];
            queue.push_back(n);
        }
    if (previous[static_cast<size_t>(b)] == -2) return -1;
    int step = b;
    while (previous[static_cast<size_t>(step)] != a) step = previous[static_cast<size_t>(step)];
    for (int w = 0; w < 4; ++w)
        if (ap->neighbours[a][w] == step) *wall = w;
    return step;
}

Point inward(int wall, float by) {
    static const Point kIn[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    return {kIn[wall].x * by, kIn[wall].z * by};
}

// ---- the pilot's passes ----

void fail(const std::string& why) {
    g_pilot->failed = true;
    g_pilot->failure = std::string(phase_name(g_pilot->phase)) + ": " + why;
    g_leave_cycle = 1;
}

// Moves on when the player stops getting anywhere: a few steps back and
// to the side.
bool unstick() {
    Pilot& p = *g_pilot;
    Point at = here();
    if (distance(at, p.last_place) > 0.05f) {
        p.last_place = at;
        p.stuck = 0;
        return false;
    }
    if (std::find(p.held.begin(), p.held.end(), kScanUp) == p.held.end()) return false;
    if (++p.stuck < 15) return false;
    release_all();
    uint64_t t = now_us();
    int side = (p.steps++ % 2) ? kScanLeft : kScanRight;
    p.events.push_back({t, ScriptEvent::kPress, kScanDown, 0, 0, 0.0f, 0.0f});
    p.events.push_back({t + 300 * kMs, ScriptEvent::kRelease, kScanDown, 0, 0, 0.0f, 0.0f});
    p.events.push_back({t + 350 * kMs, ScriptEvent::kPress, kScanAlt, 0, 0, 0.0f, 0.0f});
    p.events.push_back({t + 360 * kMs, ScriptEvent::kPress, side, 0, 0, 0.0f, 0.0f});
    p.events.push_back({t + 700 * kMs, ScriptEvent::kRelease, side, 0, 0, 0.0f, 0.0f});
    p.events.push_back({t + 710 * kMs, ScriptEvent::kRelease, kScanAlt, 0, 0, 0.0f, 0.0f});
    p.stuck = -20;
    return true;
}

int nearest_wandering_agent() {
    int best = -1;
    float best_distance = 1e9f;
    for (int s = 0; s < kIdeaAgentSlots; ++s) {
        const IdeaAgent& a = g_idea_agents[s];
        if (a.state != kAgentWandering) continue;
        float d = distance(here(), {a.position[0], a.position[2]});
        if (d < best_distance) {
            best_distance = d;
            best = s;
        }
    }
    return best;
}

void find_the_door() {
    Pilot& p = *g_pilot;
    p.apartment = g_ideas[p.idea].apartment;
    for (auto& row : g_city->quarters)
        for (const QuarterRecord* q : row)
            for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next)
                for (int s = 0; s < 4; ++s)
                    if (b->apartments[s] == p.apartment) {
                        p.building = b;
                        p.side = s;
                    }
    const BuildingRecord* b = p.building;
    int s = p.side, t = (s + 1) % 4;
    Point a{b->corner[0] + b->offsets[s][0], b->corner[1] + b->offsets[s][1]};
    Point c{b->corner[0] + b->offsets[t][0], b->corner[1] + b->offsets[t][1]};
    const char* facade = b->facades[s];
    int strips = static_cast<int>(std::strlen(facade));
    int position = static_cast<int>(std::strchr(facade, '2') - facade);
    float f = (position + 0.5f) / strips;
    p.door = {a.x + (c.x - a.x) * f, a.z + (c.z - a.z) * f};
    float length = distance(a, c);
    p.door_out = {-(c.z - a.z) / length, (c.x - a.x) / length};
    p.before_door = {p.door.x + p.door_out.x * 2.6f, p.door.z + p.door_out.z * 2.6f};
}

void pilot_pass() {
    Pilot& p = *g_pilot;
    // Learn which way LEFT turns.
    float y = yaw();
    if (p.turned_left_last) {
        float change = wrap_angle(y - p.last_yaw);
        if (std::fabs(change) > 0.01f) p.left_turns = change;
    }
    p.last_yaw = y;
    p.turned_left_last = std::find(p.held.begin(), p.held.end(), kScanLeft) != p.held.end();

    switch (p.phase) {
    case Phase::kLaboratory: {
        if (g_game_mode == kGameModeCity && g_city != nullptr) {
            capture_visit("01_the_city");
            p.streets.make();
            p.last_place = here();
            enter(Phase::kHunting);
            break;
        }
        if (!g_in_laboratory || g_current_scene == nullptr || now_us() - p.phase_started_us < 1500 * kMs) break;
        if (p.button_down) {
            action_button(false);
            break;
        }
        int sx = 0, sy = 0;
        if (find_on_screen(g_current_scene, [](Clump* c) { return RwGetClumpTag(c) == 8889; }, &sx, &sy)) {
            mouse(sx, sy);
            action_button(true);
            if (p.notes.empty()) p.note("practice object at " + std::to_string(sx) + "," + std::to_string(sy));
        } else {
            p.note("no practice object in view");
        }
        break;
    }
    case Phase::kHunting: {
        if (g_inventory[0] >= 0) {
            release_all();
            p.idea = g_inventory[0];
            p.note("caught Idea " + std::to_string(p.idea));
            capture_visit("03_caught");
            tap(kScanF4, 100);
            tap(kScanX, 600);
            tap(kScanF3, 1100);
            enter(Phase::kSolving);
            break;
        }
        int slot = nearest_wandering_agent();
        if (slot < 0) {
            release_all();
            break;
        }
        const IdeaAgent& a = g_idea_agents[slot];
        Point target{a.position[0], a.position[2]};
        if (distance(here(), target) < 8.0f && !p.seen_an_idea) {
            p.seen_an_idea = true;
            capture_visit("02_an_idea_ahead");
            p.note("near an Idea");
        }
        if (unstick()) break;
        walk_to(p.streets.next_step(here(), target), 0.3f, true);
        break;
    }
    case Phase::kSolving:
        if (g_ideas[p.idea].solved && g_game_mode == kGameModeCity && now_us() - p.phase_started_us > 1500 * kMs) {
            find_the_door();
            enter(Phase::kToTheDoor);
        } else if (now_us() - p.phase_started_us > 5000 * kMs) {
            fail("the Idea was not solved");
        }
        break;
    case Phase::kToTheDoor: {
        if (unstick()) break;
        Point at = here();
        Point step = distance(at, p.before_door) > 1.0f ? p.streets.next_step(at, p.before_door) : p.before_door;
        if (walk_to(step, 0.4f, true) && distance(at, p.before_door) <= 0.4f) {
            if (face({-p.door_out.x, -p.door_out.z}, 1.0f)) {
                release_all();
                capture_visit("04_the_door");
                enter(Phase::kOpeningTheDoor);
            }
        }
        break;
    }
    case Phase::kOpeningTheDoor: {
        // Grab the leaf in the middle of the view and drag it open.
        Clump* leaf = g_grabbed_clump;
        int cx = g_view_rect[0] + g_view_rect[2] / 2, cy = g_view_rect[1] + g_view_rect[3] / 2;
        if (!p.button_down) {
            mouse(cx, cy);
            action_button(true);
            break;
        }
        if (leaf == nullptr) {
            if (now_us() - p.phase_started_us > 2000 * kMs) fail("no door leaf under the pointer");
            break;
        }
        if ((RwGetClumpTag(leaf) / 100000) % 100 >= 90) {
            action_button(false);
            p.note("door open");
            capture_visit("05_the_door_open");
            enter(Phase::kEntering);
            break;
        }
        mouse(p.mouse_x + 15, p.mouse_y);
        break;
    }
    case Phase::kEntering:
        if (g_game_mode == kGameModeRooms && !g_in_laboratory && g_current_apartment != nullptr) {
            release_all();
            p.entry_room = g_current_room;
            p.note("entered ap" + std::to_string(g_current_apartment->file_number) + " in room " +
                   std::to_string(g_current_room));
            capture_visit("06_inside");
            enter(Phase::kToTheRoom);
            break;
        }
        // Straight on through the doorway, keeping to its middle.
        face({-p.door_out.x, -p.door_out.z}, 1.0f);
        press(kScanUp);
        if (now_us() - p.phase_started_us > 8000 * kMs) fail("the doorway did not lead in");
        break;
    case Phase::kToTheRoom: {
        if (g_game_mode != kGameModeRooms) {
            fail("left the apartment on the way");
            break;
        }
        int target = g_ideas[p.idea].room;
        if (g_current_room == target) {
            release_all();
            enter(Phase::kPlacing);
            break;
        }
        int wall = -1;
        int n = next_room(g_current_room, target, &wall);
        Point door{};
        if (n < 0 || !find_opening(g_current_room, wall, false, &door)) {
            fail("no way to room " + std::to_string(target));
            break;
        }
        if (unstick()) break;
        Point in_front = {door.x + inward(wall, 1.2f).x, door.z + inward(wall, 1.2f).z};
        Point beyond = {door.x - inward(wall, 1.5f).x, door.z - inward(wall, 1.5f).z};
        Point at = here();
        // Square before the door first, then through it.
        bool lined_up = std::fabs((wall % 2 == 0) ? at.z - door.z : at.x - door.x) < 0.2f;
        walk_to(lined_up ? beyond : in_front, 0.2f, false);
        break;
    }
    case Phase::kPlacing: {
        // Find the empty stand, look at it and click it.
        if (g_ideas[p.idea].placed) {
            // (The pump may run while the click's work is still going on:
            // what it did is looked at a little later.)
            if (p.placed_at_us == 0) {
                if (p.button_down) action_button(false);
                p.note("placed, score " + std::to_string(g_ideas_score));
                p.placed_at_us = now_us();
            }
            // A look at the stand a little later, then on.
            if (now_us() - p.placed_at_us > 600 * kMs) {
                struct Find {
                    static Clump* placed(Clump* c, void* out) {
                        if (RwGetClumpTag(c) == kExhibitTagBase + g_pilot->idea) *static_cast<Clump**>(out) = c;
                        return c;
                    }
                };
                Clump* stand = nullptr;
                RwForAllClumpsInSceneWithPointer(g_current_scene, Find::placed, &stand);
                Polygon* face = stand != nullptr ? RwFindClumpPolygonByTag(stand, 0) : nullptr;
                p.stand_textured = face != nullptr && RwGetPolygonTexture(face) != nullptr;

                capture_visit("07_placed");
                enter(Phase::kToTheWayOut);
            }
            break;
        }
        if (p.button_down) {
            action_button(false);
            break;
        }
        ApartmentRecord* a = g_current_apartment;
        RwV3d at{};
        bool seen = false;
        struct Find {
            static Clump* stand(Clump* c, void* out) {
                if (RwGetClumpTag(c) == kExhibitTagBase + kEmptyExhibit) *static_cast<Clump**>(out) = c;
                return c;
            }
        };
        Clump* found = nullptr;
        RwForAllClumpsInSceneWithPointer(a->room_scenes[g_current_room], Find::stand, &found);
        if (found == nullptr) {
            fail("no empty stand in the Idea's room");
            break;
        }
        RwGetClumpPosition(found, &at);
        if (!face({at.x - here().x, at.z - here().z}, 3.0f)) break;
        int sx = 0, sy = 0;
        seen = find_on_screen(g_current_scene, [](Clump* c) { return RwGetClumpTag(c) / 1000 == 5; }, &sx, &sy);
        if (!seen) {
            if (now_us() - p.phase_started_us > 6000 * kMs) fail("the stand is not in view");
            break;
        }
        capture_visit("06_the_stand");
        mouse(sx, sy);
        action_button(true);
        break;
    }
    case Phase::kToTheWayOut: {
        if (g_current_room != p.entry_room) {
            int wall = -1;
            int n = next_room(g_current_room, p.entry_room, &wall);
            Point door{};
            if (n < 0 || !find_opening(g_current_room, wall, false, &door)) {
                fail("no way back to the entrance");
                break;
            }
            if (unstick()) break;
            Point in_front = {door.x + inward(wall, 1.2f).x, door.z + inward(wall, 1.2f).z};
            Point beyond = {door.x - inward(wall, 1.5f).x, door.z - inward(wall, 1.5f).z};
            Point at = here();
            bool lined_up = std::fabs((wall % 2 == 0) ? at.z - door.z : at.x - door.x) < 0.2f;
            walk_to(lined_up ? beyond : in_front, 0.2f, false);
            break;
        }
        // The front door is in wall 1 of the entrance room.
        Point door{};
        if (!find_opening(g_current_room, 1, true, &door)) {
            fail("no front door");
            break;
        }
        p.way_out = door;
        Point before = {door.x, door.z - 2.2f};
        if (unstick()) break;
        if (walk_to(before, 0.2f, false) && face({0.0f, 1.0f}, 1.0f)) {
            release_all();
            capture_visit("09_the_front_door");
            enter(Phase::kOpeningTheWayOut);
        }
        break;
    }
    case Phase::kOpeningTheWayOut: {
        int cx = g_view_rect[0] + g_view_rect[2] / 2, cy = g_view_rect[1] + g_view_rect[3] / 2;
        if (!p.button_down) {
            mouse(cx, cy);
            action_button(true);
            break;
        }
        Clump* leaf = g_grabbed_clump;
        if (leaf == nullptr) {
            if (now_us() - p.phase_started_us > 2000 * kMs) fail("no front door under the pointer");
            break;
        }
        if ((RwGetClumpTag(leaf) / 100000) % 100 >= 90) {
            action_button(false);
            enter(Phase::kLeaving);
            break;
        }
        mouse(p.mouse_x + 15, p.mouse_y);
        break;
    }
    case Phase::kLeaving:
        if (g_game_mode == kGameModeCity) {
            release_all();
            RwV3d look;
            RwGetCameraLookAt(g_main_camera, &look);
            p.out_at = here();
            p.out_look = {look.x, look.z};
            p.score = g_ideas_score;
            p.placed = g_ideas[p.idea].placed;
            p.inventory_after = g_inventory[0];
            enter(Phase::kBackInTheStreet);
            break;
        }
        face({0.0f, 1.0f}, 1.0f);
        press(kScanUp);
        if (now_us() - p.phase_started_us > 8000 * kMs) fail("the front door did not lead out");
        break;
    case Phase::kBackInTheStreet:
        // The street as it is drawn again, then the operation ends: Esc and
        // yes, and a key for whatever the end shows.
        if (now_us() - p.phase_started_us > 800 * kMs) {
            capture_visit("09_back_in_the_street");
            tap(kScanEsc, 200);
            tap(kScanY, 900);
            for (int k = 0; k < 20; ++k) tap(kScanEnter, 2000 + 1500 * static_cast<uint64_t>(k));
            enter(Phase::kDone);
        }
        break;
    case Phase::kDone:
        break;
    }
}

void pilot_pump() {
    Pilot& p = *g_pilot;
    // Once a pass (every 3 ticks) and when the last steps were delivered.
    if (p.phase == Phase::kDone || p.failed) {
        if (p.failed) g_leave_cycle = 1;
        return;
    }
    if (g_tick_count - p.last_tick < 3 || !test_mode_script_done()) return;
    if (g_game_mode == kGameModePaused) return;
    p.last_tick = g_tick_count;
    if (now_us() > p.deadline_us) {
        fail("out of time");
        return;
    }
    p.events.clear();
    pilot_pass();
    if (!p.events.empty()) {
        std::stable_sort(p.events.begin(), p.events.end(),
                         [](const ScriptEvent& a, const ScriptEvent& b) { return a.at_us < b.at_us; });
        test_mode_load_script(p.events);
    }
}

class CityVisitTest : public PlayTest {
protected:
    void TearDown() override {
        platform_remove_pump_hook(pilot_pump);
        g_pilot = nullptr;
        g_cheat_mode = 0;
        PlayTest::TearDown();
    }
};

}  // namespace

TEST_F(CityVisitTest, FromThePracticeObjectAnIdeaIsCaughtPlacedInItsRoomAndThePlayerWalksOut) {
    g_cheat_mode = 1;
    Pilot pilot;
    g_pilot = &pilot;
    pilot.phase_started_us = now_us();
    pilot.deadline_us = now_us() + 600ull * 1000 * kMs;
    pilot.reached.push_back(Phase::kLaboratory);
    platform_add_pump_hook(pilot_pump);
    g_display_mode = -1;
    run_cycle();

    std::string story;
    for (const std::string& n : pilot.notes) story += "  " + n + "\n";
    ASSERT_FALSE(pilot.failed) << pilot.failure << "\n" << story;
    ASSERT_EQ(pilot.phase, Phase::kDone) << story;
    // Placed on its stand: half the score of two Ideas, and out of the
    // inventory.
    EXPECT_EQ(pilot.placed, 1);
    EXPECT_NEAR(pilot.score, 100.0 / g_idea_count, 1e-6);
    EXPECT_EQ(pilot.inventory_after, -1);
    EXPECT_TRUE(pilot.stand_textured) << story;
    // Back in the street before the door, facing away from it.
    EXPECT_LT(distance(pilot.out_at, pilot.door), 4.0f) << story;
    EXPECT_GT(pilot.out_look.x * pilot.door_out.x + pilot.out_look.z * pilot.door_out.z, 0.7f) << story;
}
