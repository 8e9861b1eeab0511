// A readable dump of a generated city for the golden test: the layout
// tables, the records, and an ASCII map of the whole city.
#pragma once

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "game/career/patients.h"
#include "game/world/city/city_apartments.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/ideas.h"
#include "game/world/rooms/apartments.h"

namespace city_dump {

// Formats one piece of output into a 512-byte buffer and appends it; vsnprintf cuts anything
// longer than 511 characters, so an overlong record is truncated rather than overflowing the
// buffer.
inline void add(std::string& out, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

// Even-odd crossing test on a four-corner outline of (x, z) pairs: a horizontal ray to the right
// of the point is counted against each edge, and an odd count means inside.
inline bool inside_quad(const float (*q)[2], float x, float z) {
    // Crossing test; the quads may be slightly concave after the jitter.
    bool in = false;
    // b trails a, starting at 3, so the first edge is 3 to 0 and the outline closes. For the unit
    // square (0,0),(1,0),(1,1),(0,1) and the point (0.5, 0.5), only edge 2 to 1 (at x = 1) crosses
    // to the right, so in flips once and ends true.
    for (int a = 0, b = 3; a < 4; b = a++) {
        // The division runs only when the z test passes, which needs the two z values to differ,
        // so a horizontal edge never divides by zero.
        if ((q[a][1] > z) != (q[b][1] > z) &&
            x < (q[b][0] - q[a][0]) * (z - q[a][1]) / (q[b][1] - q[a][1]) + q[a][0])
            in = !in;
    }
    return in;
}

// One character per 2 x 3 world units: '#' building, '.' open block,
// '"' park, 'M' monument block, 't' tree, 'S' start, '+' lattice point,
// blank street.
inline std::string map(const CityRecord& city) {
    // Reads the block counts from the global configuration, so it must still be the configuration
    // the city was generated with.
    const OperationConfig& c = g_operation_config;
    const int nx = c.blocks_x, nz = c.blocks_z;
    const float cell_x = 2.0f, cell_z = 3.0f;
    // One column per 2 units of width, rounded up: bounds from 0 to 101 give ceil(50.5) = 51
    // columns.
    const int columns = static_cast<int>(std::ceil((city.bounds[2] - city.bounds[0]) / cell_x));
    const int rows = static_cast<int>(std::ceil((city.bounds[3] - city.bounds[1]) / cell_z));
    std::vector<std::string> grid(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), ' '));
    // Gives nullptr for points outside the grid, so the overlays below drop marks that fall off
    // the map.
    auto cell = [&](float x, float z) -> char* {
        int col = static_cast<int>(std::floor((x - city.bounds[0]) / cell_x));
        int row = static_cast<int>(std::floor((z - city.bounds[1]) / cell_z));
        if (col < 0 || col >= columns || row < 0 || row >= rows) return nullptr;
        return &grid[static_cast<size_t>(row)][static_cast<size_t>(col)];
    };
    // Each cell is sampled at its centre against every block of every quarter; where jittered
    // quads overlap, the block visited last sets the character.
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col) {
            float x = city.bounds[0] + (col + 0.5f) * cell_x;
            float z = city.bounds[1] + (row + 0.5f) * cell_z;
            for (int qx = 0; qx < 2; ++qx)
                for (int qz = 0; qz < 2; ++qz)
                    for (int bx = 0; bx < nx; ++bx)
                        for (int bz = 0; bz < nz; ++bz) {
                            const BlockRecord& block = g_blocks[qx][qz][bx][bz];
                            if (!inside_quad(block.corners, x, z)) continue;
                            // Indexed by the block's kind: 0 is '#', 1 '.', 2 '"', 5 'M', and 3 or
                            // 4 show as '?'.
                            const char kinds[] = "#.\"??M";
                            grid[static_cast<size_t>(row)][static_cast<size_t>(col)] = kinds[block.kind];
                        }
        }
    // Overlays go on after the blocks in this order, lattice points, then trees, then starts, so
    // in a shared cell a start hides a tree and a tree hides a lattice point; the lattice has 2 x
    // blocks + 1 points along each axis.
    for (int i = 0; i <= 2 * nx; ++i)
        for (int j = 0; j <= 2 * nz; ++j)
            if (char* at = cell(static_cast<float>(g_layout_grid[i][j].x), static_cast<float>(g_layout_grid[i][j].z)))
                *at = '+';
    for (int i = 0; i < g_tree_count; ++i)
        if (char* at = cell(g_trees[i].x, g_trees[i].z)) *at = 't';
    for (const auto& row : city.quarters)
        for (const QuarterRecord* quarter : row)
            if (char* at = cell(quarter->start_x, quarter->start_z)) *at = 'S';

    std::string out;
    add(out, "map: x from %.0f to the right, z from %.0f downward, one character per %.0f x %.0f units\n",
        city.bounds[0], city.bounds[1], cell_x, cell_z);
    add(out, "legend: # building  . open  \" park  M monument  t tree  S start  + lattice point\n");
    // Each row is framed by '|' so that trailing street blanks still show and the rows line up in
    // a golden comparison.
    for (const std::string& line : grid) out += "|" + line + "|\n";
    return out;
}

// Prints the configuration, monuments, lattice, blocks and trees from the layout globals, then the
// city's own records and the map; the globals are those of the last generated layout, so this
// belongs right after generate_city_layout.
inline std::string dump(const CityRecord& city) {
    const OperationConfig& c = g_operation_config;
    const int nx = c.blocks_x, nz = c.blocks_z;
    std::string out;
    add(out, "configuration: blocks %d x %d, quarter %d x %d, jitter %d, parks %d..%d, insets %d..%d\n", nx, nz,
        c.quarter_size_x, c.quarter_size_z, c.layout_jitter, c.park_min, c.park_max, c.street_inset_min,
        c.street_inset_max);

    add(out, "\nmonuments (%d):\n", g_monument_count);
    for (int i = 0; i < g_monument_count; ++i) {
        const MonumentRecord& m = g_monuments[i];
        add(out, "  %d %-15s size %.3f x %.3f third %.3f: ", i, m.name, m.size_x, m.size_z, m.third_value);
        if (m.placed)
            add(out, "side %d quarter x %d z %d at (%.3f, %.3f)\n", m.side, m.quarter_x, m.quarter_z, m.x, m.z);
        else
            add(out, "not placed\n");
    }
    add(out, "quarters used by monuments [x][z]: %d %d %d %d\n", g_quarter_has_monument[0][0],
        g_quarter_has_monument[0][1], g_quarter_has_monument[1][0], g_quarter_has_monument[1][1]);

    add(out, "\nlattice after jitter, one row per z line j, points x,z (occupant after ':')\n");
    // The outer loop is over j, so each printed line holds one z line of the lattice across every
    // i; a point's occupant is shown only when it is nonzero.
    for (int j = 0; j <= 2 * nz; ++j) {
        add(out, "  j=%2d", j);
        for (int i = 0; i <= 2 * nx; ++i) {
            const GridPoint& p = g_layout_grid[i][j];
            add(out, " %4d,%-4d", p.x, p.z);
            if (p.occupant) add(out, ":%d", p.occupant);
        }
        add(out, "\n");
    }

    add(out, "\nblocks [quarter x][quarter z][block x][block z]: kind model unit, corners c0 c1 c2 c3 after insets\n");
    // Each quarter's blocks are listed in x-then-z order and followed by that quarter's start.
    for (int qx = 0; qx < 2; ++qx)
        for (int qz = 0; qz < 2; ++qz) {
            for (int bx = 0; bx < nx; ++bx)
                for (int bz = 0; bz < nz; ++bz) {
                    const BlockRecord& b = g_blocks[qx][qz][bx][bz];
                    add(out, "  [%d][%d][%d][%d] %d %d %.2f:", qx, qz, bx, bz, b.kind, b.model, b.facade_unit);
                    for (const auto& corner : b.corners) add(out, " (%.0f, %.0f)", corner[0], corner[1]);
                    add(out, "\n");
                }
            const QuarterStart& s = g_quarter_starts[qx][qz];
            add(out, "  start of quarter x %d z %d: (%d, %d) heading %d\n", qx, qz, s.x, s.z, s.heading);
        }

    add(out, "\ntrees (%d): x, z, kind, quarter x, z\n", g_tree_count);
    for (int i = 0; i < g_tree_count; ++i) {
        const TreeRecord& t = g_trees[i];
        add(out, "  (%.3f, %.3f) %d  %d %d\n", t.x, t.z, t.kind, t.quarter_x, t.quarter_z);
    }

    add(out, "\ncity: bounds (%.1f, %.1f) to (%.1f, %.1f), %d quarters per side\n", city.bounds[0], city.bounds[1],
        city.bounds[2], city.bounds[3], city.quarters_per_side);
    // The quarter records are walked as a fixed 2 x 2 array, row first, whatever quarters_per_side
    // prints.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            const QuarterRecord& q = *city.quarters[row][column];
            add(out, "quarter [row %d][column %d]: bounds (%.1f, %.1f) to (%.1f, %.1f), inner (%.1f, %.1f) to (%.1f, %.1f)\n",
                row, column, q.bounds[0], q.bounds[1], q.bounds[2], q.bounds[3], q.inner_bounds[0], q.inner_bounds[1],
                q.inner_bounds[2], q.inner_bounds[3]);
            add(out, "  start (%.1f, %.1f) heading %.0f, ground kind %d\n", q.start_x, q.start_z, q.start_heading,
                q.ground_texture_kind);
            // Buildings, parks and trees are singly linked lists, each walked until its next
            // pointer is nullptr.
            for (const BuildingRecord* b = q.buildings; b != nullptr; b = b->next) {
                add(out, "  building model %d at (%.0f, %.0f) offsets", b->model, b->corner[0], b->corner[1]);
                for (const auto& o : b->offsets) add(out, " (%.0f, %.0f)", o[0], o[1]);
                add(out, " facades %s %s %s %s\n", b->facades[0], b->facades[1], b->facades[2], b->facades[3]);
            }
            for (const ParkNode* p = q.parks; p != nullptr; p = p->next) {
                add(out, "  park");
                for (const auto& corner : p->corners) add(out, " (%.0f, %.0f)", corner[0], corner[1]);
                add(out, "\n");
            }
            for (const TreeNode* t = q.trees; t != nullptr; t = t->next)
                add(out, "  tree (%.3f, %.3f) kind %d\n", t->x, t->z, t->kind);
            if (const QuarterMonument* m = q.monument)
                add(out, "  monument %d %s at (%.3f, %.3f) size %.3f x %.3f side %d third %.3f\n", m->monument_index,
                    m->name, m->x, m->z, m->size_x, m->size_z, m->side, m->third_value);
        }
    // The map comes last, after a blank line, so the tables above can be read against it.
    out.append("\n").append(map(city));
    return out;
}

// The apartments of the city in the order of its list, then every Idea's
// place and the pool.
inline std::string apartments(const CityRecord& city) {
    std::string out;
    // Lists the apartments in the city's own order, then each Idea and the pool, as text for a
    // golden comparison.
    add(out, "\napartments (%d): file, door, rooms (file:Idea, exhibit), amulets geigers bonuses\n",
        city.apartment_count);
    for (int i = 0; i < city.apartment_count; ++i) {
        const ApartmentRecord* a = city.apartments[i];
        add(out, "  ap%05d door (%.3f, %.3f) rooms", a->file_number, a->door_x, a->door_z);
        // Each room prints as file:Idea,exhibit, so a room count of zero leaves the rooms part
        // empty.
        for (int r = 0; r < a->room_count; ++r) add(out, " %d:%d,%d", a->room_files[r], a->room_idea[r], a->exhibit_state[r]);
        add(out, "  pick-ups %d %d %d\n", a->amulets, a->geigers, a->bonuses);
    }
    add(out, "\nideas (%d): number, size, quarter row column, apartment, room\n", g_idea_count);
    for (int i = 0; i < g_idea_count; ++i) {
        const IdeaRecord& idea = g_ideas[i];
        // An Idea with no apartment prints its file number as -1, which %05d writes as ap-0001.
        add(out, "  %d: %d %dx%d [%d][%d] ap%05d room %d\n", i, idea.number, idea.width, idea.height, idea.quarter_row,
            idea.quarter_column, idea.apartment != nullptr ? idea.apartment->file_number : -1, idea.room);
    }
    // pool_size() is asked again on each loop pass, so the count printed and the entries listed
    // come from the same pool only while nothing changes it in between.
    add(out, "pool (%d):", pool_size());
    for (int i = 0; i < pool_size(); ++i) add(out, " %d", g_idea_pool[i]);
    add(out, "\n");
    return out;
}

}  // namespace city_dump
