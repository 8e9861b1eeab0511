/*
 * Loads a RIFF DSMF module from a DOS file into a DsmModule of song settings, samples and raw
 * patterns, all on the C heap. dsm_read walks the chunks in file order and seeks to each chunk's
 * end after reading it, so a reader that takes less than its body keeps the walk aligned. Among
 * SONG, INST and PATT, SONG must come first, since it sizes the sample and pattern tables. Errors
 * are recorded with snd_set_error, and every failure frees what was built so far.
 */
#include "kits/sound/sound_dsm_reader.h"

#include <cstdlib>
#include <cstring>

#include "kits/sound/sound_kit.h"
#include "platform/dos_files.h"

namespace {

uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32_at(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Only a read of exactly count bytes succeeds; a read error and a short file fail alike.
bool read_exact(int handle, void* buffer, uint32_t count) {
    return dos_read(handle, buffer, count) == static_cast<int32_t>(count);
}

// to must hold n + 1 bytes, since the file's fixed-width names need not end in a zero.
void copy_text(char* to, const uint8_t* from, size_t n) {
    std::memcpy(to, from, n);
    to[n] = '\0';
}

void fail(int code) { snd_set_error(code); }

// The fields sit at fixed little-endian offsets in the SONG body. pan and orders are copied whole,
// at their maximum sizes.
void parse_song(const uint8_t* b, DsmModule* m) {
    copy_text(m->song_name, b, 28);
    m->start_position = u16_at(b + 32);
    m->restart_position = u16_at(b + 34);
    m->song_length = u16_at(b + 36);
    m->sample_count = u16_at(b + 38);
    m->pattern_count = u16_at(b + 40);
    m->channel_count = u16_at(b + 42);
    m->initial_speed = b[46];
    m->initial_tempo = b[47];
    std::memcpy(m->pan, b + 48, kDsmMaxChannels);
    std::memcpy(m->orders, b + 64, kDsmMaxOrders);
}

}  // namespace

DsmSample* dsm_read_sample(int handle, uint32_t chunk_length) {
    // The header must fit inside the chunk. This also keeps chunk_length - kDsmSampleHeaderSize
    // below from wrapping.
    if (chunk_length < kDsmSampleHeaderSize) {
        fail(kSndBadFormat);
        return nullptr;
    }
    auto* s = static_cast<DsmSample*>(std::calloc(1, sizeof(DsmSample)));
    if (!s) {
        fail(kSndNoMemory);
        return nullptr;
    }
    uint8_t b[kDsmSampleHeaderSize];
    if (!read_exact(handle, b, sizeof b)) {
        std::free(s);
        fail(kSndReadFailed);
        return nullptr;
    }
    copy_text(s->file_name, b, 13);
    s->flags = u16_at(b + 13) & 0x00FF;  // the kit's format bits are not the file's
    s->volume = b[15];
    s->length = u32_at(b + 16);
    s->loop_start = u32_at(b + 20);
    s->loop_end = u32_at(b + 24);
    s->rate = u16_at(b + 32);
    copy_text(s->name, b + 36, 28);
    s->data = nullptr;
    // A sample without data is kept, with data null. The caller's seek to the chunk end skips
    // whatever the chunk still holds.
    if (s->length == 0 || (s->flags & kSampleNoData)) return s;

    // The data must lie inside the chunk, and a loop inside the data.
    if (s->length > chunk_length - kDsmSampleHeaderSize ||
        ((s->flags & kSampleLooped) && (s->loop_start > s->length || s->loop_end > s->length))) {
        std::free(s);
        fail(kSndBadFormat);
        return nullptr;
    }
    // The data is read into a host copy first, and that copy is what gets uploaded to the driver.
    void* host = std::malloc(s->length);
    if (!host) {
        std::free(s);
        fail(kSndNoMemory);
        return nullptr;
    }
    if (!read_exact(handle, host, s->length)) {
        std::free(host);
        std::free(s);
        fail(kSndReadFailed);
        return nullptr;
    }
    s->data = host;
    if (!snd_upload_sample(s)) {
        std::free(host);
        std::free(s);
        fail(kSndCardRefused);
        return nullptr;
    }
    // With kDriverOwnMemory the host buffer is released after upload, and dsm_free_sample then
    // does not free data itself.
    if (snd_get_driver_flags() & kDriverOwnMemory) std::free(host);
    // An unlooped sample gets both loop points at its length; a 1000-byte sample gets 1000 and
    // 1000.
    if (!(s->flags & kSampleLooped)) s->loop_start = s->loop_end = s->length;
    return s;
}

DsmPattern* dsm_read_pattern(int handle, uint32_t chunk_length) {
    auto* p = static_cast<DsmPattern*>(std::calloc(1, sizeof(DsmPattern)));
    // A zero-length chunk still gets a one-byte buffer, so a null result means only that memory
    // ran out.
    uint8_t* data = static_cast<uint8_t*>(std::malloc(chunk_length ? chunk_length : 1));
    if (!p || !data) {
        std::free(p);
        std::free(data);
        fail(kSndNoMemory);
        return nullptr;
    }
    if (!read_exact(handle, data, chunk_length)) {
        std::free(p);
        std::free(data);
        fail(kSndReadFailed);
        return nullptr;
    }
    p->size = chunk_length;
    p->data = data;
    return p;
}

void dsm_free_sample(DsmSample* sample) {
    if (!sample) return;
    if (sample->data && !(sample->flags & kSampleNoData)) {
        // The driver lets go of its copy; when it kept none, the data is
        // the host copy and is freed here.
        bool own = (snd_get_driver_flags() & kDriverOwnMemory) != 0;
        snd_unload_sample(sample);
        if (!own) std::free(sample->data);
        sample->data = nullptr;
    }
    std::free(sample);
}

void dsm_free_pattern(DsmPattern* pattern) {
    if (!pattern) return;
    std::free(pattern->data);
    std::free(pattern);
}

void dsm_free_module(DsmModule* module) {
    if (!module) return;
    if (module->samples) {
        // Entries never read are still null from calloc, and the free calls skip them.
        for (int i = 0; i < module->sample_count; ++i) dsm_free_sample(module->samples[i]);
    }
    if (module->patterns) {
        for (int i = 0; i < module->pattern_count; ++i) dsm_free_pattern(module->patterns[i]);
    }
    std::free(module->samples);
    std::free(module->patterns);
    std::free(module);
}

DsmModule* dsm_read(int handle, int64_t size) {
    auto* m = static_cast<DsmModule*>(std::calloc(1, sizeof(DsmModule)));
    if (!m) {
        fail(kSndNoMemory);
        return nullptr;
    }
    // From here on, every failure frees the partly built module, including samples already
    // uploaded, before recording the error code.
    auto error = [&](int code) -> DsmModule* {
        dsm_free_module(m);
        fail(code);
        return nullptr;
    };

    uint8_t header[12];
    if (!read_exact(handle, header, sizeof header)) return error(kSndReadFailed);
    uint32_t length = u32_at(header + 4);
    // length counts from the DSMF tag on, so it is at least 4, and the file must hold length + 8
    // bytes.
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "DSMF", 4) != 0 ||
        length < 4 || size < static_cast<int64_t>(length) + 8) {
        return error(kSndBadFormat);
    }
    // These are the bytes left for chunks after the form tag. A length of 100 leaves 96, and a
    // chunk with a 40-byte body then leaves 48.
    uint32_t remaining = length - 4;
    int64_t position = 12;
    bool have_song = false;
    while (remaining != 0) {
        uint8_t chunk[8];
        if (remaining < 8) return error(kSndBadFormat);
        if (!read_exact(handle, chunk, sizeof chunk)) return error(kSndReadFailed);
        uint32_t body = u32_at(chunk + 4);
        // A body that runs past the form is refused before remaining is reduced, so remaining
        // never wraps.
        if (body > remaining - 8) return error(kSndBadFormat);
        remaining -= body + 8;
        position += 8;
        int64_t chunk_end = position + body;

        if (std::memcmp(chunk, "SONG", 4) == 0) {
            // A second SONG would allocate the tables again, so it is refused.
            if (have_song) return error(kSndBadFormat);
            have_song = true;
            uint8_t song[kDsmSongSize] = {};
            // A longer body is read up to the header's size; the rest is skipped.
            uint32_t take = body < kDsmSongSize ? body : kDsmSongSize;
            if (!read_exact(handle, song, take)) return error(kSndReadFailed);
            parse_song(song, m);
            // Channels and orders beyond the fixed arrays are refused.
            if (m->channel_count > kDsmMaxChannels || m->song_length > kDsmMaxOrders) {
                return error(kSndBadFormat);
            }
            if (m->sample_count) {
                m->samples = static_cast<DsmSample**>(std::calloc(m->sample_count, sizeof(DsmSample*)));
                if (!m->samples) return error(kSndNoMemory);
            }
            if (m->pattern_count) {
                m->patterns = static_cast<DsmPattern**>(std::calloc(m->pattern_count, sizeof(DsmPattern*)));
                if (!m->patterns) return error(kSndNoMemory);
            }
        } else if (std::memcmp(chunk, "INST", 4) == 0) {
            // An INST before SONG finds sample_count 0 and is refused, as is any sample beyond the
            // count.
            if (m->samples_read >= m->sample_count) return error(kSndBadFormat);
            DsmSample* s = dsm_read_sample(handle, body);
            // The sample reader has already freed its sample and set the code; passing that code
            // on keeps it after the module is freed.
            if (!s) return error(snd_get_error());
            m->samples[m->samples_read++] = s;
        } else if (std::memcmp(chunk, "PATT", 4) == 0) {
            if (m->patterns_read >= m->pattern_count) return error(kSndBadFormat);
            DsmPattern* p = dsm_read_pattern(handle, body);
            if (!p) return error(snd_get_error());
            m->patterns[m->patterns_read++] = p;
        }
        // Every chunk, known or not, ends with a seek to its end, which is how unknown chunks are
        // skipped.
        if (dos_seek(handle, chunk_end, kDosSeekSet) != chunk_end) return error(kSndReadFailed);
        position = chunk_end;
    }
    if (!have_song) return error(kSndBadFormat);
    return m;
}

DsmModule* dsm_load(const char* path) {
    int handle = dos_open(path, kDosRead);
    if (handle < 0) {
        fail(kSndOpenFailed);
        return nullptr;
    }
    int64_t size = dos_file_length(handle);
    // dsm_read expects the handle to be at the RIFF header, so the file is rewound after its
    // length is taken.
    if (size < 0 || dos_seek(handle, 0, kDosSeekSet) != 0) {
        dos_close(handle);
        fail(kSndReadFailed);
        return nullptr;
    }
    DsmModule* m = dsm_read(handle, size);
    // The handle is closed whether or not the module was read.
    dos_close(handle);
    return m;
}
