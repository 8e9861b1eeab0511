#include "demo/demo_install_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kits/sound/sound_kit.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// DOS text: CR LF after every line.
Bytes dos_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text_bytes(text);
}

// A DOS program stands in as its "MZ" signature and a line naming it.
Bytes placeholder_program(const std::string& name) {
    return text_bytes("MZ demo drive placeholder for " + name + "\r\n");
}

Bytes read_host_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void demo_write_install_files(DemoDrive& drive) {
    for (const char* name : {"intro486.exe", "intropen.exe", "vorn486.exe", "vornpen.exe", "setup.exe", "pokedev.exe",
                             "dos4gw.exe", "dalvek.pif", "play.pif", "setup.pif"})
        demo_write_file(drive, std::string("dalvek/") + name, placeholder_program(name));

    // The display driver is ours and runs here: an installed copy finds it
    // in its folder and opens the engine with it.
    Bytes driver = drive.display_driver.empty() ? placeholder_program("rez8ddos.rwd")
                                                : read_host_file(drive.display_driver);
    if (driver.empty()) drive.errors.push_back("display driver " + drive.display_driver + " cannot be read");
    demo_write_file(drive, "dalvek/rez8ddos.rwd", driver);

    demo_write_file(drive, "dalvek/dalvek.bat", dos_text({"@echo off", "intro", "vorn"}));
    demo_write_file(drive, "dalvek/play.bat", dos_text({"@echo off", "vorn"}));
    demo_write_file(drive, "dalvek/vorn.vmc", dos_text({"demo drive placeholder for vorn.vmc"}));
    demo_write_file(drive, "dalvek/read.me",
                    dos_text({"DALVEK demo drive", "", "This drive holds small stand-ins for the game's data.",
                              "Run SETUP to choose the input device, the sound card and the CD drive."}));

    // The defaults that setup replaces: mouse and keyboard, data on D:, no
    // sound.
    demo_write_file(drive, "dalvek/gensetup.cfg", dos_text({"0", "D", "0"}));
    SoundSetup none = {};
    std::snprintf(none.driver_name, sizeof none.driver_name, "NONE.DRV");
    Bytes record(kSoundSetupSize);
    snd_encode_setup(none, record.data());
    demo_write_file(drive, "dalvek/sndsetup.cfg", record);

    // An empty hall of fame.
    demo_write_file(drive, "dalvek/hiscore.dat", {});

    // Setup's test music and sounds come from the sound files' writer.

    std::filesystem::path film = std::filesystem::path(drive.root) / "dalvek/fli/brain.flc";
    // Until a film writer runs before this one, a placeholder keeps the
    // install list whole.
    demo_write_file(drive, "dalvek/brain.flc",
                    std::filesystem::exists(film) ? read_host_file(film) : placeholder_program("brain.flc"));
}
