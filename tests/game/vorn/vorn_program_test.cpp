// vorn as a program: start-up, fatal errors and exit codes, run in test mode.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/kits/graphics/gfx_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

// From the laboratory, where a play cycle's loop starts: "Exit to DOS?"
// and yes. The credits' "Press any key" then waits from about 15.5 s.
constexpr const char* kLeaveTheLaboratory = "at 7s tap ESC\nat 8s tap Y\n";

struct VornRun {
    int exit_code;
    std::string transcript;
};

// Runs vorn in the folder (its drive C:) with the demo drive as D: unless
// told otherwise; a key arrives a second in, for a fatal error's wait.
VornRun run_vorn(const TempFolder& folder, bool demo_drive = true) {
    // A key for a fatal error's wait; Esc and Y leave from the laboratory,
    // a key ends the credits.
    folder.write("keys.txt", "at 1s tap ENTER\n" + std::string(kLeaveTheLaboratory) + "at 20s tap ENTER\n");
    std::filesystem::copy_file(DALVEK_REZ8_DRIVER, folder.path() / "REZ8DDOS.rwd");
    std::string command = "cd '" + folder.str() + "' && /usr/bin/env -i DALVEK_TEST_MODE=1 DALVEK_DRIVE_C='" + folder.str() +
                          "' DALVEK_INPUT_SCRIPT=keys.txt DALVEK_TEXT_TRANSCRIPT=transcript.txt";
    if (demo_drive) command += " DALVEK_DRIVE_D='" DALVEK_BINARY_DIR "/demo_drive'";
    command += " '" DALVEK_BINARY_DIR "/bin/vorn' > output.txt 2>&1";
    int status = std::system(command.c_str());
    VornRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.transcript = folder.read("transcript.txt");
    return run;
}

// Setup's two files for data on D: and the sound on a Sound Blaster 16 at
// 22050 Hz, 16-bit stereo.
void write_sound_on_setup(const TempFolder& folder) {
    folder.write("GENSETUP.CFG", "0\r\nd\r\n1\r\n");
    std::string record(24, '\0');
    record[0] = 4;                           // Sound Blaster 16
    record[1] = 3;                           // 16-bit stereo
    record[2] = 0x20, record[3] = 0x02;      // port 220h
    record[4] = 5, record[5] = 1;            // IRQ 5, DMA 1
    record[6] = 0x22, record[7] = 0x56;      // 22050 Hz
    folder.write("SNDSETUP.CFG", record);
}

}  // namespace

TEST(VornProgram, MissingSetupFileIsFatalError7) {
    TempFolder folder;
    VornRun run = run_vorn(folder);
    EXPECT_EQ(run.exit_code, 0) << folder.read("output.txt");
    EXPECT_NE(run.transcript.find("Error, bad or not existing configuration file.\n"), std::string::npos)
        << run.transcript;
}

TEST(VornProgram, NoDataDriveIsFatalError20) {
    TempFolder folder;
    folder.write("GENSETUP.CFG", "0\r\nD\r\n0\r\n");
    folder.write("SNDSETUP.CFG", std::string(24, '\0'));
    VornRun run = run_vorn(folder, false);
    EXPECT_EQ(run.exit_code, 0) << folder.read("output.txt");
    EXPECT_NE(run.transcript.find("Error accessing CD or DALVEK CD Rom disk not in drive.\n"), std::string::npos)
        << run.transcript;
}

TEST(VornProgram, StartsOnTheDemoDriveAndExitsCleanly) {
    TempFolder folder;
    // Sound on: the music modules and effects load from the demo drive.
    write_sound_on_setup(folder);
    VornRun run = run_vorn(folder);
    EXPECT_EQ(run.exit_code, 0) << folder.read("output.txt") << run.transcript;
    EXPECT_EQ(run.transcript.find("Error"), std::string::npos) << run.transcript;
    // The register stage saved the (empty) surgeon register.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "albo.dat"));
}

namespace {

// Runs a program of the build in a folder with exactly this environment;
// stdout and stderr go to a file there. The exit code, -1 when it did not
// end by itself within the time (a hang).
int run_program(const std::filesystem::path& folder, const std::string& environment, const char* program,
                const char* output = "output.txt", int seconds = 60) {
    std::string command = "cd '" + folder.string() + "' && timeout -s KILL " + std::to_string(seconds) +
                          " /usr/bin/env -i " + environment + " '" DALVEK_BINARY_DIR "/bin/" + program + "' > " +
                          output + " 2>&1 < /dev/null";
    int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 137) return -1;
    return WEXITSTATUS(status);
}

// A game folder as setup leaves it: data on D:, sound off, the driver.
void prepare_game_folder(const TempFolder& folder) {
    folder.write("GENSETUP.CFG", "0\r\nD\r\n0\r\n");
    folder.write("SNDSETUP.CFG", std::string(24, '\0'));
    std::filesystem::copy_file(DALVEK_REZ8_DRIVER, folder.path() / "REZ8DDOS.rwd");
}

int count_lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(VornProgram, WithoutADisplayItSaysSoInOneLineAndEndsBeforeAnyWait) {
    // A game folder that would run: the refusal comes before the title and
    // its waits. SDL's own back ends leak when they give up; that is not
    // what is looked at here.
    TempFolder folder;
    prepare_game_folder(folder);
    const std::string common = "ASAN_OPTIONS=detect_leaks=0 DALVEK_DRIVE_D='" DALVEK_BINARY_DIR "/demo_drive' ";
    struct Case {
        const char* environment;
        const char* reason;
    };
    const Case cases[] = {
        {"", "DISPLAY and WAYLAND_DISPLAY are not set"},
        {"DISPLAY=:97", "DISPLAY=:97 does not answer"},
        {"SDL_VIDEODRIVER=offscreen", "\"offscreen\" shows nothing"},
        {"SDL_VIDEODRIVER=dummy", "\"dummy\" shows nothing"},
    };
    for (const Case& c : cases) {
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run_program(folder.path(), common + c.environment, "vorn"), 4) << c.environment;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.environment;
        std::string output = folder.read("output.txt");
        EXPECT_EQ(count_lines(output), 1) << output;
        EXPECT_NE(output.find("vorn: no display ("), std::string::npos) << output;
        EXPECT_NE(output.find(c.reason), std::string::npos) << output;
        EXPECT_NE(output.find("DALVEK_TEST_MODE=1"), std::string::npos) << output;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "albo.dat"));  // no play cycle opened
}

TEST(VornProgram, AnAltAloneDoesNotAnswerPressAnyKey) {
    // The credits' "Press any key" waits from about 15.5 s. An Alt (as of
    // the window's Alt+Enter, whose Enter the window keeps) leaves it
    // waiting, so the run ends only at the idle limit; a key ends it.
    TempFolder folder;
    prepare_game_folder(folder);
    const std::string common = "DALVEK_TEST_MODE=1 DALVEK_IDLE_LIMIT=5 DALVEK_INPUT_SCRIPT=keys.txt "
                               "DALVEK_DRIVE_D='" DALVEK_BINARY_DIR "/demo_drive'";
    const std::string leave = kLeaveTheLaboratory;
    folder.write("keys.txt", leave + "at 19s press ALT\nat 20s release ALT\n");
    EXPECT_EQ(run_program(folder.path(), common, "vorn"), 3) << folder.read("output.txt");
    folder.write("keys.txt", leave + "at 19s press ALT\nat 19.5s tap ENTER\nat 20s release ALT\n");
    EXPECT_EQ(run_program(folder.path(), common, "vorn"), 0) << folder.read("output.txt");
}

TEST(VornProgram, AnInstalledCopyRunsFromItsFolder) {
    // install onto a fresh drive C: from the demo drive, every answer the
    // default (drive D:, 80486, C:\DALVEK); then vorn in the installed
    // folder, which is drive C: itself, with the files install put there.
    TempFolder c_drive;
    std::string keys;
    for (int second = 1; second <= 15; ++second) keys += "at " + std::to_string(second) + "s tap ENTER\n";
    c_drive.write("install_keys.txt", keys);
    ASSERT_EQ(run_program(c_drive.path(),
                          "DALVEK_TEST_MODE=1 DALVEK_IDLE_LIMIT=5 DALVEK_INPUT_SCRIPT=install_keys.txt "
                          "DALVEK_DRIVE_C='" + c_drive.str() + "' DALVEK_DRIVE_D='" DALVEK_BINARY_DIR "/demo_drive'",
                          "install"),
              0)
        << c_drive.read("output.txt");
    std::filesystem::path game = c_drive.path() / "DALVEK";
    ASSERT_TRUE(std::filesystem::exists(game / "rez8ddos.rwd"));

    c_drive.write("DALVEK/keys.txt", std::string(kLeaveTheLaboratory) + "at 20s tap ENTER\n");
    EXPECT_EQ(run_program(game,
                          "DALVEK_TEST_MODE=1 DALVEK_INPUT_SCRIPT=keys.txt DALVEK_TEXT_TRANSCRIPT=transcript.txt "
                          "DALVEK_DRIVE_D='" DALVEK_BINARY_DIR "/demo_drive'",
                          "vorn"),
              0)
        << c_drive.read("DALVEK/output.txt");
    std::string transcript = c_drive.read("DALVEK/transcript.txt");
    EXPECT_EQ(transcript.find("Error"), std::string::npos) << transcript;
    // Past the engine and the register stage: the title, the laboratory and
    // the credits ran.
    EXPECT_TRUE(std::filesystem::exists(game / "albo.dat"));
}

namespace {

// Mean brightness (0..255) of a square of the picture around (x, y).
double brightness(const std::vector<uint32_t>& rgb, int width, int x, int y, int half) {
    double sum = 0.0;
    int n = 0;
    for (int py = y - half; py <= y + half; ++py)
        for (int px = x - half; px <= x + half; ++px) {
            uint32_t c = rgb[static_cast<size_t>(py * width + px)];
            sum += ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
            ++n;
        }
    return sum / (3.0 * n);
}

}  // namespace

TEST(VornProgram, TheLaboratoryIsWalkedInAndLeftThroughItsIrisDoor) {
    // From the title into the laboratory; back up against the wall of the
    // iris door, turn round to it, click it, and answer Y once it is open.
    TempFolder folder;
    prepare_game_folder(folder);
    folder.write("keys.txt",
                 "at 6s capture\n"
                 "at 6.5s press DOWN\nat 8.5s release DOWN\n"
                 "at 9s capture\n"
                 "at 9.2s press LEFT\nat 9.6s release LEFT\n"
                 "at 9.8s mouse 320 240\n"
                 "at 10s capture\n"
                 "at 10.2s button 2 down\nat 10.3s button 2 up\n"
                 "at 11s capture\n"
                 "at 11.5s tap Y\n"
                 "at 25s tap ENTER\n");
    EXPECT_EQ(run_program(folder.path(),
                          "DALVEK_TEST_MODE=1 DALVEK_IDLE_LIMIT=5 DALVEK_INPUT_SCRIPT=keys.txt DALVEK_CAPTURE_DIR=frames "
                          "DALVEK_DRIVE_D='" DALVEK_BINARY_DIR "/demo_drive'",
                          "vorn"),
              0)
        << folder.read("output.txt");

    std::vector<uint32_t> frames[4];
    int width = 0, height = 0;
    for (int i = 0; i < 4; ++i) {
        std::string name = (folder.path() / "frames" / ("frame_000" + std::to_string(i + 1) + ".png")).string();
        ASSERT_TRUE(gfx_test::read_png(name, &width, &height, &frames[i])) << name;
        ASSERT_EQ(width, 640);
        ASSERT_EQ(height, 480);
    }
    // The laboratory in 3D: many colours in the view; the walk changes it.
    std::set<uint32_t> colours(frames[0].begin(), frames[0].end());
    EXPECT_GT(colours.size(), 30u);
    EXPECT_NE(frames[0], frames[1]);
    // In the middle of the view the closed door's petals, then its opening.
    EXPECT_GT(brightness(frames[2], width, 320, 240, 20), 80.0);
    EXPECT_LT(brightness(frames[3], width, 320, 240, 20), 30.0);
}

namespace {

// The frames a run of vorn in the laboratory captured, in order, from a
// folder prepared by prepare_game_folder; the run ends at the idle limit.
std::vector<std::vector<uint32_t>> laboratory_frames(const std::string& script) {
    TempFolder folder;
    prepare_game_folder(folder);
    folder.write("keys.txt", script);
    int code = run_program(folder.path(),
                           "DALVEK_TEST_MODE=1 DALVEK_IDLE_LIMIT=1 DALVEK_INPUT_SCRIPT=keys.txt DALVEK_CAPTURE_DIR=frames "
                           "DALVEK_DRIVE_D='" DALVEK_BINARY_DIR "/demo_drive'",
                           "vorn");
    EXPECT_EQ(code, 3) << folder.read("output.txt");
    std::vector<std::vector<uint32_t>> frames;
    for (int i = 1;; ++i) {
        std::filesystem::path name = folder.path() / "frames" / ("frame_000" + std::to_string(i) + ".png");
        int width = 0, height = 0;
        std::vector<uint32_t> rgb;
        if (!std::filesystem::exists(name) || !gfx_test::read_png(name.string(), &width, &height, &rgb)) break;
        EXPECT_EQ(width, 640) << name;
        frames.push_back(rgb);
    }
    return frames;
}

}  // namespace

TEST(VornProgram, APressShorterThanAPassIsSeen) {
    // The laboratory's frame loop reads the keys and the mouse about every
    // 43 ms. A press let go before a read is still seen by the next one: a
    // 10 ms arrow tap turns the view, a 1 ms right click on the book (the
    // register object) opens the register. Each frame against the same
    // run without the press.
    const std::string captures = "at 7.9s mouse 235 279\nat 7.5s capture\nat 10.5s capture\n";
    std::vector<std::vector<uint32_t>> still = laboratory_frames(captures);
    ASSERT_GE(still.size(), 2u);
    struct Case {
        const char* what;
        const char* press;
        size_t frame;            // the capture it changes
        bool opens_the_register; // whose middle is black
    };
    const Case cases[] = {
        {"a 10 ms tap of the left arrow", "at 7s press LEFT\nat 7.01s release LEFT\n", 0, false},
        {"a 1 ms right click on the book", "at 8s button 2 down\nat 8.001s button 2 up\n", 1, true},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<uint32_t>> frames = laboratory_frames(captures + c.press);
        ASSERT_GE(frames.size(), 2u) << c.what;
        EXPECT_TRUE(frames[c.frame] != still[c.frame]) << c.what;
        EXPECT_EQ(brightness(frames[c.frame], 640, 320, 200, 40) < 5.0, c.opens_the_register) << c.what;
    }
}

namespace {

int pixels_differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return static_cast<int>(std::max(a.size(), b.size()));
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace

TEST(VornProgram, KeysPressedBeforeTheLaboratoryReadsKeysWaitForIt) {
    // The laboratory's frame loop reads keys from about 5.8 s. An arrow
    // held from 5.4 to 5.75 s turns the view there once, as a 10 ms tap
    // in the laboratory does; F1 typed during the title opens the help
    // there, as F1 typed in the laboratory does.
    struct Case {
        const char* what;
        const char* ahead;
        const char* in_the_laboratory;
    };
    const Case cases[] = {
        {"an arrow", "at 5.4s press LEFT\nat 5.75s release LEFT\n", "at 6.5s press LEFT\nat 6.51s release LEFT\n"},
        {"F1", "at 1s tap F1\n", "at 6.5s tap F1\n"},
    };
    const std::string capture = "at 7.5s capture\n";
    std::vector<std::vector<uint32_t>> still = laboratory_frames(capture);
    ASSERT_GE(still.size(), 1u);
    for (const Case& c : cases) {
        std::vector<std::vector<uint32_t>> ahead = laboratory_frames(c.ahead + capture);
        std::vector<std::vector<uint32_t>> there = laboratory_frames(c.in_the_laboratory + capture);
        ASSERT_GE(ahead.size(), 1u) << c.what;
        ASSERT_GE(there.size(), 1u) << c.what;
        // The same view: what differs is a few pixels of the animated
        // monitor, not the turn.
        const int turned = pixels_differing(there[0], still[0]);
        EXPECT_GT(turned, 10000) << c.what;
        EXPECT_LT(pixels_differing(ahead[0], there[0]), turned / 100) << c.what;
    }
}

TEST(VornProgram, AShortPressCountsOnceAndLeavesNoKeyHeldOrWaiting) {
    // Alt pressed right after the P that ends a pause (the pause ends 150 ms
    // after that P, and clears the keys), then the left arrow: the player
    // steps aside as with Alt pressed later, and does not turn as without
    // Alt.
    const std::string pause = "at 6.5s tap P\nat 7.5s tap P\n";
    const std::string arrow = "at 8s press LEFT\nat 8.4s release LEFT\nat 8.6s release ALT\nat 9s capture\n";
    std::vector<std::vector<uint32_t>> late = laboratory_frames(pause + "at 7.8s press ALT\n" + arrow);
    std::vector<std::vector<uint32_t>> soon = laboratory_frames(pause + "at 7.55s press ALT\n" + arrow);
    std::vector<std::vector<uint32_t>> turned =
        laboratory_frames(pause + "at 8s press LEFT\nat 8.4s release LEFT\nat 9s capture\n");
    ASSERT_GE(late.size(), 1u);
    ASSERT_GE(soon.size(), 1u);
    ASSERT_GE(turned.size(), 1u);
    EXPECT_TRUE(late[0] != turned[0]);
    EXPECT_TRUE(soon[0] == late[0]) << "Alt pressed 50 ms after the P";
}

TEST(VornProgram, AQuickTapOfAKeyNoReadLooksAtDoesNotAnswerTheIrisDoorLater) {
    // "[" tapped for 10 ms on entering the laboratory: the frame loop reads
    // no "[", and the open iris door's question, five seconds later, takes
    // the Y typed for it (the run then ends through the credits).
    TempFolder folder;
    prepare_game_folder(folder);
    folder.write("keys.txt",
                 "at 6.2s press LEFTBRACKET\nat 6.21s release LEFTBRACKET\n"
                 "at 6.5s press DOWN\nat 8.5s release DOWN\n"
                 "at 9.2s press LEFT\nat 9.6s release LEFT\n"
                 "at 9.8s mouse 320 240\n"
                 "at 10.2s button 2 down\nat 10.3s button 2 up\n"
                 "at 11.5s tap Y\n"
                 "at 25s tap ENTER\n");
    EXPECT_EQ(run_program(folder.path(),
                          "DALVEK_TEST_MODE=1 DALVEK_IDLE_LIMIT=5 DALVEK_INPUT_SCRIPT=keys.txt "
                          "DALVEK_DRIVE_D='" DALVEK_BINARY_DIR "/demo_drive'",
                          "vorn"),
              0)
        << folder.read("output.txt");
}

TEST(VornProgram, TheIrisDoorTakesOnlyAKeyPressedAfterItOpens) {
    // The door clicked as in the walk above; it is open from about 11 s and
    // asks for its Y. A key still held then (the left arrow of a player
    // turning as the door opens, a Y pressed before) is no answer: the Y
    // tapped at 14 s leaves (the run ends through the credits), a Y held
    // across the opening and let go leaves the question waiting (the run
    // ends at the idle limit).
    struct Case {
        const char* what;
        const char* keys;
        int exit_code;
        bool facing_the_open_door;  // at 12 s
    };
    const Case cases[] = {
        {"the left arrow held from 10 to 13 s, Y at 14 s", "at 10s press LEFT\nat 13s release LEFT\nat 14s tap Y\n", 0,
         false},
        {"Y at 14 s", "at 14s tap Y\n", 0, true},
        {"Y held from 10 to 13 s", "at 10s press Y\nat 13s release Y\n", 3, true},
        {"Y held from 10 to 13 s, Y at 14 s", "at 10s press Y\nat 13s release Y\nat 14s tap Y\n", 0, true},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        prepare_game_folder(folder);
        folder.write("keys.txt", std::string("at 6.5s press DOWN\nat 8.5s release DOWN\n"
                                             "at 9.2s press LEFT\nat 9.6s release LEFT\n"
                                             "at 9.8s mouse 320 240\n"
                                             "at 10.2s button 2 down\nat 10.3s button 2 up\n"
                                             "at 12s capture\n"
                                             "at 28s tap ENTER\n") +
                                     c.keys);
        EXPECT_EQ(run_program(folder.path(),
                              "DALVEK_TEST_MODE=1 DALVEK_IDLE_LIMIT=5 DALVEK_INPUT_SCRIPT=keys.txt "
                              "DALVEK_CAPTURE_DIR=frames DALVEK_DRIVE_D='" DALVEK_BINARY_DIR "/demo_drive'",
                              "vorn"),
                  c.exit_code)
            << c.what << "\n" << folder.read("output.txt");
        int width = 0, height = 0;
        std::vector<uint32_t> frame;
        ASSERT_TRUE(gfx_test::read_png((folder.path() / "frames" / "frame_0001.png").string(), &width, &height, &frame))
            << c.what;
        EXPECT_EQ(brightness(frame, width, 320, 240, 20) < 30.0, c.facing_the_open_door) << c.what;
    }
}

TEST(VornProgram, AnOkClickedAfterARegistrationCountsOnceTheButtonsLight) {
    // A right click on the book opens the register; the first row takes a
    // new surgeon's name. After its Enter (at 15.5 s) the screen types
    // "New Virtual Surgeon has been registered." and shows it, every button
    // off, until 1.8 s after the Enter; then they light and the screen
    // waits 0.3 s more. OK clicked 1 s after the Enter does nothing (the
    // register stays open and Esc does not reach the laboratory's "Exit to
    // DOS?": the run ends at the idle limit); OK clicked 1.9 s after it,
    // lit, closes the register (the run leaves from the laboratory).
    struct Case {
        const char* click;
        int exit_code;
    };
    const Case cases[] = {
        {"at 16.5s button 1 down\nat 16.55s button 1 up\n", 3},
        {"at 17.4s button 1 down\nat 17.45s button 1 up\n", 0},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        prepare_game_folder(folder);
        folder.write("keys.txt", std::string("at 7.9s mouse 235 279\nat 8s button 2 down\nat 8.05s button 2 up\n"
                                             "at 13s mouse 200 124\nat 13.1s button 1 down\nat 13.15s button 1 up\n"
                                             "at 14.5s type \"ROSSI\"\nat 15.5s tap ENTER\n"
                                             "at 15.6s mouse 532 445\n") +
                                     c.click +
                                     "at 22s mouse 320 240\nat 22s tap ESC\nat 23s tap Y\nat 37s tap ENTER\n");
        EXPECT_EQ(run_program(folder.path(),
                              "DALVEK_TEST_MODE=1 DALVEK_IDLE_LIMIT=3 DALVEK_INPUT_SCRIPT=keys.txt "
                              "DALVEK_DRIVE_D='" DALVEK_BINARY_DIR "/demo_drive'",
                              "vorn"),
                  c.exit_code)
            << c.click << folder.read("output.txt");
    }
}

TEST(VornProgram, WithSoundOnTheIdleLimitStopsOnceAfterTheWholeFade) {
    // Left waiting at the credits' "Press any key" with the sound on: the
    // stop runs the exit handlers, whose sound shutdown fades out, 3 ms a
    // step of the master volume (127 unless changed), while the idle limit
    // is past.
    TempFolder folder;
    prepare_game_folder(folder);
    write_sound_on_setup(folder);
    folder.write("keys.txt", kLeaveTheLaboratory);
    EXPECT_EQ(run_program(folder.path(),
                          "DALVEK_TEST_MODE=1 DALVEK_IDLE_LIMIT=2 DALVEK_INPUT_SCRIPT=keys.txt "
                          "DALVEK_AUDIO_CAPTURE=sound.wav DALVEK_DRIVE_D='" DALVEK_BINARY_DIR "/demo_drive'",
                          "vorn"),
              3);
    std::string output = folder.read("output.txt");
    const std::string stop = "test mode: still waiting 2 s after the input script ended; stopping\n";
    size_t first = output.find(stop);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(stop, first + 1), std::string::npos) << output;
    // The script's last key goes up at 8.05 s, so the stop comes at 10.05 s;
    // the sound went on through the fade of 127 steps of about 3 ms (the
    // capture's data bytes at 22050 Hz, 16-bit stereo; cut short, it ended
    // at 10.05 s).
    std::string wav = folder.read("sound.wav");
    ASSERT_GE(wav.size(), 44u);
    double seconds = static_cast<double>(wav.size() - 44) / (22050.0 * 4.0);
    EXPECT_GE(seconds, 10.05 + 0.3) << output;
}
