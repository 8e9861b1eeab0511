// The twelve catalogues of "sup.lib": names (of textures or model members)
// and sizes behind the numbers that the room files and the city use. They
// are read again every play cycle over the tables of the last one.
#pragma once

#include <cstdint>

constexpr int kCatalogueSlots = 210;
constexpr int kBuildingModelSlots = 30;
constexpr int kTreeKindSlots = 20;

struct CatalogueEntry {
    char name[16];
    float first;
    float second;
};

// tap.inf and alb.inf: the second name is part of the line but not used.
struct DoubleNameEntry {
    char first_name[15];
    char second_name[17];
    float first;
    float second;
};

struct ObjectNameEntry {
    char name[18];
};

// pmo.inf: a city building model in four parts (walls, plain strip, door
// strip, doorway).
struct BuildingModelEntry {
    CatalogueEntry parts[4];
};

extern CatalogueEntry g_wall_textures[kCatalogueSlots];      // par.inf
extern CatalogueEntry g_floor_textures[kCatalogueSlots];     // pav.inf
extern CatalogueEntry g_ceiling_textures[kCatalogueSlots];   // sof.inf
extern CatalogueEntry g_picture_textures[kCatalogueSlots];   // qua.inf
extern DoubleNameEntry g_carpets[kCatalogueSlots];           // tap.inf
extern ObjectNameEntry g_wall_objects_low[kCatalogueSlots];  // opp.inf
extern ObjectNameEntry g_wall_objects_high[kCatalogueSlots]; // opa.inf
extern ObjectNameEntry g_floor_objects[kCatalogueSlots];     // ogp.inf
extern ObjectNameEntry g_hanging_objects[kCatalogueSlots];   // ogs.inf
extern BuildingModelEntry g_building_models[kBuildingModelSlots];  // pmo.inf
extern CatalogueEntry g_ground_textures[kCatalogueSlots];    // ter.inf
extern DoubleNameEntry g_tree_kinds[kTreeKindSlots];         // alb.inf
extern int32_t g_tree_kind_count;

// Reads the twelve files from sup.lib (fatal error 6 for a missing one).
// Lines whose number falls outside the table, or whose name does not fit
// its field, are skipped.
void read_catalogues();
