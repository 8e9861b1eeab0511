/*
 * Provides a fake device driver whose table entries append a text line to a shared log and return
 * fixed answers, so tests can check exactly what the engine asked of a device.
 * recording_driver_init fills a DeviceTable with these functions. recording_driver_entry serves
 * the file-loaded form: it takes the driver name from the file path and stores it in g_current,
 * which then prefixes every log line and selects the answers. Answers come from a map of
 * RecordingDriverConfig keyed by the upper-cased name, with the "" entry used when no name
 * matches. Tests configure, run the engine, then take or reset the log.
 */
#include "tests/engine/core/recording_driver.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace {

// Function-local static, so the map exists before any other static code in the program can call
// it.
std::map<std::string, RecordingDriverConfig>& configs() {
    static std::map<std::string, RecordingDriverConfig> c;
    return c;
}

std::string g_current;   // the driver being bound or in use

std::string upper(std::string s) {
    // The cast to unsigned char keeps std::toupper defined for negative char values.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The name is upper-cased to match the keys stored by recording_driver_configure, so lookups
// ignore case. If nothing matches, operator[] on "" inserts a default RecordingDriverConfig on
// first use, with every flag true and caps zeroed.
const RecordingDriverConfig& config() {
    auto it = configs().find(upper(g_current));
    if (it != configs().end()) return it->second;
    return configs()[""];
}

void log(const std::string& entry) {
    // Lines from the in-process driver, where g_current is empty, are left unprefixed. A file
    // driver named REZa yields lines such as "REZa: init".
    recording_driver_log().push_back(g_current.empty() ? entry : g_current + ": " + entry);
}

std::string options_text(int32_t count, const DisplayOption* options) {
    std::string s;
    for (int32_t i = 0; i < count; i++)
        s += " (" + std::to_string(options[i].key) + "," + std::to_string(options[i].value) + ")";
    return s;
}

// With accept_all set, ORs kRwOptionAccepted into each key through uint32_t, so the bit can be set
// on a signed key. The result is 1 whether or not anything is marked.
int32_t mark(int32_t count, DisplayOption* options) {
    if (config().accept_all)
        for (int32_t i = 0; i < count; i++)
            options[i].key = static_cast<int32_t>(static_cast<uint32_t>(options[i].key) | kRwOptionAccepted);
    return 1;
}

int32_t create_camera(Camera*, int32_t w, int32_t h) {
    log("createCamera " + std::to_string(w) + " " + std::to_string(h));
    return 1;
}
void destroy_camera(Camera*) { log("destroyCamera"); }
void begin_update(Camera*, intptr_t v) { log("beginCameraUpdate " + std::to_string(v)); }
void fill_rectangle(Camera*, const RwRect* r) {
    log("fillRectangle " + std::to_string(r->x) + " " + std::to_string(r->y) + " " + std::to_string(r->width) + " " +
        std::to_string(r->height));
}
void copy_tile(Camera*, const RwRect*, int32_t x, int32_t y) {
    log("copyBackdropTile " + std::to_string(x) + " " + std::to_string(y));
}
void begin_rectangle(const RwRect* r) {
    log("beginRectangle " + std::to_string(r->x) + " " + std::to_string(r->y) + " " + std::to_string(r->width) + " " +
        std::to_string(r->height));
}
void before_clump(Clump*) { log("beforeClumpRender"); }
Raster* convert_raster(Raster*, Raster* d, int32_t flags) {
    log("convertRaster " + std::to_string(flags));
    return d;
}
int32_t read_device_raster(void*, int32_t mask, Raster*) {
    log("readDeviceRaster " + std::to_string(mask));
    return 0;
}
Raster* copy_camera_image(Camera*, Raster* r) {
    log("copyCameraImage");
    return r;
}
template <int kSet>
int32_t render(Polygon*, int32_t facing) {
    log(std::string(kSet == 0 ? "renderPolygon" : "renderPolygonSorted") + " " + std::to_string(facing));
    return 1;
}
void end_update(Camera*) { log("endCameraUpdate"); }
void show_rectangle(Camera*, const RwRect* r, int32_t flag) {
    log("showRectangle " + std::to_string(r->x) + " " + std::to_string(r->y) + " " + std::to_string(r->width) + " " +
        std::to_string(r->height) + " " + std::to_string(flag));
}
void release(DeviceTable*) { log("releaseDevice"); }
uint32_t colour_to_device(const int32_t* rgb) {
    log("colorToDevice");
    // Returns only the red channel shifted down 8 bits, so an rgb[0] of 0x1200 gives 0x12.
    return static_cast<uint32_t>(rgb[0] >> 8);
}
void device_to_colour(uint32_t v, int32_t* rgb) {
    log("deviceToColor " + std::to_string(v));
    rgb[0] = rgb[1] = rgb[2] = 0;
}
int32_t query(int32_t code, void* buffer, int32_t size) {
    log("query " + std::to_string(code) + " " + std::to_string(size));
    // For kRwQueryCaps, the buffer receives the address of the config's caps, not a copy. That
    // address points into the config map, so a recording_driver_reset that clears the map leaves
    // it dangling. Unknown codes and buffers that are too small return 0 and write nothing.
    if (code == kRwQueryCaps && size >= static_cast<int32_t>(sizeof(void*))) {
        const DeviceCaps* caps = &config().caps;
        std::memcpy(buffer, &caps, sizeof caps);
        return 1;
    }
    if (code == kRwQueryDepth && size >= 4) {
        int32_t depth = 8;
        std::memcpy(buffer, &depth, 4);
        return 1;
    }
    return 0;
}
int32_t control(int32_t code, int32_t index, void*, int32_t size) {
    log("control " + std::to_string(code) + " " + std::to_string(index) + " " + std::to_string(size));
    // Every control call reports 7, whatever its code or index.
    return 7;
}
void destroy_device_raster(Raster*) { log("destroyDeviceRaster"); }
int32_t set_palette(int32_t first, int32_t count, const uint8_t*) {
    log("setPalette " + std::to_string(first) + " " + std::to_string(count));
    return 1;
}
int32_t get_palette(int32_t first, int32_t count, uint8_t*) {
    log("getPalette " + std::to_string(first) + " " + std::to_string(count));
    return 1;
}
void palette_changed(Camera*) { log("paletteChanged"); }
int32_t nearest(const uint8_t*) {
    log("nearestColorIndex");
    return 0;
}
int32_t open_display(DeviceTable*, int32_t* status, int32_t count, DisplayOption* options) {
    log("openDisplay" + options_text(count, options));
    if (status) *status = 0;
    // status is cleared even when the open then fails, and a failed open never marks any options.
    if (!config().open_succeeds) return 0;
    return mark(count, options);
}
int32_t probe_display(DeviceTable*, int32_t*, int32_t count, DisplayOption* options) {
    log("probeDisplay" + options_text(count, options));
    if (!config().probe_accepts) return 0;
    return mark(count, options);
}
void close_display(DeviceTable*) { log("closeDisplay"); }
void transform_vertices(Vertex*, int32_t count, Matrix*, Camera*, int32_t mode) {
    log("transformVertices " + std::to_string(count) + " " + std::to_string(mode));
}

}  // namespace

std::vector<std::string>& recording_driver_log() {
    static std::vector<std::string> entries;
    return entries;
}

std::vector<std::string> recording_driver_take_log() {
    std::vector<std::string> taken;
    // The swap hands back every line logged so far and leaves the log empty, so each take returns
    // only what came after the previous take.
    taken.swap(recording_driver_log());
    return taken;
}

void recording_driver_configure(const std::string& name, const RecordingDriverConfig& config) {
    configs()[upper(name)] = config;
}

void recording_driver_reset() {
    configs().clear();
    recording_driver_log().clear();
    // With g_current cleared, later lines are unprefixed and config() falls back to the "" entry.
    g_current.clear();
}

int32_t recording_driver_init(DeviceTable* t) {
    log("init");
    // Returns before touching the table, so a failed init leaves the DeviceTable as the caller had
    // it.
    if (!config().init_succeeds) return 0;
    t->depth = 8;
    t->textureWidth = 64;
    t->textureHeight = 64;
    t->createCamera = create_camera;
    t->destroyCamera = destroy_camera;
    t->beginCameraUpdate = begin_update;
    t->fillRectangle = fill_rectangle;
    t->copyBackdropTile = copy_tile;
    t->beginRectangle = begin_rectangle;
    t->beforeClumpRender = before_clump;
    t->convertRaster = convert_raster;
    t->readDeviceRaster = read_device_raster;
    t->copyCameraImage = copy_camera_image;
    // Every renderer kind gets the same pair of functions, and the log tells sorted calls from
    // unsorted ones only by the operation name.
    for (int k = 0; k < kRwRendererKinds; k++) {
        t->renderPolygon[k] = render<0>;
        t->renderPolygonSorted[k] = render<1>;
    }
    t->endCameraUpdate = end_update;
    t->showRectangle = show_rectangle;
    t->releaseDevice = release;
    t->colorToDevice = colour_to_device;
    t->deviceToColor = device_to_colour;
    // Leaving query or control null lets tests present a device that lacks them.
    t->query = config().has_query ? query : nullptr;
    t->control = config().has_control ? control : nullptr;
    t->destroyDeviceRaster = destroy_device_raster;
    t->setPalette = set_palette;
    t->getPalette = get_palette;
    t->paletteChanged = palette_changed;
    t->nearestColorIndex = nearest;
    t->openDisplay = open_display;
    t->probeDisplay = probe_display;
    t->closeDisplay = close_display;
    t->transformVertices = transform_vertices;
    return 1;
}

std::string recording_driver_file() { return DALVEK_TEST_DRIVER; }

// Called by the driver file's entry, with the path it was loaded from.
using InitFn = int32_t (*)(void*);
InitFn recording_driver_entry(const char* file, const char* parameter, EngineInstance*) {
    // Keeps only the text after the last '/' and before the first '.', so "dir/REZa.rwd" becomes
    // "REZa". When there is no '.', find returns npos and the whole name is kept.
    std::string name = file;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    // g_current is set before logging, so the entry line itself already carries the driver's name.
    g_current = name;
    log(std::string("entry ") + (parameter ? parameter : "(none)"));
    // The config is looked up under the new name, so each driver file copy can refuse to give an
    // init function on its own.
    if (!config().entry_gives_init) return nullptr;
    return reinterpret_cast<InitFn>(&recording_driver_init);
}
