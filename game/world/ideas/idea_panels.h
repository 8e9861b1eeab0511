// The head-up displays of the Ideas on the control panel (display mode 0
// only): the proximity bars of the carried Ideas, the inventory dots with
// the selection mark, the number of Ideas left to place and the progress
// bar. The proximity and inventory displays are drawn into the panel page
// (offscreen_pages.h) and copied to the screen.
#pragma once

// Bars (0..12) for an Idea whose apartment door lies at the distance, in
// a city of the diagonal.
int proximity_bar_count(double distance, double city_diagonal);
// Segments (0..10) of the progress bar lit at the score (0..100).
int progress_segments(double score);

void draw_proximity_panel();
void draw_inventory_panel();
void draw_ideas_left();
void draw_progress_bar();
