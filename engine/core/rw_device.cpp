/*
 * Binds a device driver into the engine's single operation table. A bind resets the table to
 * do-nothing defaults, loads the driver file, gets the driver's init through its "_rwdev" entry
 * and lets that init fill the table. A release calls the driver's own release, resets the table
 * and unloads the file. g_driver holds the file of the last bind, so each later bind or release
 * unloads it. Device choice binds, scores and releases each listed driver in turn. Display open
 * and probe read the kRwOptionAccepted marks the driver sets on option keys, and clear them after
 * each driver call.
 */
#include "engine/core/rw_device.h"

#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_driver_file.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_modules.h"

namespace {

// Set only by RwSetBoundDevice; RwReleaseDevice clears it when the released table is this one.
DeviceTable* g_bound = nullptr;
RwDriverFile* g_driver = nullptr;   // the file loaded by the last bind

// Defaults for slots a driver leaves unset, so these slots are never null after a reset.
int32_t render_nothing(Polygon*, int32_t) { return 0; }
uint32_t colour_nothing(const int32_t*) { return 0; }
void colour_black(uint32_t, int32_t* rgb) { rgb[0] = rgb[1] = rgb[2] = 0; }
intptr_t reserved_nothing(intptr_t, intptr_t) { return 0; }
int32_t probe_accepts(DeviceTable*, int32_t*, int32_t, DisplayOption*) { return 1; }

// Removes only bit 31 of each key and keeps the rest of the key.
void clear_marks(int32_t count, DisplayOption* options) {
    for (int32_t i = 0; i < count; i++)
        options[i].key = static_cast<int32_t>(static_cast<uint32_t>(options[i].key) & ~kRwOptionAccepted);
}

bool marked(const DisplayOption& option) {
    return (static_cast<uint32_t>(option.key) & kRwOptionAccepted) != 0;
}

void unload_driver() {
    RwUnloadDriver(g_driver);
    g_driver = nullptr;
}

}  // namespace

int32_t RwDefaultDeviceTable(RwDeviceInitFn init) {
    // Nothing may keep pointing into a driver that was released: every slot
    // without a default is cleared.
    DeviceTable* t = &g_rw_engine->device;
    *t = DeviceTable{};
    for (int k = 0; k < kRwRendererKinds; k++) {
        t->renderPolygon[k] = render_nothing;
        t->renderPolygonSorted[k] = render_nothing;
    }
    t->colorToDevice = colour_nothing;
    t->deviceToColor = colour_black;
    t->reserved = reserved_nothing;
    t->probeDisplay = probe_accepts;
    // Four vertices per polygon unless the driver's init sets another limit.
    t->maxPolygonVertices = 4;
    t->deviceFlags = 0;
    // A null init keeps the defaults and counts as success.
    return init ? init(t) : 1;
}

DeviceTable* RwGetBoundDevice() { return g_bound; }
void RwSetBoundDevice(DeviceTable* table) { g_bound = table; }

DeviceTable* RwBindDevice(const char* name, const char* parameter) {
    if (!RwIsEngineOpen()) {
        RwSetLastError(85);
        return nullptr;
    }
    // A driver file still loaded by an earlier bind goes now; the table
    // must not keep pointing into it.
    if (g_driver) {
        RwDefaultDeviceTable(nullptr);
        unload_driver();
    }
    // NullDevice is tested before the RWDEVICE fallback and needs no driver file; either argument
    // selects it.
    if ((name && std::strcmp(name, "NullDevice") == 0) || (parameter && std::strcmp(parameter, "NullDevice") == 0)) {
        if (!RwDefaultDeviceTable(RwNullDeviceInit)) {
            // A failed init may have filled part of the table, so the table is reset again.
            RwDefaultDeviceTable(nullptr);
            return nullptr;
        }
        return &g_rw_engine->device;
    }
    if (!name) {
        name = std::getenv("RWDEVICE");
        if (!name) {
            RwSetLastError(82);
            return nullptr;
        }
    }
    g_driver = RwLoadDriver(name);
    if (!g_driver) {
        RwSetLastError(77, name);
        return nullptr;
    }
    void* entry = RwFindDriverEntry(g_driver, "_rwdev");
    // A DOS driver's entry is found but its code cannot run here.
    if (!entry || !RwDriverIsNative(g_driver)) {
        unload_driver();
        RwSetLastError(18, name);
        return nullptr;
    }
    auto entry_fn = reinterpret_cast<RwDriverEntryFn>(entry);
    // The entry only returns the init; RwDefaultDeviceTable below fills the table, and init runs
    // after the defaults are set.
    RwDeviceInitFn init = entry_fn(parameter, 0, g_rw_engine);
    if (!init) {
        unload_driver();
        RwSetLastError(18, name);
        return nullptr;
    }
    RwDropDriverImage(g_driver);
    if (!RwDefaultDeviceTable(init)) {
        RwDefaultDeviceTable(nullptr);
        unload_driver();
        return nullptr;
    }
    return &g_rw_engine->device;
}

int32_t RwReleaseDevice(DeviceTable* table) {
    if (!RwIsEngineOpen()) {
        RwSetLastError(85);
        return 0;
    }
    if (!table) {
        RwSetLastError(1);
        return 0;
    }
    // The driver's release runs while its table entries are still in place; the reset and the
    // unload come after it.
    if (table->releaseDevice) table->releaseDevice(table);
    RwDefaultDeviceTable(nullptr);
    unload_driver();
    if (g_bound == table) g_bound = nullptr;
    return 1;
}

int32_t RwChooseDevice(const char* list, const DeviceCaps* requirement, const char* parameter,
                       int32_t* status, int32_t count, DisplayOption* options) {
    // A null requirement is scored against an all-zero record, and every driver fits that record.
    static const DeviceCaps kNoRequirement{};
    const DeviceCaps& req = requirement ? *requirement : kNoRequirement;
    int64_t best = INT32_MIN;
    int32_t chosen = 0;
    const char* p = list;
    // n counts every list entry, including entries that fail to bind, so the result is the entry's
    // position in the list.
    for (int32_t n = 1; p; n++) {
        char name[20];
        size_t len = std::strcspn(p, ";");
        // Names longer than 19 characters are cut so they fit name with its terminator.
        size_t kept = len > 19 ? 19 : len;
        std::memcpy(name, p, kept);
        name[kept] = '\0';
        p = p[len] == ';' ? p + len + 1 : nullptr;

        // Each bind here unloads the driver file of any earlier bind.
        DeviceTable* table = RwBindDevice(name, parameter);
        if (!table) continue;
        const DeviceCaps* caps = nullptr;
        if (!table->query || !table->query(kRwQueryCaps, &caps, sizeof caps) || !caps) {
            RwReleaseDevice(table);
            continue;
        }
        int64_t score = 0;
        bool fit = true;
        const uint32_t req_cost[3] = {req.cost1, req.cost2, req.cost3};
        const uint32_t caps_cost[3] = {caps->cost1, caps->cost2, caps->cost3};
        const int shift[3] = {3, 4, 7};
        // A nonzero required cost must match exactly; otherwise the device's cost lowers the
        // score. With no requirement, cost1 80 and cost3 256 take 10 + 2 off the score.
        for (int i = 0; i < 3; i++) {
            if (req_cost[i] != 0) fit = fit && caps_cost[i] == req_cost[i];
            else score -= caps_cost[i] >> shift[i];
        }
        // capacity is a minimum, and zero requests none.
        if (req.capacity != 0 && req.capacity > caps->capacity) fit = false;
        // All required capability bits must be present; when none are required, each capability
        // bit adds 1.
        if (req.capabilities != 0) fit = fit && (caps->capabilities & req.capabilities) == req.capabilities;
        else score += std::popcount(caps->capabilities);
        // Every requested mask must be covered. With a requirement, the preference bits among the
        // needed ones score; without one, capability bits score 1 each and preference bits 2.
        for (int i = 0; i < 6; i++) {
            uint32_t need = req.capability_masks[i];
            if ((caps->capability_masks[i] & need) != need) {
                fit = false;
                break;
            }
            if (requirement) score += std::popcount(caps->preference_masks[i] & need);
            else score += std::popcount(caps->capability_masks[i]) + 2 * std::popcount(caps->preference_masks[i]);
        }
        // Only a fitting score strictly above the best is probed, so ties keep the earlier entry,
        // and a failed probe leaves best unchanged. Marks are cleared after each probe so the next
        // device starts unmarked.
        if (fit && score > best) {
            if (table->probeDisplay && table->probeDisplay(table, status, count, options)) {
                chosen = n;
                best = score;
            }
            clear_marks(count, options);
        }
        RwReleaseDevice(table);
    }
    return chosen;
}

int32_t RwOpenDisplay(DeviceTable* table, int32_t* status, int32_t count, DisplayOption* options) {
    // Options must arrive unmarked: a key that still carries the mark makes the open return 0,
    // with no error set.
    for (int32_t i = 0; i < count; i++)
        if (marked(options[i])) return 0;
    if (!table) {
        RwSetLastError(1);
        return 0;
    }
    if (!table->openDisplay) {
        RwSetLastError(78);
        return 0;
    }
    // With no options, the driver gets a single option, key 1 with value 0.
    DisplayOption fallback{1, 0};
    if (count == 0) {
        count = 1;
        options = &fallback;
    }
    int32_t r = table->openDisplay(table, status, count, options);
    if (r == 0) {
        clear_marks(count, options);
        RwSetLastError(79);
        return 0;
    }
    // The first option the driver did not mark is reported as error 66 with its key, and the
    // display just opened is closed again.
    int32_t refused = -1;
    for (int32_t i = 0; i < count; i++)
        if (!marked(options[i]) && refused < 0) refused = i;
    clear_marks(count, options);
    if (refused >= 0) {
        RwSetLastError(66, options[refused].key);
        if (table->closeDisplay) table->closeDisplay(table);
        return 0;
    }
    // The engine's display open steps run only after the driver has accepted every option; if they
    // fail, the result is 0.
    if (!RwRunDisplayOpenSteps()) return 0;
    return r;
}

int32_t RwOpenDisplayDefault(DeviceTable* table, int32_t* status) { return RwOpenDisplay(table, status, 0, nullptr); }

int32_t RwProbeDisplay(DeviceTable* table, int32_t* status, int32_t count, DisplayOption* options) {
    if (!table) {
        RwSetLastError(1);
        return 0;
    }
    // Probing needs openDisplay as well as probeDisplay.
    if (!table->openDisplay || !table->probeDisplay) {
        RwSetLastError(78);
        return 0;
    }
    int32_t r = table->probeDisplay(table, status, count, options);
    clear_marks(count, options);
    return r;
}

int32_t RwCloseDisplay(DeviceTable* table) {
    if (!table) {
        RwSetLastError(1);
        return 0;
    }
    // The engine's close steps run before the driver's close, the reverse of the order used by
    // open.
    RwRunDisplayCloseSteps();
    if (table->closeDisplay) table->closeDisplay(table);
    return 1;
}

int32_t RwQueryDevice(int32_t code, void* buffer, int32_t size) {
    // Both pass-throughs use the engine's own table, not a table passed in or bound elsewhere.
    DeviceTable* t = &g_rw_engine->device;
    if (!t->query) {
        RwSetLastError(49);
        return 0;
    }
    return t->query(code, buffer, size);
}

int32_t RwControlDevice(int32_t code, int32_t index, void* buffer, int32_t size) {
    DeviceTable* t = &g_rw_engine->device;
    if (!t->control) {
        RwSetLastError(65, code);
        return 0;
    }
    return t->control(code, index, buffer, size);
}
