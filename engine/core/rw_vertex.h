// Vertices and vertex tables. Slots 0..7 of a table hold the corners of the
// bounding box; user vertex k (1, 2, ...) lives in slot k + 7, so the index
// of a slot is slot - 7 (the corners are -7..0).
//
// Corner slot i: x is the maximum when bit 0 of i is set, else the minimum;
// y the minimum when bit 1 is set, else the maximum; z the minimum when
// bit 2 is set, else the maximum.
#pragma once

#include <cstdint>

#include "engine/core/rw_vector.h"

struct Clump;
struct Polygon;

// Vertex flags: the clip code in bits 0..5; 0x20 also marks a vertex added
// while a clump is being built.
enum : uint8_t {
    kRwVertexBuilding = 0x20,
    kRwVertexNormalSet = 0x40,
    kRwVertexMoved = 0x80,
};

struct Vertex {
    RwV3d position;           // clump space
    RwV3d camera_position;    // written by the driver's transform
    int32_t screen_x;         // 16.16
    int32_t screen_y;
    int32_t depth;            // device depth, larger is nearer
    RwV3d surface;            // ambient, diffuse, specular averaged over its polygons' materials
    uint8_t flags;
    RwV3d normal;
    int32_t shade[3];         // 16.16, written by the lighting
    int32_t u, v;             // 16.16
    uint16_t polygon_count;
    uint16_t polygon_capacity;
    Polygon** polygons;       // heap
};

struct VertexTable {
    Clump* owner;             // none while free
    int32_t capacity;         // slots, 8 + room for user vertices
    int32_t used;             // slots in use, at least 8
    Vertex vertices[];
};

constexpr int32_t kRwBoxCorners = 8;
// The u and v words of every user slot of a new table (0.4921875 as read).
constexpr int32_t kRwNewVertexCoordinate = 0x7f00;

// Raised whenever any table's box may have changed: the scenes check their
// leaves' copies of the boxes again.
extern uint32_t g_rw_vertex_box_changes;

// Device depth: the near end of a camera's depth range maps to
// kRwDepthNear, the far end to kRwDepthFar; the depth scale's numerator is
// their difference.
constexpr int32_t kRwDepthNear = 0x7fffff00;
constexpr int32_t kRwDepthFar = 0x1000000;
constexpr float kRwDepthScaleNumerator = 2130706176.0f;

// What a table's owner (the clump) does when its table grows or gains a
// vertex. The clump module installs them; without them an owned table
// cannot grow.
struct VertexTableOwnerOps {
    // Calls fn for every polygon entered into the owner (the split pieces
    // are reached from them).
    void (*for_each_polygon)(Clump* owner, void (*fn)(Polygon* polygon, void* data), void* data);
    // The owner takes the grown table.
    void (*take_table)(Clump* owner, VertexTable* table);
    // A vertex was added: the owner transforms all vertices at its next render.
    void (*vertices_added)(Clump* owner);
};
void RwSetVertexTableOwnerOps(const VertexTableOwnerOps* ops);

// Room for n user vertices (n below 1 gives 16); error 3 on failure.
VertexTable* RwCreateVertexTable(int32_t n);
// Frees a table that has no owner, with its vertices' polygon arrays.
void RwDestroyVertexTable(VertexTable* table);
int32_t RwGetVertexIndex(const VertexTable* table, const Vertex* vertex);
Vertex* RwGetVertexRecord(VertexTable* table, int32_t index);
// Number of user vertices.
inline int32_t RwGetUserVertexCount(const VertexTable* table) { return table->used - kRwBoxCorners; }
void RwGrowVertexTableBox(VertexTable* table, const RwV3d* point);
// Appends a vertex; a full table is replaced by one half as large again
// (*table then points to the new one). The new user index, 0 on failure.
int32_t RwAppendVertex(VertexTable** table, float x, float y, float z);

// A vertex's polygon array; both recompute the vertex normal and surface.
// Adding returns 0 with error 3 (memory) or 97 (borrowed array).
int32_t RwAddVertexPolygon(Vertex* vertex, Polygon* polygon);
void RwRemoveVertexPolygon(Vertex* vertex, Polygon* polygon);
void RwRecomputeVertexNormal(Vertex* vertex);
void RwRecomputeVertexSurface(Vertex* vertex);
// Points every vertex of the polygon and its split pieces at the record of
// the same index in another table.
void RwRepointPolygon(Polygon* polygon, const VertexTable* from, VertexTable* to);
