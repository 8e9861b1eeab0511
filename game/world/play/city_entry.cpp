/*
 * Builds the operation's city on leaving the laboratory and takes it apart again.
 * enter_virtual_city generates the layout, places the apartments and builds the geometry, in that
 * order. It then puts the camera at the start of a random quarter and derives the movement bounds
 * from the city's bounds. Only after that does it switch to city mode and install the city tick.
 * free_city undoes this: the agents and scenes go first, then each quarter's building slots and
 * the apartment records, and last the layout. The global city pointer is cleared only when it
 * names the city being freed.
 */
#include "game/world/play/city_entry.h"

#include <cstdlib>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_texture.h"
#include "game/screen/message_line.h"
#include "game/screen/palettes.h"
#include "game/screen/tick.h"
#include "game/shell/play_state.h"
#include "game/shell/utility.h"
#include "game/world/city/city_apartments.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/ideas/inventory.h"
#include "game/world/play/areas.h"
#include "game/world/play/display_switch.h"
#include "game/world/play/due_work.h"
#include "game/world/play/laboratory.h"
#include "game/world/play/operation_end.h"
#include "game/world/rooms/apartments.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/display_modes.h"
#include "game/world/view/engine_start.h"
#include "platform/timer.h"

namespace {

constexpr int32_t kCityTextureDithering = 3;
// The first two city bounds are raised and the last two lowered by this much, so a bound pair of 0
// and 100 allows movement from 1 to 99.
constexpr float kBoundsMargin = 1.0f;

// Walks each building of the quarter through its next links and empties every apartment slot; the
// records themselves are freed later from the city's apartment array. If a slot holds the current
// apartment, its rooms are freed and the current pointer is cleared first, so nothing keeps
// pointing at freed rooms.
void free_quarter(QuarterRecord* quarter) {
    for (BuildingRecord* b = quarter->buildings; b != nullptr; b = b->next)
        for (ApartmentRecord*& apartment : b->apartments) {
            if (apartment == nullptr) continue;
            if (apartment == g_current_apartment) {
                free_apartment_rooms();
                g_current_apartment = nullptr;
            }
            apartment = nullptr;
        }
}

}  // namespace

void enter_virtual_city() {
    leave_laboratory();
    load_palette("vorn.pal");
    RwSetTextureDithering(kCityTextureDithering);
    set_display_mode(0);
    clip_pointer_to_view();
    show_info_line("Building virtual city...");
    g_city_variant = static_cast<int16_t>(random_int(0, 3));
    check_heap();

    // The apartments are placed into the generated layout before the geometry is built from it.
    g_city = generate_city_layout();
    place_city_apartments();
    build_city_geometry(g_city);

    CityRecord* city = g_city;
    // The row is drawn against g_city_quarters_z and the column against g_city_quarters_x. Setting
    // the previous indices to -1 means no quarter counts as the one before.
    int row = random_int(0, g_city_quarters_z - 1);
    int column = random_int(0, g_city_quarters_x - 1);
    city->current_row = static_cast<int16_t>(row);
    city->current_column = static_cast<int16_t>(column);
    city->previous_row = city->previous_column = -1;

    // The chosen quarter may be null; the camera is moved to its start point at eye height only
    // when both the quarter and the camera exist.
    g_current_quarter = city->quarters[row][column];
    if (g_main_camera != nullptr && g_current_quarter != nullptr)
        RwSetCameraPosition(g_main_camera, g_current_quarter->start_x, kEyeHeight, g_current_quarter->start_z);

    g_city_move_bounds[0] = city->bounds[0] + kBoundsMargin;
    g_city_move_bounds[1] = city->bounds[1] + kBoundsMargin;
    g_city_move_bounds[2] = city->bounds[2] - kBoundsMargin;
    g_city_move_bounds[3] = city->bounds[3] - kBoundsMargin;

    // The cycle's set-up drew the countdown from the settings of the
    // operation before this one (this one's are read after it). Every
    // operation's first wandering Idea comes as the city opens, as it does
    // in a run's first operation, whoever the last patient was.
    g_agent_spawn_countdown = 0;

    refresh_inventory_panels(kStepKeep);
    // The city tick is installed last, so it only starts once the city, the camera and the flags
    // are all set.
    set_game_mode(kGameModeCity);
    g_in_laboratory = 0;
    g_operation_ended = 0;
    g_hud_shown = 1;
    timer_set_callback(tick_city, kTickDivisor);
}

void free_city(CityRecord* city) {
    if (city == nullptr) return;
    // The wandering Ideas live in the city's scenes.
    destroy_idea_agents();
    free_city_materials();
    destroy_city_scenes();
    forget_scene_objects();
    // The current quarter is cleared before any quarter is emptied, so it never names a quarter
    // being torn down.
    g_current_quarter = nullptr;
    for (auto& row : city->quarters)
        for (QuarterRecord* quarter : row) {
            if (quarter == nullptr) continue;
            free_quarter(quarter);
            // Each non-null quarter loses its building slots and its ground reference, but the
            // quarter records stay in place until free_city_layout runs.
            quarter->ground = nullptr;
        }
    // The apartment records go with the city (their rooms went above).
    for (int i = 0; i < city->apartment_count; ++i) free_apartment_record(city->apartments[i]);
    std::free(city->apartments);
    city->apartments = nullptr;
    city->apartment_count = 0;
    free_city_layout(city);
    if (g_city == city) g_city = nullptr;
}
