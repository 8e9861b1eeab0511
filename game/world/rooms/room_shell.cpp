// The shell of a room (floor, ceiling, walls with door openings, door
// reveals, skirting) and the entrance's door leaf.
#include <cmath>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_scene.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "game/world/rooms/archive_objects.h"
#include "game/world/rooms/catalogues.h"
#include "game/world/rooms/room_build_state.h"

namespace {

constexpr float kFloorY = -0.01f;
constexpr float kFloorNearOverhang = 0.09f;   // beyond walls 0 and 3
constexpr float kFloorFarInset = 0.06f;       // walls 1 and 2: their thickness less this
constexpr float kShortestGap = 0.0001f;
// A wall point list: the bottom corner, four points a door, the three
// corners that close it.
constexpr int kMaxWallPoints = 4 + 4 * kDoorsPerWall;

int32_t vertex(float x, float y, float z, float u, float v) {
    const float uv[2] = {capped_uv(u), capped_uv(v)};
    return RwVertexExt(x, y, z, uv, nullptr);
}

int32_t vertex(const float* point, float y) { return RwVertex(point[0], y, point[1]); }

// The corners of the floor, in (x, z).
void room_corner(const RoomBuild& room, int corner, float out[2]) {
    out[0] = corner >= 2 ? room.size_x : 0.0f;
    out[1] = corner == 1 || corner == 2 ? room.size_z : 0.0f;
}

float wall_length(const RoomBuild& room, int wall) { return wall % 2 == 0 ? room.size_z : room.size_x; }

// The (x, z) point at a distance along a wall.
void wall_point(const RoomBuild& room, int wall, float distance, float out[2]) {
    float unused[2];
    door_corner_points(wall, distance, distance, room.size_x, room.size_z, out, unused);
}

// The step from a wall into its thickness, in (x, z).
void into_wall(int wall, float t, float out[2]) {
    static const float kDirections[kRoomWalls][2] = {{-1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}};
    out[0] = kDirections[wall][0] * t;
    out[1] = kDirections[wall][1] * t;
}

const CatalogueEntry* catalogue_entry(const CatalogueEntry* table, int number) {
    return number != 0 && is_catalogue_number(number) ? &table[number] : nullptr;
}

void plain(const float* colour) {
    apply_plain_material_preset();
    RwSetColor(colour[0], colour[1], colour[2]);
}

void textured(const char* name) {
    apply_room_material_preset();
    RwSetTexture(name);
}

void build_floor(const RoomBuild& room) {
    float near = -kFloorNearOverhang;
    float far_x = room.size_x + room.wall_thickness[2] - kFloorFarInset;
    float far_z = room.size_z + room.wall_thickness[1] - kFloorFarInset;
    float u = 0.0f, v = 0.0f;
    if (const CatalogueEntry* entry = catalogue_entry(g_floor_textures, room.floor_texture)) {
        textured(entry->name);
        u = far_x / repeat_size(entry->first);
        v = far_z / repeat_size(entry->second);
    } else {
        plain(room.floor_colour);
    }
    int32_t a = vertex(near, kFloorY, near, 0.0f, 0.0f);
    int32_t b = vertex(near, kFloorY, far_z, 0.0f, v);
    int32_t c = vertex(far_x, kFloorY, far_z, u, v);
    int32_t d = vertex(far_x, kFloorY, near, u, 0.0f);
    RwQuadExt(a, b, c, d, kWalkableTag);
}

void build_ceiling(const RoomBuild& room) {
    float x = room.size_x, z = room.size_z, h = room.height;
    float u = 0.0f, v = 0.0f;
    if (const CatalogueEntry* entry = catalogue_entry(g_ceiling_textures, room.ceiling_texture)) {
        textured(entry->name);
        u = x / repeat_size(entry->first);
        v = z / repeat_size(entry->second);
    } else {
        plain(room.ceiling_colour);
    }
    int32_t a = vertex(0.0f, h, 0.0f, 0.0f, 0.0f);
    int32_t b = vertex(0.0f, h, z, 0.0f, v);
    int32_t c = vertex(x, h, z, u, v);
    int32_t d = vertex(x, h, 0.0f, u, 0.0f);
    RwQuadExt(d, c, b, a, kCeilingTag);   // facing down
}

struct WallPoint {
    float distance;
    float y;
    bool bottom;   // at the skirting's height: v is H / v size there
};

void build_wall(const RoomBuild& room, int w) {
    static const float kWhite[3] = {1.0f, 1.0f, 1.0f};
    float length = wall_length(room, w), h = room.height, s = room.skirting_height;
    const CatalogueEntry* entry = catalogue_entry(g_wall_textures, room.wall_texture[w]);
    // Repeat sizes: 0 stretches the texture once over the wall's length or
    // the room's height.
    float u_size = 1.0f, v_size = 1.0f;
    if (entry != nullptr) {
        u_size = repeat_size(entry->first == 0.0f ? length : entry->first);
        v_size = repeat_size(entry->second == 0.0f ? h : entry->second);
    }
    int doors = room.door_count[w];
    if (doors == 0) {
        if (entry != nullptr) textured(entry->name);
        else plain(room.wall_colour[w]);
        float first[2], second[2];
        room_corner(room, w, first);
        room_corner(room, (w + 1) % kRoomWalls, second);
        int32_t a = vertex(first[0], s, first[1], 0.0f, h / v_size);
        int32_t b = vertex(first[0], h, first[1], 0.0f, 0.0f);
        int32_t c = vertex(second[0], h, second[1], length / u_size, 0.0f);
        int32_t d = vertex(second[0], s, second[1], length / u_size, h / v_size);
        RwQuad(a, b, c, d);
        return;
    }

    // White reveals beside a textured wall, the wall's colour beside a plain
    // one.
    build_door_reveals(room, w, doors, modelling_vertex_count() + 1, entry != nullptr ? kWhite : room.wall_colour[w],
                       room.wall_thickness[w]);
    if (entry != nullptr) textured(entry->name);

    // Along the bottom, round each door's notch, then up and back along the
    // top; the polygon runs the other way round.
    WallPoint points[kMaxWallPoints];
    int count = 0;
    points[count++] = {0.0f, s, true};
    for (int i = 0; i < doors; ++i) {
        const RoomDoor& door = room.doors[w][i];
        points[count++] = {door.a, s, true};
        points[count++] = {door.a, door.h, false};
        points[count++] = {door.b, door.h, false};
        points[count++] = {door.b, s, true};
    }
    points[count++] = {length, s, true};
    points[count++] = {length, h, false};
    points[count++] = {0.0f, h, false};

    int32_t indices[kMaxWallPoints];
    for (int i = 0; i < count; ++i) {
        const WallPoint& p = points[i];
        float at[2];
        wall_point(room, w, p.distance, at);
        float v = p.bottom ? h / v_size : (h - p.y) / v_size;
        indices[count - 1 - i] = vertex(at[0], p.y, at[1], p.distance / u_size, v);
    }
    RwPolygon(count, indices);
}

void build_skirting(const RoomBuild& room) {
    plain(room.skirting_colour);
    float s = room.skirting_height;
    for (int w = 0; w < room.wall_count; ++w) {
        // The gaps: up to the first door, between doors, after the last.
        float from = 0.0f;
        for (int i = 0; i <= room.door_count[w]; ++i) {
            bool last = i == room.door_count[w];
            float to = last ? wall_length(room, w) : room.doors[w][i].a;
            if (to - from > kShortestGap) {
                float p[2], q[2];
                wall_point(room, w, from, p);
                wall_point(room, w, to, q);
                RwQuad(vertex(p, 0.0f), vertex(p, s), vertex(q, s), vertex(q, 0.0f));
            }
            if (!last) from = room.doors[w][i].b;
        }
    }
}

}  // namespace

Polygon* add_quad_facing(const int32_t index[4], const float points[4][3], const float normal[3], int32_t tag) {
    float a[3], b[3];
    for (int c = 0; c < 3; ++c) {
        a[c] = points[1][c] - points[0][c];
        b[c] = points[2][c] - points[0][c];
    }
    float facing = (a[1] * b[2] - a[2] * b[1]) * normal[0] + (a[2] * b[0] - a[0] * b[2]) * normal[1] +
                   (a[0] * b[1] - a[1] * b[0]) * normal[2];
    if (facing < 0.0f) return RwQuadExt(index[3], index[2], index[1], index[0], tag);
    return RwQuadExt(index[0], index[1], index[2], index[3], tag);
}

int32_t modelling_vertex_count() {
    const ParseContext* context = RwGetParseContext();
    if (context == nullptr || context->top == nullptr || context->top->entries == nullptr) return 0;
    return RwGetClumpVertexCount(context->top->entries[0]);
}

int32_t build_door_reveals(const RoomBuild& room, int wall, int door_count, int32_t first_vertex, const float* colour,
                           float thickness) {
    plain(colour);
    float step[2];
    into_wall(wall, thickness, step);
    int32_t next = first_vertex;
    for (int i = 0; i < door_count; ++i) {
        const RoomDoor& door = room.doors[wall][i];
        const float start_in[2] = {door.start[0] + step[0], door.start[1] + step[1]};
        const float end_in[2] = {door.end[0] + step[0], door.end[1] + step[1]};
        int32_t s0 = vertex(door.start, 0.0f), sh = vertex(door.start, door.h);
        int32_t s0t = vertex(start_in, 0.0f), sht = vertex(start_in, door.h);
        int32_t e0 = vertex(door.end, 0.0f), eh = vertex(door.end, door.h);
        int32_t e0t = vertex(end_in, 0.0f), eht = vertex(end_in, door.h);
        RwQuad(s0, sh, sht, s0t);    // facing along the wall, into the opening
        RwQuad(e0t, eht, eh, e0);    // facing back
        // The head faces down into the opening: from above it is a back face,
        // so a probe looking down finds the floor through it.
        RwQuad(eh, eht, sht, sh);
        next += 8;
    }
    return next;
}

void build_room_shell(RoomBuild& room) {
    RwModelBegin();
    RwTranslate(room.x0, 0.0f, room.z0);
    RwClumpBegin();
    RwSetHints(kRwHintContainer);
    build_floor(room);
    build_ceiling(room);
    for (int w = 0; w < room.wall_count; ++w) build_wall(room, w);
    if (room.skirting_height > 0.0f) build_skirting(room);
    Clump* shell = RwClumpEnd(nullptr);
    RwModelEnd();
    if (shell == nullptr) return;
    RwAddClumpToScene(room.scene, shell);
    room.shell = shell;
}

Clump* build_portal(float a, float b, float wall_z, float h, Scene* scene, float x0, float z0, float wall_z_again) {
    static const float kEdgeColour[3] = {0.3f, 0.2f, 0.12f};
    static const float kToRoom[3] = {0.0f, 0.0f, -1.0f}, kToOutside[3] = {0.0f, 0.0f, 1.0f};
    static const float kSideFree[3] = {-1.0f, 0.0f, 0.0f}, kSideHinge[3] = {1.0f, 0.0f, 0.0f};
    static const float kUp[3] = {0.0f, 1.0f, 0.0f}, kDown[3] = {0.0f, -1.0f, 0.0f};
    float width = std::fabs(b - a);
    float bottom = 0.01f, top = h - 0.01f;
    RwModelBegin();
    RwClumpBegin();
    RwSetTag(kPortalTag);
    textured("portal");
    // The face toward the room (z 0.01) and the one toward the outside
    // (z 0.08), each showing the door upright from its own side.
    const float in_points[4][3] = {{-width, bottom, 0.01f}, {-width, top, 0.01f}, {0.0f, top, 0.01f}, {0.0f, bottom, 0.01f}};
    const float out_points[4][3] = {{-width, bottom, 0.08f}, {-width, top, 0.08f}, {0.0f, top, 0.08f}, {0.0f, bottom, 0.08f}};
    int32_t in[4] = {vertex(-width, bottom, 0.01f, 1.0f, 1.0f), vertex(-width, top, 0.01f, 1.0f, 0.0f),
                     vertex(0.0f, top, 0.01f, 0.0f, 0.0f), vertex(0.0f, bottom, 0.01f, 0.0f, 1.0f)};
    int32_t out[4] = {vertex(-width, bottom, 0.08f, 0.0f, 1.0f), vertex(-width, top, 0.08f, 0.0f, 0.0f),
                      vertex(0.0f, top, 0.08f, 1.0f, 0.0f), vertex(0.0f, bottom, 0.08f, 1.0f, 1.0f)};
    add_quad_facing(in, in_points, kToRoom, 0);
    add_quad_facing(out, out_points, kToOutside, 0);
    plain(kEdgeColour);
    // The narrow faces: the free side, the hinge side, top and bottom.
    const int corners[4][4] = {{0, 1}, {3, 2}, {1, 2}, {0, 3}};
    const float* normals[4] = {kSideFree, kSideHinge, kUp, kDown};
    for (int k = 0; k < 4; ++k) {
        int p = corners[k][0], q = corners[k][1];
        const int32_t index[4] = {in[p], in[q], out[q], out[p]};
        const float points[4][3] = {{in_points[p][0], in_points[p][1], in_points[p][2]},
                                    {in_points[q][0], in_points[q][1], in_points[q][2]},
                                    {out_points[q][0], out_points[q][1], out_points[q][2]},
                                    {out_points[p][0], out_points[p][1], out_points[p][2]}};
        add_quad_facing(index, points, normals[k], 0);
    }
    Clump* portal = RwClumpEnd(nullptr);
    RwModelEnd();
    (void)wall_z_again;  // the wall's position is passed twice; once is enough
    if (portal == nullptr) return nullptr;
    Matrix place;
    RwMakeIdentityMatrix(&place);
    RwTranslateMatrix(&place, a + width + x0, 0.0f, wall_z - 0.09f + z0, kRwReplace);
    RwTransformClump(portal, &place, kRwReplace);
    RwAddClumpToScene(scene, portal);
    return portal;
}
