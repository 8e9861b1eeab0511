// Software mixing cost: 32 voices into 44,100 Hz stereo, one second of
// sound per iteration, so "core_percent" is the share of one core that
// playing takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kits/sound/sound_mixer.h"

namespace {

struct Voices {
    std::vector<int8_t> wave8;
    std::vector<int16_t> wave16;
    DsmSample s8{}, s16{};

    Voices() : wave8(8000), wave16(8000) {
        for (size_t i = 0; i < wave8.size(); ++i) {
            double v = std::sin(i * 0.0617) * 0.8;
            wave8[i] = static_cast<int8_t>(v * 127);
            wave16[i] = static_cast<int16_t>(v * 32767);
        }
        for (DsmSample* s : {&s8, &s16}) {
            s->flags = kSampleSigned | kSampleLooped;
            s->volume = 64;
            s->rate = 16000;
            s->uploaded = true;
        }
        s8.data = wave8.data();
        s8.length = s8.loop_end = static_cast<uint32_t>(wave8.size());
        s8.loop_start = 1000;
        s16.flags |= kSample16Bit;
        s16.data = wave16.data();
        s16.length = s16.loop_end = static_cast<uint32_t>(wave16.size() * 2);
        s16.loop_start = 2000;
    }
};

void BM_Mix32Voices(benchmark::State& state) {
    const int rate = 44100;
    const bool stereo = state.range(0) != 0;
    Voices v;
    Mixer mixer;
    mixer_init(&mixer, rate, stereo);
    mixer_open_voices(&mixer, 32, 100);
    for (int i = 0; i < 32; ++i) {
        mixer_start(&mixer, i, i % 2 ? &v.s16 : &v.s8, 0);
        // Different pitches, none of them a whole step.
        mixer_set_frequency(&mixer, i, 9000 + 977 * i);
        mixer_set_volume(&mixer, i, 20 + i);
        mixer_set_panning(&mixer, i, i * 4);
    }
    std::vector<int32_t> mix(1024 * 2);
    std::vector<uint8_t> pcm(1024 * 4);
    for (auto _ : state) {
        for (int done = 0; done < rate; done += 1024) {
            int n = std::min(1024, rate - done);
            mixer_render(&mixer, mix.data(), n);
            mixer_to_pcm(mix.data(), n * (stereo ? 2 : 1), 16, pcm.data());
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    // Seconds of work per second of sound, as a percentage.
    state.counters["core_percent"] =
        benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Mix32Voices)->Arg(1)->Arg(0)->ArgName("stereo")->Unit(benchmark::kMillisecond);
