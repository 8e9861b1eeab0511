/*
 * Keeps a stack of object tables for reading or writing chunk files. RwBeginBinaryObjects takes a
 * Nesting node from a free list, makes its five lists and pushes it as the current set, and
 * RwEndBinaryObjects pops back to the set that was current before. RwOpenBinaryModule must run
 * first, since Begin fails without the free lists. Each list holds a pointer once, so its position
 * serves as a 1-based reference that Find and Get translate both ways.
 */
#include "engine/files/rw_chunk_tables.h"

#include <cstdlib>

#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_material.h"
#include "engine/files/rw_chunk.h"

namespace {

// Capacity goes 0, 10, 50, 90 and so on: the first growth gives kFirstCapacity slots, and each
// later one adds kGrowth.
constexpr int32_t kFirstCapacity = 10;
constexpr int32_t kGrowth = 40;

FreeList* g_objects_list = nullptr;
FreeList* g_list_list = nullptr;
BinaryObjects* g_current = nullptr;

// A set's previous current set, kept beside it while it is current.
struct Nesting {
    // objects must stay the first member, because RwEndBinaryObjects turns the BinaryObjects
    // pointer it handed out back into its Nesting by a cast.
    BinaryObjects objects;
    BinaryObjects* previous;
};

// Items start null with capacity 0, and storage is only made by the first RwAddToObjectList.
ObjectList* create_list() {
    auto* list = static_cast<ObjectList*>(RwAllocFromFreeList(g_list_list));
    if (!list) return nullptr;
    list->items = nullptr;
    list->capacity = 0;
    list->count = 0;
    return list;
}

void destroy_list(ObjectList* list) {
    if (!list) return;
    std::free(list->items);
    RwReturnToFreeList(g_list_list, list);
}

}  // namespace

int32_t RwOpenBinaryModule() {
    g_current = nullptr;
    g_objects_list = RwCreateFreeList("binaryobjectslist", sizeof(Nesting));
    g_list_list = RwCreateFreeList("objectlistlist", sizeof(ObjectList));
    if (!g_objects_list || !g_list_list) {
        RwDestroyFreeList(g_objects_list);
        RwDestroyFreeList(g_list_list);
        g_objects_list = g_list_list = nullptr;
        RwSetLastError(3);
        return 0;
    }
    return 1;
}

int32_t RwCloseBinaryModule() {
    RwDestroyFreeList(g_objects_list);
    RwDestroyFreeList(g_list_list);
    g_objects_list = g_list_list = nullptr;
    g_current = nullptr;
    return 1;
}

BinaryObjects* RwBeginBinaryObjects() {
    if (!g_objects_list) {
        RwSetLastError(3);
        return nullptr;
    }
    auto* nesting = static_cast<Nesting*>(RwAllocFromFreeList(g_objects_list));
    if (!nesting) return nullptr;
    BinaryObjects* o = &nesting->objects;
    *o = {};
    o->rasters = create_list();
    o->textures = create_list();
    o->materials = create_list();
    o->clumps = create_list();
    o->lights = create_list();
    // The set is made current before the lists are checked, so the RwEndBinaryObjects call on
    // failure finds it current and restores the previous set.
    nesting->previous = g_current;
    g_current = o;
    if (!o->rasters || !o->textures || !o->materials || !o->clumps || !o->lights) {
        RwEndBinaryObjects(o);
        return nullptr;
    }
    return o;
}

void RwEndBinaryObjects(BinaryObjects* objects) {
    if (!objects) return;
    if (objects->materials_referenced && objects->materials) {
        for (int32_t i = 0; i < objects->materials->count; i++)
            RwReleaseMaterial(static_cast<Material*>(objects->materials->items[i]));
    }
    destroy_list(objects->rasters);
    destroy_list(objects->textures);
    destroy_list(objects->materials);
    destroy_list(objects->clumps);
    destroy_list(objects->lights);
    auto* nesting = reinterpret_cast<Nesting*>(objects);
    if (g_current == objects) g_current = nesting->previous;
    RwReturnToFreeList(g_objects_list, nesting);
}

BinaryObjects* RwGetCurrentBinaryObjects() { return g_current; }

int32_t RwAddToObjectList(ObjectList* list, void* object) {
    // A duplicate is found by a linear search and gives 1 with the list unchanged, so an object's
    // 1-based index stays fixed once given.
    if (RwFindInObjectList(list, object)) return 1;
    if (list->count == list->capacity) {
        int32_t capacity = list->capacity == 0 ? kFirstCapacity : list->capacity + kGrowth;
        auto* items = static_cast<void**>(std::realloc(list->items, sizeof(void*) * static_cast<size_t>(capacity)));
        // On failure realloc leaves the old block in place, so the list keeps its items and
        // capacity.
        if (!items) {
            RwSetLastError(3);
            return 0;
        }
        list->items = items;
        list->capacity = capacity;
    }
    list->items[list->count++] = object;
    return 1;
}

// The index is the position plus one, which leaves 0 to mean absent; for example, the third item
// gives 3.
int32_t RwFindInObjectList(const ObjectList* list, const void* object) {
    for (int32_t i = 0; i < list->count; i++)
        if (list->items[i] == object) return i + 1;
    return 0;
}

void* RwGetFromObjectList(const ObjectList* list, int32_t index) {
    if (index < 1 || index > list->count) return nullptr;
    return list->items[index - 1];
}
