// The sound kit's state and entry points: drivers, voices, the poll.
#include "kits/sound/sound_kit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kits/sound/sound_dsm_reader.h"
#include "kits/sound/sound_mixer.h"
#include "kits/sound/sound_player.h"
#include "kits/sound/sound_wav_reader.h"
#include "platform/audio_output.h"
#include "platform/clock.h"

// Each family serves an inclusive id range. Flags 0 mean sample data stays in host memory and the
// mixer reads it there.
const SoundDriver snd_driver_sound_blaster{"Sound Blaster", kCardSoundBlaster, kCardSoundBlaster16, 0};
const SoundDriver snd_driver_pro_audio{"Pro Audio Spectrum", kCardProAudioSpectrum, kCardProAudioSpectrum16, 0};
const SoundDriver snd_driver_windows_sound{"Windows Sound System", kCardWindowsSoundSystem,
                                           kCardWindowsSoundSystem, 0};
// The UltraSound mixes from its own memory: samples are copied to it.
const SoundDriver snd_driver_ultrasound{"Gravis UltraSound", kCardGravisUltraSound, kCardGravisUltraSound,
                                        kDriverOwnMemory};

namespace {

// Never registered and only picked for card 0. Its address is compared at audio_open to ask for no
// output.
const SoundDriver kNoSound{"No sound", kCardNone, kCardNone, 0};

// snd_register_driver returns -1 once this many families are taken.
constexpr int kMaxDrivers = 8;
// Sizes mix and pcm for one stereo chunk, so mix_out splits longer requests.
constexpr int kChunkFrames = 1024;
// A real card below this rate fails with kSndBadValue, while card 0 falls back to 22050.
constexpr uint32_t kMinRate = 4000;
// The device queue is kept between these leads (ms): enough to ride out a
// late tick, little enough that effects follow the game at once.
constexpr uint32_t kLowLeadMs = 50;
constexpr uint32_t kHighLeadMs = 150;
// Without any output a stall is not made up beyond a second.
constexpr uint64_t kMaxSilentCatchUpUs = 1000000;

// The whole kit lives in this one instance. A non-null driver means started; pcm holds 4 bytes a
// frame, enough for 16-bit stereo.
struct KitState {
    int error = 0;
    const SoundDriver* drivers[kMaxDrivers] = {};
    int driver_count = 0;
    const SoundDriver* driver = nullptr;  // none when not started
    SoundSetup setup{};
    Mixer mixer;
    ModulePlayer player;
    uint64_t last_poll_us = 0;
    // Microseconds times rate are divided by 1,000,000 each poll. The remainder stays here, so
    // fractional frames are not lost between polls.
    uint64_t frame_carry = 0;  // us x rate not yet a whole frame
    // Frames left before the next player_tick; 0 means tick before mixing more.
    uint32_t frames_to_tick = 0;
    // Remainder of rate*5 modulo 2*tempo, so rounded tick lengths average out.
    uint64_t tick_carry = 0;
    int32_t mix[kChunkFrames * 2] = {};
    uint8_t pcm[kChunkFrames * 4] = {};
};

KitState& kit() {
    static KitState state;
    return state;
}

// Returns the code so callers can write return fail(code).
int fail(int code) {
    kit().error = code;
    return code;
}

bool voice_ok(int voice) { return kit().driver && voice >= 0 && voice < kit().mixer.voice_count; }

// Frames of one tick at the player's tempo: rate x 2.5 / tempo.
uint32_t next_tick_frames() {
    KitState& k = kit();
    // Worked: rate 22050, tempo 150 gives per 300. The first call gives 110250/300 = 367 frames,
    // carry 150; the next gives 110400/300 = 368, carry 0.
    uint64_t per = 2u * static_cast<uint64_t>(k.player.tempo);
    k.tick_carry += static_cast<uint64_t>(k.mixer.rate) * 5u;
    uint64_t frames = k.tick_carry / per;
    k.tick_carry -= frames * per;
    // At least one frame, so mix_out always advances.
    return static_cast<uint32_t>(std::max<uint64_t>(frames, 1));
}

// Mixes in chunks cut at both kChunkFrames and tick boundaries, so each player_tick lands at its
// exact frame. With no output sink voices still advance, only nothing is written.
void mix_out(uint64_t frames) {
    KitState& k = kit();
    int channels = k.mixer.stereo ? 2 : 1;
    int bits = (k.setup.mode & kSoundMode16Bit) ? 16 : 8;
    while (frames > 0) {
        uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames, kChunkFrames));
        if (k.player.playing) {
            if (k.frames_to_tick == 0) {
                player_tick(&k.player, &k.mixer);
                k.frames_to_tick = next_tick_frames();
            }
            n = std::min(n, k.frames_to_tick);
            k.frames_to_tick -= n;
        }
        mixer_render(&k.mixer, k.mix, static_cast<int>(n));
        if (audio_sink() != kAudioNowhere) {
            mixer_to_pcm(k.mix, static_cast<int>(n) * channels, bits, k.pcm);
            // Bytes are frames times channels times bytes per sample, the format audio_open was
            // given.
            audio_write(k.pcm, static_cast<size_t>(n) * channels * (bits / 8));
        }
        frames -= n;
    }
}

// 16-bit data is read as little-endian bytes and stored in host order. An odd 16-bit length leaves
// the last byte as it was.
void convert_in_place(DsmSample* s) {
    bool bits16 = (s->flags & kSample16Bit) != 0;
    if (bits16) {
        auto* d = static_cast<uint8_t*>(s->data);
        uint32_t count = s->length / 2;
        uint16_t previous = 0;
        for (uint32_t i = 0; i < count; ++i) {
            uint16_t v = static_cast<uint16_t>(d[2 * i] | (d[2 * i + 1] << 8));
            // previous holds the decoded value, with wrap-around: deltas 10, 5, 0xFD decode to 10,
            // 15, 12.
            if (s->flags & kSampleDelta) v = previous = static_cast<uint16_t>(previous + v);
            // Flipping the top bit turns unsigned into signed: 8-bit 0x80 becomes 0 and 0xFF
            // becomes 127.
            if (!(s->flags & kSampleSigned)) v ^= 0x8000;
            int16_t sv = static_cast<int16_t>(v);
            std::memcpy(d + 2 * i, &sv, 2);  // host order for the mixer
        }
    } else {
        auto* d = static_cast<uint8_t*>(s->data);
        uint8_t previous = 0;
        for (uint32_t i = 0; i < s->length; ++i) {
            uint8_t v = d[i];
            if (s->flags & kSampleDelta) v = previous = static_cast<uint8_t>(previous + v);
            if (!(s->flags & kSampleSigned)) v ^= 0x80;
            d[i] = v;
        }
    }
}

}  // namespace

int snd_get_error() { return kit().error; }
void snd_set_error(int code) { kit().error = code; }

int snd_register_driver(const SoundDriver* driver) {
    KitState& k = kit();
    // A null driver gives -1 without setting the error code; a repeated pointer takes no second
    // slot.
    if (!driver) return -1;
    for (int i = 0; i < k.driver_count; ++i) {
        if (k.drivers[i] == driver) return 0;
    }
    if (k.driver_count >= kMaxDrivers) return -1;
    k.drivers[k.driver_count++] = driver;
    return 0;
}

// A started kit is shut down first. The first registered family whose range holds the id wins.
// State is only written after audio_open succeeds, so any failure leaves the kit stopped.
int snd_init(const SoundSetup* setup) {
    KitState& k = kit();
    if (k.driver) snd_shutdown();
    if (!setup) return fail(kSndBadValue);
    const SoundDriver* driver = nullptr;
    if (setup->card_id == kCardNone) {
        driver = &kNoSound;
    } else {
        for (int i = 0; i < k.driver_count && !driver; ++i) {
            if (setup->card_id >= k.drivers[i]->first_card && setup->card_id <= k.drivers[i]->last_card) {
                driver = k.drivers[i];
            }
        }
        if (!driver) return fail(kSndNoDriver);
        if (setup->rate < kMinRate) return fail(kSndBadValue);
    }
    // Only card 0 reaches this with a low rate; the stored setup then shows 22050.
    uint32_t rate = setup->rate >= kMinRate ? setup->rate : 22050;
    AudioFormat format{static_cast<int>(rate), (setup->mode & kSoundModeStereo) ? 2 : 1,
                       (setup->mode & kSoundMode16Bit) ? 16 : 8};
    if (audio_open(format, driver == &kNoSound) != 0) return fail(kSndDeviceFailed);
    k.setup = *setup;
    k.setup.rate = static_cast<uint16_t>(rate);
    k.driver = driver;
    // The mixer is reset here, so snd_open_voices must follow before voices can play.
    mixer_init(&k.mixer, static_cast<int>(rate), format.channels == 2);
    k.player = ModulePlayer{};
    // The first poll then mixes only the time since start.
    k.last_poll_us = clock_now_us();
    k.frame_carry = 0;
    k.frames_to_tick = 0;
    k.tick_carry = 0;
    return 0;
}

uint16_t snd_get_driver_flags() { return kit().driver ? kit().driver->flags : 0; }

bool snd_is_started() { return kit().driver != nullptr; }

void snd_shutdown() {
    KitState& k = kit();
    if (!k.driver) return;
    player_stop(&k.player, &k.mixer);
    k.player = ModulePlayer{};
    audio_close();
    // Clears every voice slot, including fades, before the driver is dropped.
    mixer_open_voices(&k.mixer, 0, 100);
    k.driver = nullptr;
}

DsmModule* snd_load_module_file(const char* path, int type) {
    if (type != kModuleTypeDsm || !path) {
        fail(kSndBadValue);
        return nullptr;
    }
    return dsm_load(path);
}

void snd_free_module(DsmModule* module) {
    KitState& k = kit();
    if (!module) return;
    // The player lets go of the module before it is freed, so snd_playing_module cannot return it
    // afterwards.
    if (k.player.module == module) {
        player_stop(&k.player, &k.mixer);
        k.player.module = nullptr;
    }
    dsm_free_module(module);
}

DsmSample* snd_load_sample_file(const char* path, int type) {
    if (type != kSampleTypeWav || !path) {
        fail(kSndBadValue);
        return nullptr;
    }
    DsmSample* s = wav_load(path);
    // A null sample, or one without data, is returned without uploading.
    if (!s || !s->data) return s;
    void* host = s->data;
    // On failure the sample still points at the host buffer, freed just below along with the
    // record.
    if (!snd_upload_sample(s)) {
        std::free(host);
        std::free(s);
        fail(kSndCardRefused);
        return nullptr;
    }
    // Upload made its own copy for such a driver, so the host buffer is no longer needed.
    if (snd_get_driver_flags() & kDriverOwnMemory) std::free(host);
    return s;
}

void snd_free_sample(DsmSample* sample) {
    if (!sample) return;
    mixer_forget_sample(&kit().mixer, sample);
    dsm_free_sample(sample);
}

int snd_upload_sample(DsmSample* sample) {
    KitState& k = kit();
    if (!k.driver || !sample || !sample->data) return 0;
    // Conversion must happen once; a second pass would delta-decode and flip the data again.
    if (sample->uploaded) return 1;
    convert_in_place(sample);
    if (k.driver->flags & kDriverOwnMemory) {
        // At least one byte is asked for, so an empty sample still gets a block. The old data
        // pointer stays with the caller.
        void* copy = std::malloc(sample->length ? sample->length : 1);
        if (!copy) return 0;
        std::memcpy(copy, sample->data, sample->length);
        sample->data = copy;
    }
    sample->uploaded = true;
    return 1;
}

void snd_unload_sample(DsmSample* sample) {
    KitState& k = kit();
    if (!sample) return;
    mixer_forget_sample(&k.mixer, sample);
    // Only the driver's own copy is freed; host data belongs to whoever loaded it.
    if (k.driver && (k.driver->flags & kDriverOwnMemory) && sample->data) {
        std::free(sample->data);
        sample->data = nullptr;
    }
}

int snd_open_voices(int count, int amplification) {
    KitState& k = kit();
    if (!k.driver) return fail(kSndBadValue);
    if (count < 1 || count > kSndMaxVoices) return fail(kSndBadValue);
    // The module is stopped because reopening replaces every voice under it.
    player_stop(&k.player, &k.mixer);
    int music = k.mixer.music_volume, effects = k.mixer.effects_volume;
    // Voices are reset here; the saved group volumes are applied again to the new voices.
    mixer_open_voices(&k.mixer, count, amplification);
    mixer_set_group_volumes(&k.mixer, music, effects);
    return 0;
}

int snd_voice_count() { return kit().driver ? kit().mixer.voice_count : 0; }

int snd_play_module(DsmModule* module) {
    KitState& k = kit();
    if (!k.driver || !module) return fail(kSndBadValue);
    player_start(&k.player, &k.mixer, module);
    // The first tick then runs at the start of the next mix.
    k.frames_to_tick = 0;
    k.tick_carry = 0;
    return 0;
}

void snd_stop_module() {
    KitState& k = kit();
    player_stop(&k.player, &k.mixer);
}

const DsmModule* snd_playing_module() {
    const KitState& k = kit();
    return k.player.playing ? k.player.module : nullptr;
}

int snd_play_sample(int voice, DsmSample* sample) {
    KitState& k = kit();
    if (!voice_ok(voice) || !sample) return fail(kSndBadValue);
    // Offset 0 starts at the sample's first frame; the voice keeps its volume.
    mixer_start(&k.mixer, voice, sample, 0);
    mixer_set_frequency(&k.mixer, voice, sample->rate);
    mixer_set_panning(&k.mixer, voice, 64);
    return 0;
}

void snd_stop_voice(int voice) {
    if (voice_ok(voice)) mixer_stop(&kit().mixer, voice);
}

int snd_voice_playing(int voice) { return voice_ok(voice) && mixer_voice_active(&kit().mixer, voice) ? 1 : 0; }

void snd_set_voice_volume(int voice, int volume) {
    // Values above 64 become 64 here; the mixer raises negatives to 0.
    if (voice_ok(voice)) mixer_set_volume(&kit().mixer, voice, std::min(volume, 64));
}

void snd_set_voice_panning(int voice, int panning) {
    if (voice_ok(voice)) mixer_set_panning(&kit().mixer, voice, panning);
}

void snd_set_music_volume(int volume) {
    Mixer& m = kit().mixer;
    mixer_set_group_volumes(&m, volume, m.effects_volume);
}

void snd_set_effects_volume(int volume) {
    Mixer& m = kit().mixer;
    mixer_set_group_volumes(&m, m.music_volume, volume);
}

int snd_get_music_volume() { return kit().mixer.music_volume; }
int snd_get_effects_volume() { return kit().mixer.effects_volume; }

void snd_poll() {
    KitState& k = kit();
    if (!k.driver) return;
    uint64_t now = clock_now_us();
    // A clock that went backwards counts as no time.
    uint64_t elapsed = now > k.last_poll_us ? now - k.last_poll_us : 0;
    k.last_poll_us = now;
    AudioSink sink = audio_sink();
    if (sink == kAudioNowhere) elapsed = std::min(elapsed, kMaxSilentCatchUpUs);
    uint64_t rate = static_cast<uint64_t>(k.mixer.rate);
    // Long stalls: keep the product inside 64 bits.
    elapsed = std::min<uint64_t>(elapsed, uint64_t{3600} * 1000000);
    uint64_t scaled = elapsed * rate + k.frame_carry;
    uint64_t frames = scaled / 1000000;
    // Worked: rate 22050 and 10000 us give 220 frames with carry 500000; an equal next poll gives
    // 221.
    k.frame_carry = scaled % 1000000;
    if (sink == kAudioDevice) {
        uint64_t queued = audio_queued_frames();
        uint64_t low = rate * kLowLeadMs / 1000, high = rate * kHighLeadMs / 1000;
        // At 22050 Hz the lead is 1102 to 3307 frames. Queued 3000 plus 500 new is cut to 307;
        // queued 500 plus 200 is raised to 602. The low bound is applied last.
        if (queued + frames > high) frames = high > queued ? high - queued : 0;
        if (queued + frames < low) frames = low - queued;
    }
    mix_out(frames);
}
