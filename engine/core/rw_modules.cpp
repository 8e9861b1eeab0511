// The one table of engine modules. A module joins the engine by adding its
// open and close here, in its place in both orders.
#include "engine/core/rw_modules.h"

#include "engine/core/rw_camera.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_math_tables.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_render_dispatch.h"
#include "engine/core/rw_spline.h"
#include "engine/core/rw_value_list.h"

namespace {

// Open order, after the device-table defaults and the parameter words:
//   square-root tables, binary chunks, matrices, value lists, materials,
//   polygons, plane trees, rasters, textures, user-draws, render dispatch,
//   clumps, cameras, lights, shape scripts and modelling, scenes.
const RwModule kOpenOrder[] = {
    {"square-root tables", RwOpenMathTables, RwCloseMathTables},
    {"matrices", RwOpenMatrixModule, RwCloseMatrixModule},
    {"value lists", RwOpenValueLists, RwCloseValueLists},
    {"rasters", RwOpenRasterModule, RwCloseRasterModule},
    {"render dispatch", RwOpenRenderDispatchModule, RwCloseRenderDispatchModule},
    {"cameras", RwOpenCameraModule, RwCloseCameraModule},
    {"lights", RwOpenLightModule, RwCloseLightModule},
};

// Close order: splines (no open), shape scripts, scenes, lights, cameras,
// clumps, render dispatch, user-draws, textures, rasters, plane trees,
// polygons, materials, value lists, matrices, binary chunks, square-root
// tables. Shape scripts close before scenes although they open after.
const RwModule kCloseOrder[] = {
    {"splines", nullptr, RwCloseSplines},
    {"lights", RwOpenLightModule, RwCloseLightModule},
    {"cameras", RwOpenCameraModule, RwCloseCameraModule},
    {"render dispatch", RwOpenRenderDispatchModule, RwCloseRenderDispatchModule},
    {"rasters", RwOpenRasterModule, RwCloseRasterModule},
    {"value lists", RwOpenValueLists, RwCloseValueLists},
    {"matrices", RwOpenMatrixModule, RwCloseMatrixModule},
    {"square-root tables", RwOpenMathTables, RwCloseMathTables},
};

RwModuleObserver g_observer = nullptr;

}  // namespace

const RwModule* RwModulesInOpenOrder(int* count) {
    *count = static_cast<int>(sizeof kOpenOrder / sizeof kOpenOrder[0]);
    return kOpenOrder;
}

const RwModule* RwModulesInCloseOrder(int* count) {
    *count = static_cast<int>(sizeof kCloseOrder / sizeof kCloseOrder[0]);
    return kCloseOrder;
}

void RwRunDisplayCloseSteps() {
    RwDestroyAllCameras();
    // Cameras, the default scene's clumps and lights, the display's texture
    // dictionary and the material stack join here as their modules land.
}

int32_t RwRunDisplayOpenSteps() {
    // The textures module pushes the display's texture dictionary here.
    return 1;
}

void RwSetModuleObserver(RwModuleObserver observer) { g_observer = observer; }
RwModuleObserver RwGetModuleObserver() { return g_observer; }
