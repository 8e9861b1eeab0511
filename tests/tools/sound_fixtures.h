// Small sound files for the tests of the test playback: a PCM WAV and a
// one-channel DSM module with one sample and one pattern.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sound_fixture {

// Writes the low byte and then the next byte, so that values are stored little-endian; any bits
// above the lowest 16 are dropped.
inline void put16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}
// Writes the low half first, so 0x12345678 comes out as the bytes 78 56 34 12.
inline void put32(std::vector<uint8_t>* out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Copies at most size bytes of text and pads with zero bytes up to size, so each field has a fixed
// width: "WAVE" with size 4 gives no terminator, and "test" with size 28 gives 24 zeros.
inline void put_text(std::vector<uint8_t>* out, const char* text, size_t size) {
    size_t n = std::strlen(text);
    for (size_t i = 0; i < size; ++i) out->push_back(i < n ? static_cast<uint8_t>(text[i]) : 0);
}
// Writes a four-byte id, then the body length as 32 bits, then the body. The length counts only
// the body and not the eight header bytes.
inline void chunk(std::vector<uint8_t>* out, const char* id, const std::vector<uint8_t>& body) {
    put_text(out, id, 4);
    put32(out, static_cast<uint32_t>(body.size()));
    out->insert(out->end(), body.begin(), body.end());
}

// 8-bit unsigned mono square wave.
inline std::vector<uint8_t> square_wave(uint32_t frames) {
    std::vector<uint8_t> data(frames);
    // Samples alternate in runs of 16: frames 0 to 15 are 0x40 and frames 16 to 31 are 0xC0, so
    // one period is 32 frames.
    for (uint32_t i = 0; i < frames; ++i) data[i] = (i / 16) % 2 ? 0xC0 : 0x40;
    return data;
}

inline std::vector<uint8_t> wav(uint32_t rate, uint32_t frames) {
    std::vector<uint8_t> format;
    put16(&format, 1);  // PCM
    put16(&format, 1);
    put32(&format, rate);
    // The byte rate equals the sample rate because each frame of 8-bit mono is one byte, and the
    // block align below is 1 for the same reason.
    put32(&format, rate);
    put16(&format, 1);
    put16(&format, 8);
    std::vector<uint8_t> body;
    put_text(&body, "WAVE", 4);
    chunk(&body, "fmt ", format);
    chunk(&body, "data", square_wave(frames));
    std::vector<uint8_t> out;
    // The RIFF length is 4 for "WAVE", plus 24 for the fmt chunk, plus 8 plus frames for the data
    // chunk: with 1000 frames it is 1036, and the whole file is 1044 bytes.
    chunk(&out, "RIFF", body);
    return out;
}

inline std::vector<uint8_t> dsm() {
    std::vector<uint8_t> song;
    // The song body comes to 192 bytes: 28 for the name, 4, seven 16-bit fields, 2 single bytes,
    // 16 and 128.
    put_text(&song, "test", 28);
    put32(&song, 0);
    put16(&song, 0);   // start position
    put16(&song, 0);   // restart position
    put16(&song, 1);   // orders
    put16(&song, 1);   // samples
    put16(&song, 1);   // patterns
    put16(&song, 1);   // channels
    put16(&song, 0);
    song.push_back(6);
    song.push_back(125);
    for (int i = 0; i < 16; ++i) song.push_back(0x40);
    for (int i = 0; i < 128; ++i) song.push_back(0);

    std::vector<uint8_t> data = square_wave(2000);
    std::vector<uint8_t> inst;
    put_text(&inst, "tone.raw", 13);
    put16(&inst, 0);   // unsigned, not looped
    inst.push_back(64);
    put32(&inst, static_cast<uint32_t>(data.size()));
    put32(&inst, 0);
    put32(&inst, 0);
    put32(&inst, 0);
    put16(&inst, 8363);
    put16(&inst, 0);
    put_text(&inst, "tone", 28);
    // The instrument header before the sample bytes is 64 bytes long (13 + 2 + 1 + 16 + 2 + 2 +
    // 28), and the 2000 sample bytes follow it directly.
    inst.insert(inst.end(), data.begin(), data.end());

    std::vector<uint8_t> rows = {0xC0, 49, 1, 0};  // a note with sample 1 on channel 0
    rows.resize(rows.size() + 63, 0);
    std::vector<uint8_t> pattern;
    // The length is the 67 row bytes plus the two bytes of this length field itself, so it is 69.
    put16(&pattern, static_cast<uint32_t>(rows.size() + 2));
    pattern.insert(pattern.end(), rows.begin(), rows.end());

    std::vector<uint8_t> body;
    put_text(&body, "DSMF", 4);
    chunk(&body, "SONG", song);
    chunk(&body, "INST", inst);
    chunk(&body, "PATT", pattern);
    std::vector<uint8_t> out;
    chunk(&out, "RIFF", body);
    return out;
}

}  // namespace sound_fixture
