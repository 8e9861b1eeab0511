// Small arithmetic, random, timing and screen helpers used all over the game.
#pragma once

#include <cstdint>

// A full turn as the game has always used it (not a more precise value).
constexpr double kFullTurn = 6.283185307;

double round_to_decimals(double x, int16_t n);
int min_int(int a, int b);
int max_int(int a, int b);
int min3_int(int a, int b, int c);
int max3_int(int a, int b, int c);
int is_in_range(double x, double lo, double hi);
int is_point_in_rect(double x, double y, double x0, double x1, double y0, double y1);
double cos_deg(double degrees);
double sin_deg(double degrees);
double atan2_deg(double x, double y);
// a + rand() % (b - a + 1); b without a draw when b < a.
int random_int(int a, int b);

// The run-time heap check before big building work. The host heap has no
// walk to check it (the sanitizer builds check every access instead); what
// is left is giving free memory back, as the shrink did.
void check_heap();

// The calibration behind delay_ms, set by the 2D system's start.
extern int32_t g_delay_speed;
void delay_ms(int milliseconds);

struct Camera;

// Fills the screen rectangle (x, y) to (x + w - 1, y + h - 1) in standard
// colour 0 (black) with the kit's unclipped fill; a rectangle of no width
// or height (or a negative one) paints nothing.
void clear_screen_rect(int x, int y, int w, int h);
// Copies the camera's damaged raster areas to the display.
void show_camera(Camera* camera);
