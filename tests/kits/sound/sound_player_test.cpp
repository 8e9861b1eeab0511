/*
 * Tests the module player tick by tick. Each case builds a two-channel DSM song with one looped,
 * constant-level sample and starts player_start on a Mixer the fixture owns. It then alternates
 * player_tick with 160 mixed frames, one tick at 8000 Hz and tempo 125. The tests check note
 * periods and pitch, each effect command, and orders, jumps, breaks and restart. A last test
 * captures the kit's output to a WAV file to check which row sounds at which frame.
 */
#include "kits/sound/sound_player.h"

#include <cmath>
#include <functional>

#include "kits/sound/sound_dsm_reader.h"
#include "tests/kits/sound/sound_kit_fixture.h"

using namespace sound_files;

namespace {

constexpr int kRate = 8000;

// A looped sample of constant level, long enough for offsets.
DsmInstrument dc_sample(int8_t level, uint8_t volume = 64) {
    DsmInstrument s;
    s.name = "dc";
    s.flags = kDsmSigned | kDsmLooped;
    s.volume = volume;
    s.rate = 8000;  // C-4 plays at the output rate: one frame a frame
    // 2048 frames leave room for a sample offset of 512 plus mixed frames without reaching the
    // loop end.
    std::vector<int8_t> frames(2048, level);
    s.data = dsm_encode_frames(frames, s.flags);
    s.loop_start = 0;
    s.loop_end = 2048;
    return s;
}

class PlayerTest : public SoundKitTest {
protected:
    void SetUp() override {
        SoundKitTest::SetUp();
        start();
    }
    void TearDown() override {
        // The player is stopped and the module freed before the kit shuts down.
        drop();
        SoundKitTest::TearDown();
    }
    void drop() {
        player_stop(&player, &mixer);
        // module is null after a failed play or an earlier drop(), so dropping twice does nothing
        // more.
        if (module) dsm_free_module(module);
        module = nullptr;
    }

    // Loads a module of two channels and starts it on a mixer of its own.
    void play(const std::vector<std::vector<DsmEvent>>& patterns, std::vector<uint8_t> orders = {0},
              uint16_t restart = 0, uint8_t sample_volume = 64) {
        DsmSong song;
        song.channel_count = 2;
        song.orders = std::move(orders);
        song.restart_position = restart;
        song.pan[1] = 200;  // beyond right: taken as centre
        Bytes file = dsm_file(song, {dc_sample(100, sample_volume)}, patterns);
        module = dsm_load(put("p.dsm", file).c_str());
        ASSERT_NE(module, nullptr) << snd_get_error();
        mixer_init(&mixer, kRate, true);
        mixer_open_voices(&mixer, 2, 100);
        player_start(&player, &mixer, module);
    }
    // Plays ticks, mixing a tick's frames after each.
    void ticks(int n) {
        // Two values a frame for the stereo mixer. 160 frames is one tick at 8000 Hz and tempo
        // 125.
        std::vector<int32_t> out(2 * 160);
        for (int i = 0; i < n; ++i) {
            player_tick(&player, &mixer);
            mixer_render(&mixer, out.data(), 160);
        }
    }
    double hz(int voice) const {
        // step is a 32.32 fixed-point count of frames per output frame, so step / 2^32 * 8000
        // gives the playing rate in Hz. For an 8000 Hz sample at period 1712 that is 8000.
        return static_cast<double>(mixer.voices[voice].step) * kRate / 4294967296.0;
    }

    DsmModule* module = nullptr;
    Mixer mixer;
    ModulePlayer player;
};

struct CommandCase {
    const char* what;
    std::vector<DsmEvent> events;
    int ticks;
    std::function<void(const ModulePlayer&, const Mixer&)> check;
};

// The event plays note 49 with sample 1 on channel 0, while cmd leaves note and sample at 0 and
// only changes volume or effect.
DsmEvent note(int row, int volume = -1, int command = -1, int param = 0, int n = 49) {
    return DsmEvent{row, 0, n, 1, volume, command, param};
}
DsmEvent cmd(int row, int command, int param, int volume = -1) {
    return DsmEvent{row, 0, 0, 0, volume, command, param};
}
const PlayerChannel& ch0(const ModulePlayer& p) { return p.channels[0]; }

}  // namespace

TEST_F(PlayerTest, NotesAndPitch) {
    // An octave, 12 notes, halves or doubles the period: 1712, 856 and 3424.
    EXPECT_EQ(player_note_period(49), 1712);
    EXPECT_EQ(player_note_period(61), 856);
    EXPECT_EQ(player_note_period(37), 3424);
    play({{note(0), DsmEvent{0, 1, 61, 1}}});
    ticks(1);
    EXPECT_NEAR(hz(0), 8000.0, 0.01);       // C-4 at the sample's rate
    EXPECT_NEAR(hz(1), 2 * 8000.0, 0.02);   // an octave up
    // The song's pan of 200 on channel 1 is read as centre, 64.
    EXPECT_EQ(player.channels[1].panning, 64);
    EXPECT_EQ(ch0(player).volume, 64);
}

TEST_F(PlayerTest, Commands) {
    // Speed starts at 6 ticks a row, and tick 0 is the row's first player_tick. Slides change the
    // period by 4 per unit per tick, skipping tick 0. For example 0x2 with parameter 3 over ticks
    // 1 to 5 gives 1712 + 5*12 = 1772. The A slide with parameter 02 takes 2 a tick: 30 - 10 - 10
    // = 10 over two rows. Sample offset 2 is 512 frames. EC3 cuts at tick 3, and ED2 starts the
    // note at tick 2.
    const CommandCase cases[] = {
        {"volume byte", {note(0, 20)}, 1, [](auto& p, auto&) { EXPECT_EQ(ch0(p).volume, 20); }},
        {"C sets volume, 64 at most", {note(0, 10, 0xC, 70)}, 1, [](auto& p, auto&) { EXPECT_EQ(ch0(p).volume, 64); }},
        {"A slides up each tick but the first", {note(0, 10, 0xA, 0x20)}, 6,
         [](auto& p, auto&) { EXPECT_EQ(ch0(p).volume, 20); }},
        {"A slides down, A00 goes on", {note(0, 30, 0xA, 0x02), cmd(1, 0xA, 0)}, 12,
         [](auto& p, auto&) { EXPECT_EQ(ch0(p).volume, 10); }},
        {"1 slides pitch up", {note(0, -1, 0x1, 2)}, 6, [](auto& p, auto&) { EXPECT_EQ(ch0(p).period, 1672); }},
        {"2 slides pitch down", {note(0, -1, 0x2, 3)}, 6, [](auto& p, auto&) { EXPECT_EQ(ch0(p).period, 1772); }},
        {"3 glides to the note without restarting", {note(0), note(1, -1, 0x3, 0x10, 61)}, 11,
         [](auto& p, auto& m) {
             // Row 1 slides on ticks 1 to 4 only, 4 times 16*4 = 256 below 1712.
             EXPECT_EQ(ch0(p).period, 1712 - 4 * 64);
             // A restarted voice would sit near frame 160; past 700 means it kept playing from row
             // 0.
             EXPECT_GT(m.voices[0].position >> 32, 700u);  // not restarted
         }},
        {"3 stops at the note", {note(0), note(1, -1, 0x3, 0xFF, 61)}, 12,
         [](auto& p, auto&) { EXPECT_EQ(ch0(p).period, 856); }},
        {"4 vibrato", {note(0, -1, 0x4, 0x48)}, 2,
         [this](auto&, auto&) { EXPECT_NEAR(hz(0), 8000.0 * 1712 / (1712 + 24), 0.01); }},
        {"0 arpeggio", {note(0, -1, 0x0, 0x47)}, 2,
         [this](auto&, auto&) { EXPECT_NEAR(hz(0), 8000.0 * std::exp2(4 / 12.0), 0.01); }},
        {"8 panning", {note(0, -1, 0x8, 0x20)}, 1, [](auto& p, auto&) { EXPECT_EQ(ch0(p).panning, 32); }},
        {"8 above 128", {note(0, -1, 0x8, 0xFF)}, 1, [](auto& p, auto&) { EXPECT_EQ(ch0(p).panning, 128); }},
        {"9 sample offset", {note(0, -1, 0x9, 2)}, 1,
         [](auto&, auto& m) { EXPECT_EQ(m.voices[0].position >> 32, 512u + 160); }},
        {"E1 fine slide once", {note(0, -1, 0xE, 0x13)}, 6, [](auto& p, auto&) { EXPECT_EQ(ch0(p).period, 1700); }},
        {"EA fine volume up", {note(0, 20, 0xE, 0xA5)}, 6, [](auto& p, auto&) { EXPECT_EQ(ch0(p).volume, 25); }},
        {"EC cuts at its tick", {note(0, 40, 0xE, 0xC3)}, 4, [](auto& p, auto&) { EXPECT_EQ(ch0(p).volume, 0); }},
        {"EC not before", {note(0, 40, 0xE, 0xC3)}, 3, [](auto& p, auto&) { EXPECT_EQ(ch0(p).volume, 40); }},
        {"E9 retriggers", {note(0, -1, 0xE, 0x92)}, 5,
         [](auto&, auto& m) { EXPECT_EQ(m.voices[0].position >> 32, 160u); }},
        {"ED delays the note", {note(0, -1, 0xE, 0xD2)}, 2,
         [](auto&, auto& m) { EXPECT_EQ(m.voices[0].sample, nullptr); }},
        {"ED plays it at its tick", {note(0, -1, 0xE, 0xD2)}, 3,
         [](auto&, auto& m) { EXPECT_EQ(m.voices[0].position >> 32, 160u); }},
        {"F below 32 is speed", {cmd(0, 0xF, 3)}, 1, [](auto& p, auto&) { EXPECT_EQ(p.speed, 3); }},
        {"F from 32 is tempo", {cmd(0, 0xF, 150)}, 1, [](auto& p, auto&) { EXPECT_EQ(p.tempo, 150); }},
        {"sample default volume", {note(0)}, 1, [](auto& p, auto&) { EXPECT_EQ(ch0(p).volume, 64); }},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        drop();
        // drop() followed by play() gives every case a freshly loaded module and a reset player
        // and mixer.
        play({c.events});
        ticks(c.ticks);
        c.check(player, mixer);
    }
}

TEST_F(PlayerTest, OrdersJumpsBreaksAndTheEnd) {
    // Order 0 names no pattern and is skipped; B jumps, D breaks.
    play({{cmd(0, 0xB, 3)}, {cmd(0, 0xD, 0x12)}, {}}, {7, 0, 2, 1});
    EXPECT_EQ(player.order, 1);
    ticks(6);
    EXPECT_EQ(player.order, 3);
    EXPECT_EQ(player.row, 0);
    ticks(6);
    // Past the last order: back to the restart position (order 0, skipped to 1).
    EXPECT_EQ(player.order, 1);
    // Row 12 comes from the break on the last order, carried to the restart order.
    EXPECT_EQ(player.row, 12);
    EXPECT_TRUE(player.playing);

    drop();
    // Restart position 1 lies past a one-order song, so the player stops and its voice goes
    // silent.
    play({{note(0), cmd(0, 0xD, 0)}}, {0}, 1);  // restart beyond the song: it ends
    ticks(6);
    EXPECT_FALSE(player.playing);
    EXPECT_FALSE(mixer_voice_active(&mixer, 0));
}

TEST_F(PlayerTest, SpeedAndBreakPlayTheRightRowsAtTheRightTimes) {
    snd_shutdown();
    std::string capture = folder.str() + "/capture.wav";
    setenv("DALVEK_AUDIO_CAPTURE", capture.c_str(), 1);
    // The kit restarts with capture on: mono, 16-bit, 10000 Hz.
    start(kCardSoundBlaster16, kSoundMode16Bit, 10000);
    DsmSong song;
    song.channel_count = 1;
    song.orders = {0, 1};
    song.restart_position = 5;
    // Row 0 plays at volume 8 and speed 3, and rows 1 and 2 at 16 and 24. Row 2 breaks to row 5 of
    // the next order, so row 3's 63 and row 4's 40 are never heard.
    std::vector<DsmEvent> p0 = {note(0, 8, 0xF, 3), cmd(1, -1, 0, 16), cmd(2, 0xD, 0x05, 24), cmd(3, -1, 0, 63)};
    std::vector<DsmEvent> p1 = {cmd(4, -1, 0, 40), cmd(5, -1, 0, 48), cmd(6, 0xF, 150, 56), cmd(7, -1, 0, 60)};
    Bytes file = dsm_file(song, {dc_sample(100)}, {p0, p1});
    DsmModule* m = snd_load_module_file(put("timing.dsm", file).c_str(), kModuleTypeDsm);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(snd_open_voices(1, 100), 0);
    ASSERT_EQ(snd_play_module(m), 0);
    // Forty polls 10 ms apart make 0.4 s, or 4000 frames at 10000 Hz.
    for (int i = 0; i < 40; ++i) {
        clock_advance_us(10000);
        snd_poll();
    }
    snd_free_module(m);
    snd_shutdown();

    std::string wav = folder.read("capture.wav");
    // A 44-byte WAV header plus 2 bytes for each of the 4000 frames.
    ASSERT_EQ(wav.size(), 44u + 2 * 4000);
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8 |
                                     static_cast<uint8_t>(wav[at + 2]) << 16 | static_cast<uint8_t>(wav[at + 3]) << 24);
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // Standard WAV header offsets: 22 for channels, 24 for rate, 34 for bits and 40 for data size.
    EXPECT_EQ(u32(24), 10000u);                    // rate
    EXPECT_EQ(static_cast<uint8_t>(wav[22]), 1);   // mono
    EXPECT_EQ(static_cast<uint8_t>(wav[34]), 16);  // bits
    EXPECT_EQ(u32(40), 8000u);
    auto at = [&](int frame) {
        return static_cast<int16_t>(static_cast<uint8_t>(wav[44 + 2 * frame]) |
                                    static_cast<uint8_t>(wav[45 + 2 * frame]) << 8);
    };
    // Speed 3 at tempo 125: a row is 600 frames. Row 2 breaks to row 5 of
    // the next order; row 6 sets tempo 150, whose rows are 500 frames.
    // Level 100 x volume; a change glides over 64 frames.
    const struct {
        int frame;
        int level;
    } expected[] = {{1, 800}, {599, 800}, {670, 1600}, {1199, 1600}, {1270, 2400}, {1799, 2400},
                    {1870, 4800}, {2399, 4800}, {2470, 5600}, {2899, 5600}, {2970, 6000}, {3999, 6000}};
    for (const auto& e : expected) EXPECT_EQ(at(e.frame), e.level) << "frame " << e.frame;
}
