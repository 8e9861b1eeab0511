// The monsters' two warnings against the city music, as the game plays them
// on the demo drive: the sound layer started as vorn starts it (master
// volume 127, the city music at its scale, the effects on voices of their
// own at 50), the mix captured in test mode and measured. Effect 7 (a
// monster materialised) and effect 9 (one comes within 20 units) must each
// stand well over the music wherever in the tune they fall, and be heard
// in octaves where the music is thin.
//
// Levels are A-weighted, as a person hears them: most of the music's power
// lies in its kick and bass, below 150 Hz, where the ear hears least and a
// small speaker plays nothing. Unweighted figures are printed beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/demo_drive.h"
#include "game/shell/setup_files.h"
#include "game/shell/sound.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_delay.h"
#include "kits/sound/sound_kit.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;  // the demo's setup: a Sound Blaster 16, 16-bit stereo
constexpr double kSegmentSeconds = 3.0;  // each warning alone, then a rest (they last 2 s at most)
constexpr double kMusicSeconds = 40.0;   // the city tune goes round in about 36.5 s
// A warning stands this far over the music's loudest stretch of its own
// length, and further still over the music in the octaves it is heard in.
constexpr double kOverMusic = 6.0;
constexpr double kOverMusicInItsOctaves = 12.0;
// Octave bands by their lower edge; the last ends at half the rate.
const double kOctaves[] = {31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000};
constexpr int kOctaveCount = sizeof kOctaves / sizeof kOctaves[0];
constexpr size_t kWindow = 2048;
constexpr size_t kHop = kWindow / 2;

using Mono = std::vector<double>;

double decibels(double power) { return 10.0 * std::log10(std::max(power, 1e-15)); }

// In place, radix 2.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * kPi / static_cast<double>(length);
        const std::complex<double> w(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> u(1.0);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = a[i + k], odd = a[i + k + length / 2] * u;
                a[i + k] = even + odd;
                a[i + k + length / 2] = even - odd;
                u *= w;
            }
        }
    }
}

// The A weighting's power gain at a frequency (1 at 1 kHz).
double a_weight(double hz) {
    const double f2 = hz * hz;
    const double r = 12194.0 * 12194.0 * f2 * f2 /
                     ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) * (f2 + 12194.0 * 12194.0));
    const double db = 20.0 * std::log10(r) + 2.0;
    return std::pow(10.0, db / 10.0);
}

// The power of a window of frames, of full scale 1 (a full-scale sine
// reads 0.5), plain, A-weighted and by octave.
struct Power {
    double plain = 0.0, weighted = 0.0;
    double octave[kOctaveCount] = {};
    void add(const Power& p, double share) {
        plain += p.plain * share;
        weighted += p.weighted * share;
        for (int b = 0; b < kOctaveCount; ++b) octave[b] += p.octave[b] * share;
    }
};

// Hann windows of 2048 frames, half overlapping, from `from` on.
std::vector<Power> windows_of(const Mono& w, size_t from, size_t count) {
    std::vector<Power> out;
    // A Hann window keeps 3/8 of the power; Parseval brings the bins' sum
    // back to the mean power a frame.
    const double scale = 2.0 / (0.375 * static_cast<double>(kWindow) * static_cast<double>(kWindow));
    for (size_t start = from; start + kWindow <= from + count && start + kWindow <= w.size(); start += kHop) {
        std::vector<std::complex<double>> a(kWindow);
        for (size_t i = 0; i < kWindow; ++i)
            a[i] = w[start + i] * (0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / kWindow));
        fft(a);
        Power p;
        for (size_t k = 1; k < kWindow / 2; ++k) {
            const double hz = static_cast<double>(k) * kRate / kWindow, e = std::norm(a[k]) * scale;
            p.plain += e;
            p.weighted += e * a_weight(hz);
            int band = -1;
            for (int b = 0; b < kOctaveCount; ++b)
                if (hz >= kOctaves[b]) band = b;
            if (band >= 0) p.octave[band] += e;
        }
        out.push_back(p);
    }
    return out;
}

Power mean_of(const std::vector<Power>& windows, size_t from, size_t count) {
    Power p;
    for (size_t i = from; i < from + count && i < windows.size(); ++i) p.add(windows[i], 1.0 / static_cast<double>(count));
    return p;
}

struct Stretch {
    size_t from = 0, count = 0;
};

// From the first to the last frame above a thousandth of full scale.
Stretch sounding(const Mono& w, size_t from, size_t until) {
    size_t first = until, last = from;
    for (size_t i = from; i < until && i < w.size(); ++i)
        if (std::fabs(w[i]) > 1e-3) {
            first = std::min(first, i);
            last = i;
        }
    return first < last ? Stretch{first, last - first + 1} : Stretch{};
}

double peak_of(const Mono& w, Stretch s) {
    double top = 0.0;
    for (size_t i = s.from; i < s.from + s.count && i < w.size(); ++i) top = std::max(top, std::fabs(w[i]));
    return top;
}

class MonsterSoundsTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("DALVEK_TEST_MODE", "1", 1);
        setenv("DALVEK_AUDIO_CAPTURE", (folder.path() / "mix.wav").c_str(), 1);
        if (!clock_is_virtual()) clock_use_virtual(820454400);
        dos_init_drives();
        ASSERT_TRUE(write_default_setup_files(folder.str(), 'D', true));
        dos_map_drive(3, folder.str());
        dos_map_drive(4, DALVEK_BINARY_DIR "/demo_drive");
        dos_set_drive(3);
        g_sound_enabled = 1;
        g_data_drive = 'D';
        g_delay_speed = GfxMeasureSpeed();
    }
    void TearDown() override {
        stop_sound();
        unsetenv("DALVEK_AUDIO_CAPTURE");
    }

    // The 70 Hz tick's polls over the seconds.
    static void play_for(double seconds) {
        for (int tick = 0; tick < static_cast<int>(seconds * 70.0); ++tick) {
            clock_advance_us(1000000 / 70);
            snd_poll();
        }
    }

    // The capture as one channel, the mean of left and right, of full
    // scale 1.
    Mono read_mix() const {
        const std::string wav = folder.read("mix.wav");
        Mono mono;
        auto sample = [&](size_t i) {
            return static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8) / 32768.0;
        };
        for (size_t at = 44; at + 4 <= wav.size(); at += 4) mono.push_back(0.5 * (sample(at) + sample(at + 2)));
        return mono;
    }

    TempFolder folder;
};

}  // namespace

TEST_F(MonsterSoundsTest, BothWarningsStandOverTheCityMusicInOctavesOfTheirOwn) {
    start_sound();
    ASSERT_TRUE(snd_is_started());
    ASSERT_EQ(get_master_volume(), 127);
    // Each warning alone, then the music alone, all at the game's volumes.
    play_effect(kEffectMonsterAppears);
    play_for(kSegmentSeconds);
    play_effect(kEffectMonsterNear);
    play_for(kSegmentSeconds);
    play_music(1);
    play_for(kMusicSeconds);
    stop_sound();
    const Mono mix = read_mix();
    const size_t segment = static_cast<size_t>(kSegmentSeconds * kRate);
    ASSERT_GT(mix.size(), 2 * segment + static_cast<size_t>(kMusicSeconds * kRate * 0.9));

    const Stretch music = sounding(mix, 2 * segment, mix.size());
    ASSERT_GT(music.count, static_cast<size_t>(30 * kRate));
    const std::vector<Power> tune = windows_of(mix, music.from, music.count);
    const Power tune_mean = mean_of(tune, 0, tune.size());
    const struct {
        const char* what;
        size_t from;
    } warnings[] = {{"materialised (7)", 0}, {"comes near (9)", segment}};
    for (const auto& warning : warnings) {
        // The capture runs a little ahead of the polls: the next sound
        // starts just before its segment.
        const Stretch effect = sounding(mix, warning.from, warning.from + segment - kRate / 2);
        ASSERT_GT(effect.count, kWindow) << warning.what;
        const std::vector<Power> own = windows_of(mix, effect.from, effect.count);
        const Power level = mean_of(own, 0, own.size());
        // The music over stretches of the effect's length, all through the
        // tune: the loudest and the median, plain and weighted apart.
        std::vector<double> plain, weighted;
        for (size_t at = 0; at + own.size() <= tune.size(); ++at) {
            const Power p = mean_of(tune, at, own.size());
            plain.push_back(p.plain);
            weighted.push_back(p.weighted);
        }
        std::sort(plain.begin(), plain.end());
        std::sort(weighted.begin(), weighted.end());
        // The octaves that hold the effect within 6 dB of its strongest.
        double strongest = 0.0;
        for (double e : level.octave) strongest = std::max(strongest, e);
        double least_margin = 1e9;
        std::string bands;
        for (int b = 0; b < kOctaveCount; ++b) {
            const double over = decibels(level.octave[b]) - decibels(tune_mean.octave[b]);
            char text[48];
            std::snprintf(text, sizeof text, " %g Hz %.0f (%+.0f)", kOctaves[b], decibels(level.octave[b]), over);
            bands += text;
            if (decibels(level.octave[b]) >= decibels(strongest) - 6.0) least_margin = std::min(least_margin, over);
        }
        const double over_loudest = decibels(level.weighted) - decibels(weighted.back());
        std::printf("%s: %.2f s, peak %.1f dBFS (music %.1f); A-weighted %.1f dB, music %.1f median, %.1f loudest: "
                    "%+.1f dB over the loudest; unweighted %.1f dB, music %.1f median, %.1f loudest: %+.1f; "
                    "octaves, dB (over the music's mean):%s\n",
                    warning.what, static_cast<double>(effect.count) / kRate, 20.0 * std::log10(peak_of(mix, effect)),
                    20.0 * std::log10(peak_of(mix, music)), decibels(level.weighted), decibels(weighted[weighted.size() / 2]),
                    decibels(weighted.back()), over_loudest, decibels(level.plain), decibels(plain[plain.size() / 2]),
                    decibels(plain.back()), decibels(level.plain) - decibels(plain.back()), bands.c_str());
        EXPECT_GE(over_loudest, kOverMusic) << warning.what;
        EXPECT_GE(least_margin, kOverMusicInItsOctaves) << warning.what << ":" << bands;
    }
    std::fflush(stdout);
}
