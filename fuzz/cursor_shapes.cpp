// The cursor shapes member of any bytes: its top-level "RAST" chunks read
// as the cursor reads them, each raster whole and inside its own pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "game/screen/cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        int32_t status = 0;
        return RwOpenEngine("NullDevice", &status, 0, nullptr) != 0;
    }();
    if (!ready || size > UINT32_MAX) return 0;
    // An exact-size copy, so that a read past the member is caught.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
    if (size > 0) std::memcpy(bytes, data, size);
    Raster* shapes[kCursorShapes] = {};
    int read = read_cursor_shapes(bytes, static_cast<uint32_t>(size), shapes);
    if (read > kCursorShapes) std::abort();
    for (int i = 0; i < read; ++i) {
        Raster* shape = shapes[i];
        if (shape == nullptr) std::abort();
        // Every pixel of the shape is there to be drawn.
        if (shape->height > 0 && shape->stride > 0) {
            volatile uint8_t last = shape->pixels[static_cast<size_t>(shape->height) * shape->stride - 1];
            (void)last;
        }
        RwDestroyRaster(shape);
    }
    std::free(bytes);
    RwTakeLastError();
    return 0;
}
