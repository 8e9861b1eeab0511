/*
 * Renders the displayed screen through vga_render_rgb into pixels packed as red, green and blue
 * bytes, and writes them as an 8-bit RGB PNG with libpng; the test_output helpers open the file,
 * close it and report any failure. Numbered captures go into the folder named by
 * DALVEK_CAPTURE_DIR. A counter gives their numbers, and a flag limits the exit capture to one.
 * Both are shared state that frame_capture_reset puts back to the start.
 */
#include "platform/frame_capture.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/test_output.h"
#include "platform/vga_screen.h"

namespace {

int g_next_number = 1;
bool g_exit_taken = false;

constexpr const char* kWhat = "frame capture";

bool write_png(const std::string& path, const uint32_t* rgb, int width, int height) {
    FILE* file = test_output_open(kWhat, path.c_str());
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    bool ok = false;
    // Clearing errno means a reason found after a failure comes from this attempt; 0 falls back to
    // a general message.
    errno = 0;
    // On an error libpng long-jumps back here, so setjmp returns nonzero and ok stays false.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            const uint32_t* line = rgb + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                // For example, the pixel 0x00FF8040 gives the bytes FF, 80 and 40.
                row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(line[x] >> 16);
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(line[x] >> 8);
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(line[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    int error = errno;
    // The info struct is passed only when it was created; the call is also made when png itself is
    // null.
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!ok) {
        std::fclose(file);
        test_output_failed(kWhat, path.c_str(), error != 0 ? std::strerror(error) : "the picture could not be written");
    } else {
        ok = test_output_close(file, kWhat, path.c_str());
    }
    // A capture that failed takes its partial file with it, so no truncated PNG is left.
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace

bool frame_capture_write_png(const std::string& path) {
    std::vector<uint32_t> rgb(kVgaMaxRenderPixels);
    int width = 0, height = 0;
    if (!vga_render_rgb(rgb.data(), kVgaMaxRenderPixels, &width, &height)) {
        test_output_failed(kWhat, path.c_str(), "the screen shows nothing");
        return false;
    }
    return write_png(path, rgb.data(), width, height);
}

int frame_capture_request() {
    const char* folder = std::getenv("DALVEK_CAPTURE_DIR");
    if (folder == nullptr || folder[0] == '\0') return 0;
    char name[32];
    // Number 7 gives "/frame_0007.png"; the leading slash joins it to the folder below.
    std::snprintf(name, sizeof name, "/frame_%04d.png", g_next_number);
    // A folder named for the captures is made when it is not there yet.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        test_output_failed(kWhat, folder, made.message().c_str());
        return -1;
    }
    if (!frame_capture_write_png(std::string(folder) + name)) return -1;
    // The counter advances only after a good write, so the next request reuses a number that
    // failed.
    return g_next_number++;
}

void frame_capture_at_exit() {
    if (g_exit_taken) return;
    // The flag is set before capturing, so a capture that fails is not tried again at exit.
    g_exit_taken = true;
    frame_capture_request();
}

void frame_capture_reset() {
    g_next_number = 1;
    g_exit_taken = false;
}
