/*
 * Checks opening and closing the engine: the order of modules seen through an observer, a failed
 * module stopping the open, close refusing when nothing is open, close releasing every free-list
 * block, the shape path read at open, and the error, info and parameter calls. The observer
 * records each open and close call in g_calls and fails the module named in g_fail;
 * ModuleOrderTest installs it after EngineTest's set-up and removes it before EngineTest's
 * teardown. Tests that change engine-wide settings put them back before they end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_modules.h"
#include "engine/files/rw_shape_path.h"
#include "tests/engine/core/engine_test_support.h"

namespace {

// Shared by the observer and the tests, and cleared by ModuleOrderTest before each test.
std::vector<std::string> g_calls;
std::string g_fail;

// Returning 0 with error 3 set makes the open stop at that module; closes always succeed.
int32_t observe(const char* module, bool opening) {
    g_calls.push_back(std::string(opening ? "open " : "close ") + module);
    if (opening && g_fail == module) {
        RwSetLastError(3);
        return 0;
    }
    return 1;
}

class ModuleOrderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
        g_fail.clear();
        RwSetModuleObserver(observe);
    }
    void TearDown() override {
        // Removed before EngineTest closes any engine left open, so that close is not recorded
        // after the test has ended.
        RwSetModuleObserver(nullptr);
        EngineTest::TearDown();
    }
};

// Builds the expected call strings from the module table, in the table's own order.
std::vector<std::string> names(const RwModule* modules, int n, const char* prefix) {
    std::vector<std::string> out;
    for (int i = 0; i < n; i++) out.push_back(std::string(prefix) + modules[i].name);
    return out;
}

TEST_F(ModuleOrderTest, OpensInTableOrderAndClosesInCloseOrder) {
    open_null_engine();
    int n_open = 0, n_close = 0;
    const RwModule* opened = RwModulesInOpenOrder(&n_open);
    const RwModule* closed = RwModulesInCloseOrder(&n_close);
    EXPECT_EQ(g_calls, names(opened, n_open, "open "));
    // The open starts with the square-root tables, while the close starts with splines and ends
    // with the square-root tables.
    EXPECT_EQ(std::string(opened[0].name), "square-root tables");
    g_calls.clear();
    ASSERT_EQ(RwCloseEngine(), 1);
    EXPECT_EQ(g_calls, names(closed, n_close, "close "));
    EXPECT_EQ(std::string(closed[0].name), "splines");
    EXPECT_EQ(std::string(closed[n_close - 1].name), "square-root tables");
    // Every module that opens also closes.
    for (int i = 0; i < n_open; i++) {
        bool found = false;
        for (int k = 0; k < n_close; k++) found = found || std::strcmp(opened[i].name, closed[k].name) == 0;
        EXPECT_TRUE(found) << opened[i].name;
    }
}

TEST_F(ModuleOrderTest, FailedModuleStopsTheOpenAndTheCloseRefuses) {
    ScopedEnv path("PATH", "");
    // Fails the third module in open order.
    g_fail = "matrices";
    int32_t status = 0;
    EXPECT_EQ(RwOpenEngine("NullDevice", &status, 0, nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 3);
    // Only the modules up to the failing one are opened, and no close is reported for the two that
    // had opened before it.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"open square-root tables", "open binary chunks", "open matrices"}));
    EXPECT_FALSE(RwIsEngineOpen());
    g_calls.clear();
    EXPECT_EQ(RwCloseEngine(), 0);
    // 85 is the error recorded for a close while nothing is open.
    EXPECT_EQ(RwTakeLastError(), 85);
    EXPECT_TRUE(g_calls.empty());
    // A later open rebuilds everything and its close frees all of it.
    g_fail.clear();
    open_null_engine();
    EXPECT_EQ(RwCloseEngine(), 1);
    // After a clean reopen and close, no free list remains.
    EXPECT_EQ(RwGetFreeListStats().lists, 0u);
}

TEST_F(EngineTest, CloseBeforeOpenRecords85) {
    EXPECT_EQ(RwCloseEngine(), 0);
    EXPECT_EQ(RwTakeLastError(), 85);
}

TEST_F(EngineTest, CloseFreesEveryBlockAndReopenWorks) {
    // Three cycles show that a close leaves nothing behind that the next open would trip over.
    for (int cycle = 0; cycle < 3; cycle++) {
        open_null_engine();
        FreeList* list = RwCreateFreeList("testlist", 100);
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < 100; i++) ASSERT_NE(RwAllocFromFreeList(list), nullptr);
        // One hundred allocations need at least one heap block to be carved.
        EXPECT_GT(RwGetFreeListStats().heap_blocks, 0u);
        ASSERT_EQ(RwCloseEngine(), 1);
        RwFreeListStats stats = RwGetFreeListStats();
        EXPECT_EQ(stats.lists, 0u);
        EXPECT_EQ(stats.spare_blocks, 0u);
        EXPECT_EQ(stats.heap_blocks, 0u);
        // A second close does not reach the released driver again.
        EXPECT_EQ(RwCloseEngine(), 0);
        EXPECT_EQ(RwTakeLastError(), 85);
    }
}

TEST_F(EngineTest, ShapePathTakenFromTheEnvironmentAtOpen) {
    // RWSHAPEPATH is read when the engine opens, so it is set before open_null_engine.
    ScopedEnv shape("RWSHAPEPATH", "T:\\SHAPES;T:\\MORE");
    open_null_engine();
    char path[kRwShapePathBytes];
    ASSERT_EQ(RwGetShapePath(path), 1);
    EXPECT_STREQ(path, "T:\\SHAPES;T:\\MORE");
    // Sets the shape path back to empty so that later tests do not see this one.
    RwSetShapePath("", 1);
}

TEST(EngineErrorTest, KeepsTheFirstErrorAndClampsTo95) {
    // Takes any error left by an earlier test.
    RwTakeLastError();
    EXPECT_EQ(RwSetLastError(14, "name"), 14);
    // A second error while 14 is pending is dropped.
    RwSetLastError(77);
    EXPECT_EQ(RwPeekLastError(), 14);
    EXPECT_EQ(RwTakeLastError(), 14);
    EXPECT_EQ(RwTakeLastError(), 0);

    EXPECT_EQ(RwSetLastError(106), 106);
    EXPECT_EQ(RwGetRawLastError(), 106);
    // Codes above 95 are reported as 95 when taken, while the raw code keeps 106.
    EXPECT_EQ(RwTakeLastError(), 95);
    // Restoring puts back the raw code even when nothing is pending, and returns it in clamped
    // form: 102 gives 95.
    EXPECT_EQ(RwRestoreLastError(102), 95);
    EXPECT_EQ(RwGetRawLastError(), 102);
    EXPECT_EQ(RwTakeLastError(), 95);
}

TEST(EngineInfoTest, AnswersEveryCode) {
    char text[32];
    int32_t word = -1;
    EXPECT_EQ(RwGetEngineInfo(1, text, sizeof text), 1);
    EXPECT_STREQ(text, "2.0 VAZ");
    // The text is cut to fit the size, terminator included: 4 bytes give "2.0".
    EXPECT_EQ(RwGetEngineInfo(1, text, 4), 1);
    EXPECT_STREQ(text, "2.0");
    EXPECT_EQ(RwGetEngineInfo(4, text, sizeof text), 1);
    EXPECT_STREQ(text, "VAZ");
    EXPECT_EQ(RwGetEngineInfo(2, &word, 4), 1);
    EXPECT_EQ(word, 2);
    EXPECT_EQ(RwGetEngineInfo(3, &word, 4), 1);
    EXPECT_EQ(word, 0);

    RwTakeLastError();
    struct Case {
        int32_t code;
        void* buffer;
        int32_t size;
        int32_t error;
    } cases[] = {
        {7, text, 32, 56}, {1, nullptr, 32, 1}, {1, text, 0, 71}, {2, &word, 3, 71}, {6, &word, -1, 71},
    };
    // Code 7 is unknown (56), a null buffer gives 1, and a zero, short or negative size gives 71.
    for (const Case& c : cases) {
        EXPECT_EQ(RwGetEngineInfo(c.code, c.buffer, c.size), 0) << c.code;
        EXPECT_EQ(RwTakeLastError(), c.error) << c.code;
    }
}

TEST(EngineParameterTest, WordsAndTraceAreKept) {
    // One call sets parameters 1 and 3 and the trace mode together.
    RwSetEngineParameters(7);
    EXPECT_EQ(RwGetEngineParameter(1), 7);
    EXPECT_EQ(RwGetEngineParameter(3), 7);
    EXPECT_EQ(RwGetTraceMode(), 7);
    RwSetEngineParameter(4, 9);
    EXPECT_EQ(g_rw_engine->parameter4, 9);
    // Trace mode, parameters and parameter 4 are set back to 1, 1 and 0 so that later tests start
    // from those values.
    RwSetTraceMode(1);
    RwSetEngineParameters(1);
    RwSetEngineParameter(4, 0);
    RwSetSceneWalk();
    EXPECT_EQ(RwGetSceneWalk(), 1);
    RwClearSceneWalk();
    EXPECT_EQ(RwGetSceneWalk(), 0);
}

}  // namespace
