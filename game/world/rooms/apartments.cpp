/*
 * Reads apartment files and builds their rooms. load_apartment_record reads the room lines up to
 * the first '*' line into a zeroed record. build_apartment rereads the same file for
 * g_current_apartment. It gives each room a scene, bounds and a share of the union bounds, and at
 * the '*' line it places the camera and stops. It then turns neighbour file numbers into room
 * indices and finds the start room. g_apartment_built stops a second build until
 * free_apartment_rooms runs. Both readers use text slot 0.
 */
#include "game/world/rooms/apartments.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_texture.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/play_state.h"
#include "game/shell/utility.h"
#include "game/world/rooms/pickups.h"
#include "game/world/rooms/room_build_state.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/engine_start.h"

int16_t g_apartment_built = 0;

namespace {

constexpr int kLineMax = 100;
constexpr int kTextSlot = 0;   // the room files go through slot 1 meanwhile
constexpr float kEyeHeight = 1.8f;
// The camera stands this far back along z, and the start room is searched for at the same shifted
// point.
constexpr float kStartBack = 0.3f;

// The dictionary this apartment pushed, popped only while it is the top
// one: a teardown that comes in between never pops another's.
TextureDictionary* g_pushed_dictionary = nullptr;

// A room line: file number, offset, the neighbours on walls 0..3.
struct RoomLine {
    int file;
    float x0, z0;
    int neighbours[4];
};

RoomLine scan_room_line(const char* line) {
    // A short line keeps these defaults: "12 3.0 4.0 5" gives file 12, offset (3, 4), neighbour 5
    // on wall 0 and -1 on walls 1 to 3.
    RoomLine room = {0, 0.0f, 0.0f, {-1, -1, -1, -1}};
    Fields f = scan(line, "dffdddd");
    if (f.count > 0) room.file = f.whole[0];
    if (f.count > 1) room.x0 = f.real[1];
    if (f.count > 2) room.z0 = f.real[2];
    for (int side = 0; side < 4; ++side)
        if (f.count > 3 + side) room.neighbours[side] = f.whole[3 + side];
    return room;
}

void load_apartment_file(int32_t number) {
    char name[24];
    // Number 7 gives "ap00007.vsg".
    std::snprintf(name, sizeof name, "ap%05d.vsg", static_cast<int>(number));
    load_text_file(name, g_scene_archive, kTextSlot);
}

// Both readers skip any line that does not start with a digit, an empty line included.
bool is_room_line(const char* line) { return std::isdigit(static_cast<unsigned char>(line[0])) != 0; }

void record_room(ApartmentRecord* apartment, int r, const RoomLine& room) {
    apartment->room_files[r] = static_cast<int16_t>(room.file);
    for (int side = 0; side < 4; ++side) apartment->neighbours[r][side] = static_cast<int16_t>(room.neighbours[side]);
}

void place_camera_at_start(float x, float z, float heading) {
    if (g_main_camera == nullptr) return;
    // The camera is placed at eye height, kStartBack toward -z from the point, and looks toward -z
    // before it is turned by the heading.
    RwSetCameraPosition(g_main_camera, x, kEyeHeight, z - kStartBack);
    RwSetCameraLookAt(g_main_camera, 0.0f, 0.0f, -1.0f);
    RwTurnCamera(g_main_camera, heading);
}

// Neighbour file numbers become the index of the first room with that
// number; a number of no room (such as -1) stays.
void link_neighbours(ApartmentRecord* apartment) {
    // Files {12, 15}: a neighbour of 15 becomes 1. The loop runs after each build's record_room
    // has written file numbers back, so it never reads indices left by an earlier build.
    for (int r = 0; r < apartment->room_count; ++r)
        for (int16_t& neighbour : apartment->neighbours[r])
            for (int k = 0; k < apartment->room_count; ++k)
                if (apartment->room_files[k] == neighbour) {
                    neighbour = static_cast<int16_t>(k);
                    break;
                }
}

// The bounds are strict, so a point on a wall is in no room; where rooms overlap, the highest
// index wins.
int32_t room_holding(const ApartmentRecord* apartment, float x, float z) {
    int32_t found = kNoRoom;
    for (int r = 0; r < apartment->room_count; ++r)
        if (apartment->room_min_x[r] < x && x < apartment->room_max_x[r] && apartment->room_min_z[r] < z &&
            z < apartment->room_max_z[r])
            found = r;
    return found;
}

}  // namespace

ApartmentRecord* load_apartment_record(int32_t number) {
    // Zeroed memory leaves the scenes null, the counts 0 and exhibit_state 0.
    auto* apartment = static_cast<ApartmentRecord*>(std::calloc(1, sizeof(ApartmentRecord)));
    if (apartment == nullptr) fatal_error(kErrorMemory, "Crea apts");
    apartment->file_number = number;
    load_apartment_file(number);
    char line[kLineMax];
    // Reading stops at the end of the member or at the '*' start line.
    while (read_text_line(line, kTextSlot, kLineMax) == 0 && line[0] != '*') {
        // The record holds eight rooms; later room lines are not taken.
        if (!is_room_line(line) || apartment->room_count >= kApartmentRooms) continue;
        record_room(apartment, apartment->room_count++, scan_room_line(line));
    }
    for (int16_t& idea : apartment->room_idea) idea = -1;
    return apartment;
}

void free_apartment_record(ApartmentRecord* apartment) { std::free(apartment); }

int32_t build_apartment() {
    ApartmentRecord* apartment = g_current_apartment;
    // Nothing is built twice: a second call before free_apartment_rooms returns kNoRoom.
    if (apartment == nullptr || g_apartment_built) return kNoRoom;
    // Clears the scenes a broken-off build may have left.
    free_apartment_rooms();
    check_heap();
    // Only a successful push is remembered, so free_apartment_rooms pops nothing otherwise.
    if (RwPushTextureDictionary()) g_pushed_dictionary = RwGetTopTextureDictionary();

    load_apartment_file(apartment->file_number);
    // The bounds start inverted so the first room sets them; with no rooms they stay that way.
    apartment->min_x = apartment->min_z = 1000.0f;
    apartment->max_x = apartment->max_z = -1000.0f;
    // The room count is set only after the loop, and each line is recorded again from the file.
    int rooms = 0;
    bool started = false;
    float start_x = 0.0f, start_z = 0.0f;
    char line[kLineMax];
    while (read_text_line(line, kTextSlot, kLineMax) == 0) {
        if (line[0] == '*') {
            // A word, then x, z and the heading.
            const char* numbers = line;
            while (*numbers != '\0' && *numbers != ' ' && *numbers != '\t') ++numbers;
            Fields f = scan(numbers, "fff");
            float x = f.count > 0 ? f.real[0] : 0.0f, z = f.count > 1 ? f.real[1] : 0.0f;
            float heading = f.count > 2 ? f.real[2] : 0.0f;
            place_camera_at_start(x, z, heading);
            started = true;
            start_x = x;
            // The start point is shifted by the same kStartBack as the camera.
            start_z = z - kStartBack;
            break;
        }
        if (!is_room_line(line) || rooms >= kApartmentRooms) continue;
        int r = rooms++;
        RoomLine room = scan_room_line(line);
        record_room(apartment, r, room);
        Scene* scene = RwCreateScene();
        if (scene == nullptr) fatal_error(kErrorMemory, "scena stanza");
        apartment->room_scenes[r] = scene;
        // If build_room leaves the far corner unset, the room has zero size at its offset.
        float far_x = room.x0, far_z = room.z0;
        // The wall 1 neighbour is still a file number here, since linking comes after the loop.
        build_room(apartment->room_files[r], scene, room.x0, room.z0, &far_x, &far_z, apartment->room_idea[r],
                   apartment->exhibit_state[r], apartment->neighbours[r][1]);
        apartment->room_min_x[r] = room.x0;
        apartment->room_min_z[r] = room.z0;
        apartment->room_max_x[r] = far_x;
        apartment->room_max_z[r] = far_z;
        if (room.x0 < apartment->min_x) apartment->min_x = room.x0;
        if (room.z0 < apartment->min_z) apartment->min_z = room.z0;
        if (far_x > apartment->max_x) apartment->max_x = far_x;
        if (far_z > apartment->max_z) apartment->max_z = far_z;
    }
    apartment->room_count = static_cast<int16_t>(rooms);
    link_neighbours(apartment);
    // Without a '*' line there is no start point, and the result is kNoRoom.
    int32_t start_room = started ? room_holding(apartment, start_x, start_z) : kNoRoom;
    // Pick-ups are placed only outside the laboratory.
    if (!g_in_laboratory) place_pickups(apartment);
    g_apartment_built = 1;
    return start_room;
}

void free_apartment_rooms() {
    // Also after a build that a fatal error broke off: whatever scenes were
    // made go, and only this apartment's dictionary is popped.
    if (ApartmentRecord* apartment = g_current_apartment) {
        for (Scene*& scene : apartment->room_scenes) {
            if (scene == nullptr) continue;
            // What the frame loop points at in the rooms goes with them.
            forget_scene_objects();
            RwDestroyScene(scene);
            // Nulled so that a second free skips this scene and a later build starts clean.
            scene = nullptr;
        }
    }
    if (g_pushed_dictionary != nullptr) {
        if (RwGetTopTextureDictionary() == g_pushed_dictionary) RwPopTextureDictionary();
        g_pushed_dictionary = nullptr;
    }
    // Cleared even with no current apartment, so that the next build can run.
    g_apartment_built = 0;
}

TextureDictionary* apartment_dictionary() { return g_pushed_dictionary; }
