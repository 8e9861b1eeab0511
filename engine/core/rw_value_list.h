// Singly linked lists of values: a list is a pointer to its first cell,
// null when empty. Cells come from the free list "singlelist". Values are
// pointer-sized so a list may hold pointers.
#pragma once

#include <cstdint>

struct RwValueCell {
    RwValueCell* next;
    intptr_t value;
};
using RwValueList = RwValueCell*;

using RwValueFn = intptr_t (*)(intptr_t value, void* user);

int32_t RwOpenValueLists();
int32_t RwCloseValueLists();

RwValueCell* RwValueListLast(RwValueList list);
int32_t RwValueListLength(RwValueList list);
int32_t RwValueListContains(RwValueList list, intptr_t value);
// Calls f for every cell in order; the last result, or the list when empty.
intptr_t RwValueListForEach(RwValueList list, RwValueFn f, void* user);
// A new cell in front; 0 is not stored; error 3 leaves the list unchanged.
RwValueList RwValueListPush(RwValueList list, intptr_t value);
RwValueList RwValueListPushUnique(RwValueList list, intptr_t value);
// A new list of the non-zero results of f, in reverse order.
RwValueList RwValueListMap(RwValueList list, RwValueFn f, void* user);
RwValueList RwValueListDropFirst(RwValueList list);
RwValueList RwValueListRemove(RwValueList list, intptr_t value);
// Calls f (may be null) for every cell, then frees every cell; null.
RwValueList RwValueListForEachAndFree(RwValueList list, RwValueFn f, void* user);
RwValueList RwValueListFree(RwValueList list);
// A copy of other followed by list.
RwValueList RwValueListCopyOnto(RwValueList list, RwValueList other);
// b appended after a's last cell; returns a (b when a is empty).
RwValueList RwValueListJoin(RwValueList a, RwValueList b);
