// The files that install copies from the CD, in order.
#pragma once

constexpr int kInstallSteps = 20;

enum InstallCpu { kCpu486 = 0, kCpuPentium = 1 };

struct InstallFile {
    const char* source;          // in "X:\dalvek\" on the CD
    const char* installed_as;    // null: the source name
};

// Step 1 to 20 for the chosen processor build; steps 3 and 4 install the
// build's intro and game program as "intro.exe" and "vorn.exe".
InstallFile install_file(int step, InstallCpu cpu);
