/*
 * Turns a RIFF WAVE file into the same sample record a module uses. wav_load reads the whole file
 * into memory, and wav_parse walks its chunks, taking the first fmt chunk and the first data chunk
 * and skipping all others. Only PCM with one or two channels of 8 or 16 bits is accepted: 16-bit
 * data is flagged signed, 8-bit data stays unsigned as WAV stores it, and the sample is not
 * looped. Failures record a code through snd_set_error and return null; on success the caller gets
 * a calloc'd sample whose data came from malloc.
 */
#include "kits/sound/sound_wav_reader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "kits/sound/sound_kit.h"
#include "platform/dos_files.h"

namespace {

// RIFF fields are little-endian.
uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32_at(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kWavePcm = 1;
// Effects are short; a larger file is refused rather than read whole.
constexpr int64_t kMaxWavBytes = 64 << 20;

DsmSample* bad(int code) {
    snd_set_error(code);
    return nullptr;
}

}  // namespace

DsmSample* wav_parse(const uint8_t* bytes, size_t size, const char* file_name) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        return bad(kSndBadFormat);
    }
    size_t bound = size;
    // The RIFF size counts from byte 8 and is held in 64 bits so that adding 8 cannot wrap. Chunks
    // are read only up to the smaller of the RIFF end and the buffer.
    uint64_t riff_end = uint64_t{u32_at(bytes + 4)} + 8;
    if (riff_end < 12) return bad(kSndBadFormat);
    if (riff_end < bound) bound = static_cast<size_t>(riff_end);

    bool have_format = false, have_data = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t data_at = 0, data_size = 0;
    size_t at = 12;
    // Each pass needs a full 8-byte header. The break below keeps at at or before bound, so bound
    // - at never wraps: with 10 bytes of room, a 9-byte body plus its pad byte leaves at equal to
    // bound.
    while (bound - at >= 8) {
        const uint8_t* chunk = bytes + at;
        uint32_t length = u32_at(chunk + 4);
        size_t body = at + 8;
        size_t room = bound - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !have_format) {
            // Reading the bits field at offset 14 needs 16 bytes.
            if (length < 16 || length > room) return bad(kSndBadFormat);
            uint16_t tag = u16_at(bytes + body);
            channels = u16_at(bytes + body + 2);
            rate = u32_at(bytes + body + 4);
            bits = u16_at(bytes + body + 14);
            if (tag != kWavePcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
                rate == 0) {
                return bad(kSndBadFormat);
            }
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !have_data) {
            data_at = body;
            // A data chunk cut short by the end of the file keeps the bytes that are present.
            data_size = length < room ? length : room;
            have_data = true;
        }
        if (length >= room) break;
        at = body + length + (length & 1);  // bodies are padded to even sizes
    }
    if (!have_format || !have_data) return bad(kSndBadFormat);

    size_t frame_bytes = size_t{channels} * (bits / 8u);
    // A partial last frame is dropped: 16-bit stereo frames are 4 bytes, so 10 bytes become 8.
    data_size -= data_size % frame_bytes;
    auto* s = static_cast<DsmSample*>(std::calloc(1, sizeof(DsmSample)));
    if (!s) return bad(kSndNoMemory);
    // calloc zeroed the field, so copying at most 13 bytes into 14 leaves it terminated.
    std::strncpy(s->file_name, file_name ? file_name : "", 13);
    s->flags = 0;
    if (bits == 16) s->flags |= kSample16Bit | kSampleSigned;
    if (channels == 2) s->flags |= kSampleStereo;
    s->volume = 64;
    s->rate = rate;
    s->length = static_cast<uint32_t>(data_size);
    s->loop_start = s->loop_end = s->length;
    // An empty data chunk gives a sample whose data pointer stays null.
    if (data_size == 0) {
        s->flags |= kSampleNoData;
        return s;
    }
    s->data = std::malloc(data_size);
    if (!s->data) {
        std::free(s);
        return bad(kSndNoMemory);
    }
    std::memcpy(s->data, bytes + data_at, data_size);
    return s;
}

DsmSample* wav_load(const char* path) {
    int handle = dos_open(path, kDosRead);
    if (handle < 0) return bad(kSndOpenFailed);
    int64_t size = dos_file_length(handle);
    // Only the oversize case reports a bad format; the others report a failed read.
    if (size < 0 || size > kMaxWavBytes || dos_seek(handle, 0, kDosSeekSet) != 0) {
        dos_close(handle);
        return bad(size > kMaxWavBytes ? kSndBadFormat : kSndReadFailed);
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file skips the read and then fails in wav_parse as too short.
    int32_t got = size ? dos_read(handle, bytes.data(), static_cast<uint32_t>(size)) : 0;
    dos_close(handle);
    if (got != static_cast<int32_t>(size)) return bad(kSndReadFailed);
    // The name as the sample's file name: the last component, up to 13 bytes.
    const char* name = path;
    // Keeps the text after the last backslash, slash or colon, so C:SND.WAV gives SND.WAV.
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    }
    return wav_parse(bytes.data(), bytes.size(), name);
}
