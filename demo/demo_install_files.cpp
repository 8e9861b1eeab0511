#include "demo/demo_install_files.h"

#include <cmath>
#include <numbers>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo/sound_file_writers.h"
#include "platform/sound_kit.h"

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

// A sine of the given period in frames, fading out when asked.
std::vector<int8_t> tone(int frames, double period, double amplitude, bool fade) {
    std::vector<int8_t> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        double level = fade ? 1.0 - static_cast<double>(i) / frames : 1.0;
        out[static_cast<size_t>(i)] =
            static_cast<int8_t>(std::lround(amplitude * level * std::sin(2.0 * std::numbers::pi * i / period)));
    }
    return out;
}

// A short tune on one channel: eight notes of a looped tone.
Bytes test_music_module() {
    using namespace sound_files;
    DsmInstrument voice;
    voice.file_name = "testtone.raw";
    voice.name = "test tone";
    voice.flags = kDsmSigned | kDsmLooped;
    std::vector<int8_t> frames = tone(256, 32.0, 90.0, false);
    voice.data = dsm_encode_frames(frames, voice.flags);
    voice.loop_start = 0;
    voice.loop_end = static_cast<uint32_t>(frames.size());

    std::vector<DsmEvent> events;
    const char* notes[] = {"C-4", "E-4", "G-4", "C-5", "G-4", "E-4", "C-4", "C-4"};
    for (int i = 0; i < 8; ++i) {
        DsmEvent e;
        e.row = i * 8;
        e.channel = 0;
        e.note = note_number(notes[i]);
        e.sample = 1;
        events.push_back(e);
    }
    DsmSong song;
    song.name = "setup test music";
    song.channel_count = 1;
    song.pan[0] = 64;
    song.orders = {0, 0};
    return dsm_file(song, {voice}, {events});
}

// A fading tone as an 8-bit unsigned mono WAV.
Bytes test_effect(double period) {
    Bytes data;
    for (int8_t f : tone(5512, period, 100.0, true)) data.push_back(static_cast<uint8_t>(f) ^ 0x80);
    return sound_files::wav_file(11025, 1, 8, data);
}

Bytes read_host_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void demo_write_install_files(DemoDrive& drive) {
    for (const char* name : {"intro486.exe", "intropen.exe", "vorn486.exe", "vornpen.exe", "setup.exe", "pokedev.exe",
                             "dos4gw.exe", "rez8ddos.rwd", "dalvek.pif", "play.pif", "setup.pif"})
        demo_write_file(drive, std::string("dalvek/") + name, placeholder_program(name));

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

    demo_write_file(drive, "dalvek/testmus.dsm", test_music_module());
    demo_write_file(drive, "dalvek/test1.wav", test_effect(20.0));
    demo_write_file(drive, "dalvek/test2.wav", test_effect(45.0));

    std::filesystem::path film = std::filesystem::path(drive.root) / "dalvek/fli/brain.flc";
    // Until a film writer runs before this one, a placeholder keeps the
    // install list whole.
    demo_write_file(drive, "dalvek/brain.flc",
                    std::filesystem::exists(film) ? read_host_file(film) : placeholder_program("brain.flc"));
}
