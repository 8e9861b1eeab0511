// Apart from terminal.cpp: the terminfo header defines names (columns,
// lines) as macros.
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/terminal.h"

// Checks that stdin and stdout are terminals, then has terminfo load the entry TERM names for
// stdout and frees it straight away, so the check leaves no terminal state behind; while ncurses
// already owns the terminal, the terminfo check is skipped.
bool terminal_usable(std::string* why) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        *why = "its input and output are not a terminal";
        return false;
    }
    if (terminal_active()) return true;
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        const char* name = std::getenv("TERM");
        *why = name == nullptr || name[0] == '\0' ? std::string("TERM is not set")
                                                  : std::string("the terminal TERM=") + name + " is not known";
        return false;
    }
    del_curterm(cur_term);
    return true;
}
