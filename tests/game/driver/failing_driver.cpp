// A display driver file for the game's tests: REZ8DDOS.rwd's own code behind
// an entry that makes the display or the camera fail as the environment
// asks, for the errors of the engine's start-up.
//
// DALVEK_TEST_DRIVER_FAILURE:
//   "status N"  the display is never found: the probe answers status word N
//   "camera E"  the display opens, the main camera is refused with engine
//               error E
// Anything else (or nothing) leaves the driver as it is.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drivers/rez8/rez8_driver.h"
#include "drivers/rez8/rez8_state.h"
#include "engine/core/rw_error.h"

namespace {

int32_t g_status = 0;
int32_t g_camera_error = 0;

int32_t refuse_display(DeviceTable*, int32_t* status, int32_t, DisplayOption*) {
    if (status != nullptr) *status = g_status;
    return 0;
}

int32_t refuse_camera(Camera*, int32_t, int32_t) {
    RwSetLastError(g_camera_error);
    return 0;
}

int32_t failing_init(DeviceTable* table) {
    if (!rez8_driver_init(table)) return 0;
    const char* failure = std::getenv("DALVEK_TEST_DRIVER_FAILURE");
    int value = 0;
    if (failure != nullptr && std::sscanf(failure, "status %d", &value) == 1) {
        g_status = value;
        table->probeDisplay = refuse_display;
    } else if (failure != nullptr && std::sscanf(failure, "camera %d", &value) == 1) {
        g_camera_error = value;
        table->createCamera = refuse_camera;
    }
    return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) RwDeviceInitFn _rwdev(const char*, intptr_t, EngineInstance* engine) {
    g_rez8.engine = engine;
    return failing_init;
}
