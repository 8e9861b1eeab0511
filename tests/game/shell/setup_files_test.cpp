/*
 * Checks how the setup reader turns GENSETUP.CFG into the input device, data drive letter and
 * sound flag, with SNDSETUP.CFG beside it, and how the data drive check probes a mapped drive.
 * Each test maps a temporary folder as drive 3 and selects it, and the reader looks for both files
 * there. A bad line or a missing sound setup ends the process through the fatal report, so those
 * cases run as death tests.
 */
#include "game/shell/setup_files.h"

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "tests/support/fatal_report.h"
#include "tests/support/temp_folder.h"

namespace {

class SetupFilesTest : public testing::Test {
protected:
    // ValidSetupsAreRead also calls SetUp by hand before each case, so the three globals start at
    // zero every time and a case with a missing line sees zero, not the previous case's value.
    void SetUp() override {
        dos_init_drives();
        dos_map_drive(3, current.str());
        dos_set_drive(3);
        g_input_device = 0;
        g_data_drive = 0;
        g_sound_enabled = 0;
    }
    void write_setup(const std::string& general) {
        current.write("GENSETUP.CFG", general);
        // Only the general file is under test; the sound setup just has to exist, here as 24 zero
        // bytes.
        current.write("SNDSETUP.CFG", std::string(24, '\0'));
    }
    TempFolder current;
};

// One readable general setup text and the three globals it must leave.
struct GoodSetup {
    const char* text;
    int input;
    char drive;
    int sound;
};

}  // namespace

TEST_F(SetupFilesTest, ValidSetupsAreRead) {
    const GoodSetup cases[] = {
        {"0\r\nD\r\n1\r\n", 0, 'D', 1},
        {"1\nd\n5\n", 1, 'D', 5},  // lower case letter taken as upper, any sound value is on
        {"0\nC\n0", 0, 'C', 0},
        {"1\nM\n", 1, 'M', 0},  // a missing line keeps its value
    };
    for (const GoodSetup& c : cases) {
        SetUp();
        write_setup(c.text);
        read_setup_files();
        EXPECT_EQ(g_input_device, c.input) << c.text;
        EXPECT_EQ(g_data_drive, c.drive) << c.text;
        EXPECT_EQ(g_sound_enabled, c.sound) << c.text;
    }
}

using SetupFilesDeathTest = SetupFilesTest;

TEST_F(SetupFilesDeathTest, BadOrMissingSetupIsFatalError7) {
    // An input device of 2 or -1, a line that is not a number, and the drive letters B and N must
    // each be refused.
    const char* const bad[] = {"2\nD\n1\n", "0\nB\n1\n", "0\nN\n1\n", "x\nD\n1\n", "-1\nD\n1\n"};
    for (const char* text : bad) {
        write_setup(text);
        // The loop does not call SetUp, so each write_setup overwrites the same two files in the
        // same folder.
        EXPECT_EXIT(
            {
                fatal_report::arm();
                read_setup_files();
            },
            testing::ExitedWithCode(0), "screen: \\[Error, bad or not existing configuration file\\.\\]")
            << text;
    }
    write_setup("0\nD\n1\n");
    // With a valid general file, losing the sound setup alone is still fatal, with the same
    // message.
    std::filesystem::remove(current.path() / "SNDSETUP.CFG");
    EXPECT_EXIT(
        {
            fatal_report::arm();
            read_setup_files();
        },
        testing::ExitedWithCode(0), "configuration file\\.\\]");
}

TEST_F(SetupFilesTest, DataDriveCheck) {
    TempFolder cd;
    dos_map_drive(5, cd.str());
    g_data_drive = 'E';
    EXPECT_EQ(check_data_drive(), 0);
    EXPECT_EQ(dos_get_drive(), 3);  // the start-up drive is selected again

    // The names are written in mixed case, and the check still finds them.
    cd.write("DALVEK/LIB/IMA.LIB", "x");
    cd.write("DALVEK/fli/dead.flc", "x");
    EXPECT_EQ(check_data_drive(), 0);  // intro.dsm is missing
    cd.write("DALVEK/Snd/Intro.DSM", "x");
    EXPECT_EQ(check_data_drive(), 1);
    EXPECT_EQ(dos_get_drive(), 3);

    g_data_drive = 'K';  // not mapped: cannot be selected
    EXPECT_EQ(check_data_drive(), 0);
    EXPECT_EQ(dos_get_drive(), 3);
}
