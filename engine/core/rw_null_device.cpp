// The built-in null device: draws nothing, accepts only the option (1, 0).
#include <cstring>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_device.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_vertex.h"

// Fills a device table with a driver that draws nothing. RwNullDeviceInit stores fixed values and
// points each callback it sets at one of the small functions in the anonymous namespace, most of
// which ignore their arguments and either do nothing or return a fixed result. Cameras get a
// raster with a size but no pixels, vertex transformation puts every vertex at one screen point
// and one depth, and only the query callback hands out kRwNullDeviceCaps. Renderer slots are set
// only for kinds marked true in kDrawnKind, and table fields the init does not assign keep their
// earlier contents.
const DeviceCaps kRwNullDeviceCaps = {
    .name = "NullDevice",
    .unread = {1, 2, 0, 0},
    .cost1 = 1,
    .cost2 = 0,
    .cost3 = 1,
    .capacity = 0,
    .capabilities = 0,
    .capability_masks = {},
    .preference_masks = {},
};

namespace {

// The camera's raster gets no pixels, only its size.
int32_t create_camera(Camera* camera, int32_t width, int32_t height) {
    // A null camera, or one without a raster, is skipped, yet the call still reports success;
    // depth and stride are zeroed to match the missing pixel buffer.
    if (camera != nullptr && camera->raster != nullptr) {
        Raster* raster = camera->raster;
        raster->pixels = nullptr;
        raster->width = width;
        raster->height = height;
        raster->depth = 0;
        raster->stride = 0;
    }
    return 1;
}
void camera_nothing(Camera*) {}
void begin_update(Camera*, intptr_t) {}
void fill_rectangle(Camera*, const RwRect*) {}
void copy_tile(Camera*, const RwRect*, int32_t, int32_t) {}
void begin_rectangle(const RwRect*) {}
void before_clump(Clump*) {}
void show_rectangle(Camera*, const RwRect*, int32_t) {}
void release(DeviceTable*) {}
void raster_nothing(Raster*) {}

// Only the size is carried over; the destination's other fields stay as they were and the third
// argument is ignored.
Raster* convert_raster(Raster* source, Raster* destination, int32_t) {
    destination->width = source->width;
    destination->height = source->height;
    return destination;
}

int32_t read_device_raster(void*, int32_t, Raster*) { return 0; }
Raster* copy_camera_image(Camera*, Raster* raster) { return raster; }
int32_t render_nothing(Polygon*, int32_t) { return 0; }

uint32_t colour_to_device(const int32_t* rgb) {
    auto c = [&](int i) { return static_cast<uint32_t>(rgb[i]) & 0xff00u; };
    return (c(0) << 16) | (c(1) << 8) | c(2);
}

void device_to_colour(uint32_t value, int32_t* rgb) {
    rgb[0] = static_cast<int32_t>((value >> 16) & 0xff00u);
    rgb[1] = static_cast<int32_t>((value >> 8) & 0xff00u);
    rgb[2] = static_cast<int32_t>(value & 0xff00u);
}

intptr_t add_two(intptr_t a, intptr_t b) { return a + b; }

// Codes 1 to 3 need at least four bytes and write 8 for code 1 and 0 for codes 2 and 3; a smaller
// buffer records error 71 and fails. Code 12 writes the address of kRwNullDeviceCaps, not the
// structure, so it needs only pointer-sized room and fails with no error recorded. Any other code
// returns 0 with no error.
int32_t query(int32_t code, void* buffer, int32_t size) {
    switch (code) {
    case 1:
    case 2:
    case 3: {
        if (size < 4) {
            RwSetLastError(71);
            return 0;
        }
        int32_t answer = code == 1 ? 8 : 0;
        std::memcpy(buffer, &answer, sizeof answer);
        return 1;
    }
    case 12: {
        const DeviceCaps* caps = &kRwNullDeviceCaps;
        if (size < static_cast<int32_t>(sizeof caps)) return 0;
        std::memcpy(buffer, &caps, sizeof caps);
        return 1;
    }
    default: return 0;
    }
}

// Every control code is refused, and the refused code is passed along with error 65.
int32_t control(int32_t code, int32_t, void*, int32_t) {
    RwSetLastError(65, code);
    return 0;
}

int32_t palette_ok(int32_t, int32_t, const uint8_t*) { return 1; }
int32_t palette_read_ok(int32_t, int32_t, uint8_t*) { return 1; }
int32_t nearest_colour(const uint8_t*) { return 1; }

// An option is accepted by setting kRwOptionAccepted in its key when the key with that bit cleared
// equals 1. Other options are left untouched, and the call succeeds either way.
int32_t open_display(DeviceTable*, int32_t*, int32_t count, DisplayOption* options) {
    for (int32_t i = 0; i < count; i++)
        if ((static_cast<uint32_t>(options[i].key) & ~kRwOptionAccepted) == 1)
            options[i].key = static_cast<int32_t>(static_cast<uint32_t>(options[i].key) | kRwOptionAccepted);
    return 1;
}

int32_t probe_display(DeviceTable*, int32_t*, int32_t, DisplayOption*) { return 1; }
void close_display(DeviceTable*) {}

// Every vertex sits at the far end of the camera's depth range.
void transform_vertices(Vertex* vertices, int32_t count, Matrix*, Camera* camera, int32_t) {
    // With a camera, the depth is the far clip minus one, times the depth scale, plus the fixed
    // base. For example, far clip 3.0 and scale 2.0 give 4 plus the base. Without a camera the
    // base is used alone.
    int32_t depth = camera != nullptr
                        ? static_cast<int32_t>((camera->far_clip - 1.0f) * camera->depth_scale) + 0x1000000
                        : 0x1000000;
    for (int32_t i = 0; i < count; i++) {
        Vertex& v = vertices[i];
        v.camera_position = {0.0f, 0.0f, 1.0f};
        v.screen_x = v.screen_y = 0;
        // Clears every flag bit except the top two.
        v.flags &= 0xc0;
        v.depth = depth;
    }
}

constexpr bool kDrawnKind[kRwRendererKinds] = {
    true, true, false, false, true, true, false, false, true, true, false, false, true, true, true, true,
    false, false, false, false, true, true, true, true,
};

}  // namespace

// Always returns 1. The texture width and height both come from cost3 of the caps.
int32_t RwNullDeviceInit(DeviceTable* t) {
    t->depth = 8;
    t->driver_value = 255;
    t->maxPolygonVertices = 32;
    t->textureWidth = static_cast<int32_t>(kRwNullDeviceCaps.cost3);
    t->textureHeight = static_cast<int32_t>(kRwNullDeviceCaps.cost3);
    t->createCamera = create_camera;
    t->destroyCamera = camera_nothing;
    t->beginCameraUpdate = begin_update;
    t->fillRectangle = fill_rectangle;
    t->copyBackdropTile = copy_tile;
    t->beginRectangle = begin_rectangle;
    t->beforeClumpRender = before_clump;
    t->convertRaster = convert_raster;
    t->readDeviceRaster = read_device_raster;
    t->copyCameraImage = copy_camera_image;
    // Kinds whose kDrawnKind entry is false keep whatever plain and sorted renderers the table
    // already held.
    for (int k = 0; k < kRwRendererKinds; k++) {
        if (!kDrawnKind[k]) continue;
        t->renderPolygon[k] = render_nothing;
        t->renderPolygonSorted[k] = render_nothing;
    }
    t->endCameraUpdate = camera_nothing;
    t->showRectangle = show_rectangle;
    t->releaseDevice = release;
    t->colorToDevice = colour_to_device;
    t->deviceToColor = device_to_colour;
    t->reserved = add_two;
    t->query = query;
    t->control = control;
    t->destroyDeviceRaster = raster_nothing;
    t->setPalette = palette_ok;
    t->getPalette = palette_read_ok;
    t->paletteChanged = camera_nothing;
    t->nearestColorIndex = nearest_colour;
    t->openDisplay = open_display;
    t->probeDisplay = probe_display;
    t->closeDisplay = close_display;
    t->transformVertices = transform_vertices;
    return 1;
}
