// The files test mode writes (text snapshot and transcript, audio capture,
// frame captures) and the input script it reads: only what a person means
// is waited on, every failure names the file, and an output cut short
// changes the run's exit code.
#include "platform/test_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_output.h"
#include "platform/frame_capture.h"
#include "platform/platform.h"
#include "platform/run_time.h"
#include "platform/test_mode.h"
#include "platform/text_screen.h"
#include "tests/kits/graphics/gfx_test_support.h"

namespace fs = std::filesystem;

namespace {

class TestOutputTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/test_output_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        test_outputs_reset();
    }
    void TearDown() override {
        for (const char* name : {"DALVEK_TEST_MODE", "DALVEK_AUDIO_CAPTURE", "DALVEK_CAPTURE_DIR",
                                 "DALVEK_TEXT_SNAPSHOT", "DALVEK_TEXT_TRANSCRIPT", "DALVEK_INPUT_SCRIPT"})
            unsetenv(name);
        test_outputs_reset();
        frame_capture_reset();
        fs::remove_all(folder_);
    }
    std::string path(const char* name) const { return (folder_ / name).string(); }
    std::string fifo(const char* name) const {
        std::string made = path(name);
        EXPECT_EQ(mkfifo(made.c_str(), 0600), 0);
        return made;
    }
    fs::path folder_;
};

constexpr AudioFormat kMono16{22050, 1, 16};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A pipe whose writer (a thread) writes text and closes it; its path
// through /proc names the read end, as a shell's <(...) does.
struct PipeWithText {
    int ends[2] = {-1, -1};
    std::thread writer;
    void (*old_handler)(int) = std::signal(SIGPIPE, SIG_IGN);  // a reader that stops early
    explicit PipeWithText(std::string text) {
        EXPECT_EQ(pipe(ends), 0);
        writer = std::thread([this, text = std::move(text)] {
            size_t done = 0;
            while (done < text.size()) {
                ssize_t wrote = write(ends[1], text.data() + done, text.size() - done);
                if (wrote <= 0) break;  // the reader gave up
                done += static_cast<size_t>(wrote);
            }
            close(ends[1]);
        });
    }
    ~PipeWithText() {
        close(ends[0]);
        writer.join();
        std::signal(SIGPIPE, old_handler);
    }
    std::string path() const { return "/proc/self/fd/" + std::to_string(ends[0]); }
};

}  // namespace

// Each output in place of a FIFO nobody reads, a folder, or under a folder
// that is not there: refused at once (a FIFO is never waited on), named
// with its reason, and a run that then ends with 0 ends with 5 instead.
TEST_F(TestOutputTest, TextOutputsAreWrittenOnlyToPlainFilesAndAFailureChangesTheExitCode) {
    std::string pipe = fifo("pipe");
    fs::create_directory(path("folder"));
    struct Case {
        const char* setting;
        std::string target;
        const char* message;
    } cases[] = {
        {"DALVEK_TEXT_SNAPSHOT", pipe, "text snapshot .*/pipe: not a plain file"},
        {"DALVEK_TEXT_TRANSCRIPT", pipe, "text transcript .*/pipe: not a plain file"},
        {"DALVEK_TEXT_SNAPSHOT", path("folder"), "text snapshot .*/folder: not a plain file"},
        {"DALVEK_TEXT_SNAPSHOT", path("missing/screen.txt"), "text snapshot .*/missing/screen.txt: No such file"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                setenv("DALVEK_TEST_MODE", "1", 1);
                setenv(c.setting, c.target.c_str(), 1);
                platform_start();
                rt_exit(0);
            },
            testing::ExitedWithCode(kExitOutputCutShort), c.message)
            << c.setting << "=" << c.target;
    }
    // A plain file is written, and the run's own code stands.
    std::string screen = path("screen.txt");
    EXPECT_EXIT(
        {
            setenv("DALVEK_TEST_MODE", "1", 1);
            setenv("DALVEK_TEXT_SNAPSHOT", screen.c_str(), 1);
            platform_start();
            rt_exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_FALSE(read_file(screen).empty());
    EXPECT_EQ(test_output_exit_code(0), 0);
    test_output_failed("text snapshot", "x", "why");
    EXPECT_EQ(test_output_exit_code(0), kExitOutputCutShort);
    EXPECT_EQ(test_output_exit_code(3), 3);  // the program's own code is kept
}

TEST_F(TestOutputTest, TheAudioCaptureIsAPlainFileNamedInEveryFailure) {
    setenv("DALVEK_TEST_MODE", "1", 1);
    struct Case {
        std::string target;
        const char* message;
    } cases[] = {
        {fifo("pipe"), "audio capture .*/pipe: not a plain file"},
        {"/dev/null", "audio capture /dev/null: not a plain file"},
        {path("missing/sound.wav"), "audio capture .*/missing/sound.wav: No such file"},
    };
    for (const Case& c : cases) {
        setenv("DALVEK_AUDIO_CAPTURE", c.target.c_str(), 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(audio_open(kMono16, false), -1) << c.target;
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::ContainsRegex(c.message));
        EXPECT_FALSE(test_outputs_whole());
        test_outputs_reset();
    }
    std::string wav = path("sound.wav");
    setenv("DALVEK_AUDIO_CAPTURE", wav.c_str(), 1);
    ASSERT_EQ(audio_open(kMono16, false), 0);
    const uint8_t frames[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    audio_write(frames, sizeof frames);
    audio_close();
    EXPECT_EQ(read_file(wav).size(), 44u + sizeof frames);
    EXPECT_TRUE(test_outputs_whole());
}

// The disk takes only so much (a file size limit stands in for a full
// disk): the capture stops there, says so, and the run does not end with 0.
TEST_F(TestOutputTest, ACaptureCutShortIsReportedAndEndsTheRunWithItsCode) {
    std::string wav = path("sound.wav");
    EXPECT_EXIT(
        {
            setenv("DALVEK_TEST_MODE", "1", 1);
            setenv("DALVEK_AUDIO_CAPTURE", wav.c_str(), 1);
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 20000;
            setrlimit(RLIMIT_FSIZE, &limit);
            if (audio_open(kMono16, false) != 0) std::exit(1);
            std::vector<uint8_t> tenth(4410, 0x55);
            for (int i = 0; i < 10; ++i) audio_write(tenth.data(), tenth.size());
            audio_close();
            rt_exit(0);
        },
        testing::ExitedWithCode(kExitOutputCutShort),
        "audio capture .*/sound.wav: cut short after 17640 bytes of sound: File too large");
    // What was written before is a WAV file whose header tells no more than
    // the file holds.
    std::string file = read_file(wav);
    ASSERT_GE(file.size(), 44u);
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    uint32_t data = static_cast<uint8_t>(file[40]) | static_cast<uint8_t>(file[41]) << 8 |
                    static_cast<uint8_t>(file[42]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(file[43])) << 24;
    EXPECT_EQ(data, 17640u);
    EXPECT_LE(44u + data, file.size());
}

TEST_F(TestOutputTest, AFrameCaptureInPlaceOfAFifoIsRefusedAtOnce) {
    gfx_test::fresh_screen(kGfxModeText);
    fifo("frame_0001.png");
    setenv("DALVEK_CAPTURE_DIR", folder_.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(frame_capture_request(), -1);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::ContainsRegex("frame capture .*/frame_0001.png: not a plain file"));
    EXPECT_FALSE(test_outputs_whole());
    // Its FIFO is left as it was.
    struct stat info;
    ASSERT_EQ(stat(path("frame_0001.png").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// The input script: a plain file or a pipe the user chose, read up to a
// bound; anything else is refused before it is read.
TEST_F(TestOutputTest, TheInputScriptIsAPlainFileOrAPipeReadUpToABound) {
    std::string script = "at 1s tap ESC\n";
    std::string file = path("keys.txt");
    std::ofstream(file) << script;
    fs::create_directory(path("folder"));
    std::string text, error;
    EXPECT_TRUE(read_input_script_file(file.c_str(), &text, &error)) << error;
    EXPECT_EQ(text, script);
    {
        PipeWithText pipe(script);
        text.clear();
        EXPECT_TRUE(read_input_script_file(pipe.path().c_str(), &text, &error)) << error;
        EXPECT_EQ(text, script);
    }
    {
        PipeWithText endless(std::string(kMaxInputScriptBytes + 1, '#'));
        EXPECT_FALSE(read_input_script_file(endless.path().c_str(), &text, &error));
        EXPECT_EQ(error, "longer than 16 MiB");
    }
    for (const std::string& refused : {std::string("/dev/zero"), path("folder")}) {
        EXPECT_FALSE(read_input_script_file(refused.c_str(), &text, &error)) << refused;
        EXPECT_EQ(error, "not a plain file or a pipe") << refused;
    }
    EXPECT_FALSE(read_input_script_file(path("missing.txt").c_str(), &text, &error));
    EXPECT_EQ(error, "No such file or directory");
    // The start names the script and ends with the code of a setting that
    // cannot be read.
    EXPECT_EXIT(
        {
            setenv("DALVEK_TEST_MODE", "1", 1);
            setenv("DALVEK_INPUT_SCRIPT", "/dev/zero", 1);
            platform_start();
        },
        testing::ExitedWithCode(2), "input script /dev/zero: not a plain file or a pipe");
}
