// Rectangle relations and MetaRect lists: chains of disjoint screen
// rectangles. A rectangle covers x .. x + width - 1 and y .. y + height - 1.
#pragma once

#include <cstdint>

#include "engine/core/rw_device.h"

struct MetaRect {
    MetaRect* next;
    RwRect rect;
};

enum : int32_t {
    kRwRectsDisjoint = 1,     // touching edges do not overlap
    kRwRectInside = 2,        // b inside a, equal rectangles included
    kRwRectContains = 3,      // b contains a without lying inside it
    kRwRectsOverlap = 4,      // partial overlap
};

int32_t RwOpenMetaRectModule();
int32_t RwCloseMetaRectModule();

int32_t RwCompareRects(const RwRect* a, const RwRect* b);
// The parts of b outside a: top and bottom bands over b's full width, then
// the side parts over the rows a covers. Returns 0..4.
int32_t RwCutRect(const RwRect* a, const RwRect* b, RwRect parts[4]);
void RwBoundRects(const RwRect* a, const RwRect* b, RwRect* out);

// Both return the list's new head (none is the empty list). Allocation
// failure: error 3 and the part is left out.
MetaRect* RwAddMetaRect(MetaRect* list, const RwRect* rect);
MetaRect* RwSubtractMetaRect(MetaRect* list, const RwRect* rect);
MetaRect* RwFreeMetaRectList(MetaRect* list);
// Hands every rectangle of the list, in order, to the driver's
// beginRectangle.
void RwBeginMetaRectRectangles(const MetaRect* list);
