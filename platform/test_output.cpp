/*
 * Keeps one process-wide failure flag for the test-mode output files. Opening refuses anything but
 * a regular file, and every failure goes through test_output_failed, which sets the flag and
 * reports on stderr. When the run ends, test_output_exit_code reads the flag and turns an exit
 * code of 0 into kExitOutputCutShort.
 */
#include "platform/test_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool g_failed = false;

}  // namespace

FILE* test_output_open(const char* what, const char* path) {
    // What the path names is looked at first, and the open itself does not
    // wait: opening a FIFO for writing waits for a reader, and writing
    // into one blocks once nobody reads.
    struct stat info;
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
        test_output_failed(what, path, "not a plain file");
        return nullptr;
    }
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        test_output_failed(what, path, errno == ENXIO ? "not a plain file" : std::strerror(errno));
        return nullptr;
    }
    // The opened descriptor is checked again because the path may have changed since stat. F_SETFL
    // with 0 then drops O_NONBLOCK, so later writes block as usual.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        test_output_failed(what, path, "not a plain file");
        return nullptr;
    }
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        int error = errno;
        close(fd);
        test_output_failed(what, path, std::strerror(error));
    }
    return file;
}

bool test_output_close(FILE* file, const char* what, const char* path) {
    // The error flag is read before fclose frees the stream, so an earlier failed write is still
    // reported even when the final flush succeeds.
    bool failed_before = std::ferror(file) != 0;
    if (std::fclose(file) != 0) {
        test_output_failed(what, path, std::strerror(errno));
        return false;
    }
    if (failed_before) test_output_failed(what, path, "a write failed");
    return !failed_before;
}

void test_output_failed(const char* what, const char* path, const char* reason) {
    g_failed = true;
    std::fprintf(stderr, "dalvek: %s %s: %s\n", what, path, reason);
}

bool test_outputs_whole() { return !g_failed; }

// Only a 0 is replaced: code 0 after a failure gives 5, while code 3 stays 3 whatever the flag.
int test_output_exit_code(int code) { return code == 0 && g_failed ? kExitOutputCutShort : code; }

void test_outputs_reset() { g_failed = false; }
