/*
 * Before any screen is drawn, checks for a usable terminal and skips the check in test mode.
 * Without a terminal it prints the program name and the reason on stderr, then exits with
 * kExitNoDisplay.
 */
#include "tools/tui/terminal_needed.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/terminal.h"
#include "platform/test_mode.h"

void require_terminal(const char* program) {
    if (test_mode_enabled()) return;
    std::string why;
    if (terminal_usable(&why)) return;
    std::fprintf(stderr,
                 "%s: no terminal to show its screens (%s). Run %s in a terminal, or headless in test mode "
                 "(DALVEK_TEST_MODE=1, see the README).\n",
                 program, why.c_str(), program);
    std::exit(kExitNoDisplay);
}
