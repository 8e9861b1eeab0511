/*
 * Tests the DSM module reader. Files are built with the sound_files writers, put on the fixture's
 * C: drive and loaded with dsm_load or snd_load_module_file. The tests check song header fields,
 * sample decoding and loop points, patterns kept as raw bytes, and each chunk's own length
 * deciding where the next chunk begins. They also check the format errors reported through
 * snd_get_error, and that a card with its own memory still keeps sample data while a module plays.
 * Every module that loads is released with snd_free_module.
 */
#include "kits/sound/sound_dsm_reader.h"

#include "tests/kits/sound/sound_kit_fixture.h"

using namespace sound_files;

namespace {

DsmSong song_of(uint16_t samples, uint16_t patterns, uint16_t channels = 4) {
    DsmSong s;
    s.name = "test song";
    s.sample_count = samples;
    s.pattern_count = patterns;
    s.channel_count = channels;
    s.orders = {0};
    return s;
}

// Frame k holds k*7 cut to 8 bits, e.g. k=39 gives 17. The frames are encoded according to flags,
// so the reader has to undo unsigned or delta coding to return them.
DsmInstrument instrument(size_t frames, uint16_t flags = kDsmSigned) {
    DsmInstrument i;
    i.file_name = "tone.smp";
    i.name = "tone";
    i.flags = flags;
    std::vector<int8_t> f(frames);
    for (size_t k = 0; k < frames; ++k) f[k] = static_cast<int8_t>(k * 7);
    i.data = dsm_encode_frames(f, flags);
    return i;
}

// Two events using sample 1: row 0 on channel 0 with note 49, and row 8 on channel 1 with note 52
// and volume 40.
Bytes one_pattern() { return dsm_pattern_body({{0, 0, 49, 1}, {8, 1, 52, 1, 40}}); }

class DsmTest : public SoundKitTest {
protected:
    void SetUp() override {
        SoundKitTest::SetUp();
        // No card is named, so the kit starts with kCardNone.
        start();
    }
};

struct BadModule {
    const char* what;
    Bytes bytes;
    int error;
};

}  // namespace

TEST_F(DsmTest, ReadsSongSamplesAndPatterns) {
    DsmSong song = song_of(3, 2, 5);
    song.start_position = 1;
    song.restart_position = 2;
    song.speed = 4;
    song.tempo = 140;
    song.pan[0] = 0;
    song.pan[4] = 128;
    song.orders = {1, 0, 1};

    // Unsigned and delta-coded data come out signed and decoded.
    DsmInstrument looped = instrument(40, kDsmLooped);
    looped.loop_start = 8;
    looped.loop_end = 32;
    DsmInstrument delta = instrument(16, kDsmSigned | kDsmDelta);
    DsmInstrument plain = instrument(12);
    plain.volume = 33;
    plain.rate = 16000;

    Bytes song_body = dsm_song_body(song);
    // The SONG chunk is 8 bytes longer than its header. The reader must skip them and still find
    // the INST chunk that follows.
    song_body.resize(song_body.size() + 8, 0xEE);  // a longer header is cut at its size
    Bytes pattern1 = dsm_pattern_body({{63, 4, 96, 3, 64, 15, 0x20}});
    // JUNK and ANNO chunks sit between the needed chunks and must be passed over without
    // disturbing the sample and pattern counts.
    Bytes file = riff("DSMF", {chunk("SONG", song_body), chunk("INST", dsm_inst_body(looped)),
                               chunk("JUNK", Bytes(5, 1)), chunk("INST", dsm_inst_body(delta)),
                               chunk("INST", dsm_inst_body(plain)), chunk("PATT", one_pattern()),
                               chunk("ANNO", Bytes(3, 2)), chunk("PATT", pattern1)});
    DsmModule* m = dsm_load(put("song.dsm", file).c_str());
    ASSERT_NE(m, nullptr) << snd_get_error();
    EXPECT_STREQ(m->song_name, "test song");
    EXPECT_EQ(m->start_position, 1);
    EXPECT_EQ(m->restart_position, 2);
    // The song length is the number of orders, here 3. Entries past the end read 0xFF.
    EXPECT_EQ(m->song_length, 3);
    EXPECT_EQ(m->channel_count, 5);
    EXPECT_EQ(m->initial_speed, 4);
    EXPECT_EQ(m->initial_tempo, 140);
    EXPECT_EQ(m->pan[4], 128);
    EXPECT_EQ(m->orders[0], 1);
    EXPECT_EQ(m->orders[3], 0xFF);
    ASSERT_EQ(m->samples_read, 3);
    ASSERT_EQ(m->patterns_read, 2);

    const DsmSample* s0 = m->samples[0];
    EXPECT_EQ(s0->length, 40u);
    EXPECT_EQ(s0->loop_start, 8u);
    EXPECT_EQ(s0->loop_end, 32u);
    // Frames 0, 1 and 39 cover the start and end of the unsigned looped sample. The 16-frame delta
    // sample is probed at k % 16, so 39 probes frame 7.
    for (size_t k : {size_t{0}, size_t{1}, size_t{39}}) {
        EXPECT_EQ(static_cast<const int8_t*>(s0->data)[k], static_cast<int8_t>(k * 7)) << k;
        EXPECT_EQ(static_cast<const int8_t*>(m->samples[1]->data)[k % 16], static_cast<int8_t>((k % 16) * 7));
    }
    const DsmSample* s2 = m->samples[2];
    EXPECT_EQ(s2->volume, 33);
    EXPECT_EQ(s2->rate, 16000u);
    // Not looped: both loop points at the length.
    EXPECT_EQ(s2->loop_start, 12u);
    EXPECT_EQ(s2->loop_end, 12u);

    // Patterns are kept as their raw chunk bytes, not decoded into events.
    ASSERT_EQ(m->patterns[1]->size, pattern1.size());
    EXPECT_TRUE(std::equal(pattern1.begin(), pattern1.end(), m->patterns[1]->data));
    snd_free_module(m);
}

TEST_F(DsmTest, EveryChunkIsLeftAtItsEnd) {
    // A header that says less data than its chunk holds, and a sample flagged
    // as having no data that carries some: what follows stays in step.
    DsmInstrument short_header = instrument(16);
    // The header claims 10 frames while the chunk carries 16. The 6 extra bytes must be skipped
    // for the next INST to read correctly.
    short_header.length = 10;
    DsmInstrument no_data = instrument(32, kDsmSigned | kDsmNoData);
    DsmInstrument after = instrument(8);
    Bytes file = riff("DSMF", {chunk("SONG", dsm_song_body(song_of(3, 1))),
                               chunk("INST", dsm_inst_body(short_header)), chunk("INST", dsm_inst_body(no_data)),
                               chunk("INST", dsm_inst_body(after)), chunk("PATT", one_pattern())});
    DsmModule* m = dsm_load(put("aligned.dsm", file).c_str());
    ASSERT_NE(m, nullptr) << snd_get_error();
    EXPECT_EQ(m->samples[0]->length, 10u);
    EXPECT_EQ(m->samples[1]->data, nullptr);  // no data read, no card memory
    EXPECT_EQ(m->samples[2]->length, 8u);
    // Frame 3 should be 21 (3*7), which shows sample 2 was read from the start of its own chunk.
    EXPECT_EQ(static_cast<const int8_t*>(m->samples[2]->data)[3], 21);
    EXPECT_EQ(m->patterns[0]->size, one_pattern().size());
    snd_free_module(m);
}

TEST_F(DsmTest, BadModulesAreRefused) {
    Bytes good = dsm_file(song_of(1, 1), {instrument(20)}, {{{0, 0, 49, 1}}});
    Bytes long_riff = good;
    // Offset 4 is the low byte of the RIFF size. One more byte than the file holds must be
    // refused.
    long_riff[4] += 1;
    DsmSong seventeen = song_of(1, 1, 17);
    DsmSong long_song = song_of(1, 1);
    // 129 orders is one more than the reader accepts.
    long_song.song_length_override = 129;
    DsmInstrument loop_beyond = instrument(20, kDsmSigned | kDsmLooped);
    // The loop end sits one frame past the 20-frame sample.
    loop_beyond.loop_end = 21;
    DsmInstrument loop_start_beyond = instrument(20, kDsmSigned | kDsmLooped);
    loop_start_beyond.loop_start = 30;
    loop_start_beyond.loop_end = 20;
    DsmInstrument too_long = instrument(20);
    // The header claims 21 frames, but the chunk holds only 20.
    too_long.length = 21;
    Bytes overlong_chunk = riff("DSMF", {chunk("SONG", dsm_song_body(song_of(0, 0))), chunk("JUNK", Bytes(4))});
    // 12 bytes of RIFF header and form type, 8 bytes of SONG chunk header, 192 bytes of song body
    // and 4 bytes of JUNK id lead to the low byte of JUNK's size, which is raised from 4 to 5.
    overlong_chunk[12 + 8 + 192 + 4] = 5;  // the last chunk claims one byte more than remains
    overlong_chunk.push_back(0);           // (the file itself is long enough)
    Bytes not_dsm = good;
    // Byte 11 is the last letter of the form type, turning DSMF into DSMX.
    not_dsm[11] = 'X';
    Bytes song0 = chunk("SONG", dsm_song_body(song_of(1, 1)));
    Bytes song3 = chunk("SONG", dsm_song_body(song_of(3, 1)));
    Bytes inst = chunk("INST", dsm_inst_body(instrument(20)));
    Bytes patt = chunk("PATT", one_pattern());

    // Chunk order matters. SONG must come first and appear only once, and the INST and PATT counts
    // may not exceed the song's sample and pattern counts. Only a file too short for a RIFF header
    // is kSndReadFailed; every other case here is kSndBadFormat.
    const BadModule cases[] = {
        {"RIFF length beyond the file", long_riff, kSndBadFormat},
        {"INST before SONG", riff("DSMF", {inst, song0, patt}), kSndBadFormat},
        {"PATT before SONG", riff("DSMF", {patt, song0, inst}), kSndBadFormat},
        {"a fourth INST of three", riff("DSMF", {song3, inst, inst, inst, inst, patt}), kSndBadFormat},
        {"a second PATT of one", riff("DSMF", {song0, inst, patt, patt}), kSndBadFormat},
        {"a second SONG", riff("DSMF", {song0, song0, inst, patt}), kSndBadFormat},
        {"17 channels", dsm_file(seventeen, {instrument(20)}, {{}}), kSndBadFormat},
        {"129 orders", dsm_file(long_song, {instrument(20)}, {{}}), kSndBadFormat},
        {"loop end beyond the sample", dsm_file(song_of(1, 1), {loop_beyond}, {{}}), kSndBadFormat},
        {"loop start beyond the sample", dsm_file(song_of(1, 1), {loop_start_beyond}, {{}}), kSndBadFormat},
        {"data beyond the chunk", dsm_file(song_of(1, 1), {too_long}, {{}}), kSndBadFormat},
        {"INST shorter than its header", riff("DSMF", {song0, chunk("INST", Bytes(40))}), kSndBadFormat},
        {"a chunk longer than what remains", overlong_chunk, kSndBadFormat},
        {"form type not DSMF", not_dsm, kSndBadFormat},
        {"no SONG", riff("DSMF", {chunk("JUNK", Bytes(4))}), kSndBadFormat},
        {"shorter than a header", Bytes{'R', 'I', 'F', 'F', 4, 0}, kSndReadFailed},
    };
    for (const BadModule& c : cases) {
        // The error code is cleared before each case so that a code left over from the previous
        // case cannot pass.
        snd_set_error(0);
        EXPECT_EQ(dsm_load(put("bad.dsm", c.bytes).c_str()), nullptr) << c.what;
        EXPECT_EQ(snd_get_error(), c.error) << c.what;
    }
    snd_set_error(0);
    EXPECT_EQ(snd_load_module_file("C:\\missing.dsm", kModuleTypeDsm), nullptr);
    EXPECT_EQ(snd_get_error(), kSndOpenFailed);
    // Module type 1 is refused, even though the file is a good DSM.
    EXPECT_EQ(snd_load_module_file(put("good.dsm", good).c_str(), 1), nullptr);
}

TEST_F(DsmTest, CardWithItsOwnMemoryKeepsTheSamples) {
    snd_shutdown();
    start(kCardGravisUltraSound);
    // The UltraSound driver reports that it has its own memory.
    EXPECT_EQ(snd_get_driver_flags() & kDriverOwnMemory, kDriverOwnMemory);
    DsmInstrument unsigned_data = instrument(24, kDsmLooped);
    unsigned_data.loop_end = 24;
    DsmInstrument none = instrument(24, kDsmSigned | kDsmNoData);
    Bytes file = dsm_file(song_of(2, 1), {unsigned_data, none}, {{{0, 0, 49, 1}}});
    DsmModule* m = snd_load_module_file(put("gus.dsm", file).c_str(), kModuleTypeDsm);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->samples[0]->data, nullptr);
    // Unsigned looped data still comes back signed and decoded: frame 5 is 35.
    EXPECT_EQ(static_cast<const int8_t*>(m->samples[0]->data)[5], 35);
    EXPECT_EQ(m->samples[1]->data, nullptr);
    ASSERT_EQ(snd_open_voices(4, 100), 0);
    ASSERT_EQ(snd_play_module(m), 0);
    // 100 ms of virtual time passes before the poll, which lets the kit mix and start voice 0.
    clock_advance_us(100000);
    snd_poll();
    EXPECT_EQ(snd_voice_playing(0), 1);
    snd_free_module(m);  // stops it first; the sanitizer checks the frees
    EXPECT_EQ(snd_playing_module(), nullptr);
    EXPECT_EQ(snd_voice_playing(0), 0);
}
