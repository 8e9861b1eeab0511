/*
 * Tests how a body's tagged parts get lists of frame matrices from a frame file and step through
 * them. The fixture builds a body whose leg (tag 1) holds a foot (tag 2), and gives the leg a
 * resting translation. Each test writes frame and transform lines with read(), which serves them
 * to load_frame_list from a one-file drive. The tests then inspect the list that each part carries
 * as user data. TearDown frees the lists through the body before the clumps are destroyed.
 */
#include "game/world/monsters/frame_lists.h"

#include <gtest/gtest.h>

#include <cstring>

#include "demo/rwv_writer.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "tests/game/world/test_data_drive.h"
#include "tests/support/fatal_report.h"

namespace {

// A body with parts tagged 1 and 2 (2 inside 1) read from frame files of
// a drive of their own.
class FrameListTest : public testing::Test {
protected:
    void SetUp() override {
        int32_t status = 0;
        ASSERT_EQ(RwOpenEngine("NullDevice", &status, 0, nullptr), 1);
        body = RwCreateClump(8, 8);
        leg = RwCreateClump(8, 8);
        foot = RwCreateClump(8, 8);
        RwSetClumpTag(leg, 1);
        RwSetClumpTag(foot, 2);
        RwAddClumpChild(body, leg);
        RwAddClumpChild(leg, foot);
        Matrix rest;
        RwTranslateMatrix(&rest, 0.0f, 7.0f, 0.0f, kRwReplace);
        RwTransformClump(leg, &rest, kRwReplace);
    }
    void TearDown() override {
        free_frame_lists(body);
        // free_frame_lists has to clear each part's user data as well as free the list, which the
        // leg shows.
        EXPECT_EQ(RwGetClumpUserData(leg), nullptr);
        RwDestroyClump(body);
        RwCloseEngine();
        RwTakeLastError();
    }

    void read(const std::vector<std::string>& lines) {
        // The drive holds only test.rwv, while the load is given the name without its extension.
        drive.open({text_member("test.rwv", lines)});
        load_frame_list(body, "test");
    }

    // A transform whose position row says which frame it came from.
    static RwvTransform marked(int32_t tag, float mark) {
        // The rotation rows are the identity and the position row is (mark, 0, 0), so mark() reads
        // it back from m[3][0].
        return {tag, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {mark, 0, 0}}};
    }
    static FrameList* list(Clump* part) { return static_cast<FrameList*>(RwGetClumpUserData(part)); }
    static float mark(Clump* part, int frame) { return list(part)->matrices[frame].m[3][0]; }

    TestDataDrive drive;
    Clump* body = nullptr;
    Clump* leg = nullptr;
    Clump* foot = nullptr;
};

}  // namespace

TEST_F(FrameListTest, FramesInOrderStepCyclically) {
    read(rwv_lines({{0, {marked(1, 10), marked(2, 20)}}, {1, {marked(1, 11), marked(2, 21)}},
                    {2, {marked(1, 12), marked(2, 22)}}}));
    ASSERT_NE(list(leg), nullptr);
    EXPECT_EQ(list(leg)->count, 3);
    EXPECT_EQ(list(foot)->count, 3);
    // The body carries no tag, so no transform line names it and it gets no list.
    EXPECT_EQ(list(body), nullptr);
    EXPECT_EQ(mark(foot, 2), 22.0f);

    // n frames on from the current one, around the end.
    const struct {
        int32_t n;
        int current;
    } steps[] = {{1, 1}, {2, 0}, {5, 2}, {-1, 1}};
    for (const auto& step : steps) {
        select_frame(leg, step.n);
        EXPECT_EQ(list(leg)->current, step.current) << step.n;
        Matrix m;
        RwGetClumpModellingMatrix(leg, &m);
        EXPECT_EQ(m.m[3][0], 10.0f + step.current) << step.n;
    }
    // The body has no list, and the walk over the hierarchy leaves it be.
    RwForAllClumpsInHierarchyWithInt(body, select_frame, 1);
    // The leg goes from 2 to 0 and is stepped back to 2 by the walk. The foot, never stepped
    // before, goes from 0 to 1.
    EXPECT_EQ(list(leg)->current, 2);
    EXPECT_EQ(list(foot)->current, 1);
}

TEST_F(FrameListTest, AGapRepeatsThePreviousFrame) {
    // The foot's first frame is 2: before it, its own matrix.
    read(rwv_lines({{0, {marked(1, 10)}}, {3, {marked(1, 13), marked(2, 23)}}}));
    // Frames 1 and 2 have no leg line, so they hold frame 0's mark of 10.
    EXPECT_EQ(list(leg)->count, 4);
    EXPECT_EQ(mark(leg, 1), 10.0f);
    EXPECT_EQ(mark(leg, 2), 10.0f);
    EXPECT_EQ(mark(leg, 3), 13.0f);
    EXPECT_EQ(list(foot)->count, 4);
    // Before its first line at frame 3, the foot's frames are its own identity modelling matrix,
    // with x at 0.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(mark(foot, frame), 0.0f) << frame;
    EXPECT_EQ(mark(foot, 3), 23.0f);
}

TEST_F(FrameListTest, NegativeAndUnusableFramesAreRefused) {
    read(rwv_lines({{-1, {marked(1, 99)}}, {0, {marked(1, 10)}}, {-5, {marked(1, 98), marked(2, 98)}},
                    {40000, {marked(2, 97)}}, {1, {marked(1, 11)}}}));
    // The frames -1, -5 and 40000 are dropped, which leaves only frames 0 and 1. The foot appeared
    // only in dropped frames, so it gets no list.
    EXPECT_EQ(list(leg)->count, 2);
    EXPECT_EQ(mark(leg, 0), 10.0f);
    EXPECT_EQ(mark(leg, 1), 11.0f);
    EXPECT_EQ(list(foot), nullptr);
}

TEST_F(FrameListTest, ReadingStopsAtTheFirstLineThatIsNeither) {
    std::vector<std::string> lines = {"FRAME 0", "Transform 1 1 0 0 0 1 0 0 0 1 10 0 0",
                                      "transform 9 1 0 0 0 1 0 0 0 1 90 0 0",  // no part carries tag 9
                                      "transform 2 1 0 0 0 1 0 0 0 1 nan 0 0",  // no number to use
                                      "frame 1", "transform 2 1 0 0 0 1 0 0 0 1 21 0 0"};
    read(lines);
    // The uppercase keywords are read, but frame 1 is never reached, so the leg keeps one frame
    // and the foot none.
    EXPECT_EQ(list(leg)->count, 1);
    EXPECT_EQ(list(foot), nullptr);
}

TEST_F(FrameListTest, APartWithoutFramesIsSkipped) {
    FrameList empty = {0, 0, nullptr};
    RwSetClumpUserData(foot, &empty);
    Matrix before;
    RwGetClumpModellingMatrix(foot, &before);
    // select_frame hands back the clump it was given, as the hierarchy walk expects, and leaves
    // the matrix byte for byte unchanged.
    EXPECT_EQ(select_frame(foot, 3), foot);
    Matrix after;
    RwGetClumpModellingMatrix(foot, &after);
    EXPECT_EQ(std::memcmp(before.m, after.m, sizeof before.m), 0);
    // This is cleared so that TearDown's free_frame_lists never reaches this list on the stack.
    RwSetClumpUserData(foot, nullptr);
}

using FrameListDeathTest = FrameListTest;

TEST_F(FrameListDeathTest, AMissingFrameFileIsFatalError6) {
    drive.open({});
    // In the child process, the armed fatal report turns the missing file into exit code 0 after
    // printing the screen message that the pattern matches.
    EXPECT_EXIT(
        {
            fatal_report::arm();
            load_frame_list(body, "ragno");
        },
        testing::ExitedWithCode(0), "screen: \\[Error opening file\\.\\]");
}
