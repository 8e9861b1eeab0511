// Shared pieces of the screen, graphics kit and picture tests.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_modes.h"
#include "kits/graphics/gfx_pages.h"
#include "platform/dos_files.h"
#include "platform/vga_screen.h"

namespace gfx_test {

// A fresh screen in the given kit mode and kit state at its defaults.
inline void fresh_screen(int mode) {
    // Resetting the emulated VGA first means pixels and palette left by an earlier test cannot
    // carry over.
    vga_reset();
    GfxSetVideoMode(mode);
    GfxSetColor(15);
    GfxSetBoxBorderWidths(1, 1);
}

// A folder mapped as drive C:, removed afterwards.
class TempDrive {
public:
    TempDrive() {
        // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array and
        // not a string literal.
        char pattern[] = "/tmp/gfx_test_XXXXXX";
        if (mkdtemp(pattern) != nullptr) folder_ = pattern;
        // Drive number 3 is C:, the drive that dos() names in every path it builds.
        dos_map_drive(3, folder_.string());
        dos_set_drive(3);
    }
    ~TempDrive() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        dos_init_drives();
    }
    std::string host(const std::string& name) const { return (folder_ / name).string(); }
    // dos() gives the path the kit opens, while host() gives the same file on the host filesystem,
    // which write() uses.
    std::string dos(const std::string& name) const { return "C:\\" + name; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(host(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path folder_;
};

// A virtual page with guard bytes before and after it, to show writes that
// leave the page.
class GuardedPage {
public:
    static constexpr size_t kGuard = 256;
    static constexpr uint8_t kGuardByte = 0xA5;

    GuardedPage(int width, int height, uint8_t fill = 0)
        : width_(width), height_(height), bytes_(kGuard * 2 + static_cast<size_t>(width) * height, kGuardByte) {
        std::memset(pixels(), fill, static_cast<size_t>(width) * height);
        // The page is defined over memory inside bytes_, so that vector must never be resized or
        // copied. The deleted copy operations below keep a single owner.
        handle_ = GfxDefineVirtualPage(pixels(), static_cast<size_t>(width) * height, width, height);
    }
    ~GuardedPage() { GfxReleaseVirtualPage(handle_); }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;
    int handle() const { return handle_; }
    uint8_t* pixels() { return bytes_.data() + kGuard; }
    // Row-major with no bounds check. Callers must keep x and y inside the page.
    uint8_t at(int x, int y) { return pixels()[y * width_ + x]; }
    bool guards_intact() const {
        for (size_t i = 0; i < kGuard; ++i)
            if (bytes_[i] != kGuardByte || bytes_[bytes_.size() - 1 - i] != kGuardByte) return false;
        return true;
    }
    std::vector<uint8_t> contents() { return {pixels(), pixels() + static_cast<size_t>(width_) * height_}; }

private:
    int width_, height_;
    std::vector<uint8_t> bytes_;
    int handle_ = 0;
};

// An RGB PNG read back: 0xRRGGBB values.
inline bool read_png(const std::string& path, int* width, int* height, std::vector<uint32_t>* rgb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format is set before PNG_IMAGE_SIZE because that macro sizes the buffer from it: three
    // bytes a pixel for RGB. A row stride of 0 means packed rows.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    // On any failure the function returns false and leaves width, height and rgb untouched.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    rgb->resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < rgb->size(); ++i)
        (*rgb)[i] = (uint32_t{bytes[i * 3]} << 16) | (uint32_t{bytes[i * 3 + 1]} << 8) | bytes[i * 3 + 2];
    return true;
}

// A 256-colour palette of 6-bit values with every entry distinct enough.
inline std::vector<uint8_t> test_dac() {
    std::vector<uint8_t> dac(768);
    for (int i = 0; i < 256; ++i) {
        // Red cycles from 0 to 63, green steps by 7 modulo 64 and blue mirrors red. Entry 65, for
        // example, is (1, 7, 62).
        dac[i * 3] = static_cast<uint8_t>(i & 63);
        dac[i * 3 + 1] = static_cast<uint8_t>((i * 7) & 63);
        dac[i * 3 + 2] = static_cast<uint8_t>(63 - (i & 63));
    }
    return dac;
}

}  // namespace gfx_test
