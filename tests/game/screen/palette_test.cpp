/*
 * Tests reading and writing JASC palettes, building a colour cube, loading archive palettes onto
 * the device, the nearest-colour search, standard-colour resolution, and the saved palette slots.
 * Each entry takes four bytes in a buffer, so a buffer's size in bytes limits how many entries it
 * can hold. The kept palettes loaded by load_kept_palettes are compared byte for byte against the
 * demo DAC tables. The slot test needs save_palette_slot before restore_palette_slot, and a slot
 * is emptied by its first restore.
 */
#include "game/screen/palettes.h"

#include <gtest/gtest.h>

#include <string>

#include "demo/demo_palettes.h"
#include "game/screen/pictures.h"
#include "tests/game/screen/two_d_fixture.h"

namespace {

// Builds JASC text with a declared entry count and a separate number of entry lines, so the header
// and body can disagree; entry i reads red i*4, green 8, blue 252.
std::string jasc(int count, int lines) {
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(count) + "\r\n";
    for (int i = 0; i < lines; ++i) text += std::to_string(i * 4) + " 8 252\r\n";
    return text;
}

class PaletteTest : public DemoDriveFixture {};

TEST_F(PaletteTest, JascFilesAreCheckedAgainstTheirBufferInEntries) {
    struct Case {
        std::string text;
        size_t buffer_bytes;
        int expected;
    } cases[] = {
        {jasc(16, 16), 1024, 16},
        {jasc(300, 300), 1024, 0},           // more than 256 entries
        {jasc(20, 20), 64, 0},               // 20 entries need 80 bytes
        {jasc(16, 16), 64, 16},              // exactly fits
        {jasc(16, 15), 1024, 0},             // a line short
        {"JASC-PAX\r\n0100\r\n1\r\n1 2 3\r\n", 1024, 0},
        {"JASC-PAL\r\n0200\r\n1\r\n1 2 3\r\n", 1024, 0},
        {"JASC-PAL\r\n0100\r\n1\r\n1 2\r\n", 1024, 0},
    };
    // Each case is written as P.PAL in the current folder and read back as C:\P.PAL. The result is
    // the entry count, or 0 for more than 256 entries, more entries than buffer_bytes / 4, missing
    // lines, a wrong magic or version, or an entry with only two numbers.
    for (const Case& c : cases) {
        current_.write("P.PAL", c.text);
        uint8_t buffer[1024] = {};
        EXPECT_EQ(read_jasc_palette_file("C:\\P.PAL", buffer, c.buffer_bytes), c.expected) << c.text.substr(0, 30);
    }
    uint8_t buffer[1024];
    std::memset(buffer, 0xEE, sizeof buffer);
    current_.write("P.PAL", jasc(2, 2));
    // Entry 1 of jasc(2, 2) is "4 8 252", so bytes 4 to 6 hold 4, 8 and 252, and byte 7 keeps its
    // 0xEE fill.
    ASSERT_EQ(read_jasc_palette_file("C:\\P.PAL", buffer, sizeof buffer), 2);
    EXPECT_EQ(buffer[4], 4);
    EXPECT_EQ(buffer[6], 252);
    EXPECT_EQ(buffer[7], 0xEE);  // the fourth byte is not touched
}

TEST_F(PaletteTest, WrittenFilesReadBackAndTheCubeFillsItsEntries) {
    uint8_t cube[8 * 4] = {};
    // Seven entries are refused with 0; with eight, the cases show blue changing fastest across
    // entries and red slowest, so entry 1 is blue 127 and entry 4 is red 127.
    EXPECT_EQ(make_colour_cube_palette(cube, 7, 1, 1, 1), 0);
    ASSERT_EQ(make_colour_cube_palette(cube, 8, 1, 1, 1), 1);
    EXPECT_EQ(cube[0 * 4 + 2], 0);
    EXPECT_EQ(cube[1 * 4 + 2], 127);  // blue innermost
    EXPECT_EQ(cube[4 * 4 + 0], 127);  // red outermost
    ASSERT_EQ(write_jasc_palette_file("C:\\CUBE.PAL", cube, 8), 1);
    uint8_t back[8 * 4] = {};
    ASSERT_EQ(read_jasc_palette_file("C:\\CUBE.PAL", back, sizeof back), 8);
    // Only the first three bytes of each entry are compared after the round trip.
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(back[i * 4 + c], cube[i * 4 + c]);
}

TEST_F(PaletteTest, LoadPaletteSetsTheDeviceRangeAndResolvesStandardColours) {
    load_palette("vorn.pal");
    std::vector<uint8_t> dac = demo_palette_dac(kDemoVorn);
    EXPECT_EQ(std::memcmp(vga_dac(), dac.data(), 768), 0);
    // The demo palettes hold the standard colours at their own numbers.
    for (int i = 0; i < kStandardColourCount; ++i) EXPECT_EQ(g_standard_colours[i], i) << i;

    // A device that lets the game set only entries 250 to 255 gets six.
    set_black_palette();
    // Limiting the device to entries 250 and up puts demo entries 0 to 5 into 250 to 255, while
    // 249 keeps the black set just before.
    FakeDevice::first = 250;
    load_palette("vorn.pal");
    EXPECT_EQ(vga_dac()[250 * 3], dac[0]);
    EXPECT_EQ(vga_dac()[255 * 3 + 2], dac[5 * 3 + 2]);
    EXPECT_EQ(vga_dac()[249 * 3 + 2], 0);
}

TEST_F(PaletteTest, MissingPaletteMemberIsFatalError6) {
    EXPECT_EXIT(
        {
            arm_fatal_report();
            load_palette("nothere.pal");
        },
        testing::ExitedWithCode(0), "Error opening file\\.");
}

TEST_F(PaletteTest, NearestColourTiesGoToEntry255ThenTheLowestIndex) {
    uint8_t palette[768] = {};
    // Every entry is red 40, so all tie at distance zero, and entry 255 is returned.
    for (int i = 0; i < 256; ++i) palette[i * 3] = 40;
    set_palette(palette);
    EXPECT_EQ(nearest_dac_colour(40, 0, 0), 255);
    // Entry 255 no longer ties; two entries at distance 1 tie, and the
    // lower index wins.
    std::memset(palette, 0, sizeof palette);
    palette[255 * 3] = 38;
    palette[9 * 3] = 40;
    palette[9 * 3 + 2] = 1;
    palette[12 * 3] = 40;
    palette[12 * 3 + 1] = 1;
    set_palette(palette);
    // Entry 9 differs in blue by 1 and entry 12 in green by 1, while 255 is 2 away in red; 9 wins
    // as the lower tied index.
    EXPECT_EQ(nearest_dac_colour(40, 0, 0), 9);

    std::vector<uint8_t> dac = demo_palette_dac(kDemoLab);
    GfxSetDacRegisters(0, 256, dac.data());
    resolve_standard_colours_from_dac();
    EXPECT_EQ(g_standard_colours[kColourWhite], kColourWhite);
    EXPECT_EQ(g_standard_colours[kColourYellow], kColourYellow);
}

TEST_F(PaletteTest, SlotsAndKeptPalettes) {
    load_kept_palettes();
    std::vector<uint8_t> lab = demo_palette_dac(kDemoLab);
    EXPECT_EQ(std::memcmp(g_lab_palette, lab.data(), 768), 0);
    EXPECT_EQ(std::memcmp(vga_dac(), demo_palette_dac(kDemoDalv).data(), 768), 0);

    set_kept_palette(kKeptLaboratory);
    save_palette_slot(2);
    set_kept_palette(kKeptVorn);
    // Since 99 names no kept palette, the DAC still holds Vorn here.
    set_kept_palette(99);  // other kinds do nothing
    EXPECT_EQ(std::memcmp(vga_dac(), g_vorn_palette, 768), 0);
    restore_palette_slot(2);
    EXPECT_EQ(std::memcmp(vga_dac(), lab.data(), 768), 0);
    set_kept_palette(kKeptVorn);
    restore_palette_slot(2);  // freed by the first restore
    // The second restore finds the slot empty and leaves the Vorn palette in place.
    EXPECT_EQ(std::memcmp(vga_dac(), g_vorn_palette, 768), 0);

    write_text_palette("C:\\TEXT.PAL", g_lab_palette);
    uint8_t back[768] = {};
    read_text_palette("C:\\TEXT.PAL", back);
    EXPECT_EQ(std::memcmp(back, g_lab_palette, 768), 0);
}

}  // namespace
