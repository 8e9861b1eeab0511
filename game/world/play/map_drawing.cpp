// The map's drawing: the scales, the city into the map page, and the dots
// and the player's marker on the screen over it.
#include <cmath>

#include "game/screen/cursor.h"
#include "game/screen/offscreen_pages.h"
#include "game/screen/text_drawing.h"
#include "game/screen/video_modes.h"
#include "game/shell/operation_config.h"
#include "game/shell/standard_colours.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/monsters/monsters.h"
#include "game/world/play/map_screen.h"
#include "game/world/rooms/apartments.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pages.h"

MapVisit g_map_visit = {};
MapScales g_map_scales = {};

namespace {

// compute_map_scales takes this off the 3D window's width and height; fit_map_region adds back
// half of it, 2 pixels, as the offset.
constexpr int kMapMargin = 4;  // the map area is the 3D window less this
constexpr double kWideRatio = 4.0 / 3.0;
constexpr double kFitSlack = 1e-6;
constexpr int kCityMarkStep = 4, kCityMarkHalf = 1;    // 3 x 3 every 4 pixels
constexpr int kZoomMarkStep = 7, kZoomMarkHalf = 2;    // 5 x 5 every 7 pixels
constexpr int kArrowReach = 7;                         // the tip ahead of the player
constexpr int kArrowBack = 2, kArrowHalfBase = 4;
constexpr int kLabelGap = 9, kLabelLines = 7;          // below the player
constexpr float kAgentDotRadius = 2.0f, kMonsterDotRadius = 1.5f, kPlayerDotRadius = 2.0f;

// g_standard_colours holds palette indices, so a standard colour name becomes the drawing colour.
void colour(int standard) { GfxSetColor(g_standard_colours[standard]); }

int trunc_int(double v) { return static_cast<int>(v); }

// Clamps into 0..high; used to keep monument corners inside the page.
int page_clamp(int v, int high) { return v < 0 ? 0 : v > high ? high : v; }

// The screen's 3D window, where the page goes.
const LayoutRect& map_window() { return g_panel_layout.view_window; }

// A point of the world on the map, corners of a building pulled toward
// the opposite ones by the weight.
void map_corners(const MapScale& scale, const float corners[4][2], double pull, int xy[8]) {
    for (int i = 0; i < 4; ++i) {
        const float* near_corner = corners[i];
        const float* far_corner = corners[(i + 2) % 4];
        double x = (1.0 - pull) * near_corner[0] + pull * far_corner[0];
        double z = (1.0 - pull) * near_corner[1] + pull * far_corner[1];
        world_to_map(scale, static_cast<float>(x), static_cast<float>(z), &xy[2 * i], &xy[2 * i + 1]);
    }
}

// The record holds one corner plus an offset for each corner; corner i is their sum.
void building_corners(const BuildingRecord& building, float corners[4][2]) {
    for (int i = 0; i < 4; ++i) {
        corners[i][0] = building.corner[0] + building.offsets[i][0];
        corners[i][1] = building.corner[1] + building.offsets[i][1];
    }
}

// A filled outline pulled in by 0.1 is drawn first, then a smaller outline at 0.15 inside it,
// which gives a double border.
void draw_building(const BuildingRecord& building, const MapScale& scale) {
    float corners[4][2];
    building_corners(building, corners);
    int outline[8];
    map_corners(scale, corners, 0.1, outline);
    colour(kColourSand);
    GfxFillPolygon(outline, 4);
    colour(kColourGreyOlive);
    GfxDrawPolygon(outline, 4);
    map_corners(scale, corners, 0.15, outline);
    GfxDrawPolygon(outline, 4);
}

// A square mark per room of the apartment that holds an Idea, in room
// order along the side of the door, from the door on.
void draw_room_marks(const BuildingRecord& building, int side, const MapScale& scale, int zoomed) {
    // A side with no apartment draws no marks.
    const ApartmentRecord* apartment = building.apartments[side];
    if (apartment == nullptr) return;
    // This is the unit vector along the side, from offsets[side] to offsets[side + 1]. A
    // zero-length side leaves it at zero, which puts every mark on the door.
    double ux = building.offsets[(side + 1) % 4][0] - building.offsets[side][0];
    double uz = building.offsets[(side + 1) % 4][1] - building.offsets[side][1];
    double length = std::sqrt(ux * ux + uz * uz);
    if (length > 0.0) {
        ux /= length;
        uz /= length;
    }
    int door_x = 0, door_y = 0;
    world_to_map(scale, apartment->door_x, apartment->door_z, &door_x, &door_y);
    int step = zoomed ? kZoomMarkStep : kCityMarkStep;
    int half = zoomed ? kZoomMarkHalf : kCityMarkHalf;
    // j counts every room, so a room without an Idea leaves a gap. When zoomed, room 2 is a 5 x 5
    // square centred 14 pixels from the door.
    for (int j = 0; j < apartment->room_count && j < kApartmentRooms; ++j) {
        int idea = apartment->room_idea[j];
        if (idea < 0) continue;
        // Olive when the room's exhibit state equals its Idea, red otherwise.
        colour(apartment->exhibit_state[j] == idea ? kColourTraceOlive : kColourRed);
        int x = door_x + static_cast<int>(std::lround(ux * step * j));
        int y = door_y + static_cast<int>(std::lround(uz * step * j));
        GfxFillRectClipped(x - half, y - half, x + half, y + half);
    }
}

void draw_park(const ParkNode& park, const MapScale& scale) {
    int xy[8];
    for (int i = 0; i < 4; ++i) world_to_map(scale, park.corners[i][0], park.corners[i][1], &xy[2 * i], &xy[2 * i + 1]);
    colour(kColourLightGreen);
    GfxFillPolygon(xy, 4);
    colour(kColourGreen);
    GfxDrawPolygon(xy, 4);
}

// The footprint as the city's geometry lays its base: around the place
// inside a quarter, else reaching from the edge it faces into the city.
void draw_monument(const QuarterMonument& monument, const MapScale& scale) {
    // Inside a quarter the base is centred on (x, z). On an edge it runs from 0 to size_z along
    // local z from the monument's point, and is then turned.
    double hx = 0.5 * monument.size_x, hz = 0.5 * monument.size_z;
    double local[4][2] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
    double turn = 0.0;
    if (monument.side != kSideInside) {
        const double border[4][2] = {{-hx, 0.0}, {hx, 0.0}, {hx, monument.size_z}, {-hx, monument.size_z}};
        for (int i = 0; i < 4; ++i) {
            local[i][0] = border[i][0];
            local[i][1] = border[i][1];
        }
        // Sides 0, 1, 2 turn by 90, 180, 270 degrees; side 3 keeps it.
        turn = monument.side == kSideLowZ ? 0.0 : (monument.side + 1) * 90.0;
    }
    // Each corner is turned by this angle in radians, moved to (x, z), and clamped into the page,
    // so a base that reaches past the page is drawn against its border.
    double a = turn * 3.14159265358979 / 180.0;
    double c = std::cos(a), s = std::sin(a);
    int xy[8];
    for (int i = 0; i < 4; ++i) {
        double x = local[i][0] * c + local[i][1] * s + monument.x;
        double z = -local[i][0] * s + local[i][1] * c + monument.z;
        world_to_map(scale, static_cast<float>(x), static_cast<float>(z), &xy[2 * i], &xy[2 * i + 1]);
        xy[2 * i] = page_clamp(xy[2 * i], kMapPageWidth - 1);
        xy[2 * i + 1] = page_clamp(xy[2 * i + 1], kMapPageHeight - 1);
    }
    colour(kColourGreyOlive);
    GfxFillPolygon(xy, 4);
    colour(kColourDarkBrown);
    GfxDrawPolygon(xy, 4);
}

// The radius is rounded up: 1.2 world units at 0.5 units a pixel gives ceil(2.4) = 3 pixels. A
// non-positive scale gives 0.
int radius_for(float world_radius, const MapScale& scale) {
    return scale.scale > 0.0 ? static_cast<int>(std::ceil(world_radius / scale.scale)) : 0;
}

// The rectangle of a quarter on the map: x0, y0, x1, y1.
void quarter_rect(const QuarterRecord* quarter, const MapScale& scale, int rect[4]) {
    world_to_map(scale, quarter->bounds[0], quarter->bounds[1], &rect[0], &rect[1]);
    world_to_map(scale, quarter->bounds[2], quarter->bounds[3], &rect[2], &rect[3]);
}

}  // namespace

// Gives the part of the page the map covers. Without a city, or when zoomed on a missing quarter,
// this is the whole page. When zoomed it is the shown quarter; otherwise it runs from quarter
// [0][0]'s low corner to the last quarter's high corner at the city scale.
void map_drawn_rect(int rect[4]) {
    const CityRecord* city = g_city;
    rect[0] = rect[1] = 0;
    rect[2] = kMapPageWidth - 1;
    rect[3] = kMapPageHeight - 1;
    if (city == nullptr) return;
    const QuarterRecord* low = city->quarters[0][0];
    const QuarterRecord* high = city->quarters[kQuartersPerSide - 1][kQuartersPerSide - 1];
    if (g_map_visit.zoomed) {
        const QuarterRecord* quarter = city->quarters[g_map_visit.row][g_map_visit.column];
        if (quarter != nullptr) quarter_rect(quarter, current_map_scale(), rect);
    } else if (low != nullptr && high != nullptr) {
        world_to_map(g_map_scales.city, low->bounds[0], low->bounds[1], &rect[0], &rect[1]);
        world_to_map(g_map_scales.city, high->bounds[2], high->bounds[3], &rect[2], &rect[3]);
    }
}

namespace {

// Screen drawing over the copied page stays inside what the map shows.
void clip_screen_to_map() {
    int rect[4];
    map_drawn_rect(rect);
    const LayoutRect& w = map_window();
    GfxSetClipRegion(w.x + rect[0], w.y + rect[1], w.x + rect[2], w.y + rect[3]);
}

// Position and radius go through the current scale; adding the window origin turns page
// coordinates into screen coordinates.
void dot_at(float x, float z, float world_radius, int standard) {
    const MapScale& scale = current_map_scale();
    int mx = 0, my = 0;
    world_to_map(scale, x, z, &mx, &my);
    colour(standard);
    GfxFillCircle(map_window().x + mx, map_window().y + my, radius_for(world_radius, scale));
}

}  // namespace

// These are the colours of bare paper, parks and park borders or trees; map_ground_under counts
// only these as open ground.
bool is_map_ground_colour(int palette_index) {
    return palette_index == g_standard_colours[kColourPaper] || palette_index == g_standard_colours[kColourLightGreen] ||
           palette_index == g_standard_colours[kColourGreen];
}

// scale is in world units per pixel, set by width when the width exceeds 4/3 of the depth and by
// depth otherwise. Example: fitting 400 by 200 into 300 by 200 pixels, 400 > 266.7, so scale =
// 1.333. Then offset_x = trunc(0 + 2) = 2 and offset_y = trunc(25 + 2) = 27. A zero or NaN scale
// becomes 1.0.
MapScale fit_map_region(float min_x, float min_z, float width, float depth, int map_width, int map_height) {
    MapScale s{};
    s.origin_x = min_x;
    s.origin_z = min_z;
    s.scale = width > kWideRatio * depth ? static_cast<double>(width) / map_width : static_cast<double>(depth) / map_height;
    if (!(s.scale > 0.0)) s.scale = 1.0;
    // The small addend keeps a side that fits exactly from losing its
    // pixel to rounding.
    s.offset_x = trunc_int((map_width - width / s.scale) * 0.5 + 2.0 + kFitSlack);
    s.offset_y = trunc_int((map_height - depth / s.scale) * 0.5 + 2.0 + kFitSlack);
    return s;
}

// One scale covers the whole city and one covers each quarter, so a zoomed quarter fills the map
// area. Without a city only the map size is set, and a missing quarter keeps its zeroed scale.
void compute_map_scales(const CityRecord* city, MapScales* scales) {
    *scales = MapScales{};
    scales->map_width = map_window().width - kMapMargin;
    scales->map_height = map_window().height - kMapMargin;
    if (city == nullptr) return;
    const QuarterRecord* low = city->quarters[0][0];
    const QuarterRecord* high = city->quarters[kQuartersPerSide - 1][kQuartersPerSide - 1];
    if (low != nullptr && high != nullptr)
        scales->city = fit_map_region(low->bounds[0], low->bounds[1], high->bounds[2] - low->bounds[0],
                                      high->bounds[3] - low->bounds[1], scales->map_width, scales->map_height);
    for (int row = 0; row < kQuartersPerSide; ++row)
        for (int column = 0; column < kQuartersPerSide; ++column) {
            const QuarterRecord* q = city->quarters[row][column];
            if (q == nullptr) continue;
            scales->quarters[row][column] = fit_map_region(q->bounds[0], q->bounds[1], q->bounds[2] - q->bounds[0],
                                                           q->bounds[3] - q->bounds[1], scales->map_width,
                                                           scales->map_height);
        }
}

const MapScale& current_map_scale() {
    if (g_map_visit.zoomed) return g_map_scales.quarters[g_map_visit.row][g_map_visit.column];
    return g_map_scales.city;
}

// Truncates toward zero. With origin 100, scale 2 and offset 2, x = 150 maps to 2 + 25 = 27, and
// map_to_world takes 27 back to 150.
void world_to_map(const MapScale& scale, float x, float z, int* map_x, int* map_y) {
    *map_x = scale.offset_x + trunc_int((x - scale.origin_x) / scale.scale);
    *map_y = scale.offset_y + trunc_int((z - scale.origin_z) / scale.scale);
}

void map_to_world(const MapScale& scale, int map_x, int map_y, float* x, float* z) {
    *x = static_cast<float>(scale.origin_x + (map_x - scale.offset_x) * scale.scale);
    *z = static_cast<float>(scale.origin_z + (map_y - scale.offset_y) * scale.scale);
}

// Bounds are inclusive, so a point on a shared edge goes to the first quarter in row-then-column
// order. If no quarter holds the point, row and column are left untouched and 0 is returned.
int quarter_holding_point(const CityRecord* city, float x, float z, int* row, int* column) {
    if (city == nullptr) return 0;
    for (int r = 0; r < kQuartersPerSide; ++r)
        for (int c = 0; c < kQuartersPerSide; ++c) {
            const QuarterRecord* q = city->quarters[r][c];
            if (q != nullptr && x >= q->bounds[0] && x <= q->bounds[2] && z >= q->bounds[1] && z <= q->bounds[3]) {
                *row = r;
                *column = c;
                return 1;
            }
        }
    return 0;
}

// Always tests against the city-wide scale, so it finds quarters on the unzoomed map only.
int quarter_at_map_point(const CityRecord* city, const MapScales& scales, int map_x, int map_y, int* row,
                         int* column) {
    if (city == nullptr) return 0;
    for (int r = 0; r < kQuartersPerSide; ++r)
        for (int c = 0; c < kQuartersPerSide; ++c) {
            const QuarterRecord* q = city->quarters[r][c];
            if (q == nullptr) continue;
            int rect[4];
            quarter_rect(q, scales.city, rect);
            if (map_x >= rect[0] && map_x <= rect[2] && map_y >= rect[1] && map_y <= rect[3]) {
                *row = r;
                *column = c;
                return 1;
            }
        }
    return 0;
}

void draw_map_page() {
    // Returns without drawing if the page was never made or fails to open. Drawing happens
    // off-screen, and show_map_page copies the page out.
    if (!g_map_page.made || GfxOpenVirtualPage(g_map_page.handle) != 0) return;
    colour(kColourBlack);
    GfxFillRect(0, 0, kMapPageWidth - 1, kMapPageHeight - 1);
    const CityRecord* city = g_city;
    if (city != nullptr) {
        // When zoomed, one quarter is drawn at its own scale. Otherwise paper is laid under the
        // city's extent and every quarter is drawn at the city scale without the zoom flag.
        if (g_map_visit.zoomed) {
            draw_quarter_on_map(g_map_visit.row, g_map_visit.column);
        } else {
            int rect[4];
            map_drawn_rect(rect);
            colour(kColourPaper);
            GfxFillRect(rect[0], rect[1], rect[2], rect[3]);
            for (int row = 0; row < kQuartersPerSide; ++row)
                for (int column = 0; column < kQuartersPerSide; ++column)
                    if (city->quarters[row][column] != nullptr)
                        draw_quarter_contents(city->quarters[row][column], g_map_scales.city, 0);
        }
    }
    GfxCloseVirtualPage();
}

void draw_quarter_on_map(int row, int column) {
    const CityRecord* city = g_city;
    // Out-of-range indices or a missing quarter draw nothing.
    if (city == nullptr || row < 0 || row >= kQuartersPerSide || column < 0 || column >= kQuartersPerSide) return;
    const QuarterRecord* quarter = city->quarters[row][column];
    if (quarter == nullptr) return;
    const MapScale& scale = g_map_scales.quarters[row][column];
    int rect[4];
    quarter_rect(quarter, scale, rect);
    colour(kColourPaper);
    GfxFillRect(rect[0], rect[1], rect[2], rect[3]);
    // The clip keeps anything drawn for this quarter inside its rectangle.
    GfxSetClipRegion(rect[0], rect[1], rect[2], rect[3]);
    draw_quarter_contents(quarter, scale, 1);
    GfxResetClipRegion();
}

void draw_quarter_contents(const QuarterRecord* quarter, const MapScale& scale, int zoomed) {
    // Layers are drawn in this order: buildings, then room marks on them (only at map detail up to
    // kMostDetailedMarks), parks, the monument, trees of world radius 1.2, and last the quarter's
    // border over everything.
    for (const BuildingRecord* b = quarter->buildings; b != nullptr; b = b->next) draw_building(*b, scale);
    if (g_operation_config.map_detail <= kMostDetailedMarks)
        for (const BuildingRecord* b = quarter->buildings; b != nullptr; b = b->next)
            for (int side = 0; side < 4; ++side) draw_room_marks(*b, side, scale, zoomed);
    for (const ParkNode* p = quarter->parks; p != nullptr; p = p->next) draw_park(*p, scale);
    if (quarter->monument != nullptr) draw_monument(*quarter->monument, scale);
    colour(kColourGreen);
    int tree_radius = radius_for(1.2f, scale);
    for (const TreeNode* t = quarter->trees; t != nullptr; t = t->next) {
        int x = 0, y = 0;
        world_to_map(scale, t->x, t->z, &x, &y);
        GfxFillCircle(x, y, tree_radius);
    }
    int rect[4];
    quarter_rect(quarter, scale, rect);
    colour(kColourDarkGrey);
    GfxDrawBox(rect[0], rect[1], rect[2], rect[3]);
}

void show_map_page() {
    if (!g_map_page.made || GfxOpenVirtualPage(g_map_page.handle) != 0) return;
    const LayoutRect& w = map_window();
    // The cursor is hidden for the copy and shown again only if it was shown before.
    int was_shown = hide_cursor_if_shown();
    GfxCopyFromVirtualPage(0, 0, kMapPageWidth - 1, kMapPageHeight - 1, w.x, w.y + kMapPageHeight - 1);
    show_cursor_again(was_shown);
    GfxCloseVirtualPage();
}

void draw_agent_dots() {
    // Only wandering or appearing agents are marked; x and z are components 0 and 2 of the
    // position.
    clip_screen_to_map();
    for (const IdeaAgent& agent : g_idea_agents)
        if (agent.state == kAgentWandering || agent.state == kAgentAppearing)
            dot_at(agent.position[0], agent.position[2], kAgentDotRadius, kColourCyan);
    GfxResetClipRegion();
}

// Only appearing or chasing monsters are marked, as smaller black dots.
void draw_monster_dots() {
    clip_screen_to_map();
    for (const Monster& monster : g_monsters)
        if (monster.state == kMonsterAppearing || monster.state == kMonsterChasing)
            dot_at(monster.position[0], monster.position[2], kMonsterDotRadius, kColourBlack);
    GfxResetClipRegion();
}

void draw_player_marker() {
    const MapVisit& v = g_map_visit;
    // When zoomed, the marker is left out if the player is outside the shown quarter.
    if (v.zoomed) {
        int row = -1, column = -1;
        if (!quarter_holding_point(g_city, v.player_x, v.player_z, &row, &column) || row != v.row ||
            column != v.column)
            return;
    }
    const MapScale& scale = current_map_scale();
    const LayoutRect& w = map_window();
    int mx = 0, my = 0;
    world_to_map(scale, v.player_x, v.player_z, &mx, &my);
    int x = w.x + mx, y = w.y + my;
    int was_shown = hide_cursor_if_shown();
    // The words may reach past the city's ground, not past the window.
    GfxSetClipRegion(w.x, w.y, w.x + w.width - 1, w.y + w.height - 1);
    draw_text("YOU ARE", kFontBlock, x, y + kLabelGap, kColourRed, kStyleNone, kColourBlack, 0, -1, 0);
    draw_text("HERE !", kFontBlock, x, y + kLabelGap + kLabelLines, kColourRed, kStyleNone, kColourBlack, 0, -1, 0);
    // The arrow and the dot are clipped to the map again.
    clip_screen_to_map();
    colour(kColourRed);
    // The arrow is drawn only when the map was opened from the city. At heading 0 the tip is at (x
    // + 7, y) and the base corners are at (x - 2, y + 4) and (x - 2, y - 4).
    if (v.from_city) {
        double a = v.heading * 3.14159265358979 / 180.0;
        double dx = std::cos(a), dy = -std::sin(a);
        const int arrow[6] = {
            x + static_cast<int>(std::lround(dx * kArrowReach)),
            y + static_cast<int>(std::lround(dy * kArrowReach)),
            x + static_cast<int>(std::lround(-dx * kArrowBack - dy * kArrowHalfBase)),
            y + static_cast<int>(std::lround(-dy * kArrowBack + dx * kArrowHalfBase)),
            x + static_cast<int>(std::lround(-dx * kArrowBack + dy * kArrowHalfBase)),
            y + static_cast<int>(std::lround(-dy * kArrowBack - dx * kArrowHalfBase)),
        };
        GfxFillPolygon(arrow, 3);
    }
    GfxFillCircle(x, y, radius_for(kPlayerDotRadius, scale));
    GfxResetClipRegion();
    show_cursor_again(was_shown);
}

int map_ground_under(int screen_x, int screen_y) {
    // A screen point counts as ground only if all nine page pixels around it have a ground colour;
    // the scan stops at the first pixel that does not. A page that cannot be opened gives 0.
    if (!g_map_page.made || GfxOpenVirtualPage(g_map_page.handle) != 0) return 0;
    int px = screen_x - map_window().x, py = screen_y - map_window().y;
    int ground = 1;
    for (int dy = -1; dy <= 1 && ground; ++dy)
        for (int dx = -1; dx <= 1 && ground; ++dx) ground = is_map_ground_colour(GfxGetPixel(px + dx, py + dy));
    GfxCloseVirtualPage();
    return ground;
}
