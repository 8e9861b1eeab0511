// The demo drive's city: the building facades of "pal.rwb" (a texture
// triple a building model: the floors above, the plain ground-floor strip
// and the door strip), the ground, grass, wall and water textures and the
// sky of "tx1.rwb", the tree textures of "alb.rwb" and the monuments of
// "1mon0.rwb" to "1mon3.rwb", all in rwb.lib, made with the engine's
// modelling interface and written with its chunk writer.
#pragma once

#include <cstdint>

#include "demo/demo_drive.h"

// The pavements' slabs ("asfalt01" of pav.rwb).
uint8_t demo_pavement_texel(int x, int y, int frame);

// Opens the engine on the null device for the writing and closes it again.
void add_demo_city(DemoDrive& drive);
