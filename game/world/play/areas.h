// The areas the player moves between: the game mode's camera set-up and
// scene (city or rooms), the active quarter, the apartment rooms made
// current as the player walks through their doors, the rooms drawn with
// the current one (every room reachable through neighbour links, the
// current one last), the moves between the city and an apartment, and the
// city drawn quarter by quarter.
#pragma once

#include <cstdint>

#include "game/world/rooms/apartments.h"

struct CityRecord;
struct Clump;

// Per room of the current apartment: walked, listed, and the draw list.
struct RoomDrawLists {
    int16_t visited[kApartmentRooms];
    int16_t listed[kApartmentRooms];
    int16_t draw[kApartmentRooms];
    int16_t count;
};
extern RoomDrawLists g_room_lists;

// 1 the city, 2 the rooms: the camera set-up of the mode, then level_view.
void set_game_mode(int mode);
// Switches the active city quarter (2 x 2; other indices do nothing).
void set_active_quarter(int row, int column);
// The current room and its scene in the current apartment.
void select_room(int room);
// Leaves (1) or enters (2) an apartment; nothing in the laboratory.
void change_area(int kind);
// In the rooms of a city apartment: the room holding (x, z) becomes
// current; outside every room nothing changes.
void find_current_room(float x, float z);
// Fills the draw list with every room reachable from the room.
void collect_connected_rooms(int room);
// The draw list of the current room, then the rooms' scenes drawn from the
// last entry to the first, so the current room comes last.
void draw_apartment_rooms();
// Switches the active quarter to the one holding the position, then draws
// the city's scenes in their order.
void draw_city(CityRecord* city, float x, float z);
// Scene walk callback: re-orthonormalises the joint of a tree (tag / 1000
// = 7).
Clump* fix_tree_joint(Clump* clump);
