// Software mixing of up to 32 voices into a 32-bit accumulator, and its
// conversion to the card's PCM format with clipping.
//
// Level: a voice at volume 64, its group (music or effects) at 256, the
// amplification at 100 and centred reaches a quarter of full scale, which
// leaves room for several voices before the output clips. Panning is a
// balance: centre plays at full level on both sides, hard left (0) silences
// the right side, hard right (128) the left.
//
// Resampling is linear interpolation between neighbouring frames (the next
// frame after a loop's end is its start). Gain changes glide over 64 output
// frames, and a voice that is cut while sounding fades out over 64 frames,
// so volume commands and retriggered notes do not click.
#pragma once

#include <cstdint>

#include "kits/sound/sound_module.h"

constexpr int kMixerMaxVoices = 32;
constexpr int kMixerRampFrames = 64;

struct MixVoice {
    const DsmSample* sample = nullptr;  // none when silent
    const void* data = nullptr;         // signed 8- or 16-bit frames
    uint32_t end = 0;                   // frames: loop end when looped, else length
    uint32_t loop_start = 0;            // frames
    bool looped = false;
    bool bits16 = false;
    bool stereo = false;
    uint64_t position = 0;              // frames, 32.32
    uint64_t step = 0;                  // frames per output frame, 32.32
    int volume = 64;                    // 0 to 64
    int panning = 64;                   // 0 to 128
    bool music = false;                 // follows the music volume
    int32_t gain_left = 0, gain_right = 0;      // 65536 is unity
    int32_t target_left = 0, target_right = 0;
    int32_t ramp_left = 0, ramp_right = 0;      // per frame while ramping
    int ramp_frames = 0;
    int32_t last_left = 0, last_right = 0;      // the last contribution
    int32_t tail_left = 0, tail_right = 0;      // fading out after a cut
    int tail_frames = 0;
};

struct Mixer {
    int rate = 22050;
    bool stereo = false;
    int voice_count = 0;
    int amplification = 100;  // percent
    int music_volume = 256;   // 0 to 256
    int effects_volume = 256;
    MixVoice voices[kMixerMaxVoices];
};

void mixer_init(Mixer* mixer, int rate, bool stereo);
// Opens the voices (1 to 32), all silent; amplification in percent (0 to 400).
void mixer_open_voices(Mixer* mixer, int count, int amplification);

// Starts a sample from a byte offset (beyond its end: the voice stays
// silent). The sample's data must be uploaded (signed).
void mixer_start(Mixer* mixer, int voice, const DsmSample* sample, uint32_t offset_bytes);
void mixer_stop(Mixer* mixer, int voice);
bool mixer_voice_active(const Mixer* mixer, int voice);
// Stops every voice that plays the sample.
void mixer_forget_sample(Mixer* mixer, const DsmSample* sample);

// Pitch: the sample frames advanced per second (Hz), or as a 32.32 step.
void mixer_set_frequency(Mixer* mixer, int voice, uint32_t hz);
void mixer_set_step(Mixer* mixer, int voice, uint64_t step);
uint64_t mixer_step_for(const Mixer* mixer, uint64_t hz_32_32);
void mixer_set_volume(Mixer* mixer, int voice, int volume);
void mixer_set_panning(Mixer* mixer, int voice, int panning);
void mixer_set_music_voice(Mixer* mixer, int voice, bool music);
void mixer_set_group_volumes(Mixer* mixer, int music, int effects);

// Mixes frames into out (frames x channels values, left first), which it
// clears first.
void mixer_render(Mixer* mixer, int32_t* out, int frames);

// Converts mixed values to PCM: 16-bit signed little-endian, or 8-bit
// unsigned; values beyond the range clip.
void mixer_to_pcm(const int32_t* in, int count, int bits, uint8_t* out);
