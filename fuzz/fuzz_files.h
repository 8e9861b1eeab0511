// Shared by the fuzz targets that make their own files: a temporary folder
// with the sub-folders a target needs, and whole files written into it.
// Any failure aborts: a target that cannot set itself up tests nothing.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace fuzz_files {

// "/tmp/dalvek-fuzz-<name>-XXXXXX" made with each of subs ("/A", "/A/B")
// below it, in the order given; returns the folder's path.
inline std::string make_folder(const char* name, std::initializer_list<const char*> subs) {
    std::string pattern = std::string("/tmp/dalvek-fuzz-") + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    for (const char* sub : subs)
        if (mkdir((pattern + sub).c_str(), 0700) != 0) std::abort();
    return pattern;
}

inline void write(const std::string& path, const void* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

inline void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    write(path, bytes.data(), bytes.size());
}

}  // namespace fuzz_files
