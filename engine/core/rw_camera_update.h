// The per-frame life of a camera: the view matrix rebuilt lazily, the depth
// range that maps camera-space z to device depth, the update bracket that
// makes a camera current, and clearing and showing its damaged cells.
//
// A frame: RwBeginCameraUpdate, RwClearCameraViewport, rendering,
// RwEndCameraUpdate, RwShowCameraRaster.
#pragma once

#include <cstdint>

#include "engine/core/rw_camera.h"

// Rebuilds the view matrix when a setting changed it (and advances the
// change counter once more).
Camera* RwUpdateCameraViewMatrix(Camera* camera);
// Stores the range and recomputes the depth scale; resets the pick depth.
void RwSetCameraDepthRange(Camera* camera, float start, float end);
// Back to near .. far.
void RwRestoreCameraDepthRange(Camera* camera);

// The game passes 0 as the device argument.
Camera* RwBeginCameraUpdate(Camera* camera, intptr_t device_argument);
Camera* RwEndCameraUpdate(Camera* camera);
Camera* RwClearCameraViewport(Camera* camera);
Camera* RwShowCameraRaster(Camera* camera, int32_t device_argument);

// Clears one rectangle (viewport pixels) with the backdrop where it covers
// the backdrop viewport and with the background elsewhere.
void RwClearRectWithBackdrop(Camera* camera, const RwRect* rect);
// Copies backdrop pixels from source (wrapping at the backdrop's edges) to
// the viewport at (x, y).
void RwTileBackdrop(Camera* camera, const RwRect* source, int32_t x, int32_t y);

// Hooks of the user-draw attachments: their module installs the drawing of
// a camera's queue at the end of its update (none: nothing queued).
void RwSetCameraUserDrawHook(void (*draw_queue)(Camera* camera));
