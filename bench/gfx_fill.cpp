// The kit's bulk work: filling and copying whole screens, and turning the
// screen into RGB for the window and the capture.
#include <benchmark/benchmark.h>

#include <vector>

#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_modes.h"
#include "kits/graphics/gfx_pages.h"
#include "platform/vga_screen.h"

namespace {

void BM_FillScreen(benchmark::State& state) {
    // The screen is reset and the mode set before each benchmark, so none inherits another's
    // state.
    vga_reset();
    GfxSetVideoMode(kGfxMode640x480);
    int colour = 0;
    for (auto _ : state) {
        GfxSetColor(++colour);
        // The corners are inclusive, so this covers the whole 640 x 480 screen: 307200 bytes a
        // fill, as counted below.
        GfxFillRect(0, 0, 639, 479);
        // Reading a pixel back makes the fill's result used, so it is not optimised away.
        benchmark::DoNotOptimize(vga_page_pixels(0)[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_FillScreen);

void BM_CopyPageToScreen(benchmark::State& state) {
    vga_reset();
    GfxSetVideoMode(kGfxMode640x480);
    std::vector<uint8_t> buffer(640 * 480, 7);
    // The virtual page wraps the caller's buffer, which is filled with colour 7. The buffer must
    // outlive the page, so the page is released before the buffer goes out of scope.
    int page = GfxDefineVirtualPage(buffer.data(), buffer.size(), 640, 480);
    GfxOpenVirtualPage(page);
    for (auto _ : state) {
        GfxCopyFromVirtualPage(0, 0, 639, 479, 0, 479);
        benchmark::DoNotOptimize(vga_page_pixels(0)[0]);
    }
    GfxReleaseVirtualPage(page);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_CopyPageToScreen);

void BM_ScreenToRgb(benchmark::State& state) {
    vga_reset();
    GfxSetVideoMode(kGfxMode640x480);
    // The buffer is sized to kVgaMaxRenderPixels, the same limit passed to vga_render_rgb; w and h
    // receive the size actually rendered.
    std::vector<uint32_t> rgb(kVgaMaxRenderPixels);
    int w, h;
    for (auto _ : state) {
        vga_render_rgb(rgb.data(), kVgaMaxRenderPixels, &w, &h);
        benchmark::DoNotOptimize(rgb[0]);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_ScreenToRgb);

void BM_FillSmallCircles(benchmark::State& state) {
    vga_reset();
    GfxSetVideoMode(kGfxMode640x480);
    for (auto _ : state) {
        // This draws 100 circles of radius 4 on the row y = 240, centres 6 apart from x = 10 to x
        // = 604.
        for (int i = 0; i < 100; ++i) GfxFillCircle(10 + i * 6, 240, 4);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100);
}
BENCHMARK(BM_FillSmallCircles);

}  // namespace
