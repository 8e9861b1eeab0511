#include "demo/demo_install_files.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

// The display driver runs here, so the drive carries the real file for
// install to copy; the DOS programs cannot, and stay placeholders.
TEST(DemoInstallFiles, TheDriveCarriesTheDisplayDriverGivenToIt) {
    TempFolder drive_folder, host;
    const std::string driver_bytes = std::string("\x7f" "ELF", 4) + std::string(300, '\x5a');
    host.write("REZ8DDOS.rwd", driver_bytes);

    DemoDrive drive;
    drive.root = drive_folder.str();
    drive.display_driver = (host.path() / "REZ8DDOS.rwd").string();
    demo_write_install_files(drive);
    EXPECT_TRUE(drive.errors.empty());
    EXPECT_EQ(drive_folder.read("dalvek/rez8ddos.rwd"), driver_bytes);
    for (const char* program : {"dalvek/vorn486.exe", "dalvek/setup.exe", "dalvek/dos4gw.exe"})
        EXPECT_EQ(drive_folder.read(program).substr(0, 2), "MZ") << program;

    // A driver file that cannot be read fails the drive rather than
    // leaving an installed copy that cannot start.
    DemoDrive broken;
    broken.root = drive_folder.str();
    broken.display_driver = (host.path() / "missing.rwd").string();
    demo_write_install_files(broken);
    EXPECT_FALSE(broken.errors.empty());
}
