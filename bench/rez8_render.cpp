// The display driver's drawing speed on one core: the floor set by memory
// (filling a 640 x 480 buffer once), polygons per second by size and kind,
// and a whole 640 x 480 frame of a city-like scene through the engine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "drivers/rez8/rez8_driver.h"
#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_render.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_light.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_texture_coords.h"
#include "engine/core/rw_vertex.h"
#include "platform/vga_screen.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// Greys, then red, green and blue ramps, as 8-bit palette entries.
std::vector<uint8_t> ramp_palette() {
    // Unlike the city palette, all 256 entries are ramps and no sky entry is reserved: entry 255
    // is block 3 at level 255 in channel 2.
    std::vector<uint8_t> entries(256 * 4, 0);
    for (int i = 0; i < 256; ++i) {
        int level = (i & 63) * 255 / 63, part = i >> 6;
        for (int c = 0; c < 3; ++c) entries[i * 4 + c] = static_cast<uint8_t>(part == 0 || part - 1 == c ? level : 0);
    }
    return entries;
}

// The floor: one pass of writing every byte of a frame.
void BM_FillFrameBuffer(benchmark::State& state) {
    std::vector<uint8_t> frame(kWidth * kHeight);
    uint8_t colour = 0;
    for (auto _ : state) {
        // The colour wraps through all 256 byte values, so each pass writes a value different from
        // the last.
        std::memset(frame.data(), ++colour, frame.size());
        benchmark::DoNotOptimize(frame.data());
        // ClobberMemory makes the written bytes count as read, so the memset cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_FillFrameBuffer);

// The driver bound to a table of its own, one 640 x 480 camera being
// updated, the viewport the whole raster.
class Driver {
public:
    // The setup order is init, open display, palette, camera fields, createCamera,
    // beginCameraUpdate. The camera then stays inside an update for the object's whole life so
    // renderers can draw into it; the destructor undoes the steps in reverse.
    Driver() {
        vga_reset();
        rez8_driver_init(&table_);
        DisplayOption options[] = {{1003, 8}, {1001, kWidth}, {1002, kHeight}};
        int32_t status = 0;
        table_.openDisplay(&table_, &status, 3, options);
        std::vector<uint8_t> palette = ramp_palette();
        table_.setPalette(0, 256, palette.data());
        // The camera points at raster_, a member of this object, so a copy or move of Driver would
        // leave its camera pointing into the old object.
        camera_.raster = camera_.creation_raster = &raster_;
        camera_.owns_raster = 1;
        camera_.viewport = {0, 0, kWidth, kHeight};
        camera_.projection = kRwPerspective;
        table_.createCamera(&camera_, kWidth, kHeight);
        table_.beginCameraUpdate(&camera_, 0);
    }
    ~Driver() {
        table_.endCameraUpdate(&camera_);
        table_.destroyCamera(&camera_);
        table_.closeDisplay(&table_);
        vga_reset();
    }
    DeviceTable& table() { return table_; }
    Camera& camera() { return camera_; }

private:
    DeviceTable table_{};
    Raster raster_{};
    Camera camera_{};
};

// Triangles of a given area spread over the screen, as the engine hands
// them over: polygon records over transformed vertices.
class Triangles {
public:
    Triangles(int area, int count, Material* material) : vertices_(count * 3) {
        // A right isosceles triangle with legs of length leg has area leg² / 2, so leg = sqrt(2 *
        // area); an area of 64 gives legs of 11.31 pixels.
        double leg = std::sqrt(2.0 * area);
        uint32_t seed = 12345;
        // This is a fixed-seed linear congruential step. (seed >> 8) % 100000 / 100000.0 gives a
        // fraction in [0, 1) in steps of 0.00001, scaled to range, so every run places the same
        // triangles.
        auto next = [&seed](double range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % 100000 / 100000.0 * range;
        };
        for (int i = 0; i < count; ++i) {
            // Limiting the corner to size - leg - 1 keeps the whole triangle on screen; for area
            // 4096 the legs are 90.5, so x stays below 548.5.
            double x = next(kWidth - leg - 1), y = next(kHeight - leg - 1);
            double corners[3][2] = {{x, y}, {x + leg, y}, {x, y + leg}};
            // calloc leaves room for three vertex pointers after the Polygon and zeroes every
            // other field. It is paired with free in the destructor.
            auto* polygon = static_cast<Polygon*>(std::calloc(1, sizeof(Polygon) + 3 * sizeof(Vertex*)));
            polygon->material = material;
            polygon->vertex_count = 3;
            polygon->facet_shade[0] = 20 << 16;
            for (int k = 0; k < 3; ++k) {
                Vertex& v = vertices_[i * 3 + k];
                // Screen positions are 16.16 fixed point: a pixel coordinate times 65536.
                v.screen_x = static_cast<int32_t>(corners[k][0] * 65536.0);
                v.screen_y = static_cast<int32_t>(corners[k][1] * 65536.0);
                // The corner shades are 8, 18 and 28 in 16.16, and the facet shade is 20, so
                // Gouraud and flat fills both have values to use.
                v.shade[0] = (8 + 10 * k) << 16;
                // 0x10000 is 1.0 in 16.16, so the texture spans the triangle: u runs to 1 at
                // corner 1 and v to 1 at corner 2.
                v.u = k == 1 ? 0x10000 : 0;
                v.v = k == 2 ? 0x10000 : 0;
                v.camera_position = {0.0f, 0.0f, 1.0f + k};
                // Camera z (1, 2, 3) and depth both differ at each corner, so interpolation and
                // perspective paths have real work.
                v.depth = 0x2000000 + k * 0x100000;
                polygon->vertices[k] = &v;
            }
            polygons_.push_back(polygon);
        }
    }
    ~Triangles() {
        for (Polygon* p : polygons_) std::free(p);
    }
    const std::vector<Polygon*>& polygons() const { return polygons_; }

private:
    // vertices_ is sized once in the initialiser and never resized, so the vertex pointers kept in
    // the polygons stay valid.
    std::vector<Vertex> vertices_;
    std::vector<Polygon*> polygons_;
};

// The enumerators are passed as the second benchmark argument and cast back from it.
enum Style { kFlat, kGouraud, kTextured, kPerspective, kSeeThrough };

void BM_Polygons(benchmark::State& state) {
    const int area = static_cast<int>(state.range(0));
    const Style style = static_cast<Style>(state.range(1));
    Driver driver;
    std::vector<uint8_t> texels(64 * 64);
    // Texel values cycle through 1 to 250 and are never 0.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(1 + i % 250);
    Raster texture_raster{};
    texture_raster.pixels = texels.data();
    texture_raster.width = texture_raster.height = 64;
    texture_raster.depth = 8;
    texture_raster.stride = 64;
    Texture texture{};
    texture.raster = &texture_raster;
    texture.frame_pixels = texels.data();
    texture.frame_count = 1;
    Material material{};
    material.opacity = 255;
    material.device_colour = 0x40c060;
    material.mode_bits = kRwTextureLit;
    // kind indexes renderPolygon and is also stored in the material's render_kind. Textured and
    // perspective share kind 21 and differ only in the kRwTextureForeshorten bit; see-through
    // lowers the opacity to 128.
    int kind = 12;
    switch (style) {
    case kFlat: kind = 12; break;
    case kGouraud: kind = 13; break;
    case kTextured: kind = 21; material.texture = &texture; break;
    case kPerspective:
        kind = 21;
        material.texture = &texture;
        material.mode_bits |= kRwTextureForeshorten;
        break;
    case kSeeThrough: kind = 15; material.opacity = 128; break;
    }
    material.render_kind = static_cast<uint32_t>(kind);
    // This gives about 65536 pixels a pass: area 8 draws 8192 triangles and area 64 draws 1024,
    // but area 4096 would give 16, so the floor of 64 makes it 262144 pixels.
    const int count = std::max(64, 65536 / std::max(area, 1));
    Triangles triangles(area, count, &material);
    // The renderer is fetched once and called straight, with no engine transform or clipping in
    // the timed loop.
    RwRenderPolygonFn render = driver.table().renderPolygon[kind];
    for (auto _ : state) {
        for (Polygon* p : triangles.polygons()) render(p, 0);
        benchmark::DoNotOptimize(driver.camera().raster->pixels[0]);
    }
    int64_t polygons = static_cast<int64_t>(state.iterations()) * count;
    state.SetItemsProcessed(polygons);
    // pixels/s is the rate of polygons times their area.
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(polygons) * area, benchmark::Counter::kIsRate);
}
// ArgsProduct runs all 3 x 5 = 15 size and style pairs.
BENCHMARK(BM_Polygons)
    ->ArgsProduct({{8, 64, 4096}, {kFlat, kGouraud, kTextured, kPerspective, kSeeThrough}})
    ->ArgNames({"pixels", "style"});

// --- a city-like frame through the engine ---

Texture* make_texture(uint8_t a, uint8_t b) {
    Raster* raster = RwCreateRaster(64, 64);
    // A failed raster gives nullptr, which callers pass straight on.
    if (raster == nullptr) return nullptr;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) raster->pixels[y * raster->stride + x] = ((x / 16 + y / 8) & 1) ? a : b;
    return RwCreateTextureFromRaster(raster);
}

// A box building of w x h x d with each wall cut into columns x floors
// quads, the roof one quad.
Clump* make_building(float x, float z, float w, float h, float d, Material* walls, Material* roof) {
    constexpr int kColumns = 2, kFloors = 4;
    // Each of the 4 walls has its own (2 + 1) x (4 + 1) = 15 vertices, so the corners are
    // duplicated, plus 4 for the roof: 64 vertices. That makes 4 x 2 x 4 + 1 = 33 polygons.
    Clump* clump = RwCreateClump(4 * (kColumns + 1) * (kFloors + 1) + 4, 4 * kColumns * kFloors + 1);
    if (clump == nullptr) return nullptr;
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, d}, {0, d}};
    for (int side = 0; side < 4; ++side) {
        const float* a = corners[side];
        const float* b = corners[(side + 1) % 4];
        // first holds the index of the wall's first vertex. The quads below assume that the
        // following vertices got consecutive indexes.
        int first = 0;
        for (int f = 0; f <= kFloors; ++f)
            for (int c = 0; c <= kColumns; ++c) {
                float t = static_cast<float>(c) / kColumns;
                int index = RwAddClumpVertex(clump, a[0] + t * (b[0] - a[0]), h * f / kFloors, a[1] + t * (b[1] - a[1]));
                // u runs 0..2 across a wall and v counts floors, so the texture repeats twice
                // across and once per floor.
                RwSetVertexUV(clump, index, t * 2.0f, static_cast<float>(f));
                if (f == 0 && c == 0) first = index;
            }
        for (int f = 0; f < kFloors; ++f)
            for (int c = 0; c < kColumns; ++c) {
                int v0 = first + f * (kColumns + 1) + c;
                // The quad's corners run v0, the vertex one floor up, the one up and to the right,
                // then the one to the right.
                int32_t quad[4] = {v0, v0 + kColumns + 1, v0 + kColumns + 2, v0 + 1};
                RwSetPolygonMaterial(RwAddClumpPolygon(clump, 4, quad), walls);
            }
    }
    int top = RwAddClumpVertex(clump, 0, h, 0);
    RwAddClumpVertex(clump, w, h, 0);
    RwAddClumpVertex(clump, w, h, d);
    RwAddClumpVertex(clump, 0, h, d);
    // The corners are listed in the reverse of the order they were added: (0, h, 0), (0, h, d),
    // (w, h, d), (w, h, 0).
    int32_t roof_quad[4] = {top, top + 3, top + 2, top + 1};
    RwSetPolygonMaterial(RwAddClumpPolygon(clump, 4, roof_quad), roof);
    Matrix place{};
    RwMakeIdentityMatrix(&place);
    RwCombineTranslation(&place, x, 0.0f, z, kRwReplace);
    RwTransformClump(clump, &place, kRwReplace);
    return clump;
}

// The engine open on the in-process driver, with a scene of a city of ten
// streets of ten blocks over a ground of 16 x 16 tiles, seen from street
// level; the scene's tree puts the blocks in the painter's order.
class City {
public:
    City() {
        vga_reset();
        int32_t status = 0;
        // If the engine fails to open, the constructor stops here, camera_ stays null and ready()
        // reports false.
        if (RwOpenEngine("NullDevice", &status, 0, nullptr) != 1) return;
        // The in-process driver takes the null device's place.
        RwDefaultDeviceTable(rez8_driver_init);
        DeviceTable& device = g_rw_engine->device;
        DisplayOption options[] = {{1003, 8}, {1001, kWidth}, {1002, kHeight}};
        device.openDisplay(&device, &status, 3, options);
        std::vector<uint8_t> palette = ramp_palette();
        RwSetDevicePalette(0, 256, palette.data());
        scene_ = RwCreateScene();

        camera_ = RwCreateCamera(kWidth, kHeight, nullptr);
        RwSetCameraViewport(camera_, 0, 0, kWidth, kHeight);
        // A window of 1 x 0.75 matches the 4:3 raster.
        RwSetCameraViewWindow(camera_, 1.0f, 0.75f);
        RwSetCameraFarClip(camera_, 200.0f);
        RwSetCameraBackgroundColor(camera_, 0.5f, 0.5f, 0.6f);
        RwSetCameraPosition(camera_, 11.0f, 1.8f, -2.0f);
        RwSetCameraLookAt(camera_, 0.15f, -0.05f, 1.0f);
        RwAddLightToScene(scene_, RwCreateLight(kRwDirectionalLight, 0.5f, -1.0f, -0.3f, 1.0f));

        facade_ = make_texture(64 + 40, 64 + 25);
        asphalt_ = make_texture(20, 26);
        walls_ = RwCreateMaterial();
        RwSetMaterialTexture(walls_, facade_);
        RwSetMaterialTextureModes(walls_, kRwTextureLit | kRwTextureForeshorten);
        RwSetMaterialSurface(walls_, 0.4f, 0.6f, 0.0f);
        roof_ = RwCreateMaterial();
        RwSetMaterialColor(roof_, 0.5f, 0.5f, 0.5f);
        RwSetMaterialLightSampling(roof_, kRwVertexLit);
        RwSetMaterialSurface(roof_, 0.4f, 0.6f, 0.0f);
        ground_material_ = RwCreateMaterial();
        RwSetMaterialTexture(ground_material_, asphalt_);
        RwSetMaterialTextureModes(ground_material_, kRwTextureLit | kRwTextureForeshorten);
        RwSetMaterialSurface(ground_material_, 0.5f, 0.5f, 0.0f);

        // 17 x 17 vertices on a 12-unit grid cover -10..182 in x and z. The u and v values
        // alternate between 0 and 4 from one vertex to the next, so each tile shows the texture
        // four times each way, mirrored on alternate tiles.
        Clump* ground = RwCreateClump(17 * 17, 256);
        for (int j = 0; j <= 16; ++j)
            for (int i = 0; i <= 16; ++i) {
                int index = RwAddClumpVertex(ground, -10.0f + i * 12.0f, 0.0f, -10.0f + j * 12.0f);
                RwSetVertexUV(ground, index, static_cast<float>(i % 2) * 4.0f, static_cast<float>(j % 2) * 4.0f);
            }
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) {
                // Vertex indexes count from 1, so row j, column i is 1 + j * 17 + i.
                int v0 = 1 + j * 17 + i;
                int32_t quad[4] = {v0, v0 + 17, v0 + 18, v0 + 1};
                RwSetPolygonMaterial(RwAddClumpPolygon(ground, 4, quad), ground_material_);
            }
        clumps_.push_back(ground);
        // The polygon count is kept by hand: 256 ground tiles plus 33 for each of the 100
        // buildings, 3556 in all. It must be changed along with make_building.
        polygons_ = 256;
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 10; ++i) {
                // Heights step through 6, 9, 12, 15 and 18; for example i = 1, j = 0 gives 7 % 5 =
                // 2, so 12.
                float height = 6.0f + static_cast<float>((i * 7 + j * 3) % 5) * 3.0f;
                // Blocks are 12 wide on an 18-unit pitch, leaving 6-unit streets, offset 4 in z.
                clumps_.push_back(make_building(i * 18.0f, j * 18.0f + 4.0f, 12.0f, height, 12.0f, walls_, roof_));
                polygons_ += 4 * 8 + 1;
            }
        for (Clump* clump : clumps_) RwAddClumpToScene(scene_, clump);
    }
    ~City() {
        // If the engine never opened, nothing was created, so there is nothing to destroy.
        if (!RwIsEngineOpen()) return;
        RwDestroyScene(scene_);   // with its clumps and light
        RwReleaseMaterial(walls_);
        RwReleaseMaterial(roof_);
        RwReleaseMaterial(ground_material_);
        RwDestroyTexture(facade_);
        RwDestroyTexture(asphalt_);
        RwCloseEngine();
        vga_reset();
    }
    bool ready() const { return camera_ != nullptr; }
    int polygons() const { return polygons_; }

    // One frame of a moving camera: everything cleared, transformed again,
    // drawn and shown.
    void frame(bool draw) {
        // Marking the camera changed and invalidating it each frame makes every clump transform
        // again and the whole view redraw, as a moving camera would.
        RwMarkCameraChanged(camera_);
        RwInvalidateCamera(camera_);
        RwBeginCameraUpdate(camera_, 0);
        RwClearCameraViewport(camera_);
        // With draw false the frame still clears and shows, which measures the frame's floor.
        if (draw) RwRenderScene(scene_);
        RwEndCameraUpdate(camera_);
        RwShowCameraRaster(camera_, 0);
    }

private:
    Scene* scene_ = nullptr;
    Camera* camera_ = nullptr;
    Texture* facade_ = nullptr;
    Texture* asphalt_ = nullptr;
    Material* walls_ = nullptr;
    Material* roof_ = nullptr;
    Material* ground_material_ = nullptr;
    std::vector<Clump*> clumps_;
    int polygons_ = 0;
};

// Argument 0: the frame's floor through the engine (clear and show only);
// 1: the city drawn as well.
void BM_CityFrame(benchmark::State& state) {
    City city;
    if (!city.ready()) {
        // The benchmark is reported as an error rather than timing a frame that cannot draw.
        state.SkipWithError("engine did not open");
        return;
    }
    const bool draw = state.range(0) != 0;
    for (auto _ : state) city.frame(draw);
    // Items are counted only when the city is drawn.
    if (draw) state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * city.polygons());
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The polygons counter is a plain value, not a rate: 3556 when drawn, 0 otherwise.
    state.counters["polygons"] = draw ? city.polygons() : 0;
}
BENCHMARK(BM_CityFrame)->Arg(0)->Arg(1)->ArgName("drawn")->Unit(benchmark::kMillisecond);

}  // namespace
