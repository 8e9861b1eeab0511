// The city of city_scene.h drawn by the engine through the display driver,
// frame by frame as the game draws: invalidate, begin the update, clear,
// render the scene, end the update, show. Prints the median and fastest
// frame. --digest also draws the frames again, untimed, and prints a digest
// of each one's pixels, so that two builds can be checked to draw the same.
//
//   bench_city [n] [--frames F] [--capture file.png [--at frame]] [--digest]
#include <cstdio>
#include <string>
#include <vector>

#include "bench/city/city_scene.h"
#include "drivers/rez8/rez8_driver.h"
#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_device.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_texture_coords.h"
#include "platform/frame_capture.h"
#include "platform/vga_screen.h"

namespace {
// Greys 0..63 and three colour ramps, as device palette entries, the
// last entry the sky's colour; the checker uses two greys.
std::vector<uint8_t> palette() {
    // The table holds 256 entries of kRwPaletteEntryBytes each and starts zeroed, so every byte
    // past the three colour channels of an entry stays 0.
    std::vector<uint8_t> entries(256 * kRwPaletteEntryBytes, 0);
    // The loop stops at 254 so that entry 255 is left for the sky. The block i >> 6 picks the
    // ramp: block 0 sets all three channels (a grey), blocks 1 to 3 set only channel part - 1. The
    // level (i & 63) * 255 / 63 runs 0..255 within each block; for example i = 100 is block 1,
    // level 36 * 255 / 63 = 145, in channel 0 only.
    for (int i = 0; i < 255; ++i) {
        int level = (i & 63) * 255 / 63, part = i >> 6;
        for (int c = 0; c < 3; ++c)
            entries[i * kRwPaletteEntryBytes + c] = static_cast<uint8_t>(part == 0 || part - 1 == c ? level : 0);
    }
    // Each sky channel is rounded to the nearest byte: 0.5 gives 128 and 0.6 gives 153 (153.5
    // truncated).
    for (int c = 0; c < 3; ++c)
        entries[255 * kRwPaletteEntryBytes + c] = static_cast<uint8_t>(city::kSky[c] * 255.0f + 0.5f);
    return entries;
}

// These are palette indexes in the grey block, so they stand for levels 56 * 255 / 63 = 226 and 24
// * 255 / 63 = 97.
constexpr uint8_t kLightSquare = 56, kDarkSquare = 24;

// Every quad gets four vertices of its own, never shared with a neighbour, so each face keeps its
// own texture coordinates at its corners. The index that RwAddClumpVertex returns is the one the
// polygon refers to.
void add_quads(Clump* clump, const std::vector<city::Quad>& quads, Material* material) {
    for (const city::Quad& q : quads) {
        int32_t index[4];
        for (int k = 0; k < 4; ++k) {
            index[k] = RwAddClumpVertex(clump, q.p[k][0], q.p[k][1], q.p[k][2]);
            RwSetVertexUV(clump, index[k], q.uv[k][0], q.uv[k][1]);
        }
        RwSetPolygonMaterial(RwAddClumpPolygon(clump, 4, index), material);
    }
}

}  // namespace

int main(int argc, char** argv) {
    city::Options options;
    // A bad or out-of-range argument ends the run with status 2 before the engine is opened.
    if (!city::parse(argc, argv, &options)) {
        std::fprintf(stderr, "usage: bench_city [n] [--frames F] [--capture file.png [--at frame]] [--digest]\n");
        return 2;
    }
    const int n = options.n;
    vga_reset();
    int32_t status = 0;
    if (RwOpenEngine("NullDevice", &status, 0, nullptr) != 1) return 1;
    // The in-process driver takes the null device's place.
    RwDefaultDeviceTable(rez8_driver_init);
    DeviceTable& device = g_rw_engine->device;
    // The count 3 given to openDisplay must match the length of this array.
    DisplayOption display[] = {{1003, 8}, {1001, city::kWidth}, {1002, city::kHeight}};
    if (!device.openDisplay(&device, &status, 3, display)) return 1;
    std::vector<uint8_t> colours = palette();
    RwSetDevicePalette(0, 256, colours.data());

    Scene* scene = RwCreateScene();
    Camera* camera = RwCreateCamera(city::kWidth, city::kHeight, nullptr);
    RwSetCameraViewport(camera, 0, 0, city::kWidth, city::kHeight);
    // This is the tangent of half the vertical view: 60 degrees gives tan 30 = 0.577, and the
    // horizontal half-window is 0.577 * 640 / 480 = 0.770.
    const float half_height = std::tan(city::kVerticalView / 2.0f * 3.14159265358979f / 180.0f);
    RwSetCameraViewWindow(camera, half_height * city::kWidth / city::kHeight, half_height);
    RwSetCameraNearClip(camera, city::kNear);
    RwSetCameraFarClip(camera, city::kFar);
    RwSetCameraBackgroundColor(camera, city::kSky[0], city::kSky[1], city::kSky[2]);
    // The camera stands in the middle of the grid in x and 8 units past the middle in z; with n =
    // 10 that is (50, 1.8, 58).
    RwSetCameraPosition(camera, 5.0f * n, city::kEyeHeight, 5.0f * n + 8.0f);
    RwAddLightToScene(scene, RwCreateLight(kRwDirectionalLight, city::kLight[0], city::kLight[1], city::kLight[2], 1.0f));

    Raster* raster = RwCreateRaster(64, 64);
    // Rows are addressed through raster->stride, which need not equal the width of 64.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            raster->pixels[y * raster->stride + x] = city::checker(x, y) ? kLightSquare : kDarkSquare;
    Texture* texture = RwCreateTextureFromRaster(raster);
    Material* material = RwCreateMaterial();
    RwSetMaterialTexture(material, texture);
    RwSetMaterialTextureModes(material, kRwTextureLit | kRwTextureForeshorten);
    RwSetMaterialSurface(material, 0.4f, 0.6f, 0.0f);

    // The ground is cut into tiles of at most kTile a side. With n = 10 it spans -5..100, so each
    // side gets tiles starting at -5, 27, 59 and 91: 16 tiles, the last of each row 9 units wide.
    // The clump is sized to four vertices and one polygon a tile.
    const std::vector<city::Quad> tiles = city::ground(n);
    Clump* ground = RwCreateClump(static_cast<int32_t>(tiles.size() * 4), static_cast<int32_t>(tiles.size()));
    add_quads(ground, tiles, material);
    RwAddClumpToScene(scene, ground);
    for (const city::Box& b : city::boxes(n)) {
        // Each box gets 20 vertices and 5 polygons, matching the five quads of box_faces at four
        // vertices each.
        Clump* box = RwCreateClump(20, 5);
        add_quads(box, city::box_faces(b.height), material);
        Matrix place;
        RwMakeIdentityMatrix(&place);
        RwCombineTranslation(&place, b.x, 0.0f, b.z, kRwReplace);
        RwTransformClump(box, &place, kRwReplace);
        RwAddClumpToScene(scene, box);
    }

    // The steps run in this order every frame: aim the camera, invalidate it so the whole view is
    // redrawn, then begin, clear, render, end and show. Frame 0 gets (0, -1) from city::look.
    auto frame = [&](int f) {
        float x, z;
        city::look(f, &x, &z);
        RwSetCameraLookAt(camera, x, 0.0f, z);
        RwInvalidateCamera(camera);
        RwBeginCameraUpdate(camera, 0);
        RwClearCameraViewport(camera);
        RwRenderScene(scene);
        RwEndCameraUpdate(camera);
        RwShowCameraRaster(camera, 0);
    };
    // time_frames draws frame 0 once untimed, then times frames 0 .. frames - 1.
    std::vector<double> ms = city::time_frames(options.frames, frame);
    if (options.capture) {
        // The capture is one more draw after the timing. capture_frame is not checked against the
        // frame count, since city::look only turns it into an angle.
        frame(options.capture_frame);
        if (!frame_capture_write_png(options.capture)) std::fprintf(stderr, "no capture written\n");
    }
    city::report("dalvek", n, ms);
    if (options.digest) {
        // FNV-1a over the shown page, frame by frame.
        for (int f = 0; f < options.frames; ++f) {
            frame(f);
            // The digest reads the page that is shown after RwShowCameraRaster, not the page being
            // drawn.
            const uint8_t* pixels = vga_page_pixels(vga_display_page());
            uint64_t hash = 14695981039346656037u;
            // The unsigned 64-bit multiply wraps modulo 2^64.
            for (int i = 0; i < vga_width() * vga_height(); ++i) hash = (hash ^ pixels[i]) * 1099511628211u;
            std::printf("frame %d %016llx\n", f, static_cast<unsigned long long>(hash));
        }
    }

    // Teardown runs scene, material, texture, then the engine itself, and last the screen.
    RwDestroyScene(scene);
    RwReleaseMaterial(material);
    RwDestroyTexture(texture);
    RwCloseEngine();
    vga_reset();
    return 0;
}
