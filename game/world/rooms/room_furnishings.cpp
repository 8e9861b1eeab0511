// What a room holds besides its shell: lights, pictures, the exhibit stand,
// carpets, and the objects of rwo.lib on the walls, the floor and the
// ceiling.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_scene.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "game/shell/fatal_error.h"
#include "game/shell/idea_records.h"
#include "game/world/rooms/archive_objects.h"
#include "game/world/rooms/catalogues.h"
#include "game/world/rooms/openable_tags.h"
#include "game/world/rooms/room_build_state.h"

namespace {

constexpr float kFrontX = 0.1f;     // the face of a picture or stand, off the wall
// The back of a picture, just off the wall.
constexpr float kBackX = 0.01f;
// How far a carpet lies above the floor.
constexpr float kCarpetY = 0.1f;
// How far a wall object stands out from its wall, along the frame's x.
constexpr float kWallObjectOffset = 0.1f;
constexpr int32_t kRoomObjectHints = kRwHintHs;
constexpr int32_t kForeshorten = 2;
// Numbers a room file or a catalogue gives that no room could use.
constexpr float kLargestSize = 10000.0f;

// Negative tags give -1, which no digit compares equal to. Example: tag 1234 with unit 1000 gives
// 1.
int digit(int32_t tag, int32_t unit) { return tag < 0 ? -1 : tag / unit % 10; }

// A size that is not finite or above 10000 becomes 0, which flattens that axis of the piece.
float finite_size(float value) { return std::isfinite(value) && std::fabs(value) <= kLargestSize ? value : 0.0f; }

// The index of a new vertex carrying its texture coordinates.
int32_t uv_vertex(const float* p, float u, float v) {
    const float uv[2] = {u, v};
    return RwVertexExt(p[0], p[1], p[2], uv, nullptr);
}

// The face of a picture or a stand, x = 0.1, y from -1 to 0 and z from -0.5
// to 0.5 before scaling, showing its texture upright from the room.
void front_quad() {
    static const float kPoints[4][3] = {
        {kFrontX, -1.0f, -0.5f}, {kFrontX, -1.0f, 0.5f}, {kFrontX, 0.0f, 0.5f}, {kFrontX, 0.0f, -0.5f}};
    // The corners' coordinates flip u, since local z runs the other way from the room's view.
    static const float kUv[4][2] = {{1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    static const float kIntoRoom[3] = {1.0f, 0.0f, 0.0f};
    int32_t index[4];
    for (int k = 0; k < 4; ++k) index[k] = uv_vertex(kPoints[k], kUv[k][0], kUv[k][1]);
    add_quad_facing(index, kPoints, kIntoRoom, 0);
}

// The back and the four edges of a picture, untextured.
void picture_box() {
    // Only the back and the four edges are faces: the front face at kFrontX is left to front_quad,
    // and vertices 4..7 here only close the edges.
    static const float kBox[8][3] = {
        {kBackX, -1.0f, -0.5f}, {kBackX, -1.0f, 0.5f}, {kBackX, 0.0f, 0.5f}, {kBackX, 0.0f, -0.5f},
        {kFrontX, -1.0f, -0.5f}, {kFrontX, -1.0f, 0.5f}, {kFrontX, 0.0f, 0.5f}, {kFrontX, 0.0f, -0.5f}};
    static const int kFaces[5][4] = {{0, 1, 2, 3}, {3, 2, 6, 7}, {0, 4, 5, 1}, {0, 3, 7, 4}, {1, 5, 6, 2}};
    static const float kNormals[5][3] = {{-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
    int32_t index[8];
    for (int k = 0; k < 8; ++k) index[k] = RwVertex(kBox[k][0], kBox[k][1], kBox[k][2]);
    for (int f = 0; f < 5; ++f) {
        int32_t quad[4];
        float points[4][3];
        for (int k = 0; k < 4; ++k) {
            quad[k] = index[kFaces[f][k]];
            std::memcpy(points[k], kBox[kFaces[f][k]], sizeof points[k]);
        }
        add_quad_facing(quad, points, kNormals[f], 0);
    }
}

// A model whose only clump is placed on a wall: the wall frame, then the
// distance along the wall and the top edge's height, then the size.
void begin_wall_piece(const RoomBuild& room, int wall, float distance, float top, float height, float width) {
    // Opens a model and a clump that end_shell_child must close. With the frame, then the move,
    // then the scale, the unit face from y -1 to 0 hangs down from top by height, and its z from
    // -0.5 to 0.5 is centred at distance with the given width.
    RwModelBegin();
    RwClumpBegin();
    Matrix frame;
    room_wall_frame(wall, room.size_x, room.size_z, &frame);
    RwTransform(&frame);
    RwTranslate(0.0f, top, distance);
    RwScale(1.0f, height, width);
}

// Ends the model; its clump hangs on the shell.
void end_shell_child(const RoomBuild& room) {
    Clump* piece = RwClumpEnd(nullptr);
    RwModelEnd();
    // The model is ended even when no clump came out, and then nothing is attached.
    if (piece != nullptr) RwAddClumpChild(room.shell, piece);
}

// The placement is made in room coordinates and then moved by the room's offset into the
// apartment.
void add_to_room(const RoomBuild& room, Clump* object, const Matrix& placement) {
    Matrix place = placement;
    Matrix offset;
    RwMakeIdentityMatrix(&offset);
    RwTranslateMatrix(&offset, room.x0, 0.0f, room.z0, kRwReplace);
    RwCombineMatrix(&place, &offset, kRwPostConcat);
    RwTransformClump(object, &place, kRwPostConcat);
    RwAddClumpToScene(room.scene, object);
}

}  // namespace

void add_room_light(const RoomBuild& room, float x, float y, float z) {
    // The light's x and z are shifted by the room offset; y stays as given.
    Light* light = RwCreateLight(kRwPointLight, x + room.x0, y, z + room.z0, 1.0f);
    if (light == nullptr) fatal_error(kErrorMemory, "light");
    // The light reaches as far as the room is high.
    RwSetLightRadius(light, room.height);
    RwAddLightToScene(room.scene, light);
}

void add_room_picture(const RoomBuild& room, int number, int wall, float distance, float top) {
    // Before the shell there is nothing to hang it on.
    if (room.shell == nullptr || !is_catalogue_number(number) || wall < 0 || wall >= kRoomWalls) return;
    const CatalogueEntry& entry = g_picture_textures[number];
    // The catalogue's second value is the picture's height and its first the width.
    begin_wall_piece(room, wall, distance, top, finite_size(entry.second), finite_size(entry.first));
    apply_room_material_preset();
    RwSetTexture(entry.name);
    front_quad();
    // The texture is cleared so the box around the face stays untextured.
    RwSetTexture(nullptr);
    picture_box();
    end_shell_child(room);
}

void add_exhibit_stand(const RoomBuild& room, int wall, float distance, float top) {
    // Only the room of an Idea has its stand.
    if (room.idea < 0 || room.idea >= kIdeaTableSize || room.shell == nullptr || wall < 0 || wall >= kRoomWalls) return;
    const IdeaRecord& idea = g_ideas[room.idea];
    // The Idea's sizes are in hundredths: a width of 150 gives 1.5.
    float width = finite_size(static_cast<float>(idea.width) * 0.01f);
    float height = finite_size(static_cast<float>(idea.height) * 0.01f);
    begin_wall_piece(room, wall, distance, top, height, width);
    // The stand's tag carries its state: 5000 + 200 = 5200 for an empty stand.
    RwSetTag(kExhibitTagBase + room.exhibit_state);
    apply_room_material_preset();
    RwSetColor(1.0f, 0.0f, 0.0f);
    RwSetTexture(nullptr);
    int16_t placed = room.exhibit_state;
    // A placed Idea's picture is loaded from "<number>.rwo" and shown as "<number>.bmp"; an empty
    // stand keeps a plain red face.
    if (placed != kEmptyExhibit && placed >= 0 && placed < kIdeaTableSize) {
        char name[24];
        std::snprintf(name, sizeof name, "%d.rwo", static_cast<int>(g_ideas[placed].number));
        load_idea_texture(name);
        std::snprintf(name, sizeof name, "%d.bmp", static_cast<int>(g_ideas[placed].number));
        RwSetTexture(name);
    }
    front_quad();
    end_shell_child(room);
}

void add_room_carpet(const RoomBuild& room, int number, float x, float z, float angle) {
    static const float kUp[3] = {0.0f, 1.0f, 0.0f};
    if (room.shell == nullptr || !is_catalogue_number(number)) return;
    const DoubleNameEntry& entry = g_carpets[number];
    RwModelBegin();
    RwClumpBegin();
    RwTranslate(x, 0.0f, z);
    RwRotate(0.0f, 1.0f, 0.0f, angle);
    // The carpet's second value is its size in x and its first in z, both before the turn.
    RwScale(finite_size(entry.second), 1.0f, finite_size(entry.first));
    apply_room_material_preset();
    // Only the first name of the carpet entry is used as its texture.
    RwSetTexture(entry.first_name);
    const float points[4][3] = {
        {-0.5f, kCarpetY, -0.5f}, {0.5f, kCarpetY, -0.5f}, {0.5f, kCarpetY, 0.5f}, {-0.5f, kCarpetY, 0.5f}};
    static const float kUv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    int32_t index[4];
    for (int k = 0; k < 4; ++k) index[k] = uv_vertex(points[k], kUv[k][0], kUv[k][1]);
    // The carpet's polygon gets the same tag as the floor.
    add_quad_facing(index, points, kUp, kWalkableTag);
    end_shell_child(room);
}

void add_wall_object(const RoomBuild& room, const char* name, int wall, float distance, float y) {
    Clump* object = load_room_object(name, room.recolouring ? room.recolour : nullptr);
    if (object == nullptr) return;
    Matrix place, frame;
    RwMakeIdentityMatrix(&place);
    // In the wall frame, x is the offset into the room, y the height and z the distance along the
    // wall; the frame is then applied after.
    RwTranslateMatrix(&place, kWallObjectOffset, y, distance, kRwReplace);
    room_wall_frame(wall, room.size_x, room.size_z, &frame);
    RwCombineMatrix(&place, &frame, kRwPostConcat);
    add_to_room(room, object, place);
    // Done after placement, so the openable parts carry the wall number that place_pickup_at_spot
    // reads back.
    RwForAllClumpsInHierarchyWithInt(object, attach_room_user_data, wall);
}

void add_placed_object(const RoomBuild& room, const char* name, float x, float y, float z, float angle) {
    Clump* object = load_room_object(name, room.recolouring ? room.recolour : nullptr);
    if (object == nullptr) return;
    Matrix place;
    RwMakeIdentityMatrix(&place);
    // The turn comes first, so the object turns about its own origin before it is moved to x, y,
    // z.
    RwRotateMatrix(&place, 0.0f, 1.0f, 0.0f, angle, kRwReplace);
    RwTranslateMatrix(&place, x, y, z, kRwPostConcat);
    add_to_room(room, object, place);
}

Clump* load_room_object(const char* catalogue_name, const float* colour) {
    // The member name is made here: the catalogue keeps its own.
    char member[sizeof(ObjectNameEntry::name) + 8];
    size_t length = 0;
    while (length < sizeof(ObjectNameEntry::name) && catalogue_name[length] != '\0') ++length;
    std::memcpy(member, catalogue_name, length);
    member[length] = '\0';
    // Everything from the first dot is replaced, so "desk.dat" becomes "desk.rwo"; a name with no
    // dot is loaded as it stands.
    if (char* dot = std::strchr(member, '.')) std::memcpy(dot, ".rwo", 5);
    Clump* object = load_rwo_clump(member);
    if (object == nullptr) return nullptr;
    if (colour != nullptr)
        RwForAllClumpsInHierarchyWithPointer(object, recolour_tagged_clump, const_cast<float*>(colour));
    RwForAllClumpsInHierarchy(object, set_room_object_hints);
    return object;
}

Polygon* set_polygon_colour_from_vector(Polygon* polygon, void* colour) {
    const float* c = static_cast<const float*>(colour);
    return RwSetPolygonColor(polygon, c[0], c[1], c[2]);
}

Clump* recolour_tagged_clump(Clump* clump, void* colour) {
    // Only clumps whose thousands digit is 1, such as tag 1500, take the room's colour; negative
    // tags never do.
    if (digit(RwGetClumpTag(clump), 1000) == 1) RwForAllClumpPolygonsWithPointer(clump, set_polygon_colour_from_vector, colour);
    return clump;
}

Clump* set_room_object_hints(Clump* clump) {
    RwSetClumpHints(clump, kRoomObjectHints);
    RwForAllClumpPolygons(clump, set_polygon_foreshorten);
    return clump;
}

Polygon* set_polygon_foreshorten(Polygon* polygon) { return RwSetPolygonTextureModes(polygon, kForeshorten); }

Clump* attach_room_user_data(Clump* clump, int32_t value) {
    int32_t kind = openable_kind(RwGetClumpTag(clump));
    // Kinds 1 to 3 get the wall number, drawers included, while is_pickup_spot accepts only kinds
    // 1 and 2.
    if (kind >= kHingedOneWay && kind <= kDrawer) RwSetClumpUserValue(clump, value);
    return clump;
}

int32_t room_object_wall(const Clump* clump) { return RwGetClumpUserValue(clump); }
