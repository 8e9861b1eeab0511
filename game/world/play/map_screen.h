// The map of the patient's city (Tab during an operation, one scan charge a
// visit). It takes the 3D window: the whole city or one quarter enlarged,
// with buildings, parks, the monument, trees, and at each apartment door a
// mark per room that waits for its Idea (or holds it). Wandering Ideas and
// monsters show as dots, and the player's place blinks with "YOU ARE" /
// "HERE !" and, in the streets, an arrow along the heading. The second
// mouse button (or Alt) zooms into a quarter and back; in cheat mode the
// first button (or Ctrl) on open ground moves the player there.
//
// The city is drawn into the map page (offscreen_pages.h) and copied into
// the window; the dots and the marker go on the screen over the copy, so
// the page always holds the plain map.
#pragma once

#include <cstdint>

#include "game/world/city/city_layout.h"

struct QuarterRecord;

// Where a region of the world lands on the map: map x = offset x +
// trunc((x - origin x) / scale), map y likewise with z.
struct MapScale {
    double origin_x, origin_z;
    double scale;  // world units a map pixel
    int offset_x, offset_y;
};

struct MapScales {
    int map_width, map_height;  // the 3D window less 4 pixels each way
    MapScale city;
    MapScale quarters[kQuartersPerSide][kQuartersPerSide];  // [row][column]
};

// One visit of the map.
struct MapVisit {
    int16_t zoomed;
    int16_t row, column;  // the zoomed quarter, or the player's before a zoom
    float player_x, player_z;
    int heading;
    int16_t blink;      // toggled every 35 ticks; the marker shows while set
    int16_t from_city;  // opened in the streets (not in an apartment)
};
extern MapVisit g_map_visit;
extern MapScales g_map_scales;

// Standard colours of the map that count as open ground for the cheat's
// move: the city's ground, parks and trees.
bool is_map_ground_colour(int palette_index);

// A region of width x depth from (min x, min z) fitted to the map: by its
// width when it is more than 4/3 as wide as deep, else by its depth, and
// centred.
MapScale fit_map_region(float min_x, float min_z, float width, float depth, int map_width, int map_height);
// The city and each quarter of it, on a map of the 3D window's size.
void compute_map_scales(const CityRecord* city, MapScales* scales);
// The zoomed quarter's scale while zoomed, the city's otherwise.
const MapScale& current_map_scale();

void world_to_map(const MapScale& scale, float x, float z, int* map_x, int* map_y);
void map_to_world(const MapScale& scale, int map_x, int map_y, float* x, float* z);

// The quarter whose bounds hold the point, edges included: 1 with its row
// and column, else 0.
int quarter_holding_point(const CityRecord* city, float x, float z, int* row, int* column);
// The quarter whose rectangle on the unzoomed map holds the map point,
// edges included: 1 with its row and column, else 0.
int quarter_at_map_point(const CityRecord* city, const MapScales& scales, int map_x, int map_y, int* row,
                         int* column);

// What the map shows on the page (x0, y0, x1, y1): the zoomed quarter's
// rectangle, or the city's.
void map_drawn_rect(int rect[4]);

// Into the map page: the background, then the zoomed quarter, or the
// city's ground and every quarter.
void draw_map_page();
void draw_quarter_on_map(int row, int column);
// The map detail above which the room marks are left out.
constexpr int kMostDetailedMarks = 1;
// Buildings, room marks (unless the map detail is above kMostDetailedMarks),
// parks, the monument, trees and the quarter's frame, on the open page.
void draw_quarter_contents(const QuarterRecord* quarter, const MapScale& scale, int zoomed);
// On the screen over the copied page: a dot at each wandering Idea, at
// each appearing or chasing monster, and the player's marker.
void draw_agent_dots();
void draw_monster_dots();
void draw_player_marker();
// The page copied into the 3D window.
void show_map_page();

// 1 when the 3 x 3 pixels of the map page around the screen point are all
// open ground (the cheat's move may land there).
int map_ground_under(int screen_x, int screen_y);

// The map's visit (Tab in the city or the rooms): nothing in the
// laboratory, outside the city and the rooms, or without a scan charge.
// x and z receive the player's place, moved or not, unless the play cycle
// is being left.
void run_map_screen(float* x, float* z);
