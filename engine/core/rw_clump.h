// Clumps: the engine's unit of geometry. A vertex table with the polygons
// over it, modelling and joint matrices under a lazily derived world
// matrix, a place in a hierarchy and in one scene, and the settings that
// steer rendering, lighting and picking.
//
// World matrix (row vectors): world = joint x modelling x parent world. It
// is valid while no modelling or joint matrix on the path to the root has
// its changed byte set; readers bring it up to date first.
#pragma once

#include <cstdint>

#include "engine/core/rw_matrix.h"
#include "engine/core/rw_vector.h"

struct Camera;
struct Material;
struct PointerArray;
struct Polygon;
struct SceneNode;
struct UserDraw;
struct Vertex;
struct VertexTable;
struct Clump;

using RwClumpRenderCallback = void (*)(Clump* clump);

struct Clump {
    Matrix world;
    Matrix inverse_world;          // kept by the lighting and the scene
    VertexTable* vertices;         // owned; slots 0..7 the box corners
    int32_t light_samplings;       // 1 facet, 2 vertex; after a kind rebuild the bit set present
    int32_t geometry_sampling;     // common geometry sampling
    int32_t polygon_count;         // user polygons (a split one counts once)
    PointerArray* drawn;           // unsplit polygons and pieces, in order of adding
    PointerArray* split;           // user polygons that were split
    int32_t lock;                  // above 0 while polygons are copied in
    int32_t plane_first_run;       // 1: the first run of the plane order is sorted
    int32_t* plane_runs;           // run lengths ended by 0; none without an order
    Polygon** plane_order;         // drawn polygons in hidden-surface order
    void* user_data;
    int32_t user_value;
    SceneNode* scene_node;
    int32_t clip_code;
    uint32_t clip_walk;            // the scene walk count when clip_code was set
    int32_t kept_extent;           // 1 + its slot among the extents the walk kept, 0 none
    int32_t light_stamp;           // 0 forces relighting
    Camera* transformed_for;       // none forces a new transformation
    int32_t camera_change_count;
    float depth_range_start;
    float depth_range_end;
    float depth_scale;
    int32_t kinds_changed;         // the render-kind summary must be rebuilt
    int32_t single_kind;
    int32_t common_render_kind;
    UserDraw* user_draws;
    int32_t tag;
    Matrix modelling;
    Matrix joint;
    Clump* parent;
    Clump* first_child;
    Clump* last_child;
    Clump* previous_sibling;
    Clump* next_sibling;
    uint32_t hints;                // container 1, hs 2, editable 4
    int32_t axis_alignment;        // 1 none, 2 zorientx, 3 zorienty, 4 xyz
    int32_t state;                 // 2 on, 1 off
    RwClumpRenderCallback render_callback;
    uint16_t relight_interval;     // 0 every render; 0x3FFF never on the interval
    uint8_t relight_counter;
    uint8_t force_relight;
    int32_t destroying;            // polygons go without per-polygon unlinking
    int32_t moved_slot;            // 1 + its place among the moved clumps, 0 when not among them
};

enum : uint32_t {
    kRwHintContainer = 1,
    kRwHintHs = 2,
    kRwHintEditable = 4,
    kRwHintBits = 7,
};
enum : int32_t {
    kRwAlignNone = 1,
    kRwAlignZOrientX = 2,
    kRwAlignZOrientY = 3,
    kRwAlignXyz = 4,
    kRwClumpOff = 1,
    kRwClumpOn = 2,
    kRwNeverRelight = 0x3FFF,
};

// What the clump module asks of the scenes and the user-draw attachments.
// Their modules install the hooks; a missing hook does nothing (and
// succeeds).
struct ClumpSceneOps {
    int32_t (*add_to_default_scene)(Clump* clump);               // a new clump
    int32_t (*add_to_scene_of)(Clump* hierarchy, Clump* other);  // a hierarchy joins other's scene
    void (*destroy_leaf)(Clump* clump);                          // the clump's leaf leaves its scene
    void (*leaf_changed)(Clump* clump);                          // a vertex was added
    void (*clump_moved)(Clump* clump);                           // its world matrix was recomputed
    void (*container_changed)(Clump* clump, bool container);     // the container hint changed
};
struct ClumpUserDrawOps {
    void (*destroy_all)(Clump* clump);
    int32_t (*duplicate_all)(const Clump* source, Clump* copy);  // 0 on failure
};
void RwSetClumpSceneOps(const ClumpSceneOps* ops);
void RwSetClumpUserDrawOps(const ClumpUserDrawOps* ops);

int32_t RwOpenClumpModule();
int32_t RwCloseClumpModule();

Clump* RwCreateClump(int32_t vertex_capacity, int32_t polygon_capacity);
int32_t RwDestroyClump(Clump* clump);
Clump* RwDuplicateClump(Clump* clump);

// Hierarchy. Adding a clump under itself or its own descendant is refused
// (error 11).
Clump* RwAddClumpChild(Clump* parent, Clump* child);
Clump* RwRemoveClumpFromParent(Clump* clump);
Clump* RwGetClumpParent(const Clump* clump);
Clump* RwGetClumpFirstChild(const Clump* clump);
Clump* RwGetClumpNextSibling(const Clump* clump);
Clump* RwGetClumpRoot(Clump* clump);
int32_t RwCountClumpChildren(const Clump* clump);

// Matrices and placement.
Clump* RwTransformClump(Clump* clump, const Matrix* matrix, int32_t mode);
Clump* RwTransformClumpJoint(Clump* clump, const Matrix* matrix, int32_t mode);
Matrix* RwGetClumpWorldMatrix(Clump* clump, Matrix* out);
Matrix* RwGetClumpJointMatrix(const Clump* clump, Matrix* out);
Matrix* RwGetClumpModellingMatrix(const Clump* clump, Matrix* out);
RwV3d* RwGetClumpPosition(Clump* clump, RwV3d* out);
float RwGetClumpDistanceToPoint(Clump* clump, const RwV3d* point);

// Geometry. Vertex indices count from 1.
int32_t RwAddClumpVertex(Clump* clump, float x, float y, float z);
int32_t RwAddEditableClumpVertex(Clump* clump, float x, float y, float z);
Polygon* RwAddClumpPolygon(Clump* clump, int32_t count, int32_t* indices);
Polygon* RwAddEditableClumpPolygon(Clump* clump, int32_t count, int32_t* indices);
int32_t RwGetClumpVertexCount(const Clump* clump);
int32_t RwGetClumpPolygonCount(const Clump* clump);
Clump* RwGetClumpLocalBounds(const Clump* clump, RwV3d* min, RwV3d* max);
Clump* RwGetClumpWorldBounds(Clump* clump, RwV3d* min, RwV3d* max);
// Merging a clump into itself is refused (error 11).
Clump* RwMergeClumpGeometry(Clump* target, Clump* source);
Clump* RwMergeEditableClumpGeometry(Clump* target, Clump* source);

// Settings.
Clump* RwSetClumpTag(Clump* clump, int32_t tag);
int32_t RwGetClumpTag(const Clump* clump);                // -1 for none
Clump* RwSetClumpUserData(Clump* clump, void* data);
void* RwGetClumpUserData(const Clump* clump);
Clump* RwSetClumpUserValue(Clump* clump, int32_t value);
int32_t RwGetClumpUserValue(const Clump* clump);
Clump* RwSetClumpState(Clump* clump, int32_t state);
int32_t RwGetClumpState(const Clump* clump);
Clump* RwSetClumpRelightRate(Clump* clump, float rate);
float RwGetClumpRelightRate(const Clump* clump);
Clump* RwSetClumpLightSampling(Clump* clump, int32_t sampling);
Clump* RwSetClumpGeometrySampling(Clump* clump, int32_t sampling);
int32_t RwGetClumpLightSampling(const Clump* clump);
int32_t RwGetClumpGeometrySampling(const Clump* clump);

// Hints: hint mode 2 with editable, else 1 with hs, else 0.
Clump* RwSetClumpHints(Clump* clump, uint32_t hints);
Clump* RwAddClumpHints(Clump* clump, uint32_t hints);
Clump* RwRemoveClumpHints(Clump* clump, uint32_t hints);
uint32_t RwGetClumpHints(const Clump* clump);
int32_t RwGetClumpHintMode(const Clump* clump);
int32_t RwSetDefaultClumpHints(uint32_t hints);
uint32_t RwGetDefaultClumpHints();
// Duplication: the target takes the source's hint mode and lock.
Clump* RwCopyClumpHintMode(const Clump* source, Clump* target);
Clump* RwSetClumpAxisAlignment(Clump* clump, int32_t alignment);
int32_t RwGetClumpAxisAlignment(const Clump* clump);

// For-each operations work on a snapshot; the pending error is set aside
// before the first call, a callback that leaves an error pending stops the
// walk (none returned, its error kept), else the set-aside error is put
// back and the first argument returned.
using RwClumpCallback = Clump* (*)(Clump* clump);
using RwClumpCallbackInt = Clump* (*)(Clump* clump, int32_t value);
using RwClumpCallbackFloat = Clump* (*)(Clump* clump, float value);
using RwClumpCallbackPointer = Clump* (*)(Clump* clump, void* value);
using RwPolygonCallback = Polygon* (*)(Polygon* polygon);
using RwPolygonCallbackInt = Polygon* (*)(Polygon* polygon, int32_t value);
using RwPolygonCallbackFloat = Polygon* (*)(Polygon* polygon, float value);
using RwPolygonCallbackPointer = Polygon* (*)(Polygon* polygon, void* value);
using RwClumpPredicate = int32_t (*)(Clump* clump);
using RwClumpPredicateInt = int32_t (*)(Clump* clump, int32_t value);
using RwClumpPredicateFloat = int32_t (*)(Clump* clump, float value);

Clump* RwForAllClumpPolygons(Clump* clump, RwPolygonCallback callback);
Clump* RwForAllClumpPolygonsWithInt(Clump* clump, RwPolygonCallbackInt callback, int32_t value);
Clump* RwForAllClumpPolygonsWithFloat(Clump* clump, RwPolygonCallbackFloat callback, float value);
Clump* RwForAllClumpPolygonsWithPointer(Clump* clump, RwPolygonCallbackPointer callback, void* value);
// Children before their parent, siblings in order.
Clump* RwForAllClumpsInHierarchy(Clump* clump, RwClumpCallback callback);
Clump* RwForAllClumpsInHierarchyWithInt(Clump* clump, RwClumpCallbackInt callback, int32_t value);
Clump* RwForAllClumpsInHierarchyWithFloat(Clump* clump, RwClumpCallbackFloat callback, float value);
Clump* RwForAllClumpsInHierarchyWithPointer(Clump* clump, RwClumpCallbackPointer callback, void* value);
// Parent first, then the children in order, depth first.
Clump* RwFindClumpByTag(Clump* clump, int32_t tag);
Polygon* RwFindClumpPolygonByTag(Clump* clump, int32_t tag);
Clump* RwFindClumpInHierarchy(Clump* clump, RwClumpPredicate predicate);
Clump* RwFindClumpInHierarchyWithInt(Clump* clump, RwClumpPredicateInt predicate, int32_t value);
Clump* RwFindClumpInHierarchyWithFloat(Clump* clump, RwClumpPredicateFloat predicate, float value);
// The user polygons in snapshot order (a heap block the caller frees).
// None with count 0 for a clump without polygons; none with count -1 and
// error 3 or 96 on failure.
Polygon** RwSnapshotClumpPolygons(const Clump* clump, int32_t* count);

// World matrices, brought up lazily from the topmost changed ancestor.
void RwSyncClumpWorldMatrix(Clump* clump);
void RwUpdateClumpWorldMatrices(Clump* clump);
void RwSyncClumpHierarchy(Clump* clump);
// The clumps whose own matrices or parent changed since their world
// matrices were last brought up to date, so that a scene syncs only them.
// When the list could not grow, every clump counts as moved from then on.
Clump* const* RwGetMovedClumps(int32_t* count, bool* every_clump);

// Kept without a caller in the game.
Vertex* RwGetClumpVertex(Clump* clump, int32_t index);
Polygon* RwGetClumpPolygon(Clump* clump, int32_t index);
Clump* RwSetClumpRenderCallback(Clump* clump, RwClumpRenderCallback callback);
RwClumpRenderCallback RwGetClumpRenderCallback(const Clump* clump);
Clump* RwSetClumpLocalBounds(Clump* clump, const RwV3d* min, const RwV3d* max);
PointerArray* RwCreateClumpPolygonOrder(Clump* clump, const int32_t* indices);
PointerArray* RwSetClumpPolygonOrder(Clump* clump, PointerArray* array);
void RwDestroyClumpPolygonOrder(PointerArray* array);
Clump* RwNormaliseClumpGeometry(Clump* clump);
Clump* RwTransformClumpVertices(Clump* clump, const Matrix* matrix);

// Clears the render caches after a clump's geometry was replaced (the
// chunk reader): relight, transform again, rebuild the render kinds.
void RwResetClumpRenderCache(Clump* clump);
