/*
 * Drives the game's sound layer through start, music, effects, master volume and stop, on a
 * virtual clock and in test mode. The fixture writes a Sound Blaster Pro stereo setup at 22050 Hz
 * to drive 3 and puts two small modules and twelve effect files on drive 4, so start_sound can
 * load everything. Each test then reads back the voices, volumes and current music the layer
 * reports. Bad setups and missing or broken files end the process through the fatal report and run
 * as death tests; the last test starts the card with no host audio device at all.
 */
#include "game/shell/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "demo/sound_file_writers.h"
#include "game/shell/setup_files.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_delay.h"
#include "kits/sound/sound_kit.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "tests/support/fatal_report.h"
#include "tests/support/temp_folder.h"

using namespace sound_files;

namespace {

// Every one of these must load: removing momuo.wav alone makes start_sound fatal.
const char* const kEffects[12] = {"sparo.wav", "esplo.wav", "appar.wav", "scomp.wav", "ideac.wav", "impat.wav",
                                  "idear.wav", "monas.wav", "mocat.wav", "movic.wav", "momuo.wav", "apert.wav"};

// A module of one order and one pattern, with the given channel count and a single signed, looped
// instrument of 64 bytes of value 40; the lab and city modules differ only in their channels, 4
// and 6.
Bytes module_of(uint16_t channels) {
    DsmSong song;
    song.channel_count = channels;
    song.orders = {0};
    DsmInstrument s;
    s.flags = kDsmSigned | kDsmLooped;
    s.data = Bytes(64, 40);
    s.loop_end = 64;
    return dsm_file(song, {s}, {{{0, 0, 49, 1}}});
}

class SoundLayerTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("DALVEK_TEST_MODE", "1", 1);
        unsetenv("DALVEK_AUDIO_CAPTURE");
        // The virtual clock is switched on once per process; from then on the tests move time with
        // clock_advance_us, and the exit fade is measured on it.
        if (!clock_is_virtual()) clock_use_virtual(820454400);
        dos_init_drives();
        dos_map_drive(3, current.str());
        dos_map_drive(4, cd.str());
        dos_set_drive(3);
        g_sound_enabled = 1;
        g_data_drive = 'D';
        g_delay_speed = GfxMeasureSpeed();
        SoundSetup setup{};
        setup.card_id = kCardSoundBlasterPro;
        setup.mode = kSoundModeStereo;
        setup.rate = 22050;
        uint8_t record[kSoundSetupSize];
        // The record comes from the layer's own encoder, so its layout and size follow
        // kSoundSetupSize.
        snd_encode_setup(setup, record);
        current.write("SNDSETUP.CFG", Bytes(record, record + kSoundSetupSize));
        cd.write("dalvek/snd/lab.dsm", module_of(4));
        cd.write("dalvek/snd/city.dsm", module_of(6));
        // Each effect is 200 bytes of 8-bit mono at 11025 Hz.
        for (const char* name : kEffects) cd.write(std::string("dalvek/snd/") + name, wav_file(11025, 1, 8, Bytes(200, 0xC0)));
    }
    void TearDown() override { stop_sound(); }

    TempFolder current, cd;
};

using SoundLayerDeathTest = SoundLayerTest;

}  // namespace

TEST_F(SoundLayerTest, MusicPlaysOneAtATimeAtItsScale) {
    start_sound();
    EXPECT_EQ(current_music(), -1);
    EXPECT_EQ(get_master_volume(), 127);
    EXPECT_EQ(snd_voice_count(), 6 + 12);  // the larger module's channels + the effects
    EXPECT_EQ(snd_get_effects_volume(), 127);
    // The music volume stays 0 until a tune plays.
    EXPECT_EQ(snd_get_music_volume(), 0);

    play_music(0);
    // Music 0 plays at the master volume, music 1 at 180/255 of it rounded up: 127 x 180 = 22860,
    // / 255 = 89.6, so 90.
    EXPECT_EQ(snd_get_music_volume(), 127);
    play_music(1);
    EXPECT_EQ(current_music(), 1);
    EXPECT_EQ(snd_get_music_volume(), 90);  // ceil(127 x 180 / 255)
    const DsmModule* city = snd_playing_module();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->channel_count, 6);

    // The same music again does not restart it; 2 is no music.
    clock_advance_us(500000);
    snd_poll();
    play_music(1);
    play_music(2);
    // Neither 2 nor -1 stops the city tune or changes the current music.
    play_music(-1);
    EXPECT_EQ(current_music(), 1);
    EXPECT_EQ(snd_playing_module(), city);
    EXPECT_TRUE(snd_voice_playing(0));

    stop_music();
    EXPECT_EQ(current_music(), -1);
    EXPECT_EQ(g_music_on, 0);
    EXPECT_EQ(snd_playing_module(), nullptr);
    // With no music playing, a new master volume leaves the music volume at 0.
    set_master_volume(200);
    EXPECT_EQ(snd_get_music_volume(), 0);
}

TEST_F(SoundLayerTest, MasterVolumeSteps) {
    start_sound();
    play_music(1);
    const struct {
        int start, delta, expected;
    } steps[] = {{250, 8, 255}, {5, -8, 0}, {100, 8, 108}, {255, 8, 255}, {0, -8, 0}};
    for (const auto& s : steps) {
        set_master_volume(s.start);
        change_master_volume(s.delta);
        EXPECT_EQ(get_master_volume(), s.expected) << s.start << " " << s.delta;
        EXPECT_EQ(snd_get_effects_volume(), s.expected);
        EXPECT_EQ(snd_get_music_volume(), (s.expected * 180 + 254) / 255);
    }
    set_master_volume(100);
    // Values outside 0..255 are ignored, so the volume stays at 100.
    set_master_volume(300);
    set_master_volume(-1);
    EXPECT_EQ(get_master_volume(), 100);
}

TEST_F(SoundLayerTest, EffectsPlayOnTheirOwnVoicesOnlyWhenOn) {
    start_sound();
    play_effect(kEffectShot);
    // Effect n plays on voice 6 + n, after the six music voices.
    EXPECT_TRUE(snd_voice_playing(6 + kEffectShot));
    play_effect(kEffectLabDoor);
    EXPECT_TRUE(snd_voice_playing(6 + kEffectLabDoor));
    stop_effect(kEffectLabDoor);
    EXPECT_FALSE(snd_voice_playing(6 + kEffectLabDoor));
    // An index past the last effect must start nothing and not fail.
    play_effect(12);  // no such effect
    g_effects_on = 0;
    play_effect(kEffectExplosion);
    EXPECT_FALSE(snd_voice_playing(6 + kEffectExplosion));
}

TEST_F(SoundLayerTest, ExitFadesIn127StepsOf3Ms) {
    start_sound();
    play_music(0);
    // The fade runs from 127 down to 0 in 3 ms steps, 381000 us in all, allowed between 2.9 and
    // 3.1 ms a step.
    uint64_t before = clock_now_us();
    stop_sound();
    uint64_t took = clock_now_us() - before;
    EXPECT_GE(took, 127u * 2900);
    EXPECT_LE(took, 127u * 3100);
    EXPECT_EQ(get_master_volume(), 0);
    EXPECT_FALSE(snd_is_started());
    EXPECT_EQ(g_music_on, 0);
    EXPECT_EQ(g_effects_on, 0);
}

TEST_F(SoundLayerTest, DisabledSoundNeedsNoFiles) {
    // With sound off, the broken three-byte setup is never read, and stop_sound takes no time at
    // all because there is no fade.
    g_sound_enabled = 0;
    current.write("SNDSETUP.CFG", std::string(3, 'x'));
    start_sound();
    EXPECT_FALSE(snd_is_started());
    EXPECT_EQ(g_music_on, 0);
    EXPECT_EQ(g_effects_on, 0);
    play_music(0);
    play_effect(0);
    EXPECT_EQ(current_music(), -1);
    uint64_t before = clock_now_us();
    stop_sound();
    EXPECT_EQ(clock_now_us(), before);
}

TEST_F(SoundLayerDeathTest, BadSetupOrMissingFilesAreFatal) {
    // A 23-byte record is refused as a bad setup.
    current.write("SNDSETUP.CFG", Bytes(23, 0));
    EXPECT_EXIT(
        {
            fatal_report::shown();  // made before the exit handler that prints it
            fatal_report::arm();
            start_sound();
        },
        testing::ExitedWithCode(0), "screen: \\[Error configuring sound\\.\\]");
    // SetUp rewrites every file, so each case breaks exactly one thing on an otherwise good drive.
    SetUp();
    std::remove((cd.path() / "dalvek/snd/momuo.wav").c_str());
    EXPECT_EXIT(
        {
            fatal_report::shown();  // made before the exit handler that prints it
            fatal_report::arm();
            start_sound();
        },
        testing::ExitedWithCode(0), "screen: \\[Error reading sound module\\.\\]");
    SetUp();
    // A 10-byte city module cannot be read and gives the same message as a missing effect.
    cd.write("dalvek/snd/city.dsm", Bytes(10, 0));
    EXPECT_EXIT(
        {
            fatal_report::shown();  // made before the exit handler that prints it
            fatal_report::arm();
            start_sound();
        },
        testing::ExitedWithCode(0), "screen: \\[Error reading sound module\\.\\]");
}

// The card is ours: a host without an audio device (here one SDL cannot
// find) still has it, and it plays into nothing after one warning a run.
// A card the kit itself refuses stays "Error configuring sound".
TEST_F(SoundLayerDeathTest, WithoutAHostAudioDeviceTheCardPlaysSilently) {
    // The child drops test mode so the host output is really tried. The whole of stderr must be
    // the one warning and the music line, so the second start may print nothing.
    EXPECT_EXIT(
        {
            unsetenv("DALVEK_TEST_MODE");
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            start_sound();
            play_music(0);
            clock_advance_us(500000);
            snd_poll();
            std::fprintf(stderr, "music %d, module %s\n", current_music(),
                         snd_playing_module() != nullptr ? "playing" : "stopped");
            stop_sound();
            start_sound();  // a second start (as setup's Test Music) warns no more
            std::exit(snd_is_started() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^[^\n]*: no audio device \\([^\n]*\\); the sound card plays silently\n"
                                    "music 0, module playing\n$");

    SoundSetup refused{};
    refused.card_id = 12;  // no family of drivers has it
    refused.rate = 22050;
    uint8_t record[kSoundSetupSize];
    snd_encode_setup(refused, record);
    current.write("SNDSETUP.CFG", Bytes(record, record + kSoundSetupSize));
    // Even with no host device, a card the kit refuses is still a setup error.
    EXPECT_EXIT(
        {
            unsetenv("DALVEK_TEST_MODE");
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            fatal_report::shown();
            fatal_report::arm();
            start_sound();
        },
        testing::ExitedWithCode(0), "screen: \\[Error configuring sound\\.\\]");
}
