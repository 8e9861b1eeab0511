/*
 * Renders one scene through two eye cameras whose rasters are interleaved row views of a main
 * camera's raster: one eye gets the even rows and the other the odd rows. Each pair is found
 * through its main camera in a global array. A frame runs RwBeginStereoCameraUpdate, which
 * positions both eyes and records the pair as updating. After that come
 * RwClearStereoCameraViewport, RwRenderSceneStereo or RwRenderClumpStereo, which draw through both
 * eyes, and then RwEndStereoCameraUpdate, which clears the record. The draw calls use only that
 * record, so they do nothing outside a begin and end.
 */
#include "engine/core/rw_stereo.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_device.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_scene.h"

namespace {

constexpr float kDefaultSeparation = 0.04f;
constexpr float kDefaultFocalDistance = 10.0f;

// An eye camera and what its raster and row table were before they were
// made a view of every second line of the main raster.
struct Eye {
    Camera* camera;
    uint8_t* pixels;
    int32_t width, height, stride;
    void* device_rows;
    // With an odd height, the last main row belongs to neither eye; height 481 gives 240 lines
    // each.
    int32_t lines;    // half the main camera's height
    uint8_t** rows;   // our table of every second main row
};

struct StereoPair {
    Camera* main;
    float separation;
    float focal_distance;
    // Flips each time the two Eye records trade places, so the parity test can tell which way
    // round they currently are.
    int32_t swapped;
    int32_t viewport_y;
    Eye second;
    Eye first;
};

StereoPair** g_pairs = nullptr;
int32_t g_pair_count = 0;
StereoPair* g_updating = nullptr;
intptr_t g_argument = 0;
int32_t g_parity = 0;

StereoPair* find_pair(const Camera* main) {
    for (int32_t i = 0; i < g_pair_count; i++)
        if (g_pairs[i]->main == main) return g_pairs[i];
    return nullptr;
}

bool enter_pair(StereoPair* pair) {
    // Grows by exactly one slot per pair; on failure the old array and its count stay as they
    // were.
    auto** pairs = static_cast<StereoPair**>(std::realloc(g_pairs, sizeof(StereoPair*) * (g_pair_count + 1)));
    if (!pairs) {
        RwSetLastError(3, sizeof(StereoPair*) * (g_pair_count + 1));
        return false;
    }
    g_pairs = pairs;
    g_pairs[g_pair_count++] = pair;
    return true;
}

void remove_pair(StereoPair* pair) {
    for (int32_t i = 0; i < g_pair_count; i++) {
        if (g_pairs[i] == pair) {
            // Moves the last entry into the freed slot, so the order of pairs is not kept.
            g_pairs[i] = g_pairs[--g_pair_count];
            break;
        }
    }
    if (g_pair_count == 0) {
        std::free(g_pairs);
        g_pairs = nullptr;
    }
    if (g_updating == pair) g_updating = nullptr;
}

Camera* make_eye(Eye* eye, int32_t height) {
    eye->lines = height / 2;
    // Created one pixel wide, since its raster is redirected onto the main raster; only its row
    // count matters.
    eye->camera = RwCreateCamera(1, eye->lines, nullptr);
    if (!eye->camera) return nullptr;
    const Raster* r = eye->camera->raster;
    eye->pixels = r->pixels;
    eye->width = r->width;
    eye->height = r->height;
    eye->stride = r->stride;
    eye->device_rows = eye->camera->device_rows;
    return eye->camera;
}

// The eye's raster becomes every second line of the main raster, from the
// first line or the second.
bool view_alternate_lines(Eye* eye, const Camera* main, int32_t line) {
    const Raster* m = main->raster;
    Raster* r = eye->camera->raster;
    const int32_t stride = m->stride;
    r->width = m->width;
    r->stride = 2 * stride;
    r->pixels = m->pixels ? m->pixels + static_cast<ptrdiff_t>(line) * stride : nullptr;
    // Uses the device's first row when a device row table exists, otherwise the raster's pixels.
    uint8_t* base = main->device_rows ? static_cast<uint8_t**>(main->device_rows)[0] : m->pixels;
    const int32_t rows = eye->lines;
    // With no pixel base or no rows there is no table to build, and this is not treated as a
    // failure.
    if (!base || rows <= 0) return true;
    eye->rows = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*) * rows));
    if (!eye->rows) {
        RwSetLastError(3, sizeof(uint8_t*) * rows);
        return false;
    }
    for (int32_t i = 0; i < rows; i++) eye->rows[i] = base + (2 * static_cast<ptrdiff_t>(i) + line) * stride;
    eye->camera->device_rows = eye->rows;
    return true;
}

// Gives the eye back its own raster fields and row table, so that its
// destruction frees what belongs to it and not the shared pixels.
void restore_eye(Eye* eye) {
    if (!eye->camera) return;
    Raster* r = eye->camera->raster;
    r->pixels = eye->pixels;
    r->width = eye->width;
    r->height = eye->height;
    r->stride = eye->stride;
    eye->camera->device_rows = eye->device_rows;
    std::free(eye->rows);
    eye->rows = nullptr;
}

// Also tears down a half-made pair. The pair was zeroed by calloc, so cameras that were never
// created are skipped, and a pair not yet in the list is simply not found there.
void destroy_pair(StereoPair* pair) {
    restore_eye(&pair->second);
    restore_eye(&pair->first);
    if (pair->second.camera) RwDestroyCamera(pair->second.camera);
    if (pair->first.camera) RwDestroyCamera(pair->first.camera);
    if (pair->main) RwDestroyCamera(pair->main);
    remove_pair(pair);
    std::free(pair);
}

int32_t halved_start(int32_t y) { return y >> 1; }
// The number of eye rows the main span y .. y + length - 1 covers. For y = 3 and length 4, this is
// 4 - 1 = 3 rows starting at eye row 1.
int32_t halved_length(int32_t y, int32_t length) { return ((y + length + 1) >> 1) - (y >> 1); }

}  // namespace

Camera* RwCreateStereoCamera(int32_t width, int32_t height, Raster* raster) {
    const DeviceTable& device = g_rw_engine->device;
    const DeviceCaps* caps = nullptr;
    // Without a device that reports the stereo capability, this returns none without setting an
    // error.
    if (!device.query || !device.query(kRwQueryCaps, &caps, sizeof caps) || !caps ||
        !(caps->capabilities & kRwStereoCapability))
        return nullptr;
    auto* pair = static_cast<StereoPair*>(std::calloc(1, sizeof(StereoPair)));
    if (!pair) {
        RwSetLastError(3, sizeof(StereoPair));
        return nullptr;
    }
    pair->main = RwCreateCamera(width, height, raster);
    const bool ok = pair->main && make_eye(&pair->first, height) && make_eye(&pair->second, height) &&
                    view_alternate_lines(&pair->first, pair->main, 0) &&
                    view_alternate_lines(&pair->second, pair->main, 1) && enter_pair(pair);
    if (!ok) {
        destroy_pair(pair);
        return nullptr;
    }
    pair->swapped = 0;
    pair->separation = kDefaultSeparation;
    pair->focal_distance = kDefaultFocalDistance;
    return pair->main;
}

int32_t RwDestroyStereoCamera(Camera* main) {
    StereoPair* pair = find_pair(main);
    if (!pair) return 0;
    destroy_pair(pair);
    return 1;
}

void RwDestroyAllStereoCameras() {
    while (g_pair_count > 0) destroy_pair(g_pairs[g_pair_count - 1]);
}

Camera* RwSetStereoSeparation(Camera* main, float separation) {
    StereoPair* pair = find_pair(main);
    if (!pair) return nullptr;
    pair->separation = separation;
    return main;
}

float RwGetStereoSeparation(Camera* main) {
    const StereoPair* pair = find_pair(main);
    return pair ? pair->separation : 0.0f;
}

Camera* RwSetStereoFocalDistance(Camera* main, float distance) {
    StereoPair* pair = find_pair(main);
    // Zero is refused because the focal distance divides the separation in
    // RwBeginStereoCameraUpdate.
    if (!pair || distance == 0.0f) return nullptr;
    pair->focal_distance = distance;
    return main;
}

float RwGetStereoFocalDistance(Camera* main) {
    const StereoPair* pair = find_pair(main);
    return pair ? pair->focal_distance : 0.0f;
}

Camera* RwResetStereoCamera(Camera* main) {
    StereoPair* pair = find_pair(main);
    if (!pair) return nullptr;
    pair->separation = kDefaultSeparation;
    pair->focal_distance = kDefaultFocalDistance;
    return main;
}

Camera* RwGetStereoFirstEye(Camera* main) {
    const StereoPair* pair = find_pair(main);
    return pair ? pair->first.camera : nullptr;
}

Camera* RwGetStereoSecondEye(Camera* main) {
    const StereoPair* pair = find_pair(main);
    return pair ? pair->second.camera : nullptr;
}

void RwSetStereoLineParity(int32_t parity) { g_parity = parity; }
int32_t RwGetStereoLineParity() { return g_parity; }

void RwCopyCameraToEye(Camera* eye, const Camera* main) {
    const RwRect& v = main->viewport;
    eye->viewport = {v.x, halved_start(v.y), v.width, halved_length(v.y, v.height)};
    eye->projection_scale[0] = main->projection_scale[0];
    // Derived from the main viewport's height and then halved, since each eye covers half the main
    // rows.
    eye->projection_scale[1] = std::trunc(static_cast<float>(v.height) * 65536.0f) * 0.5f;
    eye->inverse_view_window[0] = main->inverse_view_window[0];
    eye->inverse_view_window[1] = main->inverse_view_window[1];
    eye->near_clip = main->near_clip;
    eye->far_clip = main->far_clip;
    eye->background_colour = main->background_colour;
    eye->background_index = main->background_index;
    eye->backdrop = main->backdrop;
    const RwRect& b = main->backdrop_viewport;
    eye->backdrop_viewport = {b.x, halved_start(b.y), b.width, halved_length(b.y, b.height)};
    eye->backdrop_offset[0] = main->backdrop_offset[0];
    // Only the vertical quantities are halved; x positions and widths carry over unchanged.
    eye->backdrop_offset[1] = halved_start(main->backdrop_offset[1]);
    // The eye keeps its own user-draw queue: sharing the main camera's
    // would let both cameras draw, and unlink, the same entries.
    eye->damage_shift = main->damage_shift;
    eye->projection = main->projection;
    // Clumps look at the change counter to know when to transform again.
    RwMarkCameraChanged(eye);
}

Camera* RwBeginStereoCameraUpdate(Camera* main, intptr_t device_argument) {
    StereoPair* pair = find_pair(main);
    if (!pair) return nullptr;
    g_updating = pair;
    g_argument = device_argument;
    pair->viewport_y = main->viewport.y;
    // The first eye always draws the lines of the right parity on screen.
    if ((pair->swapped + g_parity + pair->viewport_y) & 1) {
        std::swap(pair->first, pair->second);
        pair->swapped ^= 1;
    }
    const Matrix matrix = main->matrix;
    Camera* first = pair->first.camera;
    Camera* second = pair->second.camera;
    RwTransformCamera(first, &matrix, kRwReplace);
    RwTransformCamera(second, &matrix, kRwReplace);
    // With the defaults, e = 0.04 / 10 = 0.004. The first eye moves 0.036 along its local x axis
    // and shifts its view window by 0.004, and the second mirrors both, so the two views converge.
    const float e = pair->separation / pair->focal_distance;
    RwMoveCameraLocal(first, pair->separation - e, 0.0f, 0.0f);
    RwSetCameraViewOffset(first, e, 0.0f);
    RwMoveCameraLocal(second, -(pair->separation - e), 0.0f, 0.0f);
    RwSetCameraViewOffset(second, -e, 0.0f);
    RwCopyCameraToEye(second, main);
    RwCopyCameraToEye(first, main);
    return main;
}

Camera* RwClearStereoCameraViewport(Camera* main) {
    StereoPair* pair = g_updating;
    if (!pair || pair->main != main) return nullptr;
    // When the backdrop offset row and the viewport row differ in parity, the offset is lowered by
    // one row for the clear and then restored.
    const bool lowered = ((main->backdrop_offset[1] ^ pair->viewport_y) & 1) != 0;
    if (lowered) main->backdrop_offset[1]--;
    RwBeginCameraUpdate(main, g_argument);
    RwClearCameraViewport(main);
    RwEndCameraUpdate(main);
    if (lowered) main->backdrop_offset[1]++;
    return main;
}

Scene* RwRenderSceneStereo(Scene* scene) {
    StereoPair* pair = g_updating;
    if (!pair) return nullptr;
    bool ok = true;
    // Draws the second eye and then the first. Both eyes are drawn even when the first draw fails;
    // the result reports a failure from either.
    for (Camera* eye : {pair->second.camera, pair->first.camera}) {
        RwBeginCameraUpdate(eye, g_argument);
        ok = RwRenderScene(scene) && ok;
        RwEndCameraUpdate(eye);
    }
    return ok ? scene : nullptr;
}

Clump* RwRenderClumpStereo(Clump* clump) {
    StereoPair* pair = g_updating;
    if (!pair) return nullptr;
    bool ok = true;
    for (Camera* eye : {pair->second.camera, pair->first.camera}) {
        RwBeginCameraUpdate(eye, g_argument);
        ok = RwRenderClump(clump) && ok;
        RwEndCameraUpdate(eye);
    }
    return ok ? clump : nullptr;
}

Camera* RwEndStereoCameraUpdate(Camera* main) {
    StereoPair* pair = g_updating;
    if (!pair || pair->main != main) return nullptr;
    // Runs an update of the main camera with nothing drawn in it, using the device argument given
    // at begin, before the pair stops being the one updating.
    RwBeginCameraUpdate(main, g_argument);
    RwEndCameraUpdate(main);
    g_updating = nullptr;
    return main;
}

Camera* RwShowStereoCamera(Camera* main, int32_t device_argument) {
    // Refuses any camera that is not the main camera of a stereo pair.
    if (!find_pair(main)) return nullptr;
    RwInvalidateCamera(main);
    return RwShowCameraRaster(main, device_argument);
}
