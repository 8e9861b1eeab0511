/*
 * Holds the view state that the frame step and the areas share, and the operations on the main
 * camera. In the city, the backdrop scrolls sideways with the horizontal heading and moves up or
 * down with the tilt. settle_camera rounds the camera's vectors and snaps them to the ones it left
 * last time; these are kept in g_settled until forget_settled_camera clears them. Every camera
 * operation returns at once while g_main_camera is null.
 */
#include "game/world/view/camera_modes.h"

#include <cmath>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_raster.h"
#include "game/shell/play_state.h"
#include "game/shell/utility.h"
#include "game/world/view/engine_start.h"

Scene* g_current_scene = nullptr;
Clump* g_pointer_clump = nullptr;
Clump* g_grabbed_clump = nullptr;
float g_far_clip = kRoomFarClip;
float g_near_clip = 0.0f;
QuarterRecord* g_current_quarter = nullptr;
CameraVectors g_saved_camera = {};

namespace {

constexpr double kHeadingScale = 0.159155;  // 1 / (2 pi): a full turn is the backdrop's width
constexpr double kAlmostFullTurn = 6.28318;
constexpr float kSettleStep = 0.001f;
constexpr int kBackdropHeight = 300;

// The position, look-at and right vector the camera had at the end of the last settle_camera. They
// are all zero at start and after forget_settled_camera.
struct SettledCamera {
    RwV3d position, look_at, right;
};
SettledCamera g_settled = {};

float d3(float x) { return static_cast<float>(round_to_decimals(x, 3)); }

// True when every coordinate differs by less than kSettleStep.
bool within(const RwV3d& a, const RwV3d& b) {
    return std::fabs(a.x - b.x) < kSettleStep && std::fabs(a.y - b.y) < kSettleStep &&
           std::fabs(a.z - b.z) < kSettleStep;
}

double radians(double degrees) { return degrees * 3.14159265358979323846 / 180.0; }

}  // namespace

float mode_far_clip() { return g_game_mode == kGameModeCity ? kCityFarClip : kRoomFarClip; }

void scroll_backdrop_to_heading() {
    Camera* camera = g_main_camera;
    if (g_game_mode != kGameModeCity || camera == nullptr) return;
    Raster* backdrop = RwGetCameraBackdrop(camera);
    if (backdrop == nullptr) return;
    int32_t x = 0, y = 0;
    RwGetCameraBackdropOffset(camera, &x, &y);
    RwV3d look;
    RwGetCameraLookAt(camera, &look);
    look.y = 0.0f;
    RwNormaliseVectorInPlace(&look);
    // Clamped because the normalised z can land just outside -1..1, where acos gives no number.
    double z = look.z < -1.0f ? -1.0 : look.z > 1.0f ? 1.0 : look.z;
    double angle = std::acos(z);
    // acos alone gives 0..pi for either side, so a negative x takes the other half of the turn.
    // Looking along +z gives offset 0, along +x minus a quarter of the width, and along -x minus
    // three quarters.
    if (look.x < 0.0f) angle = kAlmostFullTurn - angle;
    RwSetCameraBackdropOffset(camera, -static_cast<int32_t>(backdrop->width * angle * kHeadingScale), y);
}

void tilt_backdrop() {
    Camera* camera = g_main_camera;
    if (g_game_mode != kGameModeCity || camera == nullptr || RwGetCameraBackdrop(camera) == nullptr) return;
    int32_t vx = 0, vy = 0, width = 0, height = 0;
    RwGetCameraViewport(camera, &vx, &vy, &width, &height);
    double h = height;
    // With height 480 and no tilt, y0 is 264 - 300 = -36. A tilt of 5 degrees takes off a further
    // 0.05 of the height, 24, giving -60.
    double y0 = 0.55 * h - kBackdropHeight - std::sin(radians(g_tilt)) / std::sin(radians(5.0)) * 0.05 * h;
    // Positive values become 0, so the 300-pixel band's y is never above 0.
    int32_t y = static_cast<int32_t>(y0 < 0.0 ? y0 : 0.0);
    int32_t offset_x = 0, offset_y = 0;
    RwGetCameraBackdropOffset(camera, &offset_x, &offset_y);
    RwSetCameraBackdropViewport(camera, 0, y, width, kBackdropHeight);
    // The horizontal offset set from the heading is kept, and the vertical one is zeroed, since
    // the band's viewport y now carries the tilt.
    RwSetCameraBackdropOffset(camera, offset_x, 0);
}

void release_grabbed_clump() { g_grabbed_clump = nullptr; }

void forget_scene_objects() {
    g_current_scene = nullptr;
    g_pointer_clump = nullptr;
    g_grabbed_clump = nullptr;
}

void save_camera_vectors() {
    Camera* camera = g_main_camera;
    if (camera == nullptr) return;
    RwGetCameraPosition(camera, &g_saved_camera.position);
    RwGetCameraLookAt(camera, &g_saved_camera.look_at);
    RwGetCameraLookUp(camera, &g_saved_camera.up);
}

void restore_camera_vectors() {
    Camera* camera = g_main_camera;
    if (camera == nullptr) return;
    const CameraVectors& v = g_saved_camera;
    RwSetCameraPosition(camera, v.position.x, v.position.y, v.position.z);
    RwSetCameraLookAt(camera, v.look_at.x, v.look_at.y, v.look_at.z);
    RwSetCameraLookUp(camera, v.up.x, v.up.y, v.up.z);
}

void settle_camera() {
    Camera* camera = g_main_camera;
    if (camera == nullptr) return;
    RwV3d p, l, r;
    RwGetCameraPosition(camera, &p);
    RwGetCameraLookAt(camera, &l);
    RwGetCameraRight(camera, &r);
    // The right vector is kept horizontal and the eye is fixed at kEyeHeight, which removes roll
    // and vertical drift.
    r = {d3(r.x), 0.0f, d3(r.z)};
    l = {d3(l.x), d3(l.y), d3(l.z)};
    p = {d3(p.x), kEyeHeight, d3(p.z)};
    RwNormaliseVectorInPlace(&l);
    RwNormaliseVectorInPlace(&r);
    RwNormaliseVectorInPlace(&g_settled.look_at);
    RwNormaliseVectorInPlace(&g_settled.right);

    // Values within 0.001 of the last settled ones are replaced by them, so rounding drift between
    // frames does not build up.
    const RwV3d& at = within(p, g_settled.position) ? g_settled.position : p;
    RwSetCameraPosition(camera, at.x, at.y, at.z);
    const RwV3d& look = within(l, g_settled.look_at) ? g_settled.look_at : l;
    RwSetCameraLookAt(camera, look.x, look.y, look.z);
    if (within(r, g_settled.right)) r = {g_settled.right.x, 0.0f, g_settled.right.z};

    RwNormaliseVectorInPlace(&r);
    RwV3d up;
    // Up is rebuilt from right and look, so it stays perpendicular to both after the snapping.
    RwComputeCrossProduct(&r, &look, &up);
    RwNormaliseVectorInPlace(&up);
    RwSetCameraLookUp(camera, up.x, up.y, up.z);

    // Stored as the camera reports them after being set; these are what the next call compares
    // against.
    RwGetCameraPosition(camera, &g_settled.position);
    RwGetCameraLookAt(camera, &g_settled.look_at);
    RwGetCameraRight(camera, &g_settled.right);
}

void forget_settled_camera() { g_settled = {}; }
