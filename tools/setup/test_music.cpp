/*
 * Runs the setup's test playback. It registers four drivers, starts the kit with the record being
 * edited, and loads the module and then both samples. It plays the module until a key is pressed,
 * then plays each sample on its own voice placed after the module's channels. While playback runs,
 * a timer callback polls the kit, guarded by a busy flag so that a poll never starts inside
 * another. A failure shows a message, frees what was loaded and leaves the Test Music Menu on its
 * select-again item; a success frees everything and leaves it on accept.
 */
#include "tools/setup/test_music.h"

#include "kits/sound/sound_kit.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "tools/tui/keys.h"
#include "tools/tui/message_box.h"

namespace {

constexpr uint32_t kTickDivisor = 17045;  // 70 Hz
constexpr int kTestVolume = 200;

// Set while snd_poll runs, so a tick that arrives during a poll returns at once instead of
// entering the kit a second time.
int16_t g_tick_busy = 0;

void register_drivers() {
    snd_register_driver(&snd_driver_sound_blaster);
    snd_register_driver(&snd_driver_pro_audio);
    snd_register_driver(&snd_driver_windows_sound);
    snd_register_driver(&snd_driver_ultrasound);
}

void wait_any_key() {
    uint8_t scan = 0;
    while (GfxPollKey(&scan) < 0) platform_idle();
}

void play_effect(int voice, DsmSample* sample) {
    snd_stop_voice(voice);
    snd_set_voice_volume(voice, kTestVolume);
    snd_play_sample(voice, sample);
    // The deadline bounds the wait, so a voice that never reports its end cannot hang the test.
    uint64_t deadline = clock_now_us() + sample_wait_limit_us(sample);
    while (snd_voice_playing(voice) && clock_now_us() < deadline) platform_idle();
    snd_stop_voice(voice);
}

}  // namespace

// Time comes from frames, not bytes. For example, a 16-bit stereo sample of 176400 bytes at 22050
// Hz has 4-byte frames, so its 44100 frames last 2000000 us, and the margin brings the limit to
// 4000000. A rate of 0 counts as 1, so the division never divides by zero.
uint64_t sample_wait_limit_us(const DsmSample* sample) {
    uint64_t frame = 1;
    if (sample->flags & kSample16Bit) frame *= 2;
    if (sample->flags & kSampleStereo) frame *= 2;
    uint64_t rate = sample->rate != 0 ? sample->rate : 1;
    return uint64_t{sample->length} / frame * 1000000 / rate + 2000000;
}

void test_music_tick() {
    if (g_tick_busy) return;
    g_tick_busy = 1;
    snd_poll();
    g_tick_busy = 0;
}

void test_music(SetupState* state) {
    MenuRecord* menu = &state->test_menu;
    register_drivers();
    if (snd_init(&state->record) != 0) {
        message_box("Error initializing sound card", 1);
        menu->selected = kTestSelectAgain;
        return;
    }

    DsmModule* module = snd_load_module_file("testmus.dsm", kModuleTypeDsm);
    // Each load runs only after the previous one succeeded, so a null second means one of the
    // three failed; the message tells module from wav by whether the module loaded.
    DsmSample* first = module != nullptr ? snd_load_sample_file("test1.wav", kSampleTypeWav) : nullptr;
    DsmSample* second = first != nullptr ? snd_load_sample_file("test2.wav", kSampleTypeWav) : nullptr;
    if (second == nullptr) {
        message_box(module == nullptr ? "Error reading music module" : "Error reading wav module", 1);
        if (first != nullptr) snd_free_sample(first);
        if (module != nullptr) snd_free_module(module);
        menu->selected = kTestSelectAgain;
        snd_shutdown();
        return;
    }

    // Voices 0 to channels - 1 belong to the module, and the two extra voices, channels and
    // channels + 1, carry the effects.
    int channels = module->channel_count;
    snd_open_voices(channels + 2, 100);
    snd_set_music_volume(kTestVolume);
    snd_set_effects_volume(kTestVolume);
    // The timer is installed only after every load succeeded, and it is removed before anything is
    // freed, so no tick polls the kit while it is being torn down.
    timer_install();
    timer_set_callback(test_music_tick, kTickDivisor);

    message_box("Playing Music (any key to stop)", 0);
    snd_play_module(module);
    // Drops keys that were already waiting before the music starts.
    flush_bios_keys();
    wait_any_key();
    snd_stop_module();

    message_box("Playing first sound effect", 0);
    play_effect(channels, first);
    message_box("Playing second sound effect", 0);
    play_effect(channels + 1, second);

    timer_clear_callback();
    timer_remove();
    snd_set_music_volume(0);
    snd_set_effects_volume(0);
    snd_free_sample(second);
    snd_free_sample(first);
    snd_free_module(module);
    snd_shutdown();
    flush_bios_keys();
    menu->selected = kTestAccept;
}
