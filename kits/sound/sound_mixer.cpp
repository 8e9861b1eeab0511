/*
 * Plays uploaded samples on numbered voices and sums them into a 32-bit accumulator, which
 * mixer_to_pcm then clamps to 8- or 16-bit PCM. Each voice keeps a 32.32 fixed-point position and
 * step and interpolates linearly between frames. compute_targets turns voice volume, the music or
 * effects group volume and amplification into left and right gains. A change on a sounding voice
 * glides over kMixerRampFrames; a silent voice jumps. A voice cut while sounding leaves a linear
 * fade tail, and mixer_render mixes that tail and then the voice on each call; mixer_init and
 * mixer_open_voices must run before any voice is usable.
 */
#include "kits/sound/sound_mixer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kMaxGain = 65535;  // keeps sample x gain inside 32 bits

// Null for an index outside the open voices, so every setter below does nothing for such an index.
MixVoice* voice_at(Mixer* mixer, int voice) {
    if (voice < 0 || voice >= mixer->voice_count) return nullptr;
    return &mixer->voices[voice];
}

// The gains a voice should have now: volume x group x amplification,
// spread by the balance.
void compute_targets(const Mixer* mixer, const MixVoice& v, int32_t* left, int32_t* right) {
    int group = v.music ? mixer->music_volume : mixer->effects_volume;
    // Quarter scale at 64 x 256 x 100 %: 16384 = 64 * 256 * 100 * k.
    int64_t base = static_cast<int64_t>(v.volume) * group * mixer->amplification;  // up to 6553600 at 100 %
    // Worked numbers: volume 32, group 256, 100 % gives 8192; full volume at 400 % gives 65536,
    // which kMaxGain holds to 65535.
    base = base * 16384 / (64 * 256 * 100);
    int64_t l = base, r = base;
    if (mixer->stereo) {
        int pan = v.panning;
        // Pan 64 keeps both sides at full base; pan 96 gives left base*32/64 (half) and right
        // base; pan 0 gives left only.
        l = base * std::min(64, 128 - pan) / 64;
        r = base * std::min(64, pan) / 64;
    }
    *left = static_cast<int32_t>(std::min<int64_t>(l, kMaxGain));
    *right = static_cast<int32_t>(std::min<int64_t>(r, kMaxGain));
}

// Without glide the gain jumps. With glide the per-frame step is a truncated division, and
// mix_voice sets the exact target on the last ramp frame.
void retarget(Mixer* mixer, MixVoice& v, bool glide) {
    compute_targets(mixer, v, &v.target_left, &v.target_right);
    if (!glide) {
        v.gain_left = v.target_left;
        v.gain_right = v.target_right;
        v.ramp_frames = 0;
        return;
    }
    if (v.target_left == v.gain_left && v.target_right == v.gain_right) {
        v.ramp_frames = 0;
        return;
    }
    v.ramp_left = (v.target_left - v.gain_left) / kMixerRampFrames;
    v.ramp_right = (v.target_right - v.gain_right) / kMixerRampFrames;
    v.ramp_frames = kMixerRampFrames;
}

// A voice that stops while sounding hands its last output to a short fade.
void cut(MixVoice& v) {
    if (v.sample) {
        // What is left of an earlier fade joins this one.
        v.tail_left = v.tail_left * v.tail_frames / (kMixerRampFrames + 1) + v.last_left;
        v.tail_right = v.tail_right * v.tail_frames / (kMixerRampFrames + 1) + v.last_right;
        v.tail_frames = kMixerRampFrames;
    }
    // Runs even for a silent voice, so stopping an idle voice is harmless.
    v.sample = nullptr;
    v.data = nullptr;
    v.last_left = v.last_right = 0;
}

template <typename T>
inline int32_t frame_value(const T* data, uint32_t index, int channel, bool stereo) {
    // Stereo data is interleaved. 8-bit values are shifted to the 16-bit scale, so int8 -128
    // becomes -32768.
    int32_t s = stereo ? data[index * 2 + channel] : data[index];
    if constexpr (sizeof(T) == 1) s <<= 8;
    return s;
}

// One voice into the accumulator. T is the sample type; kStereoIn a
// two-channel sample; kStereoOut a two-channel output.
template <typename T, bool kStereoIn, bool kStereoOut>
void mix_voice(MixVoice& v, int32_t* out, int frames) {
    const T* data = static_cast<const T*>(v.data);
    const uint32_t end = v.end;
    // Loop length in 32.32. It is only divided by on the looped path, where mixer_start guarantees
    // loop_start < end, so it is never zero.
    const uint64_t loop_length = static_cast<uint64_t>(end - v.loop_start) << 32;
    int32_t l = 0, r = 0;
    for (int i = 0; i < frames; ++i) {
        uint32_t index = static_cast<uint32_t>(v.position >> 32);
        // An unlooped voice that runs out keeps its last output for the fade, cuts itself and
        // leaves the rest of the buffer to other voices.
        if (index >= end) {
            if (!v.looped) {
                v.last_left = l;
                v.last_right = kStereoOut ? r : l;
                cut(v);
                return;
            }
            // Worked wrap: loop 100 to 200 and position 205 give an overshoot of 5, 5/100+1 = 1
            // loop removed, so position is 105. Large steps drop several loops at once.
            v.position -= loop_length * ((v.position - (static_cast<uint64_t>(end) << 32)) / loop_length + 1);
            index = static_cast<uint32_t>(v.position >> 32);
        }
        // On the last frame the interpolation partner is the loop start, or the same frame when
        // unlooped, so data past end is never read.
        uint32_t next = index + 1 < end ? index + 1 : (v.looped ? v.loop_start : index);
        // The top 15 bits of the 32-bit fraction: a fraction of 0x80000000 gives 16384, half of
        // 32768.
        int32_t frac = static_cast<int32_t>((v.position >> 17) & 0x7FFF);
        int32_t a0 = frame_value(data, index, 0, kStereoIn);
        int32_t a1 = frame_value(data, next, 0, kStereoIn);
        // Example: a0 100, a1 200, frac 16384 gives 150.
        int32_t sl = a0 + (((a1 - a0) * frac) >> 15);
        int32_t sr = sl;
        if constexpr (kStereoIn) {
            int32_t b0 = frame_value(data, index, 1, true);
            int32_t b1 = frame_value(data, next, 1, true);
            sr = b0 + (((b1 - b0) * frac) >> 15);
            // Mono output takes the mean of both sample channels.
            if constexpr (!kStereoOut) sl = (sl + sr) >> 1;
        }
        if (v.ramp_frames > 0) {
            v.gain_left += v.ramp_left;
            v.gain_right += v.ramp_right;
            if (--v.ramp_frames == 0) {
                v.gain_left = v.target_left;
                v.gain_right = v.target_right;
            }
        }
        // Gain 16384 is quarter scale: sample 32767 gives 8191, leaving headroom for several
        // voices before mixer_to_pcm clamps.
        l = static_cast<int32_t>((static_cast<int64_t>(sl) * v.gain_left) >> 16);
        if constexpr (kStereoOut) {
            r = static_cast<int32_t>((static_cast<int64_t>(sr) * v.gain_right) >> 16);
            out[2 * i] += l;
            out[2 * i + 1] += r;
        } else {
            out[i] += l;
        }
        v.position += v.step;
    }
    // Kept so a later cut can fade from this level.
    v.last_left = l;
    v.last_right = kStereoOut ? r : l;
}

template <bool kStereoOut>
void mix_tail(MixVoice& v, int32_t* out, int frames) {
    // The fade always lands at the start of the buffer; frames past its end get nothing from it.
    int n = std::min(frames, v.tail_frames);
    for (int i = 0; i < n; ++i) {
        int left = v.tail_frames - i;  // kMixerRampFrames down to 1
        int32_t l = v.tail_left * left / (kMixerRampFrames + 1);
        if constexpr (kStereoOut) {
            out[2 * i] += l;
            out[2 * i + 1] += v.tail_right * left / (kMixerRampFrames + 1);
        } else {
            out[i] += l;
        }
    }
    v.tail_frames -= n;
    if (v.tail_frames == 0) v.tail_left = v.tail_right = 0;
}

template <bool kStereoOut>
void mix_one(MixVoice& v, int32_t* out, int frames) {
    // The tail of a cut sound and any newly started sample on the same voice both add into the
    // buffer.
    if (v.tail_frames > 0) mix_tail<kStereoOut>(v, out, frames);
    if (!v.sample) return;
    if (v.bits16) {
        if (v.stereo) mix_voice<int16_t, true, kStereoOut>(v, out, frames);
        else mix_voice<int16_t, false, kStereoOut>(v, out, frames);
    } else {
        if (v.stereo) mix_voice<int8_t, true, kStereoOut>(v, out, frames);
        else mix_voice<int8_t, false, kStereoOut>(v, out, frames);
    }
}

}  // namespace

// Wipes voices, volumes and amplification; voices must be opened again afterwards.
void mixer_init(Mixer* mixer, int rate, bool stereo) {
    *mixer = Mixer{};
    mixer->rate = rate;
    mixer->stereo = stereo;
}

void mixer_open_voices(Mixer* mixer, int count, int amplification) {
    // Every voice slot is reset, even those beyond count; only open voices get their gains set,
    // and they jump without a glide.
    mixer->voice_count = std::clamp(count, 0, kMixerMaxVoices);
    mixer->amplification = std::clamp(amplification, 0, 400);
    for (MixVoice& v : mixer->voices) v = MixVoice{};
    for (int i = 0; i < mixer->voice_count; ++i) retarget(mixer, mixer->voices[i], false);
}

void mixer_start(Mixer* mixer, int voice, const DsmSample* sample, uint32_t offset_bytes) {
    MixVoice* v = voice_at(mixer, voice);
    if (!v) return;
    cut(*v);
    // The old sound is cut and fades even when the new sample is refused; an unuploaded sample
    // leaves the voice silent.
    if (!sample || !sample->data || !sample->uploaded) return;
    bool bits16 = (sample->flags & kSample16Bit) != 0;
    bool stereo = (sample->flags & kSampleStereo) != 0;
    uint32_t frame_bytes = (bits16 ? 2u : 1u) * (stereo ? 2u : 1u);
    // Byte values become frames: a 16-bit stereo sample takes 4 bytes a frame, so 4000 bytes are
    // 1000 frames.
    uint32_t frames = sample->length / frame_bytes;
    uint32_t loop_start = sample->loop_start / frame_bytes;
    uint32_t loop_end = std::min(sample->loop_end / frame_bytes, frames);
    // A loop counts only if it is still non-empty after clamping to the data. End is then the loop
    // end, so frames after the loop never play.
    bool looped = (sample->flags & kSampleLooped) && loop_start < loop_end;
    uint32_t end = looped ? loop_end : frames;
    uint32_t offset = offset_bytes / frame_bytes;
    // An offset at or past the end leaves the voice silent.
    if (offset >= end) return;
    v->sample = sample;
    v->data = sample->data;
    v->bits16 = bits16;
    v->stereo = stereo;
    v->looped = looped;
    v->loop_start = loop_start;
    v->end = end;
    v->position = static_cast<uint64_t>(offset) << 32;
    // A new note starts at its level at once; its first frame is its own.
    retarget(mixer, *v, false);
}

void mixer_stop(Mixer* mixer, int voice) {
    if (MixVoice* v = voice_at(mixer, voice)) cut(*v);
}

bool mixer_voice_active(const Mixer* mixer, int voice) {
    if (voice < 0 || voice >= mixer->voice_count) return false;
    return mixer->voices[voice].sample != nullptr;
}

void mixer_forget_sample(Mixer* mixer, const DsmSample* sample) {
    for (int i = 0; i < mixer->voice_count; ++i) {
        MixVoice& v = mixer->voices[i];
        if (v.sample == sample) {
            v.sample = nullptr;  // its data may go: no fade from it
            v.data = nullptr;
            v.last_left = v.last_right = 0;
        }
    }
}

// The rate is held at least 1. Example: a 22050 Hz sample at rate 44100 gives a step of 0.5, which
// is 0x80000000.
uint64_t mixer_step_for(const Mixer* mixer, uint64_t hz_32_32) {
    uint64_t step = hz_32_32 / static_cast<uint64_t>(std::max(1, mixer->rate));
    // Beyond 64 frames a frame the sound is gone anyway.
    return std::min<uint64_t>(step, uint64_t{64} << 32);
}

void mixer_set_frequency(Mixer* mixer, int voice, uint32_t hz) {
    mixer_set_step(mixer, voice, mixer_step_for(mixer, static_cast<uint64_t>(hz) << 32));
}

void mixer_set_step(Mixer* mixer, int voice, uint64_t step) {
    if (MixVoice* v = voice_at(mixer, voice)) v->step = std::min<uint64_t>(step, uint64_t{64} << 32);
}

void mixer_set_volume(Mixer* mixer, int voice, int volume) {
    if (MixVoice* v = voice_at(mixer, voice)) {
        v->volume = std::clamp(volume, 0, 64);
        // Glides only while the voice sounds, so an idle voice starts its next note at the new
        // level.
        retarget(mixer, *v, v->sample != nullptr);
    }
}

void mixer_set_panning(Mixer* mixer, int voice, int panning) {
    if (MixVoice* v = voice_at(mixer, voice)) {
        v->panning = std::clamp(panning, 0, 128);
        retarget(mixer, *v, v->sample != nullptr);
    }
}

void mixer_set_music_voice(Mixer* mixer, int voice, bool music) {
    if (MixVoice* v = voice_at(mixer, voice)) {
        v->music = music;
        retarget(mixer, *v, v->sample != nullptr);
    }
}

void mixer_set_group_volumes(Mixer* mixer, int music, int effects) {
    mixer->music_volume = std::clamp(music, 0, 256);
    mixer->effects_volume = std::clamp(effects, 0, 256);
    for (int i = 0; i < mixer->voice_count; ++i) {
        MixVoice& v = mixer->voices[i];
        retarget(mixer, v, v.sample != nullptr);
    }
}

void mixer_render(Mixer* mixer, int32_t* out, int frames) {
    if (frames <= 0) return;
    // Clears the accumulator; stereo output is interleaved left and right.
    std::memset(out, 0, sizeof(int32_t) * static_cast<size_t>(frames) * (mixer->stereo ? 2 : 1));
    for (int i = 0; i < mixer->voice_count; ++i) {
        MixVoice& v = mixer->voices[i];
        // Voices with neither a sample nor a fade left cost nothing.
        if (!v.sample && v.tail_frames == 0) continue;
        if (mixer->stereo) mix_one<true>(v, out, frames);
        else mix_one<false>(v, out, frames);
    }
}

void mixer_to_pcm(const int32_t* in, int count, int bits, uint8_t* out) {
    if (bits == 16) {
        for (int i = 0; i < count; ++i) {
            // Little-endian signed 16-bit after clamping.
            int32_t s = std::clamp(in[i], -32768, 32767);
            uint16_t u = static_cast<uint16_t>(s);
            out[2 * i] = static_cast<uint8_t>(u & 0xFF);
            out[2 * i + 1] = static_cast<uint8_t>(u >> 8);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            int32_t s = std::clamp(in[i], -32768, 32767);
            // Unsigned 8-bit: -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
            out[i] = static_cast<uint8_t>((s >> 8) + 128);
        }
    }
}
