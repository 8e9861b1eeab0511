// The demo data drive: a small drive folder in the game's real formats.
// Each format's writer adds its files here; demo_drive.cpp calls them in a
// fixed order and then writes the ten archives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "demo/archive_writer.h"

struct DemoDrive {
    std::string root;                                // host folder of the drive
    std::string display_driver;                      // host file of REZ8DDOS.rwd, or empty
    std::vector<ArchiveMember> archives[10];         // by archive index (game/shell/archives.h)
    std::vector<std::string> errors;
};

// Adds a member to an archive (width: of a pixel-run image).
void demo_add_member(DemoDrive& drive, int archive, const std::string& name,
                     std::vector<uint8_t> bytes, uint8_t type = 0, uint16_t width = 0);
// Adds a text member: bytes 32 to 127 only, CR LF after every line, the
// last included.
void demo_add_text_member(DemoDrive& drive, int archive, const std::string& name,
                          const std::vector<std::string>& lines);
// Writes a file of the drive ("dalvek/snd/lab.dsm"), making its folders.
void demo_write_file(DemoDrive& drive, const std::string& relative_path,
                     const std::vector<uint8_t>& bytes);

// Builds the whole drive into the folder; false with messages on stderr.
// The display driver file goes with the programs that install copies (a
// placeholder when none is given). `edit`, when given, changes the members
// before the archives are written (a test's drive with a file spoiled).
bool build_demo_drive(const std::string& root, const std::string& display_driver = "",
                      const std::function<void(DemoDrive&)>& edit = nullptr);

// The run folder files: "GENSETUP.CFG" for the drive letter and
// "SNDSETUP.CFG" (sound off unless asked), written into a host folder.
bool write_default_setup_files(const std::string& folder, char drive_letter, bool sound);
