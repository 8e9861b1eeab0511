/*
 * Keeps user-draw records in a free list and links each one into two singly linked lists: its
 * clump's list through clump_next and, until drawn, a camera's queue through queue_next. Opening
 * the module registers hooks. Through them the clump renderer queues a clump's user-draws, the
 * camera's update draws them, clump-level destroy and duplicate operations reach the records, and
 * a destroyed camera drops its queue. Queueing places each rectangle from its alignment, anchor,
 * flags and offset, and keeps only those overlapping the viewport. Drawing pops each one, calls
 * its callback with the camera's raster and damages its rectangle.
 */
#include "engine/core/rw_user_draw.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_vertex.h"

namespace {

// Created by RwOpenUserDrawModule and destroyed by RwCloseUserDrawModule; records are allocated
// from it and returned to it.
FreeList* g_user_draws = nullptr;

template <typename T>
T* null_argument() {
    RwSetLastError(1);
    return nullptr;
}

bool valid_flags(uint32_t flags) {
    // Example: Top|Left (5) passes, 0 centres on both axes, Left|Right (12) fails.
    return (flags & (kRwUserDrawTop | kRwUserDrawBottom)) != (kRwUserDrawTop | kRwUserDrawBottom) &&
           (flags & (kRwUserDrawLeft | kRwUserDrawRight)) != (kRwUserDrawLeft | kRwUserDrawRight);
}

bool valid_alignment(int32_t alignment) { return alignment >= kRwUserDrawAtOrigin && alignment <= kRwUserDrawInViewport; }

// Vertex 1 for the vertex alignment; anchor bits 0, meaning centred, for every other alignment.
uint32_t anchor_at_creation(int32_t alignment) { return alignment == kRwUserDrawAtVertex ? 1u : 0u; }

void unlink_from_clump(UserDraw* u) {
    if (!u->clump) return;
    // Walking the address of each link lets the head be unlinked like any other; the fields are
    // cleared even when the record was not found.
    for (UserDraw** link = &u->clump->user_draws; *link; link = &(*link)->clump_next) {
        if (*link == u) {
            *link = u->clump_next;
            break;
        }
    }
    u->clump = nullptr;
    u->clump_next = nullptr;
}

void unlink_from_camera(UserDraw* u) {
    if (!u->camera) return;
    for (UserDraw** link = &u->camera->user_draws; *link; link = &(*link)->queue_next) {
        if (*link == u) {
            *link = u->queue_next;
            break;
        }
    }
    u->camera = nullptr;
    u->queue_next = nullptr;
}

// A point inside a box of the size, by the anchor bits (centre when
// neither of a pair is set).
void anchor_point(uint32_t anchor, int32_t x, int32_t y, int32_t width, int32_t height, int32_t* px, int32_t* py) {
    *px = anchor & kRwUserDrawLeft ? x : anchor & kRwUserDrawRight ? x + width : x + width / 2;
    *py = anchor & kRwUserDrawTop ? y : anchor & kRwUserDrawBottom ? y + height : y + height / 2;
}

// The screen rectangle of a user-draw of the clump; false when its vertex
// anchor names no vertex of the clump.
bool place(UserDraw* u, Clump* clump, const RwRect& box, Camera* camera) {
    // The rectangle keeps the record's current size; only its position depends on the alignment.
    const int32_t w = u->width, h = u->height;
    u->rect.width = w;
    u->rect.height = h;
    int32_t px = 0, py = 0;
    switch (u->alignment) {
    case kRwUserDrawAtOrigin: {
        Vertex origin;
        std::memset(&origin, 0, sizeof origin);
        Matrix to_camera;
        // The view matrix is updated before composing, so the zeroed vertex, the clump's local
        // origin, goes through clump world then camera view in one transform.
        RwUpdateCameraViewMatrix(camera);
        RwMultiplyMatrix(&clump->world, &camera->view_matrix, &to_camera);
        g_rw_engine->device.transformVertices(&origin, 1, &to_camera, camera, 1);
        // Screen coordinates are 16.16, so the shift gives whole pixels. This alignment puts the
        // rectangle's top-left corner at the origin plus the offset and ignores the flags.
        u->rect.x = (origin.screen_x >> 16) + u->offset_x;
        u->rect.y = (origin.screen_y >> 16) + u->offset_y;
        return true;
    }
    case kRwUserDrawAtVertex: {
        // anchor is unsigned, so a negative index stored through RwSetUserDrawVertex comes back
        // negative here and fails the range test.
        const auto index = static_cast<int32_t>(u->anchor);
        if (index < 1 || index > RwGetUserVertexCount(clump->vertices)) {
            RwSetLastError(25, index);
            return false;
        }
        const Vertex* v = RwGetVertexRecord(clump->vertices, index);
        // Takes the screen position already stored in the vertex record, without transforming it
        // here.
        px = v->screen_x >> 16;
        py = v->screen_y >> 16;
        break;
    }
    case kRwUserDrawInBox:
        anchor_point(u->anchor, box.x, box.y, box.width, box.height, &px, &py);
        break;
    default:
        // The viewport case anchors inside a box at 0,0 with the viewport's size.
        anchor_point(u->anchor, 0, 0, camera->viewport.width, camera->viewport.height, &px, &py);
        break;
    }
    // The flags say which edge of the rectangle meets the anchor point. Example: px 100, width 40
    // and offset_x 5 give x 105 for Left, 65 for Right and 85 with neither.
    u->rect.x = (u->flags & kRwUserDrawLeft ? px : u->flags & kRwUserDrawRight ? px - w : px - w / 2) + u->offset_x;
    u->rect.y = (u->flags & kRwUserDrawTop ? py : u->flags & kRwUserDrawBottom ? py - h : py - h / 2) + u->offset_y;
    return true;
}

// Adapts RwQueueClumpUserDraws to a hook that returns nothing, dropping its result.
void queue_hook(Clump* clump, const RwRect* rect, Camera* camera) { RwQueueClumpUserDraws(clump, rect, camera); }

// RwDestroyUserDraw unlinks the head each time, so the loop ends when the list is empty.
void destroy_all(Clump* clump) {
    while (clump->user_draws) RwDestroyUserDraw(clump->user_draws);
}

// The copy's list in the same order as the source's.
int32_t duplicate_all(const Clump* source, Clump* copy) {
    // A null source counts as -1, so the allocation is sized for at least one pointer and never
    // for zero or a negative count.
    const int32_t count = RwCountClumpUserDraws(const_cast<Clump*>(source));
    auto** order = static_cast<UserDraw**>(std::malloc(sizeof(UserDraw*) * (count > 0 ? count : 1)));
    if (!order) {
        RwSetLastError(3, sizeof(UserDraw*) * count);
        return 0;
    }
    int32_t n = 0;
    for (UserDraw* u = source->user_draws; u; u = u->clump_next) order[n++] = u;
    // Adding pushes at the head, so adding copies last-first rebuilds the order: source A, B, C
    // adds C, B, A and the copy reads A, B, C. Each duplicate first joins the source clump before
    // being moved, and the array keeps the walk off that changing list. On a failed duplicate, the
    // copies already made stay on the copy clump.
    for (int32_t i = n - 1; i >= 0; i--) {
        UserDraw* copy_of = RwDuplicateUserDraw(order[i]);
        if (!copy_of) {
            std::free(order);
            return 0;
        }
        RwAddUserDrawToClump(copy, copy_of);
    }
    std::free(order);
    return 1;
}

const ClumpUserDrawOps kClumpUserDrawOps = {destroy_all, duplicate_all};

template <typename Call>
Clump* for_all(Clump* clump, bool has_callback, Call call) {
    if (!clump || !has_callback) return null_argument<Clump>();
    // An empty list returns at once, before any allocation of zero pointers.
    if (!clump->user_draws) return clump;
    const int32_t count = RwCountClumpUserDraws(clump);
    // Callbacks run over this array, so changes they make to the clump's list do not change which
    // records are visited.
    auto** snapshot = static_cast<UserDraw**>(std::malloc(sizeof(UserDraw*) * count));
    if (!snapshot) {
        RwSetLastError(3, sizeof(UserDraw*) * count);
        return nullptr;
    }
    int32_t n = 0;
    for (UserDraw* u = clump->user_draws; u; u = u->clump_next) snapshot[n++] = u;
    // An error pending before the walk is set aside, so RwPeekLastError after each call sees only
    // what that callback left. It is restored only when the whole walk finishes; a callback's
    // error stops the walk with nullptr instead.
    const int32_t held = RwTakeLastError();
    const int32_t held_raw = RwGetRawLastError();
    for (int32_t i = 0; i < n; i++) {
        call(snapshot[i]);
        if (RwPeekLastError()) {
            std::free(snapshot);
            return nullptr;
        }
    }
    std::free(snapshot);
    if (held) RwRestoreLastError(held_raw);
    return clump;
}

// A camera going away keeps nothing queued on it: its user-draws would point
// at freed memory.
void forget_camera(Camera* camera) {
    // Drops the queue without calling callbacks or damaging anything, and clears each camera field
    // so a later queue does not fail with error 95.
    while (UserDraw* u = camera->user_draws) {
        camera->user_draws = u->queue_next;
        u->camera = nullptr;
        u->queue_next = nullptr;
    }
}

}  // namespace

int32_t RwOpenUserDrawModule() {
    // A failed list creation registers none of the hooks.
    g_user_draws = RwCreateFreeList("userdrawlist", sizeof(UserDraw));
    if (!g_user_draws) {
        RwSetLastError(3, sizeof(UserDraw));
        return 0;
    }
    RwSetClumpUserDrawOps(&kClumpUserDrawOps);
    RwSetClumpUserDrawHook(queue_hook);
    RwSetCameraUserDrawHook(RwDrawCameraUserDraws);
    RwSetCameraDestroyHook(forget_camera);
    return 1;
}

int32_t RwCloseUserDrawModule() {
    // The hooks are cleared first, while the free list still exists.
    RwSetClumpUserDrawOps(nullptr);
    RwSetClumpUserDrawHook(nullptr);
    RwSetCameraUserDrawHook(nullptr);
    RwSetCameraDestroyHook(nullptr);
    RwDestroyFreeList(g_user_draws);
    g_user_draws = nullptr;
    return 1;
}

UserDraw* RwCreateUserDraw(int32_t alignment, uint32_t flags, int32_t offset_x, int32_t offset_y, int32_t width,
                           int32_t height, RwUserDrawCallback callback) {
    if (!valid_alignment(alignment)) {
        RwSetLastError(51);
        return nullptr;
    }
    if (!valid_flags(flags)) {
        RwSetLastError(52);
        return nullptr;
    }
    // An allocation failure returns nullptr without setting an error here. Zeroing leaves the
    // record on no clump and no camera, with no user data.
    auto* u = static_cast<UserDraw*>(RwAllocFromFreeList(g_user_draws));
    if (!u) return nullptr;
    std::memset(u, 0, sizeof *u);
    u->callback = callback;
    u->offset_x = offset_x;
    u->offset_y = offset_y;
    u->width = width;
    u->height = height;
    u->alignment = alignment;
    u->flags = flags;
    u->anchor = anchor_at_creation(alignment);
    return u;
}

int32_t RwDestroyUserDraw(UserDraw* user_draw) {
    if (!user_draw) {
        RwSetLastError(1);
        return 0;
    }
    // Unlinks from both lists before returning the record, so neither its clump nor a camera queue
    // keeps pointing at it.
    unlink_from_clump(user_draw);
    unlink_from_camera(user_draw);
    RwReturnToFreeList(g_user_draws, user_draw);
    return 1;
}

UserDraw* RwDuplicateUserDraw(UserDraw* user_draw) {
    if (!user_draw) return null_argument<UserDraw>();
    // Creating checks the source's alignment and flags again and resets the anchor, hence the
    // anchor copy after. The placed rectangle and any queue link are not copied.
    UserDraw* copy = RwCreateUserDraw(user_draw->alignment, user_draw->flags, user_draw->offset_x,
                                      user_draw->offset_y, user_draw->width, user_draw->height, user_draw->callback);
    if (!copy) return nullptr;
    copy->anchor = user_draw->anchor;
    copy->user_data = user_draw->user_data;
    if (user_draw->clump) RwAddUserDrawToClump(user_draw->clump, copy);
    return copy;
}

Clump* RwAddUserDrawToClump(Clump* clump, UserDraw* user_draw) {
    if (!clump || !user_draw) return null_argument<Clump>();
    // Adding to its own clump keeps its place. Otherwise it leaves any previous clump and goes to
    // the head, so a clump lists its newest user-draw first.
    if (user_draw->clump == clump) return clump;
    unlink_from_clump(user_draw);
    user_draw->clump = clump;
    user_draw->clump_next = clump->user_draws;
    clump->user_draws = user_draw;
    return clump;
}

UserDraw* RwRemoveUserDrawFromClump(UserDraw* user_draw) {
    if (!user_draw) return null_argument<UserDraw>();
    unlink_from_clump(user_draw);
    return user_draw;
}

Clump* RwGetUserDrawClump(UserDraw* user_draw) {
    if (!user_draw) return null_argument<Clump>();
    return user_draw->clump;
}

int32_t RwCountClumpUserDraws(Clump* clump) {
    if (!clump) {
        RwSetLastError(1);
        // -1 tells a null clump apart from an empty list, which counts 0.
        return -1;
    }
    int32_t count = 0;
    for (const UserDraw* u = clump->user_draws; u; u = u->clump_next) count++;
    return count;
}

Clump* RwForAllClumpUserDraws(Clump* clump, RwUserDrawCallbackFn callback) {
    return for_all(clump, callback != nullptr, [&](UserDraw* u) { callback(u); });
}
Clump* RwForAllClumpUserDrawsWithInt(Clump* clump, RwUserDrawCallbackInt callback, int32_t value) {
    return for_all(clump, callback != nullptr, [&](UserDraw* u) { callback(u, value); });
}
Clump* RwForAllClumpUserDrawsWithLong(Clump* clump, RwUserDrawCallbackLong callback, long value) {
    return for_all(clump, callback != nullptr, [&](UserDraw* u) { callback(u, value); });
}
Clump* RwForAllClumpUserDrawsWithPointer(Clump* clump, RwUserDrawCallbackPointer callback, void* value) {
    return for_all(clump, callback != nullptr, [&](UserDraw* u) { callback(u, value); });
}
Clump* RwForAllClumpUserDrawsWithFloat(Clump* clump, RwUserDrawCallbackFloat callback, float value) {
    return for_all(clump, callback != nullptr, [&](UserDraw* u) { callback(u, value); });
}

UserDraw* RwGetUserDrawOffset(UserDraw* user_draw, int32_t* x, int32_t* y) {
    if (!user_draw) return null_argument<UserDraw>();
    if (x) *x = user_draw->offset_x;
    if (y) *y = user_draw->offset_y;
    return user_draw;
}

UserDraw* RwSetUserDrawOffset(UserDraw* user_draw, int32_t x, int32_t y) {
    if (!user_draw) return null_argument<UserDraw>();
    user_draw->offset_x = x;
    user_draw->offset_y = y;
    return user_draw;
}

UserDraw* RwGetUserDrawSize(UserDraw* user_draw, int32_t* width, int32_t* height) {
    if (!user_draw) return null_argument<UserDraw>();
    if (width) *width = user_draw->width;
    if (height) *height = user_draw->height;
    return user_draw;
}

UserDraw* RwSetUserDrawSize(UserDraw* user_draw, int32_t width, int32_t height) {
    if (!user_draw) return null_argument<UserDraw>();
    user_draw->width = width;
    user_draw->height = height;
    return user_draw;
}

RwUserDrawCallback RwGetUserDrawCallback(UserDraw* user_draw) {
    if (!user_draw) {
        RwSetLastError(1);
        return nullptr;
    }
    return user_draw->callback;
}

UserDraw* RwSetUserDrawCallback(UserDraw* user_draw, RwUserDrawCallback callback) {
    // A null callback is refused here, though creation accepts one and drawing skips a null
    // callback.
    if (!user_draw || !callback) return null_argument<UserDraw>();
    user_draw->callback = callback;
    return user_draw;
}

void* RwGetUserDrawUserData(UserDraw* user_draw) {
    if (!user_draw) return null_argument<void>();
    return user_draw->user_data;
}

UserDraw* RwSetUserDrawUserData(UserDraw* user_draw, void* data) {
    if (!user_draw) return null_argument<UserDraw>();
    user_draw->user_data = data;
    return user_draw;
}

int32_t RwGetUserDrawAlignment(UserDraw* user_draw) {
    if (!user_draw) {
        RwSetLastError(1);
        return 0;
    }
    return user_draw->alignment;
}

UserDraw* RwSetUserDrawAlignment(UserDraw* user_draw, int32_t alignment) {
    if (!user_draw) return null_argument<UserDraw>();
    if (!valid_alignment(alignment)) {
        RwSetLastError(51);
        return nullptr;
    }
    user_draw->alignment = alignment;
    user_draw->anchor = anchor_at_creation(alignment);
    return user_draw;
}

int32_t RwGetUserDrawFlags(UserDraw* user_draw) {
    if (!user_draw) {
        RwSetLastError(1);
        return 0;
    }
    return static_cast<int32_t>(user_draw->flags);
}

UserDraw* RwSetUserDrawFlags(UserDraw* user_draw, uint32_t flags) {
    if (!user_draw) return null_argument<UserDraw>();
    if (!valid_flags(flags)) {
        RwSetLastError(52);
        return nullptr;
    }
    user_draw->flags = flags;
    return user_draw;
}

int32_t RwGetUserDrawVertex(UserDraw* user_draw) {
    if (!user_draw) {
        RwSetLastError(1);
        // -1 for a null record or one not aligned to a vertex; valid vertex indices start at 1.
        return -1;
    }
    if (user_draw->alignment != kRwUserDrawAtVertex) {
        RwSetLastError(51);
        return -1;
    }
    return static_cast<int32_t>(user_draw->anchor);
}

UserDraw* RwSetUserDrawVertex(UserDraw* user_draw, int32_t index) {
    if (!user_draw) return null_argument<UserDraw>();
    if (user_draw->alignment != kRwUserDrawAtVertex) {
        RwSetLastError(51);
        return nullptr;
    }
    // Not checked against any clump here. Each time the user-draw is queued, place rejects an
    // out-of-range index with error 25 and leaves it off the queue.
    user_draw->anchor = static_cast<uint32_t>(index);
    return user_draw;
}

int32_t RwGetUserDrawAnchor(UserDraw* user_draw) {
    if (!user_draw) {
        RwSetLastError(1);
        return -1;
    }
    // Only the box and viewport alignments read anchor bits; the vertex alignment keeps an index
    // in the same field.
    if (user_draw->alignment != kRwUserDrawInBox && user_draw->alignment != kRwUserDrawInViewport) {
        RwSetLastError(51);
        return -1;
    }
    return static_cast<int32_t>(user_draw->anchor);
}

UserDraw* RwSetUserDrawAnchor(UserDraw* user_draw, uint32_t anchor) {
    if (!user_draw) return null_argument<UserDraw>();
    if (user_draw->alignment != kRwUserDrawInBox && user_draw->alignment != kRwUserDrawInViewport) {
        RwSetLastError(51);
        return nullptr;
    }
    // anchor_point tests Left before Right and Top before Bottom, so when both bits of a pair are
    // set the first one decides.
    user_draw->anchor = anchor;
    return user_draw;
}

Clump* RwQueueClumpUserDraws(Clump* clump, const RwRect* rect, Camera* camera) {
    if (!clump || !rect || !camera) return null_argument<Clump>();
    // An error-95 return leaves the user-draws already met on the camera's queue.
    for (UserDraw* u = clump->user_draws; u; u = u->clump_next) {
        if (u->camera) {
            RwSetLastError(95);
            return nullptr;
        }
        // A bad vertex anchor skips only this user-draw and leaves error 25 set.
        if (!place(u, clump, *rect, camera)) continue;
        const RwRect& r = u->rect;
        // Queues only rectangles overlapping the viewport's 0..width by 0..height. Example: on a
        // 320-wide viewport, x -50 with width 40 ends at -10 and is left off, while x 300 with
        // width 40 is kept.
        if (r.x < camera->viewport.width && r.x + r.width > 0 && r.y < camera->viewport.height && r.y + r.height > 0) {
            // Setting camera makes a second queue before drawing fail with error 95.
            u->camera = camera;
            u->queue_next = camera->user_draws;
            camera->user_draws = u;
        }
    }
    return clump;
}

void RwDrawCameraUserDraws(Camera* camera) {
    if (!camera) return;
    // Each record is unlinked before its callback runs, so the callback may queue it again or
    // destroy it without disturbing the loop.
    while (UserDraw* u = camera->user_draws) {
        camera->user_draws = u->queue_next;
        u->camera = nullptr;
        u->queue_next = nullptr;
        // The copy taken before the call lets the damage cover the placed rectangle even if the
        // callback destroys the record.
        const RwRect rect = u->rect;
        if (u->callback) u->callback(u, camera->raster, &rect, u->user_data);
        RwDamageCameraRect(camera, rect.x, rect.y, rect.width, rect.height);
    }
}
