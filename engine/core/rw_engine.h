// The engine's one global record, and the calls that open and close the
// whole engine: its modules in their fixed order (rw_modules.cpp), the
// device and its display.
#pragma once

#include <cstdint>

#include "engine/core/rw_device.h"
#include "engine/core/rw_render_context.h"   // RwRenderState

struct EngineInstance {
    int32_t colour[3];          // 16.16 fractions, owned by the lighting
    Camera* camera_list;        // a camera's first member is its link
    Camera* current_camera;     // between begin and end of a camera update
    DeviceTable device;
    int32_t building;           // nonzero while the modelling interface builds a clump
    int32_t parameter1;
    int32_t parameter2;
    int32_t trace;              // 1 off, 2 on
    int32_t parameter3;
    int32_t parameter4;
    int32_t pick_depth;
    int32_t parameter5;
    RwRenderState render;
};

// The engine-wide pointer every module reads; the driver receives it too.
extern EngineInstance* const g_rw_engine;

// Opens every module, binds the best driver and opens its display; 1 on
// success, else 0 with the error recorded. Count 0 opens the display with
// the single option (1, 0).
int32_t RwOpenEngine(const char* parameter, int32_t* status, int32_t count, DisplayOption* options);
int32_t RwOpenEngineDefault(const char* parameter, int32_t* status);
// Closes the display, releases the device, closes every module and frees
// every free-list block. Error 85 when the engine is not open.
int32_t RwCloseEngine();
bool RwIsEngineOpen();

// Code 1 version text, 2 major, 3 minor, 4 vendor text, 5 and 6 zero.
int32_t RwGetEngineInfo(int32_t code, void* buffer, int32_t size);

// Parameter words; none checks its value.
void RwSetEngineParameter(int which, int32_t value);   // which 1..5
int32_t RwGetEngineParameter(int which);
void RwSetTraceMode(int32_t value);
int32_t RwGetTraceMode();
// Parameter words 1, 2, 3 and the trace word at once.
void RwSetEngineParameters(int32_t value);

// Scene-walk flag: 1 while a scene is rendered or picked. The device may
// hold back sorted drawing while it is on (DeviceTable::holdDrawing).
void RwSetSceneWalk();
void RwClearSceneWalk();
int32_t RwGetSceneWalk();
