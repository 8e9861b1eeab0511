/*
 * Builds the city's 3D geometry from the city record and adds it to several scenes.
 * load_city_materials first fills the global lists of materials and monument clumps from archive
 * members. build_quarter_geometry then lays out each quarter in a fixed order: ground, buildings,
 * pavements, parks, trees, monument, and finally edge walls. The edge walls come last because they
 * read the monument box that build_monument fills for the same quarter. Every piece of geometry is
 * built between begin_model and end_model, using the engine's current material state set by RwSet*
 * calls. Building materials are attached afterwards, by polygon tag.
 */
#include "game/world/city/city_geometry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_stream.h"
#include "game/shell/fatal_error.h"
#include "game/shell/play_state.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/archive_objects.h"
#include "game/world/rooms/catalogues.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/engine_start.h"

// Three materials per building model, in pal.rwb's texture order, looked up by building_material
// at index (model - 1) * 3 + tag. Tag 0 is the upper walls, tag 1 the '0' strips, tag 2 the other
// strips and the door leaf.
std::vector<Material*> g_building_materials;
// The first three textures of tx1.rwb become these three materials; read_ground_textures fills
// them and free_city_materials releases them.
Material* g_ground_material = nullptr;
Material* g_grass_material = nullptr;
Material* g_wall_material = nullptr;
// Only borrowed: free_city_materials clears this pointer without destroying the texture.
Texture* g_city_fourth_texture = nullptr;
// Indexed by a tree's kind. A kind past the end of this list gets a tree with no material.
std::vector<Material*> g_tree_materials;
// The clumps of the variant's 1mon%d.rwb, in file order, indexed by a monument's monument_index.
std::vector<Clump*> g_monument_clumps;
// When zero, build_quarter_geometry places no trees.
int16_t g_city_trees_on = 1;

namespace {

// The heights stack from ground (below zero) to kerb, pavement and building base, so the flat
// layers never share a plane.
constexpr float kGroundY = -0.01f;
constexpr float kKerbY = 0.02f;
constexpr float kPavementY = 0.06f;
constexpr float kBuildingY = 0.09f;
constexpr float kEdgeWallTop = 2.0f;
constexpr float kPavementWidth = 2.0f;
constexpr float kKerbRim = 0.2f;
constexpr float kRevealDepth = 1.0f;
// Upper limit for texture coordinates and repeat counts; capped clamps every value passed to
// vertex to this.
constexpr float kMaxRepeat = 32.0f;
// Both bands are fractions of the way from a building corner toward its opposite corner, used by
// build_door_prisms.
constexpr float kProbeBand = 0.005f;   // the flat door triangle, from the corners
constexpr float kWedgeBand = 0.06f;    // the solid wedge behind it
constexpr int32_t kFacetLighting = 1;
constexpr int32_t kForeshorten = 2;
// The texture-mode bit that set_quarter_highlight adds to or removes from a polygon.
constexpr int32_t kHighlightBit = 2;

float capped(float value) {
    // The negated test also catches NaN, so NaN and negatives both become 0.
    if (!(value >= 0.0f)) return 0.0f;
    return value > kMaxRepeat ? kMaxRepeat : value;
}

// A repeat count: whole times the size fits the length, at least once.
float repeats(float length, float size) {
    if (!(size > 0.0f)) return 1.0f;
    // Rounds to the nearest whole count: length 10 with size 3 gives trunc(3.83) = 3. Length 1
    // with size 3 gives 0, which becomes 1 below.
    float n = std::trunc(length / size + 0.5f);
    return capped(n < 1.0f ? 1.0f : n);
}

// Texture coordinates are clamped into 0..kMaxRepeat before the vertex is made.
int32_t vertex(float x, float y, float z, float u, float v) {
    const float uv[2] = {capped(u), capped(v)};
    return RwVertexExt(x, y, z, uv, nullptr);
}

// A polygon over the points (already given as vertices), its order turned
// where needed so that it faces along the normal.
Polygon* polygon_facing(int n, const int32_t* index, const float (*points)[3], const float normal[3], int32_t tag) {
    // Newell's sum gives the normal of the polygon as its points are ordered, even for a concave
    // outline such as the doorway's eight points.
    float newell[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < n; ++i) {
        const float* a = points[i];
        const float* b = points[(i + 1) % n];
        newell[0] += (a[1] - b[1]) * (a[2] + b[2]);
        newell[1] += (a[2] - b[2]) * (a[0] + b[0]);
        newell[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    // Sized for at most 16 points; the callers here pass 3, 4 or 8.
    int32_t order[16];
    // A negative dot product means the given order faces away from the wanted normal, so the
    // indices are reversed.
    bool turn = newell[0] * normal[0] + newell[1] * normal[1] + newell[2] * normal[2] < 0.0f;
    for (int i = 0; i < n; ++i) order[i] = turn ? index[n - 1 - i] : index[i];
    return RwPolygonExt(n, order, tag);
}

// One quad of given points and texture coordinates, facing along the normal.
Polygon* quad(const float (*p)[3], const float (*uv)[2], const float normal[3], int32_t tag) {
    int32_t index[4];
    for (int k = 0; k < 4; ++k) index[k] = vertex(p[k][0], p[k][1], p[k][2], uv[k][0], uv[k][1]);
    return polygon_facing(4, index, p, normal, tag);
}

const float kUp[3] = {0.0f, 1.0f, 0.0f};

// Sets untextured, facet-lit, fully opaque drawing for the polygons that follow in the current
// model.
void plain_material(float r, float g, float b, float ambient, float diffuse) {
    RwSetTexture(nullptr);
    RwSetTextureModes(0);
    RwSetLightSampling(kFacetLighting);
    RwSetSurface(ambient, diffuse, 0.0f);
    RwSetColor(r, g, b);
    RwSetOpacity(1.0f);
}

// Closes in the reverse order of begin_model: the clump first, then the model.
Clump* end_model() {
    Clump* clump = RwClumpEnd(nullptr);
    RwModelEnd();
    return clump;
}

void begin_model() {
    RwModelBegin();
    RwClumpBegin();
}

// A white material whose texture and modes come from the arguments. A failed creation is the fatal
// memory error, named by what.
Material* make_material(Texture* texture, float ambient, float diffuse, int32_t modes, const char* what) {
    Material* material = RwCreateMaterial();
    if (material == nullptr) fatal_error(kErrorMemory, what);
    RwSetMaterialTexture(material, texture);
    RwSetMaterialTextureModes(material, modes);
    RwSetMaterialSurface(material, ambient, diffuse, 0.0f);
    RwSetMaterialColor(material, 1.0f, 1.0f, 1.0f);
    RwSetMaterialLightSampling(material, kFacetLighting);
    return material;
}

// Every chunk of the id in an rwb.lib member, in file order, handed to the
// function; nothing when the member is missing.
template <typename Take>
void read_member_chunks(const char* name, uint32_t id, Take take) {
    StreamBlock block = {nullptr, 0};
    load_stream_from_archive(name, &block);
    if (block.data == nullptr) return;
    if (Stream* stream = RwOpenStream(kRwStreamMemory, kRwStreamRead, &block)) {
        void* object = nullptr;
        while (RwFindChunk(stream, id) && RwReadChunk(stream, id, &object, 0)) take(object);
        RwCloseStream(stream, nullptr);
    }
    std::free(block.data);
}

// tx1.rwb holds textures, then the sky's raster.
void read_ground_textures() {
    // Counts the textures in file order; those past the fourth are not kept.
    int index = 0;
    read_member_chunks("tx1.rwb", kRwChunkTEXU, [&](void* object) {
        auto* texture = static_cast<Texture*>(object);
        switch (++index) {
        case 1: g_ground_material = make_material(texture, 0.5f, 0.5f, kForeshorten, "mat base"); break;
        case 2: g_grass_material = make_material(texture, 0.5f, 0.5f, kForeshorten, "mat erba"); break;
        case 3: g_wall_material = make_material(texture, 0.5f, 0.5f, kForeshorten, "mat muro"); break;
        case 4: g_city_fourth_texture = texture; break;
        default: break;
        }
    });
    read_member_chunks("tx1.rwb", kRwChunkRAST, [&](void* object) {
        // Only the first raster becomes the backdrop. Every later one is destroyed, and so is
        // every one when a backdrop is already set.
        if (g_city_backdrop == nullptr) g_city_backdrop = static_cast<Raster*>(object);
        else RwDestroyRaster(static_cast<Raster*>(object));
    });
}

Polygon* hint_polygon(Polygon* polygon) { return RwAddPolygonTextureModes(polygon, kForeshorten); }
// Hint value 6 on the clump and the foreshortening mode on each of its polygons.
// load_city_materials applies this to variant 0's first monument hierarchy.
Clump* set_city_object_hints(Clump* clump) {
    RwSetClumpHints(clump, 6);
    RwForAllClumpPolygons(clump, hint_polygon);
    return clump;
}

// ---- buildings ----

struct Side {
    float p0[2], p1[2];  // from Ns to N(s+1)
    float length;
    float along[2];      // unit step along the side
    // (-dz, dx) / length is the along vector turned a quarter turn; a side of zero length leaves
    // both vectors at zero.
    float outward[2];    // unit normal away from the building
};

// Each corner is the building's reference corner plus that corner's offset.
void building_corners(const BuildingRecord* b, float n[4][2]) {
    for (int k = 0; k < 4; ++k) {
        n[k][0] = b->corner[0] + b->offsets[k][0];
        n[k][1] = b->corner[1] + b->offsets[k][1];
    }
}

// Side s runs from corner s to corner s + 1, wrapping around: side 3 runs from corner 3 back to
// corner 0.
Side building_side(const float n[4][2], int s) {
    Side side{};
    const float* a = n[s];
    const float* b = n[(s + 1) % 4];
    side.p0[0] = a[0];
    side.p0[1] = a[1];
    side.p1[0] = b[0];
    side.p1[1] = b[1];
    float dx = b[0] - a[0], dz = b[1] - a[1];
    side.length = std::sqrt(dx * dx + dz * dz);
    float inv = side.length > 0.0f ? 1.0f / side.length : 0.0f;
    side.along[0] = dx * inv;
    side.along[1] = dz * inv;
    side.outward[0] = -dz * inv;
    side.outward[1] = dx * inv;
    return side;
}

// The point t (0..1) of the way along the side.
void side_point(const Side& side, float t, float out[2]) {
    out[0] = side.p0[0] + (side.p1[0] - side.p0[0]) * t;
    out[1] = side.p0[1] + (side.p1[1] - side.p0[1]) * t;
}

// Null outside the model catalogue, so part_value answers 0 and callers use their own defaults.
const BuildingModelEntry* model_entry(int model) {
    if (model < 0 || model >= kBuildingModelSlots) return nullptr;
    return &g_building_models[model];
}

// In each part, first serves as a width or repeat size and second as a height. Part 0 is the upper
// wall, part 1 the '0' strips, part 2 the door strip and part 3 the door.
float part_value(int model, int part, bool second) {
    const BuildingModelEntry* entry = model_entry(model);
    if (entry == nullptr) return 0.0f;
    return second ? entry->parts[part].second : entry->parts[part].first;
}

// The doorway of a '2' strip: its place along the side (0..1) and size.
struct Doorway {
    float t0, t1;     // its two edges along the side
    float height;
    float strip_height;
    float d;          // the texture cell's margin either side of the door
};

Doorway doorway_of(int model, const Side& side, int position, int strips) {
    Doorway door{};
    float w2 = part_value(model, 2, false), w3 = part_value(model, 3, false);
    // The door's share of its strip's width, falling back to half when it is missing or out of
    // 0..1.
    float ratio = w2 > 0.0f ? w3 / w2 : 0.5f;
    if (!(ratio > 0.0f) || ratio > 1.0f) ratio = 0.5f;
    // Example with 4 strips, position 1 and ratio 0.5: centre = 1.5 / 4 = 0.375 and half = 0.0625,
    // so the door spans 0.3125..0.4375 and d = 0.25.
    float centre = (static_cast<float>(position) + 0.5f) / static_cast<float>(strips);
    float half = 0.5f * ratio / static_cast<float>(strips);
    door.t0 = centre - half;
    door.t1 = centre + half;
    door.strip_height = part_value(model, 2, true);
    door.height = part_value(model, 3, true);
    if (!(door.strip_height > 0.0f)) door.strip_height = 3.0f;
    // A door missing, zero, or taller than its strip is set to three quarters of the strip; a
    // missing strip height is 3.
    if (!(door.height > 0.0f) || door.height > door.strip_height) door.height = door.strip_height * 0.75f;
    door.d = 0.5f * (1.0f - ratio);
    (void)side;
    return door;
}

// The strips of a run from strip i0 to i1 (exclusive) as one polygon; a
// door strip with a doorway leaves its opening out.
void build_strip_run(const Side& side, int model, char kind, int i0, int i1, int strips, bool doorway) {
    const float normal[3] = {side.outward[0], 0.0f, side.outward[1]};
    // The tag picks the building material later: 1 for '0' strips, 2 for every other kind.
    int32_t tag = kind == '0' ? 1 : 2;
    float h = part_value(model, kind == '0' ? 1 : 2, true);
    if (!(h > 0.0f)) h = 3.0f;
    float t0 = static_cast<float>(i0) / static_cast<float>(strips);
    float t1 = static_cast<float>(i1) / static_cast<float>(strips);
    // u runs from 0 to the number of strips, so the texture repeats once per strip.
    float u1 = static_cast<float>(i1 - i0);  // one texture cell a strip
    float a[2], b[2];
    side_point(side, t0, a);
    side_point(side, t1, b);
    if (!doorway) {
        const float p[4][3] = {{a[0], kBuildingY, a[1]}, {b[0], kBuildingY, b[1]}, {b[0], h, b[1]}, {a[0], h, a[1]}};
        const float uv[4][2] = {{0.0f, 1.0f}, {u1, 1.0f}, {u1, 0.0f}, {0.0f, 0.0f}};
        quad(p, uv, normal, tag);
        return;
    }
    // A door strip always comes alone (i1 = i0 + 1), so its u spans exactly 0..1 and the door's
    // cell margins d map straight to u.
    Doorway door = doorway_of(model, side, i0, strips);
    float l[2], r[2];
    side_point(side, door.t0, l);
    side_point(side, door.t1, r);
    // Where the top of the opening falls in the cell: strip 3 high with a door 2.25 high gives
    // top_v = 0.25.
    float top_v = 1.0f - door.height / h;
    // Bottom corner, the opening's four corners, the other bottom corner,
    // the two top corners.
    const float p[8][3] = {{a[0], kBuildingY, a[1]},   {l[0], kBuildingY, l[1]},  {l[0], door.height, l[1]},
                           {r[0], door.height, r[1]}, {r[0], kBuildingY, r[1]},  {b[0], kBuildingY, b[1]},
                           {b[0], h, b[1]},           {a[0], h, a[1]}};
    // The eight points trace the wall around the opening as one concave polygon, so the doorway is
    // left open.
    const float u_l = door.d, u_r = 1.0f - door.d;
    const float uv[8][2] = {{0.0f, 1.0f}, {u_l, 1.0f}, {u_l, top_v}, {u_r, top_v},
                            {u_r, 1.0f},  {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    int32_t index[8];
    for (int k = 0; k < 8; ++k) index[k] = vertex(p[k][0], p[k][1], p[k][2], uv[k][0], uv[k][1]);
    polygon_facing(8, index, p, normal, tag);
}

void build_facade_strips(const Side& side, int model, const char* facade) {
    // One character per strip: '0' and '2' are named by the code, and any other character is drawn
    // with tag 2.
    int strips = static_cast<int>(std::strlen(facade));
    if (strips == 0 || !(side.length > 0.0f)) return;
    bool same = true;
    for (int i = 1; i < strips; ++i) same = same && facade[i] == facade[0];
    // A side all of one kind is one quad, unless its one strip holds the
    // apartment door, which needs its opening.
    if (same && facade[0] != '2') {
        const float normal[3] = {side.outward[0], 0.0f, side.outward[1]};
        int part = facade[0] == '0' ? 1 : 2;
        float h = part_value(model, part, true);
        if (!(h > 0.0f)) h = 3.0f;
        // The single quad takes its repeat count from the part's width, not from the number of
        // strips.
        float u = repeats(side.length, part_value(model, part, false));
        const float p[4][3] = {{side.p0[0], kBuildingY, side.p0[1]},
                               {side.p1[0], kBuildingY, side.p1[1]},
                               {side.p1[0], h, side.p1[1]},
                               {side.p0[0], h, side.p0[1]}};
        const float uv[4][2] = {{0.0f, 1.0f}, {u, 1.0f}, {u, 0.0f}, {0.0f, 0.0f}};
        quad(p, uv, normal, facade[0] == '0' ? 1 : 2);
        return;
    }
    // Runs of the same kind merge into one polygon: "0012" gives strips 0..2 as '0', strip 2 as
    // '1' and strip 3 as the door.
    for (int i0 = 0; i0 < strips;) {
        int i1 = i0 + 1;
        // A door strip always stands alone: a side holds one apartment door.
        if (facade[i0] != '2')
            while (i1 < strips && facade[i1] == facade[i0]) ++i1;
        build_strip_run(side, model, facade[i0], i0, i1, strips, facade[i0] == '2');
        i0 = i1;
    }
}

// The door leaf: a child clump hinged at the opening's lower left point.
Clump* build_door_leaf(const Side& side, const Doorway& door) {
    float l[2], r[2];
    side_point(side, door.t0, l);
    side_point(side, door.t1, r);
    // The opening's width in world units, used to build the leaf at the origin before it is moved
    // to the left edge of the opening.
    float w = (door.t1 - door.t0) * side.length;
    // A hair in front of the facade, so it is not drawn into the wall.
    float ox = side.outward[0] * 0.01f, oz = side.outward[1] * 0.01f;
    begin_model();
    RwSetTag(kDoorLeafTag);
    plain_material(1.0f, 1.0f, 1.0f, 0.5f, 0.5f);
    const float normal[3] = {side.outward[0], 0.0f, side.outward[1]};
    float ax = side.along[0] * w, az = side.along[1] * w;
    float top = door.height;
    float bottom = kBuildingY;
    const float p[4][3] = {{ox, bottom, oz}, {ax + ox, bottom, az + oz}, {ax + ox, top, az + oz}, {ox, top, oz}};
    // This matches top_v in build_strip_run, since both fall back to 3 for a missing part-2
    // height, so the leaf shows exactly the piece of texture cut from the wall.
    float v0 = 1.0f - door.height / door.strip_height;
    const float uv[4][2] = {{door.d, 1.0f}, {1.0f - door.d, 1.0f}, {1.0f - door.d, v0}, {door.d, v0}};
    quad(p, uv, normal, 2);
    Clump* leaf = end_model();
    if (leaf == nullptr) fatal_error(kErrorMemory, "porta");
    Matrix place;
    RwMakeIdentityMatrix(&place);
    // The leaf's points already span the building base to the door height, so only x and z are
    // moved.
    RwTranslateMatrix(&place, l[0], 0.0f, l[1], kRwReplace);
    RwTransformClump(leaf, &place, kRwReplace);
    (void)r;
    return leaf;
}

// Two grey quads reaching into the building from the opening's edges.
Clump* build_door_reveal(const Side& side, const Doorway& door) {
    float l[2], r[2];
    side_point(side, door.t0, l);
    side_point(side, door.t1, r);
    float ix = -side.outward[0] * kRevealDepth, iz = -side.outward[1] * kRevealDepth;
    begin_model();
    RwSetTag(kRevealTag);
    plain_material(0.7f, 0.7f, 0.7f, 0.4f, 0.4f);
    const float zero_uv[4][2] = {};
    // Each faces into the opening: the left one along the side, the right
    // one against it.
    const float left[4][3] = {{l[0], kBuildingY, l[1]}, {l[0] + ix, kBuildingY, l[1] + iz},
                              {l[0] + ix, door.height, l[1] + iz}, {l[0], door.height, l[1]}};
    const float right[4][3] = {{r[0], kBuildingY, r[1]}, {r[0] + ix, kBuildingY, r[1] + iz},
                               {r[0] + ix, door.height, r[1] + iz}, {r[0], door.height, r[1]}};
    const float to_right[3] = {side.along[0], 0.0f, side.along[1]};
    const float to_left[3] = {-side.along[0], 0.0f, -side.along[1]};
    quad(left, zero_uv, to_right, kRevealTag);
    quad(right, zero_uv, to_left, kRevealTag);
    // The lintel's underside.
    const float head[4][3] = {{l[0], door.height, l[1]}, {r[0], door.height, r[1]},
                              {r[0] + ix, door.height, r[1] + iz}, {l[0] + ix, door.height, l[1] + iz}};
    const float down[3] = {0.0f, -1.0f, 0.0f};
    quad(head, zero_uv, down, kRevealTag);
    Clump* reveal = end_model();
    if (reveal == nullptr) fatal_error(kErrorMemory, "porta");
    return reveal;
}

// Carries the building model through the engine's void* walk callbacks.
struct MaterialPick {
    int model;
};

Polygon* assign_building_polygon_material(Polygon* polygon, void* pick) {
    int32_t tag = RwGetPolygonTag(polygon);
    // kRevealTag polygons (the reveals and the roof) get a grey surface instead of a material.
    if (tag == kRevealTag) {
        RwSetPolygonSurface(polygon, 0.4f, 0.4f, 0.4f);
        RwSetPolygonColor(polygon, 0.7f, 0.7f, 0.7f);
        return polygon;
    }
    // A polygon whose model or tag has no material keeps the plain white state it was built with.
    if (Material* material = building_material(static_cast<MaterialPick*>(pick)->model, tag))
        RwSetPolygonMaterial(polygon, material);
    return polygon;
}

Clump* assign_building_materials(Clump* clump, void* pick) {
    RwForAllClumpPolygonsWithPointer(clump, assign_building_polygon_material, pick);
    return clump;
}

// The point f of the way from corner k toward its opposite corner.
void toward_opposite(const float n[4][2], int k, float f, float out[2]) {
    const float* a = n[k];
    const float* o = n[(k + 2) % 4];
    out[0] = a[0] + (o[0] - a[0]) * f;
    out[1] = a[1] + (o[1] - a[1]) * f;
}

void door_prism_material() {
    plain_material(0.0f, 0.0f, 0.0f, 0.1f, 0.0f);
}

// The flat triangle the downward probe finds, and the solid wedge behind
// the doorway that stops the player just inside it.
void build_door_prisms(const float n[4][2], int s, float height, ApartmentRecord* apartment) {
    // x comes from corners 0 and 2 and z from corners 1 and 3.
    const float centre[2] = {(n[0][0] + n[2][0]) * 0.5f, (n[1][1] + n[3][1]) * 0.5f};
    float a[2], b[2];
    // Points just inside corners s and s + 1; with the centre they form a triangle under the
    // door's side of the building.
    toward_opposite(n, s, kProbeBand, a);
    toward_opposite(n, (s + 1) % 4, kProbeBand, b);
    begin_model();
    RwSetTag(kDoorPrismTag);
    door_prism_material();
    {
        const float p[3][3] = {{a[0], kBuildingY, a[1]}, {b[0], kBuildingY, b[1]}, {centre[0], kBuildingY, centre[1]}};
        int32_t index[3];
        for (int k = 0; k < 3; ++k) index[k] = RwVertex(p[k][0], p[k][1], p[k][2]);
        polygon_facing(3, index, p, kUp, 0);
    }
    Clump* flat = end_model();
    if (flat == nullptr) fatal_error(kErrorMemory, "porta");
    // The apartment rides on the clump as user data, so whatever finds this triangle in the probe
    // scene can name the apartment behind the door.
    RwSetClumpUserData(flat, apartment);
    RwAddClumpToScene(g_city_probe_scene, flat);

    toward_opposite(n, s, kWedgeBand, a);
    toward_opposite(n, (s + 1) % 4, kWedgeBand, b);
    begin_model();
    RwSetTag(kDoorPrismTag);
    RwSetHints(2);
    door_prism_material();
    // The wedge's centroid; each side's normal points from the middle of that side toward it.
    const float inner[2] = {(a[0] + b[0] + centre[0]) / 3.0f, (a[1] + b[1] + centre[1]) / 3.0f};
    // The two sides face into the wedge, toward the open doorway before it.
    const float* sides[2][2] = {{a, centre}, {centre, b}};
    for (const auto& pair : sides) {
        const float* p0 = pair[0];
        const float* p1 = pair[1];
        const float p[4][3] = {{p0[0], kBuildingY, p0[1]}, {p1[0], kBuildingY, p1[1]}, {p1[0], height, p1[1]},
                               {p0[0], height, p0[1]}};
        const float mid[2] = {(p0[0] + p1[0]) * 0.5f, (p0[1] + p1[1]) * 0.5f};
        const float normal[3] = {inner[0] - mid[0], 0.0f, inner[1] - mid[1]};
        const float uv[4][2] = {};
        quad(p, uv, normal, 0);
    }
    {
        const float p[3][3] = {{a[0], height, a[1]}, {b[0], height, b[1]}, {centre[0], height, centre[1]}};
        int32_t index[3];
        for (int k = 0; k < 3; ++k) index[k] = RwVertex(p[k][0], p[k][1], p[k][2]);
        polygon_facing(3, index, p, kUp, 0);
    }
    // The wedge also carries the apartment, and it goes into the city scene rather than the probe
    // scene.
    Clump* wedge = end_model();
    if (wedge == nullptr) fatal_error(kErrorMemory, "porta");
    RwSetClumpUserData(wedge, apartment);
    RwAddClumpToScene(g_city_scene, wedge);
}

// ---- grounds, parks, trees ----

Clump* flat_quad(const float corners[4][2], float y, Material* material, float u, float v, const char* what) {
    begin_model();
    plain_material(1.0f, 1.0f, 1.0f, 0.5f, 0.5f);
    const float p[4][3] = {{corners[0][0], y, corners[0][1]},
                           {corners[1][0], y, corners[1][1]},
                           {corners[2][0], y, corners[2][1]},
                           {corners[3][0], y, corners[3][1]}};
    // u repeats along the first to the last corner, and v along the first to the second.
    const float uv[4][2] = {{0.0f, 0.0f}, {0.0f, v}, {u, v}, {u, 0.0f}};
    Polygon* polygon = quad(p, uv, kUp, 0);
    if (polygon != nullptr && material != nullptr) RwSetPolygonMaterial(polygon, material);
    Clump* clump = end_model();
    if (clump == nullptr) fatal_error(kErrorMemory, what);
    return clump;
}

void build_park_ground(const ParkNode* park) {
    float min_x = park->corners[0][0], max_x = min_x, min_z = park->corners[0][1], max_z = min_z;
    for (const auto& c : park->corners) {
        min_x = std::fmin(min_x, c[0]);
        max_x = std::fmax(max_x, c[0]);
        min_z = std::fmin(min_z, c[1]);
        max_z = std::fmax(max_z, c[1]);
    }
    // The grass repeats once every 3 units across the park's bounding box: a park 12 wide gets u =
    // 4.
    Clump* grass = flat_quad(park->corners, kPavementY, g_grass_material, capped((max_x - min_x) / 3.0f),
                             capped((max_z - min_z) / 3.0f), "add parco");
    RwAddClumpToScene(g_city_layer1_scene, grass);
}

void build_tree(const TreeNode* tree) {
    // A kind outside the catalogue places no tree; a catalogued kind past the alb.rwb materials
    // loads with a null material.
    if (tree->kind < 0 || tree->kind >= g_tree_kind_count) return;
    Material* material =
        tree->kind < static_cast<int>(g_tree_materials.size()) ? g_tree_materials[static_cast<size_t>(tree->kind)] : nullptr;
    const DoubleNameEntry& kind = g_tree_kinds[tree->kind];
    Clump* clump = load_tree_model(material, kind.first, kind.second);
    if (clump == nullptr) return;
    RwSetClumpTag(clump, kTreeTag);
    Matrix place;
    RwMakeIdentityMatrix(&place);
    RwTranslateMatrix(&place, tree->x, kPavementY, tree->z, kRwReplace);
    // Post-concatenation keeps the loaded model's own transform and then moves it to the tree's
    // spot on the pavement level.
    RwTransformClump(clump, &place, kRwPostConcat);
    RwAddClumpToScene(g_city_scene, clump);
    // The shadow disc's radius is half the first catalogue value of the kind.
    make_shadow_disc(tree->x, tree->z, kind.first * 0.5f, g_city_shadow_scene);
}

// ---- monuments and edge walls ----

// The world box of a border monument, for the gap it leaves in the wall.
struct Box {
    // set is false until the first clump's bounds are taken; min and max are in world coordinates.
    bool set;
    float min[3], max[3];
};
// One box per quarter. build_quarter_geometry resets it, build_monument fills it for border
// monuments, and build_edge_wall reads it.
Box g_monument_box[kQuartersPerSide][kQuartersPerSide];

Clump* grow_block_bounds(Clump* clump, void* box_pointer) {
    auto* box = static_cast<Box*>(box_pointer);
    // Clumps without polygons, and clumps whose bounds come back null, do not grow the box.
    if (RwGetClumpPolygonCount(clump) == 0) return clump;
    RwV3d lo, hi;
    if (RwGetClumpWorldBounds(clump, &lo, &hi) == nullptr) return clump;
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int k = 0; k < 3; ++k) {
        // The first clump with bounds sets the box outright; later ones only widen it.
        if (!box->set || l[k] < box->min[k]) box->min[k] = l[k];
        if (!box->set || h[k] > box->max[k]) box->max[k] = h[k];
    }
    box->set = true;
    return clump;
}

Clump* remove_hints(Clump* clump) {
    RwSetClumpHints(clump, 0);
    return clump;
}

// Parts tagged 200..499 leave the monument for the border scene (300..499
// without hints), where they keep their place in the world.
void detach_city_objects(Clump* monument) {
    // Parts are collected first and detached after the walk, so the hierarchy isn't changed while
    // it is being walked.
    std::vector<Clump*> parts;
    RwForAllClumpsInHierarchyWithPointer(
        monument,
        [](Clump* clump, void* list) {
            int32_t hundreds = RwGetClumpTag(clump) / 100;
            // Only children qualify: the root monument stays even if its tag is in range.
            if (RwGetClumpParent(clump) != nullptr && hundreds >= 2 && hundreds <= 4)
                static_cast<std::vector<Clump*>*>(list)->push_back(clump);
            return clump;
        },
        &parts);
    for (Clump* part : parts) {
        Matrix world;
        // The world matrix is taken before removal and reapplied with replace, so the part stays
        // where it stood once it has no parent.
        RwGetClumpWorldMatrix(part, &world);
        RwRemoveClumpFromParent(part);
        RwTransformClump(part, &world, kRwReplace);
        if (RwGetClumpTag(part) / 100 >= 3) RwForAllClumpsInHierarchy(part, remove_hints);
        RwAddClumpToScene(g_city_border_scene, part);
    }
}

}  // namespace

// Models count from 1: model 3 with tag 2 gives index (3 - 1) * 3 + 2 = 8. Anything out of range,
// or past what pal.rwb supplied, is null.
Material* building_material(int model, int tag) {
    if (model < 1 || tag < 0 || tag > 2) return nullptr;
    size_t index = static_cast<size_t>((model - 1) * 3 + tag);
    return index < g_building_materials.size() ? g_building_materials[index] : nullptr;
}

// The upper wall's height plus the '0' strip's height; the upper wall spans from the strip top up
// to this sum.
float building_height(int model) { return part_value(model, 0, true) + part_value(model, 1, true); }

// Releases any earlier set first, so calling it again replaces everything. The pal.rwb textures
// must load before build_building asks building_material for them.
void load_city_materials() {
    free_city_materials();
    read_member_chunks("pal.rwb", kRwChunkTEXU, [](void* texture) {
        g_building_materials.push_back(
            make_material(static_cast<Texture*>(texture), 0.5f, 0.5f, kForeshorten, "mat palazzo"));
    });
    read_ground_textures();
    read_member_chunks("alb.rwb", kRwChunkTEXU, [](void* texture) {
        Material* material = make_material(static_cast<Texture*>(texture), 0.5f, 0.5f, 0, "mat alb");
        g_tree_materials.push_back(material);
    });
    char name[16];
    // The member name carries the variant number: variant 2 reads "1mon2.rwb".
    std::snprintf(name, sizeof name, "1mon%d.rwb", static_cast<int>(g_city_variant));
    read_member_chunks(name, kRwChunkCLUM, [](void* clump) { g_monument_clumps.push_back(static_cast<Clump*>(clump)); });
    if (g_city_variant == 0 && !g_monument_clumps.empty())
        RwForAllClumpsInHierarchy(g_monument_clumps[0], set_city_object_hints);
}

// Releases what load_city_materials made and empties the lists and pointers, so a second call
// finds nothing left to release.
void free_city_materials() {
    for (Material* material : g_building_materials) RwReleaseMaterial(material);
    g_building_materials.clear();
    for (Material** material : {&g_ground_material, &g_grass_material, &g_wall_material}) {
        if (*material != nullptr) RwReleaseMaterial(*material);
        *material = nullptr;
    }
    // The fourth texture stays in the cycle's dictionary; the city lets go.
    g_city_fourth_texture = nullptr;
    for (Material* material : g_tree_materials) RwReleaseMaterial(material);
    g_tree_materials.clear();
    // A monument that reached the city's scene goes with it; the others
    // (still in the engine's default scene) here.
    for (Clump* clump : g_monument_clumps) {
        Scene* scene = RwGetClumpScene(clump);
        // A clump placed by build_monument sits in the city scene and is left here.
        if (scene == nullptr || scene == RwGetDefaultScene()) RwDestroyClump(clump);
    }
    g_monument_clumps.clear();
    if (g_city_backdrop != nullptr) {
        // The backdrop is unhooked from the main camera before the raster is destroyed.
        if (g_main_camera != nullptr && RwGetCameraBackdrop(g_main_camera) == g_city_backdrop)
            RwSetCameraBackdrop(g_main_camera, nullptr);
        RwDestroyRaster(g_city_backdrop);
        g_city_backdrop = nullptr;
    }
}

// A null city builds nothing. Otherwise materials, then scenes, then every quarter row by row.
void build_city_geometry(CityRecord* city) {
    if (city == nullptr) return;
    load_city_materials();
    create_city_scenes();
    for (int row = 0; row < kQuartersPerSide; ++row)
        for (int column = 0; column < kQuartersPerSide; ++column) build_quarter_geometry(city, row, column);
}

// The order matters: the box is reset first, and the monument is built before the edge walls that
// read its box.
void build_quarter_geometry(CityRecord* city, int row, int column) {
    QuarterRecord* quarter = city->quarters[row][column];
    if (quarter == nullptr) return;
    // A fresh box, so a quarter without a border monument leaves no gap in its walls.
    g_monument_box[row][column] = Box{};
    build_quarter_ground(quarter, row, column);
    for (const BuildingRecord* b = quarter->buildings; b != nullptr; b = b->next) build_building(b);
    // Pavements are laid only when the city record's quarters_per_side is nonzero.
    if (city->quarters_per_side != 0)
        for (const BuildingRecord* b = quarter->buildings; b != nullptr; b = b->next) build_pavement(b);
    for (const ParkNode* park = quarter->parks; park != nullptr; park = park->next) build_park_ground(park);
    if (g_city_trees_on)
        for (const TreeNode* tree = quarter->trees; tree != nullptr; tree = tree->next) build_tree(tree);
    if (quarter->monument != nullptr) build_monument(quarter);
    for (int side = 0; side < 4; ++side) build_edge_wall(quarter, row, column, side);
}

void build_quarter_ground(QuarterRecord* quarter, int row, int column) {
    // Edge quarters reach 1 unit past the city's bounds: in column 0, bounds x 0..40 become
    // -1..40.
    float x0 = quarter->bounds[0] - (column == 0 ? 1.0f : 0.0f);
    float z0 = quarter->bounds[1] - (row == 0 ? 1.0f : 0.0f);
    float x1 = quarter->bounds[2] + (column == kQuartersPerSide - 1 ? 1.0f : 0.0f);
    float z1 = quarter->bounds[3] + (row == kQuartersPerSide - 1 ? 1.0f : 0.0f);
    float u = 1.0f, v = 1.0f;
    int kind = quarter->ground_texture_kind;
    if (kind > 0 && kind < kCatalogueSlots) {
        // Kinds 0 and those outside the catalogue keep a single repeat; otherwise the repeats are
        // the extent divided by the catalogue size, clamped.
        const CatalogueEntry& entry = g_ground_textures[kind];
        // A repeat size of 0 would divide by 0: the texture spans once.
        u = entry.first != 0.0f ? capped((x1 - x0) / entry.first) : 1.0f;
        v = entry.second != 0.0f ? capped(std::fabs((z1 - z0) / entry.second)) : 1.0f;
    }
    const float corners[4][2] = {{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}};
    // Kept on the quarter so highlight_quarter can reach it.
    quarter->ground = flat_quad(corners, kGroundY, g_ground_material, u, v, "metti quartiere");
    RwAddClumpToScene(g_city_border_scene, quarter->ground);
}

void build_building(const BuildingRecord* building) {
    const int model = building->model;
    // A model past the catalogue has no sizes to stand on. One past the
    // triples of pal.rwb still stands, with its doors: only its materials
    // are left out.
    if (model_entry(model) == nullptr) return;
    float n[4][2];
    building_corners(building, n);
    const float height = building_height(model);
    // The top of the ground-floor strips, where the upper wall begins.
    const float strip_top = part_value(model, 1, true);

    begin_model();
    plain_material(1.0f, 1.0f, 1.0f, 0.5f, 0.5f);
    // Door openings are collected while the walls are built, because leaves and reveals are
    // separate clumps that can only be attached once the walls clump exists.
    std::vector<std::pair<int, Doorway>> doorways;
    for (int s = 0; s < 4; ++s) {
        Side side = building_side(n, s);
        if (!(side.length > 0.0f)) continue;
        const float normal[3] = {side.outward[0], 0.0f, side.outward[1]};
        // The walls above the ground floor's strips.
        if (height > strip_top) {
            float u = repeats(side.length, part_value(model, 0, false));
            const float p[4][3] = {{side.p0[0], strip_top, side.p0[1]},
                                   {side.p1[0], strip_top, side.p1[1]},
                                   {side.p1[0], height, side.p1[1]},
                                   {side.p0[0], height, side.p0[1]}};
            const float uv[4][2] = {{0.0f, 1.0f}, {u, 1.0f}, {u, 0.0f}, {0.0f, 0.0f}};
            quad(p, uv, normal, 0);
        }
        const char* facade = building->facades[s];
        build_facade_strips(side, model, facade);
        int strips = static_cast<int>(std::strlen(facade));
        for (int i = 0; i < strips; ++i)
            if (facade[i] == '2') doorways.push_back({s, doorway_of(model, side, i, strips)});
    }
    // The roof, seen from the streets only far away.
    {
        const float p[4][3] = {{n[0][0], height, n[0][1]}, {n[1][0], height, n[1][1]}, {n[2][0], height, n[2][1]},
                               {n[3][0], height, n[3][1]}};
        const float uv[4][2] = {};
        // kRevealTag makes the roof grey rather than a building material.
        quad(p, uv, kUp, kRevealTag);
    }
    Clump* walls = end_model();
    if (walls == nullptr) fatal_error(kErrorMemory, "metti quartiere");
    // Materials are assigned across the whole hierarchy, leaves included; a leaf is tag 2, so it
    // takes the same material as its strip.
    MaterialPick pick = {model};
    for (const auto& [s, door] : doorways) {
        Side side = building_side(n, s);
        RwAddClumpChild(walls, build_door_leaf(side, door));
        RwAddClumpChild(walls, build_door_reveal(side, door));
    }
    RwForAllClumpsInHierarchyWithPointer(walls, assign_building_materials, &pick);
    RwAddClumpToScene(g_city_scene, walls);

    // One set of door prisms per side holding a '2' strip, each carrying that side's apartment
    // record.
    for (int s = 0; s < 4; ++s)
        if (std::strchr(building->facades[s], '2') != nullptr)
            build_door_prisms(n, s, height, building->apartments[s]);
}

void build_pavement(const BuildingRecord* building) {
    float n[4][2];
    building_corners(building, n);
    // Each corner pushed out along x and along z: eight points.
    const float push[4][2][2] = {{{0, -1}, {-1, 0}}, {{-1, 0}, {0, 1}}, {{0, 1}, {1, 0}}, {{1, 0}, {0, -1}}};
    // Texture coordinates over an 8 × 8 square with cut corners, one per octagon point.
    const float uvs[8][2] = {{1, 0}, {0, 1}, {0, 7}, {1, 8}, {7, 8}, {8, 7}, {8, 1}, {7, 0}};
    for (int layer = 0; layer < 2; ++layer) {
        // Layer 0 is the pavement, 2 units wide at 0.06. Layer 1 is the kerb, 2.2 wide at 0.02,
        // showing as a 0.2 rim below the pavement's edge.
        float a = layer == 0 ? kPavementWidth : kPavementWidth + kKerbRim;
        float y = layer == 0 ? kPavementY : kKerbY;
        float p[8][3];
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 2; ++j) {
                p[2 * k + j][0] = n[k][0] + push[k][j][0] * a;
                p[2 * k + j][1] = y;
                p[2 * k + j][2] = n[k][1] + push[k][j][1] * a;
            }
        begin_model();
        if (layer == 0) {
            RwSetTexture("asfalt01");
            RwSetTextureModes(0);
            RwSetLightSampling(kFacetLighting);
            RwSetSurface(0.5f, 0.0f, 0.0f);
            RwSetColor(0.2f, 0.2f, 0.2f);
        } else {
            plain_material(0.7f, 0.6f, 0.5f, 0.7f, 0.0f);
            RwSetTag(kKerbTag);
        }
        int32_t index[8];
        for (int k = 0; k < 8; ++k)
            index[k] = layer == 0 ? vertex(p[k][0], p[k][1], p[k][2], uvs[k][0], uvs[k][1])
                                  : RwVertex(p[k][0], p[k][1], p[k][2]);
        polygon_facing(8, index, p, kUp, 0);
        Clump* clump = end_model();
        if (clump == nullptr) fatal_error(kErrorMemory, "metti quartiere");
        // The pavement goes to the layer 1 scene and the kerb to the layer 0 scene.
        RwAddClumpToScene(layer == 0 ? g_city_layer1_scene : g_city_layer0_scene, clump);
    }
}

void build_monument(QuarterRecord* quarter) {
    const QuarterMonument* m = quarter->monument;
    float hx = 0.5f * m->size_x, hz = 0.5f * m->size_z;
    const float inside[4][2] = {{-hx, -hz}, {-hx, hz}, {hx, hz}, {hx, -hz}};
    // An inside base is centred on its point; a border base runs from 0 to size_z in z and is then
    // turned to its side.
    const float border[4][2] = {{-hx, 0.0f}, {-hx, m->size_z}, {hx, m->size_z}, {hx, 0.0f}};
    begin_model();
    RwSetTag(kMonumentBaseTag);
    plain_material(0.2f, 0.5f, 0.7f, 0.5f, 0.5f);
    const float (*c)[2] = m->side == kSideInside ? inside : border;
    const float p[4][3] = {{c[0][0], 0.0f, c[0][1]}, {c[1][0], 0.0f, c[1][1]}, {c[2][0], 0.0f, c[2][1]}, {c[3][0], 0.0f, c[3][1]}};
    const float uv[4][2] = {};
    quad(p, uv, kUp, 0);
    Clump* base = end_model();
    if (base == nullptr) fatal_error(kErrorMemory, "add mon to quart");
    // Example for side 1: the base turns 180 degrees and the monument 90. Index 4 turns neither.
    static const float kBaseTurn[5] = {90.0f, 180.0f, 270.0f, 0.0f, 0.0f};
    static const float kMonumentTurn[5] = {0.0f, 90.0f, 180.0f, 270.0f, 0.0f};
    // A side outside 0..4 is treated as 4.
    int side = m->side >= 0 && m->side <= 4 ? m->side : 4;
    Matrix place;
    RwMakeIdentityMatrix(&place);
    // Rotation comes first and translation is post-concatenated, so the base turns about its own
    // origin before it is moved to the kerb level.
    if (m->side != kSideInside) RwRotateMatrix(&place, 0.0f, 1.0f, 0.0f, kBaseTurn[side], kRwReplace);
    RwTranslateMatrix(&place, m->x, kKerbY, m->z, kRwPostConcat);
    RwTransformClump(base, &place, kRwReplace);
    RwAddClumpToScene(g_city_layer0_scene, base);

    // A monument index past the models of 1mon%d.rwb has no model to stand.
    if (m->monument_index < 0 || m->monument_index >= static_cast<int>(g_monument_clumps.size())) return;
    Clump* monument = g_monument_clumps[static_cast<size_t>(m->monument_index)];
    // One model stands once.
    if (monument == nullptr || RwGetClumpScene(monument) == g_city_scene) return;
    RwMakeIdentityMatrix(&place);
    if (kMonumentTurn[side] != 0.0f) RwRotateMatrix(&place, 0.0f, 1.0f, 0.0f, kMonumentTurn[side], kRwReplace);
    // A non-positive scale value counts as 1.
    float scale = m->third_value > 0.0f ? m->third_value : 1.0f;
    RwScaleMatrix(&place, scale, scale, scale, kRwPostConcat);
    RwTranslateMatrix(&place, m->x, kKerbY, m->z, kRwPostConcat);
    RwTransformClump(monument, &place, kRwReplace);
    RwAddClumpToScene(g_city_scene, monument);
    // Detaching before the bounds walk leaves the detached parts out of the box, so the gap cut in
    // the wall covers only what stays in the monument.
    detach_city_objects(monument);
    if (m->side != kSideInside) {
        // Which quarter: the monument's own.
        for (int row = 0; row < kQuartersPerSide; ++row)
            for (int column = 0; column < kQuartersPerSide; ++column)
                if (g_city != nullptr && g_city->quarters[row][column] == quarter) {
                    // The quarter is found by pointer in g_city; its box is reset and regrown from
                    // the monument's hierarchy.
                    Box& box = g_monument_box[row][column];
                    box = Box{};
                    RwForAllClumpsInHierarchyWithPointer(monument, grow_block_bounds, &box);
                }
    }
}

// side: 0 low x, 1 high z, 2 high x, 3 low z (the monuments' numbering);
// only the sides on the city's edge get a wall.
void build_edge_wall(const QuarterRecord* quarter, int row, int column, int side) {
    // The side numbering is matched to the quarter's place in the grid. Any other side is inside
    // the city and gets no wall.
    bool on_edge = (side == kSideLowX && column == 0) || (side == kSideHighX && column == kQuartersPerSide - 1) ||
                   (side == kSideLowZ && row == 0) || (side == kSideHighZ && row == kQuartersPerSide - 1);
    if (!on_edge) return;
    const float* b = quarter->bounds;
    // Along x for the z sides, along z for the x sides.
    bool along_x = side == kSideLowZ || side == kSideHighZ;
    // bounds holds min x, min z, max x, max z. Example: side low x in column 0 puts the wall at x
    // = bounds[0], running z from bounds[1] to bounds[3].
    float fixed = side == kSideLowX ? b[0] : side == kSideHighX ? b[2] : side == kSideLowZ ? b[1] : b[3];
    float from = along_x ? b[0] : b[1];
    float to = along_x ? b[2] : b[3];
    // The normal points into the city: +x for the low-x wall, -z for the high-z wall.
    const float normal[3] = {side == kSideLowX ? 1.0f : side == kSideHighX ? -1.0f : 0.0f, 0.0f,
                             side == kSideLowZ ? 1.0f : side == kSideHighZ ? -1.0f : 0.0f};
    // The monument facing this side leaves its width out.
    float pieces[2][2] = {{from, to}, {to, to}};
    const QuarterMonument* m = quarter->monument;
    const Box& box = g_monument_box[row][column];
    // With from 0, to 40 and a box of 15..25 along the wall, the pieces become 0..15 and 25..40; a
    // box past the wall's ends is clamped to it.
    if (m != nullptr && m->side == side && box.set) {
        float lo = along_x ? box.min[0] : box.min[2];
        float hi = along_x ? box.max[0] : box.max[2];
        pieces[0][1] = std::fmax(from, lo);
        pieces[1][0] = std::fmin(to, hi);
    }
    for (const auto& piece : pieces) {
        float length = piece[1] - piece[0];
        if (!(length > 0.01f)) continue;
        begin_model();
        plain_material(1.0f, 1.0f, 1.0f, 0.5f, 0.5f);
        // The wall texture repeats once every 3 units along the piece.
        float u = capped(length / 3.0f);
        float p[4][3];
        const float along[4] = {piece[0], piece[1], piece[1], piece[0]};
        const float ys[4] = {kKerbY, kKerbY, kEdgeWallTop, kEdgeWallTop};
        for (int k = 0; k < 4; ++k) {
            p[k][0] = along_x ? along[k] : fixed;
            p[k][1] = ys[k];
            p[k][2] = along_x ? fixed : along[k];
        }
        const float uv[4][2] = {{0.0f, 1.0f}, {u, 1.0f}, {u, 0.0f}, {0.0f, 0.0f}};
        Polygon* polygon = quad(p, uv, normal, 0);
        if (polygon != nullptr && g_wall_material != nullptr) RwSetPolygonMaterial(polygon, g_wall_material);
        Clump* wall = end_model();
        if (wall == nullptr) fatal_error(kErrorMemory, "metti quartiere");
        // Variant 1 puts the walls in the city scene; every other variant puts them in the border
        // scene.
        RwAddClumpToScene(g_city_variant == 1 ? g_city_scene : g_city_border_scene, wall);
    }
}

namespace {

// Only the clump's first polygon has its highlight bit set or cleared; a clump with no polygons is
// left as it is.
Clump* set_quarter_highlight(Clump* clump, int32_t on) {
    Polygon* first = nullptr;
    RwForAllClumpPolygonsWithPointer(
        clump,
        [](Polygon* polygon, void* out) {
            auto** found = static_cast<Polygon**>(out);
            if (*found == nullptr) *found = polygon;
            return polygon;
        },
        &first);
    if (first == nullptr) return clump;
    if (on) RwAddPolygonTextureModes(first, kHighlightBit);
    else RwRemovePolygonTextureModes(first, kHighlightBit);
    return clump;
}

}  // namespace

void highlight_quarter(QuarterRecord* quarter, int on) {
    // The quarter's ground clump is marked when it exists. Then every clump in both layer scenes
    // is set to the same state, whichever quarter it belongs to.
    if (quarter != nullptr && quarter->ground != nullptr) set_quarter_highlight(quarter->ground, on);
    for (Scene* scene : {g_city_layer0_scene, g_city_layer1_scene})
        if (scene != nullptr) RwForAllClumpsInSceneWithInt(scene, set_quarter_highlight, on);
}
