// A player for tests that walk the city and its apartments: the streets as
// obstacles with a lattice to find a way through them, and the input that
// turns, walks, steers and clicks, written as script events a pass at a
// time. The test keeps a Driver (usually inside its own pilot) in g_driver
// and hands the events to the test-mode script from the platform's pump.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_pick.h"
#include "engine/core/rw_scene.h"
#include "game/shell/play_state.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/play/frame_loop.h"
#include "game/world/play/laboratory.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/openable_tags.h"
#include "game/world/rooms/room_builder.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/engine_start.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/test_mode.h"

namespace street_pilot {

inline constexpr float kPi = 3.14159265f;
inline constexpr uint64_t kMs = 1000;

inline float wrap_angle(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

struct Point {
    float x, z;
};

inline float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.z - b.z); }

// ---- the city's streets as the pilot sees them ----

// A convex outline the player keeps out of.
struct Obstacle {
    std::vector<Point> corners;
};

inline bool inside(const Obstacle& o, Point p) {
    size_t n = o.corners.size();
    for (size_t i = 0; i < n; ++i) {
        Point a = o.corners[i], b = o.corners[(i + 1) % n];
        if ((b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x) < 0.0f) return false;
    }
    return true;
}

inline bool segments_cross(Point a, Point b, Point c, Point d) {
    auto side = [](Point p, Point q, Point r) { return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x); };
    float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Outlines wound counter-clockwise (seen with x right, z up), pushed out
// from their centre by the margin.
inline Obstacle outline(std::vector<Point> corners, float margin) {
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
    std::vector<Obstacle> walls;  // each obstacle's own outline, with no margin to speak of
    std::vector<Point> nodes;     // the lattice points no monument covers, and round the monuments

    void add(const std::vector<Point>& corners, float margin) {
        obstacles.push_back(outline(corners, margin));
        walls.push_back(outline(corners, 0.3f));
    }

    void make() {
        obstacles.clear();
        walls.clear();
        nodes.clear();
        for (auto& row : g_city->quarters)
            for (const QuarterRecord* q : row)
                for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next) {
                    std::vector<Point> c;
                    for (const auto& o : b->offsets) c.push_back({b->corner[0] + o[0], b->corner[1] + o[1]});
                    add(c, 1.6f);
                }
        std::vector<Point> round_monuments;
        for (Clump* monument : g_monument_clumps) {
            if (RwGetClumpScene(monument) != g_city_scene) continue;
            RwV3d lo, hi;
            RwGetClumpWorldBounds(monument, &lo, &hi);
            const std::vector<Point> corners = {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}};
            add(corners, 1.5f);
            for (Point p : outline(corners, 2.5f).corners) round_monuments.push_back(p);
        }
        const OperationConfig& c = g_operation_config;
        for (int i = 0; i <= 2 * c.blocks_x; ++i)
            for (int j = 0; j <= 2 * c.blocks_z; ++j) {
                const GridPoint& g = g_layout_grid[i][j];
                Point p{static_cast<float>(g.x), static_cast<float>(g.z)};
                if (g.occupant == 0 && free(p)) nodes.push_back(p);
            }
        // A monument takes the lattice points it stands on: the way goes
        // round its corners instead.
        for (Point p : round_monuments)
            if (free(p)) nodes.push_back(p);
    }

    bool free(Point p) const {
        for (const Obstacle& o : obstacles)
            if (inside(o, p)) return false;
        return true;
    }

    static bool crosses(const Obstacle& o, Point a, Point b) {
        if (inside(o, a) || inside(o, b)) return true;
        size_t n = o.corners.size();
        for (size_t i = 0; i < n; ++i)
            if (segments_cross(a, b, o.corners[i], o.corners[(i + 1) % n])) return true;
        return false;
    }

    bool clear(Point a, Point b) const {
        for (const Obstacle& o : obstacles)
            if (crosses(o, a, b)) return false;
        return true;
    }

    // A leg from or to a place inside a margin (the player pressed
    // against a facade, an Idea wandering close to one): there only the
    // wall itself stands in the way.
    bool clear_at_ends(Point a, Point b) const {
        for (size_t i = 0; i < obstacles.size(); ++i)
            if (crosses(inside(obstacles[i], a) || inside(obstacles[i], b) ? walls[i] : obstacles[i], a, b))
                return false;
        return true;
    }

    // The next point to walk to on the shortest way through the lattice.
    Point next_step(Point from, Point to) const {
        if (clear_at_ends(from, to)) return to;
        size_t n = nodes.size();
        std::vector<float> cost(n, 1e9f);
        std::vector<int> first(n, -1);
        std::vector<bool> done(n, false);
        for (size_t i = 0; i < n; ++i)
            if (clear_at_ends(from, nodes[i])) {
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
            if (c + distance(p, to) < best && clear_at_ends(p, to)) {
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


// ---- the input ----

struct Driver {
    std::vector<int> held;  // keys held down
    bool button_down = false;
    int mouse_x = 320, mouse_y = 240;
    float left_turns = 0.0f;  // the heading's change a pass of LEFT held: learnt
    float last_yaw = 0.0f;
    bool turned_left_last = false;
    bool steering = false;
    int steps = 0;
    int stuck = 0;
    Point last_place{};
    std::vector<ScriptEvent> events;
};

inline Driver* g_driver = nullptr;

inline uint64_t now_us() { return clock_now_us(); }

inline void press(int scan) {
    Driver& p = *g_driver;
    if (std::find(p.held.begin(), p.held.end(), scan) != p.held.end()) return;
    p.held.push_back(scan);
    p.events.push_back({now_us(), ScriptEvent::kPress, scan, 0, 0, 0.0f, 0.0f});
}
inline void release(int scan) {
    Driver& p = *g_driver;
    auto at = std::find(p.held.begin(), p.held.end(), scan);
    if (at == p.held.end()) return;
    p.held.erase(at);
    p.events.push_back({now_us(), ScriptEvent::kRelease, scan, 0, 0, 0.0f, 0.0f});
}
inline void release_all() {
    std::vector<int> keys = g_driver->held;
    for (int k : keys) release(k);
}
inline void tap(int scan, uint64_t after_ms = 0) {
    uint64_t at = now_us() + after_ms * kMs;
    g_driver->events.push_back({at, ScriptEvent::kPress, scan, 0, 0, 0.0f, 0.0f});
    g_driver->events.push_back({at + 50 * kMs, ScriptEvent::kRelease, scan, 0, 0, 0.0f, 0.0f});
}
inline void mouse(int x, int y) {
    g_driver->mouse_x = x;
    g_driver->mouse_y = y;
    g_driver->events.push_back({now_us(), ScriptEvent::kMouseMove, x, y, 0, 0.0f, 0.0f});
}
// Button 2: the action button (a click, a grab and its drag).
inline void action_button(bool down) {
    g_driver->button_down = down;
    g_driver->events.push_back({now_us(), ScriptEvent::kButton, 1, down ? 1 : 0, 0, 0.0f, 0.0f});
}


inline RwV3d eye() {
    RwV3d at;
    RwGetCameraPosition(g_main_camera, &at);
    return at;
}
inline Point here() {
    RwV3d at = eye();
    return {at.x, at.z};
}
inline float yaw() {
    RwV3d look;
    RwGetCameraLookAt(g_main_camera, &look);
    return std::atan2(look.x, look.z);
}

// Turning toward the direction: the arrow keys for large turns (a pass of
// one turns about 15 degrees before it dies away), a pass of the steering
// button with the pointer off the middle for the last few. True when facing
// it within the angle and no longer turning.
inline void steer(int dx, int dy);

inline bool face(Point direction, float within_degrees) {
    float error = wrap_angle(std::atan2(direction.x, direction.z) - yaw());
    Driver& p = *g_driver;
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
inline void steer(int dx, int dy) {
    int cx = g_view_rect[0] + g_view_rect[2] / 2, cy = g_view_rect[1] + g_view_rect[3] / 2;
    mouse(cx + dx, cy + dy);
    g_driver->events.push_back({now_us(), ScriptEvent::kButton, 0, 1, 0, 0.0f, 0.0f});
    g_driver->steering = true;
}

// The last few steps to a point, in small steering passes: true when there.
inline bool approach(Point target, float near) {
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
inline bool walk_to(Point target, float near, bool run) {
    Point at = here();
    float d = distance(at, target);
    if (d < 2.0f) return approach(target, near);
    // Kept close to the way while walking: a few degrees off along a
    // facade is enough to press against it and crawl.
    bool facing = face({target.x - at.x, target.z - at.z}, 6.0f);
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
inline bool find_on_screen(Scene* scene, Accept accept, int* sx, int* sy) {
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

// The action button pressed on the laboratory's practice object where the
// view shows it (its place in *sx, *sy); false while it is not in view.
inline bool press_practice_object(int* sx, int* sy) {
    if (!find_on_screen(g_current_scene, [](Clump* c) { return RwGetClumpTag(c) == kPracticeTag; }, sx, sy))
        return false;
    mouse(*sx, *sy);
    action_button(true);
    return true;
}


// ---- rooms ----

// The middle of the opening in wall w of room r seen from the room's middle
// (a run of pixels where nothing of the room is hit, or only the portal).
inline bool find_opening(int r, int wall, bool portal, Point* out) {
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
            open = portal ? hit.found && tag_as_built(RwGetClumpTag(hit.clump)) == kPortalTag : !hit.found;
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
inline int next_room(int a, int b, int* wall) {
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

inline Point inward(int wall, float by) {
    static const Point kIn[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    return {kIn[wall].x * by, kIn[wall].z * by};
}

// The opening of the current room on the way to room `target`, and the
// wall it is in; false when no way leads there.
inline bool opening_toward(int target, Point* door, int* wall) {
    int n = next_room(g_current_room, target, wall);
    return n >= 0 && find_opening(g_current_room, *wall, false, door);
}

// Where the player stands square before the opening in the wall (1.2 in
// front of it), and whether the player is lined up with it.
inline Point in_front_of(Point door, int wall) {
    return {door.x + inward(wall, 1.2f).x, door.z + inward(wall, 1.2f).z};
}
inline bool lined_up_with(Point door, int wall) {
    Point at = here();
    return std::fabs((wall % 2 == 0) ? at.z - door.z : at.x - door.x) < 0.2f;
}

// Square before the opening first, then through it to 1.5 beyond.
inline void walk_through_opening(Point door, int wall) {
    Point beyond = {door.x - inward(wall, 1.5f).x, door.z - inward(wall, 1.5f).z};
    walk_to(lined_up_with(door, wall) ? beyond : in_front_of(door, wall), 0.2f, false);
}

// The middle of what a clump draws (its own position may lie elsewhere:
// a stand's is its room's corner).
inline RwV3d clump_middle(Clump* clump) {
    RwV3d lo{}, hi{};
    RwGetClumpWorldBounds(clump, &lo, &hi);
    return {0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y), 0.5f * (lo.z + hi.z)};
}

// The empty stand in a room's scene; null when there is none.
inline Clump* empty_stand_in(Scene* scene) {
    struct Find {
        static Clump* stand(Clump* c, void* out) {
            if (RwGetClumpTag(c) == kExhibitTagBase + kEmptyExhibit) *static_cast<Clump**>(out) = c;
            return c;
        }
    };
    Clump* found = nullptr;
    RwForAllClumpsInSceneWithPointer(scene, Find::stand, &found);
    return found;
}


// Drags open the door leaf under the view's centre with the action button,
// a pass at a time: kGoing while it swings, kOpen once it stands open far
// enough to walk through (the button let go), kNothingGrabbed while no leaf
// has come under the pointer.
enum class DoorDrag { kGoing, kOpen, kNothingGrabbed };
inline DoorDrag drag_door_open() {
    Driver& p = *g_driver;
    if (!p.button_down) {
        mouse(g_view_rect[0] + g_view_rect[2] / 2, g_view_rect[1] + g_view_rect[3] / 2);
        action_button(true);
        return DoorDrag::kGoing;
    }
    // Only a leaf on hinges swings; not the dark of a doorway left open.
    if (g_grabbed_clump == nullptr || !is_hinged(RwGetClumpTag(g_grabbed_clump))) return DoorDrag::kNothingGrabbed;
    // The leaf keeps its opening angle in its tag.
    if (open_angle(RwGetClumpTag(g_grabbed_clump)) >= 90) {
        action_button(false);
        return DoorDrag::kOpen;
    }
    mouse(p.mouse_x + 15, p.mouse_y);
    return DoorDrag::kGoing;
}

// Moves on when the player stops getting anywhere: a few steps back and
// to the side.
inline bool unstick() {
    Driver& p = *g_driver;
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

inline int nearest_wandering_agent() {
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

// Which way LEFT turns, learnt from the heading's change while it was held;
// once a pass, before the pass's input.
inline void learn_turns() {
    Driver& p = *g_driver;
    float y = yaw();
    if (p.turned_left_last) {
        float change = wrap_angle(y - p.last_yaw);
        if (std::fabs(change) > 0.01f) p.left_turns = change;
    }
    p.last_yaw = y;
    p.turned_left_last = std::find(p.held.begin(), p.held.end(), kScanLeft) != p.held.end();
}

// Where an apartment's door is: its building and side, the doorway's
// middle, the outward direction and a place 2.6 in front of it.
struct DoorPlace {
    const BuildingRecord* building = nullptr;
    int side = 0;
    Point door{}, door_out{}, before_door{};
};

inline DoorPlace door_of(const ApartmentRecord* apartment) {
    DoorPlace d;
    for (auto& row : g_city->quarters)
        for (const QuarterRecord* q : row)
            for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next)
                for (int s = 0; s < 4; ++s)
                    if (b->apartments[s] == apartment) {
                        d.building = b;
                        d.side = s;
                    }
    const BuildingRecord* b = d.building;
    if (b == nullptr) return d;
    int s = d.side, t = (s + 1) % 4;
    Point a{b->corner[0] + b->offsets[s][0], b->corner[1] + b->offsets[s][1]};
    Point c{b->corner[0] + b->offsets[t][0], b->corner[1] + b->offsets[t][1]};
    const char* facade = b->facades[s];
    int strips = static_cast<int>(std::strlen(facade));
    int position = static_cast<int>(std::strchr(facade, '2') - facade);
    float f = (position + 0.5f) / strips;
    d.door = {a.x + (c.x - a.x) * f, a.z + (c.z - a.z) * f};
    float length = distance(a, c);
    d.door_out = {-(c.z - a.z) / length, (c.x - a.x) / length};
    d.before_door = {d.door.x + d.door_out.x * 2.6f, d.door.z + d.door_out.z * 2.6f};
    return d;
}

// By the streets to the place before a door (the last unit straight on),
// then turned to face the door: true once there and facing it.
inline bool before_the_door(const Streets& streets, Point before_door, Point door_out) {
    Point at = here();
    Point step = distance(at, before_door) > 1.0f ? streets.next_step(at, before_door) : before_door;
    return walk_to(step, 0.4f, true) && distance(at, before_door) <= 0.4f && face({-door_out.x, -door_out.z}, 1.0f);
}

}  // namespace street_pilot
