// Cameras: the engine's viewpoint and drawing target in one record. Where
// the eye is and how it looks (matrix, view window, near and far clip,
// projection, off-axis view offset) and where the picture goes (raster,
// viewport, background colour or tiled backdrop, damage maps).
//
// The per-frame work (view matrix, depth range, update bracket, clearing
// and showing) lives in rw_camera_update.h, the damage maps in
// rw_damage.h.
//
// Errors: 1 null argument, 3 no record, 7 rotation rejected, 11 bad view
// window, background component or palette count, 45 bad projection, 63
// raster smaller than the viewport, 100 bad projection in the pixel ray,
// 106 raster of another depth. Null cameras return null (0 for integers,
// -1.0 for floats).
#pragma once

#include <cstdint>

#include "engine/core/rw_device.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_vector.h"

struct Raster;
struct UserDraw;

enum : int32_t { kRwPerspective = 1, kRwParallel = 2 };

// Camera flag bit 0: the device keeps damage for two frames (copied from
// bit 0 of the device's deviceFlags when the camera is made).
enum : int32_t { kRwCameraTwoFrames = 1 };

// A damage cell is 32 << damage_shift pixels square; each map holds 32
// rows of 32 cells, bit n of word r being column n of row r.
constexpr int kRwDamageRows = 32;

constexpr float kRwDefaultNearClip = 0.05f;
constexpr float kRwDefaultFarClip = 2147483648.0f;   // 2^31
constexpr float kRwSmallestClip = 0.015f;

struct Camera {
    Camera* next;                    // the engine's camera list; new cameras in front
    // Row 0 the screen's left (minus screen right), row 1 up, row 2 the
    // viewing direction, row 3 the position.
    Matrix matrix;
    RwV3d view_offset;               // off-axis eye shift along screen right and up; z is 0
    RwRect viewport;                 // of the raster, pixels
    float projection_scale[2];       // viewport width and height x 65536
    float near_clip, far_clip;
    float near_far_depth_scale;      // depth scale for the range near .. far
    float depth_range_start, depth_range_end, depth_scale;
    float inverse_view_window[2];    // 1 / width, 1 / height
    uint32_t background_colour;      // as the device encodes it
    uint32_t background_index;       // nearest palette index, 0..255
    Raster* backdrop;                // tiled behind the scene instead of the colour
    RwRect backdrop_viewport;        // part of the viewport the backdrop covers
    int32_t backdrop_offset[2];      // scroll of the tiling, x and y
    // World space to normalised camera space; its changed byte is the
    // camera's rebuild flag.
    Matrix view_matrix;
    Raster* raster;
    Raster* creation_raster;         // the raster at creation, never changed
    int32_t owns_raster;             // 1: made by the camera, destroyed with it
    UserDraw* user_draws;            // queued during an update
    int32_t damage_shift;
    uint32_t clear_map[kRwDamageRows];   // cells to clear at the next clear
    uint32_t show_map[kRwDamageRows];    // cells to show (two-frame devices: last frame's)
    int32_t projection;              // kRwPerspective or kRwParallel
    intptr_t user_data;
    void* device_rows;               // the driver's per-row pixel addresses
    int32_t change_counter;          // advanced by every change of the projection
    int32_t flags;                   // kRwCameraTwoFrames
};

// Module open and close (the close destroys every listed camera).
int32_t RwOpenCameraModule();
int32_t RwCloseCameraModule();
// The display close: destroys every camera of the engine's list.
void RwDestroyAllCameras();

// A new camera over the raster (none: the camera makes an empty one at the
// device depth and the driver sizes it). Its viewport is 0 x 0 until set.
Camera* RwCreateCamera(int32_t width, int32_t height, Raster* raster);
Camera* RwDuplicateCamera(Camera* source, Raster* raster);
// Called with a camera about to be destroyed (the user-draw module drops
// what is still queued on it).
void RwSetCameraDestroyHook(void (*on_destroy)(Camera* camera));
int32_t RwDestroyCamera(Camera* camera);

// Settings; each that changes what a vertex projects to marks the camera
// changed (rebuild flag set, change counter advanced).
Camera* RwSetCameraViewport(Camera* camera, int32_t x, int32_t y, int32_t width, int32_t height);
Camera* RwGetCameraViewport(Camera* camera, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
Camera* RwSetCameraViewWindow(Camera* camera, float width, float height);
Camera* RwGetCameraViewWindow(Camera* camera, float* width, float* height);
// Accepted only from 0.015 up to the far clip; otherwise ignored silently.
Camera* RwSetCameraNearClip(Camera* camera, float distance);
// Accepted only from 0.015 and from the near clip up.
Camera* RwSetCameraFarClip(Camera* camera, float distance);
float RwGetCameraNearClip(Camera* camera);
float RwGetCameraFarClip(Camera* camera);
Camera* RwSetCameraProjection(Camera* camera, int32_t projection);
int32_t RwGetCameraProjection(Camera* camera);
Camera* RwSetCameraViewOffset(Camera* camera, float x, float y);
RwV3d* RwGetCameraViewOffset(Camera* camera, RwV3d* out);
Camera* RwSetCameraBackgroundColor(Camera* camera, float r, float g, float b);
Camera* RwSetCameraBackgroundColorVector(Camera* camera, const RwV3d* colour);
RwV3d* RwGetCameraBackgroundColor(Camera* camera, RwV3d* out);
Camera* RwSetCameraBackdrop(Camera* camera, Raster* backdrop);
Raster* RwGetCameraBackdrop(Camera* camera);
Camera* RwSetCameraBackdropOffset(Camera* camera, int32_t x, int32_t y);
Camera* RwGetCameraBackdropOffset(Camera* camera, int32_t* x, int32_t* y);
Camera* RwSetCameraBackdropViewport(Camera* camera, int32_t x, int32_t y, int32_t width, int32_t height);
Camera* RwGetCameraBackdropViewport(Camera* camera, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
Camera* RwSetCameraUserData(Camera* camera, intptr_t data);
intptr_t RwGetCameraUserData(Camera* camera);
Raster* RwGetCameraRaster(Camera* camera);
Raster* RwGetCameraCreationRaster(Camera* camera);

// Orientation.
Camera* RwResetCamera(Camera* camera);   // at the origin looking along -z, window 1 x 1
Matrix* RwGetCameraMatrix(Camera* camera, Matrix* out);
Matrix* RwGetCameraMatrixPointer(Camera* camera);
Camera* RwRotateCameraByMatrix(Camera* camera, const Matrix* matrix);
Camera* RwTransformCamera(Camera* camera, const Matrix* matrix, int32_t mode);
Camera* RwSetCameraPosition(Camera* camera, float x, float y, float z);
RwV3d* RwGetCameraPosition(Camera* camera, RwV3d* out);
Camera* RwSetCameraLookAt(Camera* camera, float x, float y, float z);
RwV3d* RwGetCameraLookAt(Camera* camera, RwV3d* out);
Camera* RwSetCameraLookUp(Camera* camera, float x, float y, float z);
RwV3d* RwGetCameraLookUp(Camera* camera, RwV3d* out);
Camera* RwPointCameraAt(Camera* camera, float x, float y, float z);
Camera* RwTurnCamera(Camera* camera, float degrees);    // about its up axis
Camera* RwPitchCamera(Camera* camera, float degrees);   // about its side axis
Camera* RwRollCamera(Camera* camera, float degrees);    // about its viewing axis
Camera* RwMoveCameraLocal(Camera* camera, float right, float up, float ahead);
Camera* RwMoveCameraWorld(Camera* camera, float x, float y, float z);
RwV3d* RwGetCameraRight(Camera* camera, RwV3d* out);

// The ray through pixel (x, y) of the viewport; returns the direction.
RwV3d* RwGetCameraPixelRay(Camera* camera, int32_t x, int32_t y, RwV3d* origin, RwV3d* direction);
Raster* RwCopyCameraImage(Camera* camera, Raster* raster);

// Device palette, entries of kRwPaletteEntryBytes. Setting it invalidates
// every camera and tells the driver for each.
int32_t RwSetDevicePalette(int32_t first, int32_t count, const uint8_t* entries);
uint8_t* RwGetDevicePalette(int32_t first, int32_t count, uint8_t* entries);

// Marks the camera changed: the view matrix is rebuilt before its next use
// and clumps transform their vertices again.
void RwMarkCameraChanged(Camera* camera);
