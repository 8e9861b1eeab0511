/*
 * Builds the ten mouse-cursor shapes and packs them into the "cur.rwb" member. Each shape is a
 * test function saying whether a pixel, given as an offset from the hot spot, belongs to its body;
 * kBodies maps shape numbers to these tests. demo_cursor_pixels paints a square from one test,
 * filling the body and then outlining it. demo_cursor_member writes one 8-bit raster chunk per
 * shape into a memory stream, and it needs the engine already open. add_demo_cursor opens the
 * engine on the null device around that writing and closes it again.
 */
#include "demo/demo_cursor.h"

#include <cmath>
#include <cstdlib>

#include "demo/demo_palettes.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_stream.h"
#include "game/screen/palettes.h"
#include "game/shell/archives.h"

namespace {

// The hot spot sits at the same offset on both axes, so the square's centre pixel is (kHot, kHot).
constexpr int kHot = kRez8CursorHotSpot;

// A shape's body as pixels at offsets from the hot spot; the outline is
// drawn around it.
using Body = bool (*)(int dx, int dy);

// '.' marks the body; the art's first pixel is the hot spot unless told.
struct Art {
    const char* const* rows;
    int count;
    int hot_x, hot_y;
};

// The offset is shifted by the art's own hot spot to get a row and column. Rows may differ in
// length, so the loop finds the row's end before reading column x. A pixel past the end, above the
// first row or below the last is not body.
bool art_at(const Art& art, int dx, int dy) {
    int x = dx + art.hot_x, y = dy + art.hot_y;
    if (y < 0 || y >= art.count || x < 0) return false;
    const char* row = art.rows[y];
    for (int i = 0; i <= x; ++i)
        if (row[i] == 0) return false;
    return row[x] == '.';
}

constexpr const char* kArrowRows[] = {
    ".",          "..",        "...",      "....",     ".....",    "......",  ".......", "........",
    ".........",  "..........", "......",  "... ..",   "..  ...",  ".    ..", "     ...", "      ..",
};
// The hot spot is the top-left pixel, the tip of the arrow.
constexpr Art kArrow = {kArrowRows, 16, 0, 0};

constexpr const char* kHandRows[] = {
    "      ...",
    "      ...",
    "      ...",
    "      ...",
    "      ... ...",
    "      ... ... ...",
    "      ... ... ... ...",
    " ...  ... ... ... ...",
    "  ... ... ... ... ...",
    "   .................",
    "    ................",
    "    ................",
    "     ..............",
    "      ............",
    "       ..........",
    "       ..........",
};
// The tip of the pointing finger.
constexpr Art kHand = {kHandRows, 16, 7, 0};

bool arrow(int dx, int dy) { return art_at(kArrow, dx, dy); }
bool hand(int dx, int dy) { return art_at(kHand, dx, dy); }

// An arrow pointing up, centred on the hot spot; the others are its turns.
bool up(int dx, int dy) {
    // The head is a triangle one pixel wide at dy = -12, widening by two pixels a row to 21 pixels
    // at dy = -2. The shaft below it is seven pixels wide and runs to dy = 11.
    bool head = dy >= -12 && dy <= -2 && std::abs(dx) <= dy + 12;
    bool shaft = dy > -2 && dy <= 11 && std::abs(dx) <= 3;
    return head || shaft;
}
// Swapping or negating the arguments turns the up arrow around. left passes (dy, dx), so the tip
// lands at dx = -12. right negates dx, so the tip lands at dx = +12. down puts the tip at dy =
// +12.
bool down(int dx, int dy) { return up(dx, -dy); }
bool left(int dx, int dy) { return up(dy, dx); }
bool right(int dx, int dy) { return up(dy, -dx); }

// Two chevrons pointing up, one behind the other.
bool chevrons_up(int dx, int dy) {
    if (std::abs(dx) > 10) return false;
    // from_tip is constant along lines that rise toward dx = 0, which makes each band a V with its
    // point upward. At dx = 0 the bands cover dy -10 to -7 and 0 to 3, and both slide down by one
    // row for each column out to |dx| = 10.
    int from_tip = dy - std::abs(dx);
    return (from_tip >= -10 && from_tip < -6) || (from_tip >= 0 && from_tip < 4);
}
// The same swap as left and right turns the chevrons to point sideways.
bool sidestep_left(int dx, int dy) { return chevrons_up(dy, dx); }
bool sidestep_right(int dx, int dy) { return chevrons_up(dy, -dx); }

bool crosshair(int dx, int dy) {
    int adx = std::abs(dx), ady = std::abs(dy);
    // The ticks run along both axes from 3 to 12 pixels out, with a gap around the centre dot. The
    // ring takes the pixels whose distance from the centre rounds to 8.
    bool ticks = (dx == 0 && ady >= 3 && ady <= 12) || (dy == 0 && adx >= 3 && adx <= 12);
    double r = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    return ticks || (dx == 0 && dy == 0) || std::fabs(r - 8.0) < 0.5;
}

// The order gives the shape numbers used by callers: 0 arrow, 1 up, 2 left, 3 down, 4 right, 5 and
// 6 the sidesteps, 7 hand, 8 crosshair and 9 the arrow again.
constexpr Body kBodies[kDemoCursorShapes] = {
    arrow, up, left, down, right, sidestep_left, sidestep_right, hand, crosshair, arrow,
};

// Keeps the outline's neighbour test on the square, so body pixels beyond the edge never cause an
// outline.
bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kDemoCursorSize && y < kDemoCursorSize; }

}  // namespace

int demo_cursor_outline_index() { return demo_ramp_index(0, 0); }
int demo_cursor_fill_index() { return kColourWhite; }

std::vector<uint8_t> demo_cursor_pixels(int shape) {
    if (shape < 0 || shape >= kDemoCursorShapes) return {};
    Body body = kBodies[shape];
    std::vector<uint8_t> pixels(static_cast<size_t>(kDemoCursorSize * kDemoCursorSize), 0);
    auto at = [&](int x, int y) -> uint8_t& { return pixels[static_cast<size_t>(y * kDemoCursorSize + x)]; };
    for (int y = 0; y < kDemoCursorSize; ++y)
        for (int x = 0; x < kDemoCursorSize; ++x)
            if (body(x - kHot, y - kHot)) at(x, y) = static_cast<uint8_t>(demo_cursor_fill_index());
    // Black around the body, so the shape shows on light and dark alike.
    for (int y = 0; y < kDemoCursorSize; ++y)
        for (int x = 0; x < kDemoCursorSize; ++x) {
            // Body pixels are skipped, so the outline never covers the fill.
            if (body(x - kHot, y - kHot)) continue;
            bool touches = false;
            for (int ny = y - 1; ny <= y + 1 && !touches; ++ny)
                for (int nx = x - 1; nx <= x + 1 && !touches; ++nx)
                    touches = inside(nx, ny) && body(nx - kHot, ny - kHot);
            // Any non-body pixel among the eight neighbours of a body pixel turns into outline,
            // which gives a one-pixel border that includes the diagonals.
            if (touches) at(x, y) = static_cast<uint8_t>(demo_cursor_outline_index());
        }
    return pixels;
}

bool demo_cursor_member(std::vector<uint8_t>* bytes, std::string* error) {
    Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
    bool ok = s != nullptr;
    for (int shape = 0; ok && shape < kDemoCursorShapes; ++shape) {
        // One raster per shape, created, filled, written and destroyed in turn. A failure stops
        // the loop, but the stream is still closed below.
        Raster* r = RwCreateRasterAtDepth(kDemoCursorSize, kDemoCursorSize, 8);
        ok = r != nullptr;
        if (!ok) break;
        std::vector<uint8_t> pixels = demo_cursor_pixels(shape);
        for (int y = 0; y < kDemoCursorSize; ++y)
            for (int x = 0; x < kDemoCursorSize; ++x)
                r->pixels[y * r->stride + x] = pixels[static_cast<size_t>(y * kDemoCursorSize + x)];
        ok = RwWriteChunk(s, kRwChunkRAST, r, 0) != 0;
        RwDestroyRaster(r);
    }
    // Zero-initialised, so freeing block.data is harmless when the stream never opened or holds
    // nothing.
    StreamBlock block{};
    if (s && !RwCloseStream(s, &block)) ok = false;
    if (ok) bytes->assign(block.data, block.data + block.size);
    else *error = "cannot write cur.rwb (engine error " + std::to_string(RwTakeLastError()) + ")";
    std::free(block.data);
    return ok;
}

void add_demo_cursor(DemoDrive& drive) {
    // It refuses to run on an engine someone else opened, because it closes the engine when done.
    if (RwIsEngineOpen()) {
        drive.errors.push_back("cursor: the engine is already open");
        return;
    }
    int32_t status = 0;
    if (!RwOpenEngine("NullDevice", &status, 0, nullptr)) {
        drive.errors.push_back("cursor: the engine does not open (error " + std::to_string(RwTakeLastError()) + ")");
        // An open that failed partway may still leave the engine open, so it is closed here to
        // keep the next writer's open from being refused.
        if (RwIsEngineOpen()) RwCloseEngine();
        return;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (demo_cursor_member(&bytes, &error)) demo_add_member(drive, kArchiveRwb, "cur.rwb", std::move(bytes));
    else drive.errors.push_back("cursor: " + error);
    RwCloseEngine();
    // The result is dropped, so an error code left over from closing is not carried into the next
    // writer.
    RwTakeLastError();
}
