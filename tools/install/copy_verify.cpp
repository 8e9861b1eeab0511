/*
 * Installs one file by reading the whole source into memory, writing it to the destination, and
 * closing the destination. It then opens both files again, reads each into its own buffer, and
 * compares the two byte by byte. Each handle is held by a DosFile, so it is closed on every early
 * return. The buffers come from g_allocate, which tests can replace. The progress box is drawn
 * only after the comparison succeeds.
 */
#include "tools/install/copy_verify.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/dos_files.h"
#include "tools/install/install_list.h"
#include "tools/tui/text_mode.h"

namespace {

// Every whole-file buffer comes from here. copy_set_allocator replaces it, and a null allocator
// puts std::malloc back.
CopyAllocator g_allocate = std::malloc;

struct FreeBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeBuffer>;

// A DOS file handle closed when it goes out of scope.
class DosFile {
public:
    explicit DosFile(int handle) : handle_(handle) {}
    // The destructor ignores a failed close, so a caller that must know whether the data reached
    // the file calls close() itself first.
    ~DosFile() { close(); }
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    bool ok() const { return handle_ >= 0; }
    int get() const { return handle_; }
    // False when the close fails (data not written).
    bool close() {
        if (handle_ < 0) return true;
        bool closed = dos_close(handle_) == 0;
        handle_ = -1;
        return closed;
    }

private:
    int handle_;
};

// Sizes that do not fit in size_t yield null, which the caller reports as a read error. An empty
// file still asks for one byte, because malloc(0) may return null, and that null would look like a
// failure.
Buffer allocate(uint64_t size) {
    if (size > SIZE_MAX - 1) return Buffer(nullptr);
    return Buffer(static_cast<uint8_t*>(g_allocate(size != 0 ? static_cast<size_t>(size) : 1)));
}

// DOS moves at most 4 GiB less one byte a call.
constexpr uint64_t kMaxTransfer = 0x40000000;

// Reads in pieces of at most 0x40000000 bytes, so a 2.5 GiB file takes three calls: 1 GiB, 1 GiB
// and 0.5 GiB. A call that returns zero or less fails the whole read, so a file shorter than its
// reported length ends the loop instead of spinning.
bool read_whole(int handle, uint8_t* buffer, uint64_t size) {
    for (uint64_t done = 0; done < size;) {
        auto want = static_cast<uint32_t>(size - done < kMaxTransfer ? size - done : kMaxTransfer);
        int32_t got = dos_read(handle, buffer + done, want);
        if (got <= 0) return false;
        done += static_cast<uint64_t>(got);
    }
    return true;
}

// Writes in the same pieces as read_whole; a call that writes nothing counts as failure.
bool write_whole(int handle, const uint8_t* buffer, uint64_t size) {
    for (uint64_t done = 0; done < size;) {
        auto want = static_cast<uint32_t>(size - done < kMaxTransfer ? size - done : kMaxTransfer);
        int32_t put = dos_write(handle, buffer + done, want);
        if (put <= 0) return false;
        done += static_cast<uint64_t>(put);
    }
    return true;
}

// Formats into 128 bytes, so a message longer than 127 characters is cut short.
std::string message(const char* format, const char* name) {
    char text[128];
    std::snprintf(text, sizeof text, format, name);
    return text;
}

}  // namespace

void copy_set_allocator(CopyAllocator allocator) { g_allocate = allocator != nullptr ? allocator : std::malloc; }

std::string copy_and_verify(char cd_letter, const std::string& target, const char* source, int step,
                            const char* destination) {
    std::string source_path = std::string(1, cd_letter) + ":\\dalvek\\" + source;
    std::string destination_path = target + "\\" + (destination != nullptr ? destination : source);

    // Creating the destination would empty the source, and two empty files
    // compare equal.
    if (dos_same_file(source_path.c_str(), destination_path.c_str()))
        return message("Error creating file %s", source);

    uint64_t size = 0;
    {
        DosFile in(dos_open(source_path.c_str(), kDosRead));
        if (!in.ok()) return message("Error opening file %s", source);
        DosFile out(dos_create(destination_path.c_str()));
        if (!out.ok()) return message("Error creating file %s", source);

        int64_t length = dos_file_length(in.get());
        if (length < 0) return message("Error reading file %s", source);
        size = static_cast<uint64_t>(length);
        Buffer data = allocate(size);
        if (!data || !read_whole(in.get(), data.get(), size)) return message("Error reading file %s", source);
        // The output is closed here, checking the result, rather than left to the destructor,
        // because a failed close means the data was not written.
        if (!write_whole(out.get(), data.get(), size) || !out.close())
            return message("Error writing file %s", source);
    }

    DosFile in(dos_open(source_path.c_str(), kDosRead));
    DosFile out(dos_open(destination_path.c_str(), kDosRead));
    if (!in.ok() || !out.ok()) return message("Error opening file %s", source);
    Buffer original = allocate(size);
    Buffer copy = allocate(size);
    // Both files are read again into separate buffers of the size found earlier; only that many
    // bytes are compared.
    if (!original || !copy || !read_whole(in.get(), original.get(), size) || !read_whole(out.get(), copy.get(), size))
        return message("Error reading file %s", source);
    if (std::memcmp(original.get(), copy.get(), static_cast<size_t>(size)) != 0)
        return message("Error comparing installed file %s", source);

    show_progress(step);
    return "";
}

// Step 10 of 20 gives 50 and step 20 gives 100.
int progress_percent(int step) { return step * 100 / kInstallSteps; }

// The bar is 58 cells at step 20; values are truncated, so step 1 gives 2 cells (58 / 20 = 2.9)
// and step 10 gives 29.
int progress_cells(int step) { return step * 58 / kInstallSteps; }

void show_progress(int step) {
    // The block of shadow characters is filled first and the frame is drawn over it.
    fill_cells(10, 14, 60, 3, kCharShadow, kAttrBackground);
    draw_titled_frame(10, 14, 58, 1, kAttrFrame);
    char title[80];
    // %3d keeps the title the same width for every value from 0 to 100.
    std::snprintf(title, sizeof title, "             Installation Status - %3d%% done              ",
                  progress_percent(step));
    put_text(11, 15, title, kAttrBar);
    fill_cells(11, 17, progress_cells(step), 1, kCharBackground, kAttrBar);
    wait_retrace();
}
