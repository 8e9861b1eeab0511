// Image files of any bytes found by name and read whole: the type check of
// their first bytes (BMP, Sun raster or neither) and the reader it picks.
// The first input byte gives the load flags and how the file is named.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/files/rw_image_file.h"
#include "platform/dos_files.h"

namespace {

std::string make_folder() {
    RwOpenRasterModule();
    g_rw_engine->device.depth = 8;
    g_rw_engine->device.textureWidth = 64;
    g_rw_engine->device.textureHeight = 64;
    char pattern[] = "/tmp/dalvek-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    dos_map_drive(3, made);
    dos_set_drive(3);
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = make_folder();
    if (size < 1) return 0;
    // Bits 0 to 5 are the load flags (some combinations are refused);
    // bits 6 and 7 name the file with or without an extension to find.
    static const char* const kFiles[] = {"IMG", "IMG.ras", "IMG.bmp", "IMG.rle"};
    const std::string file_name = kFiles[data[0] >> 6];
    FILE* file = std::fopen((folder + "/" + file_name).c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    Raster* raster = RwReadImageFile("C:\\IMG", data[0] & 0x3f);
    if (raster != nullptr) {
        if (raster->depth != 8 && raster->depth != 24) std::abort();
        if (raster->height > 0 && raster->stride > 0) {
            volatile uint8_t last = raster->pixels[static_cast<size_t>(raster->height) * raster->stride - 1];
            (void)last;
        }
        RwDestroyRaster(raster);
    }
    std::remove((folder + "/" + file_name).c_str());
    RwTakeLastError();
    return 0;
}
