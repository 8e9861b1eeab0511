/*
 * Turns the generator's tables into the CityRecord the rest of the game reads. make_city_record
 * builds each of the 2 x 2 quarters from g_blocks and g_quarter_starts, making a building for each
 * building block and a park node for each park block. It then hangs each placed monument and every
 * tree on the quarter that their quarter_x and quarter_z name. The generator's tables are read
 * [x][z] while the record stores [row][column], so each step swaps the pair. free_city_layout
 * walks the same lists back.
 */
#include <cmath>
#include <cstring>
#include <new>

#include "game/career/patients.h"
#include "game/shell/fatal_error.h"
#include "game/world/city/city_layout.h"

namespace {

// One character of each facade string is kept for the terminating NUL.
constexpr int kMaxFacadeStrips = kFacadeStringSize - 1;

// Strips along a block edge of the given length: at least 1, and no more
// than the facade string holds.
int facade_strips(float edge, float unit) {
    // Adding 0.5 before truncating rounds to the nearest whole strip: an edge of 10 with a unit of
    // 3 gives 3.83, so 3 strips; an edge of 100 gives 33.8, capped to 29.
    double strips = std::trunc(edge / static_cast<double>(unit) + 0.5);
    // The negated test also sends a NaN ratio to 1; an edge of 0 rounds to 0 and becomes 1.
    if (!(strips >= 1.0)) return 1;
    if (strips > kMaxFacadeStrips) return kMaxFacadeStrips;
    return static_cast<int>(strips);
}

float edge_length(const float a[2], const float b[2]) {
    double dx = static_cast<double>(b[0]) - a[0];
    double dz = static_cast<double>(b[1]) - a[1];
    return static_cast<float>(std::sqrt(dx * dx + dz * dz));
}

BuildingRecord* make_building(const BlockRecord& block) {
    // A model without a strip width would divide its facades by 0.
    if (!(block.facade_unit > 0.0f)) fatal_error(kErrorOpeningFile, "pmo.inf");
    auto* building = new (std::nothrow) BuildingRecord{};
    if (building == nullptr) fatal_error(kErrorMemory, "metti quartiere nuovo");

    const float (*c)[2] = block.corners;
    building->model = static_cast<int16_t>(block.model);
    building->corner[0] = c[0][0];
    building->corner[1] = c[0][1];
    const int order[4] = {0, 3, 2, 1};  // N0..N3 are c0, c3, c2, c1
    for (int n = 0; n < 4; ++n) {
        // Offsets are relative to c0, so N0 is always (0, 0).
        building->offsets[n][0] = c[order[n]][0] - c[0][0];
        building->offsets[n][1] = c[order[n]][1] - c[0][1];
    }
    // The block edge that measures each side's strips.
    const float edges[4] = {edge_length(c[0], c[1]), edge_length(c[3], c[0]), edge_length(c[2], c[3]),
                            edge_length(c[1], c[2])};
    for (int s = 0; s < 4; ++s) {
        int strips = facade_strips(edges[s], block.facade_unit);
        // Every strip starts plain; strips is at most 29, so the NUL lands inside the 30-byte
        // string.
        std::memset(building->facades[s], '0', static_cast<size_t>(strips));
        building->facades[s][strips] = '\0';
    }
    return building;
}

ParkNode* make_park(const BlockRecord& block) {
    auto* park = new (std::nothrow) ParkNode{};
    if (park == nullptr) fatal_error(kErrorMemory, "add parco");
    // Same c0, c3, c2, c1 order as a building's N0..N3, but kept as absolute coordinates rather
    // than offsets from c0.
    const int order[4] = {0, 3, 2, 1};
    for (int n = 0; n < 4; ++n) {
        park->corners[n][0] = block.corners[order[n]][0];
        park->corners[n][1] = block.corners[order[n]][1];
    }
    return park;
}

QuarterRecord* make_quarter_record(int quarter_x, int quarter_z) {
    auto* quarter = new (std::nothrow) QuarterRecord{};
    if (quarter == nullptr) fatal_error(kErrorMemory, "metti quartiere");
    const OperationConfig& config = g_operation_config;
    float size_x = static_cast<float>(config.quarter_size_x);
    float size_z = static_cast<float>(config.quarter_size_z);
    // Quarters tile the plane from the origin: with quarter_size_x 50, quarter_x 1 spans x 50..100
    // and its inner bounds 51..99.
    quarter->bounds[0] = quarter_x * size_x;
    quarter->bounds[1] = quarter_z * size_z;
    quarter->bounds[2] = (quarter_x + 1) * size_x;
    quarter->bounds[3] = (quarter_z + 1) * size_z;
    quarter->inner_bounds[0] = quarter->bounds[0] + 1.0f;
    quarter->inner_bounds[1] = quarter->bounds[1] + 1.0f;
    quarter->inner_bounds[2] = quarter->bounds[2] - 1.0f;
    quarter->inner_bounds[3] = quarter->bounds[3] - 1.0f;
    // g_quarter_starts is indexed [x][z], matching this function's arguments.
    const QuarterStart& start = g_quarter_starts[quarter_x][quarter_z];
    quarter->start_x = static_cast<float>(start.x);
    quarter->start_z = static_cast<float>(start.z);
    quarter->start_heading = static_cast<float>(start.heading);
    quarter->ground_texture_kind = 1;
    for (float& value : quarter->ground_values) value = 1.0f;

    // Blocks past the configured counts are not read, and open and monument blocks yield no
    // record. Each new node is pushed on the front of its list, so the last block visited heads
    // it.
    for (int bx = 0; bx < config.blocks_x; ++bx)
        for (int bz = 0; bz < config.blocks_z; ++bz) {
            const BlockRecord& block = g_blocks[quarter_x][quarter_z][bx][bz];
            if (block.kind == kBlockBuilding) {
                BuildingRecord* building = make_building(block);
                building->next = quarter->buildings;
                quarter->buildings = building;
            } else if (block.kind == kBlockPark) {
                ParkNode* park = make_park(block);
                park->next = quarter->parks;
                quarter->parks = park;
            }
        }
    return quarter;
}

// Copies a placed monument onto its quarter. A quarter keeps only the first monument attached, so
// with two in one quarter the lower index wins.
void attach_monument(CityRecord* city, int index) {
    const MonumentRecord& monument = g_monuments[index];
    // The record's quarters are [row][column], so quarter_z picks the row.
    QuarterRecord* quarter = city->quarters[monument.quarter_z][monument.quarter_x];
    if (quarter->monument != nullptr) return;  // placing used up the quarter
    auto* copy = new (std::nothrow) QuarterMonument{};
    if (copy == nullptr) fatal_error(kErrorMemory, "add mon to quart");
    std::memcpy(copy->name, monument.name, sizeof copy->name);
    copy->monument_index = static_cast<int16_t>(index);
    copy->x = monument.x;
    copy->z = monument.z;
    copy->size_x = monument.size_x;
    copy->size_z = monument.size_z;
    copy->side = monument.side;
    copy->third_value = monument.third_value;
    quarter->monument = copy;
}

// Prepends the tree to its quarter's list, found by row quarter_z and column quarter_x; the int16
// alb.inf kind widens to int32.
void add_tree_node(CityRecord* city, const TreeRecord& tree) {
    auto* node = new (std::nothrow) TreeNode{};
    if (node == nullptr) fatal_error(kErrorMemory, "add albero");
    node->x = tree.x;
    node->z = tree.z;
    node->kind = tree.kind;
    QuarterRecord* quarter = city->quarters[tree.quarter_z][tree.quarter_x];
    node->next = quarter->trees;
    quarter->trees = node;
}

// Works for any node type with a next pointer; next is read before the node is deleted.
template <typename Node>
void free_list(Node* node) {
    while (node != nullptr) {
        Node* next = node->next;
        delete node;
        node = next;
    }
}

}  // namespace

// Builds every quarter before the monuments and trees, because both index into city->quarters and
// would otherwise reach null slots.
CityRecord* make_city_record() {
    auto* city = new (std::nothrow) CityRecord{};
    if (city == nullptr) fatal_error(kErrorMemory, "crea tutta la citta");
    // Starts from sentinels beyond any quarter so the first quarter's bounds replace them; with
    // quarters of 50 the city ends up as 0, 0, 100, 100.
    city->bounds[0] = city->bounds[1] = 10000.0f;
    city->bounds[2] = city->bounds[3] = -10000.0f;
    city->quarters_per_side = kQuartersPerSide;
    // previous starts at -1, outside any row or column; current stays at 0 from
    // value-initialisation.
    city->previous_row = city->previous_column = -1;

    for (int row = 0; row < kQuartersPerSide; ++row)
        for (int column = 0; column < kQuartersPerSide; ++column) {
            // Arguments are (x, z): column is the x half, row the z half.
            QuarterRecord* quarter = make_quarter_record(column, row);
            city->quarters[row][column] = quarter;
            for (int k = 0; k < 2; ++k) {
                if (quarter->bounds[k] < city->bounds[k]) city->bounds[k] = quarter->bounds[k];
                if (quarter->bounds[k + 2] > city->bounds[k + 2]) city->bounds[k + 2] = quarter->bounds[k + 2];
            }
        }
    // Only placed monuments are attached, while every tree in g_trees goes to a quarter.
    for (int i = 0; i < g_monument_count; ++i)
        if (g_monuments[i].placed) attach_monument(city, i);
    for (int i = 0; i < g_tree_count; ++i) add_tree_node(city, g_trees[i]);

    g_city_quarters_x = kQuartersPerSide;
    g_city_quarters_z = kQuartersPerSide;
    return city;
}

// The buildings' apartment pointers are not followed here. A null quarter slot is skipped, and
// each slot is set to null once released.
void free_city_layout(CityRecord* city) {
    if (city == nullptr) return;
    for (auto& row : city->quarters)
        for (QuarterRecord*& quarter : row) {
            if (quarter == nullptr) continue;
            free_list(quarter->buildings);
            free_list(quarter->parks);
            free_list(quarter->trees);
            delete quarter->monument;
            delete quarter;
            quarter = nullptr;
        }
    delete city;
}
