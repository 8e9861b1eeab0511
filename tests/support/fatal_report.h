// Death tests of fatal errors: fatal_error waits for a key and clears the
// screen afterwards, so the child of a death test is given a key one virtual
// second into the wait, and the text screen as it stood during the wait is
// printed to stderr when the child exits, where EXPECT_EXIT can match it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/test_mode.h"
#include "platform/text_screen.h"
#include "platform/timer.h"

namespace fatal_report {

// A plain buffer: it must outlive every destructor that runs at exit.
inline char* shown() {
    static char text[kTextColumns * 4 + 1];
    return text;
}

inline void capture_screen() {
    std::string row = text_screen_snapshot();
    row = row.substr(0, row.find('\n'));
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (!row.empty()) std::snprintf(shown(), kTextColumns * 4 + 1, "%s", row.c_str());
}

inline void print_at_exit() { std::fprintf(stderr, "screen: [%s]\n", shown()); }

// Call first inside the death statement.
inline void arm() {
    clock_use_virtual(820454400);
    uint64_t at = clock_now_us() + 1000000;
    std::vector<ScriptEvent> events = {
        {at, ScriptEvent::kPress, 28, 0, 0, 0.0f, 0.0f},
        {at + 50000, ScriptEvent::kRelease, 28, 0, 0, 0.0f, 0.0f},
    };
    test_mode_load_script(events);
    platform_add_pump_hook(capture_screen);
    std::atexit(print_at_exit);
}

}  // namespace fatal_report
