// User-draw attachments: application callbacks hung on a clump that draw
// 2D material (a label, a marker) into the camera's raster, at a screen
// rectangle placed at the clump's origin, at one of its vertices, inside
// its screen box or inside the viewport. Drawing a clump queues its
// user-draws on the camera; the end of the camera's update calls them,
// the last queued first, and marks their rectangles damaged.
//
// Errors: 1 null argument, 3 no record, 25 a vertex anchor outside the
// clump's vertices, 51 alignment outside 1..4 or an accessor of another
// alignment, 52 flags with both top and bottom or both left and right,
// 95 queued on a camera a second time.
#pragma once

#include <cstdint>

#include "engine/core/rw_device.h"

struct Camera;
struct Clump;
struct Raster;
struct UserDraw;

using RwUserDrawCallback = void (*)(UserDraw* user_draw, Raster* raster, const RwRect* rect, void* data);

enum : int32_t {
    kRwUserDrawAtOrigin = 1,     // the clump's origin on screen
    kRwUserDrawAtVertex = 2,     // one of the clump's vertices
    kRwUserDrawInBox = 3,        // the clump's screen box
    kRwUserDrawInViewport = 4,   // the camera viewport
};
// How the rectangle sits on its anchor point; neither of a pair centres it.
// The same bits say where the anchor lies in a box or the viewport.
enum : uint32_t {
    kRwUserDrawTop = 1,
    kRwUserDrawBottom = 2,
    kRwUserDrawLeft = 4,
    kRwUserDrawRight = 8,
};

struct UserDraw {
    RwUserDrawCallback callback;
    void* user_data;
    int32_t offset_x, offset_y;   // pixels added to the placed position
    int32_t width, height;
    RwRect rect;                  // placed each time it is queued
    int32_t alignment;
    uint32_t flags;
    uint32_t anchor;              // vertex index (alignment 2) or anchor bits (3, 4)
    Clump* clump;
    UserDraw* clump_next;
    Camera* camera;               // queued on, none otherwise
    UserDraw* queue_next;
};

int32_t RwOpenUserDrawModule();
int32_t RwCloseUserDrawModule();

UserDraw* RwCreateUserDraw(int32_t alignment, uint32_t flags, int32_t offset_x, int32_t offset_y, int32_t width,
                           int32_t height, RwUserDrawCallback callback);
int32_t RwDestroyUserDraw(UserDraw* user_draw);
// Attached to the same clump as the source.
UserDraw* RwDuplicateUserDraw(UserDraw* user_draw);

Clump* RwAddUserDrawToClump(Clump* clump, UserDraw* user_draw);
UserDraw* RwRemoveUserDrawFromClump(UserDraw* user_draw);
Clump* RwGetUserDrawClump(UserDraw* user_draw);
int32_t RwCountClumpUserDraws(Clump* clump);

// For-each on a snapshot of the clump's list, with the engine's for-each
// protocol.
using RwUserDrawCallbackFn = UserDraw* (*)(UserDraw* user_draw);
using RwUserDrawCallbackInt = UserDraw* (*)(UserDraw* user_draw, int32_t value);
using RwUserDrawCallbackLong = UserDraw* (*)(UserDraw* user_draw, long value);
using RwUserDrawCallbackPointer = UserDraw* (*)(UserDraw* user_draw, void* value);
using RwUserDrawCallbackFloat = UserDraw* (*)(UserDraw* user_draw, float value);
Clump* RwForAllClumpUserDraws(Clump* clump, RwUserDrawCallbackFn callback);
Clump* RwForAllClumpUserDrawsWithInt(Clump* clump, RwUserDrawCallbackInt callback, int32_t value);
Clump* RwForAllClumpUserDrawsWithLong(Clump* clump, RwUserDrawCallbackLong callback, long value);
Clump* RwForAllClumpUserDrawsWithPointer(Clump* clump, RwUserDrawCallbackPointer callback, void* value);
Clump* RwForAllClumpUserDrawsWithFloat(Clump* clump, RwUserDrawCallbackFloat callback, float value);

UserDraw* RwGetUserDrawOffset(UserDraw* user_draw, int32_t* x, int32_t* y);
UserDraw* RwSetUserDrawOffset(UserDraw* user_draw, int32_t x, int32_t y);
UserDraw* RwGetUserDrawSize(UserDraw* user_draw, int32_t* width, int32_t* height);
UserDraw* RwSetUserDrawSize(UserDraw* user_draw, int32_t width, int32_t height);
RwUserDrawCallback RwGetUserDrawCallback(UserDraw* user_draw);
UserDraw* RwSetUserDrawCallback(UserDraw* user_draw, RwUserDrawCallback callback);
void* RwGetUserDrawUserData(UserDraw* user_draw);
UserDraw* RwSetUserDrawUserData(UserDraw* user_draw, void* data);
int32_t RwGetUserDrawAlignment(UserDraw* user_draw);
// Resets the anchor: vertex 1 for alignment 2, the centre otherwise.
UserDraw* RwSetUserDrawAlignment(UserDraw* user_draw, int32_t alignment);
int32_t RwGetUserDrawFlags(UserDraw* user_draw);
UserDraw* RwSetUserDrawFlags(UserDraw* user_draw, uint32_t flags);
int32_t RwGetUserDrawVertex(UserDraw* user_draw);           // alignment 2 only
UserDraw* RwSetUserDrawVertex(UserDraw* user_draw, int32_t index);
int32_t RwGetUserDrawAnchor(UserDraw* user_draw);           // alignments 3 and 4 only
UserDraw* RwSetUserDrawAnchor(UserDraw* user_draw, uint32_t anchor);

// Called by the clump renderer after drawing a clump, with its screen
// rectangle; none (error 95) when one is already queued.
Clump* RwQueueClumpUserDraws(Clump* clump, const RwRect* rect, Camera* camera);
// Called by the end of a camera's update.
void RwDrawCameraUserDraws(Camera* camera);
