// DSM music modules from the data drive: the reader must refuse or build
// any file without reading outside it or leaking, and whatever it builds
// must play without fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kits/sound/sound_kit.h"
#include "platform/clock.h"
#include "platform/dos_files.h"

namespace {

std::string g_file;

void start_once() {
    if (!g_file.empty()) return;
    setenv("DALVEK_TEST_MODE", "1", 1);
    unsetenv("DALVEK_AUDIO_CAPTURE");
    clock_use_virtual(820454400);
    char folder[] = "/tmp/dalvek-fuzz-dsm-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    dos_init_drives();
    dos_map_drive(3, folder);
    dos_set_drive(3);
    g_file = std::string(folder) + "/m.dsm";
    snd_register_driver(&snd_driver_sound_blaster);
    snd_register_driver(&snd_driver_ultrasound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    start_once();
    FILE* f = std::fopen(g_file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    // Odd first bytes load onto a card with its own sample memory.
    SoundSetup setup{};
    setup.card_id = (size > 0 && (data[0] & 1)) ? kCardGravisUltraSound : kCardSoundBlaster;
    setup.mode = kSoundModeStereo | kSoundMode16Bit;
    setup.rate = 8000;
    if (snd_init(&setup) != 0) std::abort();
    DsmModule* m = snd_load_module_file("C:\\m.dsm", kModuleTypeDsm);
    if (m) {
        if (m->channel_count > 16 || m->song_length > 128 || m->samples_read > m->sample_count) __builtin_trap();
        snd_open_voices(m->channel_count + 1 > 32 ? 32 : m->channel_count + 1, 100);
        snd_play_module(m);
        for (int i = 0; i < 20; ++i) {
            clock_advance_us(50000);
            snd_poll();
        }
        snd_free_module(m);
    }
    snd_shutdown();
    return 0;
}
