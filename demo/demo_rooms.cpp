/*
 * Generates the text files of the demo scenes: one fixed laboratory room, six apartment plans, and
 * the apartment files that list each plan's rooms with their offsets and neighbours. make_plan
 * lays out the rooms and cuts their doors. dress then picks their surfaces, furnish places their
 * contents, and room_lines writes each room as a shell followed by optional sections. Every
 * placement helper tests a room's taken wall spans and floor rectangles and then adds its own, so
 * the order of the furnishing calls decides which item gets a contested place. demo_scene_files
 * builds one full set per variant, and add_demo_rooms stores each set in its own archive.
 */
#include "demo/demo_rooms.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "demo/demo_room_catalogue.h"
#include "game/shell/archives.h"

namespace {

// ---- plans ----

// Walls 1 and 2 carry a room's thickness; walls 0 and 3 are thin, so that
// the next room starts just beyond and the floors meet under the doors.
constexpr float kThick = 0.2f;
// Written as the thickness of walls 0 and 3 in room_lines; walls 1 and 2 get kThick.
constexpr float kThin = 0.02f;
// The step between neighbouring rooms, 0.22: one room's thick wall 2 plus the next room's thin
// wall 0 (or wall 1 plus wall 3). For example, plan 0's living room starts at x = 3.2 + 0.22 =
// 3.42, just past the 3.2 m hall.
constexpr float kGap = kThick + kThin;
// Every doorway, the front door's too: wide enough for the walking probes
// to let a player through slanting up to 20 degrees, and higher than the
// eye of the downward probe (3.0), so that a step ending in the wall's
// plane finds the floor and not the edge of the wall above the door. The
// front door is wider, for its leaf stands open outside beside the way
// out.
constexpr float kDoorWidth = 1.6f;
// The 0.2 over kDoorWidth is split equally between the two sides, since entrance centres the door
// on the given x.
constexpr float kFrontDoorWidth = 1.8f;
// Written as the height of every door, front doors included.
constexpr float kDoorHeight = 3.1f;
constexpr float kWallObjectOffset = 0.1f;   // the builder's distance of a wall object from its wall
// Sizes every per-variant colour and texture table, so a variant outside 0..3 indexes past their
// ends.
constexpr int kVariants = 4;

// A colour as three floats, written with two decimals wherever it is output.
struct Rgb {
    float r, g, b;
};

// The rooms' furniture takes no red: the empty stand is a red panel, and a
// red sofa under it, or a red armchair beside it, hides it.
constexpr Rgb kTeal = {0.2f, 0.55f, 0.58f};

// A door cut in wall `wall` from distance a to b along that wall, h high. Distances follow the
// same per-wall direction as wall_rect and wall_point.
struct Door {
    int wall;
    float a, b, h;
};

// A floor rectangle in room coordinates, with x from 0 to size_x and z from 0 to size_z.
struct Rect {
    float x0, z0, x1, z1;
};

// An interval of distance along one wall, in the same direction as Door a and b.
struct Span {
    float from, to;
};

// The order must match kKinds in room_lines, which is indexed by this enum's value.
enum class Kind { kHall, kLiving, kKitchen, kBedroom, kBath, kStudy, kGallery, kCorridor, kLoft };

// One room of a plan. x0 and z0 place it in apartment coordinates, and everything else is in the
// room's own frame. Furnishing fills the string lists and the taken-space records together.
struct Room {
    // Both the room file's number (stNNNNN) and the value stored in neighbours' neighbour arrays.
    int number = 0;
    Kind kind = Kind::kHall;
    float x0 = 0, z0 = 0, size_x = 0, size_z = 0, height = 3.5f;
    int neighbour[4] = {-1, -1, -1, -1};   // room file numbers
    std::vector<Door> doors;
    bool entrance = false;
    // Dressing.
    int wall_texture[4] = {0, 0, 0, 0};
    // Used only for walls whose wall_texture is 0; room_lines then writes the colour instead of a
    // texture number.
    Rgb wall_colour[4] = {};
    int floor = 0, ceiling = 0;
    // No code here changes them, so they are written as zeros.
    Rgb floor_colour = {}, ceiling_colour = {};
    float skirting = 0.1f;
    Rgb skirting_colour = {0.3f, 0.2f, 0.12f};
    // When set, room_lines adds an [rgb] section holding recolour_colour just before the floor
    // items.
    bool recolour = false;
    Rgb recolour_colour = {};
    // Lines of the sections after the shell.
    std::vector<std::string> lights, pictures, exhibit, carpets, low, high, floor_items, hanging;
    // What is taken: along each wall low down and high up, and on the floor.
    std::vector<Span> low_used[4], high_used[4];
    // Rectangles taken by door approaches, wall objects that stand into the room, and floor
    // objects. Carpets and lights take none.
    std::vector<Rect> floor_used;
};

// The attribute lets the compiler check the arguments against the pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    // Output longer than 127 characters is cut at that length by vsnprintf, and the cut text is
    // returned.
    char buffer[128];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// Even walls (0, 2) run along z, so their length is size_z; odd walls run along x.
float wall_length(const Room& r, int w) { return w % 2 == 0 ? r.size_z : r.size_x; }

// The floor rectangle before a wall from distance a to b, depth deep.
Rect wall_rect(const Room& r, int w, float a, float b, float depth) {
    // The per-wall frame: wall 0 is x = 0 with distance along +z, and wall 1 is z = size_z with
    // distance along +x. Wall 2 is x = size_x with distance along -z from z = size_z, and wall 3
    // is z = 0 with distance along -x from x = size_x. For a 5 by 4 room, wall 2 with a = 1, b = 2
    // and depth 0.5 gives {4.5, 2, 5, 3}.
    switch (w) {
    case 0: return {0.0f, a, depth, b};
    case 1: return {a, r.size_z - depth, b, r.size_z};
    case 2: return {r.size_x - depth, r.size_z - b, r.size_x, r.size_z - a};
    default: return {r.size_x - b, 0.0f, r.size_x - a, depth};
    }
}

// The point at a distance along a wall and a depth from it into the room.
void wall_point(const Room& r, int w, float d, float depth, float* x, float* z) {
    // Uses the same per-wall frame as wall_rect, so a distance from take_wall and a depth map to
    // the matching floor point.
    switch (w) {
    case 0: *x = depth, *z = d; break;
    case 1: *x = d, *z = r.size_z - depth; break;
    case 2: *x = r.size_x - depth, *z = r.size_z - d; break;
    default: *x = r.size_x - d, *z = depth; break;
    }
}

// Strict comparisons, so rectangles that only share an edge do not meet.
bool rects_meet(const Rect& p, const Rect& q) { return p.x0 < q.x1 && q.x0 < p.x1 && p.z0 < q.z1 && q.z0 < p.z1; }

// Also strict: a span ending exactly where another begins is free.
bool spans_meet(const std::vector<Span>& used, float a, float b) {
    for (const Span& s : used)
        if (a < s.to && s.from < b) return true;
    return false;
}

bool floor_free(const Room& r, const Rect& rect) {
    // A rectangle reaching past the room's floor is refused outright, before any overlap test.
    if (rect.x0 < 0.0f || rect.z0 < 0.0f || rect.x1 > r.size_x || rect.z1 > r.size_z) return false;
    for (const Rect& used : r.floor_used)
        if (rects_meet(used, rect)) return false;
    return true;
}

// A door between two points of a wall: both layers taken, and the floor
// before it kept clear for walking through.
void add_door(Room& r, int wall, float a, float b, float height) {
    r.doors.push_back({wall, a, b, height});
    // A 0.2 margin beyond each door jamb keeps wall items, low or high, off the door's edges.
    r.low_used[wall].push_back({a - 0.2f, b + 0.2f});
    r.high_used[wall].push_back({a - 0.2f, b + 0.2f});
    // The approach is kept clear 1.5 deep and 0.3 past each jamb. A 1.6 door reserves a 2.2 by 1.5
    // rectangle.
    r.floor_used.push_back(wall_rect(r, wall, a - 0.3f, b + 0.3f, 1.5f));
}

// A free stretch of a wall for something width wide standing depth into
// the room (0: hung flat), nearest to the preferred fraction of the wall.
// Its centre's distance, or a negative value when the wall is full.
float take_wall(Room& r, int w, float width, float depth, float prefer, bool low, bool high) {
    // Candidate centres run in 0.05 steps, keeping 0.1 from each corner. On a 4.0 wall, a 1.2 item
    // is tried at centres 0.7 through 3.3, and prefer 0.5 aims at 2.0. If the wall is shorter than
    // width + 0.2, the loop never runs and -1 comes back.
    float length = wall_length(r, w);
    float best = -1.0f, best_miss = 1e9f;
    for (float d = width * 0.5f + 0.1f; d <= length - width * 0.5f - 0.1f; d += 0.05f) {
        float a = d - width * 0.5f, b = d + width * 0.5f;
        // low and high choose which layers are tested and then taken. A hung item passes only
        // high, and a tall floor item passes both.
        if (low && spans_meet(r.low_used[w], a, b)) continue;
        // High items must keep 0.15 clear of each other, so two frames never touch.
        if (high && spans_meet(r.high_used[w], a - 0.15f, b + 0.15f)) continue;
        // Only items that stand into the room test the floor, out to the wall offset plus their
        // depth.
        if (depth > 0.0f && !floor_free(r, wall_rect(r, w, a, b, kWallObjectOffset + depth))) continue;
        float miss = std::fabs(d - prefer * length);
        // Strict less-than keeps the first candidate on a tie, which is the one nearer the start
        // of the wall.
        if (miss < best_miss) {
            best = d;
            best_miss = miss;
        }
    }
    if (best < 0.0f) return best;
    float a = best - width * 0.5f, b = best + width * 0.5f;
    if (low) r.low_used[w].push_back({a, b});
    if (high) r.high_used[w].push_back({a, b});
    // The floor reservation is 0.05 deeper than the test, leaving a strip in front of the item.
    if (depth > 0.0f) r.floor_used.push_back(wall_rect(r, w, a, b, kWallObjectOffset + depth + 0.05f));
    return best;
}

// ---- furnishing ----

void light(Room& r, float x, float z, bool lamp) {
    // Each light hangs 0.5 below the ceiling.
    r.lights.push_back(format("%.2f %.2f %.2f 1", x, r.height - 0.5f, z));
    // When lamp is set, a hanging fitting goes at the same x, z. Halls and corridors get
    // kOgsPlafoniera, and other kinds get kOgsLampadario.
    if (lamp) r.hanging.push_back(format("%d %.2f %.2f 0", r.kind == Kind::kHall || r.kind == Kind::kCorridor ? kOgsPlafoniera : kOgsLampadario, x, z));
}

// The catalogue sizes of a picture.
void picture_size(int number, float* width, float* height) {
    // Reads the "qua.inf" table's first and second values as width and height. If the number
    // appears more than once the last entry wins, and if it is missing the caller's values stay.
    for (const DemoCatalogueEntry& e : demo_room_catalogue("qua.inf"))
        if (e.number == number) {
            *width = e.first;
            *height = e.second;
        }
}

bool picture(Room& r, int number, int wall, float prefer) {
    float width = 1.0f, height = 1.0f;
    picture_size(number, &width, &height);
    // 0.2 is added to the width and depth 0 is passed, so frames keep a margin on the high layer
    // and never test the floor.
    float d = take_wall(r, wall, width + 0.2f, 0.0f, prefer, false, true);
    if (d < 0.0f) return false;
    // The line gives the frame's centre height, 1.7 plus half its height. A 0.9 m picture is
    // centred at 2.15.
    r.pictures.push_back(format("%d %d %.2f %.2f", number, wall, d, 1.7f + height * 0.5f));
    return true;
}

bool exhibit(Room& r, int wall, float prefer) {
    // The stand takes a fixed 1.3 of the high layer and is written at height 2.2.
    float d = take_wall(r, wall, 1.3f, 0.0f, prefer, false, true);
    if (d < 0.0f) return false;
    r.exhibit.push_back(format("%d %.2f %.2f", wall, d, 2.2f));
    return true;
}

// A wall object at floor level; tall ones take the wall above them too.
bool low_object(Room& r, int number, int wall, float width, float depth, bool tall, float prefer) {
    // depth makes take_wall reserve floor in front of the item. tall also takes the high layer, so
    // nothing is hung above.
    float d = take_wall(r, wall, width, depth, prefer, true, tall);
    if (d < 0.0f) return false;
    r.low.push_back(format("%d %d %.2f", number, wall, d));
    return true;
}

bool high_object(Room& r, int number, int wall, float width, float height, float prefer) {
    // The 0.1 added to width widens the taken span only; the given height goes straight into the
    // output line.
    float d = take_wall(r, wall, width + 0.1f, 0.0f, prefer, false, true);
    if (d < 0.0f) return false;
    r.high.push_back(format("%d %d %.2f %.2f", number, wall, d, height));
    return true;
}

// A floor object at (x, z) turned by angle, taking half sizes hx by hz
// (before turning); false when the place is taken.
bool floor_object(Room& r, int number, float x, float z, float angle, float hx, float hz) {
    // A turn between 45 and 135 degrees, modulo 180 and ignoring sign, swaps the half sizes. 90
    // and 270 swap, while 0, 180 and 149 do not. The footprint is always an axis-aligned
    // rectangle.
    bool turned = std::fmod(std::fabs(angle), 180.0f) > 45.0f && std::fmod(std::fabs(angle), 180.0f) < 135.0f;
    if (turned) std::swap(hx, hz);
    Rect rect = {x - hx, z - hz, x + hx, z + hz};
    if (!floor_free(r, rect)) return false;
    r.floor_used.push_back(rect);
    // The angle is written with no decimals.
    r.floor_items.push_back(format("%d %.2f %.2f %.0f", number, x, z, angle));
    return true;
}

// Carpets take no floor, so furniture can stand on them.
void carpet(Room& r, int number, float x, float z, float angle) {
    r.carpets.push_back(format("%d %.2f %.2f %.0f", number, x, z, angle));
}

// The walls by how much door they carry, the freest first.
std::vector<int> walls_by_freedom(const Room& r) {
    std::vector<int> walls = {0, 1, 2, 3};
    auto doors_on = [&](int w) {
        int n = 0;
        for (const Door& d : r.doors) n += d.wall == w;
        return n;
    };
    std::stable_sort(walls.begin(), walls.end(), [&](int a, int b) {
        if (doors_on(a) != doors_on(b)) return doors_on(a) < doors_on(b);
        return wall_length(r, a) > wall_length(r, b);
    });
    return walls;
}

// The angle that turns a floor object's front (+x) toward (dx, dz).
float facing(float dx, float dz) { return std::atan2(-dz, dx) * 57.29578f; }

// Things every room has: its lights, an exhibit stand and a picture or two.
void common(Room& r, int variant, const std::vector<int>& pictures) {
    const std::vector<int> walls = walls_by_freedom(r);
    // Bathrooms get their lights but no hanging fitting.
    bool lamps = r.kind != Kind::kBath;
    // Rooms over 30 square metres get two lights across x; smaller rooms get one in the middle.
    if (r.size_x * r.size_z > 30.0f) {
        light(r, r.size_x * 0.3f, r.size_z * 0.5f, lamps);
        light(r, r.size_x * 0.7f, r.size_z * 0.5f, lamps);
    } else {
        light(r, r.size_x * 0.5f, r.size_z * 0.5f, lamps);
    }
    // The stand goes on the first wall in freedom order that has room for it, and only one is
    // placed.
    for (int w : walls)
        if (exhibit(r, w, 0.5f)) break;
    int placed = 0;
    // The walls are tried from position (1 + variant) mod 4 onward, each wall once. For variant 2
    // the order is walls[3], walls[0], walls[1], walls[2]. The next picture is tried only after
    // one is placed, so with two pictures and two full walls the second may never be hung.
    for (size_t k = 0; k < walls.size() && placed < static_cast<int>(pictures.size()); ++k)
        if (picture(r, pictures[static_cast<size_t>(placed)], walls[(k + 1 + static_cast<size_t>(variant)) % walls.size()], 0.5f)) ++placed;
}

// Placement order matters, since each item takes space before the next: centre pieces come first,
// then wall units, then corner items, and common last.
void furnish_living(Room& r, int variant) {
    const std::vector<int> walls = walls_by_freedom(r);
    float cx = r.size_x * 0.5f, cz = r.size_z * 0.5f;
    // The sitting corner round a carpet: sofa, armchair, a low table.
    carpet(r, kTapPersiano, cx, cz, 90);
    // Turned 90 degrees, so the table takes 0.62 along x and 0.36 along z.
    floor_object(r, kOgpTavolino, cx, cz, 90, 0.36f, 0.62f);
    // The short-circuit tries the second place only when the first is refused. The sofa spans x
    // cx-2.0 to cx-1.0, clear of the table's cx-0.62.
    floor_object(r, kOgpDivano, cx - 1.5f, cz, 0, 0.5f, 1.1f) || floor_object(r, kOgpDivano, cx, cz - 1.5f, 270, 0.5f, 1.1f);
    floor_object(r, kOgpPoltrona, cx + 1.4f, cz + 0.9f, facing(-1, -0.6f), 0.45f, 0.45f) ||
        floor_object(r, kOgpPoltrona, cx + 1.4f, cz - 0.9f, facing(-1, 0.6f), 0.45f, 0.45f);
    // A credenza does not take the high layer, so pictures or the stand may still hang above it.
    low_object(r, kOppCredenza, walls[0], 1.7f, 0.55f, false, 0.5f);
    // The kOppCamino item is placed only for odd variants.
    if (variant % 2) low_object(r, kOppCamino, walls[2], 1.9f, 0.6f, false, 0.5f);
    low_object(r, kOppLibreria, walls[1], 1.05f, 0.4f, true, 0.3f);
    low_object(r, kOppLibreria, walls[1], 1.05f, 0.4f, true, 0.7f);
    high_object(r, kOpaOrologio, walls[2], 0.45f, 2.3f, 0.5f);
    floor_object(r, kOgpPianta, 0.5f, 0.5f, 0, 0.35f, 0.35f) || floor_object(r, kOgpPianta, r.size_x - 0.5f, 0.5f, 0, 0.35f, 0.35f);
    floor_object(r, kOgpLampada, r.size_x - 0.45f, r.size_z - 0.45f, 0, 0.28f, 0.28f);
    r.recolour = true;
    // Indexed by variant, so the variant must be 0..3.
    const Rgb kCushions[kVariants] = {kTeal, {0.25f, 0.42f, 0.8f}, {0.28f, 0.6f, 0.28f}, {0.5f, 0.32f, 0.72f}};
    r.recolour_colour = kCushions[variant];
    common(r, variant, {kQuaPaesaggio, kQuaRitratto});
}

void furnish_kitchen(Room& r, int variant) {
    const std::vector<int> walls = walls_by_freedom(r);
    int w = walls[0];
    float length = wall_length(r, w);
    // The kitchen run takes both layers 2.5 wide at the centre of the freest wall. Its two
    // kOpaPensile lines are written without a separate claim, inside that high span.
    float d = take_wall(r, w, 2.5f, 0.65f, 0.5f, true, true);
    if (d >= 0.0f) {
        r.low.push_back(format("%d %d %.2f", kOppCucina, w, d));
        // The pensile centres are clamped to 0.5 from the wall ends. At d = 0.9 the left one moves
        // from 0.3 to 0.5.
        r.high.push_back(format("%d %d %.2f %.2f", kOpaPensile, w, std::max(0.5f, d - 0.6f), 1.65f));
        r.high.push_back(format("%d %d %.2f %.2f", kOpaPensile, w, std::min(length - 0.5f, d + 0.6f), 1.65f));
    }
    low_object(r, kOppFrigo, walls[1], 0.75f, 0.65f, true, 0.15f);
    float cx = r.size_x * 0.5f, cz = r.size_z * 0.5f;
    // Chairs are tried only if the table fits. Each chair sits 0.75 from the table's centre in x,
    // clear of its 0.46 half width. The chairs at 180 face back toward the table.
    if (floor_object(r, kOgpTavolo, cx, cz, 0, 0.46f, 0.81f)) {
        floor_object(r, kOgpSedia, cx - 0.75f, cz - 0.35f, 0, 0.25f, 0.25f);
        floor_object(r, kOgpSedia, cx - 0.75f, cz + 0.35f, 0, 0.25f, 0.25f);
        floor_object(r, kOgpSedia, cx + 0.75f, cz - 0.35f, 180, 0.25f, 0.25f);
        floor_object(r, kOgpSedia, cx + 0.75f, cz + 0.35f, 180, 0.25f, 0.25f);
    }
    high_object(r, kOpaOrologio, walls[2], 0.45f, 2.3f, 0.5f);
    floor_object(r, kOgpPianta, r.size_x - 0.45f, r.size_z - 0.45f, 0, 0.35f, 0.35f);
    r.recolour = true;
    const Rgb kSeats[kVariants] = {{0.28f, 0.6f, 0.28f}, kTeal, {0.25f, 0.42f, 0.8f}, {0.76f, 0.56f, 0.36f}};
    r.recolour_colour = kSeats[variant];
    common(r, variant, {kQuaFiori});
}

void furnish_bedroom(Room& r, int variant) {
    const std::vector<int> walls = walls_by_freedom(r);
    // The bed's head against the freest wall, a night table each side.
    int w = walls[0];
    // Takes 2.6 of the low layer and 2.15 of floor, which is enough for the bed plus a night table
    // each side at d ± 1.1.
    float d = take_wall(r, w, 2.6f, 2.15f, 0.5f, true, false);
    if (d >= 0.0f) {
        float x = 0, z = 0;
        wall_point(r, w, d, 1.2f, &x, &z);
        // The bed's head (its -x) toward the wall.
        static const float kHeadAngle[4] = {0, 90, 180, 270};
        r.floor_items.push_back(format("%d %.2f %.2f %.0f", kOgpLetto, x, z, kHeadAngle[w]));
        // The night tables are written straight out without their own claim; the 2.6 span taken
        // above already covers d ± 1.3.
        r.low.push_back(format("%d %d %.2f", kOppComodino, w, d - 1.1f));
        r.low.push_back(format("%d %d %.2f", kOppComodino, w, d + 1.1f));
        // Keeps the wall above the bed and night tables clear of pictures and mirrors, since this
        // span was taken with low only.
        r.high_used[w].push_back({d - 1.4f, d + 1.4f});
        wall_point(r, w, d, 2.75f, &x, &z);
        // The carpet lies 2.75 from the wall, past the bed's floor claim, turned to match odd or
        // even walls.
        carpet(r, kTapTappeto, x, z, w % 2 ? 90 : 0);
    }
    low_object(r, kOppArmadio, walls[1], 1.3f, 0.65f, true, 0.5f);
    high_object(r, kOpaSpecchio, walls[2], 0.9f, 1.0f, 0.5f);
    floor_object(r, kOgpPoltrona, r.size_x - 0.7f, r.size_z - 0.7f, facing(-1, -1), 0.45f, 0.45f);
    r.recolour = true;
    const Rgb kCovers[kVariants] = {{0.25f, 0.42f, 0.8f}, {0.5f, 0.32f, 0.72f}, kTeal, {0.28f, 0.6f, 0.28f}};
    r.recolour_colour = kCovers[variant];
    common(r, variant, {kQuaMarina});
}

void furnish_bath(Room& r, int variant) {
    const std::vector<int> walls = walls_by_freedom(r);
    int w = walls[0];
    // The bath is written as a floor item but claimed through take_wall, 1.8 along the wall and
    // 0.8 deep. It is centred 0.5 from the wall and written with an integer angle.
    float d = take_wall(r, w, 1.8f, 0.8f, 0.5f, true, false);
    if (d >= 0.0f) {
        // The bath's long side along the wall.
        float x = 0, z = 0;
        wall_point(r, w, d, 0.5f, &x, &z);
        r.floor_items.push_back(format("%d %.2f %.2f %d", kOgpVasca, x, z, w % 2 ? 90 : 0));
    }
    low_object(r, kOppLavabo, walls[1], 0.7f, 0.5f, true, 0.5f);
    high_object(r, kOpaMensola, walls[2], 1.0f, 1.5f, 0.5f);
    // If walls[3] has no room, the kOpaPensile item goes near the start of walls[2] instead.
    high_object(r, kOpaPensile, walls[3], 0.8f, 1.6f, 0.5f) || high_object(r, kOpaPensile, walls[2], 0.8f, 1.6f, 0.2f);
    floor_object(r, kOgpPianta, r.size_x - 0.45f, 0.45f, 0, 0.35f, 0.35f);
    common(r, variant, {});
}

void furnish_study(Room& r, int variant) {
    const std::vector<int> walls = walls_by_freedom(r);
    low_object(r, kOppLibreria, walls[0], 1.05f, 0.4f, true, 0.25f);
    low_object(r, kOppLibreria, walls[0], 1.05f, 0.4f, true, 0.75f);
    float cx = r.size_x * 0.5f, cz = r.size_z * 0.5f;
    // The chair is placed only if the desk fits.
    if (floor_object(r, kOgpScrivania, cx, cz, 0, 0.4f, 0.75f))
        floor_object(r, kOgpSedia, cx - 0.65f, cz, 0, 0.25f, 0.25f);
    low_object(r, kOppCredenza, walls[1], 1.7f, 0.55f, false, 0.5f);
    low_object(r, kOppArmadio, walls[2], 1.3f, 0.65f, true, 0.5f);
    floor_object(r, kOgpPoltrona, 0.7f, 0.7f, facing(1, 1), 0.45f, 0.45f);
    floor_object(r, kOgpLampada, 0.4f, r.size_z - 0.4f, 0, 0.28f, 0.28f);
    common(r, variant, {kQuaAstratto, kQuaCitta});
}

void furnish_gallery(Room& r, int variant) {
    const std::vector<int> walls = walls_by_freedom(r);
    float cx = r.size_x * 0.5f, cz = r.size_z * 0.5f;
    carpet(r, kTapStuoia, cx, cz, r.size_x > r.size_z ? 90 : 0);
    // Seats to look at the pictures from; no busts on columns, which a
    // player would take for the stand.
    floor_object(r, kOgpPouf, cx, cz - 1.6f, 0, 0.3f, 0.3f);
    floor_object(r, kOgpPouf, cx, cz + 1.6f, 0, 0.3f, 0.3f);
    floor_object(r, kOgpPianta, 0.5f, 0.5f, 0, 0.35f, 0.35f);
    floor_object(r, kOgpPianta, r.size_x - 0.5f, r.size_z - 0.5f, 0, 0.35f, 0.35f);
    low_object(r, kOppCredenza, walls[0], 1.7f, 0.55f, false, 0.5f);
    common(r, variant, {kQuaPaesaggio});
    // Two more pictures on every wall that has room for them.
    const int kHung[6] = {kQuaMarina, kQuaAstratto, kQuaCitta, kQuaFiori, kQuaRitratto, kQuaPaesaggio};
    int k = variant;
    for (int w : walls)
        for (float prefer : {0.25f, 0.75f})
            if (picture(r, kHung[k % 6], w, prefer)) ++k;
}

// Also furnishes corridors, as furnish routes kCorridor here.
void furnish_hall(Room& r, int variant) {
    const std::vector<int> walls = walls_by_freedom(r);
    low_object(r, kOppArmadio, walls[0], 1.3f, 0.65f, true, 0.3f);
    high_object(r, kOpaSpecchio, walls[1], 0.9f, 1.0f, 0.5f);
    high_object(r, kOpaMensola, walls[2], 1.0f, 1.6f, 0.5f);
    floor_object(r, kOgpPianta, 0.45f, 0.45f, 0, 0.35f, 0.35f) ||
        floor_object(r, kOgpPianta, r.size_x - 0.45f, 0.45f, 0, 0.35f, 0.35f);
    float cx = r.size_x * 0.5f, cz = r.size_z * 0.5f;
    carpet(r, kTapStuoia, cx, cz, r.size_x > r.size_z ? 90 : 0);
    common(r, variant, {kQuaCitta});
}

void furnish_loft(Room& r, int variant) {
    // A kitchen along one wall and a sitting corner in the other half.
    const std::vector<int> walls = walls_by_freedom(r);
    int w = walls[0];
    // prefer 0.25 pushes the kitchen run toward the start of the wall, leaving the far part for
    // the rest. The one kOpaPensile line sits over its centre.
    float d = take_wall(r, w, 2.5f, 0.65f, 0.25f, true, true);
    if (d >= 0.0f) {
        r.low.push_back(format("%d %d %.2f", kOppCucina, w, d));
        r.high.push_back(format("%d %d %.2f %.2f", kOpaPensile, w, d, 1.65f));
    }
    // On the same wall, aimed near its start. It lands wherever the kitchen run left a free
    // stretch.
    low_object(r, kOppFrigo, w, 0.75f, 0.65f, true, 0.05f);
    // The dining table sits at 30% of x and the sitting corner at 72%, splitting the loft in two.
    float qx = r.size_x * 0.3f, qz = r.size_z * 0.5f;
    if (floor_object(r, kOgpTavolo, qx, qz, 0, 0.46f, 0.81f)) {
        floor_object(r, kOgpSedia, qx - 0.75f, qz, 0, 0.25f, 0.25f);
        floor_object(r, kOgpSedia, qx + 0.75f, qz, 180, 0.25f, 0.25f);
    }
    float sx = r.size_x * 0.72f, sz = r.size_z * 0.5f;
    carpet(r, kTapPersianoSmall, sx, sz, 0);
    floor_object(r, kOgpDivano, sx + 1.0f, sz, 180, 0.5f, 1.1f);
    floor_object(r, kOgpTavolino, sx - 0.2f, sz, 0, 0.36f, 0.62f);
    low_object(r, kOppLibreria, walls[1], 1.05f, 0.4f, true, 0.6f);
    floor_object(r, kOgpPianta, r.size_x - 0.5f, 0.5f, 0, 0.35f, 0.35f);
    r.recolour = true;
    const Rgb kCushions[kVariants] = {{0.5f, 0.32f, 0.72f}, kTeal, {0.25f, 0.42f, 0.8f}, {0.28f, 0.6f, 0.28f}};
    r.recolour_colour = kCushions[variant];
    common(r, variant, {kQuaMarina, kQuaAstratto});
}

// Every Kind has a case, so every room gets furnished.
void furnish(Room& r, int variant) {
    switch (r.kind) {
    case Kind::kHall:
    case Kind::kCorridor: furnish_hall(r, variant); break;
    case Kind::kLiving: furnish_living(r, variant); break;
    case Kind::kKitchen: furnish_kitchen(r, variant); break;
    case Kind::kBedroom: furnish_bedroom(r, variant); break;
    case Kind::kBath: furnish_bath(r, variant); break;
    case Kind::kStudy: furnish_study(r, variant); break;
    case Kind::kGallery: furnish_gallery(r, variant); break;
    case Kind::kLoft: furnish_loft(r, variant); break;
    }
}

// Walls, floor and ceiling by the room's kind and the archive's variant.
void dress(Room& r, int variant) {
    // Each table is indexed by variant. The switch below replaces the default wall and floor for
    // certain kinds.
    const int kLiving[kVariants] = {kParCarta, kParAzzurro, kParVerde, kParLegno};
    const int kBedroom[kVariants] = {kParAzzurro, kParCarta, kParIntonaco, kParVerde};
    const int kPlain[kVariants] = {kParIntonaco, kParCarta, kParIntonaco, kParAzzurro};
    const int kFloors[kVariants] = {kPavParquet, kPavMarmo, kPavCotto, kPavParquet};
    int wall = kPlain[variant];
    int floor = kFloors[variant];
    switch (r.kind) {
    case Kind::kLiving:
    case Kind::kLoft: wall = kLiving[variant]; break;
    case Kind::kBedroom: wall = kBedroom[variant]; floor = kPavParquet; break;
    case Kind::kKitchen: floor = kPavScacchi; break;
    case Kind::kBath: wall = kParPiastrelle; floor = kPavMarmo; break;
    case Kind::kStudy: wall = kParLegno; floor = kPavParquet; break;
    case Kind::kGallery: floor = kPavMarmo; break;
    case Kind::kHall:
    case Kind::kCorridor: floor = variant % 2 ? kPavCotto : kPavMarmo; break;
    }
    // All four walls share one texture until the gallery exception below.
    for (int w = 0; w < 4; ++w) r.wall_texture[w] = wall;
    // A gallery's end walls are painted, to show off the plain walls too.
    if (r.kind == Kind::kGallery) {
        // A texture of 0 makes room_lines write wall_colour for this wall instead.
        r.wall_texture[0] = 0;
        r.wall_colour[0] = {0.9f, 0.86f, 0.8f};
    }
    r.floor = floor;
    r.ceiling = kSofSoffitto;
    // Replaces the skirting colour Room starts with: light for bathrooms and dark for every other
    // kind.
    r.skirting_colour = r.kind == Kind::kBath ? Rgb{0.9f, 0.9f, 0.9f} : Rgb{0.36f, 0.22f, 0.12f};
}

std::vector<std::string> room_lines(const Room& r) {
    static const char* const kKinds[] = {"hall", "living room", "kitchen", "bedroom", "bathroom",
                                         "study", "gallery", "corridor", "living and kitchen"};
    // The header comment names the room through kKinds, which relies on Kind's declaration order.
    std::vector<std::string> lines = {format("# st%05d: %s", r.number, kKinds[static_cast<int>(r.kind)]), "[altezza]",
                                      format("%.2f", r.height), "[xz]", format("%.2f %.2f", r.size_x, r.size_z),
                                      "[pareti]"};
    for (int w = 0; w < 4; ++w) {
        // Walls 1 and 2 get kThick and walls 0 and 3 kThin, matching the kGap spacing used by
        // make_plan.
        float t = w == 1 || w == 2 ? kThick : kThin;
        if (r.wall_texture[w] != 0) {
            lines.push_back(format("%.2f %d", t, r.wall_texture[w]));
        } else {
            const Rgb& c = r.wall_colour[w];
            lines.push_back(format("%.2f 0 %.2f %.2f %.2f", t, c.r, c.g, c.b));
        }
    }
    lines.push_back("[porte]");
    // Sorted by wall and then by start on a copy, since the order in r.doors tells apartment_lines
    // which door is the front door.
    std::vector<Door> doors = r.doors;
    std::sort(doors.begin(), doors.end(), [](const Door& p, const Door& q) { return p.wall != q.wall ? p.wall < q.wall : p.a < q.a; });
    for (const Door& d : doors) lines.push_back(format("%d %.2f %.2f %.2f", d.wall, d.a, d.b, d.h));
    // The [finestre] header is always written with no lines after it.
    lines.push_back("[finestre]");
    lines.push_back("[pav]");
    lines.push_back(format("%d %.2f %.2f %.2f", r.floor, r.floor_colour.r, r.floor_colour.g, r.floor_colour.b));
    lines.push_back("[sof]");
    lines.push_back(format("%d %.2f %.2f %.2f", r.ceiling, r.ceiling_colour.r, r.ceiling_colour.g, r.ceiling_colour.b));
    lines.push_back("[bat]");
    lines.push_back(format("%.2f %.2f %.2f %.2f", r.skirting, r.skirting_colour.r, r.skirting_colour.g, r.skirting_colour.b));
    // The "*" ends the shell; every section after it is optional.
    lines.push_back("*");
    auto section = [&](const char* name, const std::vector<std::string>& data) {
        // Empty lists write nothing, not even their header.
        if (data.empty()) return;
        lines.push_back(name);
        lines.insert(lines.end(), data.begin(), data.end());
    };
    section("[luci]", r.lights);
    section("[quadri]", r.pictures);
    section("[rep]", r.exhibit);
    section("[tap]", r.carpets);
    section("[opp]", r.low);
    section("[opa]", r.high);
    // Furniture on the floor takes the room's colours.
    if (r.recolour) {
        lines.push_back("[rgb]");
        lines.push_back(format("%.2f %.2f %.2f", r.recolour_colour.r, r.recolour_colour.g, r.recolour_colour.b));
    }
    section("[ogp]", r.floor_items);
    section("[ogs]", r.hanging);
    return lines;
}

// ---- apartments ----

struct Plan {
    std::vector<Room> rooms;
    // An index into rooms, not a room number; entrance sets it.
    int entrance = -1;
};

// Returns the new room's index in p.rooms. Links and entrance take that index, while neighbours
// store number.
int add_room(Plan& p, int number, Kind kind, float x0, float z0, float size_x, float size_z, float height) {
    Room r;
    r.number = number;
    r.kind = kind;
    r.x0 = x0;
    r.z0 = z0;
    r.size_x = size_x;
    r.size_z = size_z;
    r.height = height;
    p.rooms.push_back(r);
    return static_cast<int>(p.rooms.size()) - 1;
}

// Room b lies beyond wall 2 of room a (at a larger x); a door centred at
// world z.
void link_x(Plan& p, int a, int b, float z) {
    // References into p.rooms. No room is added between these lines and the end of the function,
    // so they stay valid.
    Room& left = p.rooms[static_cast<size_t>(a)];
    Room& right = p.rooms[static_cast<size_t>(b)];
    float lo = z - kDoorWidth * 0.5f, hi = z + kDoorWidth * 0.5f;
    // Wall 2 counts distance from z = size_z downward, so the world span flips. In plan 0 the hall
    // is at z0 = 1 with size_z 4. Its door at z 2.6 gives world 1.8 to 3.4, which becomes hall
    // wall 2 from 1.6 to 3.2 and living wall 0 from 3.8 to 5.4.
    add_door(left, 2, left.size_z - (hi - left.z0), left.size_z - (lo - left.z0), kDoorHeight);
    add_door(right, 0, lo - right.z0, hi - right.z0, kDoorHeight);
    left.neighbour[2] = right.number;
    right.neighbour[0] = left.number;
}

// Room b lies beyond wall 1 of room a (at a larger z); a door centred at
// world x.
void link_z(Plan& p, int a, int b, float x) {
    Room& near = p.rooms[static_cast<size_t>(a)];
    Room& far = p.rooms[static_cast<size_t>(b)];
    float lo = x - kDoorWidth * 0.5f, hi = x + kDoorWidth * 0.5f;
    add_door(near, 1, lo - near.x0, hi - near.x0, kDoorHeight);
    // Wall 3 counts distance from x = size_x downward, so the far room's span is flipped in the
    // same way.
    add_door(far, 3, far.size_x - (hi - far.x0), far.size_x - (lo - far.x0), kDoorHeight);
    near.neighbour[1] = far.number;
    far.neighbour[3] = near.number;
}

// The front door on wall 1 of a room with nothing beyond it. Every plan's
// entrance reaches as far in z as its farthest room, so that a player is
// out of the apartment (out of its bounds) as soon as through the door,
// not left walking beside its open leaf.
void entrance(Plan& p, int r, float x) {
    // x is in apartment coordinates; lo converts it to the room's wall 1 distance.
    Room& room = p.rooms[static_cast<size_t>(r)];
    float lo = x - kFrontDoorWidth * 0.5f - room.x0;
    add_door(room, 1, lo, lo + kFrontDoorWidth, kDoorHeight);
    // Every plan calls this after its links, so the front door is the last entry in the room's
    // doors; apartment_lines relies on that.
    room.entrance = true;
    p.entrance = r;
}

// The plans, their rooms numbered from 10 + 10 x plan.
Plan make_plan(int plan) {
    Plan p;
    // Rooms are numbered from n: plan 0 uses 10 to 14, and plan 5 uses 60 to 62.
    int n = 10 + 10 * plan;
    switch (plan) {
    case 0: {  // a flat: hall, living room, kitchen, bedroom, bathroom
        int hall = add_room(p, n, Kind::kHall, 0.0f, 1.0f, 3.2f, 4.0f, 3.4f);
        int living = add_room(p, n + 1, Kind::kLiving, 3.2f + kGap, -2.0f, 6.5f, 7.0f, 3.6f);
        int kitchen = add_room(p, n + 2, Kind::kKitchen, 3.2f + kGap, -2.0f - kGap - 4.2f, 4.6f, 4.2f, 3.4f);
        int bedroom = add_room(p, n + 3, Kind::kBedroom, 3.2f + kGap + 6.5f + kGap, 0.0f, 4.6f, 5.0f, 3.4f);
        int bath = add_room(p, n + 4, Kind::kBath, 3.2f + kGap + 6.5f + kGap, -kGap - 3.0f, 3.2f, 3.0f, 3.4f);
        link_x(p, hall, living, 2.6f);
        link_z(p, kitchen, living, 5.6f);
        link_x(p, living, bedroom, 2.5f);
        link_z(p, bath, bedroom, 11.8f);
        entrance(p, hall, 1.6f);
        break;
    }
    case 1: {  // a studio with a study and a bathroom
        int studio = add_room(p, n, Kind::kLiving, 0.0f, 0.0f, 7.5f, 8.0f, 3.6f);
        int bath = add_room(p, n + 1, Kind::kBath, 7.5f + kGap, 4.0f, 3.0f, 3.6f, 3.4f);
        int study = add_room(p, n + 2, Kind::kStudy, 1.0f, -kGap - 4.4f, 5.0f, 4.4f, 3.4f);
        link_x(p, studio, bath, 5.8f);
        link_z(p, study, studio, 3.5f);
        entrance(p, studio, 5.5f);
        break;
    }
    case 2: {  // a gallery of three rooms
        int first = add_room(p, n, Kind::kGallery, 0.0f, 1.0f, 5.5f, 6.5f, 3.8f);
        int second = add_room(p, n + 1, Kind::kGallery, 5.5f + kGap, -1.0f, 7.0f, 8.5f, 4.2f);
        int third = add_room(p, n + 2, Kind::kGallery, 5.5f + kGap + 7.0f + kGap, 0.0f, 5.5f, 6.5f, 3.8f);
        link_x(p, first, second, 3.2f);
        link_x(p, second, third, 3.2f);
        entrance(p, first, 2.7f);
        break;
    }
    case 3: {  // a house of four rooms round a square
        int bedroom = add_room(p, n, Kind::kBedroom, 0.0f, 0.0f, 5.0f, 5.0f, 3.4f);
        int study = add_room(p, n + 1, Kind::kStudy, 5.0f + kGap, 0.0f, 4.5f, 5.0f, 3.4f);
        int living = add_room(p, n + 2, Kind::kLiving, 0.0f, 5.0f + kGap, 5.0f, 6.0f, 3.6f);
        int kitchen = add_room(p, n + 3, Kind::kKitchen, 5.0f + kGap, 5.0f + kGap, 4.5f, 6.0f, 3.6f);
        link_x(p, bedroom, study, 2.5f);
        link_z(p, bedroom, living, 2.5f);
        link_z(p, study, kitchen, 7.4f);
        link_x(p, living, kitchen, 8.2f);
        entrance(p, living, 2.5f);
        break;
    }
    case 4: {  // a corridor with rooms off it
        int corridor = add_room(p, n, Kind::kCorridor, 0.0f, 0.0f, 2.6f, 9.0f, 3.4f);
        int left = add_room(p, n + 1, Kind::kBedroom, -kGap - 4.8f, 2.0f, 4.8f, 5.0f, 3.4f);
        int right = add_room(p, n + 2, Kind::kStudy, 2.6f + kGap, 3.0f, 4.4f, 5.0f, 3.4f);
        int end = add_room(p, n + 3, Kind::kBath, -0.4f, -kGap - 3.2f, 3.4f, 3.2f, 3.4f);
        link_x(p, left, corridor, 4.5f);
        link_x(p, corridor, right, 5.5f);
        link_z(p, end, corridor, 1.3f);
        entrance(p, corridor, 1.3f);
        break;
    }
    // Reached only by plan 5 among the plans generated, since kPlans is 6.
    default: {  // a loft with a bedroom and a bathroom behind
        int loft = add_room(p, n, Kind::kLoft, 0.0f, 0.0f, 9.0f, 7.0f, 3.8f);
        int bedroom = add_room(p, n + 1, Kind::kBedroom, 0.0f, -kGap - 4.6f, 5.0f, 4.6f, 3.4f);
        int bath = add_room(p, n + 2, Kind::kBath, 5.0f + kGap, -kGap - 3.4f, 3.2f, 3.4f, 3.4f);
        link_z(p, bedroom, loft, 2.5f);
        // The door is centred at world z -1.7, inside both rooms' z ranges.
        link_x(p, bedroom, bath, -1.7f);
        entrance(p, loft, 4.5f);
        break;
    }
    }
    return p;
}

// The number of plans built; apartment files cycle through them.
constexpr int kPlans = 6;

std::vector<std::string> apartment_lines(const Plan& p, int plan) {
    std::vector<std::string> lines = {format("# plan %d: room, offset x z, neighbours on walls 0 1 2 3", plan)};
    for (const Room& r : p.rooms)
        lines.push_back(format("%d %.2f %.2f %d %d %d %d", r.number, r.x0, r.z0, r.neighbour[0], r.neighbour[1],
                               r.neighbour[2], r.neighbour[3]));
    // The start: inside the front door, looking into the room.
    const Room& e = p.rooms[static_cast<size_t>(p.entrance)];
    // The last door of the entrance room is the front door, because entrance runs after all links.
    const Door& front = e.doors.back();
    float x = e.x0 + (front.a + front.b) * 0.5f;
    // The start is 1.0 inside wall 1, where the front door is, at the door's centre, with angle 0.
    float z = e.z0 + e.size_z - 1.0f;
    lines.push_back(format("*start %.2f %.2f 0", x, z));
    return lines;
}

// ---- the laboratory ----

std::vector<std::string> laboratory_room_lines() {
    // A fixed room in the same line layout that room_lines writes.
    return {
        "# st00008: the laboratory",
        "[altezza]",
        "4.20",
        "[xz]",
        "12.00 10.00",
        "[pareti]",
        "0.20 10",
        "0.20 10",
        "0.20 10",
        "0.20 10",
        "[pav]",
        "10 0 0 0",
        "[sof]",
        "10 0 0 0",
        "[bat]",
        "0.12 0.25 0.27 0.32",
        "*",
        "[luci]",
        "3.0 3.6 3.0 1",
        "3.0 3.6 7.0 1",
        "9.0 3.6 3.0 1",
        "9.0 3.6 7.0 1",
        "6.0 3.6 5.0 1",
        "[quadri]",
        "10 1 4.0 2.6",
        "10 3 8.0 2.6",
        "[opa]",
        "20 0 3.50 1.95",
        "21 1 8.00 1.40",
        "21 3 4.00 1.40",
        "[opp]",
        "20 2 5.00",
        "21 1 8.00",
        "21 3 4.00",
        "[ogp]",
        "20 6.80 5.00 90",
        "21 8.20 3.30 20",
        "22 8.60 7.00 160",
        "23 10.40 1.80 90",
        "[ogs]",
        "20 3.0 3.0 0",
        "20 3.0 7.0 0",
        "20 9.0 3.0 0",
        "20 9.0 7.0 0",
    };
}

}  // namespace

// Looks tables up by archive file name and returns references to function-local statics that live
// for the whole program. An unknown name gets the static empty table.
const std::vector<DemoCatalogueEntry>& demo_room_catalogue(const std::string& name) {
    static const std::vector<DemoCatalogueEntry> kNone;
    static const std::vector<DemoCatalogueEntry> kWalls = {
        {kParCarta, "carta", nullptr, 1.0f, 0.0f},      {kParIntonaco, "intonaco", nullptr, 2.0f, 2.0f},
        {kParMuro, "muro", nullptr, 1.6f, 1.0f},        {kParAzzurro, "azzurro", nullptr, 1.2f, 1.2f},
        {kParPiastrelle, "piastrel", nullptr, 0.8f, 0.8f}, {kParLegno, "legno", nullptr, 1.2f, 0.0f},
        {kParVerde, "verde", nullptr, 1.0f, 1.0f},      {kParLab, "labmuro", nullptr, 3.0f, 0.0f},
    };
    static const std::vector<DemoCatalogueEntry> kFloors = {
        {kPavParquet, "parquet", nullptr, 1.6f, 1.6f}, {kPavScacchi, "piastre", nullptr, 1.2f, 1.2f},
        {kPavMarmo, "marmo", nullptr, 2.0f, 2.0f},     {kPavCotto, "cotto", nullptr, 1.2f, 1.2f},
        {kPavLab, "labpav", nullptr, 2.0f, 2.0f},
    };
    static const std::vector<DemoCatalogueEntry> kCeilings = {{kSofSoffitto, "soffitto", nullptr, 2.0f, 2.0f},
                                                              {kSofLab, "labsof", nullptr, 2.4f, 2.4f}};
    // picture_size reads the last two fields of these entries as a picture's width and height.
    static const std::vector<DemoCatalogueEntry> kPictures = {
        {kQuaPaesaggio, "paesag", nullptr, 1.2f, 0.9f}, {kQuaMarina, "marina", nullptr, 1.0f, 0.75f},
        {kQuaRitratto, "ritratto", nullptr, 0.6f, 0.8f}, {kQuaAstratto, "astratto", nullptr, 0.9f, 0.9f},
        {kQuaFiori, "fiori", nullptr, 0.7f, 0.9f},      {kQuaCitta, "citta", nullptr, 1.1f, 0.8f},
        {kQuaQuadro, "quadro", nullptr, 0.8f, 0.8f},    {kQuaSchermo, "schermo", nullptr, 1.4f, 0.9f},
    };
    static const std::vector<DemoCatalogueEntry> kCarpets = {
        {kTapPersiano, "persiano", "tenda", 2.4f, 1.7f},
        {kTapTappeto, "tappeto", "tenda", 1.8f, 1.0f},
        {kTapStuoia, "stuoia", "tenda", 3.0f, 0.9f},
        {kTapPersianoSmall, "persiano", "tenda", 1.8f, 1.3f},
    };
    static const std::vector<DemoCatalogueEntry> kLow = {
        {kOppArmadio, "armadio.obj", nullptr, 0, 0},   {kOppCredenza, "credenza.obj", nullptr, 0, 0},
        {kOppLibreria, "librer.obj", nullptr, 0, 0},   {kOppCucina, "cucina.obj", nullptr, 0, 0},
        {kOppCamino, "camino.obj", nullptr, 0, 0},     {kOppComodino, "comodino.obj", nullptr, 0, 0},
        {kOppLavabo, "lavabo.obj", nullptr, 0, 0},     {kOppFrigo, "frigo.obj", nullptr, 0, 0},
        {kOppSimulatore, "simulat.obj", nullptr, 0, 0}, {kOppBanco, "banco.obj", nullptr, 0, 0},
    };
    static const std::vector<DemoCatalogueEntry> kHigh = {
        {kOpaMensola, "mensola.obj", nullptr, 0, 0},  {kOpaSpecchio, "specchio.obj", nullptr, 0, 0},
        {kOpaOrologio, "orologio.obj", nullptr, 0, 0}, {kOpaPensile, "pensile.obj", nullptr, 0, 0},
        {kOpaIride, "iride.obj", nullptr, 0, 0},      {kOpaScaffale, "scaffale.obj", nullptr, 0, 0},
    };
    static const std::vector<DemoCatalogueEntry> kFloorObjects = {
        {kOgpTree, "oro.obj", nullptr, 0, 0},          {kOgpTavolo, "tavolo.obj", nullptr, 0, 0},
        {kOgpSedia, "sedia.obj", nullptr, 0, 0},       {kOgpDivano, "divano.obj", nullptr, 0, 0},
        {kOgpPoltrona, "poltrona.obj", nullptr, 0, 0}, {kOgpLetto, "letto.obj", nullptr, 0, 0},
        {kOgpPianta, "pianta.obj", nullptr, 0, 0},     {kOgpTavolino, "tavolino.obj", nullptr, 0, 0},
        {kOgpLampada, "lampada.obj", nullptr, 0, 0},   {kOgpVasca, "vasca.obj", nullptr, 0, 0},
        {kOgpPouf, "pouf.obj", nullptr, 0, 0}, {kOgpScrivania, "scrivan.obj", nullptr, 0, 0},
        {kOgpPratica, "pratica.obj", nullptr, 0, 0},   {kOgpRegistro, "registro.obj", nullptr, 0, 0},
        {kOgpGloria, "gloria.obj", nullptr, 0, 0},     {kOgpPazienti, "pazienti.obj", nullptr, 0, 0},
    };
    static const std::vector<DemoCatalogueEntry> kHanging = {
        {kOgsLampadario, "lampadar.obj", nullptr, 0, 0},
        {kOgsPlafoniera, "plafon.obj", nullptr, 0, 0},
        {kOgsLampadaLab, "lampalab.obj", nullptr, 0, 0},
    };
    // The names must match exactly; no case folding or path handling is done.
    if (name == "par.inf") return kWalls;
    if (name == "pav.inf") return kFloors;
    if (name == "sof.inf") return kCeilings;
    if (name == "qua.inf") return kPictures;
    if (name == "tap.inf") return kCarpets;
    if (name == "opp.inf") return kLow;
    if (name == "opa.inf") return kHigh;
    if (name == "ogp.inf") return kFloorObjects;
    if (name == "ogs.inf") return kHanging;
    return kNone;
}

std::vector<DemoTextFile> demo_scene_files(int variant) {
    std::vector<DemoTextFile> files;
    // Apartment 0 holds the laboratory alone, with its own start.
    files.push_back({"ap00000.vsg",
                     {"# the laboratory: one room", format("%d 0.00 0.00 -1 -1 -1 -1", kDemoLaboratoryRoom),
                      "*start 3.10 5.30 -90"}});
    files.push_back({format("st%05d.vsg", kDemoLaboratoryRoom), laboratory_room_lines()});
    std::vector<std::vector<std::string>> apartments;
    for (int plan = 0; plan < kPlans; ++plan) {
        // A new plan per pass, so each variant dresses and furnishes fresh rooms with empty
        // taken-space lists.
        Plan p = make_plan(plan);
        for (Room& r : p.rooms) {
            // dress sets textures and colours and furnish sets contents and taken space; neither
            // reads what the other writes.
            dress(r, variant);
            furnish(r, variant);
            files.push_back({format("st%05d.vsg", r.number), room_lines(r)});
        }
        // Apartment texts are stored by plan index, so apartments[plan] is that plan's file.
        apartments.push_back(apartment_lines(p, plan));
    }
    // The city draws apartments 1 to 1000; the plans repeat.
    for (int n = 1; n <= kDemoApartmentCount; ++n)
        files.push_back({format("ap%05d.vsg", n), apartments[static_cast<size_t>((n + variant) % kPlans)]});
    return files;
}

void add_demo_rooms(DemoDrive& drive) {
    // Builds the whole file set once per variant, and variant v goes into archive kArchiveVsg0 +
    // v.
    for (int variant = 0; variant < kVariants; ++variant)
        for (const DemoTextFile& file : demo_scene_files(variant))
            demo_add_text_member(drive, kArchiveVsg0 + variant, file.name, file.lines);
}
