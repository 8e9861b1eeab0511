// The city built as 3D engine objects from its layout: the materials, the
// seven scenes, and per quarter the ground, buildings with facade strips,
// doorways and the door prisms through which the player enters an
// apartment, pavements and kerbs, parks, trees with shadows, the monument
// and the walls along the city's edge. Everything goes when the city is
// freed.
#pragma once

#include <cstdint>
#include <vector>

struct ApartmentRecord;
struct BuildingRecord;
struct CityRecord;
struct Clump;
struct Material;
struct QuarterMonument;
struct QuarterRecord;
struct Raster;
struct Texture;

// Tags of the city's clumps (and the polygon tags of a building).
constexpr int32_t kKerbTag = 1;
constexpr int32_t kMonumentBaseTag = 2;
constexpr int32_t kRevealTag = 30;         // polygon and clump tag of a doorway's grey reveals
constexpr int32_t kDoorPrismTag = 9000;    // user data: the door's ApartmentRecord
constexpr int32_t kDoorLeafTag = 20000;    // a hinged leaf that the drag swings open
constexpr int32_t kTreeTag = 7000;         // the walking probes look through trees

// Materials of a city entry: one per texture of "pal.rwb", in threes, the
// triple k for building model k (polygon tags 0, 1, 2); the ground, grass
// and wall materials and the fourth texture of "tx1.rwb"; one material per
// tree kind from "alb.rwb"; the monument clumps of "1mon%d.rwb" by index.
extern std::vector<Material*> g_building_materials;
extern Material* g_ground_material;
extern Material* g_grass_material;
extern Material* g_wall_material;
extern Texture* g_city_fourth_texture;
extern std::vector<Material*> g_tree_materials;
extern std::vector<Clump*> g_monument_clumps;
// 1 (the default): parks get their trees.
extern int16_t g_city_trees_on;

// Materials, scenes, then every quarter's geometry. Fatal error 18 with the
// failing part's text.
void build_city_geometry(CityRecord* city);
void load_city_materials();
void free_city_materials();
void build_quarter_geometry(CityRecord* city, int row, int column);
void build_quarter_ground(QuarterRecord* quarter, int row, int column);
void build_building(const BuildingRecord* building);
void build_pavement(const BuildingRecord* building);
void build_monument(QuarterRecord* quarter);
void build_edge_wall(const QuarterRecord* quarter, int row, int column, int side);

// The model's material triple member for a polygon tag 0..2; null for a
// model past the triples of "pal.rwb".
Material* building_material(int model, int tag);
// The height of a building model: its walls and its plain strip.
float building_height(int model);

// Sets (on) or clears texture mode bit 2 on polygon 0 of the quarter's
// ground and of every clump of the two layer scenes.
void highlight_quarter(QuarterRecord* quarter, int on);
