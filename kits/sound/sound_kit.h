// The sound kit: card drivers, 32 software-mixed voices, the music module
// player, sample loading, volumes, the poll and the shutdown.
//
// All mixing happens in snd_poll() on the main thread (the timer callback
// calls it): each poll mixes the time elapsed on the platform clock since
// the last one and hands it to the output. Outputs:
//   - a card driver (card 1 to 9): the host's audio device through SDL, at
//     the rate, sample size and channels of the SoundSetup record; the queue
//     is kept between about 50 and 150 ms ahead of the device;
//   - card 0: no output (voices still play out, silently);
//   - test mode (test_mode_enabled()): no device. When DALVEK_AUDIO_CAPTURE
//     names a file, every mixed frame is written there as a PCM WAV file in
//     the setup's format (its header is brought up to date on every poll).
//
// Voice and volume scales: voice volume 0 to 64, music and effects volumes
// 0 to 256 (256 full). Voices below the playing module's channel count
// belong to the music and follow the music volume; the others follow the
// effects volume.
#pragma once

#include <cstdint>

#include "kits/sound/sound_module.h"

// ---- The sound-setup record ("SNDSETUP.CFG", 24 bytes, little-endian) ----

enum SoundCardId : uint8_t {
    kCardNone = 0,
    kCardSoundBlaster = 1,
    kCardSoundBlaster201 = 2,
    kCardSoundBlasterPro = 3,
    kCardSoundBlaster16 = 4,
    kCardProAudioSpectrum = 5,
    kCardProAudioSpectrumPlus = 6,
    kCardProAudioSpectrum16 = 7,
    kCardWindowsSoundSystem = 8,
    kCardGravisUltraSound = 9,
};

enum : uint8_t {
    kSoundMode16Bit = 0x01,
    kSoundModeStereo = 0x02,
};

struct SoundSetup {
    uint8_t card_id;
    uint8_t mode;        // kSoundMode16Bit | kSoundModeStereo
    uint16_t port;
    uint8_t irq;
    uint8_t dma;
    uint16_t rate;       // mixing rate in Hz
    char driver_name[16];  // NUL-padded, not read by the game
};

constexpr int kSoundSetupSize = 24;

void snd_encode_setup(const SoundSetup& setup, uint8_t out[kSoundSetupSize]);
void snd_decode_setup(const uint8_t in[kSoundSetupSize], SoundSetup* setup);

// Reads the record from a DOS path; 0 when exactly 24 bytes were read, else
// 1 (a missing file is 1).
int snd_load_setup(SoundSetup* setup, const char* path);
// Writes the record to a DOS path, creating the file with owner read, write
// and execute permission; an existing file is written over, not truncated.
// The file is replaced durably (dos_replace_file). 0 when the record was
// written, else 1.
int snd_save_setup(const SoundSetup* setup, const char* path);

// ---- Errors ----

enum SoundError {
    kSndOk = 0,
    kSndBadFormat = 1,
    kSndOpenFailed = 2,
    kSndReadFailed = 3,     // read or seek
    kSndNoMemory = 4,
    kSndCardRefused = 5,    // the card did not take a sample
    kSndNoDriver = 6,       // no registered family serves the card id
    kSndDeviceFailed = 7,   // the output would not start
    kSndBadValue = 8,       // an argument out of range, or the kit not started
};

// The kit's error code: set by every failing call, kept until the next one.
int snd_get_error();
void snd_set_error(int code);

// ---- Card driver families ----

enum : uint16_t {
    // The driver keeps its own copy of sample data (a card with its own
    // memory); the host copy can be freed after uploading.
    kDriverOwnMemory = 0x0004,
};

struct SoundDriver {
    const char* name;
    uint8_t first_card;   // card ids served, inclusive
    uint8_t last_card;
    uint16_t flags;
};

// The four families, in the order the game registers them.
extern const SoundDriver snd_driver_sound_blaster;   // cards 1 to 4
extern const SoundDriver snd_driver_pro_audio;       // cards 5 to 7
extern const SoundDriver snd_driver_windows_sound;   // card 8
extern const SoundDriver snd_driver_ultrasound;      // card 9

// Registers a family; a family registered before is taken once. 0, or -1
// when the table (8) is full.
int snd_register_driver(const SoundDriver* driver);

// Starts the kit with the card of the record: card 0 starts without
// output, others need a registered family. 0, or the error code.
int snd_init(const SoundSetup* setup);
// The flags of the driver in use (kDriverOwnMemory), 0 when not started.
uint16_t snd_get_driver_flags();
// Stops all playing, closes the output; the kit can be started again.
void snd_shutdown();
bool snd_is_started();

// ---- Loading ----

enum : int {
    kModuleTypeDsm = 0,
    kSampleTypeWav = 128,
};

// A module or none (error code set).
DsmModule* snd_load_module_file(const char* path, int type);
// Stops the module when it plays, then frees it and its samples.
void snd_free_module(DsmModule* module);
// A sample or none (error code set).
DsmSample* snd_load_sample_file(const char* path, int type);
// Stops any voice playing it, unloads it and frees it.
void snd_free_sample(DsmSample* sample);

// Makes sample data ready for the driver: delta-decodes (kSampleDelta),
// makes unsigned data signed by flipping the top bit, and stores the
// driver's data address in the sample. 1 on success, 0 on failure.
int snd_upload_sample(DsmSample* sample);
void snd_unload_sample(DsmSample* sample);

// ---- Voices and playing ----

constexpr int kSndMaxVoices = 32;

// Opens 1 to 32 voices. Amplification in percent scales the whole mix
// (100 = normal). 0, or the error code.
int snd_open_voices(int count, int amplification);
int snd_voice_count();

// Plays the module from its start position on voices 0 to channels - 1.
int snd_play_module(DsmModule* module);
void snd_stop_module();
// The module playing, or none.
const DsmModule* snd_playing_module();

// Starts a sample on a voice at its own rate, centred; the voice keeps its
// volume.
int snd_play_sample(int voice, DsmSample* sample);
void snd_stop_voice(int voice);
// 1 while the voice plays, else 0.
int snd_voice_playing(int voice);
// 0 to 64 (higher is taken as 64).
void snd_set_voice_volume(int voice, int volume);
// 0 (left) to 128 (right), 64 centre.
void snd_set_voice_panning(int voice, int panning);
// 0 to 256 (higher is taken as 256).
void snd_set_music_volume(int volume);
void snd_set_effects_volume(int volume);
int snd_get_music_volume();
int snd_get_effects_volume();

// Mixes the time elapsed since the last poll and feeds the output.
void snd_poll();
