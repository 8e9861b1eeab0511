/*
 * Keeps lists of disjoint rectangles. Adding drops or splits whatever part of a rectangle is
 * already covered, and subtracting splits the existing rectangles around the one removed. Both
 * walk the list recursively from the head, compare with RwCompareRects, split with RwCutRect and
 * return the new head. Nodes come from one free list made by the module open, which must run
 * before any list is built.
 */
#include "engine/core/rw_meta_rect.h"

#include <algorithm>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"

namespace {

FreeList* g_meta_rects = nullptr;

// Sums in 64 bits so x + width cannot overflow; the result is one past the last covered column or
// row.
int64_t right(const RwRect& r) { return int64_t{r.x} + r.width; }
int64_t bottom(const RwRect& r) { return int64_t{r.y} + r.height; }

MetaRect* new_meta_rect(const RwRect& rect, MetaRect* next) {
    auto* node = static_cast<MetaRect*>(RwAllocFromFreeList(g_meta_rects));
    if (!node) return nullptr;
    node->next = next;
    node->rect = rect;
    return node;
}

void free_meta_rect(MetaRect* node) { RwReturnToFreeList(g_meta_rects, node); }

// Keeps the head's rectangle as the first part and adds the others to
// the rest of the list; no part left frees the head.
MetaRect* replace_by_parts(MetaRect* head, const RwRect* parts, int32_t count) {
    if (count == 0) {
        MetaRect* rest = head->next;
        free_meta_rect(head);
        return rest;
    }
    head->rect = parts[0];
    // Cut parts are disjoint from one another and from the head's new rectangle, so each extra
    // part only needs adding against the rest.
    for (int32_t i = 1; i < count; i++) head->next = RwAddMetaRect(head->next, &parts[i]);
    return head;
}

}  // namespace

int32_t RwOpenMetaRectModule() {
    g_meta_rects = RwCreateFreeList("metarectlist", sizeof(MetaRect));
    return g_meta_rects ? 1 : 0;
}

int32_t RwCloseMetaRectModule() {
    RwDestroyFreeList(g_meta_rects);
    g_meta_rects = nullptr;
    return 1;
}

int32_t RwCompareRects(const RwRect* a, const RwRect* b) {
    // Edges are exclusive: a at x 0 with width 10 has right 10, so b at x 10 only touches it and
    // counts as disjoint. The inside test comes first, so equal rectangles report inside.
    if (right(*a) <= b->x || right(*b) <= a->x || bottom(*a) <= b->y || bottom(*b) <= a->y) return kRwRectsDisjoint;
    if (b->x >= a->x && b->y >= a->y && right(*b) <= right(*a) && bottom(*b) <= bottom(*a)) return kRwRectInside;
    if (a->x >= b->x && a->y >= b->y && right(*a) <= right(*b) && bottom(*a) <= bottom(*b)) return kRwRectContains;
    return kRwRectsOverlap;
}

// Callers pass only overlapping rectangles. Example: a {2,2,4,4} and b {0,0,10,10} give the top
// band {0,0,10,2}, the bottom band {0,6,10,4}, then the sides {0,2,2,4} and {6,2,4,4} over rows
// 2..5.
int32_t RwCutRect(const RwRect* a, const RwRect* b, RwRect parts[4]) {
    int32_t n = 0;
    RwRect copy = *b;
    if (copy.y < a->y) {
        parts[n++] = {copy.x, copy.y, copy.width, a->y - copy.y};
        copy.height -= a->y - copy.y;
        copy.y = a->y;
    }
    if (bottom(*a) < bottom(copy)) {
        int32_t a_bottom = a->y + a->height;
        parts[n++] = {copy.x, a_bottom, copy.width, copy.y + copy.height - a_bottom};
        copy.height = a_bottom - copy.y;
    }
    if (copy.x < a->x) {
        parts[n++] = {copy.x, copy.y, a->x - copy.x, copy.height};
        copy.width -= a->x - copy.x;
        copy.x = a->x;
    }
    if (right(*a) < right(copy)) {
        int32_t a_right = a->x + a->width;
        parts[n++] = {a_right, copy.y, copy.x + copy.width - a_right, copy.height};
    }
    return n;
}

void RwBoundRects(const RwRect* a, const RwRect* b, RwRect* out) {
    int64_t x0 = std::min(a->x, b->x);
    int64_t y0 = std::min(a->y, b->y);
    int64_t x1 = std::max(right(*a), right(*b));
    int64_t y1 = std::max(bottom(*a), bottom(*b));
    *out = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
            static_cast<int32_t>(y1 - y0)};
}

MetaRect* RwAddMetaRect(MetaRect* list, const RwRect* rect) {
    if (rect->width <= 0 || rect->height <= 0) return list;
    if (!list) return new_meta_rect(*rect, nullptr);   // none: error 3, rect dropped
    RwRect parts[4];
    switch (RwCompareRects(&list->rect, rect)) {
    case kRwRectsDisjoint:
        // A rectangle that meets no node reaches the empty end and becomes the last node.
        list->next = RwAddMetaRect(list->next, rect);
        return list;
    case kRwRectInside:
        return list;
    case kRwRectContains: {
        // The head lies wholly inside the new rectangle, so it is dropped and the new rectangle
        // goes on through the rest.
        MetaRect* rest = list->next;
        free_meta_rect(list);
        return RwAddMetaRect(rest, rect);
    }
    default: {
        int32_t n = RwCutRect(&list->rect, rect, parts);
        if (n == 3) {
            // Cheaper the other way round: the head shrinks to its part
            // outside the new rectangle, which is added whole.
            RwRect head_parts[4];
            // Example: head {0,0,10,10} and new {5,-5,10,20} would cut into three parts, but
            // cutting the head by the new rectangle leaves only {0,0,5,10}. The head shrinks to
            // that, and the re-added rectangle is then disjoint from it and moves on.
            int32_t m = RwCutRect(rect, &list->rect, head_parts);
            list = replace_by_parts(list, head_parts, m);
            return RwAddMetaRect(list, rect);
        }
        for (int32_t i = 0; i < n; i++) list->next = RwAddMetaRect(list->next, &parts[i]);
        return list;
    }
    }
}

MetaRect* RwSubtractMetaRect(MetaRect* list, const RwRect* rect) {
    if (!list || (rect->width <= 0 && rect->height <= 0)) return list;
    RwRect parts[4];
    switch (RwCompareRects(&list->rect, rect)) {
    case kRwRectsDisjoint:
        list->next = RwSubtractMetaRect(list->next, rect);
        return list;
    case kRwRectInside:
        // The removed rectangle lies inside the head, and list nodes are disjoint, so no other
        // node can meet it and the walk ends here.
        return replace_by_parts(list, parts, RwCutRect(rect, &list->rect, parts));
    case kRwRectContains: {
        MetaRect* rest = list->next;
        free_meta_rect(list);
        return RwSubtractMetaRect(rest, rect);
    }
    default: {
        // The parts lie outside the rectangle; only the rest can still
        // overlap it.
        MetaRect* rest = RwSubtractMetaRect(list->next, rect);
        list->next = rest;
        return replace_by_parts(list, parts, RwCutRect(rect, &list->rect, parts));
    }
    }
}

// Returns null so a caller can clear its head in one assignment.
MetaRect* RwFreeMetaRectList(MetaRect* list) {
    while (list) {
        MetaRect* next = list->next;
        free_meta_rect(list);
        list = next;
    }
    return nullptr;
}

void RwBeginMetaRectRectangles(const MetaRect* list) {
    void (*begin)(const RwRect*) = g_rw_engine->device.beginRectangle;
    // A driver without beginRectangle gets nothing.
    if (!begin) return;
    for (; list; list = list->next) begin(&list->rect);
}
