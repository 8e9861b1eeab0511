// The demo drive's music: instruments synthesised into 8-bit samples and
// four short tunes written as tracker rows.
#include <cstdio>
#include <sstream>

#include "demo/sound_demo_files.h"
#include "demo/sound_synth.h"

using namespace sound_files;
using namespace sound_synth;

namespace {

constexpr double kRate = 16000;  // instruments are made at this rate
constexpr double kCityTuneLevel = 0.5;

// An instrument from a wave made at `pitch` Hz: its rate is set so that
// C-4 plays at middle C. Looped from loop_start to the end when asked.
DsmInstrument instrument(const char* name, const Wave& w, double pitch, uint8_t volume, int64_t loop_start = -1,
                         uint16_t flags = kDsmSigned) {
    DsmInstrument s;
    s.file_name = std::string(name) + ".smp";
    s.name = name;
    s.flags = flags;
    s.volume = volume;
    s.rate = static_cast<uint16_t>(std::lround(kRate * kMiddleC / pitch));
    s.data = dsm_encode_frames(to_8bit(w), flags);
    if (loop_start >= 0) {
        s.flags |= kDsmLooped;
        s.loop_start = static_cast<uint32_t>(loop_start);
        s.loop_end = static_cast<uint32_t>(w.size());
    }
    return s;
}

// A soft plucked string (Karplus-Strong), about middle C.
DsmInstrument pluck() {
    const int delay = 60;
    Noise noise;
    Wave line(delay);
    for (double& v : line) v = noise.next();
    low_pass(line, kRate, 3000);
    Wave w(static_cast<size_t>(kRate * 0.7));
    for (size_t n = 0; n < w.size(); ++n) {
        double a = line[n % delay], b = line[(n + 1) % delay];
        w[n] = a;
        line[n % delay] = 0.5 * (a + b) * 0.997;
    }
    low_pass(w, kRate, 4000);
    normalise(w, 0.9);
    soften_edges(w, 8, 2000);
    return instrument("pluck", w, kRate / (delay + 0.5), 48, -1, kDsmSigned | kDsmDelta);
}

// Harmonic tone: sum of harmonics 1..n with amplitude 1 / h^slope.
double harmonics(double phase, int n, double slope) {
    double v = 0;
    for (int h = 1; h <= n; ++h) v += std::sin(2 * kPi * h * phase) / std::pow(h, slope);
    return v;
}

// A warm pad of two slightly detuned tones; the loop holds whole cycles of
// both, so it repeats without a seam.
DsmInstrument pad() {
    const int period = 61, cycles = 128;
    const size_t attack = 3200, loop = static_cast<size_t>(period) * cycles;
    Wave w(attack + loop);
    for (size_t n = 0; n < w.size(); ++n) {
        double t = static_cast<double>(n);
        double v = harmonics(t / period, 8, 2.0) + harmonics(t * (cycles + 1) / loop, 8, 2.0);
        double env = n < attack ? std::pow(std::sin(0.5 * kPi * t / attack), 2) : 1.0;
        w[n] = v * env;
    }
    normalise(w, 0.8);
    return instrument("pad", w, kRate / period, 40, static_cast<int64_t>(attack), 0);  // stored unsigned
}

// A round bass, made an octave below middle C: a short decay into a
// steady looped tone.
DsmInstrument bass() {
    const int period = 122;
    const size_t decay = 20 * period, loop = 8 * period;
    Wave w(decay + loop);
    for (size_t n = 0; n < w.size(); ++n) {
        double t = static_cast<double>(n);
        double env = n < decay ? 0.55 + 0.45 * std::exp(-t / 900.0) : 0.55 + 0.45 * std::exp(-double(decay) / 900.0);
        if (n < 80) env *= t / 80;
        w[n] = harmonics(t / period, 6, 1.6) * env;
    }
    normalise(w, 0.95);
    return instrument("bass", w, kRate / period, 56, static_cast<int64_t>(decay));
}

// A soft bell: three harmonic partials and one bright inharmonic one.
DsmInstrument bell() {
    Wave w(static_cast<size_t>(kRate * 1.4));
    const double f = kMiddleC;
    for (size_t n = 0; n < w.size(); ++n) {
        double t = n / kRate;
        w[n] = std::sin(2 * kPi * f * t) * std::exp(-t / 0.55) + 0.45 * std::sin(2 * kPi * 2 * f * t) * std::exp(-t / 0.3) +
               0.2 * std::sin(2 * kPi * 3 * f * t) * std::exp(-t / 0.15) +
               0.12 * std::sin(2 * kPi * 4.2 * f * t) * std::exp(-t / 0.05);
    }
    normalise(w, 0.9);
    soften_edges(w, 16, 1600);
    return instrument("bell", w, f, 52);
}

// A breathy flute-like lead with a steady looped body.
DsmInstrument lead() {
    const int period = 61;
    const size_t attack = 16 * period, loop = 16 * period;
    Wave w(attack + loop);
    for (size_t n = 0; n < w.size(); ++n) {
        double p = static_cast<double>(n) / period;
        double v = std::sin(2 * kPi * p) + 0.35 * std::sin(4 * kPi * p) + 0.18 * std::sin(6 * kPi * p) +
                   0.08 * std::sin(8 * kPi * p);
        double env = n < attack ? std::sin(0.5 * kPi * n / attack) : 1.0;
        w[n] = v * env;
    }
    normalise(w, 0.85);
    return instrument("lead", w, kRate / period, 48, static_cast<int64_t>(attack));
}

DsmInstrument kick() {
    Wave w(static_cast<size_t>(kRate * 0.35));
    double phase = 0;
    for (size_t n = 0; n < w.size(); ++n) {
        double t = n / kRate;
        phase += (45 + 110 * std::exp(-t / 0.04)) / kRate;
        w[n] = std::sin(2 * kPi * phase) * std::exp(-t / 0.11);
    }
    normalise(w, 0.95);
    soften_edges(w, 4, 400);
    return instrument("kick", w, kMiddleC, 60);
}

DsmInstrument snare() {
    Noise noise;
    Wave w(static_cast<size_t>(kRate * 0.22));
    double previous = 0;
    for (size_t n = 0; n < w.size(); ++n) {
        double t = n / kRate;
        double x = noise.next();
        double bright = x - 0.6 * previous;
        previous = x;
        w[n] = 0.7 * bright * std::exp(-t / 0.05) + 0.5 * std::sin(2 * kPi * 185 * t) * std::exp(-t / 0.035);
    }
    normalise(w, 0.9);
    soften_edges(w, 4, 300);
    return instrument("snare", w, kMiddleC, 44);
}

DsmInstrument hat() {
    Noise noise;
    noise.state = 99;
    Wave w(static_cast<size_t>(kRate * 0.07));
    double previous = 0;
    for (size_t n = 0; n < w.size(); ++n) {
        double t = n / kRate;
        double x = noise.next();
        w[n] = (x - previous) * std::exp(-t / 0.015);
        previous = x;
    }
    normalise(w, 0.7);
    soften_edges(w, 2, 200);
    return instrument("hat", w, kMiddleC, 30);
}

// ---- Writing rows ----

using Pattern = std::vector<DsmEvent>;

// One token a row from `first_row` on: a note ("A3", "C#4", "Bb2", with
// ":vol" to set its volume), "." nothing, "^" cut the note.
void line(Pattern& p, int channel, int sample, int volume, const std::string& text, int first_row = 0) {
    std::istringstream in(text);
    std::string token;
    for (int row = first_row; in >> token && row < 64; ++row) {
        if (token == ".") continue;
        if (token == "^") {
            p.push_back({row, channel, 0, 0, -1, 0xC, 0});
            continue;
        }
        int v = volume;
        size_t colon = token.find(':');
        if (colon != std::string::npos) {
            v = std::atoi(token.c_str() + colon + 1);
            token.resize(colon);
        }
        int n = note_number(token);
        if (n) p.push_back({row, channel, n, sample, v, -1, 0});
    }
}

// The same text in every bar of a pattern.
void bars(Pattern& p, int channel, int sample, int volume, const std::string& bar) {
    for (int b = 0; b < 4; ++b) line(p, channel, sample, volume, bar, b * 16);
}

// A command on a row, joined to the channel's event there if it has one.
void fx(Pattern& p, int row, int channel, int command, int param) {
    for (DsmEvent& e : p) {
        if (e.row == row && e.channel == channel) {
            e.command = command;
            e.param = param;
            return;
        }
    }
    p.push_back({row, channel, 0, 0, -1, command, param});
}

// Four bars of chords: a pair of pad notes and a bass line for each.
struct Bar {
    const char* pad_low;
    const char* pad_high;
    const char* bass;  // 16 tokens
    const char* arp;   // 16 tokens
};

void chords(Pattern& p, const Bar (&b)[4], int pad_sample, int pad_volume, int bass_sample, int bass_volume,
            int arp_sample, int arp_volume, int pad_channel, int bass_channel, int arp_channel) {
    for (int i = 0; i < 4; ++i) {
        int row = i * 16;
        if (pad_sample) {
            line(p, pad_channel, pad_sample, pad_volume, b[i].pad_low, row);
            line(p, pad_channel + 1, pad_sample, pad_volume, b[i].pad_high, row);
        }
        if (bass_sample) line(p, bass_channel, bass_sample, bass_volume, b[i].bass, row);
        if (arp_sample) line(p, arp_channel, arp_sample, arp_volume, b[i].arp, row);
    }
}

// Every note's volume scaled: a tune's level under the effects.
void scale_volumes(Pattern& p, double gain) {
    for (DsmEvent& e : p)
        if (e.volume > 0) e.volume = std::max(1, static_cast<int>(std::lround(e.volume * gain)));
}

DsmSong song(const char* name, uint16_t channels, uint8_t speed, uint8_t tempo, std::vector<uint8_t> orders,
             uint16_t restart, std::vector<uint8_t> pan) {
    DsmSong s;
    s.name = name;
    s.channel_count = channels;
    s.speed = speed;
    s.tempo = tempo;
    s.orders = std::move(orders);
    s.restart_position = restart;
    for (size_t i = 0; i < pan.size() && i < 16; ++i) s.pan[i] = pan[i];
    return s;
}

}  // namespace

// The laboratory: calm A minor, bell melody over pads and a plucked
// arpeggio. Channels: 0 bass, 1-2 pads, 3 arpeggio, 4 bell.
Bytes demo_lab_module() {
    enum { kPluck = 1, kPad = 2, kBass = 3, kBell = 4 };
    const Bar verse[4] = {
        {"C4", "E4", "A2 . . . . . . . A2 . . . E2 . . .", "A3 . C4 . E4 . A4 . C5 . A4 . E4 . C4 ."},
        {"A3", "E4", "F2 . . . . . . . F2 . . . C3 . . .", "F3 . A3 . C4 . E4 . A4 . E4 . C4 . A3 ."},
        {"G3", "E4", "C3 . . . . . . . C3 . . . G2 . . .", "C4 . E4 . G4 . C5 . E5 . C5 . G4 . E4 ."},
        {"B3", "D4", "G2 . . . . . . . G2 . . . D3 . . .", "G3 . B3 . D4 . G4 . B4 . G4 . D4 . B3 ."},
    };
    const Bar bridge[4] = {
        {"C4", "E4", "A2 . . . . . . . A2 . . . E2 . . .", "A3 . C4 . E4 . A4 . C5 . A4 . E4 . C4 ."},
        {"D4", "F4", "D3 . . . . . . . D3 . . . A2 . . .", "D4 . F4 . A4 . D5 . F5 . D5 . A4 . F4 ."},
        {"C4", "F4", "F2 . . . . . . . F2 . . . C3 . . .", "F3 . A3 . C4 . F4 . A4 . F4 . C4 . A3 ."},
        {"G#3", "E4", "E2 . . . . . . . E2 . . . B2 . . .", "E3 . G#3 . B3 . E4 . G#4 . E4 . B3 . G#3 ."},
    };
    Pattern intro, a, b;
    chords(intro, verse, kPad, 22, kBass, 38, kPluck, 30, 1, 0, 3);
    fx(intro, 0, 0, 0xF, 6);
    fx(intro, 0, 1, 0xF, 100);  // tempo 100
    chords(a, verse, kPad, 22, kBass, 38, kPluck, 26, 1, 0, 3);
    line(a, 4, kBell, 48,
         "E5 . . . . . C5 . . . D5 . E5 . . . "
         "C5 . . . . . A4 . . . . . . . . . "
         "G4 . . . C5 . . . E5 . . . D5 . . . "
         "D5 . . . . . B4 . . . . . G4 . . .");
    chords(b, bridge, kPad, 22, kBass, 38, kPluck, 26, 1, 0, 3);
    line(b, 4, kBell, 48,
         "A4 . . . C5 . E5 . . . . . D5 . C5 . "
         "D5 . . . . . F5 . . . . . A5 . . . "
         "G5 . . . F5 . . . E5 . . . C5 . . . "
         "B4 . . . . . . . G#4 . . . E4 . . .");
    // The pads breathe out over the last bar before the verse comes back.
    for (int row = 50; row < 64; row += 4) {
        fx(b, row, 1, 0xA, 0x01);
        fx(b, row, 2, 0xA, 0x01);
    }
    fx(b, 48, 4, 0x8, 40);  // the bell's last phrase leans left
    fx(a, 0, 4, 0x8, 72);
    DsmSong s = song("Laboratory", 5, 6, 100, {0, 1, 2, 1, 2}, 1, {64, 36, 92, 100, 60});
    return dsm_file(s, {pluck(), pad(), bass(), bell()}, {intro, a, b});
}

// The city: a driving D minor groove with drums, a pulsing bass, pads,
// and a flute lead with vibrato and glides. Channels: 0 kick, 1 snare,
// 2 hat, 3 bass, 4 lead, 5-6 pads, 7 arpeggio.
Bytes demo_city_module() {
    enum { kKick = 1, kSnare = 2, kHat = 3, kBass = 4, kLead = 5, kPad = 6, kPluck = 7 };
    const Bar prog[4] = {
        {"A3", "F4", "D2 . D3 . D2 . D3 . D2 . D3 . D2 . D3 .", "D4 F4 A4 D5 A4 F4 D4 F4 A4 D5 F5 D5 A4 F4 D4 A3"},
        {"Bb3", "F4", "Bb1 . Bb2 . Bb1 . Bb2 . Bb1 . Bb2 . Bb1 . Bb2 .", "Bb3 D4 F4 Bb4 F4 D4 Bb3 D4 F4 Bb4 D5 Bb4 F4 D4 Bb3 F3"},
        {"A3", "F4", "F2 . F3 . F2 . F3 . F2 . F3 . F2 . F3 .", "F3 A3 C4 F4 C4 A3 F3 A3 C4 F4 A4 F4 C4 A3 F3 C4"},
        {"G3", "E4", "C2 . C3 . C2 . C3 . C2 . C3 . C2 . C3 .", "C4 E4 G4 C5 G4 E4 C4 E4 G4 C5 E5 C5 G4 E4 C4 G3"},
    };
    auto drums = [](Pattern& p, bool full) {
        bars(p, 0, kKick, 60, full ? "C4 . . . . . . . C4 . C4 . . . . ." : "C4 . . . . . . . C4 . . . . . . .");
        bars(p, 1, kSnare, 44, ". . . . C4 . . . . . . . C4 . . .");
        bars(p, 2, kHat, 20, "C4 . C4:30 . C4 . C4:30 . C4 . C4:30 . C4 . C4:30 .");
    };
    auto lead_line = [](Pattern& p, const char* text) {
        line(p, 4, kLead, 44, text);
        // A gentle vibrato on notes held for a beat or more, from their
        // second row to their last.
        std::vector<std::string> tokens;
        std::istringstream in(text);
        for (std::string t; in >> t;) tokens.push_back(t);
        for (size_t start = 0; start < tokens.size(); ++start) {
            if (tokens[start] == "." || tokens[start] == "^") continue;
            size_t end = start + 1;
            while (end < tokens.size() && tokens[end] == ".") ++end;
            if (end - start < 4) continue;
            for (size_t row = start + 1; row < end; ++row) fx(p, static_cast<int>(row), 4, 0x4, 0x42);
        }
    };
    Pattern intro, a, b, brk;
    drums(intro, false);
    chords(intro, prog, kPad, 14, kBass, 44, 0, 0, 5, 3, 7);
    fx(intro, 0, 3, 0xF, 6);
    fx(intro, 0, 4, 0xF, 125);

    drums(a, true);
    chords(a, prog, kPad, 14, kBass, 44, 0, 0, 5, 3, 7);
    lead_line(a,
              "D5 . . . F5 . A5 . . . G5 . F5 . E5 . "
              "D5 . . . . . . . C5 . D5 . F5 . . . "
              "C5 . . . A4 . . . C5 . F5 . E5 . D5 . "
              "E5 . . . . . . . . . . . ^ . . .");

    drums(b, true);
    chords(b, prog, kPad, 14, kBass, 44, kPluck, 16, 5, 3, 7);
    lead_line(b,
              "A5 . . . G5 . F5 . E5 . F5 . D5 . . . "
              "F5 . . . D5 . . . Bb4 . . . D5 . F5 . "
              "A5 . . . . . C6 . A5 . . . G5 . F5 . "
              "G5 . . . . . . . E5 . . . C5 . E5 .");
    fx(b, 38, 4, 0x3, 0x18);  // glide up to the high C
    // A snare roll into the next phrase.
    fx(b, 60, 1, 0xE, 0x93);

    // The break: pads and a slow lead, the groove returns in its third bar
    // and the pattern ends early to go round again.
    chords(brk, prog, kPad, 18, kBass, 40, kPluck, 20, 5, 3, 7);
    lead_line(brk,
              "D5 . . . . . . . . . . . . . . . F5 . . . . . . . E5 . . . D5 . . . "
              ". . . . . . . . . . . . . . . .");
    line(brk, 0, kKick, 60, "C4 . . . . . . . C4 . C4 . . . . .", 32);
    line(brk, 1, kSnare, 40, ". . . . C4 . . . . . . . C4 . C4 C4", 32);
    fx(brk, 46, 1, 0xE, 0x93);
    fx(brk, 47, 1, 0xE, 0x92);
    fx(brk, 47, 3, 0xD, 0x00);  // break after bar three

    // The tune sits 6 dB lower than it was written, so that the monsters'
    // warnings carry over it at the effects' level.
    for (Pattern* p : {&intro, &a, &b, &brk}) scale_volumes(*p, kCityTuneLevel);
    DsmSong s = song("City", 8, 6, 125, {0, 1, 2, 1, 3}, 1, {64, 56, 84, 64, 60, 30, 98, 90});
    return dsm_file(s, {kick(), snare(), hat(), bass(), lead(), pad(), pluck()}, {intro, a, b, brk});
}

// The title: a slow, open pad with a bell tune.
Bytes demo_intro_module() {
    enum { kPad = 1, kBell = 2, kBass = 3 };
    const Bar prog[4] = {
        {"E4", "B4", "C3 . . . . . . . . . . . . . . .", ""},
        {"E4", "G4", "A2 . . . . . . . . . . . . . . .", ""},
        {"E4", "A4", "F2 . . . . . . . . . . . . . . .", ""},
        {"D4", "B4", "G2 . . . . . . . . . . . . . . .", ""},
    };
    Pattern p;
    chords(p, prog, kPad, 24, kBass, 34, 0, 0, 1, 0, 3);
    line(p, 3, kBell, 48,
         "G5 . . . E5 . . . C5 . . . D5 . E5 . "
         "C5 . . . . . . . A4 . . . . . . . "
         "A4 . . . C5 . . . F5 . . . E5 . C5 . "
         "D5 . . . . . . . B4 . . . . . . .");
    DsmSong s = song("Title", 4, 6, 90, {0}, 0, {64, 40, 88, 64});
    return dsm_file(s, {pad(), bell(), bass()}, {p});
}

// Setup's test: a bright C major phrase with drums, the second half cut
// short by a pattern break.
Bytes demo_test_module() {
    enum { kPluck = 1, kBass = 2, kKick = 3, kHat = 4 };
    Pattern a, b;
    for (Pattern* p : {&a, &b}) {
        bars(*p, 2, kKick, 60, "C4 . . . C4 . . . C4 . . . C4 . . .");
        bars(*p, 3, kHat, 22, ". . C4 . . . C4 . . . C4 . . . C4 .");
    }
    line(a, 1, kBass, 40,
         "C3 . . . C3 . . . G2 . . . G2 . . . A2 . . . A2 . . . E2 . . . E2 . . . "
         "F2 . . . F2 . . . C3 . . . C3 . . . G2 . . . G2 . . . G2 . . . B2 . . .");
    line(a, 0, kPluck, 44,
         "C5 . E5 . G5 . E5 . D5 . B4 . G4 . B4 . C5 . E5 . A5 . G5 . E5 . . . . . "
         "F5 . A5 . C6 . A5 . G5 . E5 . C5 . E5 . D5 . G5 . B5 . G5 . D5 . . . . .");
    line(b, 1, kBass, 40, "C3 . . . C3 . . . F2 . . . F2 . . . G2 . . . G2 . . . C3 . . . . . . .");
    line(b, 0, kPluck, 44, "E5 . G5 . C6 . G5 . F5 . A5 . C6 . A5 . G5 . B5 . D6 . B5 . C6 . . . . . . .");
    for (int row = 24; row < 31; ++row) fx(b, row, 0, 0x0, 0x47);  // the last chord rings as an arpeggio
    fx(b, 31, 1, 0xD, 0x00);
    fx(a, 0, 1, 0xF, 140);
    DsmSong s = song("Setup test", 4, 6, 140, {0, 1}, 0, {80, 64, 64, 40});
    return dsm_file(s, {pluck(), bass(), kick(), hat()}, {a, b});
}
