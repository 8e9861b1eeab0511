/*
 * Defines the city scene and backdrop pointers; each stays null until other code assigns it.
 */
#include "game/world/city_scenes.h"

Scene* g_city_scene = nullptr;
Scene* g_city_shadow_scene = nullptr;
Scene* g_city_border_scene = nullptr;
Scene* g_city_probe_scene = nullptr;
Scene* g_city_layer0_scene = nullptr;
Scene* g_city_layer1_scene = nullptr;
Raster* g_city_backdrop = nullptr;
