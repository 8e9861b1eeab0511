/*
 * Keeps singly linked lists of pointer-sized values whose cells all come from one shared free
 * list, made by RwOpenValueLists and destroyed by RwCloseValueLists. Lists travel as their head
 * pointer, so every call that can change a list returns the head the caller must keep.
 * RwValueListPush is the one place cells are made, and its refusal of 0 carries into PushUnique,
 * Map and CopyOnto. DropFirst and Remove hand cells back to the pool.
 */
#include "engine/core/rw_value_list.h"

#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"

namespace {

// The cell pool shared by every list: null before RwOpenValueLists succeeds and after
// RwCloseValueLists, when each push fails.
FreeList* g_cells = nullptr;

RwValueCell* new_cell(intptr_t value, RwValueCell* next) {
    // A missing pool and an exhausted one end alike: error 3 with the cell size, and a null cell
    // the caller must check.
    auto* cell = g_cells ? static_cast<RwValueCell*>(RwAllocFromFreeList(g_cells)) : nullptr;
    if (!cell) {
        RwSetLastError(3, sizeof(RwValueCell));
        return nullptr;
    }
    cell->next = next;
    cell->value = value;
    return cell;
}

void free_cell(RwValueCell* cell) { RwReturnToFreeList(g_cells, cell); }

}  // namespace

int32_t RwOpenValueLists() {
    g_cells = RwCreateFreeList("singlelist", sizeof(RwValueCell));
    if (!g_cells) {
        RwSetLastError(3, sizeof(RwValueCell));
        return 0;
    }
    return 1;
}

int32_t RwCloseValueLists() {
    RwDestroyFreeList(g_cells);
    g_cells = nullptr;
    return 1;
}

RwValueCell* RwValueListLast(RwValueList list) {
    if (!list) return nullptr;
    while (list->next) list = list->next;
    return list;
}

int32_t RwValueListLength(RwValueList list) {
    int32_t n = 0;
    for (; list; list = list->next) n++;
    return n;
}

int32_t RwValueListContains(RwValueList list, intptr_t value) {
    for (; list; list = list->next)
        if (list->value == value) return 1;
    return 0;
}

intptr_t RwValueListForEach(RwValueList list, RwValueFn f, void* user) {
    // An empty list never calls f, so the result is then the null head itself, 0.
    intptr_t result = reinterpret_cast<intptr_t>(list);
    for (; list; list = list->next) result = f(list->value, user);
    return result;
}

RwValueList RwValueListPush(RwValueList list, intptr_t value) {
    // Zero is refused silently and the list comes back unchanged, so Map and CopyOnto drop zero
    // values.
    if (value == 0) return list;
    RwValueCell* cell = new_cell(value, list);
    return cell ? cell : list;
}

RwValueList RwValueListPushUnique(RwValueList list, intptr_t value) {
    return RwValueListContains(list, value) ? list : RwValueListPush(list, value);
}

RwValueList RwValueListMap(RwValueList list, RwValueFn f, void* user) {
    RwValueList out = nullptr;
    for (; list; list = list->next) out = RwValueListPush(out, f(list->value, user));
    return out;
}

RwValueList RwValueListDropFirst(RwValueList list) {
    if (!list) return nullptr;
    RwValueList rest = list->next;
    free_cell(list);
    return rest;
}

RwValueList RwValueListRemove(RwValueList list, intptr_t value) {
    // link addresses whatever holds the current cell (the local head, then each next field), so
    // unlinking the first cell also moves the head returned; only the first match goes.
    RwValueCell** link = &list;
    for (RwValueCell* cell = list; cell; link = &cell->next, cell = cell->next) {
        if (cell->value != value) continue;
        *link = cell->next;
        free_cell(cell);
        break;
    }
    return list;
}

RwValueList RwValueListForEachAndFree(RwValueList list, RwValueFn f, void* user) {
    if (f)
        for (RwValueCell* cell = list; cell; cell = cell->next) f(cell->value, user);
    return RwValueListFree(list);
}

RwValueList RwValueListFree(RwValueList list) {
    while (list) list = RwValueListDropFirst(list);
    return nullptr;
}

RwValueList RwValueListCopyOnto(RwValueList list, RwValueList other) {
    // Pushing the last of other first keeps other's order in front.
    int32_t n = RwValueListLength(other);
    // Example: other (a, b, c) onto list (x) pushes c, then b, then a, giving (a, b, c, x); each
    // pass walks from other's head again, so the copy takes quadratic time.
    for (int32_t i = n - 1; i >= 0; i--) {
        RwValueCell* cell = other;
        for (int32_t k = 0; k < i; k++) cell = cell->next;
        list = RwValueListPush(list, cell->value);
    }
    return list;
}

RwValueList RwValueListJoin(RwValueList a, RwValueList b) {
    if (!a) return b;
    // The cells are shared, not copied; when a and b are the same head, a is returned as it is
    // rather than linked onto itself.
    if (!b || a == b) return a;
    RwValueListLast(a)->next = b;
    return a;
}
