#include "game/shell/fatal_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "tests/support/fatal_report.h"

namespace {

uint64_t g_report_start_us = 0;

void print_wait() {
    std::fprintf(stderr, "waited %d s\n", static_cast<int>((clock_now_us() - g_report_start_us) / 1000000));
}

}  // namespace

// Started from a launcher or with its output redirected, the program has no
// terminal and no window: nobody could see the screen or answer it. The
// report is then the one line on stderr, and the program ends at once (a
// wait would never end: the alarm turns it into a failure).
TEST(FatalErrorDeathTest, WithNobodyToAnswerTheReportGoesToStderrWithoutAWait) {
    EXPECT_EXIT(
        {
            unsetenv("DALVEK_TEST_MODE");
            alarm(30);
            fatal_error(kErrorConfiguration, "setup files");
        },
        testing::ExitedWithCode(0), "^Error, bad or not existing configuration file\\.\n$");
}

// Where a key can come (here a test-mode script, as a terminal or a window
// would), the report is on the screen and on stderr, and waits for the key.
TEST(FatalErrorDeathTest, WhereAKeyCanComeTheReportWaitsForIt) {
    EXPECT_EXIT(
        {
            setenv("DALVEK_TEST_MODE", "1", 1);
            alarm(30);
            fatal_report::arm();  // a key one second into the wait
            g_report_start_us = clock_now_us();
            std::atexit(print_wait);
            fatal_error(kErrorDataDrive, "");
        },
        testing::ExitedWithCode(0),
        "^Error accessing CD or DALVEK CD Rom disk not in drive\\.\n"
        "waited 1 s\n"
        "screen: \\[Error accessing CD or DALVEK CD Rom disk not in drive\\.\\]\n$");
}
