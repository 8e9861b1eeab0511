// The one table of engine modules. A module joins the engine by adding its
// open and close here, in its place in both orders.
#include "engine/core/rw_modules.h"

#include "engine/core/rw_camera.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_math_tables.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_plane_tree.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_render_dispatch.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_spline.h"
#include "engine/core/rw_stereo.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_user_draw.h"
#include "engine/core/rw_value_list.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_model.h"

namespace {

// Open order, after the device-table defaults and the parameter words:
//   square-root tables, binary chunks, matrices, value lists, materials,
//   polygons, plane trees, rasters, textures, user-draws, render dispatch,
//   clumps, cameras, lights, shape scripts and modelling, scenes.
const RwModule kOpenOrder[] = {
    {"square-root tables", RwOpenMathTables, RwCloseMathTables},
    {"binary chunks", RwOpenBinaryModule, RwCloseBinaryModule},
    {"matrices", RwOpenMatrixModule, RwCloseMatrixModule},
    {"value lists", RwOpenValueLists, RwCloseValueLists},
    {"materials", RwOpenMaterialModule, RwCloseMaterialModule},
    {"polygons", RwOpenPolygonModule, RwClosePolygonModule},
    {"plane trees", RwOpenPlaneTreeModule, RwClosePlaneTreeModule},
    {"rasters", RwOpenRasterModule, RwCloseRasterModule},
    {"textures", RwOpenTextureModule, RwCloseTextureModule},
    {"user-draw attachments", RwOpenUserDrawModule, RwCloseUserDrawModule},
    {"render dispatch", RwOpenRenderDispatchModule, RwCloseRenderDispatchModule},
    {"clumps", RwOpenClumpModule, RwCloseClumpModule},
    {"cameras", RwOpenCameraModule, RwCloseCameraModule},
    {"lights", RwOpenLightModule, RwCloseLightModule},
    {"shape scripts and modelling", RwOpenScriptModule, RwCloseScriptModule},
    {"scenes", RwOpenSceneModule, RwCloseSceneModule},
};

// Close order: splines (no open), shape scripts, scenes, lights, cameras,
// clumps, render dispatch, user-draws, textures, rasters, plane trees,
// polygons, materials, value lists, matrices, binary chunks, square-root
// tables. Shape scripts close before scenes although they open after.
const RwModule kCloseOrder[] = {
    {"splines", nullptr, RwCloseSplines},
    {"shape scripts and modelling", RwOpenScriptModule, RwCloseScriptModule},
    {"scenes", RwOpenSceneModule, RwCloseSceneModule},
    {"lights", RwOpenLightModule, RwCloseLightModule},
    {"cameras", RwOpenCameraModule, RwCloseCameraModule},
    {"clumps", RwOpenClumpModule, RwCloseClumpModule},
    {"render dispatch", RwOpenRenderDispatchModule, RwCloseRenderDispatchModule},
    {"user-draw attachments", RwOpenUserDrawModule, RwCloseUserDrawModule},
    {"textures", RwOpenTextureModule, RwCloseTextureModule},
    {"rasters", RwOpenRasterModule, RwCloseRasterModule},
    {"plane trees", RwOpenPlaneTreeModule, RwClosePlaneTreeModule},
    {"polygons", RwOpenPolygonModule, RwClosePolygonModule},
    {"materials", RwOpenMaterialModule, RwCloseMaterialModule},
    {"value lists", RwOpenValueLists, RwCloseValueLists},
    {"matrices", RwOpenMatrixModule, RwCloseMatrixModule},
    {"binary chunks", RwOpenBinaryModule, RwCloseBinaryModule},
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
    // Eyes give back their views of the main raster before cameras go.
    RwDestroyAllStereoCameras();
    RwDestroyAllCameras();
    RwEmptyDefaultScene();
    RwPopTextureDictionary();
    RwResetMaterialStack();
}

int32_t RwRunDisplayOpenSteps() { return RwPushTextureDictionary(); }

void RwSetModuleObserver(RwModuleObserver observer) { g_observer = observer; }
RwModuleObserver RwGetModuleObserver() { return g_observer; }
