// The city's scenes that other parts of the world put their clumps into,
// draw and probe while the player walks the city; none outside it. The
// city geometry makes and destroys them.
#pragma once

struct Raster;
struct Scene;

// "scena citta": buildings, trees, monuments, and the monsters' bodies.
extern Scene* g_city_scene;
// "scena citta ombre": the shadows of trees and monsters.
extern Scene* g_city_shadow_scene;
// "scena citta bordo": quarter grounds and the edge walls.
extern Scene* g_city_border_scene;
// "scena citta retri": the flat door triangles the downward probe finds.
extern Scene* g_city_probe_scene;
// "scena citta layer 0" (kerbs, monument bases) and "layer 1" (pavements,
// park grass): flat layers drawn clump by clump.
extern Scene* g_city_layer0_scene;
extern Scene* g_city_layer1_scene;
// The sky behind the city.
extern Raster* g_city_backdrop;
