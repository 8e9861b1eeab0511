// The engine's start-up as each play cycle makes it: what the player is
// told when the display cannot be opened, by the status word the driver
// answers, or when the main camera is refused, by the engine's error.
#include "game/world/view/engine_start.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/shell/fatal_error.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "tests/support/fatal_report.h"
#include "tests/support/temp_folder.h"

namespace {

// The failing driver file is the only driver in the current folder (C:).
class EngineStartDeathTest : public testing::Test {
protected:
    void SetUp() override {
        clock_use_virtual(820454400);
        std::filesystem::copy_file(DALVEK_FAILING_DRIVER, current.path() / "REZfail.rwd");
        dos_map_drive(3, current.str());
        dos_set_drive(3);
    }
    void TearDown() override { unsetenv("DALVEK_TEST_DRIVER_FAILURE"); }
    TempFolder current;
};

}  // namespace

TEST_F(EngineStartDeathTest, AnUnopenedDisplayIsTheErrorOfItsStatusAndARefusedCameraOfItsCause) {
    struct Case {
        const char* failure;
        const char* detail;
        const char* shown;  // a pattern
    };
    const Case cases[] = {
        {"status 1", "init 3d engine", "Error initializing svga/vesa graphics card"},
        {"status 2", "init 3d engine", "Error initializing svga/vesa graphics card"},
        {"status 3", "init 3d engine", "Error initializing svga/vesa graphics card"},
        {"status 4", "init 3d engine", "Error, Mouse \\(or Mouse driver\\) not present"},
        {"status 5", "init 3d engine", "Error initializing system"},
        {"status 0", "init 3d engine", "Error initializing system"},
        {"camera 3", "camera", "Error allocating memory"},
        {"camera 20", "camera", "Error initializing system"},
    };
    for (const Case& c : cases) {
        setenv("DALVEK_TEST_DRIVER_FAILURE", c.failure, 1);
        EXPECT_EXIT(
            {
                setenv("PATH", "", 1);  // no other driver along the path
                fatal_report::arm();
                std::atexit([] { std::fprintf(stderr, "detail=%s\n", fatal_error_last_detail()); });
                start_3d_engine();
                std::exit(9);  // not reached: the fatal error ends the program
            },
            testing::ExitedWithCode(0),
            std::string("detail=") + c.detail + "\n(.|\n)*screen: \\[" + c.shown + "\\.\\]")
            << c.failure;
    }
}
