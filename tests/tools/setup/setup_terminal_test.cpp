// setup as a person runs it: in a terminal of the usual 80 x 24, driven
// through a pseudo-terminal, outside test mode.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

class PtyRun {
public:
    PtyRun(const TempFolder& folder, int rows, int columns, const char* program = "setup",
           const char* term = "TERM=xterm") {
        winsize size = {};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        std::string path = std::string(DALVEK_BINARY_DIR "/bin/") + program;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            if (chdir(folder.str().c_str()) != 0) _exit(126);
            char* const environment[] = {const_cast<char*>("LANG=C.UTF-8"), const_cast<char*>(term), nullptr};
            execle(path.c_str(), program, nullptr, environment);
            _exit(127);
        }
    }
    ~PtyRun() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    bool started() const { return pid_ > 0; }

    // Reads what the program draws until the text appears; false after the
    // time is out or at the end of the output.
    bool read_until(const std::string& text, int seconds = 20) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (output_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || !read_some(100)) return false;
        }
        return true;
    }
    void type(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // The exit code, or -1 when the program has not ended in time.
    int exit_code(int seconds = 20) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (!read_some(100)) usleep(10000);  // the output has ended; the exit follows
        }
        return -1;
    }
    const std::string& output() const { return output_; }

private:
    // False at the end of the output.
    bool read_some(int wait_ms) {
        pollfd ready = {master_, POLLIN, 0};
        if (poll(&ready, 1, wait_ms) <= 0) return true;
        char buffer[4096];
        ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) return false;
        output_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::string output_;
};

}  // namespace

TEST(SetupTerminal, AnEightyByTwentyFourTerminalShowsTheHelpLine) {
    TempFolder folder;
    PtyRun run(folder, 24, 80);
    ASSERT_TRUE(run.started());
    // The banner on the top row and the highlighted item's help on the
    // bottom row of the 80 x 25 screen both reach the terminal.
    EXPECT_TRUE(run.read_until("DALVEK in the Quellmark - Setup 1.00")) << run.output();
    EXPECT_TRUE(run.read_until("Select input device (Mouse,Joystick)")) << run.output();
    EXPECT_EQ(run.output().find("too small"), std::string::npos);
    run.type("\x1b");
    EXPECT_TRUE(run.read_until("Installation aborted by user")) << run.output();
    run.type("\r");
    EXPECT_EQ(run.exit_code(), 0);
}

// Without a terminal setup and install would wait for keys nobody can see to
// press: they say what is missing in one line and end with code 4.
TEST(SetupTerminal, WithoutATerminalTheToolsSayWhatIsMissingAndEnd) {
    TempFolder folder;
    for (const char* program : {"setup", "install"}) {
        std::string command = "cd '" + folder.str() + "' && timeout -s KILL 60 /usr/bin/env -i '" DALVEK_BINARY_DIR
                              "/bin/" + program + "' < /dev/null > output.txt 2>&1";
        int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 4) << program;
        EXPECT_EQ(folder.read("output.txt"),
                  std::string(program) + ": no terminal to show its screens (its input and output are not a " +
                      "terminal). Run " + program +
                      " in a terminal, or headless in test mode (DALVEK_TEST_MODE=1, see the README).\n");

        PtyRun run(folder, 24, 80, program, "TERM=");
        ASSERT_TRUE(run.started());
        EXPECT_TRUE(run.read_until(std::string(program) + ": no terminal to show its screens (TERM is not set)"))
            << run.output();
        EXPECT_EQ(run.exit_code(), 4) << program;
    }
}
