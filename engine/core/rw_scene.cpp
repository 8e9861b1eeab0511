/*
 * Scenes hold clumps as leaf nodes and lights on two lists; scene records come from a free list
 * and are chained, newest first, for the module's close. Adding a clump puts its leaf on the
 * scene's waiting list, and removing one flags the scene for a rebuild; the clump module and the
 * lights reach scenes only through the two hook tables installed at open. The default scene lives
 * from open to close, cannot be destroyed, and receives clumps and lights moved out of other
 * scenes. For-each calls walk a copy of the members and stop at the first callback that leaves an
 * error pending.
 */
#include "engine/core/rw_scene.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_meta_rect.h"
#include "engine/core/rw_scene_tree.h"
#include "engine/core/rw_vertex.h"

namespace {

// A new scene's light stamp, also returned for clumps outside any scene.
constexpr int32_t kStampAtCreation = 999999;

FreeList* g_scenes = nullptr;
Scene* g_default_scene = nullptr;
// All live scenes, linked through next_scene, newest first.
Scene* g_all_scenes = nullptr;

template <typename T>
T* null_argument() {
    RwSetLastError(1);
    return nullptr;
}

// A group's collector leaves the draw list at the given entry: the next
// member after it sets up the group's rectangles instead.
void hand_on_collection(Scene* scene, SceneNode* collector, int32_t at) {
    // Only the first non-null entry after the collector is looked at: if it is not a grouped
    // non-collector member, nothing is handed on and the rects stay with the collector, which
    // remove_leaf then frees.
    for (int32_t i = at + 1; i < scene->drawing_count; i++) {
        SceneNode* next = scene->drawing[i];
        if (!next) continue;
        if (!(next->flags & kRwNodeGrouped) || (next->flags & kRwNodeCollector)) return;
        next->rects = collector->rects;
        next->depth_start = collector->depth_start;
        next->depth_end = collector->depth_end;
        next->flags |= kRwNodeCollector;
        collector->rects = nullptr;
        return;
    }
}

// Remove leaf: out of the tree and the waiting list; the scene rebuilds
// from scratch at its next render.
void remove_leaf(SceneNode* leaf) {
    Scene* scene = leaf->scene;
    if (!scene) return;
    RwDetachSceneLeaf(leaf);
    // Swap-remove: the last waiting leaf fills the hole, so waiting order is not kept.
    for (int32_t i = scene->waiting_count - 1; i >= 0; i--) {
        if (scene->waiting[i] == leaf) {
            scene->waiting[i] = scene->waiting[--scene->waiting_count];
            break;
        }
    }
    // Removed by a render callback while the scene is drawn: not drawn.
    for (int32_t i = 0; i < scene->drawing_count; i++) {
        if (scene->drawing[i] != leaf) continue;
        // The slot is nulled rather than closed up, so the indices of the draw in progress stay
        // valid.
        scene->drawing[i] = nullptr;
        if (leaf->flags & kRwNodeCollector) hand_on_collection(scene, leaf, i);
        leaf->rects = RwFreeMetaRectList(leaf->rects);
        leaf->flags &= ~(kRwNodeGrouped | kRwNodeCollector | kRwNodeGroupEnd);
        break;
    }
    scene->leaf_count--;
    scene->flags |= kRwSceneRebuild;
    leaf->scene = nullptr;
}

// Add leaf: the clump joins the scene's waiting list (out of a former
// scene first). Nothing changes when memory runs out.
int32_t add_leaf(Scene* scene, Clump* clump) {
    SceneNode* leaf = clump->scene_node;
    const bool made = !leaf;
    if (made) {
        leaf = RwNewSceneNode(nullptr, kRwLeafNode);
        if (!leaf) return 0;
        leaf->flags = kRwNodeReexamine;
        leaf->clump = clump;
    }
    // Room first, so that a failure leaves the clump where it was.
    const int32_t more = leaf->scene == scene ? 0 : 1;
    if (!RwReserveSceneItems(scene, scene->leaf_count + more)) {
        if (made) RwFreeSceneNode(leaf);
        return 0;
    }
    // The container flag is rebuilt from the clump's hints each time it is added.
    if (leaf->flags & kRwNodeContainer) leaf->flags &= ~kRwNodeContainer;
    if (clump->hints & kRwHintContainer) leaf->flags |= kRwNodeContainer;
    // Even a leaf added again to its own scene is removed first, so it returns to the waiting list
    // and the scene is flagged for rebuild.
    if (leaf->scene) remove_leaf(leaf);
    clump->scene_node = leaf;
    leaf->scene = scene;
    scene->leaf_count++;
    scene->waiting[scene->waiting_count++] = leaf;
    clump->light_stamp = 0;
    return 1;
}

int32_t add_hierarchy(Scene* scene, Clump* clump) {
    // Children before their parent, depth first; a failure part way leaves the children already
    // moved where they now are.
    for (Clump* child = clump->first_child; child; child = child->next_sibling)
        if (!add_hierarchy(scene, child)) return 0;
    return add_leaf(scene, clump);
}

// Hooks of the clump module.
int32_t hook_add_to_default_scene(Clump* clump) { return add_leaf(g_default_scene, clump); }

int32_t hook_add_to_scene_of(Clump* hierarchy, Clump* other) {
    // The hierarchy follows other into its scene, or into the default scene when other has none.
    Scene* scene = other->scene_node ? other->scene_node->scene : g_default_scene;
    return add_hierarchy(scene ? scene : g_default_scene, hierarchy);
}

void hook_destroy_leaf(Clump* clump) {
    SceneNode* leaf = clump->scene_node;
    // Out of every scene list before the node is freed, so none keeps a pointer to it.
    remove_leaf(leaf);
    clump->scene_node = nullptr;
    RwFreeSceneNode(leaf);
}

void hook_leaf_changed(Clump* clump) {
    SceneNode* leaf = clump->scene_node;
    leaf->flags |= kRwNodeReexamine;
    // A clump that had no vertices waits outside the tree; with vertices
    // now it must be looked at again to be drawn.
    if (leaf->flags & kRwNodeInEmptyList) RwDetachSceneLeaf(leaf);
}

void hook_clump_moved(Clump* clump) {
    if (clump->scene_node->scene) RwDetachSceneLeaf(clump->scene_node);
}

void hook_container_changed(Clump* clump, bool container) {
    SceneNode* leaf = clump->scene_node;
    if (leaf->scene) RwDetachSceneLeaf(leaf);
    if (container) leaf->flags |= kRwNodeContainer;
    else leaf->flags &= ~kRwNodeContainer;
}

const ClumpSceneOps kClumpSceneOps = {hook_add_to_default_scene, hook_add_to_scene_of, hook_destroy_leaf,
                                      hook_leaf_changed,         hook_clump_moved,     hook_container_changed};

// What the lights and the lighting ask of scenes.
Scene* light_default_scene() { return g_default_scene; }
// Each light state has its own list: kRwOn selects on_lights, any other value off_lights.
Light** light_list(Scene* scene, int32_t state) { return state == kRwOn ? &scene->on_lights : &scene->off_lights; }
int32_t* light_stamp(Scene* scene) { return &scene->light_stamp; }
Scene* clump_scene(const Clump* clump) { return clump->scene_node ? clump->scene_node->scene : nullptr; }
int32_t depth_cue(const Scene* scene) { return scene->depth_cue; }
float depth_cue_start(const Scene* scene) { return scene->depth_cue_start; }

const LightSceneOps kLightSceneOps = {light_default_scene, light_list, light_stamp,
                                      clump_scene,         depth_cue,  depth_cue_start};

void destroy_lights(Scene* scene) {
    while (scene->off_lights) RwDestroyLight(scene->off_lights);
    while (scene->on_lights) RwDestroyLight(scene->on_lights);
}

// Destroys every clump of the scene; each hierarchy goes with its root,
// whose leaves all live here.
void destroy_clumps(Scene* scene) {
    // The tree is dissolved first so every leaf is on the waiting or empty list; each pass
    // destroys the whole hierarchy of the last waiting leaf.
    RwDissolveSceneTree(scene);
    while (scene->waiting_count > 0) RwDestroyClump(RwGetClumpRoot(scene->waiting[scene->waiting_count - 1]->clump));
    while (scene->empty_leaves) RwDestroyClump(RwGetClumpRoot(scene->empty_leaves->clump));
}

void free_scene(Scene* scene) {
    // Walks the link pointers, so the head needs no special case.
    for (Scene** link = &g_all_scenes; *link; link = &(*link)->next_scene) {
        if (*link == scene) {
            *link = scene->next_scene;
            break;
        }
    }
    std::free(scene->waiting);
    std::free(scene->drawing);
    RwReturnToFreeList(g_scenes, scene);
}

// Leaves of the tree in walk order (leaf; group members; split positive
// then negative; then a container's inner subtree).
void gather_tree(const SceneNode* n, const SceneNode** out, int32_t* count, int32_t room) {
    if (!n) return;
    if (n->type == kRwLeafNode) {
        // Each append is bounded by room, so a tree larger than leaf_count is cut short rather
        // than overrun.
        if (*count < room) out[(*count)++] = n;
    } else if (n->type == kRwGroupNode) {
        for (int32_t i = 0; i < n->member_count; i++)
            if (*count < room) out[(*count)++] = n->members[i];
    } else {
        gather_tree(n->positive, out, count, room);
        gather_tree(n->negative, out, count, room);
    }
    // The inner subtree is walked after any node type, leaves and groups included.
    gather_tree(n->inner, out, count, room);
}

void add_hierarchy_to_snapshot(Clump* clump, Clump** out, int32_t* count, int32_t room) {
    for (Clump* child = clump->first_child; child; child = child->next_sibling)
        add_hierarchy_to_snapshot(child, out, count, room);
    if (*count < room) out[(*count)++] = clump;
}

// The scene's clumps for a for-each (a heap block the caller frees); none
// with error 3.
Clump** snapshot_clumps(const Scene* scene, int32_t* count) {
    const int32_t room = scene->leaf_count;
    *count = 0;
    // At least one slot is asked for, so an empty scene never calls malloc with 0.
    auto** clumps = static_cast<Clump**>(std::malloc(sizeof(Clump*) * (room > 0 ? room : 1)));
    auto** leaves = static_cast<const SceneNode**>(std::malloc(sizeof(SceneNode*) * (room > 0 ? room : 1)));
    if (!clumps || !leaves) {
        std::free(clumps);
        std::free(leaves);
        RwSetLastError(3, sizeof(Clump*) * room);
        return nullptr;
    }
    int32_t n = 0;
    gather_tree(scene->root, leaves, &n, room);
    // Tree leaves first, then waiting leaves, then the empty-leaf list, which is chained through
    // inner.
    for (int32_t i = 0; i < scene->waiting_count && n < room; i++) leaves[n++] = scene->waiting[i];
    for (const SceneNode* e = scene->empty_leaves; e && n < room; e = e->inner) leaves[n++] = e;
    // Only leaves of root clumps start a hierarchy walk, which lists children before their root;
    // leaves of child clumps add nothing themselves.
    for (int32_t i = 0; i < n; i++)
        if (!leaves[i]->clump->parent) add_hierarchy_to_snapshot(leaves[i]->clump, clumps, count, room);
    std::free(leaves);
    return clumps;
}

// The for-each protocol: the pending error is set aside before the first
// call and put back at the end unless a callback left one pending.
struct HeldError {
    int32_t code = RwTakeLastError();
    int32_t raw = RwGetRawLastError();
    // Restored only when an error was pending before the walk.
    void put_back() const {
        if (code) RwRestoreLastError(raw);
    }
};

template <typename Call>
Scene* for_all_clumps(Scene* scene, bool has_callback, Call call) {
    if (!scene || !has_callback) return null_argument<Scene>();
    // An empty scene calls nothing and returns the scene without error.
    if (scene->leaf_count == 0) return scene;
    int32_t count = 0;
    Clump** clumps = snapshot_clumps(scene, &count);
    if (!clumps) return nullptr;
    const HeldError held;
    for (int32_t i = 0; i < count; i++) {
        call(clumps[i]);
        // A callback that leaves an error pending ends the walk: null is returned and the error
        // set aside is not put back.
        if (RwPeekLastError()) {
            std::free(clumps);
            return nullptr;
        }
    }
    std::free(clumps);
    held.put_back();
    return scene;
}

template <typename Call>
Scene* for_all_lights(Scene* scene, bool has_callback, Call call) {
    if (!scene || !has_callback) return null_argument<Scene>();
    // Counted first so the array fits both lists exactly.
    const int32_t count = RwCountSceneLights(scene);
    if (count == 0) return scene;
    auto** lights = static_cast<Light**>(std::malloc(sizeof(Light*) * count));
    if (!lights) {
        RwSetLastError(3, sizeof(Light*) * count);
        return nullptr;
    }
    int32_t n = 0;
    // Off lights are visited before on lights, as the lists stood when the walk began.
    for (Light* l = scene->off_lights; l; l = l->next) lights[n++] = l;
    for (Light* l = scene->on_lights; l; l = l->next) lights[n++] = l;
    const HeldError held;
    for (int32_t i = 0; i < n; i++) {
        call(lights[i]);
        if (RwPeekLastError()) {
            std::free(lights);
            return nullptr;
        }
    }
    std::free(lights);
    held.put_back();
    return scene;
}

}  // namespace

int32_t RwOpenSceneModule() {
    g_scenes = RwCreateFreeList("scenelist", sizeof(Scene));
    if (!g_scenes) {
        RwSetLastError(3, sizeof(Scene));
        return 0;
    }
    // The scene-node module opens before the default scene is made.
    if (!RwOpenSceneNodes()) return 0;
    g_default_scene = RwCreateScene();
    if (!g_default_scene) return 0;
    RwSetClumpSceneOps(&kClumpSceneOps);
    // A stand-in installed by whoever runs the lights without scenes stays.
    if (!RwGetLightSceneOps()) RwSetLightSceneOps(&kLightSceneOps);
    return 1;
}

int32_t RwCloseSceneModule() {
    // Scenes the application left behind go too, with what they hold.
    while (g_all_scenes && g_all_scenes != g_default_scene) RwDestroyScene(g_all_scenes);
    while (g_all_scenes && g_all_scenes->next_scene) RwDestroyScene(g_all_scenes->next_scene);
    // By now only the default scene is left; its lights go before its clumps, the reverse of
    // RwEmptyDefaultScene.
    if (g_default_scene) {
        destroy_lights(g_default_scene);
        destroy_clumps(g_default_scene);
        free_scene(g_default_scene);
        g_default_scene = nullptr;
    }
    RwSetClumpSceneOps(nullptr);
    // The light hooks are removed only if they are this module's own.
    if (RwGetLightSceneOps() == &kLightSceneOps) RwSetLightSceneOps(nullptr);
    RwCloseSceneNodes();
    RwDestroyFreeList(g_scenes);
    g_scenes = nullptr;
    return 1;
}

void RwEmptyDefaultScene() {
    if (!g_default_scene) return;
    destroy_clumps(g_default_scene);
    destroy_lights(g_default_scene);
}

Scene* RwCreateScene() {
    auto* scene = static_cast<Scene*>(RwAllocFromFreeList(g_scenes));
    if (!scene) return nullptr;
    std::memset(scene, 0, sizeof *scene);
    // Each list starts with one slot; waiting_capacity records the waiting list's, and later
    // growth is left to RwReserveSceneItems.
    scene->waiting = static_cast<SceneNode**>(std::malloc(sizeof(SceneNode*)));
    scene->drawing = static_cast<SceneNode**>(std::malloc(sizeof(SceneNode*)));
    if (!scene->waiting || !scene->drawing) {
        std::free(scene->waiting);
        std::free(scene->drawing);
        RwReturnToFreeList(g_scenes, scene);
        RwSetLastError(3, sizeof(SceneNode*));
        return nullptr;
    }
    scene->waiting_capacity = 1;
    scene->light_stamp = kStampAtCreation;
    scene->depth_cue = kRwOff;
    scene->depth_cue_start = 1.0f;
    scene->next_scene = g_all_scenes;
    g_all_scenes = scene;
    return scene;
}

int32_t RwDestroyScene(Scene* scene) {
    if (!scene) {
        RwSetLastError(1);
        return 0;
    }
    // The default scene lives until the module closes: error 26.
    if (scene == g_default_scene) {
        RwSetLastError(26);
        return 0;
    }
    destroy_lights(scene);
    destroy_clumps(scene);
    free_scene(scene);
    return 1;
}

Scene* RwGetDefaultScene() { return g_default_scene; }

Scene* RwAddClumpToScene(Scene* scene, Clump* clump) {
    if (!scene || !clump) return null_argument<Scene>();
    if (clump->parent) {
        RwSetLastError(15);
        return nullptr;
    }
    return add_hierarchy(scene, clump) ? scene : nullptr;
}

Clump* RwRemoveClumpFromScene(Clump* clump) {
    if (!clump) return null_argument<Clump>();
    // Removing means moving to the default scene, so a clump already there is error 26 and a child
    // clump, which moves with its root, is error 15.
    if (clump->scene_node && clump->scene_node->scene == g_default_scene) {
        RwSetLastError(26);
        return nullptr;
    }
    if (clump->parent) {
        RwSetLastError(15);
        return nullptr;
    }
    return add_hierarchy(g_default_scene, clump) ? clump : nullptr;
}

Scene* RwAddLightToScene(Scene* scene, Light* light) {
    if (!scene || !light) return null_argument<Scene>();
    RwLinkLightToScene(light, scene);
    return scene;
}

Light* RwMoveLightToDefaultScene(Light* light) {
    if (!light) return null_argument<Light>();
    // A light already in the default scene is error 26.
    if (light->scene == g_default_scene) {
        RwSetLastError(26);
        return nullptr;
    }
    RwLinkLightToScene(light, g_default_scene);
    return light;
}

Scene* RwGetClumpScene(const Clump* clump) {
    if (!clump) return null_argument<Scene>();
    return clump_scene(clump);
}

Scene* RwGetLightScene(const Light* light) {
    if (!light) return null_argument<Scene>();
    return light->scene;
}

Light* RwGetClumpSceneLights(const Clump* clump) {
    if (!clump) return null_argument<Light>();
    Scene* scene = clump_scene(clump);
    return scene ? scene->on_lights : nullptr;
}

int32_t RwGetClumpSceneLightStamp(const Clump* clump) {
    if (!clump) {
        RwSetLastError(1);
        // A null clump still gets the creation stamp, with error 1.
        return kStampAtCreation;
    }
    Scene* scene = clump_scene(clump);
    return scene ? scene->light_stamp : kStampAtCreation;
}

int32_t RwSetSceneDepthCue(Scene* scene, int32_t mode) {
    if (!scene) {
        RwSetLastError(1);
        return 0;
    }
    // The light stamp advances only when depth cueing turns from on to off.
    if (scene->depth_cue == kRwOn && mode == kRwOff) scene->light_stamp++;
    scene->depth_cue = mode;
    return 1;
}

int32_t RwGetSceneDepthCue(const Scene* scene) {
    if (!scene) {
        RwSetLastError(1);
        return 0;
    }
    return scene->depth_cue;
}

int32_t RwSetSceneDepthCueStart(Scene* scene, float start) {
    if (!scene) {
        RwSetLastError(1);
        return 0;
    }
    scene->depth_cue_start = start;
    return 1;
}

float RwGetSceneDepthCueStart(const Scene* scene) {
    if (!scene) {
        RwSetLastError(1);
        return 0.0f;
    }
    return scene->depth_cue_start;
}

Scene* RwSetSceneUserData(Scene* scene, intptr_t data) {
    if (!scene) return null_argument<Scene>();
    scene->user_data = data;
    return scene;
}

intptr_t RwGetSceneUserData(const Scene* scene) {
    if (!scene) {
        RwSetLastError(1);
        return 0;
    }
    return scene->user_data;
}

int32_t RwCountSceneClumps(const Scene* scene) {
    if (!scene) {
        RwSetLastError(1);
        return -1;
    }
    if (scene->leaf_count == 0) return 0;
    int32_t count = 0;
    auto** leaves = static_cast<const SceneNode**>(std::malloc(sizeof(SceneNode*) * scene->leaf_count));
    if (!leaves) {
        RwSetLastError(3, sizeof(SceneNode*) * scene->leaf_count);
        return -1;
    }
    // The tree is gathered only to be counted; the total is leaves, one per clump, plus the
    // waiting and empty leaves.
    gather_tree(scene->root, leaves, &count, scene->leaf_count);
    std::free(leaves);
    count += scene->waiting_count;
    for (const SceneNode* e = scene->empty_leaves; e; e = e->inner) count++;
    return count;
}

int32_t RwCountSceneLights(const Scene* scene) {
    if (!scene) {
        RwSetLastError(1);
        return -1;
    }
    int32_t count = 0;
    for (const Light* l = scene->off_lights; l; l = l->next) count++;
    for (const Light* l = scene->on_lights; l; l = l->next) count++;
    return count;
}

Scene* RwForAllClumpsInScene(Scene* scene, RwSceneClumpCallback callback) {
    // The callback's result is ignored; only a pending error stops the walk. The extra value is
    // captured by reference for each call.
    return for_all_clumps(scene, callback != nullptr, [&](Clump* c) { callback(c); });
}

Scene* RwForAllClumpsInSceneWithInt(Scene* scene, RwSceneClumpCallbackInt callback, int32_t value) {
    return for_all_clumps(scene, callback != nullptr, [&](Clump* c) { callback(c, value); });
}

Scene* RwForAllClumpsInSceneWithLong(Scene* scene, RwSceneClumpCallbackLong callback, long value) {
    return for_all_clumps(scene, callback != nullptr, [&](Clump* c) { callback(c, value); });
}

Scene* RwForAllClumpsInSceneWithFloat(Scene* scene, RwSceneClumpCallbackFloat callback, float value) {
    return for_all_clumps(scene, callback != nullptr, [&](Clump* c) { callback(c, value); });
}

Scene* RwForAllClumpsInSceneWithPointer(Scene* scene, RwSceneClumpCallbackPointer callback, void* value) {
    return for_all_clumps(scene, callback != nullptr, [&](Clump* c) { callback(c, value); });
}

Scene* RwForAllLightsInScene(Scene* scene, RwSceneLightCallback callback) {
    return for_all_lights(scene, callback != nullptr, [&](Light* l) { callback(l); });
}

Scene* RwForAllLightsInSceneWithInt(Scene* scene, RwSceneLightCallbackInt callback, int32_t value) {
    return for_all_lights(scene, callback != nullptr, [&](Light* l) { callback(l, value); });
}

Scene* RwForAllLightsInSceneWithFloat(Scene* scene, RwSceneLightCallbackFloat callback, float value) {
    return for_all_lights(scene, callback != nullptr, [&](Light* l) { callback(l, value); });
}

Scene* RwForAllLightsInSceneWithPointer(Scene* scene, RwSceneLightCallbackPointer callback, void* value) {
    return for_all_lights(scene, callback != nullptr, [&](Light* l) { callback(l, value); });
}
