// build_demo_drive: writes the demo data drive, and the setup files of a
// run folder.
//   build_demo_drive <drive folder> [<display driver file>]
//   build_demo_drive --run-folder <folder> <drive letter> [sound]
#include <cstdio>
#include <cstring>
#include <string>

#include "demo/demo_drive.h"

int main(int argc, char** argv) {
    if ((argc == 2 || argc == 3) && argv[1][0] != '-') return build_demo_drive(argv[1], argc == 3 ? argv[2] : "") ? 0 : 1;
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--run-folder") == 0 && std::strlen(argv[3]) == 1) {
        bool sound = argc == 5 && std::strcmp(argv[4], "sound") == 0;
        return write_default_setup_files(argv[2], argv[3][0], sound) ? 0 : 1;
    }
    std::fprintf(stderr,
                 "usage: build_demo_drive <drive folder> [<display driver file>]\n"
                 "       build_demo_drive --run-folder <folder> <drive letter> [sound]\n");
    return 2;
}
