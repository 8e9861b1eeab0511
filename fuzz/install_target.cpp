// install's target-directory field over any text it can take (58
// characters of 33 to 254): the name checked, the directory prepared on
// the hard disk level by level, a file copied into it and verified, and
// the closing lines that name it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_files.h"
#include "platform/dos_files.h"
#include "tools/install/copy_verify.h"
#include "tools/install/destination.h"
#include "tools/install/install_program.h"
#include "tools/install/target_directory.h"

namespace {

constexpr size_t kFieldWidth = 58;

// C: the hard disk, D: the CD with the one file copied.
std::string make_drives() {
    setenv("DALVEK_TEST_MODE", "1", 1);
    const std::string root = fuzz_files::make_folder("install", {"/HD", "/CD", "/CD/dalvek"});
    fuzz_files::write(root + "/CD/dalvek/read.me", "DALVEK\r\n", 8);
    dos_init_drives();
    dos_map_drive(3, root + "/HD");
    dos_map_drive(4, root + "/CD");
    dos_set_drive(3);
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = make_drives();
    std::string typed;
    for (size_t i = 0; i < size && typed.size() < kFieldWidth; ++i)
        if (data[i] >= 33 && data[i] <= 254) typed.push_back(static_cast<char>(data[i]));

    std::string target;
    if (!parse_target_directory(typed, &target)) return 0;
    if (target.size() < 3 || target.size() > typed.size()) std::abort();
    if (prepare_destination(target, 1).empty()) {
        copy_and_verify('D', target, "read.me", 13, nullptr);
        directory_line("Run SETUP from directory ", target, " to configure game");
    }
    // The hard disk is emptied for the next input.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/HD", ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    dos_set_drive(3);
    return 0;
}
