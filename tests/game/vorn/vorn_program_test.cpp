// vorn as a program: start-up, fatal errors and exit codes, run in test mode.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

struct VornRun {
    int exit_code;
    std::string transcript;
};

// Runs vorn in the folder (its drive C:) with the demo drive as D: unless
// told otherwise; a key arrives a second in, for a fatal error's wait.
VornRun run_vorn(const TempFolder& folder, bool demo_drive = true) {
    // Keys for the title, the credits and a fatal error's wait.
    folder.write("keys.txt", "at 1s tap ENTER\nat 5s tap ENTER\nat 10s tap ENTER\nat 15s tap ENTER\n");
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
    folder.write("GENSETUP.CFG", "0\r\nd\r\n1\r\n");
    std::string record(24, '\0');
    record[0] = 4;                           // Sound Blaster 16
    record[1] = 3;                           // 16-bit stereo
    record[2] = 0x20, record[3] = 0x02;      // port 220h
    record[4] = 5, record[5] = 1;            // IRQ 5, DMA 1
    record[6] = 0x22, record[7] = 0x56;      // 22050 Hz
    folder.write("SNDSETUP.CFG", record);
    VornRun run = run_vorn(folder);
    EXPECT_EQ(run.exit_code, 0) << folder.read("output.txt") << run.transcript;
    EXPECT_EQ(run.transcript.find("Error"), std::string::npos) << run.transcript;
    // The register stage saved the (empty) surgeon register.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "albo.dat"));
}
