/*
 * Creates and destroys the seven city scenes from one table. Each entry names the global pointer
 * to fill, the name reported on failure, and whether the scene takes copies of the default scene's
 * lights; both functions walk the table in the same order.
 */
#include "game/world/city/city_scenes.h"

#include "engine/core/rw_light.h"
#include "engine/core/rw_scene.h"
#include "game/shell/fatal_error.h"

Scene* g_city_scene = nullptr;
Scene* g_city_scene_2 = nullptr;
Scene* g_city_border_scene = nullptr;
Scene* g_city_probe_scene = nullptr;
Scene* g_city_layer0_scene = nullptr;
Scene* g_city_layer1_scene = nullptr;
Scene* g_city_shadow_scene = nullptr;
Raster* g_city_backdrop = nullptr;

namespace {

struct NamedScene {
    Scene** scene;
    const char* name;
    bool lit;
};

const NamedScene kScenes[] = {
    {&g_city_scene, "scena citta", true},
    {&g_city_scene_2, "scena citta 2", true},
    {&g_city_border_scene, "scena citta bordo", true},
    {&g_city_probe_scene, "scena citta retri", false},
    {&g_city_layer0_scene, "scena citta layer 0", false},
    {&g_city_layer1_scene, "scena citta layer 1", false},
    {&g_city_shadow_scene, "scena citta ombre", false},
};

// Callback for each light of the default scene: a duplicate goes into the city scene passed as the
// pointer, and the original light, not the copy, is returned.
Light* copy_light_to_city_scene(Light* light, void* scene) {
    Light* copy = RwDuplicateLight(light);
    if (copy == nullptr) fatal_error(kErrorMemory, "dup light");
    RwAddLightToScene(static_cast<Scene*>(scene), copy);
    return light;
}

}  // namespace

void create_city_scenes() {
    for (const NamedScene& named : kScenes) {
        Scene* scene = RwCreateScene();
        if (scene == nullptr) fatal_error(kErrorMemory, named.name);
        *named.scene = scene;
        if (named.lit) RwForAllLightsInSceneWithPointer(RwGetDefaultScene(), copy_light_to_city_scene, scene);
    }
}

void destroy_city_scenes() {
    for (const NamedScene& named : kScenes) {
        // A null entry is skipped and every pointer ends null, so a second call destroys nothing.
        if (*named.scene != nullptr) RwDestroyScene(*named.scene);
        *named.scene = nullptr;
    }
}
