/*
 * Raster records come from one free list that RwOpenRasterModule creates and RwCloseRasterModule
 * destroys, and every create or duplicate takes a zeroed record from it. The flags decide who
 * frees the pixels at RwDestroyRaster: the module by default, the driver for device pixels, nobody
 * for caller pixels. A raster held by a texture (owner set) cannot be destroyed, and changing its
 * caller pixels calls back into the texture through the installed frame hook.
 */
#include "engine/core/rw_raster.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"

namespace {

FreeList* g_rasters = nullptr;
void (*g_reselect)(Texture*) = nullptr;

// Fails with error 3 and the record size both when the list is missing and when it is exhausted;
// the record is zeroed, so owner, palette, palette_size and device_data start empty.
Raster* new_record() {
    auto* r = g_rasters ? static_cast<Raster*>(RwAllocFromFreeList(g_rasters)) : nullptr;
    if (!r) {
        RwSetLastError(3, sizeof(Raster));
        return nullptr;
    }
    std::memset(r, 0, sizeof *r);
    return r;
}

}  // namespace

int32_t RwOpenRasterModule() {
    g_rasters = RwCreateFreeList("rasterlist", sizeof(Raster));
    if (!g_rasters) {
        RwSetLastError(3, sizeof(Raster));
        return 0;
    }
    return 1;
}

int32_t RwCloseRasterModule() {
    RwDestroyFreeList(g_rasters);
    g_rasters = nullptr;
    return 1;
}

void RwSetRasterFrameHook(void (*reselect)(Texture*)) { g_reselect = reselect; }

int32_t RwRasterStride(int32_t width, int32_t depth) {
    int64_t bits = static_cast<int64_t>(width) * (depth == 15 ? 16 : depth);
    // Bits rounded up to whole bytes, then up to a multiple of 4: width 10 at depth 24 gives 240
    // bits, 30 bytes, stride 32; a result beyond int32 range gives 0.
    int64_t stride = (((bits + 7) / 8) + 3) & ~int64_t{3};
    return stride > INT32_MAX ? 0 : static_cast<int32_t>(stride);
}

Raster* RwCreateRasterAtDepth(int32_t width, int32_t height, int32_t depth) {
    if (width < 0 || height < 0) {
        RwSetLastError(11);
        return nullptr;
    }
    Raster* r = new_record();
    if (!r) return nullptr;
    r->width = width;
    r->height = height;
    r->depth = depth;
    r->stride = RwRasterStride(width, depth);
    r->flags = kRwRasterPixelsTaken | kRwRasterGivenPixels;
    // A zero stride (width 0, or one too large) or a zero height leaves pixels null instead of
    // allocating an empty block.
    if (r->stride != 0 && height != 0) {
        size_t bytes = static_cast<size_t>(r->stride) * static_cast<size_t>(height);
        r->pixels = static_cast<uint8_t*>(std::malloc(bytes));
        if (!r->pixels) {
            RwSetLastError(3, bytes);
            RwReturnToFreeList(g_rasters, r);
            return nullptr;
        }
    }
    return r;
}

Raster* RwCreateRaster(int32_t width, int32_t height) {
    return RwCreateRasterAtDepth(width, height, g_rw_engine->device.depth);
}

Raster* RwCreateRasterOverPixels(int32_t width, int32_t height, int32_t stride, uint8_t* pixels) {
    // A 0 x 0 raster at device depth allocates no pixels, so nothing is lost when the pointer is
    // replaced below; the depth stays the device's.
    Raster* r = RwCreateRaster(0, 0);
    if (!r) return nullptr;
    r->width = width;
    r->height = height;
    r->stride = stride;
    r->pixels = pixels;
    // The caller-pixels flag keeps RwDestroyRaster from freeing a block the caller still owns.
    r->flags = kRwRasterCallerPixels | kRwRasterGivenPixels;
    return r;
}

Raster* RwDuplicateRaster(const Raster* source) {
    if (!source) {
        RwSetLastError(1);
        return nullptr;
    }
    Raster* r = new_record();
    if (!r) return nullptr;
    r->width = source->width;
    r->height = source->height;
    r->depth = source->depth;
    r->stride = source->stride;
    r->user_data = source->user_data;
    r->flags = kRwRasterPixelsTaken | kRwRasterGivenPixels;
    // A negative stride or height copies nothing; a source without pixels gets a zeroed block of
    // the same size.
    size_t bytes = static_cast<size_t>(source->stride > 0 ? source->stride : 0) *
                   static_cast<size_t>(source->height > 0 ? source->height : 0);
    if (bytes > 0) {
        r->pixels = static_cast<uint8_t*>(std::malloc(bytes));
        if (!r->pixels) {
            RwSetLastError(3, bytes);
            RwReturnToFreeList(g_rasters, r);
            return nullptr;
        }
        if (source->pixels) std::memcpy(r->pixels, source->pixels, bytes);
        else std::memset(r->pixels, 0, bytes);
    }
    // An owned palette is copied; an unowned one is shared by pointer and stays unowned
    // (palette_size 0), so neither raster frees it.
    if (source->palette_size > 0) {
        r->palette = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(source->palette_size)));
        if (!r->palette) {
            RwSetLastError(3, source->palette_size);
            std::free(r->pixels);
            RwReturnToFreeList(g_rasters, r);
            return nullptr;
        }
        std::memcpy(r->palette, source->palette, static_cast<size_t>(source->palette_size));
        r->palette_size = source->palette_size;
    } else {
        r->palette = source->palette;
    }
    return r;
}

int32_t RwDestroyRaster(Raster* raster) {
    if (!raster) {
        RwSetLastError(1);
        return 0;
    }
    // A texture still holds the raster: error 67, and nothing is freed.
    if (raster->owner) {
        RwSetLastError(67);
        return 0;
    }
    if (raster->palette_size > 0) std::free(raster->palette);
    DeviceTable* device = &g_rw_engine->device;
    // Device pixels go to the driver's hook when it has one; otherwise they are freed like module
    // pixels unless the caller owns them.
    if ((raster->flags & kRwRasterDevicePixels) && device->destroyDeviceRaster) {
        device->destroyDeviceRaster(raster);
    } else if (!(raster->flags & kRwRasterCallerPixels)) {
        std::free(raster->pixels);
    }
    RwReturnToFreeList(g_rasters, raster);
    return 1;
}

Raster* RwSetRasterCallerPixels(Raster* raster, int32_t stride, uint8_t* pixels) {
    if (!raster) {
        RwSetLastError(1);
        return nullptr;
    }
    if (!(raster->flags & kRwRasterCallerPixels)) {
        RwSetLastError(91);
        return nullptr;
    }
    // A texture's raster must keep its stride (error 22 with the stride asked for); after the swap
    // the owning texture reselects its frame through the hook, when one is installed.
    if (raster->owner && stride != raster->stride) {
        RwSetLastError(22, stride);
        return nullptr;
    }
    raster->stride = stride;
    raster->pixels = pixels;
    raster->flags |= kRwRasterGivenPixels;
    if (raster->owner && g_reselect) g_reselect(raster->owner);
    return raster;
}

uint8_t* RwGetRasterPixels(Raster* raster) {
    // Marks the pixels as taken; RwReleaseRasterPixels does not clear the flag.
    raster->flags |= kRwRasterPixelsTaken;
    return raster->pixels;
}

void RwReleaseRasterPixels(Raster*) {}

// Each generated getter returns the field, or -1 with error 1 for a null raster.
#define RW_RASTER_FIELD(name, field)            \
    int32_t name(const Raster* raster) {       \
        if (!raster) {                         \
            RwSetLastError(1);                 \
            return -1;                         \
        }                                      \
        return raster->field;                  \
    }
RW_RASTER_FIELD(RwGetRasterWidth, width)
RW_RASTER_FIELD(RwGetRasterHeight, height)
RW_RASTER_FIELD(RwGetRasterDepth, depth)
RW_RASTER_FIELD(RwGetRasterStride, stride)
#undef RW_RASTER_FIELD

Raster* RwSetRasterUserData(Raster* raster, void* data) {
    if (!raster) {
        RwSetLastError(1);
        return nullptr;
    }
    raster->user_data = data;
    return raster;
}

void* RwGetRasterUserData(const Raster* raster) {
    if (!raster) {
        RwSetLastError(1);
        return nullptr;
    }
    return raster->user_data;
}
