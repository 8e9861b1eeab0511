// The driver's table, display open and probe, modes, queries, controls,
// palette and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "drivers/rez8/rez8_driver.h"
#include "drivers/rez8/rez8_palette.h"
#include "kits/graphics/gfx_modes.h"
#include "platform/vga_text_font.h"
#include "tests/drivers/rez8/rez8_test_support.h"

using rez8_test::DriverTest;

namespace {

// The driver marks each option it took by setting kRwOptionAccepted in the option's key.
bool marked(const DisplayOption& option) { return static_cast<uint32_t>(option.key) & kRwOptionAccepted; }

}  // namespace

TEST(Rez8DriverTable, FillsTheValuesAndARendererForEveryKindMaterialsMake) {
    DeviceTable table{};
    ASSERT_EQ(rez8_driver_init(&table), 1);
    EXPECT_EQ(table.depth, 8);
    EXPECT_EQ(table.maxPolygonVertices, kRez8MaxPolygonVertices);
    EXPECT_EQ(table.textureWidth, 64);
    EXPECT_EQ(table.textureHeight, 64);
    EXPECT_EQ(table.deviceFlags, 0);
    // Exactly these fourteen kinds get a renderer, in both the plain and the sorted tables; every
    // other kind below kRwRendererKinds stays null.
    const int kinds[] = {0, 1, 4, 5, 8, 9, 12, 13, 14, 15, 20, 21, 22, 23};
    for (int kind = 0; kind < kRwRendererKinds; ++kind) {
        bool made = std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
        EXPECT_EQ(table.renderPolygon[kind] != nullptr, made) << kind;
        EXPECT_EQ(table.renderPolygonSorted[kind] != nullptr, made) << kind;
    }
    // Each operation is cast to void* so that operations of different types fit in one list.
    for (auto operation : {reinterpret_cast<void*>(table.createCamera), reinterpret_cast<void*>(table.showRectangle),
                           reinterpret_cast<void*>(table.transformVertices), reinterpret_cast<void*>(table.setPalette),
                           reinterpret_cast<void*>(table.paletteChanged), reinterpret_cast<void*>(table.convertRaster)})
        EXPECT_NE(operation, nullptr);
    const DeviceCaps* caps = nullptr;
    ASSERT_EQ(table.query(kRwQueryCaps, &caps, sizeof caps), 1);
    EXPECT_STREQ(caps->name, "REZ8DDOS");
    // The caps query writes a pointer, so a buffer smaller than one is refused.
    EXPECT_EQ(table.query(kRwQueryCaps, &caps, 4), 0);   // too small for a pointer here
}

TEST(Rez8DriverTable, TheDisplayOpensInTheModesItHasAndMarksTheOptionsItTook) {
    struct Case {
        std::vector<DisplayOption> options;
        int32_t opened;
        int width, height;
        std::vector<bool> marks;
    };
    // Each case gives the options, whether the display opens, the screen size left behind and
    // which options end up marked. An option the driver does not take stays unmarked without
    // stopping the open. Sizes or depths it has no mode for fail the open and mark nothing.
    const Case cases[] = {
        {{{1003, 8}, {1001, 640}, {1002, 480}}, 1, 640, 480, {true, true, true}},
        {{{1001, 320}, {1002, 200}}, 1, 320, 200, {true, true}},
        {{{1, 0}}, 1, 640, 480, {true}},
        {{{1001, 640}, {1002, 480}, {1004, 2}}, 1, 640, 480, {true, true, false}},
        {{{1001, 800}, {1002, 600}}, 0, 0, 0, {false, false}},
        {{{1003, 16}}, 0, 0, 0, {false}},
    };
    for (const Case& c : cases) {
        // Resetting between cases keeps one case's mode from showing up in the next case's width
        // and height.
        vga_reset();
        DeviceTable table{};
        rez8_driver_init(&table);
        std::vector<DisplayOption> probe = c.options, open = c.options;
        int32_t status = -1;
        // Probe and open get separate copies of the options, so each one's marks are checked on
        // their own.
        EXPECT_EQ(table.probeDisplay(&table, &status, static_cast<int32_t>(probe.size()), probe.data()), c.opened);
        EXPECT_FALSE(vga_is_graphics()) << "a probe leaves the screen alone";
        status = -1;
        EXPECT_EQ(table.openDisplay(&table, &status, static_cast<int32_t>(open.size()), open.data()), c.opened);
        // status is 0 after a successful open and 1 after a refused one.
        EXPECT_EQ(status, c.opened ? 0 : 1);
        EXPECT_EQ(vga_width(), c.width);
        EXPECT_EQ(vga_height(), c.height);
        for (size_t i = 0; i < c.marks.size(); ++i) {
            EXPECT_EQ(marked(open[i]), c.marks[i]) << "option " << i;
            EXPECT_EQ(marked(probe[i]), c.marks[i]) << "option " << i;
        }
        table.closeDisplay(&table);
    }
    vga_reset();
}

TEST_F(DriverTest, QueriesAnswerTheDepthPaletteRangeAndScreenSize) {
    int32_t value = 0;
    // The depth query needs four bytes; two are refused below.
    EXPECT_EQ(table_.query(kRwQueryDepth, &value, 4), 1);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(table_.query(kRwQueryPaletteSettable, &value, 4), 1);
    EXPECT_NE(value, 0);
    EXPECT_EQ(table_.query(kRwQueryFirstPaletteEntry, &value, 4), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(table_.query(kRwQueryLastPaletteEntry, &value, 4), 1);
    EXPECT_EQ(value, 255);
    // The game asks for the screen size with two bytes.
    int16_t small[2] = {-1, -1};
    EXPECT_EQ(table_.query(kRwQueryScreenWidth, &small[0], 2), 1);
    EXPECT_EQ(table_.query(kRwQueryScreenHeight, &small[1], 2), 1);
    EXPECT_EQ(small[0], 640);
    EXPECT_EQ(small[1], 480);
    EXPECT_EQ(table_.query(kRwQueryScreenWidth, &value, 4), 1);
    EXPECT_EQ(value, 640);
    // The screen size accepts two or four bytes but refuses one, and the unknown query 999 returns
    // 0.
    EXPECT_EQ(table_.query(kRwQueryScreenWidth, &value, 1), 0);
    EXPECT_EQ(table_.query(kRwQueryDepth, &value, 2), 0);
    EXPECT_EQ(table_.query(999, &value, 4), 0);
}

TEST_F(DriverTest, TheModeListIsReadAndSetAsTheGameSelectsModes) {
    int32_t count = 0;
    ASSERT_EQ(table_.query(kRwQueryModeCount, &count, 4), 1);
    // The mode list has three entries, each read by index into a Rez8ModeRecord.
    ASSERT_EQ(count, 3);
    // The game's search: the first 8-bit mode of the wanted size.
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i) {
        Rez8ModeRecord record{};
        ASSERT_EQ(control(kRez8ControlDescribeMode, i, &record, sizeof record), 1);
        if (record.width == 320 && record.height == 200 && record.depth == 8) found = i;
    }
    ASSERT_GE(found, 0);
    Rez8ModeRecord record{};
    control(kRez8ControlDescribeMode, found, &record, sizeof record);
    // kit_mode ties the record to the graphics kit. After the set, adopting reports that same
    // mode, so the kit sees the switch.
    EXPECT_EQ(record.kit_mode, kGfxMode320x200);
    ASSERT_EQ(control(kRez8ControlSetMode, found, nullptr, 0), 1);
    EXPECT_EQ(vga_width(), 320);
    EXPECT_EQ(vga_height(), 200);
    EXPECT_EQ(GfxSetVideoMode(kGfxModeAdopt), kGfxMode320x200);
    int16_t width = 0;
    table_.query(kRwQueryScreenWidth, &width, 2);
    EXPECT_EQ(width, 320);
    // Index count is one past the list and is refused, as is a 19-byte record buffer; the mode
    // stays 320 x 200.
    EXPECT_EQ(control(kRez8ControlSetMode, count, nullptr, 0), 0);
    EXPECT_EQ(control(kRez8ControlDescribeMode, 0, &record, 19), 0);
    EXPECT_EQ(vga_width(), 320);
}

TEST_F(DriverTest, PaletteEntriesGoToTheDacAndComeBackAsItHoldsThem) {
    // 8-bit values in, 6-bit in the DAC, 8-bit again on the way out.
    uint8_t entries[3 * 4] = {255, 128, 0, 9, 4, 8, 12, 9, 200, 100, 50, 9};
    ASSERT_EQ(table_.setPalette(10, 3, entries), 1);
    // Entry 10 starts at DAC byte 30. The values 255, 128 and 0 are held as 63, 32 and 0.
    EXPECT_EQ(vga_dac()[30], 63);
    EXPECT_EQ(vga_dac()[31], 32);
    EXPECT_EQ(vga_dac()[32], 0);
    uint8_t back[3 * 4];
    std::memset(back, 0x77, sizeof back);
    ASSERT_EQ(table_.getPalette(10, 3, back), 1);
    EXPECT_EQ(back[0], 255);
    // 6-bit 32 reads back as 130 rather than the 128 put in, and 63 reads back as 255.
    EXPECT_EQ(back[1], 130);
    EXPECT_EQ(back[2], 0);
    EXPECT_EQ(back[3], 0x77) << "the fourth byte is not the driver's";
    EXPECT_EQ(back[4], 4);
    // Entries past 255 are dropped; nonsense is refused.
    EXPECT_EQ(table_.setPalette(254, 3, entries), 1);
    EXPECT_EQ(vga_dac()[254 * 3], 63);
    // A start of 256, a count of 0 and a negative start all return 0.
    EXPECT_EQ(table_.setPalette(256, 1, entries), 0);
    EXPECT_EQ(table_.setPalette(0, 0, entries), 0);
    EXPECT_EQ(table_.getPalette(-1, 1, back), 0);
}

TEST_F(DriverTest, ColoursMatchTheNearestPaletteEntryAndDeviceColoursRoundTrip) {
    rez8_test::use_ramp_palette();
    uint8_t near_red[3] = {255, 6, 0};
    // 255, 6, 0 lies nearest the ramp's full red, entry 127.
    EXPECT_EQ(table_.nearestColorIndex(near_red), 127);
    float grey[3] = {0.5f, 0.5f, 0.5f};
    int32_t index = control(kRez8ControlColour, 0, grey, sizeof grey);
    EXPECT_EQ(index, 32);   // 6-bit 32 reads as 130, the closest to 128
    float blue[3] = {0.0f, 0.0f, 1.0f};
    EXPECT_EQ(control(kRez8ControlColour, 0, blue, sizeof blue), 255);
    // The colour control takes three floats, and an 8-byte buffer is refused.
    EXPECT_EQ(control(kRez8ControlColour, 0, blue, 8), 0);
    // Equal distances go to the lowest entry: black is entry 0, not 64.
    float black[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(control(kRez8ControlColour, 0, black, sizeof black), 0);

    int32_t words[3] = {65535, 32768, 0}, back[3] = {};
    uint32_t device = table_.colorToDevice(words);
    // A device colour is 0xRRGGBB, built from the high byte of each 16-bit channel: 65535 gives ff
    // and 32768 gives 80.
    EXPECT_EQ(device, 0xff8000u);
    table_.deviceToColor(device, back);
    EXPECT_EQ(back[0], 65535);
    // Going back, each byte is multiplied by 257, so 0x80 returns 32896, not the 32768 put in.
    EXPECT_EQ(back[1], 128 * 257);
    EXPECT_EQ(back[2], 0);
}

TEST_F(DriverTest, ShadeTablesFollowEveryPaletteChangeWhoeverMadeIt) {
    rez8_test::use_ramp_palette();
    // Shade table level n maps each palette index to an entry. Level 31 keeps white at 63, and
    // level 0 turns it to black 0.
    uint8_t white_level_15 = rez8_shade_table(15)[63];
    EXPECT_EQ(rez8_shade_table(31)[63], 63);
    EXPECT_EQ(rez8_shade_table(0)[63], 0);
    // White at level 15 is 123, as near to grey 30 (121) as to 31 (125):
    // the lower entry wins.
    EXPECT_EQ(white_level_15, 30);
    // The build count shows each time the tables are rebuilt.
    uint32_t builds = rez8_shade_table_builds();

    // Through the driver: every grey but black turned into one blue.
    std::vector<uint8_t> entries(64 * 4, 0);
    for (int i = 1; i < 64; ++i) entries[i * 4 + 2] = 160;
    ASSERT_EQ(table_.setPalette(0, 64, entries.data()), 1);
    // One paletteChanged after setPalette gives exactly one rebuild, and the blue palette moves
    // white's level-15 entry.
    table_.paletteChanged(nullptr);
    EXPECT_NE(rez8_shade_table(15)[63], white_level_15);
    EXPECT_EQ(rez8_shade_table_builds(), builds + 1);

    // Through the graphics kit, behind the driver's back: seen at the next
    // camera update or colour request.
    std::vector<uint8_t> dac = rez8_test::ramp_dac();
    // Writing the DAC through the kit tells the driver nothing. The next colour request finds the
    // change and rebuilds, which puts the level-15 entry back to 30.
    GfxSetDacRegisters(0, 256, dac.data());
    float white[3] = {1.0f, 1.0f, 1.0f};
    EXPECT_EQ(control(kRez8ControlColour, 0, white, sizeof white), 63);
    EXPECT_EQ(rez8_shade_table(15)[63], white_level_15);
    EXPECT_EQ(rez8_shade_table_builds(), builds + 2);
    // Asking again without a change builds nothing.
    control(kRez8ControlColour, 0, white, sizeof white);
    rez8_shade_table(3);
    EXPECT_EQ(rez8_shade_table_builds(), builds + 2);
}

TEST_F(DriverTest, TextIsDrawnInTheFontOnItsBackgroundOrOverTheScreen) {
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) screen(x, y) = 7;
    Rez8TextRecord record{};
    record.x = 8;
    record.y = 4;
    std::strcpy(record.text, "I");
    record.colour = 15;
    record.background = 1;
    ASSERT_EQ(control(kRez8ControlText, &record), 1);
    const uint8_t* glyph = vga_font_glyph('I');
    // Glyph rows are bytes with the leftmost pixel in the top bit. Set bits take colour 15, and
    // clear bits take the background 1.
    for (int y = 0; y < kVgaFontHeight; ++y)
        for (int x = 0; x < kVgaFontWidth; ++x)
            ASSERT_EQ(screen(8 + x, 4 + y), (glyph[y] & (0x80 >> x)) ? 15 : 1) << x << "," << y;
    // Columns 7 and 16, either side of the glyph, keep the screen's 7.
    EXPECT_EQ(screen(7, 4), 7);
    EXPECT_EQ(screen(16, 4), 7);
    record.x = 20;
    // A background of -1 leaves clear bits showing the screen beneath.
    record.background = -1;
    ASSERT_EQ(control(kRez8ControlText, &record), 1);
    for (int y = 0; y < kVgaFontHeight; ++y)
        for (int x = 0; x < kVgaFontWidth; ++x)
            ASSERT_EQ(screen(20 + x, 4 + y), (glyph[y] & (0x80 >> x)) ? 15 : 7) << x << "," << y;
    // Off the screen's edges: clipped.
    record.x = 636;
    record.y = 470;
    std::strcpy(record.text, "WW");
    // Text running past the screen's right and bottom is cut, and the call still returns 1; a
    // 23-byte buffer is refused.
    EXPECT_EQ(control(kRez8ControlText, &record), 1);
    EXPECT_EQ(control(kRez8ControlText, 0, &record, 23), 0);
}
