// The room file: sections selected by "[" lines, the shell built at the
// "*" line, furnishings added as their lines come.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_matrix.h"
#include "game/shell/archives.h"
#include "game/world/rooms/catalogues.h"
#include "game/world/rooms/room_build_state.h"

// The one build state, shared with the shell and furnishing code and reset at the start of each
// build_room.
RoomBuild g_room_build;

namespace {

constexpr int kLineMax = 100;   // lines of at most 97 characters
constexpr int kTextSlot = 1;    // the apartment file holds slot 0

// kNone covers lines before any section header and lines of sections the table does not list.
enum class Section {
    kNone,
    kHeight,
    kSize,
    kWalls,
    kDoors,
    kFloor,
    kCeiling,
    kSkirting,
    kRecolour,
    kLights,
    kPictures,
    kExhibit,
    kCarpets,
    kWallObjectsLow,
    kWallObjectsHigh,
    kFloorObjects,
    kHangingObjects,
};

struct SectionName {
    const char* start;   // the first four characters of its line
    Section section;
};

// Only the first four characters are compared, so any longer header with one of these starts
// selects that section; no two starts overlap.
const SectionName kSections[] = {
    {"[alt", Section::kHeight},        {"[xz]", Section::kSize},          {"[par", Section::kWalls},
    {"[por", Section::kDoors},         {"[pav", Section::kFloor},         {"[sof", Section::kCeiling},
    {"[bat", Section::kSkirting},      {"[rgb", Section::kRecolour},      {"[luc", Section::kLights},
    {"[qua", Section::kPictures},      {"[rep", Section::kExhibit},       {"[tap", Section::kCarpets},
    {"[opp", Section::kWallObjectsLow}, {"[opa", Section::kWallObjectsHigh}, {"[ogp", Section::kFloorObjects},
    {"[ogs", Section::kHangingObjects},
};

// Any other section ("[finestre]", "[oro]", "[ogm]", "[orm]" ...) has its
// lines ignored.
Section section_of(const char* line) {
    // strncmp stops at the line's end, so a header shorter than four characters matches nothing.
    for (const SectionName& name : kSections)
        if (std::strncmp(line, name.start, 4) == 0) return name.section;
    return Section::kNone;
}

bool is_wall(int wall) { return wall >= 0 && wall < kRoomWalls; }

// Only the components actually present are written; the rest keep their earlier value. With first
// = 1 and f.count = 3, colour[0] and colour[1] are set and colour[2] is left.
void read_colour(const Fields& f, int first, float* colour) {
    for (int c = 0; c < 3; ++c)
        if (f.count > first + c) colour[c] = f.real[first + c];
}

// Walls take their number from the order of their lines: the first line is wall 0, and a fifth
// line is ignored.
void read_walls(RoomBuild& room, const char* line) {
    if (room.wall_count >= kRoomWalls) return;   // at most four walls
    Fields f = scan(line, "fdfff");
    // The thickness and the texture number are needed; the colour may be absent.
    if (f.count < 2) return;
    int w = room.wall_count++;
    room.wall_thickness[w] = f.real[0];
    room.wall_texture[w] = f.whole[1];
    // The colour is read only for a plain wall.
    if (f.whole[1] == 0) read_colour(f, 2, room.wall_colour[w]);
}

// A line gives wall, start, end and height; a fifth door on the same wall is ignored.
void read_door(RoomBuild& room, const char* line) {
    Fields f = scan(line, "dfff");
    // A wall outside 0..3 has no door table: the line is skipped.
    if (f.count < 4 || !is_wall(f.whole[0])) return;
    int w = f.whole[0];
    if (room.door_count[w] >= kDoorsPerWall) return;
    RoomDoor& door = room.doors[w][room.door_count[w]++];
    door.a = f.real[1];
    door.b = f.real[2];
    door.h = f.real[3];
    // The corner points use the room size read so far, so the size line must come before the door
    // lines or the points fall on a room of size 0.
    door_corner_points(w, door.a, door.b, room.size_x, room.size_z, door.start, door.end);
    // A door on wall 1 with nothing beyond it is the entrance; the last one
    // wins.
    if (w == 1 && room.neighbour_wall1 == -1) {
        room.entrance = true;
        room.entrance_a = door.a;
        room.entrance_b = door.b;
        room.entrance_h = door.h;
    }
}

// Null for a number outside the tables, which makes the caller drop the line.
const char* object_name(const ObjectNameEntry* table, int number) {
    return is_catalogue_number(number) ? table[number].name : nullptr;
}

// Each data line is handled by the section last named; a line that scans short is ignored, leaving
// earlier values in place.
void read_data(RoomBuild& room, Section section, const char* line) {
    switch (section) {
    case Section::kNone: return;
    case Section::kHeight: {
        Fields f = scan(line, "f");
        // The height needs exactly one number; it also sets where hanging objects go, so its line
        // must come before theirs.
        if (f.count == 1) room.height = f.real[0];
        return;
    }
    case Section::kSize: {
        Fields f = scan(line, "ff");
        if (f.count == 2) {
            room.size_x = f.real[0];
            room.size_z = f.real[1];
        }
        return;
    }
    case Section::kWalls: read_walls(room, line); return;
    case Section::kDoors: read_door(room, line); return;
    case Section::kFloor:
    case Section::kCeiling: {
        // A texture number alone is enough; the colour is taken from whatever follows.
        Fields f = scan(line, "dfff");
        if (f.count < 1) return;
        bool floor = section == Section::kFloor;
        (floor ? room.floor_texture : room.ceiling_texture) = f.whole[0];
        read_colour(f, 1, floor ? room.floor_colour : room.ceiling_colour);
        return;
    }
    case Section::kSkirting: {
        Fields f = scan(line, "ffff");
        if (f.count < 1) return;
        room.skirting_height = f.real[0];
        read_colour(f, 1, room.skirting_colour);
        return;
    }
    case Section::kRecolour: {
        // All three components are needed; the flag then holds for every object loaded afterwards,
        // so the line must come before the object sections it should recolour.
        Fields f = scan(line, "fff");
        if (f.count < 3) return;
        read_colour(f, 0, room.recolour);
        room.recolouring = true;
        return;
    }
    case Section::kLights: {
        Fields f = scan(line, "ffff");
        // Only the position is used; a fourth number, if present, is read but ignored.
        if (f.count >= 3) add_room_light(room, f.real[0], f.real[1], f.real[2]);
        return;
    }
    case Section::kPictures: {
        Fields f = scan(line, "ddff");
        // Pictures, stands and carpets need all their numbers, and the shell to hang on, so their
        // lines must follow the "*" line.
        if (f.count == 4) add_room_picture(room, f.whole[0], f.whole[1], f.real[2], f.real[3]);
        return;
    }
    case Section::kExhibit: {
        Fields f = scan(line, "dff");
        if (f.count == 3) add_exhibit_stand(room, f.whole[0], f.real[1], f.real[2]);
        return;
    }
    case Section::kCarpets: {
        Fields f = scan(line, "dfff");
        if (f.count == 4) add_room_carpet(room, f.whole[0], f.real[1], f.real[2], f.real[3]);
        return;
    }
    case Section::kWallObjectsLow:
    case Section::kWallObjectsHigh: {
        bool high = section == Section::kWallObjectsHigh;
        // Low wall objects give no height and always stand at 0.01.
        Fields f = scan(line, high ? "ddff" : "ddf");
        if (f.count < (high ? 4 : 3)) return;
        const char* name = object_name(high ? g_wall_objects_high : g_wall_objects_low, f.whole[0]);
        // An unknown catalogue number or a wall outside 0..3 drops the object.
        if (name != nullptr && is_wall(f.whole[1]))
            add_wall_object(room, name, f.whole[1], f.real[2], high ? f.real[3] : 0.01f);
        return;
    }
    case Section::kFloorObjects:
    case Section::kHangingObjects: {
        bool hanging = section == Section::kHangingObjects;
        Fields f = scan(line, "dfff");
        if (f.count < 4) return;
        const char* name = object_name(hanging ? g_hanging_objects : g_floor_objects, f.whole[0]);
        if (name != nullptr)
            add_placed_object(room, name, f.real[1], hanging ? room.height : 0.01f, f.real[2], f.real[3]);
        return;
    }
    }
}

}  // namespace

Fields scan(const char* line, const char* kinds) {
    Fields f = {};
    const char* p = line;
    // At most kMaxFields fields are read, however long kinds is.
    for (int i = 0; kinds[i] != '\0' && i < kMaxFields; ++i) {
        char* end = nullptr;
        if (kinds[i] == 'd') {
            errno = 0;
            long value = std::strtol(p, &end, 10);
            if (end == p) break;
            // The check against INT_MAX is needed where long is wider than int32_t and strtol
            // reports no range error.
            if (errno == ERANGE || value > INT_MAX) value = value < 0 ? INT_MIN : INT_MAX;
            if (value < INT_MIN) value = INT_MIN;
            f.whole[i] = static_cast<int32_t>(value);
            // An integer field is also kept as a float, so a colour may be read from either kind.
            f.real[i] = static_cast<float>(f.whole[i]);
        } else {
            float value = std::strtof(p, &end);
            // A float that is infinite, not a number or above 10000 in size ends the scan there.
            if (end == p || !std::isfinite(value) || std::fabs(value) > kLargestValue) break;
            f.real[i] = value;
        }
        p = end;
        f.count = i + 1;
    }
    return f;
}

float capped_uv(float value) {
    // Negative values and values that are not a number both give 0, since the comparison is false
    // for them.
    if (!(value >= 0.0f)) return 0.0f;
    return value > 32.0f ? 32.0f : value;
}

float repeat_size(float size) { return size == 0.0f ? 1.0f : size; }

// A valid number indexes every table of kCatalogueSlots entries, but not the 30 building models or
// 20 tree kinds.
bool is_catalogue_number(int number) { return number >= 0 && number < kCatalogueSlots; }

// The rotation is pre-concatenated, so it turns the local axes before the move to the wall's first
// corner; wall 0 and any other value keep the identity.
void room_wall_frame(int wall, float x, float z, Matrix* out) {
    RwMakeIdentityMatrix(out);
    switch (wall) {
    case 1:
        RwTranslateMatrix(out, 0.0f, 0.0f, z, kRwReplace);
        RwRotateMatrix(out, 0.0f, 1.0f, 0.0f, 90.0f, kRwPreConcat);
        break;
    case 2:
        RwTranslateMatrix(out, x, 0.0f, z, kRwReplace);
        RwRotateMatrix(out, 0.0f, 1.0f, 0.0f, 180.0f, kRwPreConcat);
        break;
    case 3:
        RwTranslateMatrix(out, x, 0.0f, 0.0f, kRwReplace);
        RwRotateMatrix(out, 0.0f, 1.0f, 0.0f, 270.0f, kRwPreConcat);
        break;
    default: break;
    }
}

// Wall 3 and any other value take the last case. Example for wall 2 with X = 4, Z = 5, a = 1, b =
// 2: start (4, 4), end (4, 3), measured from corner 2 toward corner 3.
void door_corner_points(int wall, float a, float b, float x, float z, float start[2], float end[2]) {
    switch (wall) {
    case 0:
        start[0] = 0.0f, start[1] = a;
        end[0] = 0.0f, end[1] = b;
        break;
    case 1:
        start[0] = a, start[1] = z;
        end[0] = b, end[1] = z;
        break;
    case 2:
        start[0] = x, start[1] = z - a;
        end[0] = x, end[1] = z - b;
        break;
    default:
        start[0] = x - a, start[1] = 0.0f;
        end[0] = x - b, end[1] = 0.0f;
        break;
    }
}

void build_room(int16_t number, Scene* scene, float x0, float z0, float* far_x, float* far_z, int16_t idea,
                int16_t exhibit_state, int16_t neighbour_wall1) {
    char name[24];
    // Room 12 reads "st00012.vsg".
    std::snprintf(name, sizeof name, "st%05d.vsg", number);
    load_text_file(name, g_scene_archive, kTextSlot);

    RoomBuild& room = g_room_build;
    // Everything from the previous room is cleared, the shell pointer included, so furnishings
    // before the "*" line find no shell and are skipped.
    room = RoomBuild{};
    room.scene = scene;
    room.x0 = x0;
    room.z0 = z0;
    room.idea = idea;
    room.exhibit_state = exhibit_state;
    room.neighbour_wall1 = neighbour_wall1;
    // The skirting has this height unless its section sets another.
    room.skirting_height = 0.01f;

    char line[kLineMax];
    Section section = Section::kNone;
    // Lines are read until read_text_line returns anything but 0.
    while (read_text_line(line, kTextSlot, kLineMax) == 0) {
        switch (line[0]) {
        case '\0':
        case '#': break;
        case '[': section = section_of(line); break;
        // The shell is built from the values read up to this line, so the geometry sections must
        // come before it.
        case '*': build_room_shell(room); break;
        default: read_data(room, section, line); break;
        }
    }

    // The entrance lies on wall 1, so the portal stands at z = Z.
    if (room.entrance)
        build_portal(room.entrance_a, room.entrance_b, room.size_z, room.entrance_h, scene, x0, z0, room.size_z);
    *far_x = x0 + room.size_x;
    *far_z = z0 + room.size_z;
    // The shell is forgotten once the room is done, so nothing added later can hang on this room's
    // shell.
    room.shell = nullptr;
}
