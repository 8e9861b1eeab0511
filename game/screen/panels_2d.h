// The panels the 2D system owns on the operation screen: the brain film
// window, the compass and the time panel with its brain-wave trace. Each is
// redrawn when its tick flag is due, and only in display mode 0.
#pragma once

#include <cstdint>

// The world's switch for the brain film window (key B).
extern int16_t g_brain_film_frames;

constexpr int kBrainFilmX = 458;
constexpr int kBrainFilmY = 388;

// Fatal error 1 "brain" when the film cannot be read.
void open_brain_film(const char* path, int x, int y);
void rewind_brain_film();
void start_brain_film();
void stop_brain_film();
void close_brain_film();
int brain_film_open();
void draw_brain_frame();

// The compass sector of a heading (0 to 359 degrees) in the city; 8
// outside it.
int compass_sector(int game_mode, int heading);
// Shows the compass picture of the sector when it changed; the heading is
// the player's in the city and is not read elsewhere.
void update_compass(int heading);
// Something was drawn over the compass (the control panel): the next
// update shows its picture again whatever the sector.
void forget_compass_sector();
void reset_compass();
void disable_compass();

constexpr int kTimePanelWidth = 132;
constexpr int kTimePanelHeight = 52;
void make_time_panel_buffer();
void draw_time_panel_background();
// One step of the clock text and the trace, from the operation's time left.
void update_time_panel();
void free_time_panel_buffer();
