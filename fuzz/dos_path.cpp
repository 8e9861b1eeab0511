// DOS path resolution over arbitrary paths: whatever it is given, a path
// resolves inside its drive's folder or not at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos_files.h"

namespace {

std::string g_root;
std::string g_base;

void remove_drive() { std::filesystem::remove_all(g_base); }

// A drive with folders, a file, a link inside and links leading out.
void make_drive() {
    char pattern[] = "/tmp/fuzz_dos_path_XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    std::string base = pattern;
    g_base = base;
    std::atexit(remove_drive);
    std::string drive = base + "/drive";
    mkdir(drive.c_str(), 0755);
    mkdir((drive + "/DALVEK").c_str(), 0755);
    mkdir((drive + "/DALVEK/Lib").c_str(), 0755);
    mkdir((base + "/outside").c_str(), 0755);
    close(creat((drive + "/DALVEK/Lib/sup.lib").c_str(), 0644));
    close(creat((base + "/outside/secret").c_str(), 0644));
    if (symlink("../outside", (drive + "/out").c_str()) != 0) std::abort();
    if (symlink("/", (drive + "/DALVEK/root").c_str()) != 0) std::abort();
    if (symlink("Lib", (drive + "/DALVEK/inner").c_str()) != 0) std::abort();
    char real[4096];
    if (realpath(drive.c_str(), real) == nullptr) std::abort();
    g_root = real;
    dos_init_drives();
    dos_map_drive(4, g_root);
    dos_set_drive(4);
}

bool inside(const std::string& path) {
    return path == g_root || (path.compare(0, g_root.size(), g_root) == 0 && path[g_root.size()] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_root.empty()) make_drive();
    std::string path(reinterpret_cast<const char*>(data), size);
    path = path.c_str();  // a DOS path ends at its first NUL
    // Drive letters other than D: are not mapped; aim most inputs at D:.
    if (path.size() >= 2 && path[1] == ':') path[0] = 'D';
    std::string host;
    if (dos_resolve(path.c_str(), &host) && !inside(host)) std::abort();
    if (dos_chdir(path.c_str()) == 0) {
        if (!dos_resolve(".", &host) || !inside(host)) std::abort();
        dos_chdir("D:\\");
    }
    DosFindData find;
    int found = 0;
    for (int r = dos_find_first(path.c_str(), kDosAttrDirectory, &find); r == 0 && found < 64; r = dos_find_next(&find))
        ++found;
    dos_find_close(&find);
    return 0;
}
