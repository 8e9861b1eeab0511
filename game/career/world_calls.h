// The two calls the career makes into the world. The world stands above the
// career (it builds the city an operation takes place in, and owns the
// display modes of the 3D view), so the program hands them in at start; a
// call that was not handed in is skipped.
#pragma once

struct WorldCalls {
    void (*set_display_mode)(int mode);  // layout, video mode and view of mode 0, 1 or 2
    void (*enter_virtual_city)();        // leaves the laboratory for the operation's city
};
void set_world_calls(const WorldCalls& calls);

// The career's side: each does nothing while its call is not set.
void world_set_display_mode(int mode);
void world_enter_virtual_city();
