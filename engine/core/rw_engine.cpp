/*
 * Holds the engine's single global record and opens and closes the whole engine. Opening runs each
 * module's open hook in the order rw_modules gives, telling the module observer of each one. It
 * then reads RWSHAPEPATH, lists the drivers, lets the chooser pick one by its 1-based place in
 * that list, binds it and opens its display. Closing lets go of the display and device first, then
 * runs the close hooks and frees every free-list block; the other calls fill caller buffers with
 * engine info and get or set the parameter words and the scene-walk flag.
 */
#include "engine/core/rw_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_driver_file.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_modules.h"
#include "engine/files/rw_shape_path.h"

namespace {

EngineInstance g_instance = {
    .colour = {0, 0, 0},
    .camera_list = nullptr,
    .current_camera = nullptr,
    .device = {},
    .building = 0,
    .parameter1 = 1,
    .parameter2 = 1,
    .trace = 1,
    .parameter3 = 1,
    .parameter4 = 0,
    .pick_depth = 0,
    .parameter5 = 1,
    .render = {},
};

// Set once every module has opened; RwCloseEngine refuses with error 85 while it is false.
bool g_open = false;
// The ';'-separated driver names, freed with std::free on the next open and on close.
char* g_driver_list = nullptr;
int32_t g_scene_walk = 0;

// The n-th (1-based) ';'-separated name of the list, cut to 19 characters.
bool list_element(const char* list, int n, char out[20]) {
    const char* p = list;
    // Skips n - 1 separators: "a;bb;c" with n = 2 leaves p at "bb;c" and copies "bb". A list with
    // fewer than n names returns false, and n of 1 or less takes the first name.
    for (int i = 1; i < n; i++) {
        p = std::strchr(p, ';');
        if (!p) return false;
        p++;
    }
    size_t len = std::strcspn(p, ";");
    if (len > 19) len = 19;
    std::memcpy(out, p, len);
    out[len] = '\0';
    return true;
}

// Always terminates in the last byte, so text of size or more characters is cut; size is at least
// 1 here because RwGetEngineInfo checks it first.
int32_t copy_text(const char* text, void* buffer, int32_t size) {
    auto* out = static_cast<char*>(buffer);
    std::strncpy(out, text, static_cast<size_t>(size));
    out[size - 1] = '\0';
    return 1;
}

// Writes the value as 4 raw bytes in host byte order.
int32_t put_word(int32_t value, void* buffer, int32_t size) {
    if (size < 4) {
        RwSetLastError(71);
        return 0;
    }
    std::memcpy(buffer, &value, sizeof value);
    return 1;
}

}  // namespace

EngineInstance* const g_rw_engine = &g_instance;

bool RwIsEngineOpen() { return g_open; }

int32_t RwOpenEngineDefault(const char* parameter, int32_t* status) {
    return RwOpenEngine(parameter, status, 0, nullptr);
}

int32_t RwOpenEngine(const char* parameter, int32_t* status, int32_t count, DisplayOption* options) {
    RwDefaultDeviceTable(nullptr);
    RwModuleObserver observer = RwGetModuleObserver();
    int n = 0;
    const RwModule* modules = RwModulesInOpenOrder(&n);
    // A module without an open hook counts as opened, but the observer's answer must also be
    // nonzero. The first failure returns 0 before g_open is set.
    for (int i = 0; i < n; i++) {
        int32_t ok = modules[i].open ? modules[i].open() : 1;
        if (observer) ok = observer(modules[i].name, true) && ok;
        if (!ok) return 0;
    }
    if (const char* shape_path = std::getenv("RWSHAPEPATH")) RwSetShapePath(shape_path, 1);
    // Set before the driver steps, so a later driver or display failure still leaves the engine
    // closable.
    g_open = true;

    std::free(g_driver_list);
    g_driver_list = RwListDrivers();
    // A missing driver list becomes an empty string, so the chooser and list_element still read a
    // valid string.
    if (!g_driver_list) {
        g_driver_list = static_cast<char*>(std::calloc(1, 1));
        if (!g_driver_list) {
            RwSetLastError(84);
            return 0;
        }
    }
    int32_t chosen = RwChooseDevice(g_driver_list, nullptr, parameter, status, count, options);
    if (chosen == 0) {
        RwSetLastError(83);
        return 0;
    }
    char name[20];
    list_element(g_driver_list, chosen, name);
    RwSetBoundDevice(RwBindDevice(name, parameter));
    if (!RwGetBoundDevice()) return 0;
    if (!RwOpenDisplay(RwGetBoundDevice(), status, count, options)) return 0;
    return 1;
}

int32_t RwCloseEngine() {
    // Display and device go before the open check, so a bound device is released even when that
    // check fails.
    if (DeviceTable* table = RwGetBoundDevice()) {
        RwCloseDisplay(table);
        RwReleaseDevice(table);
        RwSetBoundDevice(nullptr);
    }
    if (!g_open) {
        RwSetLastError(85);
        return 0;
    }
    std::free(g_driver_list);
    g_driver_list = nullptr;
    RwModuleObserver observer = RwGetModuleObserver();
    int n = 0;
    const RwModule* modules = RwModulesInCloseOrder(&n);
    for (int i = 0; i < n; i++) {
        if (modules[i].close) modules[i].close();
        if (observer) observer(modules[i].name, false);
    }
    // Blocks are freed only after every close hook has run.
    RwFreeAllFreeListBlocks();
    g_open = false;
    return 1;
}

int32_t RwGetEngineInfo(int32_t code, void* buffer, int32_t size) {
    // Both argument checks come before the code is looked at, so an unknown code with a null
    // buffer reports 1, not 56.
    if (!buffer) {
        RwSetLastError(1);
        return 0;
    }
    if (size <= 0) {
        RwSetLastError(71);
        return 0;
    }
    switch (code) {
    case 1: {
        char text[32];
        // Major 2 and minor 0, the same numbers codes 2 and 3 give, then the vendor text.
        std::snprintf(text, sizeof text, "%d.%d %s", 2, 0, "VAZ");
        return copy_text(text, buffer, size);
    }
    case 2: return put_word(2, buffer, size);
    case 3: return put_word(0, buffer, size);
    case 4: return copy_text("VAZ", buffer, size);
    case 5:
    case 6: return put_word(0, buffer, size);
    default: RwSetLastError(56); return 0;
    }
}

// Selectors outside 1..5 are ignored without error.
void RwSetEngineParameter(int which, int32_t value) {
    switch (which) {
    case 1: g_instance.parameter1 = value; break;
    case 2: g_instance.parameter2 = value; break;
    case 3: g_instance.parameter3 = value; break;
    case 4: g_instance.parameter4 = value; break;
    case 5: g_instance.parameter5 = value; break;
    default: break;
    }
}

// Unknown selectors read 0, which a stored word can also hold.
int32_t RwGetEngineParameter(int which) {
    switch (which) {
    case 1: return g_instance.parameter1;
    case 2: return g_instance.parameter2;
    case 3: return g_instance.parameter3;
    case 4: return g_instance.parameter4;
    case 5: return g_instance.parameter5;
    default: return 0;
    }
}

void RwSetTraceMode(int32_t value) { g_instance.trace = value; }
int32_t RwGetTraceMode() { return g_instance.trace; }

void RwSetEngineParameters(int32_t value) {
    g_instance.parameter1 = g_instance.parameter2 = g_instance.parameter3 = value;
    g_instance.trace = value;
}

// The device's holdDrawing hook, when set, is told 1 here and 0 on clear.
void RwSetSceneWalk() {
    g_scene_walk = 1;
    if (g_instance.device.holdDrawing) g_instance.device.holdDrawing(1);
}

void RwClearSceneWalk() {
    g_scene_walk = 0;
    if (g_instance.device.holdDrawing) g_instance.device.holdDrawing(0);
}
int32_t RwGetSceneWalk() { return g_scene_walk; }
