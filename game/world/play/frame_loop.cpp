/*
 * Runs one play cycle from the laboratory until g_leave_cycle is set, then frees the agents,
 * monsters, rooms, city and laboratory record. Each pass handles the last key, polls the next one
 * and picks the clump under the pointer. The pointer pick drives the cursor shape, and a centre
 * pick aims the weapon. After that come motion, one frame and the due work, and last any pending
 * area change, which is deferred until then. Between passes, wait_for_next_pass paces the loop by
 * the tick count.
 */
#include "game/world/play/frame_loop.h"

#include <cmath>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_pick.h"
#include "engine/core/rw_scene.h"
#include "game/screen/common_keys.h"
#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/pictures.h"
#include "game/screen/tick.h"
#include "game/shell/play_state.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/ideas/ideas_screen.h"
#include "game/world/monsters/monsters.h"
#include "game/world/monsters/shot.h"
#include "game/world/play/areas.h"
#include "game/world/play/city_entry.h"
#include "game/world/play/due_work.h"
#include "game/world/play/laboratory.h"
#include "game/world/play/motion.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/openable_tags.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/display_modes.h"
#include "game/world/view/engine_start.h"
#include "platform/clock.h"
#include "platform/timer.h"

// copy_mouse fills the current fields after each input read. remember_mouse runs at the end of the
// pass, so the previous fields hold the last pass's sample.
LoopMouse g_loop_mouse = {};
// Set by find_lab_start_clump during the scene walk; each clump with the iris door tag overwrites
// it, so the last one visited is kept.
Clump* g_lab_start_clump = nullptr;
// Set when the Ctrl key comes through the key queue, and cleared at the end of every fire_weapon
// call that gets past its early returns.
int16_t g_fire_request = 0;

namespace {

// The pointer pick uses this short far clip. fire_weapon and run_pass put back the mode's own clip
// afterwards.
constexpr float kPointerFarClip = 30.0f;
constexpr int32_t kNoMonsterTarget = -1;
constexpr int32_t kNoClumpTarget = -2;
constexpr float kShotReachWithoutTarget = 10.0f;
// A pass waits at most this long for its ticks, should no callback count
// them.
constexpr uint64_t kLongestPassWaitUs = 100000;

// The tick count when the last wait ended; wait_for_next_pass measures from here.
int32_t g_last_pass_tick = 0;

// While a shot flies keys are dropped.
bool shot_in_flight() { return g_shot.flying != 0; }

void copy_mouse() {
    g_loop_mouse.x = g_input.mouse_x;
    g_loop_mouse.y = g_input.mouse_y;
    g_loop_mouse.buttons = g_input.mouse_buttons;
}

void remember_mouse() {
    g_loop_mouse.previous_x = g_loop_mouse.x;
    g_loop_mouse.previous_y = g_loop_mouse.y;
    g_loop_mouse.previous_buttons = g_loop_mouse.buttons;
}

int clamp_int(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// The first clump hit at viewport points, in their order; null for none.
Clump* first_clump_at(Scene* scene, const int32_t (*points)[2], int count, RwV3d* point) {
    if (scene == nullptr || g_main_camera == nullptr) return nullptr;
    for (int i = 0; i < count; ++i) {
        PickRecord record{};
        if (RwPickInScene(scene, points[i][0], points[i][1], g_main_camera, &record) && record.found == 1) {
            if (point != nullptr) *point = record.point;
            return record.clump;
        }
    }
    return nullptr;
}

bool is_lab_object(int32_t tag) { return tag >= kIrisDoorTag && tag <= kPatientsTag; }

// Pick-ups, exhibit stands and openable objects: what a hand can take.
bool is_takeable(int32_t tag) {
    // The test accepts three exact tags, any tag from 5000 to 5999 (tag / 1000 == 5), or an
    // openable tag.
    return tag == 4000 || tag == 4100 || tag == 4200 || tag / 1000 == 5 || is_openable(tag);
}

// The direction the steering would take from the pointer's place.
int direction_shape(int dx, int dy, bool alt) {
    // dx is scaled by the integer width-to-height ratio of the view, at least 1, and the lines dy
    // = a and dy = -a split the view into four sectors. With ratio 1, dx = 10 and dy = 20 give a =
    // 10, dy - a = 10 > 0 and dy + a = 30 > 0, so shape 3. Holding Alt gives 5 or 6 in place of 2
    // or 4.
    int w = g_view_rect[2], h = g_view_rect[3];
    int a = dx * (h > 0 && w / h > 0 ? w / h : 1);
    if (dy - a > 0) return dy + a > 0 ? 3 : (alt ? 5 : 2);
    return dy + a <= 0 ? 1 : (alt ? 6 : 4);
}

}  // namespace

void run_cycle() {
    g_due_work_hook = refresh_due_work;
    enter_laboratory();
    g_lab_start_clump = nullptr;
    // The iris door clump is looked for before place_start_camera runs.
    if (g_current_scene != nullptr) RwForAllClumpsInScene(g_current_scene, find_lab_start_clump);
    place_start_camera();
    timer_set_callback(tick_laboratory, kTickDivisor);
    g_hud_shown = 0;
    clip_pointer_to_view();
    show_cursor();
    read_input_state();
    copy_mouse();
    remember_mouse();
    // The first key is read before the loop; each pass handles the key read by the pass before.
    int key = poll_key();
    g_leave_cycle = 0;
    g_simulator_run = 0;
    g_last_pass_tick = g_tick_count;

    while (!g_leave_cycle) {
        run_pass(&key);
        // No wait follows the pass that set g_leave_cycle.
        if (!g_leave_cycle) wait_for_next_pass();
    }

    // Agents and monsters go before the rooms and the city that hold them.
    hide_cursor();
    destroy_idea_agents();
    remove_monsters();
    free_apartment_rooms();
    if (g_city != nullptr) {
        free_city(g_city);
        g_city = nullptr;
    }
    free_laboratory_record();
}

void run_pass(int* key) {
    handle_common_key(*key);
    // Cycle keys are skipped once a common key has left the cycle.
    if (!g_leave_cycle) handle_cycle_key(*key);
    // Once the cycle is left the place may be gone: nothing more is picked
    // or drawn.
    if (g_leave_cycle) return;
    read_input_state();
    *key = poll_key();
    copy_mouse();

    // The pick must come before choose_cursor, which reads g_pointer_clump. fire_weapon then
    // replaces the pick's short far clip.
    pick_pointer_clump();
    choose_cursor();
    fire_weapon(key);
    if (g_main_camera != nullptr) RwSetCameraFarClip(g_main_camera, mode_far_clip());

    read_motion_input();
    act_on_mouse();

    // With no motion the cursor shows; while moving, only shapes 7 and 8 keep it shown.
    if (g_forward_speed == 0.0f && g_side_speed == 0.0f && g_turn_speed == 0.0f && g_tilt_active == 0.0f) {
        show_cursor();
    } else {
        int shape = get_cursor_shape();
        if (shape == 7 || shape == 8) show_cursor();
        else hide_cursor();
    }

    step_frame();
    refresh_due_work();
    // The change is cleared before it is applied, so it runs once, and it is dropped if the cycle
    // is being left.
    if (g_pending_area_change != kAreaNone) {
        int change = g_pending_area_change;
        g_pending_area_change = kAreaNone;
        if (!g_leave_cycle) change_area(change);
    }
    remember_mouse();
}

void wait_for_next_pass() {
    // If the tick count has fallen below the baseline, the baseline is pulled down so the
    // difference cannot go negative.
    if (g_tick_count < g_last_pass_tick) g_last_pass_tick = g_tick_count;
    // Without a timer nothing waits. With one, the wait ends after kTicksPerPass ticks or 100 ms,
    // whichever comes first.
    if (timer_is_installed()) {
        uint64_t start = clock_now_us();
        while (g_tick_count - g_last_pass_tick < kTicksPerPass && clock_now_us() - start < kLongestPassWaitUs)
            platform_idle();
    }
    g_last_pass_tick = g_tick_count;
}

void pick_pointer_clump() {
    g_pointer_clump = nullptr;
    Camera* camera = g_main_camera;
    if (camera == nullptr || g_current_scene == nullptr) return;
    RwSetCameraFarClip(camera, kPointerFarClip);
    int32_t vx = 0, vy = 0, w = 0, h = 0;
    RwGetCameraViewport(camera, &vx, &vy, &w, &h);
    // An empty viewport leaves g_pointer_clump null.
    if (w <= 0 || h <= 0) return;
    int x = g_loop_mouse.x - vx, y = g_loop_mouse.y - vy;
    // Picks at the pointer and 3 pixels left, right, up and down, each clamped into the viewport.
    // A pointer at x = 1 gives -2 for the left point, clamped to 0.
    const int offsets[5][2] = {{-3, 0}, {0, -3}, {0, 0}, {0, 3}, {3, 0}};
    int32_t points[5][2];
    for (int i = 0; i < 5; ++i) {
        points[i][0] = clamp_int(x + offsets[i][0], 0, w - 1);
        points[i][1] = clamp_int(y + offsets[i][1], 0, h - 1);
    }
    g_pointer_clump = first_clump_at(g_current_scene, points, 5, nullptr);
}

void choose_cursor() {
    if (!is_cursor_shown()) return;
    int x = g_loop_mouse.x, y = g_loop_mouse.y;
    // Shape 9 is left alone while the pointer is outside the cursor clip.
    if (get_cursor_shape() == 9 && (x < g_cursor.clip_x0 || x > g_cursor.clip_x1 || y < g_cursor.clip_y0 ||
                                    y > g_cursor.clip_y1))
        return;
    int32_t buttons = g_loop_mouse.buttons;
    if ((buttons & kActionButton) && !g_in_laboratory && !g_weapon_mode) {
        select_cursor(7);
        return;
    }
    // With no button held and the weapon down, a laboratory object under the pointer gives shape
    // 8, and a takeable object in the city or rooms gives shape 7. Otherwise the shape follows the
    // pointer's direction from the view centre.
    if ((buttons & (kActionButton | kSteeringButton)) == 0 && !g_weapon_mode && g_pointer_clump != nullptr) {
        int32_t tag = RwGetClumpTag(g_pointer_clump);
        if (g_in_laboratory && is_lab_object(tag)) {
            select_cursor(8);
            return;
        }
        if ((g_game_mode == kGameModeCity || g_game_mode == kGameModeRooms) && is_takeable(tag)) {
            select_cursor(7);
            return;
        }
    }
    int dx = x - (g_view_rect[0] + g_view_rect[2] / 2);
    int dy = y - (g_view_rect[1] + g_view_rect[3] / 2);
    select_cursor(direction_shape(dx, dy, g_input.alt != 0));
}

void fire_weapon(int* key) {
    // While a shot flies, the pending key is dropped and nothing is aimed.
    if (shot_in_flight()) {
        *key = 0;
        return;
    }
    if (g_game_mode != kGameModeCity || !g_weapon_mode || g_main_camera == nullptr) {
        g_fire_request = 0;
        return;
    }
    // Ctrl from the key queue becomes a fire request, and the key is taken.
    if (*key == kKeyCtrl) {
        g_fire_request = 1;
        *key = 0;
    }
    Camera* camera = g_main_camera;
    RwSetCameraFarClip(camera, mode_far_clip());
    int32_t vx = 0, vy = 0, w = 0, h = 0;
    RwGetCameraViewport(camera, &vx, &vy, &w, &h);
    int cx = w / 2, cy = h / 2;
    // Five points are used: the centre, 1 pixel left and right, and 3 pixels up and down. The last
    // hit is kept, but the first monster hit stops the search.
    const int32_t points[5][2] = {{cx - 1, cy}, {cx, cy - 3}, {cx, cy}, {cx, cy + 3}, {cx + 1, cy}};
    Clump* target = nullptr;
    RwV3d target_point = {0.0f, 0.0f, 0.0f};
    bool monster = false;
    for (const auto& point : points) {
        PickRecord record{};
        if (g_current_scene == nullptr || !RwPickInScene(g_current_scene, point[0], point[1], camera, &record) ||
            record.found != 1)
            continue;
        target = record.clump;
        target_point = record.point;
        if (monster_slot_of(RwGetClumpTag(target)) >= 0) {
            monster = true;
            break;
        }
    }
    // A shot is fired when the action button or Ctrl is held, or when a request is pending. Its
    // reach is the distance from the eye to the hit point: a hit at (3, 4, 0) from an eye at the
    // origin gives 5.
    bool asked = (g_loop_mouse.buttons & kActionButton) || g_input.ctrl || g_fire_request;
    if (asked && g_weapon_mode && !shot_in_flight()) {
        if (target == nullptr) {
            fire_shot(kNoClumpTarget, kShotReachWithoutTarget);
        } else {
            RwV3d eye;
            RwGetCameraPosition(camera, &eye);
            float dx = target_point.x - eye.x, dy = target_point.y - eye.y, dz = target_point.z - eye.z;
            float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            fire_shot(monster ? monster_slot_of(RwGetClumpTag(target)) : kNoMonsterTarget, distance);
        }
    }
    g_fire_request = 0;
}

int monster_slot_of(int32_t tag) {
    // Only three slots: a fourth tag would name none.
    int32_t slot = tag - kMonsterTag;
    // The slot is tag minus kMonsterTag, kept only when it falls within 0..kMonsterKinds-1.
    return slot >= 0 && slot < kMonsterKinds ? slot : -1;
}

Clump* find_lab_start_clump(Clump* clump) {
    if (RwGetClumpTag(clump) == kIrisDoorTag) g_lab_start_clump = clump;
    return clump;
}

// The quit flag is set before the fade and the leave, and g_leave_cycle ends the current cycle.
void quit_from_laboratory() {
    g_quit_program = 1;
    hide_cursor();
    fade_out(1);
    leave_laboratory();
    g_leave_cycle = 1;
}
