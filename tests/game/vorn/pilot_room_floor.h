// The floor of the room the pilot stands in, looked at straight down on a
// grid, and the walk over it round the furniture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_pick.h"
#include "engine/core/rw_polygon.h"
#include "game/shell/play_state.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/room_builder.h"
#include "tests/game/vorn/pilot_state.h"

namespace played_pilot {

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
inline constexpr float kCell = 0.2f;
inline RoomFloor g_floor;

inline void keep_margin(RoomFloor& f, int cells) {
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

inline void look_at_the_floor() {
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
inline bool line_free(Point a, Point b) {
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

inline Cell cell_of(Point p) {
    return {static_cast<int>((p.x - g_floor.x0) / kCell), static_cast<int>((p.z - g_floor.z0) / kCell)};
}

inline Point middle_of(Cell c) { return {g_floor.x0 + (c.first + 0.5f) * kCell, g_floor.z0 + (c.second + 0.5f) * kCell}; }

// The free cell nearest to a cell.
inline Cell nearest_free(Cell c) {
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
inline std::vector<Point> way_over_the_floor(Cell from, Cell to) {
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
inline bool room_walk_to(Point goal, float near) {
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

}  // namespace played_pilot
