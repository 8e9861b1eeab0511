/*
 * Tests read_catalogues, which fills global tables from the twelve .inf catalogues, the leading
 * number of each line picking its entry. Every test opens a drive holding the given catalogues
 * plus empty ones for the rest, then reads. SetUp zeroes the tables and the tree-kind count first,
 * because entries persist from one read to the next, and one test depends on that. A death test
 * leaves a catalogue out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/world/rooms/catalogues.h"
#include "tests/game/world/test_data_drive.h"
#include "tests/support/fatal_report.h"

namespace {

// Index 10 is ter.inf, the one the death test erases.
const char* const kFiles[] = {"par.inf", "pav.inf", "sof.inf", "qua.inf", "tap.inf", "opp.inf",
                              "opa.inf", "ogp.inf", "ogs.inf", "pmo.inf", "ter.inf", "alb.inf"};

// All twelve catalogues, empty unless given.
std::vector<ArchiveMember> catalogues(const std::vector<ArchiveMember>& given) {
    // Given members come first, in their order; every catalogue not given gets an empty text
    // member, so the only one missing is one a test removes.
    std::vector<ArchiveMember> members = given;
    for (const char* name : kFiles) {
        bool found = false;
        for (const ArchiveMember& member : given) found = found || member.name == name;
        if (!found) members.push_back(text_member(name, {}));
    }
    return members;
}

class CataloguesTest : public testing::Test {
protected:
    void SetUp() override {
        std::memset(g_wall_textures, 0, sizeof g_wall_textures);
        std::memset(g_carpets, 0, sizeof g_carpets);
        std::memset(g_floor_objects, 0, sizeof g_floor_objects);
        std::memset(g_building_models, 0, sizeof g_building_models);
        std::memset(g_tree_kinds, 0, sizeof g_tree_kinds);
        g_tree_kind_count = 0;
    }
    void read(const std::vector<ArchiveMember>& given) {
        drive.open(catalogues(given));
        read_catalogues();
    }
    TestDataDrive drive;
};

}  // namespace

TEST_F(CataloguesTest, NumbersPickTheEntryInAnyOrder) {
    read({text_member("par.inf", {
                                     "# walls",
                                     "7 brick07 2.5 3",
                                     "Wall textures follow",
                                     "  3 stone 0 0",
                                     "7 brick08 1.5",        // keeps the second value of the line before
                                     "209 last 1 1",
                                     "210 outside 1 1",      // past the table
                                     "-1 negative 1 1",
                                     "5 name_longer_than15 1 1",
                                     "4 tail 4 4",           // the last line, without its line end
                                 },
                         false)});
    EXPECT_STREQ(g_wall_textures[7].name, "brick08");
    EXPECT_FLOAT_EQ(g_wall_textures[7].first, 1.5f);
    EXPECT_FLOAT_EQ(g_wall_textures[7].second, 3.0f);
    // Leading spaces are allowed in par.inf, unlike alb.inf, where a line must start with a digit.
    EXPECT_STREQ(g_wall_textures[3].name, "stone");
    EXPECT_STREQ(g_wall_textures[209].name, "last");
    // A name over 15 characters leaves entry 5 empty.
    EXPECT_STREQ(g_wall_textures[5].name, "");
    // In par.inf a last line without its line end is still read, unlike in alb.inf.
    EXPECT_STREQ(g_wall_textures[4].name, "tail");
    EXPECT_STREQ(g_wall_textures[0].name, "");
}

TEST_F(CataloguesTest, AnotherPlayCycleReadsOverTheOldEntries) {
    read({text_member("par.inf", {"1 old 2 3", "2 gone 1 1"})});
    read({text_member("par.inf", {"1 new"})});
    EXPECT_STREQ(g_wall_textures[1].name, "new");
    // The line "1 new" gives no values, so 2.0 from the first read stays; entry 2 is absent from
    // the new file and keeps gone.
    EXPECT_FLOAT_EQ(g_wall_textures[1].first, 2.0f);
    EXPECT_STREQ(g_wall_textures[2].name, "gone");
}

TEST_F(CataloguesTest, EachFileHasItsOwnLayout) {
    read({
        text_member("tap.inf", {"12 carpet01 unused_second 1.5 2.5"}),
        text_member("ogp.inf", {"200 chair_big_01.rwo"}),
        text_member("pmo.inf", {"8 wall8 6 4 plain8 2.5 3 door8 3.5 3 gap8 1.5 2.2", "29 w 1 1 p 2 2",
                                "30 outside 1 1 p 1 1 d 1 1 g 1 1"}),
    });
    // The tap.inf layout is a number, two names and two values, so second takes the line's last
    // value, 2.5.
    EXPECT_STREQ(g_carpets[12].first_name, "carpet01");
    EXPECT_STREQ(g_carpets[12].second_name, "unused_second");
    EXPECT_FLOAT_EQ(g_carpets[12].second, 2.5f);
    EXPECT_STREQ(g_floor_objects[200].name, "chair_big_01.rwo");
    // A pmo.inf line gives a name and two values for each of up to four parts.
    const BuildingModelEntry& model = g_building_models[8];
    EXPECT_STREQ(model.parts[0].name, "wall8");
    EXPECT_FLOAT_EQ(model.parts[0].second, 4.0f);
    EXPECT_STREQ(model.parts[1].name, "plain8");
    EXPECT_FLOAT_EQ(model.parts[1].first, 2.5f);
    EXPECT_STREQ(model.parts[2].name, "door8");
    EXPECT_STREQ(model.parts[3].name, "gap8");
    EXPECT_FLOAT_EQ(model.parts[3].second, 2.2f);
    // Entry 29 gives only two parts, so part 2's name stays empty.
    EXPECT_FLOAT_EQ(g_building_models[29].parts[1].second, 2.0f);
    EXPECT_STREQ(g_building_models[29].parts[2].name, "");
}

TEST_F(CataloguesTest, TreeKindsCountOnlyLinesStartingWithADigit) {
    std::vector<std::string> lines = {"# trees", "0 pine pine_b 1.5 6", " 1 blank_first x 1 1", "x 1 letter 1 1",
                                      "7 oak oak_b 2 5", "3 much_too_long_a_name x 1 1"};
    for (int i = 0; i < 25; ++i) lines.push_back("9 filler f 1 1");
    lines.push_back("5 tail t 1 1");  // without its line end: not used
    read({text_member("alb.inf", lines, false)});
    // Only pine, oak and the fillers are stored, stopping at kTreeKindSlots; kinds go in line
    // order, not by their numbers, so oak, numbered 7, is kind 1.
    EXPECT_EQ(g_tree_kind_count, kTreeKindSlots);
    EXPECT_STREQ(g_tree_kinds[0].first_name, "pine");
    EXPECT_FLOAT_EQ(g_tree_kinds[0].second, 6.0f);
    EXPECT_STREQ(g_tree_kinds[1].first_name, "oak");
    EXPECT_STREQ(g_tree_kinds[2].first_name, "filler");

    read({text_member("alb.inf", {"1 a b 1 1", "2 c d 1 1", "3 tail t 1 1"}, false)});
    // Here the unended last line is dropped, leaving two.
    EXPECT_EQ(g_tree_kind_count, 2);
}

using CataloguesDeathTest = CataloguesTest;

TEST_F(CataloguesDeathTest, AMissingCatalogueIsFatalError6) {
    std::vector<ArchiveMember> members = catalogues({});
    members.erase(members.begin() + 10);  // ter.inf
    drive.open(members);
    // The child arms fatal_report before reading; the test expects exit code 0 and "Error opening
    // file." in its error output.
    EXPECT_EXIT(
        {
            fatal_report::arm();
            read_catalogues();
        },
        testing::ExitedWithCode(0), "Error opening file\\.");
}
