// The working state of one room build, shared by the builder's parts: the
// file reader, the shell and the furnishings. Fresh for every room.
#pragma once

#include <cstdint>

#include "game/world/rooms/room_builder.h"

struct RoomDoor {
    float a, b, h;        // start and end along the wall, height
    float start[2];       // its corner points (x, z)
    float end[2];
};

struct RoomBuild {
    Scene* scene;
    float x0, z0;         // the room's offset in the apartment
    int16_t idea;
    int16_t exhibit_state;
    int16_t neighbour_wall1;

    float height;         // H
    float size_x, size_z; // X, Z
    int wall_count;
    float wall_thickness[kRoomWalls];
    int wall_texture[kRoomWalls];      // par.inf number, 0 plain
    float wall_colour[kRoomWalls][3];
    int door_count[kRoomWalls];
    RoomDoor doors[kRoomWalls][kDoorsPerWall];
    int floor_texture;
    float floor_colour[3];
    int ceiling_texture;
    float ceiling_colour[3];
    float skirting_height;
    float skirting_colour[3];
    bool recolouring;
    float recolour[3];
    bool entrance;
    float entrance_a, entrance_b, entrance_h;
    Clump* shell;
};

extern RoomBuild g_room_build;

// A line of a room or apartment file scanned as a sequence of numbers ("d"
// an integer, "f" a float) with blanks between them. A number that is not
// finite, or beyond any measure of a room, ends the scan like a field that
// is not there.
constexpr int kMaxFields = 8;
constexpr float kLargestValue = 10000.0f;
struct Fields {
    int count;
    int32_t whole[kMaxFields];
    float real[kMaxFields];
};
Fields scan(const char* line, const char* kinds);

// Texture repeats stay within what texture coordinates accept.
float capped_uv(float value);
// A texture repeat size of 0 counts as 1.
float repeat_size(float size);
// A catalogue number that indexes a table of the catalogues.
bool is_catalogue_number(int number);

// A quad over four vertices of the current modelling clump at the given
// points, its corner order turned where needed so that it faces along the
// normal.
Polygon* add_quad_facing(const int32_t index[4], const float points[4][3], const float normal[3], int32_t tag);
// The vertices the current modelling clump holds so far.
int32_t modelling_vertex_count();

// The shell: floor, ceiling, walls, door reveals, skirting (the "*" line).
void build_room_shell(RoomBuild& room);
// Two jambs and a head quad per door of the wall; the next vertex index.
int32_t build_door_reveals(const RoomBuild& room, int wall, int door_count, int32_t first_vertex, const float* colour,
                           float thickness);

// The furnishing sections, one data line each.
void add_room_light(const RoomBuild& room, float x, float y, float z);
void add_room_picture(const RoomBuild& room, int number, int wall, float distance, float top);
void add_exhibit_stand(const RoomBuild& room, int wall, float distance, float top);
void add_room_carpet(const RoomBuild& room, int number, float x, float z, float angle);
void add_wall_object(const RoomBuild& room, const char* name, int wall, float distance, float y);
void add_placed_object(const RoomBuild& room, const char* name, float x, float y, float z, float angle);
