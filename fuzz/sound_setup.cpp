// "SNDSETUP.CFG" of any bytes through the sound start: the record read, the
// kit started on its card, port, IRQ, DMA and rate, the music and effects
// of a data drive loaded for it, played a little and shut down again.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo/sound_file_writers.h"
#include "fuzz/fuzz_files.h"
#include "game/shell/setup_files.h"
#include "game/shell/sound.h"
#include "kits/sound/sound_kit.h"
#include "platform/clock.h"
#include "platform/dos_files.h"

namespace {

// C: holds the record; D: the two modules and twelve effects, small ones.
std::string make_drives() {
    setenv("DALVEK_TEST_MODE", "1", 1);
    unsetenv("DALVEK_AUDIO_CAPTURE");
    clock_use_virtual(820454400);
    const std::string root = fuzz_files::make_folder("sound", {"/RUN", "/dalvek", "/dalvek/snd"});

    using namespace sound_files;
    DsmInstrument tone;
    tone.data = dsm_encode_frames(std::vector<int8_t>(400, 40), tone.flags);
    DsmEvent note;
    note.note = note_number("C-4");
    note.sample = 1;
    DsmSong song;
    song.channel_count = 2;
    song.orders = {0};
    Bytes module = dsm_file(song, {tone}, {{note}});
    Bytes effect = wav_file(8000, 1, 8, Bytes(200, 0xC0));
    for (const char* name : {"lab.dsm", "city.dsm"}) fuzz_files::write(root + "/dalvek/snd/" + name, module);
    for (const char* name : {"sparo.wav", "esplo.wav", "appar.wav", "scomp.wav", "ideac.wav", "impat.wav",
                             "idear.wav", "monas.wav", "mocat.wav", "movic.wav", "momuo.wav", "apert.wav"})
        fuzz_files::write(root + "/dalvek/snd/" + name, effect);

    dos_init_drives();
    dos_map_drive(3, root + "/RUN");
    dos_set_drive(3);
    dos_map_drive(4, root);
    g_data_drive = 'D';
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = make_drives();
    fuzz_files::write(root + "/RUN/SNDSETUP.CFG", data, size);

    // A record that cannot be read, or a card that does not start, ends the
    // start in fatal error 15, which the fuzzer would take for a crash:
    // such records are screened the same way first.
    SoundSetup setup{};
    if (snd_load_setup(&setup, "SNDSETUP.CFG") != 0) return 0;
    snd_register_driver(&snd_driver_sound_blaster);
    snd_register_driver(&snd_driver_pro_audio);
    snd_register_driver(&snd_driver_windows_sound);
    snd_register_driver(&snd_driver_ultrasound);
    bool starts = snd_init(&setup) == 0;
    snd_shutdown();
    if (!starts) return 0;

    g_sound_enabled = 1;
    start_sound();
    if (!snd_is_started()) std::abort();
    play_music(0);
    play_effect(3);
    for (int i = 0; i < 4; ++i) {
        clock_advance_us(20000);
        snd_poll();
    }
    stop_sound();
    return 0;
}
