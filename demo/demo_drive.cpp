/*
 * Assembles the demo drive. Each format writer appends archive members to DemoDrive or writes host
 * files, and reports any problem into drive.errors instead of stopping. build_demo_drive runs the
 * writers in a fixed order and adds placeholder files the drive check needs. It then applies an
 * optional edit and builds and writes each archive under "dalvek/lib". Messages are printed at the
 * end, and the call succeeds only if no step reported an error.
 */
#include "demo/demo_drive.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "demo/demo_career_films.h"
#include "demo/demo_career_pictures.h"
#include "demo/demo_catalogues.h"
#include "demo/demo_city.h"
#include "demo/demo_cursor.h"
#include "demo/demo_films.h"
#include "demo/demo_fonts.h"
#include "demo/demo_ideas.h"
#include "demo/demo_install_files.h"
#include "demo/demo_member_types.h"
#include "demo/demo_models.h"
#include "demo/demo_monsters.h"
#include "demo/demo_palettes.h"
#include "demo/demo_panel.h"
#include "demo/demo_patients.h"
#include "demo/demo_pictures.h"
#include "demo/demo_rooms.h"
#include "demo/sound_demo_files.h"
#include "game/shell/archives.h"
#include "kits/sound/sound_kit.h"

namespace fs = std::filesystem;

namespace {

// A failure to create the folders is ignored here; it shows up when the file cannot be opened,
// through the stream's state.
bool write_host_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Files that the drive check looks for, until their formats' writers add
// the real ones.
void add_missing_check_files(DemoDrive& drive) {
    // These run after all the writers, so a file that a writer has already produced is left alone.
    // Only an absent file is created, and it is created empty.
    for (const char* path : {"dalvek/fli/dead.flc", "dalvek/snd/intro.dsm"}) {
        if (!fs::exists(fs::path(drive.root) / path)) demo_write_file(drive, path, {});
    }
}

}  // namespace

void demo_add_member(DemoDrive& drive, int archive, const std::string& name, std::vector<uint8_t> bytes,
                     uint8_t type, uint16_t width) {
    // A bad index is reported and the member is dropped rather than written out of range.
    // Duplicate names are not checked here.
    if (archive < 0 || archive >= kArchiveCount) {
        drive.errors.push_back("member " + name + " for archive " + std::to_string(archive));
        return;
    }
    ArchiveMember member;
    member.name = name;
    member.bytes = std::move(bytes);
    member.type = type;
    member.width = width;
    drive.archives[archive].push_back(std::move(member));
}

void demo_add_text_member(DemoDrive& drive, int archive, const std::string& name,
                          const std::vector<std::string>& lines) {
    std::vector<uint8_t> bytes;
    for (const std::string& line : lines) {
        for (char c : line) {
            auto byte = static_cast<uint8_t>(c);
            // Each offending byte is left out and reported on its own, so one bad line can add
            // several messages; the rest of the line is kept.
            if (byte < 32 || byte > 127) {
                drive.errors.push_back("text member " + name + " holds a byte outside 32 to 127");
                continue;
            }
            bytes.push_back(byte);
        }
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    demo_add_member(drive, archive, name, std::move(bytes));
}

void demo_write_file(DemoDrive& drive, const std::string& relative_path, const std::vector<uint8_t>& bytes) {
    if (!write_host_file(fs::path(drive.root) / relative_path, bytes))
        drive.errors.push_back("cannot write " + relative_path);
}

bool build_demo_drive(const std::string& root, const std::string& display_driver,
                      const std::function<void(DemoDrive&)>& edit) {
    DemoDrive drive;
    drive.root = root;
    drive.display_driver = display_driver;

    // Each format's writer adds its members and files here, one call a line.
    // --- writers ---
    add_sound_files(drive);
    add_demo_palettes(drive);
    add_demo_fonts(drive);
    add_demo_pictures(drive);
    add_demo_films(drive);
    add_demo_career_pictures(drive);
    add_demo_career_films(drive);
    add_demo_member_types(drive);
    add_demo_catalogues(drive);
    add_demo_patients(drive);
    add_demo_models(drive);
    add_demo_city(drive);
    add_demo_monsters(drive);
    add_demo_ideas(drive);
    add_demo_panel_pictures(drive);
    add_demo_rooms(drive);
    add_demo_cursor(drive);
    demo_write_install_files(drive);  // keep last: copies the brain film
    // --- end of writers ---

    add_missing_check_files(drive);
    // The edit sees the finished member lists and files, but runs before any archive is built, so
    // a test can spoil a member and have it written.
    if (edit) edit(drive);
    for (int i = 0; i < kArchiveCount; ++i) {
        std::vector<uint8_t> bytes;
        std::string error;
        // A failed archive is reported and not written, and the loop carries on with the others.
        if (!build_archive(drive.archives[i], &bytes, &error)) {
            drive.errors.push_back(std::string(archive_name(i)) + ": " + error);
            continue;
        }
        demo_write_file(drive, std::string("dalvek/lib/") + archive_name(i), bytes);
    }

    for (const std::string& error : drive.errors) std::fprintf(stderr, "demo drive: %s\n", error.c_str());
    return drive.errors.empty();
}

bool write_default_setup_files(const std::string& folder, char drive_letter, bool sound) {
    // DOS text files end their lines with CR LF.
    std::string general = std::string("0\r\n") + drive_letter + "\r\n" + (sound ? "1" : "0") + "\r\n";
    // The file has three lines: 0, the drive letter, and 1 or 0 for sound.
    bool ok = write_host_file(fs::path(folder) / "GENSETUP.CFG", std::vector<uint8_t>(general.begin(), general.end()));

    // With sound off, the record is the zeroed setup, encoded as it is.
    SoundSetup setup = {};
    if (sound) {
        setup.card_id = kCardSoundBlaster16;
        setup.mode = kSoundMode16Bit | kSoundModeStereo;
        setup.port = 0x220;
        setup.irq = 5;
        setup.dma = 1;
        setup.rate = 22050;
    }
    std::vector<uint8_t> record(kSoundSetupSize);
    snd_encode_setup(setup, record.data());
    // The second file is written first in the expression, so it is written even when the first has
    // failed.
    return write_host_file(fs::path(folder) / "SNDSETUP.CFG", record) && ok;
}
