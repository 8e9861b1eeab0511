// The driver file's entry: the engine finds "_rwdev" by name and calls it
// with the parameter text, 0 and its instance; the answer is the init.
#include "drivers/rez8/rez8_driver.h"
#include "drivers/rez8/rez8_state.h"

extern "C" __attribute__((visibility("default"))) RwDeviceInitFn _rwdev(const char*, intptr_t, EngineInstance* engine) {
    g_rez8.engine = engine;
    return rez8_driver_init;
}
