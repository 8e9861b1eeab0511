/*
 * Checks the run-time library's random generator and exit handlers. rt_srand(1) must give a fixed
 * sequence, and values stay within 0..kRtRandMax. rt_exit runs the registered handlers newest
 * first, and a handler that calls rt_exit still lets the older ones run once. At most 32 handlers
 * register.
 */
#include "platform/run_time.h"

#include <gtest/gtest.h>

#include <string>

TEST(RunTime, GeneratorMatchesTheDosRunTime) {
    rt_srand(1);
    EXPECT_EQ(rt_rand(), 16838);
    EXPECT_EQ(rt_rand(), 5758);
    EXPECT_EQ(rt_rand(), 10113);
    rt_srand(1);
    EXPECT_EQ(rt_rand(), 16838);
}

TEST(RunTime, GeneratorStaysInItsRange) {
    rt_srand(0xFFFFFFFFu);
    for (int i = 0; i < 100000; ++i) {
        int r = rt_rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRtRandMax);
    }
}

namespace {
// Handlers append to g_order; a std::atexit printer reports it at process exit, so stderr shows
// the order the handlers ran.
std::string g_order;
void handler_a() { g_order += 'a'; }
void handler_b() { g_order += 'b'; }
void handler_exit_inside() {
    g_order += 'x';
    rt_exit(5);
}
}  // namespace

TEST(RunTimeDeathTest, ExitRunsHandlersNewestFirst) {
    EXPECT_EXIT(
        {
            rt_clear_exit_handlers_for_tests();
            rt_atexit(handler_a);
            rt_atexit(handler_b);
            std::atexit([] { fprintf(stderr, "order=%s\n", g_order.c_str()); });
            rt_exit(7);
        },
        testing::ExitedWithCode(7), "order=ba");
}

TEST(RunTimeDeathTest, ExitInsideAHandlerFinishesTheRestOnce) {
    EXPECT_EXIT(
        {
            rt_clear_exit_handlers_for_tests();
            rt_atexit(handler_a);
            rt_atexit(handler_exit_inside);
            std::atexit([] { fprintf(stderr, "order=%s\n", g_order.c_str()); });
            rt_exit(0);
        },
        testing::ExitedWithCode(5), "order=xa\n");
}

TEST(RunTime, AtMost32ExitHandlers) {
    rt_clear_exit_handlers_for_tests();
    for (int i = 0; i < 32; ++i) ASSERT_EQ(rt_atexit(handler_a), 0);
    EXPECT_EQ(rt_atexit(handler_a), -1);
    rt_clear_exit_handlers_for_tests();
}
