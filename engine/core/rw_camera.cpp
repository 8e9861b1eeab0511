/*
 * Keeps the engine's cameras: records from a free list, linked at the head of the engine's camera
 * list, each with a raster and a device-side part made through the device table. Nearly every
 * setter checks its arguments, stores them and calls RwMarkCameraChanged, which sets the view
 * matrix's changed flag and advances the camera's change counter; setters that alter what is drawn
 * also invalidate the camera or damage part of it. Near clip, far clip and projection changes
 * recompute the depth range. A null camera sets error 1 and gives null, or a sentinel for getters
 * of plain values. RwOpenCameraModule must run before any camera is made, and RwCloseCameraModule
 * destroys every camera before freeing their store.
 */
#include "engine/core/rw_camera.h"

#include <cstring>

#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_raster.h"

namespace {

// Store of camera records; null until RwOpenCameraModule succeeds and again after
// RwCloseCameraModule.
FreeList* g_cameras = nullptr;
// Gives each new camera a change counter no other camera started with.
int32_t g_creation_counter = 0;

// Shared exit for a null camera: error 1 and a null result, which callers chaining these setters
// see as failure.
Camera* null_camera() {
    RwSetLastError(1);
    return nullptr;
}

// The engine's device table; every slot used below is checked for null before it is called.
DeviceTable& device() { return g_rw_engine->device; }

// Walks the links by address so removing the head needs no special case; a camera not in the list
// leaves it unchanged. The engine's current camera is cleared as well, so it never points at a
// freed record.
void unlist(Camera* camera) {
    for (Camera** link = &g_rw_engine->camera_list; *link; link = &(*link)->next) {
        if (*link == camera) {
            *link = camera->next;
            break;
        }
    }
    if (g_rw_engine->current_camera == camera) g_rw_engine->current_camera = nullptr;
}

// Frees the record and, when the camera made its raster, the raster; the
// raster's pixels belong to the device, so they are forgotten first.
void (*g_on_destroy)(Camera* camera) = nullptr;

// Used both for a creation that failed before listing and from RwDestroyCamera after unlisting;
// the record goes back to the free list last, so the camera must not be touched afterwards.
void free_camera(Camera* camera) {
    if (camera->owns_raster && camera->raster) {
        Raster* raster = camera->raster;
        raster->pixels = nullptr;
        raster->width = raster->height = raster->stride = 0;
        RwDestroyRaster(raster);
    }
    RwReturnToFreeList(g_cameras, camera);
}

// The depth range spans the near to far clip; the resulting scale is also kept in
// near_far_depth_scale, apart from depth_scale, which RwDuplicateCamera overwrites directly.
void set_depth_range_near_far(Camera* camera) {
    RwSetCameraDepthRange(camera, camera->near_clip, camera->far_clip);
    camera->near_far_depth_scale = camera->depth_scale;
}

// Closed range 0 to 1; NaN fails both comparisons and so is rejected.
bool in_unit(float c) { return c >= 0.0f && c <= 1.0f; }

// Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, truncated to 255.
uint8_t colour_byte(float c) { return static_cast<uint8_t>(static_cast<int32_t>(c * 255.0f + 0.5f)); }

// A null from the matrix helper passes through as failure, with no mark and no error set here.
Camera* checked_matrix_result(Camera* camera, const Matrix* result) {
    if (!result) return nullptr;
    RwMarkCameraChanged(camera);
    return camera;
}

}  // namespace

void RwMarkCameraChanged(Camera* camera) {
    camera->view_matrix.changed = 1;
    camera->change_counter++;
}

// Returns 1 when the store was made, else 0.
int32_t RwOpenCameraModule() {
    g_rw_engine->camera_list = nullptr;
    g_rw_engine->current_camera = nullptr;
    g_cameras = RwCreateFreeList("cameralist", sizeof(Camera));
    return g_cameras ? 1 : 0;
}

// Cameras are destroyed first, as their records live in the store freed next.
int32_t RwCloseCameraModule() {
    RwDestroyAllCameras();
    RwDestroyFreeList(g_cameras);
    g_cameras = nullptr;
    return 1;
}

// The next link is read before each destroy, since destroying returns the record to the store.
void RwDestroyAllCameras() {
    Camera* camera = g_rw_engine->camera_list;
    while (camera) {
        Camera* next = camera->next;
        RwDestroyCamera(camera);
        camera = next;
    }
    g_rw_engine->camera_list = nullptr;
}

// A camera is listed only after the device accepted it and every default was set, so a failure
// leaves the list as it was.
Camera* RwCreateCamera(int32_t width, int32_t height, Raster* raster) {
    auto* camera = static_cast<Camera*>(RwAllocFromFreeList(g_cameras));
    if (!camera) return nullptr;
    std::memset(camera, 0, sizeof *camera);
    // Creation counters run 0, −1, −2 and so on, downward from where later marks move them.
    camera->change_counter = g_creation_counter--;
    camera->flags = device().deviceFlags & kRwCameraTwoFrames;
    // Without a caller's raster the camera makes an empty one and owns it; free_camera destroys
    // only an owned raster.
    camera->owns_raster = raster ? 0 : 1;
    if (!raster) {
        raster = RwCreateRaster(0, 0);
        if (!raster) {
            RwReturnToFreeList(g_cameras, camera);
            return nullptr;
        }
    }
    camera->raster = camera->creation_raster = raster;
    // A device without createCamera counts as a refusal; free_camera then also destroys an owned
    // raster.
    if (!device().createCamera || !device().createCamera(camera, width, height)) {
        free_camera(camera);
        return nullptr;
    }

    RwResetCamera(camera);
    // Clips are stored directly, as each clip setter checks against the other clip and both are
    // still zero here.
    camera->near_clip = kRwDefaultNearClip;
    camera->far_clip = kRwDefaultFarClip;
    RwSetCameraProjection(camera, kRwPerspective);
    // A zero viewport gives zero projection scales and a damage shift of 0 until the caller sets a
    // real one.
    RwSetCameraViewport(camera, 0, 0, 0, 0);
    RwSetCameraViewWindow(camera, 1.0f, 1.0f);
    set_depth_range_near_far(camera);
    RwSetCameraBackgroundColor(camera, 0.0f, 0.0f, 0.0f);
    camera->user_data = 0;
    camera->view_offset = {0.0f, 0.0f, 0.0f};
    RwMarkCameraChanged(camera);

    camera->next = g_rw_engine->camera_list;
    g_rw_engine->camera_list = camera;
    return camera;
}

Camera* RwDuplicateCamera(Camera* source, Raster* raster) {
    if (!source) return null_camera();
    // The new camera takes the source raster's size; its own raster, or a new one, is passed to
    // creation.
    Camera* camera = RwCreateCamera(source->raster->width, source->raster->height, raster);
    if (!camera) return nullptr;
    RwSetCameraNearClip(camera, source->near_clip);
    RwSetCameraFarClip(camera, source->far_clip);
    RwSetCameraProjection(camera, source->projection);
    camera->user_data = source->user_data;
    RwCopyMatrix(&source->matrix, &camera->matrix);
    RwSetCameraPosition(camera, source->matrix.m[3][0], source->matrix.m[3][1], source->matrix.m[3][2]);
    const RwRect& v = source->viewport;
    RwSetCameraViewport(camera, v.x, v.y, v.width, v.height);
    // The view window is recovered as the reciprocal of each stored inverse.
    RwSetCameraViewWindow(camera, 1.0f / source->inverse_view_window[0], 1.0f / source->inverse_view_window[1]);
    RwV3d background;
    // The colour goes through the source's device colour and back, so the copy gets what the
    // device made of the source's colour.
    RwGetCameraBackgroundColor(source, &background);
    RwSetCameraBackgroundColor(camera, background.x, background.y, background.z);
    RwSetCameraBackdrop(camera, source->backdrop);
    camera->backdrop_offset[0] = source->backdrop_offset[0];
    camera->backdrop_offset[1] = source->backdrop_offset[1];
    camera->backdrop_viewport = source->backdrop_viewport;
    // These overwrite the range the clip and projection setters computed; near_far_depth_scale
    // keeps what those setters made.
    camera->depth_range_start = source->depth_range_start;
    camera->depth_range_end = source->depth_range_end;
    camera->depth_scale = source->depth_scale;
    // The source's offset z is dropped.
    camera->view_offset = {source->view_offset.x, source->view_offset.y, 0.0f};
    RwMarkCameraChanged(camera);
    return camera;
}

// The hook and the device see the camera still listed and whole; only then is it unlisted and
// freed.
int32_t RwDestroyCamera(Camera* camera) {
    if (!camera) {
        RwSetLastError(1);
        return 0;
    }
    if (g_on_destroy) g_on_destroy(camera);
    if (device().destroyCamera) device().destroyCamera(camera);
    unlist(camera);
    free_camera(camera);
    return 1;
}

void RwSetCameraDestroyHook(void (*on_destroy)(Camera* camera)) { g_on_destroy = on_destroy; }

// Size is clamped to the raster and to zero; position is clamped only for two-frame cameras, and
// their size then shrinks to fit from it. Example: raster 320 wide, x 300, width 100 with the flag
// gives width 20; without it x stays 300 and width 100.
Camera* RwSetCameraViewport(Camera* camera, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!camera) return null_camera();
    int32_t raster_width = camera->raster->width;
    int32_t raster_height = camera->raster->height;
    if (width > raster_width) width = raster_width;
    if (width < 0) width = 0;
    if (height > raster_height) height = raster_height;
    if (height < 0) height = 0;
    if (camera->flags & kRwCameraTwoFrames) {
        if (x > raster_width - 1) x = raster_width - 1;
        if (x < 0) x = 0;
        if (y > raster_height - 1) y = raster_height - 1;
        if (y < 0) y = 0;
        if (width > raster_width - x) width = raster_width - x;
        if (width < 0) width = 0;
        if (height > raster_height - y) height = raster_height - y;
        if (height < 0) height = 0;
    }
    camera->viewport = {x, y, width, height};
    // A normalised coordinate of 1.0 becomes width (or height) pixels in 16.16, as the transform
    // multiplies x/z or x by this.
    camera->projection_scale[0] = static_cast<float>(width) * 65536.0f;
    camera->projection_scale[1] = static_cast<float>(height) * 65536.0f;
    int32_t largest = width > height ? width : height;
    int32_t shift = 0;
    // Halves until the largest side is at most 1024: 1280 gives shift 1, 2100 gives 1050 then 525,
    // shift 2.
    while (largest > 1024) {
        largest >>= 1;
        shift++;
    }
    camera->damage_shift = shift;
    RwMarkCameraChanged(camera);
    RwInvalidateCamera(camera);
    return camera;
}

Camera* RwGetCameraViewport(Camera* camera, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    if (!camera) return null_camera();
    if (x) *x = camera->viewport.x;
    if (y) *y = camera->viewport.y;
    if (width) *width = camera->viewport.width;
    if (height) *height = camera->viewport.height;
    return camera;
}

Camera* RwSetCameraViewWindow(Camera* camera, float width, float height) {
    if (!camera) return null_camera();
    // Zero, negative or NaN sizes are refused with error 11, leaving the camera unchanged.
    if (!(width > 0.0f) || !(height > 0.0f)) {
        RwSetLastError(11);
        return nullptr;
    }
    camera->inverse_view_window[0] = 1.0f / width;
    camera->inverse_view_window[1] = 1.0f / height;
    RwMarkCameraChanged(camera);
    return camera;
}

Camera* RwGetCameraViewWindow(Camera* camera, float* width, float* height) {
    if (!camera) return null_camera();
    if (width) *width = 1.0f / camera->inverse_view_window[0];
    if (height) *height = 1.0f / camera->inverse_view_window[1];
    return camera;
}

Camera* RwSetCameraNearClip(Camera* camera, float distance) {
    if (!camera) return null_camera();
    // A distance below the smallest clip or beyond the far clip is ignored silently; the camera is
    // still returned.
    if (distance >= kRwSmallestClip && distance <= camera->far_clip) {
        camera->near_clip = distance;
        RwMarkCameraChanged(camera);
        set_depth_range_near_far(camera);
    }
    return camera;
}

Camera* RwSetCameraFarClip(Camera* camera, float distance) {
    if (!camera) return null_camera();
    // As for the near clip: an out-of-range distance is ignored without an error.
    if (distance >= kRwSmallestClip && distance >= camera->near_clip) {
        camera->far_clip = distance;
        RwMarkCameraChanged(camera);
        set_depth_range_near_far(camera);
    }
    return camera;
}

float RwGetCameraNearClip(Camera* camera) {
    if (!camera) {
        RwSetLastError(1);
        // −1 stands for a null camera, as no clip is negative.
        return -1.0f;
    }
    return camera->near_clip;
}

float RwGetCameraFarClip(Camera* camera) {
    if (!camera) {
        RwSetLastError(1);
        return -1.0f;
    }
    return camera->far_clip;
}

Camera* RwSetCameraProjection(Camera* camera, int32_t projection) {
    if (!camera) return null_camera();
    // Only the two projections are taken; any other value sets error 45 and leaves the camera
    // unchanged.
    if (projection != kRwPerspective && projection != kRwParallel) {
        RwSetLastError(45);
        return nullptr;
    }
    camera->projection = projection;
    RwMarkCameraChanged(camera);
    // The depth value formula differs between perspective and parallel projection, so the range is
    // recomputed.
    set_depth_range_near_far(camera);
    return camera;
}

int32_t RwGetCameraProjection(Camera* camera) {
    if (!camera) {
        RwSetLastError(1);
        return 0;
    }
    return camera->projection;
}

Camera* RwSetCameraViewOffset(Camera* camera, float x, float y) {
    if (!camera) return null_camera();
    camera->view_offset = {x, y, 0.0f};
    RwMarkCameraChanged(camera);
    return camera;
}

RwV3d* RwGetCameraViewOffset(Camera* camera, RwV3d* out) {
    if (!camera || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    *out = camera->view_offset;
    return out;
}

Camera* RwSetCameraBackgroundColor(Camera* camera, float r, float g, float b) {
    // The range is checked before the camera, so an out-of-range colour with a null camera reports
    // error 11.
    if (!in_unit(r) || !in_unit(g) || !in_unit(b)) {
        RwSetLastError(11);
        return nullptr;
    }
    if (!camera) return null_camera();
    uint8_t bytes[3] = {colour_byte(r), colour_byte(g), colour_byte(b)};
    int32_t index = device().nearestColorIndex ? device().nearestColorIndex(bytes) : 0;
    // The device's nearest palette index, kept to its low byte; without nearestColorIndex it is 0.
    camera->background_index = static_cast<uint32_t>(index) & 0xFFu;
    // The device colour a material of this colour gets.
    Material* material = RwPushMaterial();
    if (!material) return nullptr;
    RwSetMaterialColor(material, r, g, b);
    camera->background_colour = material->device_colour;
    RwPopMaterial();
    RwInvalidateCamera(camera);
    return camera;
}

Camera* RwSetCameraBackgroundColorVector(Camera* camera, const RwV3d* colour) {
    if (!colour) return null_camera();
    return RwSetCameraBackgroundColor(camera, colour->x, colour->y, colour->z);
}

RwV3d* RwGetCameraBackgroundColor(Camera* camera, RwV3d* out) {
    if (!camera || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    int32_t rgb[3] = {0, 0, 0};
    if (device().deviceToColor) device().deviceToColor(camera->background_colour, rgb);
    // The device reports 16.16 components; this brings them to 0 .. 1.
    constexpr float kUnit = 1.0f / 65536.0f;
    *out = {static_cast<float>(rgb[0]) * kUnit, static_cast<float>(rgb[1]) * kUnit, static_cast<float>(rgb[2]) * kUnit};
    return out;
}

Camera* RwSetCameraBackdrop(Camera* camera, Raster* backdrop) {
    if (!camera) return null_camera();
    camera->backdrop = backdrop;
    const RwRect& b = camera->backdrop_viewport;
    // The backdrop viewport is damaged so it is drawn again with the new backdrop; a null backdrop
    // is taken as no backdrop.
    RwDamageCameraRect(camera, b.x, b.y, b.width, b.height);
    return camera;
}

Raster* RwGetCameraBackdrop(Camera* camera) {
    if (!camera) {
        RwSetLastError(1);
        return nullptr;
    }
    return camera->backdrop;
}

Camera* RwSetCameraBackdropOffset(Camera* camera, int32_t x, int32_t y) {
    if (!camera) return null_camera();
    camera->backdrop_offset[0] = x;
    camera->backdrop_offset[1] = y;
    // Damage only matters while a backdrop is shown.
    if (camera->backdrop) {
        const RwRect& b = camera->backdrop_viewport;
        RwDamageCameraRect(camera, b.x, b.y, b.width, b.height);
    }
    return camera;
}

Camera* RwGetCameraBackdropOffset(Camera* camera, int32_t* x, int32_t* y) {
    if (!camera) return null_camera();
    if (x) *x = camera->backdrop_offset[0];
    if (y) *y = camera->backdrop_offset[1];
    return camera;
}

Camera* RwSetCameraBackdropViewport(Camera* camera, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!camera) return null_camera();
    RwRect& b = camera->backdrop_viewport;
    // Both the old and new areas are damaged, so what the backdrop leaves and what it now covers
    // are each drawn again.
    if (camera->backdrop) RwDamageCameraRect(camera, b.x, b.y, b.width, b.height);
    b = {x, y, width, height};
    if (camera->backdrop) RwDamageCameraRect(camera, b.x, b.y, b.width, b.height);
    return camera;
}

Camera* RwGetCameraBackdropViewport(Camera* camera, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    if (!camera) return null_camera();
    if (x) *x = camera->backdrop_viewport.x;
    if (y) *y = camera->backdrop_viewport.y;
    if (width) *width = camera->backdrop_viewport.width;
    if (height) *height = camera->backdrop_viewport.height;
    return camera;
}

Camera* RwSetCameraUserData(Camera* camera, intptr_t data) {
    if (!camera) return null_camera();
    camera->user_data = data;
    return camera;
}

intptr_t RwGetCameraUserData(Camera* camera) {
    if (!camera) {
        RwSetLastError(1);
        return 0;
    }
    return camera->user_data;
}

Raster* RwGetCameraRaster(Camera* camera) {
    if (!camera) {
        RwSetLastError(1);
        return nullptr;
    }
    return camera->raster;
}

Raster* RwGetCameraCreationRaster(Camera* camera) {
    if (!camera) {
        RwSetLastError(1);
        return nullptr;
    }
    return camera->creation_raster;
}

Camera* RwResetCamera(Camera* camera) {
    if (!camera) return null_camera();
    // Replaces the matrix with a scaling of −1, 1, −1 at the origin, negating the x and z rows.
    if (!RwCombineScaling(&camera->matrix, -1.0f, 1.0f, -1.0f, kRwReplace)) return nullptr;
    camera->view_offset = {0.0f, 0.0f, 0.0f};
    camera->inverse_view_window[0] = camera->inverse_view_window[1] = 1.0f;
    RwMarkCameraChanged(camera);
    return camera;
}

Matrix* RwGetCameraMatrix(Camera* camera, Matrix* out) {
    if (!camera || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    return RwCopyMatrix(&camera->matrix, out);
}

Matrix* RwGetCameraMatrixPointer(Camera* camera) {
    if (!camera) {
        RwSetLastError(1);
        return nullptr;
    }
    return &camera->matrix;
}

Camera* RwRotateCameraByMatrix(Camera* camera, const Matrix* matrix) {
    if (!camera || !matrix) return null_camera();
    Matrix turned;
    RwMatrixProduct(&camera->matrix, matrix, &turned);
    for (int column = 0; column < 3; column++) turned.m[3][column] = camera->matrix.m[3][column];
    turned.identity = 0;
    turned.changed = 1;
    // Orthonormalising and requiring a determinant above 0.9 refuses a reflecting or collapsed
    // result with error 7; the camera's matrix is then untouched.
    if (!RwOrthonormaliseMatrix(&turned, &turned) || !(RwMatrixDeterminant(&turned) > 0.9f)) {
        RwSetLastError(7);
        return nullptr;
    }
    RwCopyMatrix(&turned, &camera->matrix);
    RwMarkCameraChanged(camera);
    return camera;
}

Camera* RwTransformCamera(Camera* camera, const Matrix* matrix, int32_t mode) {
    if (!camera || !matrix) return null_camera();
    return checked_matrix_result(camera, RwCombineMatrix(&camera->matrix, matrix, mode));
}

Camera* RwSetCameraPosition(Camera* camera, float x, float y, float z) {
    if (!camera) return null_camera();
    return checked_matrix_result(camera, RwSetMatrixPosition(&camera->matrix, x, y, z));
}

RwV3d* RwGetCameraPosition(Camera* camera, RwV3d* out) {
    if (!camera || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    return RwGetMatrixPosition(&camera->matrix, out);
}

Camera* RwSetCameraLookAt(Camera* camera, float x, float y, float z) {
    if (!camera) return null_camera();
    return checked_matrix_result(camera, RwPointMatrixZAxis(&camera->matrix, x, y, z));
}

RwV3d* RwGetCameraLookAt(Camera* camera, RwV3d* out) {
    if (!camera || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    return RwGetMatrixZAxis(&camera->matrix, out);
}

Camera* RwSetCameraLookUp(Camera* camera, float x, float y, float z) {
    if (!camera) return null_camera();
    return checked_matrix_result(camera, RwPointMatrixYAxis(&camera->matrix, x, y, z));
}

RwV3d* RwGetCameraLookUp(Camera* camera, RwV3d* out) {
    if (!camera || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    return RwGetMatrixYAxis(&camera->matrix, out);
}

Camera* RwPointCameraAt(Camera* camera, float x, float y, float z) {
    if (!camera) return null_camera();
    // The look-at setter marks the camera again on success, so the counter may advance twice here.
    camera->change_counter++;
    const float* p = camera->matrix.m[3];
    // The target becomes a direction from the camera's position.
    return RwSetCameraLookAt(camera, x - p[0], y - p[1], z - p[2]);
}

Camera* RwTurnCamera(Camera* camera, float degrees) {
    if (!camera) return null_camera();
    return checked_matrix_result(camera, RwTurnMatrixAboutY(&camera->matrix, degrees));
}

Camera* RwPitchCamera(Camera* camera, float degrees) {
    if (!camera) return null_camera();
    return checked_matrix_result(camera, RwTurnMatrixAboutX(&camera->matrix, degrees));
}

Camera* RwRollCamera(Camera* camera, float degrees) {
    if (!camera) return null_camera();
    return checked_matrix_result(camera, RwTurnMatrixAboutZ(&camera->matrix, degrees));
}

Camera* RwMoveCameraLocal(Camera* camera, float right, float up, float ahead) {
    if (!camera) return null_camera();
    // Row 0 points to the screen's left, so moving right is along minus it.
    return checked_matrix_result(camera, RwMoveMatrixInOwnSpace(&camera->matrix, -right, up, ahead));
}

Camera* RwMoveCameraWorld(Camera* camera, float x, float y, float z) {
    if (!camera) return null_camera();
    return checked_matrix_result(camera, RwMoveMatrixInOuterSpace(&camera->matrix, x, y, z));
}

RwV3d* RwGetCameraRight(Camera* camera, RwV3d* out) {
    if (!camera || !out) {
        RwSetLastError(1);
        return nullptr;
    }
    const float* row = camera->matrix.m[0];
    *out = {-row[0], -row[1], -row[2]};
    return out;
}

RwV3d* RwGetCameraPixelRay(Camera* camera, int32_t x, int32_t y, RwV3d* origin, RwV3d* direction) {
    if (!camera || !origin || !direction) {
        RwSetLastError(1);
        return nullptr;
    }
    if (camera->projection != kRwPerspective && camera->projection != kRwParallel) {
        RwSetLastError(100);
        return nullptr;
    }
    const Matrix& m = camera->matrix;
    RwV3d right = {-m.m[0][0], -m.m[0][1], -m.m[0][2]};
    RwV3d up = {m.m[1][0], m.m[1][1], m.m[1][2]};
    RwV3d at = {m.m[2][0], m.m[2][1], m.m[2][2]};
    RwV3d position = {m.m[3][0], m.m[3][1], m.m[3][2]};

    // The origin is the position shifted by the view offset; the direction runs from it to one
    // unit ahead of the position.
    RwV3d o = position;
    RwAddScaledVector(&o, &right, camera->view_offset.x, &o);
    RwAddScaledVector(&o, &up, camera->view_offset.y, &o);
    RwV3d d;
    RwAddVectors(&position, &at, &d);
    RwSubtractVectors(&d, &o, &d);

    float vw = static_cast<float>(camera->viewport.width);
    float vh = static_cast<float>(camera->viewport.height);
    float across = vw * camera->inverse_view_window[0];
    float down = vh * camera->inverse_view_window[1];
    // Maps pixel centres across the viewport to about −1 .. 1 over the view window, y flipped as
    // rows go down. Example: width 320, window 1: x 0 gives (0 − 319)/320 ≈ −0.997, x 319 gives
    // +0.997. An empty viewport gives 0.
    float ty = down > 0.0f ? (vh - 1.0f - 2.0f * static_cast<float>(y)) / down : 0.0f;
    float tx = across > 0.0f ? (2.0f * static_cast<float>(x) - (vw - 1.0f)) / across : 0.0f;
    RwV3d v;
    RwScaleVector(&right, tx, &v);
    RwAddScaledVector(&v, &up, ty, &v);
    // Perspective rays fan out from one origin; parallel rays keep the direction and move the
    // origin instead.
    if (camera->projection == kRwPerspective) RwAddVectors(&d, &v, &d);
    else RwAddVectors(&o, &v, &o);
    *origin = o;
    *direction = d;
    return direction;
}

Raster* RwCopyCameraImage(Camera* camera, Raster* raster) {
    if (!camera || !raster) {
        RwSetLastError(1);
        return nullptr;
    }
    // An empty viewport copies nothing and succeeds without calling the device.
    if (camera->viewport.width == 0 || camera->viewport.height == 0) return raster;
    // The destination must hold the whole viewport (error 63) and share the camera raster's depth
    // (error 106).
    if (raster->width < camera->viewport.width || raster->height < camera->viewport.height) {
        RwSetLastError(63);
        return nullptr;
    }
    if (raster->depth != camera->raster->depth) {
        RwSetLastError(106);
        return nullptr;
    }
    return device().copyCameraImage ? device().copyCameraImage(camera, raster) : nullptr;
}

int32_t RwSetDevicePalette(int32_t first, int32_t count, const uint8_t* entries) {
    if (!entries) {
        RwSetLastError(1);
        return 0;
    }
    if (count < 1) {
        RwSetLastError(11);
        return 0;
    }
    // Cameras are only invalidated and told once the device accepted the entries; the result is
    // the count asked for.
    if (!device().setPalette || !device().setPalette(first, count, entries)) return 0;
    for (Camera* camera = g_rw_engine->camera_list; camera; camera = camera->next) {
        RwInvalidateCamera(camera);
        if (device().paletteChanged) device().paletteChanged(camera);
    }
    return count;
}

uint8_t* RwGetDevicePalette(int32_t first, int32_t count, uint8_t* entries) {
    if (!entries) {
        RwSetLastError(1);
        return nullptr;
    }
    // Null when the device has no palette reader or its reader fails.
    if (!device().getPalette || !device().getPalette(first, count, entries)) return nullptr;
    return entries;
}
