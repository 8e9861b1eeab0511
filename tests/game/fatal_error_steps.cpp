// The game's tests see fatal errors reported as vorn reports them: the play
// cycle closed, graphics left, the wait on the game's input. vorn then exits
// with code 0, which ctest would count as a pass: an exit while a test runs,
// outside a death test's child, fails the test instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "game/vorn/play_cycle.h"

namespace {

void fail_an_exit_inside_a_test() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr || testing::internal::InDeathTestChild()) return;
    std::fprintf(stderr, "%s.%s: the program ended inside the test\n", test->test_suite_name(), test->name());
    std::_Exit(1);
}

const bool g_installed = (install_fatal_error_steps(), std::atexit(fail_an_exit_inside_a_test), true);

}  // namespace
