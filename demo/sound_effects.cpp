// The demo drive's sound effects and setup's test sounds, synthesised into
// PCM WAV files of several formats, and the one call that adds every sound
// file to the drive.
#include <functional>

#include "demo/sound_demo_files.h"
#include "demo/sound_synth.h"

using namespace sound_files;
using namespace sound_synth;

namespace {

// A mono wave of `seconds` from f(t).
Wave render(double rate, double seconds, const std::function<double(double)>& f) {
    Wave w(static_cast<size_t>(rate * seconds));
    for (size_t n = 0; n < w.size(); ++n) w[n] = f(n / rate);
    return w;
}

// The wave's phase for a frequency that changes with time.
struct Sweep {
    double phase = 0;
    double step(double hz, double rate) {
        phase += hz / rate;
        return 2 * kPi * phase;
    }
};

Bytes wav8(double rate, Wave w) {
    normalise(w, 0.85);
    soften_edges(w, 8, 64);
    std::vector<int8_t> s = to_8bit(w);
    Bytes data(s.size());
    for (size_t i = 0; i < s.size(); ++i) data[i] = static_cast<uint8_t>(s[i] + 128);  // 8-bit WAV is unsigned
    return wav_file(static_cast<uint32_t>(rate), 1, 8, data);
}

Bytes wav16(double rate, Wave w) {
    normalise(w, 0.85);
    soften_edges(w, 16, 128);
    return wav_file(static_cast<uint32_t>(rate), 1, 16, pcm16(to_16bit(w)));
}

Bytes wav16_stereo(double rate, Wave left, Wave right) {
    double top = 0;
    for (const Wave* w : {&left, &right})
        for (double v : *w) top = std::fmax(top, std::fabs(v));
    std::vector<int16_t> frames;
    for (Wave* w : {&left, &right}) {
        for (double& v : *w) v *= 0.85 / top;
        soften_edges(*w, 16, 128);
    }
    std::vector<int16_t> l = to_16bit(left), r = to_16bit(right);
    for (size_t i = 0; i < l.size() && i < r.size(); ++i) {
        frames.push_back(l[i]);
        frames.push_back(r[i]);
    }
    return wav_file(static_cast<uint32_t>(rate), 2, 16, pcm16(frames));
}

double bell_tone(double f, double t, double decay) {
    return (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t) * std::exp(-t / (decay * 0.4))) *
           std::exp(-t / decay);
}

// A run of bell notes, each starting `gap` seconds after the last.
Wave chime(double rate, const std::vector<double>& notes, double gap, double decay, double seconds) {
    return render(rate, seconds, [&](double t) {
        double v = 0;
        for (size_t i = 0; i < notes.size(); ++i) {
            double start = i * gap;
            if (t >= start) v += bell_tone(notes[i], t - start, decay);
        }
        return v;
    });
}

double note_hz(const char* name) { return kMiddleC * std::exp2((note_number(name) - 49) / 12.0); }

Bytes shot() {  // a bright falling "pew"
    Sweep s;
    return wav8(11025, render(11025, 0.25, [&](double t) {
        double hz = 300 + 1100 * std::exp(-t / 0.06);
        double square = std::sin(s.step(hz, 11025)) > 0 ? 1.0 : -1.0;
        return square * 0.6 * std::exp(-t / 0.09);
    }));
}

Bytes explosion() {  // a deep rumble of noise with a thump
    Noise noise;
    Wave w = render(22050, 0.9, [&](double t) {
        return noise.next() * std::exp(-t / 0.25) + 0.8 * std::sin(2 * kPi * 55 * t) * std::exp(-t / 0.12);
    });
    low_pass(w, 22050, 900);
    return wav16(22050, w);
}

Bytes idea_appears() {  // a rising shimmer, left to right
    std::vector<double> notes = {note_hz("C6"), note_hz("E6"), note_hz("G6"), note_hz("C7")};
    Wave l = chime(22050, notes, 0.07, 0.25, 0.7), r = chime(22050, notes, 0.07, 0.25, 0.7);
    for (size_t i = 0; i < l.size(); ++i) {
        double pan = static_cast<double>(i) / l.size();
        l[i] *= 1.0 - 0.7 * pan;
        r[i] *= 0.3 + 0.7 * pan;
    }
    return wav16_stereo(22050, l, r);
}

Bytes idea_vanishes() {  // the same shimmer falling
    return wav16(22050, chime(22050, {note_hz("C7"), note_hz("G6"), note_hz("E6"), note_hz("C6")}, 0.07, 0.2, 0.65));
}

Bytes pick_up() {  // two quick rising blips
    return wav8(11025, render(11025, 0.22, [](double t) {
        double hz = t < 0.08 ? 880 : 1320;
        double local = t < 0.08 ? t : t - 0.08;
        return std::sin(2 * kPi * hz * t) * std::exp(-local / 0.05);
    }));
}

Bytes impact() {  // a dull thud
    Sweep s;
    return wav8(11025, render(11025, 0.25, [&](double t) {
        return std::sin(s.step(40 + 60 * std::exp(-t / 0.03), 11025)) * std::exp(-t / 0.07);
    }));
}

Bytes idea_solved() {  // a major arpeggio of bells
    return wav16(22050, chime(22050, {note_hz("C5"), note_hz("E5"), note_hz("G5"), note_hz("C6")}, 0.1, 0.35, 1.0));
}

// The monsters' two warnings must carry over the city music (a driving
// groove whose power lies below 150 Hz, with a flute lead around 1 kHz):
// both sit from 1.5 kHz up, where the tune is thin and a small speaker
// still plays, and both are saturated, dense at the peak the others have.

// A smooth saturation: louder for its peak.
void saturate(Wave& w, double drive) {
    normalise(w, 1.0);
    for (double& v : w) v = std::tanh(drive * v) / std::tanh(drive);
}

// What a one-pole low pass takes away.
void high_pass(Wave& w, double rate, double cutoff) {
    Wave low = w;
    low_pass(low, rate, cutoff);
    for (size_t i = 0; i < w.size(); ++i) w[i] -= low[i];
}

// A monster materialised: a rising shriek, two harsh tones a tritone apart
// sliding up two octaves, with a wobble and a breath of hiss.
Bytes monster_appears() {
    const double rate = 22050, length = 1.2;
    Sweep a, b;
    Noise noise;
    Wave w = render(rate, length, [&](double t) {
        double hz = 700 * std::exp2(2.0 * t / length) * (1.0 + 0.04 * std::sin(2 * kPi * 11 * t));
        // Harmonics up to 9 kHz only: no fold-over whine.
        auto tone = [&](Sweep& s, double f) {
            double phase = s.step(f, rate), v = 0;
            for (int h = 1; h * f < 9000; ++h) v += std::sin(h * phase) / h;
            return v;
        };
        double swell = std::fmin(1.0, t / 0.04) * std::fmin(1.0, (length - t) / 0.12);
        return (tone(a, hz) + 0.8 * tone(b, hz * 1.4142) + 0.4 * noise.next()) * swell;
    });
    high_pass(w, rate, 900);
    saturate(w, 3.0);
    return wav16(rate, w);
}

Bytes monster_strikes() {  // a harsh hit
    Noise noise;
    Wave w = render(11025, 0.3, [&](double t) {
        double square = std::sin(2 * kPi * 150 * t) > 0 ? 0.6 : -0.6;
        return (noise.next() * 0.7 + square) * std::exp(-t / 0.08);
    });
    low_pass(w, 11025, 2500);
    return wav8(11025, w);
}

// A monster within 20 units: a rattling hiss, bright noise shaken 16 times
// a second, each shake sharp at its start.
Bytes monster_near() {
    const double rate = 22050, length = 1.4;
    Noise noise;
    Wave hiss = render(rate, length, [&](double) { return noise.next(); });
    high_pass(hiss, rate, 2500);
    low_pass(hiss, rate, 7000);
    saturate(hiss, 4.0);
    Wave w = render(rate, length, [&](double t) {
        double shake = std::fmod(t * 16.0, 1.0);
        double rattle = 0.45 + 0.55 * std::exp(-shake / 0.3);
        double swell = std::fmin(1.0, t / 0.02) * std::fmin(1.0, (length - t) / 0.15);
        return hiss[static_cast<size_t>(t * rate)] * rattle * swell;
    });
    return wav16(rate, w);
}

Bytes monster_gone() {  // a long falling sweep into noise
    Sweep s;
    Noise noise;
    Wave w = render(22050, 0.8, [&](double t) {
        double hz = 50 + 750 * std::exp(-t / 0.2);
        return (std::sin(s.step(hz, 22050)) * 0.8 + noise.next() * 0.3 * t) * std::exp(-t / 0.3);
    });
    low_pass(w, 22050, 3000);
    return wav16(22050, w);
}

Bytes lab_door() {  // a soft pneumatic swoosh with a low hum
    Noise noise;
    Wave hiss = render(22050, 0.7, [&](double) { return noise.next(); });
    low_pass(hiss, 22050, 1200);
    Wave w = render(22050, 0.7, [&](double t) {
        size_t i = static_cast<size_t>(t * 22050);
        double swell = std::sin(kPi * t / 0.7);
        return (hiss[i] * 2.5 + 0.4 * std::sin(2 * kPi * 90 * t)) * swell;
    });
    return wav16(22050, w);
}

Bytes test_one() {  // setup's first test: a bright chime
    return wav8(11025, chime(11025, {note_hz("G5"), note_hz("C6")}, 0.12, 0.3, 0.8));
}

Bytes test_two() {  // setup's second test: two notes bouncing between the speakers
    Wave l = render(22050, 0.6, [](double t) { return t < 0.3 ? bell_tone(note_hz("E5"), t, 0.12) : 0.0; });
    Wave r = render(22050, 0.6, [](double t) { return t >= 0.3 ? bell_tone(note_hz("A5"), t - 0.3, 0.12) : 0.0; });
    return wav16_stereo(22050, l, r);
}

}  // namespace

void add_sound_files(DemoDrive& drive) {
    demo_write_file(drive, "dalvek/snd/lab.dsm", demo_lab_module());
    demo_write_file(drive, "dalvek/snd/city.dsm", demo_city_module());
    demo_write_file(drive, "dalvek/snd/intro.dsm", demo_intro_module());
    demo_write_file(drive, "dalvek/testmus.dsm", demo_test_module());
    const struct {
        const char* name;
        Bytes (*make)();
    } effects[] = {
        {"sparo.wav", shot},          {"esplo.wav", explosion},       {"appar.wav", idea_appears},
        {"scomp.wav", idea_vanishes}, {"ideac.wav", pick_up},         {"impat.wav", impact},
        {"idear.wav", idea_solved},   {"monas.wav", monster_appears}, {"mocat.wav", monster_strikes},
        {"movic.wav", monster_near},  {"momuo.wav", monster_gone},    {"apert.wav", lab_door},
    };
    for (const auto& e : effects) demo_write_file(drive, std::string("dalvek/snd/") + e.name, e.make());
    demo_write_file(drive, "dalvek/test1.wav", test_one());
    demo_write_file(drive, "dalvek/test2.wav", test_two());
}
