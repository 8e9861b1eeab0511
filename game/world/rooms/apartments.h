// Apartments: up to eight rooms described by "ap%05d.vsg" of the play
// cycle's scene archive, built into a scene each when the player walks in
// and thrown away when the player leaves. The laboratory is apartment 0.
#pragma once

#include <cstdint>

#include "game/shell/play_state.h"  // g_current_apartment, g_current_room

struct Scene;
struct TextureDictionary;

constexpr int kApartmentRooms = 8;
constexpr int kNoRoom = -1;

struct ApartmentRecord {
    int32_t file_number;                     // n of "ap%05d.vsg"; 0 the laboratory
    float door_x, door_z;                    // its door in the city
    int16_t room_count;
    int16_t room_files[kApartmentRooms];     // n of each room's "st%05d.vsg"
    int16_t room_idea[kApartmentRooms];      // the Idea whose exhibit is there, -1 none
    int16_t exhibit_state[kApartmentRooms];  // 200 empty stand, else the Idea placed
    int16_t geigers, amulets, bonuses;       // pick-ups still to be found here
    Scene* room_scenes[kApartmentRooms];     // null while not built
    float room_min_x[kApartmentRooms], room_max_x[kApartmentRooms];
    float room_min_z[kApartmentRooms], room_max_z[kApartmentRooms];
    float min_x, max_x, min_z, max_z;        // the union of the rooms
    // Per room and wall side 0..3: a room file number as read, a room index
    // once built; -1 none.
    int16_t neighbours[kApartmentRooms][4];
    int32_t current_room;
};

// 1 while the current apartment's rooms exist.
extern int16_t g_apartment_built;

// A new zeroed record with the file number, the rooms' file numbers and
// neighbours read from the file (at most 8 rooms), no Ideas. Fatal error 6
// when the file is missing, 18 "Crea apts" without memory.
ApartmentRecord* load_apartment_record(int32_t number);
void free_apartment_record(ApartmentRecord* apartment);

// Builds the current apartment's rooms and puts the main camera at its
// start point: the index of the room holding it, -1 when none or when
// there is nothing to build.
int32_t build_apartment();
// Destroys the room scenes and pops the apartment's texture dictionary.
void free_apartment_rooms();
// The dictionary the apartment pushed while it is built, else null.
TextureDictionary* apartment_dictionary();
