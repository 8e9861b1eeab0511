/*
 * Tests the shape search path and the file-path helpers. It covers how RwSetShapePath's modes
 * replace, prepend or append entries, the path's length limits, and how RwFindShapeFile searches
 * along the path. The fixture empties the path before and after each test because the path
 * outlives a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/rw_error.h"
#include "engine/files/rw_file_path.h"
#include "engine/files/rw_shape_path.h"
#include "tests/engine/core/engine_test_support.h"

namespace {

class ShapePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        RwSetShapePath("", 1);
        RwTakeLastError();
    }
    void TearDown() override {
        RwSetShapePath("", 1);
        RwTakeLastError();
    }
    static std::string path() {
        char buffer[kRwShapePathBytes];
        RwGetShapePath(buffer);
        return buffer;
    }
};

TEST_F(ShapePathTest, ModesJoinWithSemicolons) {
    // Mode 1 replaces the path, mode 2 puts the name first and mode 3 puts it last, joined with
    // ';'. Prepending to an empty path adds no separator.
    EXPECT_EQ(RwSetShapePath("A", 2), 1);
    EXPECT_EQ(path(), "A");
    RwSetShapePath("B", 1);
    RwSetShapePath("A", 2);
    EXPECT_EQ(path(), "A;B");
    RwSetShapePath("B", 1);
    RwSetShapePath("A", 3);
    EXPECT_EQ(path(), "B;A");
    // Mode 4 is refused with error 2, and a null argument with error 1.
    EXPECT_EQ(RwSetShapePath("A", 4), 0);
    EXPECT_EQ(RwTakeLastError(), 2);
    EXPECT_EQ(RwSetShapePath(nullptr, 1), 0);
    EXPECT_EQ(RwTakeLastError(), 1);
    EXPECT_EQ(RwGetShapePath(nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 1);
}

TEST_F(ShapePathTest, LengthLimits) {
    std::string p1022(1022, 'p'), p1023(1023, 'p');
    EXPECT_EQ(RwSetShapePath(p1022.c_str(), 1), 1);
    EXPECT_EQ(RwSetShapePath(p1023.c_str(), 1), 0);
    EXPECT_EQ(RwTakeLastError(), 9);
    // The refused 1023-character path leaves the previous one in place.
    EXPECT_EQ(path(), p1022);
    RwSetShapePath(std::string(1000, 'a').c_str(), 1);
    EXPECT_EQ(RwSetShapePath(std::string(22, 'b').c_str(), 3), 1);   // 1000 + 22 + 1 = 1023
    // Once the path is 1023 characters long, adding "c" with its separator is refused with error
    // 9.
    EXPECT_EQ(RwSetShapePath("c", 2), 0);
    EXPECT_EQ(RwTakeLastError(), 9);
}

TEST_F(ShapePathTest, FindsAlongThePathOnly) {
    TempDrive drive;
    drive.write_text("A/box.rws", "x");
    drive.write_text("B/ball.rws", "x");
    RwSetShapePath("T:\\A;;T:\\B", 1);   // the empty entry ends the search
    // The found name is the path entry joined with the name as the caller spelled it.
    EXPECT_STREQ(RwFindShapeFile("BOX.RWS"), "T:\\A\\BOX.RWS");
    EXPECT_EQ(RwFindShapeFile("ball.rws"), nullptr);
    RwSetShapePath("T:\\A;T:\\B", 1);
    EXPECT_STREQ(RwFindShapeFile("ball.rws"), "T:\\B\\ball.rws");
    EXPECT_STREQ(RwFindShapeFile("T:\\A\\box.rws"), "T:\\A\\box.rws");   // absolute: not searched
    // A name starting with a backslash counts as absolute and is not searched for along the path.
    EXPECT_EQ(RwFindShapeFile("\\box.rws"), nullptr);
    // A candidate too long for the found-name buffer is skipped.
    std::string long_name(600, 'n');
    EXPECT_EQ(RwFindShapeFile(long_name.c_str()), nullptr);
    RwSetShapePath("", 1);
    // With an empty path nothing is found, even though box.rws exists in A.
    EXPECT_EQ(RwFindShapeFile("box.rws"), nullptr);
}

TEST(FilePathTest, Helpers) {
    // A leading backslash or a letter followed by a colon makes a path absolute. A digit before
    // the colon does not.
    EXPECT_EQ(RwIsAbsolutePath("\\x"), 1);
    EXPECT_EQ(RwIsAbsolutePath("c:x"), 1);
    EXPECT_EQ(RwIsAbsolutePath("1:x"), 0);
    EXPECT_EQ(RwIsAbsolutePath("dir\\x"), 0);
    char out[64];
    EXPECT_STREQ(RwJoinPath(out, "C:\\A", "b.rws"), "C:\\A\\b.rws");
    EXPECT_STREQ(RwAddExtension("C:\\A.B\\name", ".bmp", out), "C:\\A.B\\name.bmp");
    // A name that already has an extension is refused. A dot in a directory name does not count as
    // one.
    EXPECT_EQ(RwAddExtension("C:\\A\\name.ras", ".bmp", out), nullptr);
    char* end = RwBaseName("C:\\DIR\\brick.old.bmp", out);
    EXPECT_STREQ(out, "brick.old");
    // RwBaseName drops the drive, the directories and the last extension, and returns a pointer to
    // the terminator it wrote, here 9 characters after "brick.old" begins.
    EXPECT_EQ(end, out + 9);
    RwBaseName("D:wall.ras", out);
    EXPECT_STREQ(out, "wall");
    EXPECT_EQ(RwEqualIgnoringCase("Wall_1", "wALL_1"), 1);
    EXPECT_EQ(RwEqualIgnoringCase("wall", "walls"), 0);
}

}  // namespace
