// Off-screen pages of the play cycle: a heap buffer with the graphics
// kit's virtual page over it, made by the 2D system's start and freed by
// its stop.
#pragma once

#include <cstdint>
#include <memory>

struct OffscreenPage {
    std::unique_ptr<uint8_t[]> pixels;
    int width = 0;
    int height = 0;
    int handle = 0;   // the kit's page
    int16_t made = 0;
};

// Allocates and defines the page: fatal error 9 with buffer_detail when
// the memory cannot be had, with handle_detail when the kit gives no page.
// A page already made is freed first.
void make_offscreen_page(OffscreenPage* page, int width, int height, const char* buffer_detail,
                         const char* handle_detail);
// Releases the page and its buffer when made.
void free_offscreen_page(OffscreenPage* page);

extern OffscreenPage g_time_panel_page;  // 132 x 52
extern OffscreenPage g_info_page;        // info line width x (height + 40)
extern OffscreenPage g_panel_page;       // proximity and inventory displays, 160 x 40
extern OffscreenPage g_prompt_page;      // 640 x 40
extern OffscreenPage g_map_page;         // the map screen's page, 400 x 300

constexpr int kMapPageWidth = 400;
constexpr int kMapPageHeight = 300;

void make_proximity_buffer();
void free_proximity_buffer();
// The map's page: fatal error 9 "map buffer" when it cannot be had.
void open_map_buffer(int width, int height);
void free_map_buffer();
