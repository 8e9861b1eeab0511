/*
 * refresh_due_work runs the work that the tick has flagged, under a guard that refuses re-entry
 * while a call is running. get_player_heading provides the compass value and the player's city
 * position. The head-up work runs only while g_hud_shown is set. The laboratory animation and the
 * end-of-operation check run on every call.
 */
#include "game/world/play/due_work.h"

#include <cmath>

#include "engine/core/rw_camera.h"
#include "game/screen/panels_2d.h"
#include "game/screen/tick.h"
#include "game/shell/play_state.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/ideas/idea_panels.h"
#include "game/world/monsters/monsters.h"
#include "game/world/monsters/shot.h"
#include "game/world/play/laboratory.h"
#include "game/world/play/operation_end.h"
#include "game/world/view/engine_start.h"

int16_t g_hud_shown = 0;

namespace {

// Set by RefreshGuard for the whole of a refresh; a nested call sees it and returns at once.
int16_t g_refresh_busy = 0;
// Keeps the last heading computed in the city, returned unchanged while in the rooms.
int g_last_heading = 0;

// The guard is let go however the work ends.
class RefreshGuard {
public:
    RefreshGuard() { g_refresh_busy = 1; }
    ~RefreshGuard() { g_refresh_busy = 0; }
    RefreshGuard(const RefreshGuard&) = delete;
    RefreshGuard& operator=(const RefreshGuard&) = delete;
};

}  // namespace

int get_player_heading(int force, float* x, float* z) {
    float px = g_city_return_position[0], pz = g_city_return_position[2];
    if ((g_game_mode == kGameModeCity || force) && g_main_camera != nullptr) {
        RwV3d look;
        RwGetCameraLookAt(g_main_camera, &look);
        // atan2 gives radians, which are scaled by 360 / 6.28 into degrees and wrapped into
        // 0..359. A look-at of (0, 0, -1) gives atan2(1, 0) = 1.5708, which becomes 90 degrees.
        int h = static_cast<int>(std::atan2(-look.z, look.x) * 360.0 / 6.28);
        g_last_heading = (h + 360) % 360;
        RwV3d at;
        RwGetCameraPosition(g_main_camera, &at);
        px = at.x;
        pz = at.z;
    }
    if (x != nullptr) *x = px;
    if (z != nullptr) *z = pz;
    return g_last_heading;
}

void refresh_due_work() {
    if (g_refresh_busy) return;
    RefreshGuard guard;
    if (g_hud_shown) {
        if (g_eeg_panel_due) update_time_panel();
        if (g_brain_film_frames && g_brain_frame_due) draw_brain_frame();
        if (g_proximity_panel_due) draw_proximity_panel();
        // With force set to 0, the heading is read from the camera only in city mode.
        if (g_compass_due) update_compass(get_player_heading(0));
        if (g_shot_step_due) step_shot();
        if (g_hit_step_due) step_hit_flash();
        if (g_game_mode == kGameModeCity) {
            chase_with_monsters();
            update_idea_agents();
        }
        if (g_spawn_roll_due) roll_for_monster();
    }
    if (g_in_laboratory) run_laboratory_animation();
    check_operation_end();
}
