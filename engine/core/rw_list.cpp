/*
 * Manipulates the engine's intrusive singly linked list, keeping head, tail and count in step on
 * every change. Nodes are chained through their next field and no call allocates, so nodes stay
 * owned by their caller.
 */
#include "engine/core/rw_list.h"

void RwListClear(RwList* list) {
    list->head = list->tail = nullptr;
    list->count = 0;
}

void RwListPush(RwList* list, RwListNode* node) {
    node->next = list->head;
    list->head = node;
    // Pushing onto an empty list makes the node the tail as well.
    if (!list->tail) list->tail = node;
    list->count++;
}

void RwListAppend(RwList* list, RwListNode* node) {
    node->next = nullptr;
    if (list->tail) list->tail->next = node;
    else list->head = node;
    list->tail = node;
    list->count++;
}

void RwListInsertAfter(RwList* list, RwListNode* after, RwListNode* node) {
    // A null `after`, or the tail, goes through append so that tail stays correct.
    if (!after || after == list->tail) {
        RwListAppend(list, node);
        return;
    }
    node->next = after->next;
    after->next = node;
    list->count++;
}

void RwListJoin(RwList* list, RwList* from) {
    if (!from->head) return;
    if (list->tail) list->tail->next = from->head;
    else list->head = from->head;
    list->tail = from->tail;
    list->count += from->count;
    // The nodes now belong to list, so from must not keep pointing at them.
    RwListClear(from);
}

RwListNode* RwListPop(RwList* list) {
    RwListNode* node = list->head;
    if (!node) return nullptr;
    list->head = node->next;
    // Popping the only node empties the list, so tail is cleared too.
    if (!list->head) list->tail = nullptr;
    list->count--;
    node->next = nullptr;
    return node;
}

RwListNode* RwListRemoveAfter(RwList* list, RwListNode* after) {
    if (!list->head) return nullptr;
    // A null `after`, or the tail, has no following node, so the head is removed instead.
    if (!after || after == list->tail) return RwListPop(list);
    RwListNode* node = after->next;
    after->next = node->next;
    // Removing the last node makes `after` the new tail.
    if (list->tail == node) list->tail = after;
    list->count--;
    node->next = nullptr;
    return node;
}
