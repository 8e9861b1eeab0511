// Switching between the three display modes (display_modes.h): in the
// control-panel layout the panel comes back with the Ideas' displays in it,
// which is why the switch stands above the view and the Ideas.
#pragma once

// Layout, video mode, view size and pointer clip of the mode; nothing when
// it is the current one.
void set_display_mode(int mode);
