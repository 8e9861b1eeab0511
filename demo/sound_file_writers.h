// Writers of the sound files the game reads: DSM music modules (RIFF form
// "DSMF") and PCM WAV effects. Header-only so that tests can build their
// own files with them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sound_files {

using Bytes = std::vector<uint8_t>;

inline void put8(Bytes& b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
inline void put16(Bytes& b, uint32_t v) {
    put8(b, v & 0xFF);
    put8(b, (v >> 8) & 0xFF);
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void put_text(Bytes& b, const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) put8(b, i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
}
inline void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// A chunk: 4-character id, u32 body length, body (no padding).
inline Bytes chunk(const char* id, const Bytes& body) {
    Bytes b;
    put_text(b, id, 4);
    put32(b, static_cast<uint32_t>(body.size()));
    append(b, body);
    return b;
}

// "RIFF", length of what follows, the form type, the chunks as given.
inline Bytes riff(const char* form, const std::vector<Bytes>& chunks) {
    Bytes inner;
    put_text(inner, form, 4);
    for (const Bytes& c : chunks) append(inner, c);
    Bytes b;
    put_text(b, "RIFF", 4);
    put32(b, static_cast<uint32_t>(inner.size()));
    append(b, inner);
    return b;
}

// ---- DSM ----

struct DsmSong {
    std::string name;
    uint16_t start_position = 0;
    uint16_t restart_position = 0;
    uint16_t sample_count = 0;
    uint16_t pattern_count = 0;
    uint16_t channel_count = 4;
    uint8_t speed = 6;
    uint8_t tempo = 125;
    uint8_t pan[16] = {};
    std::vector<uint8_t> orders;  // song length = orders.size(), at most 128 written
    uint16_t song_length_override = 0;  // when not 0, written as the song length
};

inline Bytes dsm_song_body(const DsmSong& s) {
    Bytes b;
    put_text(b, s.name, 28);
    put32(b, 0);
    put16(b, s.start_position);
    put16(b, s.restart_position);
    put16(b, s.song_length_override ? s.song_length_override : static_cast<uint32_t>(s.orders.size()));
    put16(b, s.sample_count);
    put16(b, s.pattern_count);
    put16(b, s.channel_count);
    put16(b, 0);
    put8(b, s.speed);
    put8(b, s.tempo);
    for (uint8_t p : s.pan) put8(b, p);
    for (size_t i = 0; i < 128; ++i) put8(b, i < s.orders.size() ? s.orders[i] : 0xFF);
    return b;
}

enum : uint16_t {
    kDsmLooped = 0x01,
    kDsmSigned = 0x02,
    kDsmDelta = 0x40,
    kDsmNoData = 0x80,
};

struct DsmInstrument {
    std::string file_name;
    std::string name;
    uint16_t flags = kDsmSigned;
    uint8_t volume = 64;
    Bytes data;             // as stored in the file
    int64_t length = -1;    // -1: the data's size
    uint32_t loop_start = 0;
    uint32_t loop_end = 0;
    uint16_t rate = 8363;
};

inline Bytes dsm_inst_body(const DsmInstrument& s) {
    Bytes b;
    put_text(b, s.file_name, 13);
    put16(b, s.flags);
    put8(b, s.volume);
    put32(b, s.length >= 0 ? static_cast<uint32_t>(s.length) : static_cast<uint32_t>(s.data.size()));
    put32(b, s.loop_start);
    put32(b, s.loop_end);
    put32(b, 0);
    put16(b, s.rate);
    put16(b, 0);
    put_text(b, s.name, 28);
    append(b, s.data);
    return b;
}

// Signed 8-bit frames as the file holds them for the given flags: made
// unsigned when kDsmSigned is clear, delta-coded when kDsmDelta is set.
inline Bytes dsm_encode_frames(const std::vector<int8_t>& frames, uint16_t flags) {
    Bytes out;
    out.reserve(frames.size());
    uint8_t previous = 0;
    for (int8_t f : frames) {
        uint8_t v = static_cast<uint8_t>(f);
        if (!(flags & kDsmSigned)) v ^= 0x80;
        if (flags & kDsmDelta) {
            uint8_t d = static_cast<uint8_t>(v - previous);
            previous = v;
            v = d;
        }
        out.push_back(v);
    }
    return out;
}

struct DsmEvent {
    int row = 0;
    int channel = 0;
    int note = 0;      // 1 to 96, 0 none
    int sample = 0;    // 1-based, 0 none
    int volume = -1;   // 0 to 64, -1 none
    int command = -1;  // 0 to 15, -1 none
    int param = 0;
};

// A pattern block: u16 length, then 64 rows of events each ended by 0.
inline Bytes dsm_pattern_body(std::vector<DsmEvent> events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const DsmEvent& a, const DsmEvent& b) { return a.row < b.row; });
    Bytes rows;
    size_t next = 0;
    for (int row = 0; row < 64; ++row) {
        for (; next < events.size() && events[next].row == row; ++next) {
            const DsmEvent& e = events[next];
            uint8_t flag = static_cast<uint8_t>(e.channel & 0x0F);
            if (e.note) flag |= 0x80;
            if (e.sample) flag |= 0x40;
            if (e.volume >= 0) flag |= 0x20;
            if (e.command >= 0) flag |= 0x10;
            if (flag == (e.channel & 0x0F)) continue;  // nothing to say
            put8(rows, flag);
            if (e.note) put8(rows, e.note);
            if (e.sample) put8(rows, e.sample);
            if (e.volume >= 0) put8(rows, e.volume);
            if (e.command >= 0) {
                put8(rows, e.command);
                put8(rows, e.param);
            }
        }
        put8(rows, 0);
    }
    Bytes b;
    put16(b, static_cast<uint32_t>(rows.size() + 2));
    append(b, rows);
    return b;
}

// A whole module; the counts of the song are taken from the lists.
inline Bytes dsm_file(DsmSong song, const std::vector<DsmInstrument>& samples,
                      const std::vector<std::vector<DsmEvent>>& patterns) {
    song.sample_count = static_cast<uint16_t>(samples.size());
    song.pattern_count = static_cast<uint16_t>(patterns.size());
    std::vector<Bytes> chunks;
    chunks.push_back(chunk("SONG", dsm_song_body(song)));
    for (const DsmInstrument& s : samples) chunks.push_back(chunk("INST", dsm_inst_body(s)));
    for (const auto& p : patterns) chunks.push_back(chunk("PATT", dsm_pattern_body(p)));
    return riff("DSMF", chunks);
}

// Note numbers: 1 is C-0; "C-4" / "C#4" / "Db4" / "A4" style names.
inline int note_number(const std::string& name) {
    static const char* const kLetters = "C D EF G A B";
    if (name.empty()) return 0;
    const char* at = std::strchr(kLetters, name[0]);
    if (!at || *at == ' ') return 0;
    int semitone = static_cast<int>(at - kLetters);
    size_t i = 1;
    if (i < name.size() && name[i] == '#') ++semitone, ++i;
    else if (i < name.size() && name[i] == 'b') --semitone, ++i;
    else if (i < name.size() && name[i] == '-') ++i;
    if (i >= name.size() || name[i] < '0' || name[i] > '9') return 0;
    int octave = name[i] - '0';
    return octave * 12 + semitone + 1;
}

// ---- WAV ----

// A PCM WAV file; `extra` chunks go between "fmt " and "data".
inline Bytes wav_file(uint32_t rate, uint16_t channels, uint16_t bits, const Bytes& data,
                      const std::vector<Bytes>& extra = {}) {
    Bytes fmt;
    put16(fmt, 1);
    put16(fmt, channels);
    put32(fmt, rate);
    put32(fmt, rate * channels * (bits / 8u));
    put16(fmt, channels * (bits / 8u));
    put16(fmt, bits);
    std::vector<Bytes> chunks;
    chunks.push_back(chunk("fmt ", fmt));
    for (Bytes c : extra) {
        if (c.size() & 1) c.push_back(0);
        chunks.push_back(c);
    }
    Bytes data_chunk = chunk("data", data);
    if (data.size() & 1) data_chunk.push_back(0);  // RIFF bodies are padded to even sizes
    chunks.push_back(data_chunk);
    return riff("WAVE", chunks);
}

// 16-bit frames to little-endian bytes.
inline Bytes pcm16(const std::vector<int16_t>& frames) {
    Bytes b;
    b.reserve(frames.size() * 2);
    for (int16_t f : frames) put16(b, static_cast<uint16_t>(f));
    return b;
}

}  // namespace sound_files
