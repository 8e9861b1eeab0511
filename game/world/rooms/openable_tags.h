// An openable object's tag: its kind in the ten-thousands digit, and the
// angle it stands open at (0..90) kept above the tag it was built with.
#pragma once

#include <cstdint>

enum OpenableKind { kHingedOneWay = 1, kHingedOtherWay = 2, kDrawer = 3, kHingedOtherWayToo = 4 };
constexpr int32_t kOpenableKindUnit = 10000;
constexpr int32_t kOpenAngleUnit = 100000;
inline int32_t openable_kind(int32_t tag) { return tag / kOpenableKindUnit % 10; }
inline int32_t open_angle(int32_t tag) { return tag / kOpenAngleUnit % 100; }
inline int32_t tag_as_built(int32_t tag) { return tag % kOpenAngleUnit; }
// A negative tag has no kind of 1..4.
inline bool is_openable(int32_t tag) {
    int32_t kind = openable_kind(tag);
    return kind >= kHingedOneWay && kind <= kHingedOtherWayToo;
}
inline bool is_hinged(int32_t tag) {
    int32_t kind = openable_kind(tag);
    return kind == kHingedOneWay || kind == kHingedOtherWay || kind == kHingedOtherWayToo;
}
