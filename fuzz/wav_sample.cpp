// WAV effects from the data drive: the reader must refuse or build any
// file without reading outside it, and the sample must play without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kits/sound/sound_kit.h"
#include "kits/sound/sound_wav_reader.h"
#include "platform/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        setenv("DALVEK_TEST_MODE", "1", 1);
        unsetenv("DALVEK_AUDIO_CAPTURE");
        clock_use_virtual(820454400);
        snd_register_driver(&snd_driver_sound_blaster);
        SoundSetup setup{};
        setup.card_id = kCardSoundBlaster16;
        setup.mode = kSoundModeStereo | kSoundMode16Bit;
        setup.rate = 11025;
        if (snd_init(&setup) != 0 || snd_open_voices(2, 100) != 0) std::abort();
        started = true;
    }
    DsmSample* s = wav_parse(data, size, "fuzz.wav");
    if (!s) return 0;
    if (s->length > size) __builtin_trap();
    if (s->data && !snd_upload_sample(s)) std::abort();
    snd_play_sample(0, s);
    for (int i = 0; i < 5; ++i) {
        clock_advance_us(20000);
        snd_poll();
    }
    snd_free_sample(s);
    return 0;
}
