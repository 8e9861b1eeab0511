/*
 * Tests the mouse cursor module. init_cursor loads ten 8-bit shapes from the demo drive's rwb
 * archive and hands shape 0 to the display device. Selecting, clipping, showing and mouse reads
 * then go through device controls. A shape member that is missing, empty, cut short, or that
 * yields fewer than ten usable shapes ends the program with a fatal report. Most tests run the
 * engine on the null device, with the fake device's query, control and palette hooks patched in so
 * each call can be seen. One fixture loads the REZ8DDOS.rwd driver instead, to check when a click
 * is read.
 */
#include "game/screen/cursor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_cursor.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_stream.h"
#include "tests/game/screen/two_d_fixture.h"

namespace {

// The engine on the null device (8-bit rasters) behind the stand-in
// display device, which also notes the shapes it is given.
class CursorEngine {
public:
    CursorEngine() {
        unsetenv("RWDEVICEPATH");
        int32_t status = 0;
        opened_ = RwOpenEngine("NullDevice", &status, 0, nullptr) == 1;
        // The hooks are patched after the engine opens, so every later query, control and palette
        // call reaches the fake device.
        g_rw_engine->device.query = FakeDevice::query;
        g_rw_engine->device.control = control;
        g_rw_engine->device.setPalette = FakeDevice::set_palette;
        // shapes_given is static and shared by every instance, so each new engine starts it empty.
        shapes_given.clear();
    }
    ~CursorEngine() {
        if (RwIsEngineOpen()) RwCloseEngine();
        RwTakeLastError();
    }
    bool opened() const { return opened_; }

    static inline std::vector<const Raster*> shapes_given;

private:
    static int32_t control(int32_t code, int32_t value, void* buffer, int32_t size) {
        // Only a control with code 1052 whose buffer is exactly one pointer wide is recorded, as
        // the raster pointer it carries; every control, recorded or not, still goes on to the fake
        // device.
        if (code == 1052 && buffer != nullptr && size == sizeof(Raster*)) {
            const Raster* shape = nullptr;
            // memcpy reads the pointer out of the byte buffer without relying on the buffer's
            // alignment.
            std::memcpy(&shape, buffer, sizeof shape);
            shapes_given.push_back(shape);
        }
        return FakeDevice::control(code, value, buffer, size);
    }
    bool opened_ = false;
};

class CursorTest : public DemoDriveFixture {
protected:
    void SetUp() override {
        DemoDriveFixture::SetUp();
        ASSERT_TRUE(engine_.opened());
    }
    void TearDown() override {
        release_cursor();
        DemoDriveFixture::TearDown();
    }
    CursorEngine engine_;
};

TEST_F(CursorTest, TheTenShapesComeFromTheDrive) {
    init_cursor();
    EXPECT_EQ(device_.count(1011), 2);
    for (int i = 0; i < kCursorShapes; ++i) {
        const Raster* shape = g_cursor.shapes[i];
        ASSERT_NE(shape, nullptr) << i;
        ASSERT_EQ(shape->width, kDemoCursorSize);
        ASSERT_EQ(shape->height, kDemoCursorSize);
        ASSERT_EQ(shape->depth, 8);
        std::vector<uint8_t> expected = demo_cursor_pixels(i);
        for (int y = 0; y < shape->height; ++y)
            ASSERT_EQ(std::memcmp(shape->pixels + y * shape->stride, expected.data() + y * kDemoCursorSize,
                                  kDemoCursorSize),
                      0)
                << "shape " << i << " row " << y;
    }
    // Shape 0 went to the device, the clip window is the whole screen.
    EXPECT_EQ(get_cursor_shape(), 0);
    // So far only init_cursor has handed a shape over, and that shape is shape 0.
    ASSERT_EQ(CursorEngine::shapes_given.size(), 1u);
    EXPECT_EQ(CursorEngine::shapes_given[0], g_cursor.shapes[0]);
    EXPECT_EQ(g_cursor.clip_x0, 0);
    EXPECT_EQ(g_cursor.clip_x1, 639);
    EXPECT_EQ(g_cursor.clip_y1, 479);

    // Of these four calls only the first sends a shape. Repeating the current shape sends nothing,
    // and 10 and -1 lie outside 0 to 9 and are ignored, so two shapes have been given in all and
    // shape 7 stays current.
    select_cursor(7);
    select_cursor(7);  // the current shape is not sent again
    select_cursor(10);
    select_cursor(-1);
    ASSERT_EQ(CursorEngine::shapes_given.size(), 2u);
    EXPECT_EQ(CursorEngine::shapes_given[1], g_cursor.shapes[7]);
    EXPECT_EQ(get_cursor_shape(), 7);

    release_cursor();
    EXPECT_EQ(g_cursor.set_up, 0);
    for (const Raster* shape : g_cursor.shapes) EXPECT_EQ(shape, nullptr);
}

TEST_F(CursorTest, ClipShowAndMouseThroughTheDeviceControls) {
    init_cursor();
    // The arguments are an x pair, then a y pair. For x, 600 and -5 sort to -5..600 and clamp to
    // 0..600. For y, 700 and 10 sort to 10..700 and clamp to 10..479. The device then receives
    // -24, -14, 601 and 470.
    set_cursor_clip(600, -5, 700, 10);  // reversed and outside the screen
    EXPECT_EQ(g_cursor.clip_x0, 0);
    EXPECT_EQ(g_cursor.clip_x1, 600);
    EXPECT_EQ(g_cursor.clip_y0, 10);
    EXPECT_EQ(g_cursor.clip_y1, 479);
    EXPECT_EQ(FakeDevice::last_clip[0], -24);
    EXPECT_EQ(FakeDevice::last_clip[1], 10 - 24);
    EXPECT_EQ(FakeDevice::last_clip[2], 601);
    EXPECT_EQ(FakeDevice::last_clip[3], 470);

    show_cursor();
    // hide_cursor_if_shown returns 1 only when there was a shown cursor to hide, so the second
    // call returns 0.
    EXPECT_EQ(hide_cursor_if_shown(), 1);
    EXPECT_EQ(hide_cursor_if_shown(), 0);
    FakeDevice::mouse[0] = 100;
    FakeDevice::mouse[1] = 50;
    FakeDevice::mouse[2] = 1;
    // The device reports 100,50 and the reading comes out as 124,74. With the third entry nonzero,
    // any_input_now also reports input.
    read_mouse();
    EXPECT_EQ(g_input.mouse_x, 124);
    EXPECT_EQ(g_input.mouse_y, 74);
    EXPECT_EQ(any_input_now(), 1);
    release_cursor();
    // After release_cursor, show_cursor and select_cursor must add no control call, which the
    // count before and after proves.
    size_t before = FakeDevice::controls.size();
    show_cursor();
    select_cursor(9);
    EXPECT_EQ(FakeDevice::controls.size(), before);  // nothing without a cursor
}

// The cursor over our display driver, REZ8DDOS.rwd, opened as the game
// opens it, with a mouse.
class DriverCursorTest : public DemoDriveFixture {
protected:
    void SetUp() override {
        DemoDriveFixture::SetUp();
        // Any engine left open is closed so that this fixture can open its own over the copied
        // driver.
        if (RwIsEngineOpen()) RwCloseEngine();
        mouse_set_present(true);
        std::filesystem::copy_file(DALVEK_REZ8_DRIVER, current_.path() / "REZ8DDOS.rwd");
        DisplayOption options[3] = {{1003, 8}, {1001, 640}, {1002, 480}};
        int32_t status = 0;
        ASSERT_EQ(RwOpenEngine("DOSMOUSE", &status, 3, options), 1) << status;
        opened_engine_ = true;
        init_cursor();
    }
    void TearDown() override {
        release_cursor();
        DemoDriveFixture::TearDown();
    }
};

TEST_F(DriverCursorTest, AClickArrivingWhileTheCursorIsShownIsLeftForTheNextRead) {
    // A pass of the frame loop ends by showing the cursor, then waits. A
    // click let go at once, delivered during the show, is the next pass's
    // click, once: showing the cursor does not read the buttons.
    struct Case {
        const char* what;
        int button;        // script's bit number
        int32_t reads_as;  // as the device gives it
    } cases[] = {
        {"left", 0, kMouseFirstButton},
        {"right", 1, kMouseSecondButton},
    };
    for (const Case& c : cases) {
        // Each case starts with the cursor hidden and one idle pass, so the press and release
        // below arrive during the show_cursor call.
        hide_cursor();
        platform_idle();
        // A press and a release at the same moment: a click let go at once.
        script_keys({{0, ScriptEvent::kButton, c.button, 1, 0, 0.0f, 0.0f},
                     {0, ScriptEvent::kButton, c.button, 0, 0, 0.0f, 0.0f}});
        show_cursor();
        EXPECT_TRUE(test_mode_script_done()) << c.what << ": delivered during the show";
        platform_idle();
        // The first read after the show reports the click as the device's own button value.
        read_mouse();
        EXPECT_EQ(g_input.mouse_buttons, c.reads_as) << c.what;
        platform_idle();
        // A second read reports no button, so the click is delivered once only.
        read_mouse();
        EXPECT_EQ(g_input.mouse_buttons, 0) << c.what << ", the pass after";
    }
}

// A drive of ten archives, rwb.lib holding the members given and the
// others empty.
class BrokenShapesTest : public testing::Test {
protected:
    void SetUp() override {
        reset_platform();
        ASSERT_TRUE(engine_.opened());
    }

    // count rasters of the depth as a member's bytes.
    static std::vector<uint8_t> rasters(int count, int32_t depth) {
        // Each raster is filled with i + 1 and written as a RAST chunk into a memory stream.
        // Closing the stream hands its bytes over in block, whose data is freed here once it has
        // been copied.
        Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
        for (int i = 0; i < count; ++i) {
            Raster* r = RwCreateRasterAtDepth(8, 8, depth);
            std::memset(r->pixels, i + 1, static_cast<size_t>(r->stride * r->height));
            EXPECT_EQ(RwWriteChunk(s, kRwChunkRAST, r, 0), 1);
            RwDestroyRaster(r);
        }
        StreamBlock block{};
        RwCloseStream(s, &block);
        std::vector<uint8_t> bytes(block.data, block.data + block.size);
        std::free(block.data);
        return bytes;
    }

    // Builds every archive, with the given members only in the rwb one. cut_from_end bytes are
    // dropped from the rwb archive's tail to make a short file. The folder is then mapped as the
    // data drive, the library cache is reset and the archives are opened anew.
    void use_drive(const std::vector<ArchiveMember>& rwb, size_t cut_from_end = 0) {
        for (int i = 0; i < kArchiveCount; ++i) {
            std::vector<uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(build_archive(i == kArchiveRwb ? rwb : std::vector<ArchiveMember>{}, &bytes, &error)) << error;
            if (i == kArchiveRwb) bytes.resize(bytes.size() - cut_from_end);
            drive_.write(std::string("dalvek/lib/") + archive_name(i), bytes);
        }
        dos_init_drives();
        dos_map_drive(4, drive_.str());
        g_data_drive = 'D';
        lib_reset_cache();
        open_archives();
    }
    void TearDown() override { close_archives(); }

    TempFolder drive_;
    FakeDevice device_;
    CursorEngine engine_;
};

ArchiveMember member(const char* name, std::vector<uint8_t> bytes) {
    ArchiveMember m;
    m.name = name;
    m.bytes = std::move(bytes);
    return m;
}

// In the missing case, the only member is named par.rwb, so the archive holds no cur.rwb at all.
TEST_F(BrokenShapesTest, AMemberThatCannotBeReadIsFatalError19) {
    struct Case {
        const char* what;
        std::vector<ArchiveMember> rwb;
        size_t cut;
    };
    const std::vector<Case> cases = {
        {"missing", {member("par.rwb", rasters(10, 8))}, 0},
        {"empty", {member("cur.rwb", {})}, 0},
        {"cut short", {member("cur.rwb", rasters(10, 8))}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_drive(c.rwb, c.cut);
        // The body runs in a death-test child. A fatal report exits with code 0, so only the
        // message on stderr tells the two fatal errors apart.
        EXPECT_EXIT(
            {
                arm_fatal_report();
                init_cursor();
            },
            testing::ExitedWithCode(0), "Error opening library\\.");
        // The parent closes its archives so that the next case's use_drive opens a fresh drive.
        close_archives();
    }
}

TEST_F(BrokenShapesTest, FewerThanTenShapesIsFatalError10) {
    std::vector<uint8_t> broken = rasters(10, 8);
    broken[16] ^= 0x80;  // the first raster's width made negative
    // In every variant fewer than ten 8-bit shapes can be read: nine rasters, one broken raster,
    // rasters of depth 16, or bytes that form no chunk at all.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"nine", rasters(9, 8)},
        {"a broken raster", broken},
        {"another depth", rasters(10, 16)},
        {"not chunks", std::vector<uint8_t>(64, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        use_drive({member("cur.rwb", c.bytes)});
        EXPECT_EXIT(
            {
                arm_fatal_report();
                init_cursor();
            },
            testing::ExitedWithCode(0), "Error allocating mouse cursor\\.");
        close_archives();
    }
}

}  // namespace
