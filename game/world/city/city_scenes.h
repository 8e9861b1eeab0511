// The city's seven scenes, drawn in a fixed order by the city's frame
// step, and the clumps other parts of the world put into them while the
// player walks the city (the wandering Ideas and the monsters). None exist
// outside the city.
#pragma once

struct Raster;
struct Scene;

// "scena citta": buildings, the solid door prisms, trees, monuments (edge
// walls in city variant 1), the Ideas' and the monsters' bodies.
extern Scene* g_city_scene;
// "scena citta 2": made and destroyed with the others, holds nothing.
extern Scene* g_city_scene_2;
// "scena citta bordo": the quarters' grounds, edge walls, detached
// monument parts.
extern Scene* g_city_border_scene;
// "scena citta retri": the flat door triangles the downward probe finds.
extern Scene* g_city_probe_scene;
// "scena citta layer 0": kerbs (tag 1) and monument bases (tag 2), what the
// wandering Ideas' probe looks at.
extern Scene* g_city_layer0_scene;
// "scena citta layer 1": pavements and park grass.
extern Scene* g_city_layer1_scene;
// "scena citta ombre": the shadows of trees, Ideas and monsters.
extern Scene* g_city_shadow_scene;

// The sky behind the city: the raster of "tx1.rwb", made with the city's
// materials.
extern Raster* g_city_backdrop;

// The seven scenes; the first three with a copy of every light of the
// engine's default scene. Fatal error 18 with the scene's name, or "dup
// light", when one cannot be made.
void create_city_scenes();
// Destroys them with everything they hold; the pointers become null.
void destroy_city_scenes();
