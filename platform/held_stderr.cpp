/*
 * Points descriptor 2 at an unlinked temporary file while a HeldStderr lives, then restores it and
 * reads the held text back; show writes that text out and drop discards it. When setup fails,
 * stderr stays as it was and nothing is held.
 */
#include "platform/held_stderr.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

HeldStderr::HeldStderr() {
    // Text buffered before this point still goes to the real stderr.
    std::fflush(stderr);
    char name[] = "/tmp/dalvek-stderr-XXXXXX";
    file_ = mkstemp(name);
    if (file_ < 0) return;
    unlink(name);
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(file_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) close(saved_);
        saved_ = -1;
        close(file_);
        file_ = -1;
    }
}

HeldStderr::~HeldStderr() { drop(); }

std::string HeldStderr::give_back() {
    std::string text;
    // Once given back, later calls, the destructor's among them, do nothing.
    if (saved_ < 0) return text;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    if (lseek(file_, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t got;
        while ((got = read(file_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    }
    close(file_);
    file_ = -1;
    return text;
}

void HeldStderr::show() {
    std::string text = give_back();
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stderr);
}

void HeldStderr::drop() { give_back(); }
