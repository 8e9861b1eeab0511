// The JASC-PAL palette reader over any bytes, from a file and from lines
// in memory, with buffers of every size up to the full palette.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/screen/palettes.h"
#include "platform/dos_files.h"

namespace {

std::string make_folder() {
    char pattern[] = "/tmp/dalvek-fuzz-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr) std::abort();
    return folder;
}

struct Lines {
    const uint8_t* data;
    size_t size;
    size_t at;
};

// Lines as the text slots give them: printable bytes, cut to max - 3.
bool next_line(void* source, char* line, int max) {
    auto* lines = static_cast<Lines*>(source);
    if (lines->at >= lines->size) return false;
    int n = 0;
    while (lines->at < lines->size && lines->data[lines->at] != '\n') {
        uint8_t b = lines->data[lines->at++];
        if (b >= 32 && b <= 127 && n < max - 3) line[n++] = static_cast<char>(b);
    }
    ++lines->at;
    line[n] = '\0';
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = make_folder();
    static bool mapped = [] {
        dos_map_drive(3, folder);
        dos_set_drive(3);
        return true;
    }();
    (void)mapped;

    size_t buffer_bytes = size > 0 ? data[0] * 4u + 1 : 1024;
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(buffer_bytes));

    Lines lines{data, size, 0};
    parse_jasc_palette(next_line, &lines, buffer, buffer_bytes);

    std::string path = folder + "/FUZZ.PAL";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        read_jasc_palette_file("C:\\FUZZ.PAL", buffer, buffer_bytes);
    }
    std::free(buffer);
    return 0;
}
