// Damage maps: the viewport as a grid of at most 32 x 32 cells, two bit
// maps of them (clear and show), and the runs of marked cells turned into
// rectangles, a row whose only run repeats below it merged into one tall
// rectangle. Rectangles are in viewport pixels.
#pragma once

#include <cstdint>

#include "engine/core/rw_camera.h"

// Marks every cell the rectangle touches.
Camera* RwDamageCameraRect(Camera* camera, int32_t x, int32_t y, int32_t width, int32_t height);
// Unmarks the cells the rectangle covers wholly.
Camera* RwUndamageCameraRect(Camera* camera, int32_t x, int32_t y, int32_t width, int32_t height);
// The whole viewport is to be cleared and shown.
Camera* RwInvalidateCamera(Camera* camera);

// Calls fn for every rectangle of the runs of a map, rows from the top.
void RwForEachDamageRect(const Camera* camera, const uint32_t map[kRwDamageRows],
                         void (*fn)(Camera* camera, const RwRect* rect, void* data), void* data);
