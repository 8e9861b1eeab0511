// Shape scripts of any text, read as the engine reads a script file, and
// what was read written back as a script and read again. The input is cut
// at its zero bytes into the script and two more that it may include
// ("a.rws", "b.rws"); they lie in the fuzzer's own folder, the only drive
// mapped, so includes, textures and masks reach nothing else.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_shape_path.h"
#include "engine/files/rw_shape_read.h"
#include "engine/files/rw_shape_write.h"
#include "platform/dos_files.h"

namespace {

const char* const kNames[] = {"main.rws", "a.rws", "b.rws"};

std::string g_folder;

void remove_folder() {
    for (const char* name : kNames) std::remove((g_folder + "/" + name).c_str());
    std::remove(g_folder.c_str());
}

bool setup() {
    char pattern[] = "/tmp/dalvek-fuzz-shape-XXXXXX";
    const char* path = mkdtemp(pattern);
    if (!path) return false;
    g_folder = path;
    std::atexit(remove_folder);
    for (int drive = 1; drive <= kDosMaxDrives; drive++) dos_map_drive(drive, "");
    dos_map_drive(3, g_folder);
    dos_set_drive(3);
    int32_t status = 0;
    if (!RwOpenEngine("NullDevice", &status, 0, nullptr)) return false;
    g_rw_engine->device.textureWidth = 4;
    g_rw_engine->device.textureHeight = 4;
    return RwSetShapePath("C:", 1) == 1;
}

size_t count_includes(const std::vector<uint8_t>& text) {
    static const char kWord[] = "include";
    size_t n = 0;
    for (size_t i = 0; i + 7 <= text.size(); i++) {
        size_t k = 0;
        while (k < 7 && (text[i + k] | 0x20) == kWord[k]) k++;
        if (k == 7) n++;
    }
    return n;
}

bool write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen((g_folder + "/" + name).c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setup();
    if (!ready) return 0;
    std::vector<std::vector<uint8_t>> parts(3);
    size_t part = 0;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0 && part < 2) {
            part++;
            continue;
        }
        parts[part].push_back(data[i]);
    }
    // An included script that includes twice doubles the reading at each of
    // the 32 levels a cycle may go down; one include each keeps it linear.
    if (count_includes(parts[1]) > 1 || count_includes(parts[2]) > 1) return 0;
    for (int i = 0; i < 3; i++)
        if (!write_file(kNames[i], parts[i])) return 0;
    // Textures a script loads go into a dictionary of their own.
    RwPushTextureDictionary();
    Clump* clump = RwReadShapeFile(kNames[0]);
    if (clump) {
        char* text = nullptr;
        size_t length = 0;
        FILE* out = open_memstream(&text, &length);
        bool written = out && RwWriteShapeStream(clump, out);
        if (out) std::fclose(out);
        RwDestroyClump(clump);
        if (written) {
            FILE* in = fmemopen(text, length, "r");
            if (in) {
                if (Clump* again = RwReadShapeStream(in)) RwDestroyClump(again);
                std::fclose(in);
            }
        }
        std::free(text);
    }
    RwPopTextureDictionary();
    RwTakeLastError();
    return 0;
}
