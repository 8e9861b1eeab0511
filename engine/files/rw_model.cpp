// The modelling interface: parse contexts, models, clump levels and their
// merge, vertices and polygons, parts, prototypes, clump settings.
// Material setters are in rw_model_material.cpp, transforms in
// rw_model_transform.cpp, primitives in rw_primitive.cpp.
#include "engine/files/rw_model.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_vertex.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix_stack.h"
#include "engine/core/rw_plane_tree.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_split.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_texture_coords.h"
#include "engine/files/rw_model_level.h"

namespace {

// Room given to the joint matrix stack when RwOpenScriptModule creates it.
constexpr int32_t kJointStackEntries = 8;
// Starting size of each level's entries array; push_entry grows it by half when full.
constexpr int32_t kFirstEntries = 8;
// RwClumpBegin creates each level's own clump with room for this many vertices and the count below
// for polygons.
constexpr int32_t kLevelVertices = 256;
constexpr int32_t kLevelPolygons = 8;

FreeList* g_creation_list = nullptr;
FreeList* g_parse_list = nullptr;
FreeList* g_prototype_list = nullptr;
MatrixStack* g_joint_stack = nullptr;
// Parse contexts form a doubly linked list from the base context, pushed by RwOpenScriptModule, up
// to the top one that the modelling calls use.
ParseContext* g_bottom_context = nullptr;
ParseContext* g_top_context = nullptr;

RwModelSettings current_settings() {
    return {RwGetTraceMode(), RwGetTextureDithering(), RwGetTextureGammaCorrection(), RwGetTextureIndexMode(),
            RwGetTexturePaletteOffsetMode()};
}

// Index mode first: its setter resets the other load flags.
void restore_settings(const RwModelSettings& s) {
    // A saved value of zero leaves that setting as it currently is.
    if (s.trace) RwSetTraceMode(s.trace);
    if (s.index_mode) RwSetTextureIndexMode(s.index_mode);
    if (s.palette_offset) RwSetTexturePaletteOffsetMode(s.palette_offset);
    if (s.gamma) RwSetTextureGammaCorrection(s.gamma);
    if (s.dithering) RwSetTextureDithering(s.dithering);
}

// Pops until the stack is at depth; a stack already at or below it is left alone.
void pop_modelling_to(int32_t depth) {
    while (RwGetModellingStackDepth() > depth) RwPopModellingStack();
}
void pop_joint_to(int32_t depth) {
    while (RwGetMatrixStackDepth(g_joint_stack) > depth) RwPopMatrixStack(g_joint_stack);
}
void pop_material_to(int32_t depth) {
    while (RwGetMaterialStackDepth() > depth) RwPopMaterial();
}

// Walks every parse context, not only the top one; the callers clear g_rw_engine->building only
// when this finds no open level anywhere.
bool any_level_open() {
    for (ParseContext* pc = g_bottom_context; pc; pc = pc->next)
        if (pc->top) return true;
    return false;
}

// Leaves pc->prototypes null; unfinished prototypes have no clump, so only their names are freed.
void free_prototypes(ParseContext* pc) {
    while (PrototypeNode* node = pc->prototypes) {
        pc->prototypes = node->next;
        std::free(node->name);
        if (node->clump) RwDestroyClump(node->clump);
        RwReturnToFreeList(g_prototype_list, node);
    }
}

// Takes the level off its context's stack and frees it; its entries must
// already be gone.
void pop_level(ParseContext* pc) {
    CreationContext* cc = pc->top;
    // The depths saved at RwClumpBegin undo the level's own material, modelling and joint pushes
    // together with any its body left behind.
    pop_modelling_to(cc->saved_modelling_depth);
    pop_joint_to(cc->saved_joint_depth);
    pop_material_to(cc->saved_material_depth);
    pc->top = cc->enclosing;
    // Once the last level goes, bottom is cleared so the next RwClumpBegin records its level as
    // the bottom.
    if (!pc->top) pc->bottom = nullptr;
    std::free(cc->entries);
    RwReturnToFreeList(g_creation_list, cc);
}

// Releases the top level of a context: its entries and their children go.
void release_level(ParseContext* pc) {
    CreationContext* cc = pc->top;
    // Destroys the entries newest first, entry 0 (the level's own clump) last; last becomes -1 so
    // pop_level's precondition holds.
    for (int32_t i = cc->last; i >= 0; i--) RwDestroyClump(cc->entries[i]);
    cc->last = -1;
    pop_level(pc);
}

bool push_entry(CreationContext* cc, Clump* clump) {
    // Full when last + 1 reaches capacity: 8 slots grow to 12, then 18. On a failed realloc the
    // old array stays, error 3 is set and the clump is not stored.
    if (cc->last + 1 == cc->capacity) {
        int32_t capacity = cc->capacity + cc->capacity / 2;
        auto* entries = static_cast<Clump**>(std::realloc(cc->entries, sizeof(Clump*) * static_cast<size_t>(capacity)));
        if (!entries) {
            RwSetLastError(3);
            return false;
        }
        cc->entries = entries;
        cc->capacity = capacity;
    }
    cc->entries[++cc->last] = clump;
    return true;
}

Polygon* set_current_material(Polygon* polygon, void* material) {
    RwSetPolygonMaterial(polygon, static_cast<Material*>(material));
    return polygon;
}

// Sets the material on every polygon of one clump; RwAddModelPart runs it over a whole hierarchy.
Clump* force_material(Clump* clump, void* material) {
    RwForAllClumpPolygonsWithPointer(clump, set_current_material, material);
    return clump;
}

Clump* finish_polygons(Clump* clump) { return RwFinishClumpPolygons(clump); }

Clump* finish_plane_tree(Clump* clump) {
    // Parts that were finished before they were included are not locked.
    if (clump->lock > 0) clump->lock--;
    return RwPrepareClumpPlaneTree(clump) ? clump : nullptr;
}

// Entry 0 of the current level, the clump that vertices, polygons, tags and hints go into; null
// when no level is open.
Clump* entry_clump() {
    CreationContext* cc = RwGetCurrentLevel();
    return cc ? cc->entries[0] : nullptr;
}

// Prototypes are kept newest first, so with a repeated name the latest definition is found.
PrototypeNode* find_prototype(const ParseContext* pc, const char* name) {
    for (PrototypeNode* node = pc->prototypes; node; node = node->next)
        if (std::strcmp(node->name, name) == 0) return node;
    return nullptr;
}

// Only the top context's prototypes are searched. Errors: 1 null name, 31 unknown name, 38
// prototype not yet finished by RwProtoEnd, 39 no level open. A duplicate is added so the
// prototype serves further instances; if adding fails the duplicate is destroyed.
int32_t instance(const char* name, bool geometry) {
    ParseContext* pc = g_top_context;
    if (!name) {
        RwSetLastError(1);
        return 0;
    }
    PrototypeNode* node = find_prototype(pc, name);
    if (!node) {
        RwSetLastError(31);
        return 0;
    }
    if (!node->clump) {
        RwSetLastError(38);
        return 0;
    }
    if (!RwGetCurrentLevel()) {
        RwSetLastError(39);
        return 0;
    }
    Clump* copy = RwDuplicateClump(node->clump);
    if (!copy) return 0;
    if (!RwAddModelPart(copy, geometry)) {
        RwDestroyClump(copy);
        return 0;
    }
    return 1;
}

// The caller keeps its clump: only a duplicate becomes the part, and it is destroyed again if
// RwAddModelPart fails.
int32_t include(const Clump* clump, bool geometry) {
    if (!clump) {
        RwSetLastError(1);
        return 0;
    }
    if (!RwGetCurrentLevel()) {
        RwSetLastError(39);
        return 0;
    }
    Clump* copy = RwDuplicateClump(const_cast<Clump*>(clump));
    if (!copy) return 0;
    if (!RwAddModelPart(copy, geometry)) {
        RwDestroyClump(copy);
        return 0;
    }
    return 1;
}

}  // namespace

CreationContext* RwGetCurrentLevel() { return g_top_context ? g_top_context->top : nullptr; }

// Counts every entry's vertices and polygons first so the merged clump is created large enough to
// hold all of them; entry 0 is taken to exist.
Clump* RwMergeCurrentLevel() {
    ParseContext* pc = g_top_context;
    CreationContext* cc = pc->top;
    int32_t vertices = 0, polygons = 0;
    for (int32_t i = 0; i <= cc->last; i++) {
        vertices += RwGetClumpVertexCount(cc->entries[i]);
        polygons += RwGetClumpPolygonCount(cc->entries[i]);
    }
    Clump* merged = RwCreateClump(vertices, polygons);
    bool ok = merged != nullptr;
    if (ok) {
        merged->lock++;
        for (int32_t i = 0; ok && i <= cc->last; i++) ok = RwMergeClumpGeometry(merged, cc->entries[i]) != nullptr;
    }
    if (ok) {
        // The level's own clump gives the merged clump its tag, user data, hints and axis
        // alignment, and the level matrices replace its transforms.
        Clump* own = cc->entries[0];
        RwTransformClump(merged, &cc->level_modelling, kRwReplace);
        RwTransformClumpJoint(merged, &cc->level_joint, kRwReplace);
        RwSetClumpTag(merged, own->tag);
        RwSetClumpUserData(merged, own->user_data);
        RwSetClumpHints(merged, own->hints);
        RwSetClumpAxisAlignment(merged, own->axis_alignment);
        // The entries' children move over, keeping where they stand.
        for (int32_t i = 0; ok && i <= cc->last; i++) {
            Matrix world;
            RwGetClumpWorldMatrix(cc->entries[i], &world);
            // Each child is post-concatenated with its old parent's world matrix, so it keeps its
            // world placement under the merged clump; next is read before the child is added
            // elsewhere.
            Clump* child = cc->entries[i]->first_child;
            while (ok && child) {
                Clump* next = child->next_sibling;
                RwTransformClump(child, &world, kRwPostConcat);
                ok = RwAddClumpChild(merged, child) != nullptr;
                child = next;
            }
        }
    }
    if (!ok && merged) {
        RwDestroyClump(merged);
        merged = nullptr;
    }
    // The level is released on success and failure alike; the entries' children have already been
    // moved out when the merge worked.
    release_level(pc);
    // With an enclosing level still open, the merged clump becomes a child of that level's entry
    // 0; if that fails it is destroyed and null returned.
    if (merged && pc->top && !RwAddClumpChild(pc->top->entries[0], merged)) {
        RwDestroyClump(merged);
        merged = nullptr;
    }
    return merged;
}

int32_t RwOpenScriptModule() {
    // On any creation failure, error 3 is set and RwCloseScriptModule undoes what was made; the
    // base context is pushed last, so it needs the free lists.
    g_bottom_context = g_top_context = nullptr;
    g_creation_list = RwCreateFreeList("creationcontextlist", sizeof(CreationContext));
    g_parse_list = RwCreateFreeList("parsecontextlist", sizeof(ParseContext));
    g_prototype_list = RwCreateFreeList("prototypenodelist", sizeof(PrototypeNode));
    g_joint_stack = RwCreateMatrixStack(kJointStackEntries);
    g_rw_engine->building = 0;
    if (!g_creation_list || !g_parse_list || !g_prototype_list || !g_joint_stack || !RwPushParseContext()) {
        RwSetLastError(3);
        RwCloseScriptModule();
        return 0;
    }
    return 1;
}

int32_t RwCloseScriptModule() {
    // Unwinds and returns each context from the top down to the base one, destroying any result
    // clumps they still hold.
    while (ParseContext* pc = g_top_context) {
        RwUnwindParseContext(pc);
        g_top_context = pc->previous;
        RwReturnToFreeList(g_parse_list, pc);
    }
    g_bottom_context = nullptr;
    if (g_joint_stack) RwDestroyMatrixStack(g_joint_stack);
    g_joint_stack = nullptr;
    RwDestroyFreeList(g_creation_list);
    RwDestroyFreeList(g_parse_list);
    RwDestroyFreeList(g_prototype_list);
    g_creation_list = g_parse_list = g_prototype_list = nullptr;
    g_rw_engine->building = 0;
    return 1;
}

ParseContext* RwPushParseContext() {
    if (!g_parse_list) {
        RwSetLastError(3);
        return nullptr;
    }
    auto* pc = static_cast<ParseContext*>(RwAllocFromFreeList(g_parse_list));
    if (!pc) return nullptr;
    std::memset(pc, 0, sizeof *pc);
    // A saved depth of -1 means no model pushes to undo; the settings of the moment are kept for
    // RwUnwindParseContext to restore.
    pc->saved_modelling_depth = pc->saved_joint_depth = pc->saved_material_depth = -1;
    pc->line = -1;
    pc->at_creation = current_settings();
    pc->previous = g_top_context;
    if (g_top_context) g_top_context->next = pc;
    else g_bottom_context = pc;
    g_top_context = pc;
    return pc;
}

Clump* RwPopParseContext() {
    ParseContext* pc = g_top_context;
    // The base context is refused with error 34.
    if (!pc || pc == g_bottom_context) {
        RwSetLastError(34);
        return nullptr;
    }
    // The result is detached before unwinding so the unwind does not destroy it; the caller owns
    // the returned clump.
    Clump* result = pc->result;
    pc->result = nullptr;
    RwUnwindParseContext(pc);
    g_top_context = pc->previous;
    g_top_context->next = nullptr;
    RwReturnToFreeList(g_parse_list, pc);
    return result;
}

ParseContext* RwGetParseContext() { return g_top_context; }

int32_t RwCountParseContexts() {
    int32_t n = 0;
    for (ParseContext* pc = g_bottom_context; pc; pc = pc->next) n++;
    return n;
}

void RwUnwindParseContext(ParseContext* pc) {
    if (!pc) return;
    while (pc->top) release_level(pc);
    free_prototypes(pc);
    // The model's pushes come off whenever they were made, also after a
    // model end that failed.
    if (pc->saved_modelling_depth >= 0) pop_modelling_to(pc->saved_modelling_depth);
    if (pc->saved_joint_depth >= 0) pop_joint_to(pc->saved_joint_depth);
    if (pc->saved_material_depth >= 0) pop_material_to(pc->saved_material_depth);
    pc->saved_modelling_depth = pc->saved_joint_depth = pc->saved_material_depth = -1;
    if (pc->result) RwDestroyClump(pc->result);
    pc->result = nullptr;
    pc->model_open = 0;
    pc->prototype_open = 0;
    restore_settings(pc->at_creation);
    // The building flag is cleared only when no context anywhere still has a level open.
    if (!any_level_open()) g_rw_engine->building = 0;
}

MatrixStack* RwGetJointStack() { return g_joint_stack; }

int32_t RwModelBegin() {
    ParseContext* pc = g_top_context;
    // Error 33 when a model is already open or a level is open in this context.
    if (pc->model_open || pc->top) {
        RwSetLastError(33);
        return 0;
    }
    int32_t modelling = RwGetModellingStackDepth();
    int32_t joint = RwGetMatrixStackDepth(g_joint_stack);
    int32_t material = RwGetMaterialStackDepth();
    Matrix* m = RwPushModellingStack();
    // Pushes are made modelling, joint, material; on a failure the ones already made are popped
    // back to the depths read above.
    Matrix* j = m ? RwPushMatrixStack(g_joint_stack) : nullptr;
    Material* current = j ? RwPushMaterial() : nullptr;
    if (!current) {
        pop_modelling_to(modelling);
        pop_joint_to(joint);
        return 0;
    }
    RwMakeIdentityMatrix(m);
    RwMakeIdentityMatrix(j);
    RwResetMaterial(current);
    pc->saved_modelling_depth = modelling;
    pc->saved_joint_depth = joint;
    pc->saved_material_depth = material;
    pc->at_model_begin = current_settings();
    pc->model_open = 1;
    // The model starts with no prototypes.
    pc->prototypes = nullptr;
    return 1;
}

int32_t RwModelEnd() {
    ParseContext* pc = g_top_context;
    if (!pc->model_open) {
        RwSetLastError(34);
        return 0;
    }
    pc->model_open = 0;
    // A level or prototype still open at the end unwinds the whole context, its result clump
    // included, and fails with 35.
    if (pc->top || pc->prototype_open) {
        RwUnwindParseContext(pc);
        RwSetLastError(35);
        return 0;
    }
    pop_modelling_to(pc->saved_modelling_depth);
    pop_joint_to(pc->saved_joint_depth);
    pop_material_to(pc->saved_material_depth);
    pc->saved_modelling_depth = pc->saved_joint_depth = pc->saved_material_depth = -1;
    // Settings return to their values at RwModelBegin, then the model's prototypes and their
    // clumps are freed.
    restore_settings(pc->at_model_begin);
    pc->at_model_begin = {};
    free_prototypes(pc);
    return 1;
}

int32_t RwClumpBegin() {
    ParseContext* pc = g_top_context;
    // building is set before anything can fail and cleared on failure only when no other level is
    // open.
    g_rw_engine->building = 1;
    // Outermost means no model and no level in this context; such a level starts from identity
    // matrices, a nested one from copies of the current stack tops.
    bool outermost = !pc->model_open && !pc->top;
    auto* cc = static_cast<CreationContext*>(RwAllocFromFreeList(g_creation_list));
    Clump** entries = cc ? static_cast<Clump**>(std::malloc(sizeof(Clump*) * kFirstEntries)) : nullptr;
    if (!entries) {
        if (cc) {
            RwSetLastError(3);
            RwReturnToFreeList(g_creation_list, cc);
        }
        if (!any_level_open()) g_rw_engine->building = 0;
        return 0;
    }
    cc->entries = entries;
    cc->capacity = kFirstEntries;
    cc->last = -1;
    cc->enclosing = pc->top;
    cc->saved_material_depth = RwGetMaterialStackDepth();
    cc->saved_modelling_depth = RwGetModellingStackDepth();
    cc->saved_joint_depth = RwGetMatrixStackDepth(g_joint_stack);
    if (outermost) {
        RwMakeIdentityMatrix(&cc->level_modelling);
        RwMakeIdentityMatrix(&cc->level_joint);
    } else {
        RwCopyMatrix(RwGetModellingStackTop(), &cc->level_modelling);
        RwCopyMatrix(RwGetMatrixStackTop(g_joint_stack), &cc->level_joint);
    }
    pc->top = cc;
    // The level becomes the top before its pushes, so a failed push can be undone with pop_level
    // and the depths saved above.
    if (!pc->bottom) pc->bottom = cc;

    Material* material = RwPushMaterial();
    Matrix* m = material ? RwPushModellingStack() : nullptr;
    Matrix* j = m ? RwPushMatrixStack(g_joint_stack) : nullptr;
    Clump* clump = j ? RwCreateClump(kLevelVertices, kLevelPolygons) : nullptr;
    if (!clump) {
        pop_level(pc);
        if (!any_level_open()) g_rw_engine->building = 0;
        return 0;
    }
    // Only an outermost level resets its material; a nested one leaves it as RwPushMaterial gives
    // it.
    if (outermost) RwResetMaterial(material);
    RwMakeIdentityMatrix(m);
    RwMakeIdentityMatrix(j);
    clump->lock++;
    // Entry 0 always fits, because the array starts with kFirstEntries slots.
    push_entry(cc, clump);
    return 1;
}

Clump* RwClumpEnd(Clump** out) {
    ParseContext* pc = g_top_context;
    // Error 34 when no level is open.
    if (!pc->top) {
        RwSetLastError(34);
        return nullptr;
    }
    // A prototype's own level closes with RwProtoEnd.
    if (!pc->top->enclosing && pc->prototype_open) {
        release_level(pc);
        RwSetLastError(35);
        return nullptr;
    }
    Clump* merged = RwMergeCurrentLevel();
    if (!merged) {
        if (!any_level_open()) g_rw_engine->building = 0;
        return nullptr;
    }
    // Finishing runs only when no level remains and at most two contexts exist (the base one and
    // one script); a merged clump inside a deeper context comes back unfinished.
    if (RwCountParseContexts() <= 2 && !pc->top) {
        g_rw_engine->building = 0;
        if (!RwForAllClumpsInHierarchy(merged, finish_polygons) ||
            !RwForAllClumpsInHierarchy(merged, finish_plane_tree)) {
            RwDestroyClump(merged);
            return nullptr;
        }
    }
    if (out) *out = merged;
    return merged;
}

// The point is moved by the top of the modelling stack before it is added to entry 0 of the
// current level.
int32_t RwVertex(float x, float y, float z) {
    Clump* clump = entry_clump();
    if (!clump) {
        RwSetLastError(39);
        return 0;
    }
    RwV3d p{x, y, z};
    RwTransformPoint(&p, RwGetModellingStackTop());
    return RwAddClumpVertex(clump, p.x, p.y, p.z);
}

int32_t RwVertexExt(float x, float y, float z, const float* uv, const float* normal) {
    int32_t index = RwVertex(x, y, z);
    if (!index) return 0;
    Clump* clump = entry_clump();
    // The uv and normal go on the vertex just added, by its index; the normal is transformed by
    // the same modelling matrix.
    if (uv && !RwSetVertexUV(clump, index, uv[0], uv[1])) return 0;
    if (normal) {
        RwV3d n{normal[0], normal[1], normal[2]}, out;
        RwTransformNormal(&out, &n, RwGetModellingStackTop());
        if (!RwSetVertexNormal(clump, index, &out)) return 0;
    }
    return index;
}

Polygon* RwPolygon(int32_t n, const int32_t* indices) {
    Clump* clump = entry_clump();
    if (!clump) {
        RwSetLastError(39);
        return nullptr;
    }
    // Error 42 above kRwMaxPolygonVertices, error 1 for missing indices when some are needed.
    if (n > kRwMaxPolygonVertices) {
        RwSetLastError(42);
        return nullptr;
    }
    if (n > 0 && !indices) {
        RwSetLastError(1);
        return nullptr;
    }
    // The polygon cleans its indices in place: the caller's stay as given.
    int32_t copy[kRwMaxPolygonVertices];
    // A negative count is taken as zero, so nothing is copied.
    if (n < 0) n = 0;
    std::memcpy(copy, indices, sizeof(int32_t) * static_cast<size_t>(n));
    return RwAddClumpPolygon(clump, n, copy);
}

Polygon* RwPolygonExt(int32_t n, const int32_t* indices, int32_t tag) {
    Polygon* p = RwPolygon(n, indices);
    // The tag is set only when the polygon was made.
    if (p) RwSetPolygonTag(p, tag);
    return p;
}

Polygon* RwTriangle(int32_t a, int32_t b, int32_t c) {
    const int32_t indices[3] = {a, b, c};
    return RwPolygon(3, indices);
}

Polygon* RwTriangleExt(int32_t a, int32_t b, int32_t c, int32_t tag) {
    const int32_t indices[3] = {a, b, c};
    return RwPolygonExt(3, indices, tag);
}

Polygon* RwQuad(int32_t a, int32_t b, int32_t c, int32_t d) {
    const int32_t indices[4] = {a, b, c, d};
    return RwPolygon(4, indices);
}

Polygon* RwQuadExt(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tag) {
    const int32_t indices[4] = {a, b, c, d};
    return RwPolygonExt(4, indices, tag);
}

// Error 39 with no level open, 1 for a null part.
int32_t RwAddModelPart(Clump* part, bool geometry) {
    CreationContext* cc = RwGetCurrentLevel();
    if (!cc) {
        RwSetLastError(39);
        return 0;
    }
    if (!part) {
        RwSetLastError(1);
        return 0;
    }
    // The part's transform is pre-concatenated with the modelling stack top; with geometry set,
    // the current material is applied through its whole hierarchy.
    if (!RwTransformClump(part, RwGetModellingStackTop(), kRwPreConcat)) return 0;
    if (geometry) RwForAllClumpsInHierarchyWithPointer(part, force_material, RwGetCurrentMaterial());
    return push_entry(cc, part) ? 1 : 0;
}

int32_t RwInclude(const Clump* clump) { return include(clump, false); }
int32_t RwIncludeGeometry(const Clump* clump) { return include(clump, true); }

int32_t RwProtoBegin(const char* name) {
    ParseContext* pc = g_top_context;
    // Errors: 37 when no model is open, 36 when a level is already open, 1 for a null name.
    if (!pc->model_open) {
        RwSetLastError(37);
        return 0;
    }
    if (pc->top) {
        RwSetLastError(36);
        return 0;
    }
    if (!name) {
        RwSetLastError(1);
        return 0;
    }
    auto* node = static_cast<PrototypeNode*>(RwAllocFromFreeList(g_prototype_list));
    if (!node) return 0;
    size_t length = std::strlen(name) + 1;
    node->name = static_cast<char*>(std::malloc(length));
    if (!node->name) {
        RwSetLastError(3);
        RwReturnToFreeList(g_prototype_list, node);
        return 0;
    }
    std::memcpy(node->name, name, length);
    node->clump = nullptr;
    // The node goes first in the list before its level is opened, and is taken off again if
    // RwClumpBegin fails.
    node->next = pc->prototypes;
    pc->prototypes = node;
    if (!RwClumpBegin()) {
        pc->prototypes = node->next;
        std::free(node->name);
        RwReturnToFreeList(g_prototype_list, node);
        return 0;
    }
    pc->prototype_open = 1;
    return 1;
}

int32_t RwProtoEnd() {
    ParseContext* pc = g_top_context;
    if (!pc->model_open) {
        RwSetLastError(37);
        return 0;
    }
    // Error 34 when no prototype is being built; 35 while a level nested in it is still open.
    if (!pc->prototype_open || !pc->prototypes || !pc->top) {
        RwSetLastError(34);
        return 0;
    }
    // Levels opened inside the prototype close first.
    if (pc->top->enclosing) {
        RwSetLastError(35);
        return 0;
    }
    // The prototype counts as closed even if the merge fails, since the merge releases its level
    // either way.
    pc->prototype_open = 0;
    Clump* merged = RwMergeCurrentLevel();
    if (!any_level_open()) g_rw_engine->building = 0;
    if (!merged) return 0;
    // The head node is the one RwProtoBegin added: no other RwProtoBegin can run while its level
    // is open (error 36).
    pc->prototypes->clump = merged;
    return 1;
}

int32_t RwProtoInstance(const char* name) { return instance(name, false); }
int32_t RwProtoInstanceGeometry(const char* name) { return instance(name, true); }

// These settings act on entry 0 of the current level, which the merge copies onto the level's
// merged clump; error 39 with no level open.
int32_t RwSetTag(int32_t tag) {
    Clump* clump = entry_clump();
    if (!clump) {
        RwSetLastError(39);
        return 0;
    }
    return RwSetClumpTag(clump, tag) ? 1 : 0;
}

int32_t RwSetHints(uint32_t bits) {
    Clump* clump = entry_clump();
    if (!clump) {
        RwSetLastError(39);
        return 0;
    }
    return RwSetClumpHints(clump, bits) ? 1 : 0;
}

int32_t RwAddHint(uint32_t bits) {
    Clump* clump = entry_clump();
    if (!clump) {
        RwSetLastError(39);
        return 0;
    }
    return RwAddClumpHints(clump, bits) ? 1 : 0;
}

int32_t RwRemoveHint(uint32_t bits) {
    Clump* clump = entry_clump();
    if (!clump) {
        RwSetLastError(39);
        return 0;
    }
    return RwRemoveClumpHints(clump, bits) ? 1 : 0;
}

int32_t RwSetAxisAlignment(int32_t mode) {
    Clump* clump = entry_clump();
    if (!clump) {
        RwSetLastError(39);
        return 0;
    }
    return RwSetClumpAxisAlignment(clump, mode) ? 1 : 0;
}
