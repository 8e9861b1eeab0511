// The install program: copies the game from the CD to a directory on the
// hard disk and checks every copy.
#pragma once

#include <string>

#include "tools/install/install_list.h"
#include "tools/tui/menu.h"

struct InstallState {
    int cd_index;            // 0 = C: ... 10 = M:
    InstallCpu cpu;
    std::string target;      // without a trailing "\"
    MenuRecord cd_menu;
    MenuRecord cpu_menu;
    MenuRecord installation_menu;
};

enum : int { kInstallExit = 0, kInstallGo = 1 };

void install_state_init(InstallState* state);

// The whole program; returns its exit code (Esc in a menu or the field
// ends the process with code 0 at once).
int install_main(InstallState* state);

// Asks for the target directory; false when the name is not valid.
bool enter_directory(InstallState* state);
// Prepares the target and copies the 20 files; an empty text, else the
// message of the first failure.
std::string install_files(const InstallState& state);
// The closing messages after a complete installation.
void show_closing_messages(const std::string& target);
// A closing message naming the directory: one longer than 15 characters
// is shown as its first 15 and "...".
std::string directory_line(const char* before, const std::string& target, const char* after);
