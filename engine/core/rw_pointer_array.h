// Growable arrays of pointers: a clump's polygon lists and a material's
// polygon list. An append may move the block, so it returns the array's
// new address.
#pragma once

#include <cstdint>

struct Polygon;

struct PointerArray {
    int32_t count;
    int32_t capacity;
    void* items[];
};

// Capacity max(capacity, 8); none with error 3.
PointerArray* RwCreatePointerArray(int32_t capacity);
PointerArray* RwDestroyPointerArray(PointerArray* array);
// A full array grows to capacity + (capacity + 1) / 4. The array (possibly
// moved), or none with error 3 (the old array is then still valid).
PointerArray* RwAppendToPointerArray(PointerArray* array, void* item);
// Removes the first occurrence: the last item moves into its place.
void RwRemoveFromPointerArray(PointerArray* array, void* item);
// Removes the first occurrence and closes the gap.
void RwRemoveFromPointerArrayInOrder(PointerArray* array, void* item);

// For each polygon of b in turn, its position in a (a heap block the
// caller frees); none with error 3.
int16_t* RwGetPolygonArrayOrder(PointerArray* a, PointerArray* b);
// Fills b's count of items with a's items in the order of the list.
void RwApplyPolygonArrayOrder(const PointerArray* a, const int16_t* order, PointerArray* b);
