/*
 * Keeps each pointer array in one heap block: a count and capacity header followed by the item
 * slots. Growing reallocates the whole block, so callers must use the pointer that append returns.
 * Removal either moves the last item into the gap or shifts the tail down to keep the order. The
 * order pair finds each polygon of one array in another by briefly storing each polygon's position
 * in its user data field, which is restored before returning.
 */
#include "engine/core/rw_pointer_array.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_error.h"
#include "engine/core/rw_polygon.h"

namespace {

constexpr int32_t kMinimumCapacity = 8;

// Header plus one slot per item; capacity 8 with 8-byte pointers adds 64 bytes to the header.
size_t array_bytes(int32_t capacity) { return sizeof(PointerArray) + static_cast<size_t>(capacity) * sizeof(void*); }

int32_t find(const PointerArray* array, const void* item) {
    for (int32_t i = 0; i < array->count; i++)
        if (array->items[i] == item) return i;
    return -1;
}

}  // namespace

PointerArray* RwCreatePointerArray(int32_t capacity) {
    if (capacity < kMinimumCapacity) capacity = kMinimumCapacity;
    auto* array = static_cast<PointerArray*>(std::malloc(array_bytes(capacity)));
    if (!array) {
        RwSetLastError(3, array_bytes(capacity));
        return nullptr;
    }
    array->count = 0;
    array->capacity = capacity;
    return array;
}

PointerArray* RwDestroyPointerArray(PointerArray* array) {
    std::free(array);
    return nullptr;
}

PointerArray* RwAppendToPointerArray(PointerArray* array, void* item) {
    if (!array) {
        RwSetLastError(1);
        return nullptr;
    }
    if (array->count >= array->capacity) {
        // Grows by about a quarter, rounded down: 8 becomes 8 + 9 / 4 = 10, and 10 becomes 12; a
        // failed realloc leaves the old block and its items untouched.
        int32_t capacity = array->capacity + (array->capacity + 1) / 4;
        auto* grown = static_cast<PointerArray*>(std::realloc(array, array_bytes(capacity)));
        if (!grown) {
            RwSetLastError(3, array_bytes(capacity));
            return nullptr;
        }
        array = grown;
        array->capacity = capacity;
    }
    array->items[array->count++] = item;
    return array;
}

void RwRemoveFromPointerArray(PointerArray* array, void* item) {
    if (!array) return;
    int32_t i = find(array, item);
    if (i < 0) return;
    // Order is lost; when the match is the last item it copies onto itself.
    array->items[i] = array->items[--array->count];
}

void RwRemoveFromPointerArrayInOrder(PointerArray* array, void* item) {
    if (!array) return;
    int32_t i = find(array, item);
    if (i < 0) return;
    // Shifts the count - i - 1 items after the match down one slot; with count 5 and i 1, three
    // items move.
    std::memmove(&array->items[i], &array->items[i + 1], static_cast<size_t>(array->count - i - 1) * sizeof(void*));
    array->count--;
}

int16_t* RwGetPolygonArrayOrder(PointerArray* a, PointerArray* b) {
    // At least one slot, so an empty b still gets a real block rather than a zero-size request
    // that may yield null.
    size_t count = b->count > 0 ? static_cast<size_t>(b->count) : 1;
    auto* order = static_cast<int16_t*>(std::malloc(count * sizeof(int16_t)));
    auto* saved = static_cast<intptr_t*>(std::malloc((a->count > 0 ? static_cast<size_t>(a->count) : 1) * sizeof(intptr_t)));
    if (!order || !saved) {
        std::free(order);
        std::free(saved);
        RwSetLastError(3);
        return nullptr;
    }
    // Each polygon of a carries its position for the moment.
    for (int32_t i = 0; i < a->count; i++) {
        auto* p = static_cast<Polygon*>(a->items[i]);
        // Saved so the borrowed field can be put back below.
        saved[i] = p->user_data;
        p->user_data = i;
    }
    // Reads the position tagged above, so every polygon of b must also be in a.
    for (int32_t i = 0; i < b->count; i++)
        order[i] = static_cast<int16_t>(static_cast<Polygon*>(b->items[i])->user_data & 0xFFFF);
    for (int32_t i = 0; i < a->count; i++) static_cast<Polygon*>(a->items[i])->user_data = saved[i];
    std::free(saved);
    return order;
}

void RwApplyPolygonArrayOrder(const PointerArray* a, const int16_t* order, PointerArray* b) {
    for (int32_t i = 0; i < b->count; i++) {
        // Read as unsigned so a position above 32767 stays positive; one at or past a's count
        // gives a null item.
        int32_t k = static_cast<uint16_t>(order[i]);
        b->items[i] = k < a->count ? a->items[k] : nullptr;
    }
}
