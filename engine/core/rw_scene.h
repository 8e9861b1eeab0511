// Scenes: sets of clumps and lights. The clumps sit in a spatial tree whose
// split nodes are planes separating two subtrees, so that walking the far
// side first gives a painter's order between separated clumps; clumps that
// cannot be separated form groups the driver draws with its sorted
// renderers inside their screen rectangles; containers (rooms) hold the
// clumps inside them in an inner subtree drawn after them.
//
// Every clump and every light is in exactly one scene. The engine makes a
// default scene when it opens; new clumps and lights start there.
//
// Errors: 1 null argument, 3 no memory (the counts are restored), 15 a
// clump with a parent added or removed, 26 the default scene destroyed or
// something already in it moved there, 92 no current camera to render
// through, 98 a scene item that is not a leaf.
#pragma once

#include <cstdint>

struct Camera;
struct Clump;
struct Light;
struct MetaRect;
struct SceneNode;

// Scene flags.
enum : uint32_t {
    kRwSceneRebuild = 0x1,         // rebuild the tree from scratch
    kRwSceneRebuilding = 0x2,      // new splits allowed, straddling nodes grouped
    kRwSceneForcedOverlap = 0x4,   // an overlap was forced: rebuild from scratch next time
};

// Node flags.
enum : uint32_t {
    kRwNodeInserted = 0x01,
    kRwNodeReexamine = 0x02,       // the clump's box must be looked at again
    kRwNodeContainer = 0x04,
    kRwNodeEmpty = 0x08,           // the clump has no vertices
    kRwNodeOverlaps = 0x10,        // drawn in a sorted group
    kRwNodeGrouped = 0x20,         // drawn in a sorted group in this walk
    kRwNodeCollector = 0x40,       // collects a sorted group in this walk
    kRwNodeGroupEnd = 0x80,        // last item of a sorted group in the draw list
    kRwNodeInEmptyList = 0x100,    // kept in the scene's list of empty leaves
    // Never culled by its bounds: a container, a clump that turns toward
    // the camera or whose box changed in the tree, or one of these below.
    kRwNodeKeep = 0x200,
};

enum : int32_t { kRwLeafNode = 1, kRwGroupNode = 2, kRwSplitNode = 3 };

struct Scene {
    uint32_t flags;
    SceneNode* root;               // none when empty
    SceneNode* empty_leaves;       // linked through inner
    // Leaves waiting for insertion; during a walk the draw list follows
    // them in the same array.
    SceneNode** waiting;
    Light* off_lights;
    Light* on_lights;
    int32_t light_stamp;           // raised whenever the lighting changes
    int32_t waiting_count;
    int32_t leaf_count;            // clumps in the scene
    intptr_t user_data;
    int32_t depth_cue;             // 1 off, 2 on
    float depth_cue_start;
    int32_t waiting_capacity;      // entries of the waiting array, at least the leaf count
    // The walk's draw list while it is drawn, apart from the waiting list:
    // what render callbacks move, add or remove meanwhile waits for the
    // next render. Entries of clumps removed meanwhile are none. As many
    // entries as the waiting array.
    SceneNode** drawing;
    int32_t drawing_count;
    Scene* next_scene;             // every scene, so that the engine's close frees them all
    uint32_t boxes_checked;        // g_rw_vertex_box_changes when the leaves' boxes were last compared
};

struct SceneNode {
    uint32_t flags;
    float depth_start, depth_end;  // a collector's z range in this walk
    float near_z, far_z;           // a grouped leaf's own z range in this walk
    MetaRect* rects;               // a collector's screen rectangles
    SceneNode* collector;          // on an item marked kRwNodeGroupEnd
    SceneNode* inner;              // container: inner subtree; empty leaf: next empty leaf
    SceneNode* parent;             // split, group or container above; none for the root
    Scene* scene;
    // Min x, max x, min y, max y, min z, max z: clump space for a leaf,
    // world space for a group or split.
    float box[6];
    float extent[3];
    float size;                    // squared extent after the world matrix; -1 when empty
    int32_t type;                  // kRwLeafNode, kRwGroupNode, kRwSplitNode
    Clump* clump;                  // leaf
    int32_t member_count;          // group
    SceneNode** members;
    uint32_t walk;                 // split: bit 0 first child walked, bit 1 inner subtree walked
    // Split: unit axis, -(minimum of the positive child along it),
    // -(maximum of the negative child).
    float plane[5];
    SceneNode* positive;
    SceneNode* negative;
    float bounds[6];               // leaf: its box in world space, as box is ordered
    uint32_t culled_walk;          // split or group: the walk that last culled it whole
};

int32_t RwOpenSceneModule();
int32_t RwCloseSceneModule();
// The display close: destroys the default scene's clumps and lights.
void RwEmptyDefaultScene();

Scene* RwCreateScene();
// Destroys its lights, its clumps and the scene (error 26 for the default).
int32_t RwDestroyScene(Scene* scene);
Scene* RwGetDefaultScene();

// Adds the clump's hierarchy (children first). Error 15 for a child clump.
Scene* RwAddClumpToScene(Scene* scene, Clump* clump);
// Moves the hierarchy to the default scene.
Clump* RwRemoveClumpFromScene(Clump* clump);
Scene* RwAddLightToScene(Scene* scene, Light* light);
Light* RwMoveLightToDefaultScene(Light* light);

Scene* RwGetClumpScene(const Clump* clump);
Scene* RwGetLightScene(const Light* light);
Light* RwGetClumpSceneLights(const Clump* clump);
// 999999 for none.
int32_t RwGetClumpSceneLightStamp(const Clump* clump);

// 1 off, 2 on; switching it off raises the light stamp.
int32_t RwSetSceneDepthCue(Scene* scene, int32_t mode);
int32_t RwGetSceneDepthCue(const Scene* scene);
int32_t RwSetSceneDepthCueStart(Scene* scene, float start);
float RwGetSceneDepthCueStart(const Scene* scene);
Scene* RwSetSceneUserData(Scene* scene, intptr_t data);
intptr_t RwGetSceneUserData(const Scene* scene);

int32_t RwCountSceneClumps(const Scene* scene);
int32_t RwCountSceneLights(const Scene* scene);

// For-each on a snapshot (tree leaves, waiting leaves, empty leaves; each
// root clump's whole hierarchy, children before parents). The pending
// error is set aside first; a callback leaving an error pending stops the
// walk (none returned, its error kept); else the set-aside error is put
// back and the scene returned.
using RwSceneClumpCallback = Clump* (*)(Clump* clump);
using RwSceneClumpCallbackInt = Clump* (*)(Clump* clump, int32_t value);
using RwSceneClumpCallbackLong = Clump* (*)(Clump* clump, long value);
using RwSceneClumpCallbackFloat = Clump* (*)(Clump* clump, float value);
using RwSceneClumpCallbackPointer = Clump* (*)(Clump* clump, void* value);
Scene* RwForAllClumpsInScene(Scene* scene, RwSceneClumpCallback callback);
Scene* RwForAllClumpsInSceneWithInt(Scene* scene, RwSceneClumpCallbackInt callback, int32_t value);
Scene* RwForAllClumpsInSceneWithLong(Scene* scene, RwSceneClumpCallbackLong callback, long value);
Scene* RwForAllClumpsInSceneWithFloat(Scene* scene, RwSceneClumpCallbackFloat callback, float value);
Scene* RwForAllClumpsInSceneWithPointer(Scene* scene, RwSceneClumpCallbackPointer callback, void* value);
// Off lights first, then the on lights.
using RwSceneLightCallback = Light* (*)(Light* light);
using RwSceneLightCallbackInt = Light* (*)(Light* light, int32_t value);
using RwSceneLightCallbackFloat = Light* (*)(Light* light, float value);
using RwSceneLightCallbackPointer = Light* (*)(Light* light, void* value);
Scene* RwForAllLightsInScene(Scene* scene, RwSceneLightCallback callback);
Scene* RwForAllLightsInSceneWithInt(Scene* scene, RwSceneLightCallbackInt callback, int32_t value);
Scene* RwForAllLightsInSceneWithFloat(Scene* scene, RwSceneLightCallbackFloat callback, float value);
Scene* RwForAllLightsInSceneWithPointer(Scene* scene, RwSceneLightCallbackPointer callback, void* value);

// Draws the scene back to front through the current camera, between the
// begin and the end of its update. None on failure.
Scene* RwRenderScene(Scene* scene);
