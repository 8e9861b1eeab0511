/*
 * Switches the view between the city and an apartment's rooms, keeps the current quarter, room and
 * scene in step with the player's position, and draws what each mode shows. change_area frees or
 * builds the apartment and calls set_game_mode, which sets the scene, clip planes, background and
 * backdrop. select_room and find_current_room then keep g_current_room and g_current_scene
 * together, while draw_city moves the highlighted quarter as the position crosses quarter bounds.
 * draw_apartment_rooms fills g_room_lists outwards from the current room before drawing it.
 */
#include "game/world/play/areas.h"

#include <vector>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_scene.h"
#include "game/screen/cursor.h"
#include "game/screen/message_line.h"
#include "game/screen/tick.h"
#include "game/shell/fatal_error.h"
#include "game/shell/play_state.h"
#include "game/shell/utility.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/play/frame_loop.h"
#include "game/world/play/motion.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/engine_start.h"

RoomDrawLists g_room_lists = {};

namespace {

constexpr int32_t kMonumentBaseTag = 2;

// A room counts only when it is below both the apartment's room count and the size of the fixed
// arrays; negative entries are rejected too.
bool valid_room(int room) {
    return g_current_apartment != nullptr && room >= 0 && room < g_current_apartment->room_count &&
           room < kApartmentRooms;
}

void reset_room_lists() {
    for (int r = 0; r < kApartmentRooms; ++r) {
        g_room_lists.visited[r] = 0;
        g_room_lists.listed[r] = 0;
        // -1 marks an empty draw slot, which draw_apartment_rooms skips.
        g_room_lists.draw[r] = -1;
    }
    g_room_lists.count = 0;
}

void append_room(int room) {
    // A room is marked listed even when the draw list is full, so it is not offered again.
    g_room_lists.listed[room] = 1;
    if (g_room_lists.count < kApartmentRooms) g_room_lists.draw[g_room_lists.count++] = static_cast<int16_t>(room);
}

// The first row (column) whose quarter's upper z (x) bound lies beyond the
// position; 2 when none does.
int quarter_row_of(const CityRecord* city, float z) {
    // Row bounds come from column 0 and column bounds from row 0, and a null quarter is passed
    // over. With upper z bounds 100 and 200, z = 150 gives row 1, and z = 250 gives
    // kQuartersPerSide, which set_active_quarter rejects, so the quarter stays as it was.
    for (int i = 0; i < kQuartersPerSide; ++i)
        if (city->quarters[i][0] != nullptr && city->quarters[i][0]->bounds[3] > z) return i;
    return kQuartersPerSide;
}
int quarter_column_of(const CityRecord* city, float x) {
    for (int j = 0; j < kQuartersPerSide; ++j)
        if (city->quarters[0][j] != nullptr && city->quarters[0][j]->bounds[2] > x) return j;
    return kQuartersPerSide;
}

// A scene's clumps, gathered first: drawing is not allowed from inside a
// scene walk.
Clump* gather(Clump* clump, void* list) {
    static_cast<std::vector<Clump*>*>(list)->push_back(clump);
    return clump;
}

// Every clump of the scene drawn on its own: the flat layers need no
// ordering among themselves. The monument bases of layer 0 (tag 2) are
// left out.
void draw_clumps_of(Scene* scene, bool without_bases = false) {
    if (scene == nullptr) return;
    std::vector<Clump*> clumps;
    RwForAllClumpsInSceneWithPointer(scene, gather, &clumps);
    for (Clump* clump : clumps)
        if (!without_bases || RwGetClumpTag(clump) != kMonumentBaseTag) RwRenderClump(clump);
}

// Only the array size is checked here, not the room count.
Scene* room_scene(int room) {
    const ApartmentRecord* apartment = g_current_apartment;
    if (apartment == nullptr || room < 0 || room >= kApartmentRooms) return nullptr;
    return apartment->room_scenes[room];
}

}  // namespace

void set_game_mode(int mode) {
    Camera* camera = g_main_camera;
    if (mode == kGameModeCity) {
        if (CityRecord* city = g_city) {
            // The quarter comes from the row and column kept in the city record, so the city
            // resumes in the quarter last set by set_active_quarter.
            g_current_quarter = city->quarters[city->current_row][city->current_column];
            g_current_scene = g_city_scene;
            city->previous_row = city->current_row;
            city->previous_column = city->current_column;
        } else {
            g_current_scene = nullptr;
        }
        g_near_clip = 0.0f;
        g_far_clip = kCityFarClip;
        if (camera != nullptr) {
            RwSetCameraNearClip(camera, g_near_clip);
            RwSetCameraFarClip(camera, g_far_clip);
            RwSetCameraBackgroundColor(camera, 0.8f, 0.8f, 0.8f);
            RwSetCameraBackdrop(camera, g_city_backdrop);
            RwInvalidateCamera(camera);
        }
        g_game_mode = mode;
        scroll_backdrop_to_heading();
    } else if (mode == kGameModeRooms) {
        g_current_scene = room_scene(0);
        g_near_clip = 0.0f;
        g_far_clip = kRoomFarClip;
        if (camera != nullptr) {
            RwSetCameraNearClip(camera, g_near_clip);
            RwSetCameraFarClip(camera, g_far_clip);
            if (g_in_laboratory) {
                RwSetCameraBackgroundColor(camera, 0.0f, 0.0f, 0.0f);
            } else {
                RwSetCameraBackgroundColor(camera, 0.8f, 0.8f, 0.8f);
            }
            RwSetCameraBackdrop(camera, nullptr);
            RwInvalidateCamera(camera);
        }
    }
    // Any other mode value only stores the mode and levels the view.
    g_game_mode = mode;
    if (camera != nullptr) level_view(camera);
}

void set_active_quarter(int row, int column) {
    CityRecord* city = g_city;
    // The row and column must fit both the city's own quarter counts and the fixed array.
    if (city == nullptr || row < 0 || row > g_city_quarters_z - 1 || column < 0 || column > g_city_quarters_x - 1 ||
        row >= kQuartersPerSide || column >= kQuartersPerSide)
        return;
    // The old highlight is cleared before the new one is set, and the previous row and column take
    // the current ones before these are overwritten.
    highlight_quarter(g_current_quarter, 0);
    highlight_quarter(city->quarters[row][column], 1);
    g_current_quarter = city->quarters[row][column];
    g_current_scene = g_city_scene;
    city->previous_row = city->current_row;
    city->previous_column = city->current_column;
    city->current_row = static_cast<int16_t>(row);
    city->current_column = static_cast<int16_t>(column);
}

void select_room(int room) {
    // There is no range check: an out-of-range room gets a null scene from room_scene but is still
    // stored in both places.
    g_current_room = room;
    g_current_scene = room_scene(room);
    if (g_current_apartment != nullptr) g_current_apartment->current_room = room;
}

void find_current_room(float x, float z) {
    ApartmentRecord* apartment = g_current_apartment;
    if (g_game_mode != kGameModeRooms || g_in_laboratory || apartment == nullptr) return;
    for (int r = 0; r < apartment->room_count && r < kApartmentRooms; ++r) {
        // Each box excludes its lower edge and includes its upper one, and the first match wins:
        // with room 0 over x (0, 10] and room 1 over (10, 20], x = 10 is in room 0. A point in no
        // room changes nothing.
        if (apartment->room_min_x[r] < x && x <= apartment->room_max_x[r] && apartment->room_min_z[r] < z &&
            z <= apartment->room_max_z[r]) {
            // The scene is switched only on an actual change of room.
            if (r != g_current_room) {
                g_current_scene = apartment->room_scenes[r];
                apartment->current_room = r;
            }
            g_current_room = r;
            return;
        }
    }
}

void collect_connected_rooms(int room) {
    if (!valid_room(room) || g_room_lists.visited[room]) return;
    g_room_lists.visited[room] = 1;
    const int16_t* neighbours = g_current_apartment->neighbours[room];
    // All four neighbours are listed before any is visited, so the rooms next to this one enter
    // the draw list ahead of rooms reached through them; visited stops cycles between rooms that
    // name each other.
    for (int side = 0; side < 4; ++side) {
        int n = neighbours[side];
        if (valid_room(n) && !g_room_lists.listed[n]) append_room(n);
    }
    for (int side = 0; side < 4; ++side) {
        int n = neighbours[side];
        if (valid_room(n) && !g_room_lists.visited[n]) collect_connected_rooms(n);
    }
}

void draw_apartment_rooms() {
    reset_room_lists();
    if (!valid_room(g_current_room)) return;
    append_room(g_current_room);
    collect_connected_rooms(g_current_room);
    // The list is drawn back to front, so later-listed rooms are drawn first and the current room
    // last. Slots past the listed count hold -1, and rooms not connected to the current one are
    // never drawn.
    for (int i = g_current_apartment->room_count - 1; i >= 0; --i) {
        if (i >= kApartmentRooms) continue;
        int room = g_room_lists.draw[i];
        if (!valid_room(room)) continue;
        if (Scene* scene = g_current_apartment->room_scenes[room]) RwRenderScene(scene);
    }
}

void draw_city(CityRecord* city, float x, float z) {
    if (city == nullptr) return;
    // The quarter is switched only when the position's row or column differs from the stored one.
    int row = quarter_row_of(city, z);
    int column = quarter_column_of(city, x);
    if (row != city->current_row || column != city->current_column) set_active_quarter(row, column);
    if (g_city_border_scene != nullptr) RwRenderScene(g_city_border_scene);
    // Drawing order: border, the flat layers clump by clump (layer 0 without its monument bases),
    // shadows, probes, and the city scene last.
    draw_clumps_of(g_city_layer0_scene, true);
    draw_clumps_of(g_city_layer1_scene);
    draw_clumps_of(g_city_shadow_scene);
    draw_clumps_of(g_city_probe_scene);
    if (g_city_scene != nullptr) RwRenderScene(g_city_scene);
}

Clump* fix_tree_joint(Clump* clump) {
    // Only tags 7000 to 7999 are touched; the clump is returned in every case.
    if (RwGetClumpTag(clump) / 1000 != 7) return clump;
    Matrix joint;
    RwGetClumpJointMatrix(clump, &joint);
    // Orthonormalising strips any scale or shear from the joint matrix, leaving only its rotation.
    RwOrthonormaliseMatrix(&joint, &joint);
    RwTransformClumpJoint(clump, &joint, kRwReplace);
    return clump;
}

void change_area(int kind) {
    // Nothing changes while in the laboratory.
    if (g_in_laboratory) return;
    Camera* camera = g_main_camera;
    // The cursor is hidden during the switch and shown again only if it was shown before.
    int was_shown = hide_cursor_if_shown();
    stop_motion();
    // Whatever was held belongs to the place being left.
    release_grabbed_clump();
    if (kind == kAreaLeaveApartment) {
        free_apartment_rooms();
        // The camera goes back to the stored city position with the stored look reversed in x and
        // z, so the view points the opposite way in the ground plane and keeps its vertical part.
        RwSetCameraPosition(camera, g_city_return_position[0], g_city_return_position[1], g_city_return_position[2]);
        RwSetCameraLookAt(camera, -g_city_return_look.x, g_city_return_look.y, -g_city_return_look.z);
        set_game_mode(kGameModeCity);
    } else if (kind == kAreaEnterApartment) {
        clear_screen_rect(g_view_rect[0], g_view_rect[1], g_view_rect[2], g_view_rect[3]);
        level_view(camera);
        show_info_line("Creating virtual rooms...");
        // The clock is stopped while the rooms are built and the weapon is put away; a negative
        // room from build_apartment is the memory error.
        g_clock_stopped = 1;
        g_weapon_mode = 0;
        int32_t room = build_apartment();
        if (room < 0) fatal_error(kErrorMemory, "creating virtual rooms");
        set_game_mode(kGameModeRooms);
        // The room chosen by build_apartment replaces room 0, which set_game_mode selected.
        select_room(room);
        g_clock_stopped = 0;
    }
    show_cursor_again(was_shown);
}
