/*
 * Tests loading WAV files into samples. The fixture writes built byte images with put, and
 * snd_load_sample_file reads them back. Each loaded sample's flags, rate, length, loop start and
 * first two values are then checked. Good files cover 8- and 16-bit PCM, extra chunks and data cut
 * short. A bad file must return null with kSndBadFormat, and a missing file gives kSndOpenFailed.
 */
#include "kits/sound/sound_wav_reader.h"

#include "tests/kits/sound/sound_kit_fixture.h"

using namespace sound_files;

namespace {

class WavTest : public SoundKitTest {
protected:
    // Every test in this group runs after start(), on top of the base fixture's own set-up.
    void SetUp() override {
        SoundKitTest::SetUp();
        start();
    }
};

// One loadable file and the values expected from it. Length counts bytes, as the 16-bit cases
// show: four stereo values of two bytes each give 8.
struct GoodWav {
    const char* what;
    Bytes bytes;
    uint16_t flags;
    uint32_t rate;
    uint32_t length;
    int first;   // the first value after loading (signed)
    int second;
};

}  // namespace

TEST_F(WavTest, PcmFormatsLoadSigned) {
    // Unsigned 8-bit values load as signed by taking 128 off: 0x80 becomes 0 and 0xFF becomes 127,
    // the first and second values the 8-bit cases expect.
    Bytes u8 = {0x80, 0xFF, 0x00, 0x81};
    Bytes s16 = pcm16({-2, 300, 7, -32768});
    // A five-byte chunk is followed by one pad byte, so the reader must step over it to find the
    // fact chunk after it.
    Bytes list = chunk("LIST", Bytes(5, 'x'));  // odd: padded in the file
    Bytes truncated = wav_file(11025, 1, 8, u8);
    truncated.resize(truncated.size() - 1);    // "data" claims one byte more than is there
    // Five bytes of 16-bit stereo hold one four-byte frame and one stray byte, so the expected
    // length is 4 and the values are 1 and 2.
    Bytes odd_frames = wav_file(8000, 2, 16, Bytes{1, 0, 2, 0, 3});  // a part frame is dropped
    const GoodWav cases[] = {
        {"8-bit mono", wav_file(11025, 1, 8, u8), 0, 11025, 4, 0, 127},
        {"16-bit stereo", wav_file(44100, 2, 16, s16), kSample16Bit | kSampleSigned | kSampleStereo, 44100, 8, -2, 300},
        {"other chunks skipped", wav_file(22050, 1, 8, u8, {list, chunk("fact", Bytes(4))}), 0, 22050, 4, 0, 127},
        {"data cut by the file's end", truncated, 0, 11025, 3, 0, 127},
        {"16-bit part frame", odd_frames, kSample16Bit | kSampleSigned | kSampleStereo, 8000, 4, 1, 2},
        {"rate above 16 bits", wav_file(96000, 1, 8, u8), 0, 96000, 4, 0, 127},
    };
    for (const GoodWav& c : cases) {
        DsmSample* s = snd_load_sample_file(put("fx.wav", c.bytes).c_str(), kSampleTypeWav);
        ASSERT_NE(s, nullptr) << c.what << " error " << snd_get_error();
        EXPECT_EQ(s->flags, c.flags) << c.what;
        EXPECT_EQ(s->rate, c.rate) << c.what;
        EXPECT_EQ(s->length, c.length) << c.what;
        // In every case the loop start is expected to equal the length.
        EXPECT_EQ(s->loop_start, c.length) << c.what;
        EXPECT_STREQ(s->file_name, "fx.wav");
        // The width the data is read at follows the 16-bit flag the loader set.
        if (s->flags & kSample16Bit) {
            EXPECT_EQ(static_cast<const int16_t*>(s->data)[0], c.first) << c.what;
            EXPECT_EQ(static_cast<const int16_t*>(s->data)[1], c.second) << c.what;
        } else {
            EXPECT_EQ(static_cast<const int8_t*>(s->data)[0], c.first) << c.what;
            EXPECT_EQ(static_cast<const int8_t*>(s->data)[1], c.second) << c.what;
        }
        snd_free_sample(s);
    }
}

TEST_F(WavTest, BadFilesAreRefused) {
    Bytes u8(10, 0x80);
    // The offsets follow the standard WAV header with fmt first. The format tag is at 20, the
    // channel count at 22, the sample rate at 24 to 27 and bits per sample at 34; tag 3 is IEEE
    // float.
    Bytes float_format = wav_file(8000, 1, 8, u8);
    float_format[20] = 3;
    Bytes bits24 = wav_file(8000, 1, 8, u8);
    bits24[34] = 24;
    Bytes three_channels = wav_file(8000, 1, 8, u8);
    three_channels[22] = 3;
    Bytes no_rate = wav_file(8000, 1, 8, u8);
    std::fill(no_rate.begin() + 24, no_rate.begin() + 28, 0);
    Bytes tiny_riff = wav_file(8000, 1, 8, u8);
    tiny_riff[4] = 1;  // the RIFF length ends inside its own header
    std::fill(tiny_riff.begin() + 5, tiny_riff.begin() + 8, 0);
    Bytes short_fmt = riff("WAVE", {chunk("fmt ", Bytes(14)), chunk("data", u8)});
    Bytes fmt_beyond = riff("WAVE", {chunk("fmt ", Bytes(16))});
    // Cutting two bytes leaves the 16-byte fmt chunk claiming more than the file holds.
    fmt_beyond.resize(fmt_beyond.size() - 2);
    struct Bad {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"not WAVE", riff("WAVX", {})},
        {"not PCM", float_format},
        {"24-bit", bits24},
        {"three channels", three_channels},
        {"rate 0", no_rate},
        {"no data chunk", riff("WAVE", {chunk("fmt ", Bytes(16))})},
        {"no fmt chunk", riff("WAVE", {chunk("data", u8)})},
        {"fmt too short", short_fmt},
        {"fmt beyond the file", fmt_beyond},
        {"empty", Bytes{}},
        {"RIFF length inside the header", tiny_riff},
    };
    for (const Bad& c : cases) {
        // The error is cleared first, so each case must set kSndBadFormat itself rather than leave
        // an earlier error standing.
        snd_set_error(0);
        EXPECT_EQ(snd_load_sample_file(put("bad.wav", c.bytes).c_str(), kSampleTypeWav), nullptr) << c.what;
        EXPECT_EQ(snd_get_error(), kSndBadFormat) << c.what;
    }
    snd_set_error(0);
    EXPECT_EQ(snd_load_sample_file("C:\\nothing.wav", kSampleTypeWav), nullptr);
    EXPECT_EQ(snd_get_error(), kSndOpenFailed);
    // A valid WAV file asked for as a module type is still refused.
    EXPECT_EQ(snd_load_sample_file(put("x.wav", wav_file(8000, 1, 8, u8)).c_str(), kModuleTypeDsm), nullptr);
}
