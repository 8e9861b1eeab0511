/*
 * Loads the card's setup, both music modules and every effect sample once in start_sound, then
 * plays one music at a time and each effect on a voice of its own, numbered after the music's
 * channels. The master volume drives both: the effects take it as it is, the current music scaled
 * by its entry in kMusicScale. stop_sound fades the volume to 0, stops and frees everything and
 * shuts the kit down. Play, stop and volume calls reach the kit only while g_started is set.
 */
#include "game/shell/sound.h"

#include <cstdio>

#include "game/shell/fatal_error.h"
#include "game/shell/setup_files.h"
#include "game/shell/utility.h"
#include "kits/sound/sound_kit.h"

int16_t g_music_on = 0;
int16_t g_effects_on = 0;

namespace {

const char* const kMusicNames[kMusicCount] = {"lab.dsm", "city.dsm"};
// How loud each music plays against the master volume, of 255.
const int kMusicScale[kMusicCount] = {255, 180};
// One file for each EffectId, in the enum's order: play_effect(n) plays g_effects[n].
const char* const kEffectNames[kEffectCount] = {
    "sparo.wav", "esplo.wav", "appar.wav", "scomp.wav", "ideac.wav", "impat.wav",
    "idear.wav", "monas.wav", "mocat.wav", "movic.wav", "momuo.wav", "apert.wav",
};
// The fade at exit lowers the volume by one each step, so from the starting 127 it takes 127
// steps.
constexpr int kFadeStepMs = 3;

bool g_started = false;  // the kit runs with everything loaded
// -1 while no music is current; music_volume_for then gives 0.
int16_t g_current_music = -1;
int32_t g_master_volume = kStartMasterVolume;
DsmModule* g_modules[kMusicCount] = {};
DsmSample* g_effects[kEffectCount] = {};
// The voice of effect 0: the music takes voices 0 to channels - 1, effect n takes channels + n.
// With modules of 4 and 8 channels that is 8 + 12 = 20 voices, effect 3 on voice 11.
int g_first_effect_voice = 0;

// ceil(v x scale / 255), 0 when no music is current.
int music_volume_for(int v) {
    if (g_current_music < 0) return 0;
    // Rounding up keeps a scaled music audible while the master is above 0: v = 1 gives 1. For v =
    // 127 and scale 180, (22860 + 254) / 255 = 90.
    return (v * kMusicScale[g_current_music] + 254) / 255;
}

void apply_volumes(int v) {
    // Before the start only g_master_volume changes; the kit gets it at the start.
    if (!g_started) return;
    snd_set_music_volume(music_volume_for(v));
    snd_set_effects_volume(v);
}

void sound_path(char* out, size_t size, const char* name) {
    std::snprintf(out, size, "%c:\\dalvek\\snd\\%s", get_data_drive(), name);
}

}  // namespace

void start_sound() {
    g_current_music = -1;
    g_music_on = g_effects_on = 1;
    if (!g_sound_enabled) {
        g_music_on = g_effects_on = 0;
        return;
    }
    // The drivers go in before snd_load_setup and snd_init, which choose among them.
    snd_register_driver(&snd_driver_sound_blaster);
    snd_register_driver(&snd_driver_pro_audio);
    snd_register_driver(&snd_driver_windows_sound);
    snd_register_driver(&snd_driver_ultrasound);
    SoundSetup setup{};
    if (snd_load_setup(&setup, "SNDSETUP.CFG") != 0) fatal_error(kErrorSoundConfig, "SNDSETUP.CFG");
    if (snd_init(&setup) != 0) fatal_error(kErrorSoundConfig, "snd_init");

    int channels = 0;
    char path[128];
    for (int i = 0; i < kMusicCount; ++i) {
        sound_path(path, sizeof path, kMusicNames[i]);
        g_modules[i] = snd_load_module_file(path, kModuleTypeDsm);
        if (!g_modules[i]) fatal_error(kErrorSoundModule, kMusicNames[i]);
        // The music voices are reserved for the widest module, so either module fits.
        if (g_modules[i]->channel_count > channels) channels = g_modules[i]->channel_count;
    }
    for (int i = 0; i < kEffectCount; ++i) {
        sound_path(path, sizeof path, kEffectNames[i]);
        g_effects[i] = snd_load_sample_file(path, kSampleTypeWav);
        if (!g_effects[i]) fatal_error(kErrorSoundModule, kEffectNames[i]);
    }
    snd_open_voices(channels + kEffectCount, 100);
    g_first_effect_voice = channels;
    // Set before set_master_volume so that apply_volumes reaches the kit; no music is current yet,
    // so the music volume stays 0 until play_music.
    g_started = true;
    set_master_volume(kStartMasterVolume);
}

void stop_sound() {
    if (!g_sound_enabled) {
        g_music_on = g_effects_on = 0;
        return;
    }
    // The music keeps its scale on the way down, so the fade never rises.
    // A start cut short by a fatal error has nothing to fade.
    while (g_started && g_master_volume > 0) {
        --g_master_volume;
        apply_volumes(g_master_volume);
        delay_ms(kFadeStepMs);
    }
    // A start cut short may have loaded only some samples: the null ones are skipped.
    for (int i = 0; i < kEffectCount; ++i) {
        if (!g_effects[i]) continue;
        snd_stop_voice(g_first_effect_voice + i);
        snd_free_sample(g_effects[i]);
        g_effects[i] = nullptr;
    }
    // The module stops before the modules are freed.
    snd_stop_module();
    g_current_music = -1;
    for (DsmModule*& module : g_modules) {
        snd_free_module(module);
        module = nullptr;
    }
    g_started = false;
    g_music_on = g_effects_on = 0;
    snd_shutdown();
}

void play_effect(int n) {
    if (!g_effects_on || !g_started || n < 0 || n >= kEffectCount) return;
    int voice = g_first_effect_voice + n;
    // Stopping the voice first makes a repeated effect start again from its beginning.
    snd_stop_voice(voice);
    snd_set_voice_volume(voice, kEffectVoiceVolume);
    snd_play_sample(voice, g_effects[n]);
}

void stop_effect(int n) {
    if (!g_started || n < 0 || n >= kEffectCount) return;
    snd_stop_voice(g_first_effect_voice + n);
}

void play_music(int n) {
    // Asking for the music already current is ignored, so it does not restart.
    if (!g_sound_enabled || !g_started || n < 0 || n >= kMusicCount || n == g_current_music) return;
    snd_stop_module();
    g_current_music = static_cast<int16_t>(n);
    g_music_on = 1;
    // Applies the new music's scale before it starts playing.
    set_master_volume(g_master_volume);
    snd_play_module(g_modules[n]);
}

void stop_music() {
    if (!g_sound_enabled || !g_started) return;
    snd_stop_module();
    g_current_music = -1;
    g_music_on = 0;
}

void stop_and_forget_music() { stop_music(); }

int current_music() { return g_current_music; }

void set_master_volume(int v) {
    // Out-of-range values are ignored, not clamped; change_master_volume clamps.
    if (v < 0 || v > 255) return;
    g_master_volume = v;
    apply_volumes(v);
}

void change_master_volume(int delta) {
    int v = g_master_volume + delta;
    // 250 + 10 gives 255; 5 - 10 gives 0.
    set_master_volume(v < 0 ? 0 : v > 255 ? 255 : v);
}

int get_master_volume() { return g_master_volume; }
