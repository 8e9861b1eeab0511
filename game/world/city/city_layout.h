// The city layout generator: the street lattice of 2 x 2 quarters of
// blocks with its jitter, the monuments, open blocks, parks and trees, the
// building models and insets, the start places, and the CityRecord that the
// city geometry, the apartments and the play read.
//
// The generator's own tables are indexed [x][z]; a quarter named by a pair
// in the CityRecord is [row][column], row the z half and column the x half.
#pragma once

#include <cstdint>

struct ApartmentRecord;
struct Clump;

constexpr int kLatticeLines = 21;      // 2 x 10 blocks + 1
constexpr int kQuartersPerSide = 2;
constexpr int kMaxBlocksPerQuarter = 10;  // along each side
constexpr int kMaxMonuments = 4;
constexpr int kMonumentNameMax = 15;
constexpr int kFacadeStringSize = 30;  // at most 29 strips a side
constexpr int kMaxTrees = kQuartersPerSide * kQuartersPerSide * kMaxBlocksPerQuarter * kMaxBlocksPerQuarter * 8;

enum BlockKind : int32_t {
    kBlockBuilding = 0,
    kBlockOpen = 1,
    kBlockPark = 2,
    kBlockMonument = 5,
};

// Sides of the city edge a border monument faces; 4 inside a quarter.
enum MonumentSide : int16_t {
    kSideLowX = 0,
    kSideHighZ = 1,
    kSideHighX = 2,
    kSideLowZ = 3,
    kSideInside = 4,
};

struct GridPoint {
    int32_t x;
    int32_t z;
    int32_t occupant;  // 0 free, else monument index + 1 (never jittered)
};

struct BlockRecord {
    int32_t corner_count;  // always 4
    float corners[4][2];   // c0..c3: (gx, gz), (gx+1, gz), (gx+1, gz+1), (gx, gz+1)
    int32_t model;         // building model 1..8 of pmo.inf
    float facade_unit;     // width of one facade strip
    int32_t unused;
    int32_t kind;          // BlockKind
};

struct MonumentRecord {
    char name[16];  // second letter 'B' border, 'I' inside, else not placed
    float x;
    float z;
    float size_x;
    float size_z;
    int32_t placed;
    int32_t quarter_x;
    int32_t quarter_z;
    float third_value;
    int16_t side;  // MonumentSide
};

struct QuarterStart {
    int32_t x;
    int32_t z;
    int32_t unused;
    int32_t heading;  // degrees
};

struct TreeRecord {
    float x;
    float z;
    int16_t kind;  // alb.inf entry
    int32_t quarter_x;
    int32_t quarter_z;
};

struct BuildingRecord {
    float corner[2];     // block corner c0
    float offsets[4][2]; // N0..N3 from c0: c0, c3, c2, c1; side s runs Ns to N(s+1)
    // '0' plain strip, '1' may hold a door, '2' holds an apartment door.
    char facades[4][kFacadeStringSize];
    ApartmentRecord* apartments[4];
    int16_t model;
    BuildingRecord* next;
};

struct ParkNode {
    float corners[4][2];  // c0, c3, c2, c1
    ParkNode* next;
};

struct TreeNode {
    float x;
    float z;
    int32_t kind;
    TreeNode* next;
};

struct QuarterMonument {
    char name[16];
    int16_t monument_index;
    float x;
    float z;
    float size_x;
    float size_z;
    int16_t side;
    float third_value;
};

struct QuarterRecord {
    Clump* ground;
    float bounds[4];        // min x, min z, max x, max z
    float inner_bounds[4];  // 1 unit inside the bounds
    float start_x;
    float start_z;
    float start_heading;
    int16_t ground_texture_kind;  // ter.inf entry
    float ground_values[3];
    BuildingRecord* buildings;  // newest first
    ParkNode* parks;
    TreeNode* trees;
    QuarterMonument* monument;  // or none
};

struct CityRecord {
    float bounds[4];  // min x, min z, max x, max z
    int16_t quarters_per_side;
    QuarterRecord* quarters[kQuartersPerSide][kQuartersPerSide];  // [row][column]
    int16_t current_row;
    int16_t current_column;
    int16_t previous_row;
    int16_t previous_column;
    ApartmentRecord** apartments;
    int16_t apartment_count;
};

extern GridPoint g_layout_grid[kLatticeLines][kLatticeLines];  // [x line][z line]
extern BlockRecord g_blocks[kQuartersPerSide][kQuartersPerSide][kMaxBlocksPerQuarter][kMaxBlocksPerQuarter];
extern MonumentRecord g_monuments[kMaxMonuments];
extern int32_t g_monument_count;
extern int32_t g_quarter_has_monument[kQuartersPerSide][kQuartersPerSide];  // [x][z]
extern QuarterStart g_quarter_starts[kQuartersPerSide][kQuartersPerSide];  // [x][z]
extern TreeRecord g_trees[kMaxTrees];
extern int32_t g_tree_count;

extern CityRecord* g_city;
// Where the player may walk in the city: min x, min z, max x, max z.
extern float g_city_move_bounds[4];
extern int16_t g_city_variant;      // 0..3, drawn before generation; picks "1mon%d.inf"
extern int16_t g_city_quarters_x;   // published after generation
extern int16_t g_city_quarters_z;

// Generates a new city from the operation configuration, the run-time
// generator seeded with the clock's current second; rewrites the quarter
// sizes and the jitter in the configuration. Fatal error 18 when memory
// runs out, 6 when "1mon%d.inf" is missing or a building model has no
// facade width.
CityRecord* generate_city_layout();
// Releases what generate_city_layout allocated (the caller first releases
// the geometry and the apartments' rooms). A null city does nothing.
void free_city_layout(CityRecord* city);

// The steps, in the order generate_city_layout runs them.
void build_layout_grid();
void read_monuments();
void place_monuments();
void jitter_layout_grid();
void make_quarter_blocks(int quarter_x, int quarter_z);
void mark_open_block(int quarter_x, int quarter_z);
void place_parks(int quarter_x, int quarter_z);
void choose_building_models(int quarter_x, int quarter_z);
void choose_quarter_start(int quarter_x, int quarter_z);
void inset_blocks();
CityRecord* make_city_record();

// Small helpers: per coordinate the smaller value + 0.5 x the difference;
// trunc(rand() / 32767 x n), n itself when rand() gives 32767.
void midpoint_2d(const float a[2], const float b[2], float out[2]);
int random_below(int n);
