/*
 * Checks the platform start in test mode with death tests. A bad input script, a missing script
 * file or an unreadable test epoch must end the process with code 2 and a message naming the
 * cause. A scripted run must type its key into a waiting program and leave a text snapshot of the
 * screen. Each test gets a fresh temporary folder for its files, removed afterwards.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace fs = std::filesystem;

namespace {

class PlatformStartTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/platform_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }
    // Writes the text to a file of that name in the test's folder and returns the path; the stream
    // is a temporary, so it is closed before the path is returned.
    std::string file(const char* name, const std::string& text) {
        std::string path = (folder_ / name).string();
        std::ofstream(path) << text;
        return path;
    }
    fs::path folder_;
};

// Runs in the death test's child: a test-mode run that types into a
// waiting program and leaves its screen behind.
void run_scripted_program(const std::string& script) {
    setenv("DALVEK_TEST_MODE", "1", 1);
    setenv("DALVEK_INPUT_SCRIPT", script.c_str(), 1);
    GfxInitExtenderServices();
    platform_start();  // a second start changes nothing
    text_screen_reset();
    int c = rt_getch();
    // Frames the character read between two fixed bytes, so the snapshot's first row shows where
    // the key landed.
    const char box[] = {'\xC9', static_cast<char>(c), '\xBB'};
    GfxWriteText(box, 3);
    std::fprintf(stderr, "at %llu us\n", static_cast<unsigned long long>(clock_now_us()));
    std::exit(0);
}

}  // namespace

TEST_F(PlatformStartTest, ABadScriptEndsTheStartNamingTheLine) {
    std::string script = file("bad.txt", "at 0 press A\nat 10 press NOPE\n");
    EXPECT_EXIT(
        {
            setenv("DALVEK_TEST_MODE", "1", 1);
            setenv("DALVEK_INPUT_SCRIPT", script.c_str(), 1);
            platform_start();
        },
        testing::ExitedWithCode(2), "bad.txt: line 2: unknown key \"NOPE\"");
    std::string missing = (folder_ / "missing.txt").string();
    EXPECT_EXIT(
        {
            setenv("DALVEK_TEST_MODE", "1", 1);
            setenv("DALVEK_INPUT_SCRIPT", missing.c_str(), 1);
            platform_start();
        },
        testing::ExitedWithCode(2), "missing.txt: No such file");
    EXPECT_EXIT(
        {
            setenv("DALVEK_TEST_MODE", "1", 1);
            setenv("DALVEK_TEST_EPOCH", "yesterday", 1);
            platform_start();
        },
        testing::ExitedWithCode(2), "DALVEK_TEST_EPOCH=yesterday");
}

TEST_F(PlatformStartTest, ScriptedRunLeavesATextSnapshot) {
    std::string script = file("keys.txt", "at 2.5s type \"Z\"\n");
    std::string snapshot = (folder_ / "screen.txt").string();
    setenv("DALVEK_TEXT_SNAPSHOT", snapshot.c_str(), 1);
    // The script types Z at 2.5 s, so rt_getch returns only once the clock reaches 2500000 µs; the
    // child prints that time for the match.
    EXPECT_EXIT(run_scripted_program(script), testing::ExitedWithCode(0), "at 2500000 us");
    unsetenv("DALVEK_TEXT_SNAPSHOT");
    std::ifstream in(snapshot);
    std::string first_line;
    std::getline(in, first_line);
    // One 80-column row: the three framed characters plus 77 blanks.
    EXPECT_EQ(first_line, "╔Z╗" + std::string(77, ' '));
}
