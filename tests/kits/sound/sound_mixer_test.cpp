/*
 * Tests the software mixer on Mixer structs directly, with no driver. Samples point at vectors the
 * test owns. Voices are opened, started and given a frequency, and mixer_render fills 32-bit
 * values, two a frame in stereo. The tests check saturation when converting to 8-bit and 16-bit
 * PCM, volume, panning and group levels once gain ramps settle, linear interpolation, looping, and
 * unlooped voices ending.
 */
#include "kits/sound/sound_mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An uploaded sample over frames the test keeps.
template <typename T>
DsmSample sample_over(std::vector<T>& frames, uint16_t flags = 0, uint32_t loop_start = 0, uint32_t loop_end = 0) {
    DsmSample s{};
    // Frames of two bytes mark the sample as 16-bit, and every sample here is signed.
    s.flags = static_cast<uint16_t>(flags | kSampleSigned | (sizeof(T) == 2 ? kSample16Bit : 0));
    // Length and loop points are counted in bytes, e.g. 64 int16 frames give a length of 128.
    s.length = static_cast<uint32_t>(frames.size() * sizeof(T));
    s.loop_start = loop_start * sizeof(T);
    s.loop_end = loop_end * sizeof(T);
    s.data = frames.data();
    s.rate = 8000;
    s.volume = 64;
    s.uploaded = true;
    return s;
}

std::vector<int32_t> render(Mixer& m, int frames) {
    // Stereo needs two values a frame, so the buffer is sized by channel count.
    std::vector<int32_t> out(static_cast<size_t>(frames) * (m.stereo ? 2 : 1));
    mixer_render(&m, out.data(), frames);
    return out;
}

}  // namespace

TEST(SoundMixer, ThirtyTwoFullVoicesClipInsteadOfWrapping) {
    std::vector<int16_t> high(64, 30000), low(64, -30000);
    DsmSample up = sample_over(high, kSampleLooped, 0, 64);
    DsmSample down = sample_over(low, kSampleLooped, 0, 64);
    for (DsmSample* s : {&up, &down}) {
        Mixer m;
        mixer_init(&m, 8000, true);
        mixer_open_voices(&m, 32, 100);
        for (int v = 0; v < 32; ++v) {
            mixer_start(&m, v, s, 0);
            mixer_set_frequency(&m, v, 8000);
        }
        std::vector<int32_t> mix = render(m, 100);
        std::vector<uint8_t> pcm16(mix.size() * 2), pcm8(mix.size());
        // Thirty-two voices at ±30000 overflow 16 bits many times over. Conversion must saturate
        // at 32767 and -32768 for 16-bit, and at 255 and 0 for unsigned 8-bit.
        mixer_to_pcm(mix.data(), static_cast<int>(mix.size()), 16, pcm16.data());
        mixer_to_pcm(mix.data(), static_cast<int>(mix.size()), 8, pcm8.data());
        // PCM16 is little-endian, low byte first.
        int16_t value = static_cast<int16_t>(pcm16[0] | (pcm16[1] << 8));
        EXPECT_EQ(value, s == &up ? 32767 : -32768);
        EXPECT_EQ(pcm8[0], s == &up ? 255 : 0);
        // Index 199 is the last of 200 values, 100 stereo frames, so the level holds to the end.
        EXPECT_EQ(pcm8[199], pcm8[0]);
    }
}

TEST(SoundMixer, LevelsPanningAndGroups) {
    std::vector<int16_t> dc(256, 16000);
    DsmSample s = sample_over(dc, kSampleLooped, 0, 256);
    Mixer m;
    mixer_init(&m, 8000, true);
    mixer_open_voices(&m, 3, 100);
    for (int v = 0; v < 3; ++v) {
        mixer_start(&m, v, &s, 0);
        mixer_set_frequency(&m, v, 8000);
    }
    // A full voice reaches a quarter of full scale.
    std::vector<int32_t> out = render(m, 8);
    // The first frame is already at full level, so starting a voice does not ramp. Three centred
    // voices at 4000 each sum to 12000 on both sides.
    EXPECT_EQ(out[0], 3 * 4000);
    EXPECT_EQ(out[1], 3 * 4000);

    mixer_set_panning(&m, 0, 0);    // hard left
    mixer_set_panning(&m, 1, 128);  // hard right
    mixer_set_volume(&m, 2, 32);
    mixer_set_music_voice(&m, 2, true);
    mixer_set_group_volumes(&m, 128, 256);
    // The rendered frames are discarded; they only let the changed gains finish gliding.
    render(m, kMixerRampFrames);  // gains glide, then hold
    out = render(m, 4);
    // Each side gets 4000 from the voice panned hard to it, plus 1000 from voice 2.
    EXPECT_EQ(out[0], 4000 + 1000);
    EXPECT_EQ(out[1], 4000 + 1000);
    mixer_stop(&m, 0);
    mixer_stop(&m, 1);
    render(m, kMixerRampFrames);  // the cut voices fade out
    out = render(m, 4);
    // Only voice 2's 1000 is left once the stopped voices have faded and freed themselves.
    EXPECT_EQ(out[0], 1000);
    EXPECT_FALSE(mixer_voice_active(&m, 0));
    EXPECT_TRUE(mixer_voice_active(&m, 2));
}

TEST(SoundMixer, InterpolatesAndLoops) {
    // 8-bit: 0, 64, 0, -64 looping over all four frames, played at half speed.
    std::vector<int8_t> wave = {0, 64, 0, -64};
    DsmSample s = sample_over(wave, kSampleLooped, 0, 4);
    Mixer m;
    mixer_init(&m, 8000, false);
    mixer_open_voices(&m, 1, 400);  // 4 x a quarter: unity
    mixer_start(&m, 0, &s, 0);
    // At 4000 Hz on an 8000 Hz output each sample frame spans two output frames, and the one
    // between lies halfway. Between 0 and 16383, for example, comes 8191. A tolerance of 1 allows
    // for rounding.
    mixer_set_frequency(&m, 0, 4000);
    std::vector<int32_t> out = render(m, 12);
    const int32_t expected[12] = {0, 8191, 16383, 8191, 0, -8192, -16384, -8192, 0, 8191, 16383, 8191};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(out[i], expected[i], 1) << i;

    // Unlooped, the voice ends after its last frame and frees itself.
    std::vector<int8_t> once = {10, 10, 10};
    DsmSample t = sample_over(once);
    mixer_start(&m, 0, &t, 0);
    mixer_set_frequency(&m, 0, 8000);
    render(m, 3);
    // At 8000 Hz each of the 3 frames takes one output frame. The voice is still active after them
    // and frees itself on the next render.
    EXPECT_TRUE(mixer_voice_active(&m, 0));
    render(m, 1);
    EXPECT_FALSE(mixer_voice_active(&m, 0));
    // An offset beyond the end plays nothing.
    mixer_start(&m, 0, &t, 3);
    EXPECT_FALSE(mixer_voice_active(&m, 0));
}
