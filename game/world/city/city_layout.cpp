#include "game/world/city/city_layout.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game/career/patients.h"
#include "game/shell/archives.h"
#include "game/shell/utility.h"
#include "game/world/city/city_ideas.h"
#include "game/world/rooms/catalogues.h"
#include "platform/run_time.h"

// Where the order of a loop or a draw is not forced by the layout itself,
// this generator takes one reading and keeps to it, so that a seed always
// gives the same city:
// - every scan over lattice points or blocks runs x outer, z inner, and
//   the quarters run x outer, z inner;
// - the jitter draws dx then dz for each point (no draw for a point on a
//   quarter line), then, for a free point only, the sign of x then of z,
//   even when the offset is 0;
// - a border monument's coin changes its side when it gives 1;
// - the four insets of a block are drawn low x, high x, low z, high z, all
//   four always, before the quarter's edges replace theirs by the maximum.

GridPoint g_layout_grid[kLatticeLines][kLatticeLines];
BlockRecord g_blocks[kQuartersPerSide][kQuartersPerSide][kMaxBlocksPerQuarter][kMaxBlocksPerQuarter];
MonumentRecord g_monuments[kMaxMonuments];
int32_t g_monument_count = 0;
int32_t g_quarter_has_monument[kQuartersPerSide][kQuartersPerSide];
QuarterStart g_quarter_starts[kQuartersPerSide][kQuartersPerSide];
TreeRecord g_trees[kMaxTrees];
int32_t g_tree_count = 0;

CityRecord* g_city = nullptr;
float g_city_move_bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
int16_t g_city_variant = 0;
int16_t g_city_quarters_x = 0;
int16_t g_city_quarters_z = 0;

namespace {

constexpr int kLineMax = 100;
constexpr int kTextSlot = 0;
constexpr int kBuildingModelCount = 8;

// The block counts and steps of the configuration being generated.
struct Layout {
    int nx, nz;  // blocks per quarter
    int sx, sz;  // block steps
};

Layout layout() {
    const OperationConfig& config = g_operation_config;
    Layout l;
    l.nx = config.blocks_x;
    l.nz = config.blocks_z;
    l.sx = l.nx > 0 ? config.quarter_size_x / l.nx : 0;
    l.sz = l.nz > 0 ? config.quarter_size_z / l.nz : 0;
    return l;
}

// The building blocks a quarter keeps, whatever a monument, the open block
// or the parks would take: one for its start, and enough for a door to an
// apartment for each of the Ideas it may be given (each side of a building
// holds one door, an apartment has a room at least). The Ideas fill the
// four quarters in turn.
int kept_building_blocks() {
    int ideas = (g_operation_config.idea_count + kQuartersPerSide * kQuartersPerSide - 1) /
                (kQuartersPerSide * kQuartersPerSide);
    if (ideas > kMaxIdeasPerQuarter) ideas = kMaxIdeasPerQuarter;
    int kept = (ideas + 3) / 4;
    return kept > 1 ? kept : 1;
}

int building_blocks(int quarter_x, int quarter_z, const Layout& l) {
    int count = 0;
    for (int bx = 0; bx < l.nx; ++bx)
        for (int bz = 0; bz < l.nz; ++bz) count += g_blocks[quarter_x][quarter_z][bx][bz].kind == kBlockBuilding;
    return count;
}

// A unit draw used as an index: the rare draw of n itself takes the last.
int random_index(int n) {
    int value = random_below(n);
    return value >= n ? (n > 0 ? n - 1 : 0) : value;
}

void occupy_lattice(int x_from, int x_to, int z_from, int z_to, int monument) {
    for (int i = x_from; i <= x_to; ++i)
        for (int j = z_from; j <= z_to; ++j) g_layout_grid[i][j].occupant = monument + 1;
}

void mark_monument_blocks(int quarter_x, int quarter_z, int bx_from, int bx_count, int bz_from, int bz_count) {
    for (int bx = bx_from; bx < bx_from + bx_count; ++bx)
        for (int bz = bz_from; bz < bz_from + bz_count; ++bz) g_blocks[quarter_x][quarter_z][bx][bz].kind = kBlockMonument;
}

// The first quarter without a monument, which is used up even when the
// monument then does not fit. False when none is left.
bool choose_border_quarter(int* quarter_x, int* quarter_z) {
    for (int qx = 0; qx < kQuartersPerSide; ++qx)
        for (int qz = 0; qz < kQuartersPerSide; ++qz)
            if (!g_quarter_has_monument[qx][qz]) {
                g_quarter_has_monument[qx][qz] = 1;
                *quarter_x = qx;
                *quarter_z = qz;
                return true;
            }
    return false;
}

// The footprint in blocks: n along the monument's size x, m along size z.
void footprint(const MonumentRecord& monument, const Layout& l, double* n, double* m) {
    *n = std::ceil(static_cast<double>(monument.size_x) / l.sx);
    *m = std::ceil(static_cast<double>(monument.size_z) / l.sz);
}

void place_inner_monument(int index) {
    MonumentRecord& monument = g_monuments[index];
    int qx = 0, qz = 0;
    if (!choose_border_quarter(&qx, &qz)) return;
    Layout l = layout();
    double fn, fm;
    footprint(monument, l, &fn, &fm);
    if (fn > l.nx || fm > l.nz) return;
    int n = static_cast<int>(fn), m = static_cast<int>(fm);
    if (l.nx * l.nz - n * m < kept_building_blocks()) return;

    int x0 = qx * l.nx + random_int(0, l.nx - n);
    int z0 = qz * l.nz + random_int(0, l.nz - m);
    occupy_lattice(x0, x0 + n, z0, z0 + m, index);
    mark_monument_blocks(qx, qz, x0 % l.nx, n, z0 % l.nz, m);
    monument.x = static_cast<float>(l.sx * (x0 + n * 0.5));
    monument.z = static_cast<float>(l.sz * (z0 + m * 0.5));
    monument.side = kSideInside;
    monument.quarter_x = qx;
    monument.quarter_z = qz;
    monument.placed = 1;
}

// A border monument lies with its size x along the city edge: n blocks
// along the edge, m deep.
void place_border_monument(int index) {
    MonumentRecord& monument = g_monuments[index];
    int qx = 0, qz = 0;
    if (!choose_border_quarter(&qx, &qz)) return;
    int side = qx == 0 ? kSideLowX : kSideHighX;
    if (qz == 0) {
        if (random_int(0, 1) == 1) side = kSideLowZ;
    } else {
        if (random_int(0, 1) == 1) side = kSideHighZ;
    }

    Layout l = layout();
    double fn, fm;
    footprint(monument, l, &fn, &fm);
    // The footprint is checked along the axes it actually lies on, so that a
    // quarter that is not square never sends it past the lattice.
    bool along_z = side == kSideLowX || side == kSideHighX;
    int blocks_along = along_z ? l.nz : l.nx;
    int blocks_deep = along_z ? l.nx : l.nz;
    if (fn > blocks_along || fm > blocks_deep) return;
    int n = static_cast<int>(fn), m = static_cast<int>(fm);
    if (l.nx * l.nz - n * m < kept_building_blocks()) return;

    switch (side) {
    case kSideLowX:
    case kSideHighX: {
        int z0 = qz * l.nz + random_int(0, l.nz - n);
        int x_from = side == kSideLowX ? 0 : 2 * l.nx - m;
        occupy_lattice(x_from, x_from + m, z0, z0 + n, index);
        mark_monument_blocks(qx, qz, side == kSideLowX ? 0 : l.nx - m, m, z0 % l.nz, n);
        monument.x = static_cast<float>(side == kSideLowX ? 0 : 2 * l.nx * l.sx);
        monument.z = static_cast<float>(l.sz * (z0 + n * 0.5));
        break;
    }
    default: {
        int x0 = qx * l.nx + random_int(0, l.nx - n);
        int z_from = side == kSideLowZ ? 0 : 2 * l.nz - m;
        occupy_lattice(x0, x0 + n, z_from, z_from + m, index);
        mark_monument_blocks(qx, qz, x0 % l.nx, n, side == kSideLowZ ? 0 : l.nz - m, m);
        monument.x = static_cast<float>(l.sx * (x0 + n * 0.5));
        monument.z = static_cast<float>(side == kSideLowZ ? 0 : 2 * l.nz * l.sz);
        break;
    }
    }
    monument.side = static_cast<int16_t>(side);
    monument.quarter_x = qx;
    monument.quarter_z = qz;
    monument.placed = 1;
}

void add_tree(const float at[2], int kind, int quarter_x, int quarter_z) {
    if (g_tree_count >= kMaxTrees) return;
    TreeRecord& tree = g_trees[g_tree_count++];
    tree.x = at[0];
    tree.z = at[1];
    tree.kind = static_cast<int16_t>(kind);
    tree.quarter_x = quarter_x;
    tree.quarter_z = quarter_z;
}

void plant_park(int quarter_x, int quarter_z, const BlockRecord& block) {
    const float (*c)[2] = block.corners;
    float centre[2], m[4][2], q[4][2], e[4][2];
    midpoint_2d(c[0], c[2], centre);
    for (int i = 0; i < 4; ++i) {
        midpoint_2d(c[i], centre, m[i]);
        midpoint_2d(c[i], m[i], q[i]);
    }
    midpoint_2d(q[0], q[3], e[0]);
    midpoint_2d(q[0], q[1], e[1]);
    midpoint_2d(q[1], q[2], e[2]);
    midpoint_2d(q[2], q[3], e[3]);

    int pattern = random_below(2);
    if (pattern == 0) {
        int kind = random_index(g_tree_kind_count);
        for (int i = 0; i < 4; ++i) add_tree(q[i], kind, quarter_x, quarter_z);
    } else {
        add_tree(centre, random_index(g_tree_kind_count), quarter_x, quarter_z);
    }
    if (pattern < 2) {
        int kind = random_index(g_tree_kind_count);
        for (int i = 0; i < 4; ++i) add_tree(e[i], kind, quarter_x, quarter_z);
    }
}

// Quarter sizes become whole multiples of the block step; the jitter stays
// within half a quarter.
void fit_layout_config() {
    OperationConfig& config = g_operation_config;
    if (config.blocks_x > 0) config.quarter_size_x = config.quarter_size_x / config.blocks_x * config.blocks_x;
    if (config.blocks_z > 0) config.quarter_size_z = config.quarter_size_z / config.blocks_z * config.blocks_z;
    config.layout_jitter = min3_int(config.layout_jitter, config.quarter_size_x / 2 + 1, config.quarter_size_z / 2 + 1);
}

}  // namespace

void midpoint_2d(const float a[2], const float b[2], float out[2]) {
    for (int k = 0; k < 2; ++k) {
        float low = a[k] < b[k] ? a[k] : b[k];
        float high = a[k] < b[k] ? b[k] : a[k];
        out[k] = static_cast<float>(low + 0.5 * (high - low));
    }
}

int random_below(int n) { return static_cast<int>(std::trunc(rt_rand() / 32767.0 * n)); }

void build_layout_grid() {
    Layout l = layout();
    for (int i = 0; i <= 2 * l.nx; ++i)
        for (int j = 0; j <= 2 * l.nz; ++j) {
            GridPoint& point = g_layout_grid[i][j];
            point.x = i * l.sx;
            point.z = j * l.sz;
            // The city edge lies 2 units inside the outer lines.
            if (i == 0) point.x += 2;
            if (i == 2 * l.nx) point.x -= 2;
            if (j == 0) point.z += 2;
            if (j == 2 * l.nz) point.z -= 2;
            point.occupant = 0;
        }
}

void read_monuments() {
    std::memset(g_monuments, 0, sizeof g_monuments);
    g_monument_count = 0;
    char name[24];
    std::snprintf(name, sizeof name, "1mon%d.inf", g_city_variant);
    load_text_file(name, kArchiveSup, kTextSlot);

    char line[kLineMax];
    char word[kLineMax];
    while (g_monument_count < kMaxMonuments && read_text_line(line, kTextSlot, kLineMax) == 0) {
        float size_x, size_z, third;
        if (std::sscanf(line, "%99s %f %f %f", word, &size_x, &size_z, &third) != 4) continue;
        // A monument needs a name that fits its field and a real footprint.
        if (std::strlen(word) > kMonumentNameMax || !(size_x > 0.0f) || !(size_z > 0.0f)) continue;
        MonumentRecord& monument = g_monuments[g_monument_count++];
        std::memcpy(monument.name, word, std::strlen(word) + 1);
        monument.size_x = size_x;
        monument.size_z = size_z;
        monument.third_value = third;
        monument.placed = 0;
    }
}

void place_monuments() {
    int count = g_monument_count;
    int order[kMaxMonuments] = {0, 1, 2, 3};
    for (int s = 0; s < 2 * count; ++s) {
        int a = random_index(count);
        int b = random_index(count);
        int kept = order[a];
        order[a] = order[b];
        order[b] = kept;
    }
    for (char wanted : {'B', 'I'})
        for (int k = 0; k < count; ++k) {
            int index = order[k];
            // 'B' in either case goes along the border; only an upper-case
            // 'I' goes inside; anything else is not placed.
            char letter = g_monuments[index].name[1];
            if (letter == 'b') letter = 'B';
            if (letter != wanted) continue;
            if (wanted == 'B')
                place_border_monument(index);
            else
                place_inner_monument(index);
        }
}

void jitter_layout_grid() {
    Layout l = layout();
    int jitter = g_operation_config.layout_jitter;
    for (int i = 0; i <= 2 * l.nx; ++i)
        for (int j = 0; j <= 2 * l.nz; ++j) {
            // Quarter lines and the city edge stay straight.
            int dx = i % l.nx != 0 ? random_below(jitter) : 0;
            int dz = j % l.nz != 0 ? random_below(jitter) : 0;
            GridPoint& point = g_layout_grid[i][j];
            if (point.occupant != 0) continue;
            point.x += random_below(1) == 1 ? -dx : dx;
            point.z += random_below(1) == 1 ? -dz : dz;
        }
}

void make_quarter_blocks(int quarter_x, int quarter_z) {
    Layout l = layout();
    for (int bx = 0; bx < l.nx; ++bx)
        for (int bz = 0; bz < l.nz; ++bz) {
            BlockRecord& block = g_blocks[quarter_x][quarter_z][bx][bz];
            int gx = quarter_x * l.nx + bx;
            int gz = quarter_z * l.nz + bz;
            const GridPoint* corner[4] = {&g_layout_grid[gx][gz], &g_layout_grid[gx + 1][gz],
                                          &g_layout_grid[gx + 1][gz + 1], &g_layout_grid[gx][gz + 1]};
            block.corner_count = 4;
            for (int c = 0; c < 4; ++c) {
                block.corners[c][0] = static_cast<float>(corner[c]->x);
                block.corners[c][1] = static_cast<float>(corner[c]->z);
            }
            if (block.kind != kBlockMonument) block.kind = kBlockBuilding;
        }
}

void mark_open_block(int quarter_x, int quarter_z) {
    Layout l = layout();
    int a = random_int(1, l.nx - 1);
    int b = random_int(1, l.nz - 1);
    if (building_blocks(quarter_x, quarter_z, l) <= kept_building_blocks()) return;
    for (int i = 1; i <= l.nx - 2; ++i)
        for (int j = 1; j <= l.nz - 2; ++j) {
            BlockRecord& block = g_blocks[quarter_x][quarter_z][(i + a) % (l.nx - 2) + 1][(j + b) % (l.nz - 2) + 1];
            if (block.kind == kBlockBuilding) {
                block.kind = kBlockOpen;
                return;
            }
        }
}

void place_parks(int quarter_x, int quarter_z) {
    Layout l = layout();
    int count = random_int(g_operation_config.park_min, g_operation_config.park_max);
    const int kept = kept_building_blocks();
    int buildings = building_blocks(quarter_x, quarter_z, l);
    for (int park = 0; park < count; ++park) {
        int a = random_int(0, l.nx);
        int b = random_int(0, l.nz);
        // A park past the blocks the quarter keeps is dropped, as one that
        // finds no free block.
        if (buildings <= kept) continue;
        bool planted = false;
        for (int i = 0; i < l.nx && !planted; ++i)
            for (int j = 0; j < l.nz && !planted; ++j) {
                BlockRecord& block = g_blocks[quarter_x][quarter_z][(i + a) % l.nx][(j + b) % l.nz];
                if (block.kind != kBlockBuilding) continue;
                block.kind = kBlockPark;
                plant_park(quarter_x, quarter_z, block);
                planted = true;
                --buildings;
            }
    }
}

void choose_building_models(int quarter_x, int quarter_z) {
    Layout l = layout();
    for (int bx = 0; bx < l.nx; ++bx)
        for (int bz = 0; bz < l.nz; ++bz) {
            BlockRecord& block = g_blocks[quarter_x][quarter_z][bx][bz];
            // rand() = 32767 would give model 9: there are eight.
            block.model = random_index(kBuildingModelCount) + 1;
            block.facade_unit = g_building_models[block.model].parts[1].first;
        }
}

void choose_quarter_start(int quarter_x, int quarter_z) {
    Layout l = layout();
    int e = random_below(l.nx);
    int f = random_below(l.nz);
    for (int i = 0; i < l.nx; ++i)
        for (int j = 0; j < l.nz; ++j) {
            const BlockRecord& block = g_blocks[quarter_x][quarter_z][(e + i) % l.nx][(f + j) % l.nz];
            if (block.kind != kBlockBuilding) continue;
            float cx = block.corners[0][0];
            float cz = block.corners[0][1];
            QuarterStart& start = g_quarter_starts[quarter_x][quarter_z];
            // Just off one corner of the block, facing away from it.
            switch (random_below(4)) {
            case 0: start = {static_cast<int32_t>(cx - 1), static_cast<int32_t>(cz - 1), 0, 135}; return;
            case 1: start = {static_cast<int32_t>(cx + 1), static_cast<int32_t>(cz - 1), 0, 225}; return;
            case 2: start = {static_cast<int32_t>(cx + 1), static_cast<int32_t>(cz + 1), 0, 315}; return;
            case 3: start = {static_cast<int32_t>(cx - 1), static_cast<int32_t>(cz + 1), 0, 45}; return;
            default: break;  // the rare 4: try the next block
            }
        }
}

void inset_blocks() {
    Layout l = layout();
    int low = g_operation_config.street_inset_min;
    int high = g_operation_config.street_inset_max;
    for (int qx = 0; qx < kQuartersPerSide; ++qx)
        for (int qz = 0; qz < kQuartersPerSide; ++qz)
            for (int bx = 0; bx < l.nx; ++bx)
                for (int bz = 0; bz < l.nz; ++bz) {
                    BlockRecord& block = g_blocks[qx][qz][bx][bz];
                    if (block.kind != kBlockBuilding && block.kind != kBlockOpen) continue;
                    int inset[4];  // low x, high x, low z, high z
                    for (int& value : inset) value = low + static_cast<int>(rt_rand() / 32768.0 * (high - low + 1));
                    // Streets along quarter borders are twice the maximum wide.
                    if (bx == 0) inset[0] = high;
                    if (bx == l.nx - 1) inset[1] = high;
                    if (bz == 0) inset[2] = high;
                    if (bz == l.nz - 1) inset[3] = high;
                    float (*c)[2] = block.corners;
                    c[0][0] += inset[0], c[0][1] += inset[2];
                    c[1][0] -= inset[1], c[1][1] += inset[2];
                    c[2][0] -= inset[1], c[2][1] -= inset[3];
                    c[3][0] += inset[0], c[3][1] -= inset[3];
                }
}

CityRecord* generate_city_layout() {
    rt_srand(static_cast<uint32_t>(rt_time()));
    g_tree_count = 0;
    std::memset(g_layout_grid, 0, sizeof g_layout_grid);
    std::memset(g_blocks, 0, sizeof g_blocks);
    std::memset(g_quarter_has_monument, 0, sizeof g_quarter_has_monument);
    std::memset(g_quarter_starts, 0, sizeof g_quarter_starts);
    fit_layout_config();

    build_layout_grid();
    read_monuments();
    place_monuments();
    jitter_layout_grid();
    for (int qx = 0; qx < kQuartersPerSide; ++qx)
        for (int qz = 0; qz < kQuartersPerSide; ++qz) {
            make_quarter_blocks(qx, qz);
            mark_open_block(qx, qz);
            place_parks(qx, qz);
            choose_building_models(qx, qz);
            choose_quarter_start(qx, qz);
        }
    inset_blocks();
    return make_city_record();
}
