/*
 * Builds the laboratory from apartment record 0, tears it down again, and handles its animations
 * and clicks. enter_laboratory frees any city and any earlier laboratory record, builds the rooms,
 * and sets the palette, display mode and music. leave_laboratory and free_laboratory_record undo
 * this in two stages. The door's state lives in g_iris_door: a click sets opening or closing, and
 * run_laboratory_animation then moves the eight petal tips one step each time a tick-raised due
 * flag is set, clearing that flag. Other clicks show the simulator picture, start a practice
 * operation in the city, or run a career screen in display mode 1.
 */
#include "game/world/play/laboratory.h"

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_vertex.h"
#include "engine/core/rw_texture.h"
#include "game/career/hall_of_fame_screen.h"
#include "game/career/patients.h"
#include "game/career/patients_screen.h"
#include "game/career/register_screen.h"
#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/palettes.h"
#include "game/screen/pictures.h"
#include "game/screen/tick.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/play_state.h"
#include "game/shell/sound.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/play/areas.h"
#include "game/world/play/city_entry.h"
#include "game/world/play/display_switch.h"
#include "game/world/play/frame_loop.h"
#include "game/world/play/motion.h"
#include "game/world/rooms/apartments.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/display_modes.h"
#include "game/world/view/engine_start.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pcx.h"
#include "platform/text_screen.h"

// Starts closed and still, at step 0, with no clump; enter_laboratory sets the same values on each
// entry.
IrisDoor g_iris_door = {1, 0, 0, 0, nullptr};
ApartmentRecord* g_laboratory_record = nullptr;
int16_t g_laboratory_first_visit = 1;

namespace {

constexpr int kLaboratoryMusic = 0;
constexpr int kCityMusic = 1;
constexpr int kLaboratoryViewStep = 2;
// Passed to load_operation_config in place of a patient index when a practice run starts.
constexpr int kPracticePatient = -1;
constexpr int32_t kCityTextureDithering = 3;
constexpr float kStartRight = 3.0f;   // the start place beside the iris door
constexpr float kStartAlong = 1.5f;
constexpr float kStartTurn = -90.0f;
constexpr int kPaletteSlot = 1;

// The petals' tips (the third vertex of each) and the way each moves out
// in the door's plane (local y, z) as the door opens.
struct TipMove {
    int offset;
    float dy, dz;
};
// Offset 3k+2 in the 24-vertex array is petal k's tip, which is vertex 57+3k+2 of the clump. Each
// step moves the tip 0.2 along (dy, dz), so after eight steps a diagonal tip such as offset 2 has
// moved 1.6 in both y and z.
constexpr TipMove kTipMoves[kDoorSteps] = {
    {2, -1.0f, -1.0f}, {5, -1.0f, 0.0f}, {8, -1.0f, 1.0f}, {11, 0.0f, 1.0f},
    {14, 1.0f, 1.0f},  {17, 1.0f, 0.0f}, {20, 1.0f, -1.0f}, {23, 0.0f, -1.0f},
};

// Moves the eight tips one step outward (1) or back (-1).
void move_petals(Clump* door, float direction) {
    // Returns on a null door or on a clump with fewer than 57 + 24 - 1 = 80 vertices.
    if (door == nullptr || RwGetClumpVertexCount(door) < kDoorFirstVertex + kDoorVertices - 1) return;
    int32_t indices[kDoorVertices];
    RwV3d positions[kDoorVertices];
    for (int i = 0; i < kDoorVertices; ++i) {
        indices[i] = kDoorFirstVertex + i;
        RwGetVertexPosition(door, indices[i], &positions[i]);
    }
    // Direction -1 takes off exactly what direction 1 added, so eight closing steps bring the tips
    // back.
    for (const TipMove& move : kTipMoves) {
        positions[move.offset].y += move.dy * kDoorStep * direction;
        positions[move.offset].z += move.dz * kDoorStep * direction;
    }
    RwSetVertexPositions(door, indices, positions, kDoorVertices);
}

// Callback for RwForAllTextures: only a texture with a raster gets its next frame, and the texture
// it was given is returned.
Texture* advance_frame(Texture* texture) {
    if (RwGetTextureRaster(texture) != nullptr) RwAdvanceTextureFrame(texture);
    return texture;
}

// Shows sim.pcx under the laboratory palette until any input arrives. It then restores the saved
// palette slot, the cursor and the earlier display mode.
void show_simulator_panel() {
    int previous = g_display_mode;
    set_display_mode(1);
    save_palette_slot(kPaletteSlot);
    fade_out(0);
    hide_cursor();
    show_pcx_from_archive("sim.pcx", kArchiveIma, 0, 0, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
    fade_in(g_lab_palette);
    wait_any_input();
    fade_out(0);
    restore_palette_slot(kPaletteSlot);
    show_cursor();
    g_panel_shown = 1;
    stop_motion();
    set_display_mode(previous);
}

// Goes straight to the city with patient index -1. It switches to the city palette and texture
// dithering and to display mode 0, confines the pointer to the view, then calls
// enter_virtual_city.
void start_practice() {
    g_simulator_run = 1;
    load_operation_config(kPracticePatient);
    fade_out(0);
    hide_cursor();
    load_palette("vorn.pal");
    RwSetTextureDithering(kCityTextureDithering);
    set_display_mode(0);
    clip_pointer_to_view();
    stop_motion();
    enter_virtual_city();
}

// If the screen returns with g_in_laboratory cleared, the display mode and pointer clip stay as
// the screen left them.
void run_career_screen(void (*screen)()) {
    int previous = g_display_mode;
    set_display_mode(1);
    screen();
    stop_motion();
    if (g_in_laboratory) {
        set_display_mode(previous);
        // The screens confine the pointer to the whole screen.
        clip_pointer_to_view();
    }
}

}  // namespace

void enter_laboratory() {
    // Both due flags are set so that the first refresh can step an animation at once.
    g_iris_door = {1, 0, 0, 0, nullptr};
    g_door_open_step_due = 1;
    g_door_close_step_due = 1;
    // The city and any earlier laboratory record are freed first, so only one of them is held
    // while the laboratory runs.
    if (g_city != nullptr) {
        free_city(g_city);
        g_city = nullptr;
    }
    free_laboratory_record();
    g_laboratory_record = load_apartment_record(0);
    g_current_apartment = g_laboratory_record;
    g_in_laboratory = 1;
    int32_t room = build_apartment();
    // A laboratory whose start point lies in none of its rooms cannot be
    // shown, as for any apartment.
    if (room < 0) fatal_error(kErrorMemory, "creating virtual rooms");
    set_game_mode(kGameModeRooms);
    select_room(room);

    fade_out(0);
    GfxClearPage();
    load_palette("lab.pal");
    set_display_mode(1);
    // Only the first entry of the run sets the view size to step 2; later entries keep whatever
    // size is in force.
    if (g_laboratory_first_visit) {
        set_view_size(kLaboratoryViewStep);
        g_laboratory_first_visit = 0;
    }
    if (g_music_on) play_music(kLaboratoryMusic);
}

void leave_laboratory() {
    free_apartment_rooms();
    // Both animations are stopped and the door's clump is dropped along with the rooms. closed
    // keeps its value until enter_laboratory resets it.
    g_iris_door.opening = g_iris_door.closing = 0;
    g_iris_door.clump = nullptr;
    if (!g_quit_program && g_music_on) play_music(kCityMusic);
}

// A null record returns at once, and the pointer is cleared at the end, so a second call does
// nothing. The rooms are freed only while the laboratory is the current apartment.
void free_laboratory_record() {
    if (g_laboratory_record == nullptr) return;
    if (g_current_apartment == g_laboratory_record) {
        free_apartment_rooms();
        g_current_apartment = nullptr;
    }
    free_apartment_record(g_laboratory_record);
    g_laboratory_record = nullptr;
}

void place_start_camera() {
    Camera* camera = g_main_camera;
    // Without a door the laboratory's own start point stays.
    if (camera == nullptr || g_lab_start_clump == nullptr) return;
    // The camera keeps its current eye height and moves in x and z only. A door at (10, y, 20)
    // puts the camera at (13, eye.y, 21.5), which is then turned by -90 degrees.
    RwV3d start, eye;
    RwGetClumpPosition(g_lab_start_clump, &start);
    RwGetCameraPosition(camera, &eye);
    RwResetCamera(camera);
    RwMoveCameraWorld(camera, start.x + kStartRight, eye.y, start.z + kStartAlong);
    RwTurnCamera(camera, kStartTurn);
    // The reset left a square view window on the view: the view's own
    // again.
    apply_viewport(camera);
}

// This only sets the state and plays the sound; step_door_opening moves the petals. closed stays
// set, because step_door_opening requires it.
void start_door_opening(Clump* door) {
    g_iris_door.step = 0;
    g_iris_door.opening = 1;
    g_iris_door.clump = door;
    play_effect(kEffectLabDoor);
}

void start_door_closing(Clump* door) {
    g_iris_door.step = 0;
    g_iris_door.closing = 1;
    g_iris_door.clump = door;
    play_effect(kEffectLabDoor);
}

// Each call moves the petals at most one step and clears g_door_open_step_due, so opening takes
// eight due flags. After the eighth step the door is marked open and the pass stops at
// wait_key_char. Only 'Y' quits; any other key starts closing with closed already clear, which
// step_door_closing requires.
void step_door_opening() {
    IrisDoor& door = g_iris_door;
    if (!g_in_laboratory || !door.opening || !door.closed || door.closing || !g_door_open_step_due) return;
    move_petals(door.clump, 1.0f);
    ++door.step;
    g_door_open_step_due = 0;
    if (door.step < kDoorSteps) return;
    door.step = 0;
    door.opening = 0;
    door.closed = 0;
    // The open door on the screen while the game waits for the answer.
    draw_current_view();
    if (wait_key_char() == 'Y') {
        quit_from_laboratory();
        return;
    }
    door.step = 0;
    door.closing = 1;
    play_effect(kEffectLabDoor);
}

// Mirrors the opening with direction -1; after its eighth step the door is closed again, so the
// next click opens it.
void step_door_closing() {
    IrisDoor& door = g_iris_door;
    if (!g_in_laboratory || !door.closing || door.opening || door.closed || !g_door_close_step_due) return;
    move_petals(door.clump, -1.0f);
    ++door.step;
    g_door_close_step_due = 0;
    if (door.step < kDoorSteps) return;
    door.closing = 0;
    door.step = 0;
    door.closed = 1;
}

void animate_lab_textures() {
    if (!g_in_laboratory || !g_texture_frame_due) return;
    RwForAllTextures(advance_frame);
    g_texture_frame_due = 0;
}

// Opening runs first, so when an answer other than 'Y' starts the closing, step_door_closing takes
// its first step in the same pass if its due flag is set.
void run_laboratory_animation() {
    step_door_opening();
    step_door_closing();
    animate_lab_textures();
}

// Tags outside the six are ignored. A door click during either animation does nothing; otherwise a
// closed door starts opening and an open one starts closing.
void click_laboratory_object(Clump* clump, int32_t tag) {
    switch (tag) {
        case kIrisDoorTag:
            if (g_iris_door.opening || g_iris_door.closing) return;
            if (g_iris_door.closed) {
                start_door_opening(clump);
            } else {
                start_door_closing(clump);
            }
            return;
        case kSimulatorTag: show_simulator_panel(); return;
        case kPracticeTag: start_practice(); return;
        case kRegisterTag: run_career_screen(run_register_screen); return;
        case kHallOfFameTag: run_career_screen(run_hall_of_fame_screen); return;
        case kPatientsTag: run_career_screen(run_patients_screen); return;
        default: return;
    }
}
