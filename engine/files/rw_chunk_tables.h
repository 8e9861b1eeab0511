// The per-read (and per-write) object tables of one "CLUM" or "SCEN":
// rasters, textures, materials, clumps and lights, each object once, in
// the order first met. Chunks refer to earlier tables by 1-based index.
#pragma once

#include <cstdint>

struct ObjectList {
    void** items;       // heap: 10 entries at first, then 40 more each time it is full
    int32_t capacity;
    int32_t count;
};

struct BinaryObjects {
    ObjectList* rasters;
    ObjectList* textures;
    ObjectList* materials;
    ObjectList* clumps;
    ObjectList* lights;
    int32_t materials_referenced;   // the materials still carry their creation reference
};

// A new set of empty tables, made current (the previous current one comes
// back at its end). None with error 3.
BinaryObjects* RwBeginBinaryObjects();
// Releases the materials' creation references when the flag says so, frees
// the tables and makes the previous set current again.
void RwEndBinaryObjects(BinaryObjects* objects);
BinaryObjects* RwGetCurrentBinaryObjects();

// 1 when added or already present, 0 with error 3.
int32_t RwAddToObjectList(ObjectList* list, void* object);
// The 1-based index of an object, 0 when absent.
int32_t RwFindInObjectList(const ObjectList* list, const void* object);
// The object of a 1-based index; none for 0 or an index beyond the count.
void* RwGetFromObjectList(const ObjectList* list, int32_t index);
