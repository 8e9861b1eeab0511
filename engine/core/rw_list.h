// The engine's intrusive singly linked list: every node's first member is
// its link, so any record that starts with an RwListNode can be listed.
#pragma once

#include <cstdint>

struct RwListNode {
    RwListNode* next;
};

struct RwList {
    RwListNode* head = nullptr;
    RwListNode* tail = nullptr;
    uint32_t count = 0;
};

void RwListClear(RwList* list);
void RwListPush(RwList* list, RwListNode* node);       // in front
void RwListAppend(RwList* list, RwListNode* node);     // at the tail
// Inserts node after "after"; after the tail appends.
void RwListInsertAfter(RwList* list, RwListNode* after, RwListNode* node);
// Moves every node of "from" behind the nodes of list; "from" becomes empty.
void RwListJoin(RwList* list, RwList* from);
RwListNode* RwListPop(RwList* list);                   // the head, or null
// Removes the node after "after"; given the tail, the head is removed.
RwListNode* RwListRemoveAfter(RwList* list, RwListNode* after);
