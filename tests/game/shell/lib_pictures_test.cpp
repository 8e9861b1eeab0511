// The archive reader's pictures over the demo drive's "ima.lib", which
// holds one member of every type an entry names: each is shown through
// lib_show_member, and through its own call.
#include "game/shell/lib_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/demo_member_types.h"
#include "game/shell/lib_archive.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_modes.h"
#include "kits/graphics/gfx_pages.h"
#include "kits/graphics/gfx_pcx.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/vga_screen.h"

namespace {

// Every test reads the demo drive's ima.lib on D: into a fresh 640 x 480 screen. The virtual clock
// lets film timing be checked exactly.
class LibPicturesTest : public testing::Test {
protected:
    void SetUp() override {
        clock_use_virtual(820454400);   // films pace their frames on it
        dos_map_drive(4, DALVEK_BINARY_DIR "/demo_drive");
        lib_reset_cache();
        handle_ = lib_open("D:\\dalvek\\lib\\ima.lib");
        ASSERT_NE(handle_, 0);
        vga_reset();
        GfxSetVideoMode(kGfxMode640x480);
    }
    void TearDown() override {
        lib_close(handle_);
        lib_reset_cache();
        // Drops the D: mapping so that later tests start with the drives unmapped.
        dos_init_drives();
    }
    static uint8_t screen(int x, int y) { return vga_page_pixels(0)[y * 640 + x]; }
    // The demo picture at (x, y) of the screen, or the first mismatch.
    static std::string compare_at(int x, int y) {
        std::vector<uint8_t> picture = demo_member_picture();
        for (int row = 0; row < kDemoMemberPictureHeight; ++row)
            for (int column = 0; column < kDemoMemberPictureWidth; ++column)
                if (screen(x + column, y + row) != picture[row * kDemoMemberPictureWidth + column])
                    return "differs at " + std::to_string(column) + "," + std::to_string(row);
        return "same";
    }
    int handle_ = 0;
};

}  // namespace

// For each typed member, lib_find_member must report a positive size and the entry's type.
// lib_show_member must then draw the member at the position set by GfxMoveTo. The pixel just right
// of the picture must stay 0, proving that nothing is drawn past its width.
TEST_F(LibPicturesTest, EveryTypeOfMemberIsShownByItsType) {
    for (const DemoTypedMember& member : kDemoTypedMembers) {
        LibEntry entry;
        ASSERT_GT(lib_find_member(member.name, handle_, &entry), 0) << member.name;
        EXPECT_EQ(entry.type, member.type) << member.name;
        GfxSetVideoMode(kGfxMode640x480);
        GfxMoveTo(100, 60);
        ASSERT_EQ(lib_show_member(member.name, kGfxAtPosition | kGfxKeepPalette | 4, handle_), 0) << member.name;
        EXPECT_EQ(compare_at(100, 60), "same") << member.name;
        EXPECT_EQ(screen(100 + kDemoMemberPictureWidth, 60), 0) << member.name;
    }
    // Plain data and missing members.
    EXPECT_EQ(lib_show_member("vorn.pal", 0, handle_), kLibNotFound);
    int sup = lib_open("D:\\dalvek\\lib\\sup.lib");
    ASSERT_NE(sup, 0);
    EXPECT_EQ(lib_show_member("vorn.pal", 0, sup), kLibBadMember);
    lib_close(sup);
}

// Each specific call must show only its own types, returning kLibOk and the full picture at (0,
// 0). Every other member gives kLibBadMember, and a missing name gives kLibNotFound.
TEST_F(LibPicturesTest, EachCallTakesOnlyItsOwnTypes) {
    using Call = int (*)(const char*, int, int);
    struct Case {
        const char* what;
        Call call;
        std::vector<const char*> takes;
    } cases[] = {
        {"lib_show_pcx", lib_show_pcx, {"types.pcx"}},
        {"lib_show_gif", lib_show_gif, {"types.gif"}},
        {"lib_show_pixel_runs", lib_show_pixel_runs, {"types.pxr"}},
        {"lib_show_packed_pixel_runs", lib_show_packed_pixel_runs, {"types.pkr"}},
        {"lib_play_flic", [](const char* name, int flags, int handle) { return lib_play_flic(name, 0, flags, handle); },
         {"types.fli", "types.flc"}},
    };
    for (const Case& c : cases) {
        for (const DemoTypedMember& member : kDemoTypedMembers) {
            bool takes = false;
            for (const char* name : c.takes) takes = takes || std::string(name) == member.name;
            GfxSetVideoMode(kGfxMode640x480);
            int result = c.call(member.name, kGfxKeepPalette, handle_);
            EXPECT_EQ(result, takes ? kLibOk : kLibBadMember) << c.what << " " << member.name;
            if (takes) {
                EXPECT_EQ(compare_at(0, 0), "same") << c.what << " " << member.name;
            }
        }
        EXPECT_EQ(c.call("absent.gif", 0, handle_), kLibNotFound) << c.what;
    }
}

TEST_F(LibPicturesTest, FilmsPlayTheirFirstFramesAtTheFilmsPace) {
    uint64_t before = clock_now_us();
    // With 1 as the frame argument only the first frame is drawn, a plain fill of index 1, and the
    // clock does not move.
    ASSERT_EQ(lib_play_flic("types.flc", 1, kGfxKeepPalette, handle_), kLibOk);
    EXPECT_EQ(screen(0, 0), 1);   // the first frame is filled with index 1
    EXPECT_EQ(clock_now_us(), before);
    ASSERT_EQ(lib_play_flic("types.flc", 0, kGfxKeepPalette, handle_), kLibOk);
    EXPECT_EQ(compare_at(0, 0), "same");
    // With 0 the film plays through to the last frame, which matches the picture. Three frames
    // wait twice, so the clock advances 2 x 66 ms.
    EXPECT_EQ(clock_now_us() - before, 2 * 66000u);   // three frames, 66 ms apart
}

TEST_F(LibPicturesTest, PicturesGoIntoAnOpenOffScreenPage) {
    std::vector<uint8_t> pixels(kDemoMemberPictureWidth * kDemoMemberPictureHeight, 0xEE);
    // The page's pixels live in this vector, so after each show the test compares them directly.
    // Every byte starts as 0xEE, so any byte not drawn shows up.
    int page = GfxDefineVirtualPage(pixels.data(), pixels.size(), kDemoMemberPictureWidth, kDemoMemberPictureHeight);
    ASSERT_GT(page, 0);
    std::vector<uint8_t> picture = demo_member_picture();
    for (const char* name : {"types.pcx", "types.gif", "types.pxr", "types.pkr"}) {
        std::fill(pixels.begin(), pixels.end(), 0xEE);
        GfxOpenVirtualPage(page);
        ASSERT_EQ(lib_show_member(name, kGfxKeepPalette, handle_), 0) << name;
        GfxCloseVirtualPage();
        EXPECT_EQ(pixels, picture) << name;
        // While the off-screen page is open, nothing is drawn on the screen, whose first pixel
        // stays 0. Only the still-picture types are checked here.
        EXPECT_EQ(screen(0, 0), 0) << name;
    }
    GfxReleaseVirtualPage(page);
}
