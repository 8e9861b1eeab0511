// What host libraries print on stderr while they probe for a device (the
// audio and display back ends each name every back end that failed) is
// held back while it runs; the caller decides whether it is worth showing
// after all, so a missing device reads as one clear line of ours.
#pragma once

#include <string>

class HeldStderr {
public:
    HeldStderr();   // from here on stderr goes to a temporary file
    ~HeldStderr();  // gives stderr back; what was held is dropped
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;

    // Gives stderr back and writes what was held to it.
    void show();
    // Gives stderr back and drops what was held.
    void drop();

private:
    std::string give_back();
    int saved_ = -1;
    int file_ = -1;
};
