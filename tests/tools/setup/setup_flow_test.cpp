/*
 * Drives setup_main with scripted key lists in a temporary folder mapped as C:. It then checks
 * GENSETUP.CFG, the SNDSETUP.CFG record read back through snd_load_setup, and the menu state. The
 * fixture installs no hardware probe, reports a mouse, and starts every test from a fresh
 * SetupState. run() passes that state to setup_main, so the menu selections can be inspected after
 * it returns. down_enter(n) moves n items down and presses Enter, so down_enter(0) is a single
 * Enter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "demo/sound_file_writers.h"
#include "kits/sound/sound_kit.h"
#include "platform/dos_files.h"
#include "platform/timer.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/tool_test_support.h"
#include "tools/setup/hardware_probe.h"
#include "tools/setup/setup_program.h"
#include "tools/setup/test_music.h"

namespace {

// A one-channel module playing one note, and a short 8-bit effect.
std::vector<uint8_t> test_module() {
    using namespace sound_files;
    DsmInstrument tone;
    // 2000 frames of the constant value 40.
    tone.data = dsm_encode_frames(std::vector<int8_t>(2000, 40), tone.flags);
    DsmEvent note;
    note.note = note_number("C-4");
    note.sample = 1;
    DsmSong song;
    song.channel_count = 1;
    song.orders = {0};
    return dsm_file(song, {tone}, {{note}});
}
// 800 bytes of 8-bit mono at 8000 Hz: 800 / 8000 = 0.1 s per effect.
std::vector<uint8_t> test_effect() { return sound_files::wav_file(8000, 1, 8, std::vector<uint8_t>(800, 0xC0)); }

using K = std::vector<Key>;
const K kEnter = {key(kScanEnter)};
K down(int n) { return keys(kScanDown, n); }
K down_enter(int n) { return down(n) + kEnter; }

// The closing boxes of a save with a mouse and no joystick asked for.
const K kSavedBoxes = {key(kScanEnter), key(kScanEnter)};

class SetupFlow : public ::testing::Test {
protected:
    void SetUp() override {
        start_tool_test();
        // With no probe, autodetection finds nothing unless BLASTER is set, as in
        // DetectedCardIsTheProposal.
        hardware_probe_set(nullptr);
        mouse_set_present(true);
        use_drive('C', folder.str());
        make_current('C');
        setup_state_init(&state);
    }
    void TearDown() override {
        // One test sets BLASTER; removing it keeps it out of the next test.
        unsetenv("BLASTER");
        dos_init_drives();
    }
    int run(const K& list) {
        script_keys(list);
        return setup_main(&state);
    }
    SoundSetup saved_record() {
        SoundSetup r{};
        // A failed load is reported here, and the zeroed record is still returned.
        EXPECT_EQ(snd_load_setup(&r, "SNDSETUP.CFG"), 0);
        return r;
    }
    bool exists(const char* name) { return std::filesystem::exists(folder.path() / name); }

    TempFolder folder;
    SetupState state;
};

TEST_F(SetupFlow, WithoutFilesSavingWritesTheDefaults) {
    EXPECT_EQ(run(down_enter(4) + kSavedBoxes), 0);
    EXPECT_EQ(state.input_menu.selected, 0);
    EXPECT_EQ(state.cd_menu.selected, 1);
    // The defaults are input 0, drive D and sound 0. The CD index counts from C, so D gives 1.
    EXPECT_EQ(folder.read("GENSETUP.CFG"), "0\r\nD\r\n0\r\n");
    EXPECT_FALSE(exists("SNDSETUP.CFG"));  // the sound menus were not entered
}

TEST_F(SetupFlow, InputAndDriveChoicesAreSaved) {
    // Input device: Mouse + Joystick; CD: from D: down to F:. No joystick
    // answers, so its warning shows before the closing boxes.
    K list = down_enter(0) + down_enter(1) + down_enter(2) + down_enter(2) + down_enter(2) + kEnter + kSavedBoxes;
    EXPECT_EQ(run(list), 0);
    // The saved file holds input 1 and drive F, the CD index 3.
    EXPECT_EQ(folder.read("GENSETUP.CFG"), "1\r\nF\r\n0\r\n");
}

TEST_F(SetupFlow, SoundBlasterAtVeryHighQualityIsCappedAt22050) {
    K list = down_enter(1)     // Select sound device
             + kEnter          // Autodetect: nothing here
             + down_enter(1)   // Sound Blaster
             + kEnter + kEnter // port 220h, IRQ 7; one DMA channel, no menu
             + down_enter(2)   // Very High Quality
             + down_enter(2)   // Accept
             + down_enter(3) + kSavedBoxes;
    EXPECT_EQ(run(list), 0);
    SoundSetup r = saved_record();
    EXPECT_EQ(r.card_id, 1);
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.port, 0x220);
    EXPECT_EQ(r.irq, 7);
    EXPECT_EQ(r.dma, 1);
    // The highest quality is saved as 22050 for this card.
    EXPECT_EQ(r.rate, 22050);
    EXPECT_STREQ(r.driver_name, "SB.DRV");
    // The sound field becomes 1 once a sound device has been chosen and saved.
    EXPECT_EQ(folder.read("GENSETUP.CFG"), "0\r\nD\r\n1\r\n");
}

TEST_F(SetupFlow, GravisHasNoQualityMenuAndMixesAt44100) {
    K list = down_enter(1) + kEnter + down_enter(9) + kEnter + kEnter + kEnter + down_enter(2) + down_enter(3) +
             kSavedBoxes;
    EXPECT_EQ(run(list), 0);
    SoundSetup r = saved_record();
    EXPECT_EQ(r.card_id, 9);
    EXPECT_EQ(r.mode, 3);
    EXPECT_EQ(r.port, 0x220);
    EXPECT_EQ(r.irq, 11);
    EXPECT_EQ(r.rate, 44100);
    EXPECT_STREQ(r.driver_name, "GUS.DRV");
}

TEST_F(SetupFlow, NoSoundWritesCardZeroAndSoundOff) {
    K list = down_enter(1) + kEnter + kEnter + down_enter(3) + kSavedBoxes;
    EXPECT_EQ(run(list), 0);
    SoundSetup r = saved_record();
    // No sound saves card 0 with NONE.DRV, and the sound field stays 0.
    EXPECT_EQ(r.card_id, 0);
    EXPECT_STREQ(r.driver_name, "NONE.DRV");
    EXPECT_EQ(folder.read("GENSETUP.CFG"), "0\r\nD\r\n0\r\n");
}

TEST_F(SetupFlow, DetectedCardIsTheProposal) {
    // As in the BLASTER cases of sound_detect_test, T4 gives card 3 in mode 2. Port 240h, IRQ 5
    // and DMA 3 come from the other fields.
    setenv("BLASTER", "A240 I5 D3 T4", 1);
    // Every menu is taken as highlighted: the detected card and its values.
    K list = down_enter(1) + kEnter + kEnter + kEnter + kEnter + kEnter + kEnter + down_enter(2) + down_enter(3) +
             kSavedBoxes;
    EXPECT_EQ(run(list), 0);
    SoundSetup r = saved_record();
    EXPECT_EQ(r.card_id, 3);
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(r.port, 0x240);
    EXPECT_EQ(r.irq, 5);
    EXPECT_EQ(r.dma, 3);
    EXPECT_EQ(r.rate, 22050);
}

TEST_F(SetupFlow, SavedValuesOutsideTheListsHighlightTheFirstItem) {
    SoundSetup old{};
    old.card_id = 1;
    old.port = 0x2A0;
    old.irq = 9;
    old.dma = 1;
    ASSERT_EQ(snd_save_setup(&old, "SNDSETUP.CFG"), 0);
    K list = down_enter(1) + down_enter(1)  // Manual selection: the saved setup
             + kEnter + kEnter + kEnter + kEnter + down_enter(2) + down_enter(3) + kSavedBoxes;
    EXPECT_EQ(run(list), 0);
    SoundSetup r = saved_record();
    EXPECT_EQ(r.card_id, 1);
    // The saved port 2A0h and IRQ 9 are not offered, so the first items, 210h and 2, are
    // highlighted and saved.
    EXPECT_EQ(r.port, 0x210);
    EXPECT_EQ(r.irq, 2);
}

TEST_F(SetupFlow, ExitWithoutSavingLeavesTheFilesAlone) {
    folder.write("GENSETUP.CFG", "1\nE\n1\n");
    EXPECT_EQ(run(down_enter(1) + kEnter + kEnter + down_enter(2) + kEnter), 0);
    // The file keeps its bytes, LF-only lines included.
    EXPECT_EQ(folder.read("GENSETUP.CFG"), "1\nE\n1\n");
    EXPECT_FALSE(exists("SNDSETUP.CFG"));
}

TEST_F(SetupFlow, EscWritesNothingAndEndsWithCodeZero) {
    folder.write("GENSETUP.CFG", "1\nE\n1\n");
    // Esc ends the process, so it runs as a death test. The file checks that follow run in the
    // parent.
    EXPECT_EXIT(run(down_enter(1) + kEnter + K{key(kScanEsc)} + kEnter), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(folder.read("GENSETUP.CFG"), "1\nE\n1\n");
    EXPECT_FALSE(exists("SNDSETUP.CFG"));
}

TEST_F(SetupFlow, SavedSoundOffIsKeptWhenTheSoundMenusAreNotEntered) {
    folder.write("GENSETUP.CFG", "1\r\nE\r\n0\r\n");
    mouse_set_present(false);
    // Boxes: no mouse, no joystick, then the two closing ones.
    EXPECT_EQ(run(down_enter(4) + kEnter + kEnter + kSavedBoxes), 0);
    // Without entering the sound menus, the saved sound 0 and the other fields are left as they
    // were.
    EXPECT_EQ(folder.read("GENSETUP.CFG"), "1\r\nE\r\n0\r\n");
}

TEST_F(SetupFlow, FailedSoundSetupWriteIsReportedWithCodeOne) {
    // A directory with the file's name makes saving the sound setup fail. GENSETUP.CFG is not
    // created after that failure.
    std::filesystem::create_directory(folder.path() / "SNDSETUP.CFG");
    EXPECT_EQ(run(down_enter(1) + kEnter + kEnter + down_enter(3) + kEnter), 1);
    EXPECT_FALSE(exists("GENSETUP.CFG"));
}

TEST_F(SetupFlow, AFileTheDiskFailsToSaveStaysAsItWasAndNothingIsLeftBehind) {
    struct Case {
        const char* file;
        DosFault fault;
    };
    // Each case fails one file's save at flush, rename or write. Afterwards that file must keep
    // its earlier bytes, and the folder must hold only the two files.
    const Case cases[] = {{"SNDSETUP.CFG", kDosFaultFlush}, {"GENSETUP.CFG", kDosFaultRename},
                          {"GENSETUP.CFG", kDosFaultWrite}};
    SoundSetup old{};
    old.card_id = 4;
    old.rate = 22050;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        folder.write("GENSETUP.CFG", "1\r\nE\r\n1\r\n");
        ASSERT_EQ(snd_save_setup(&old, "SNDSETUP.CFG"), 0);
        const std::string before = folder.read(c.file);
        // run reuses the fixture's state, so it is reset for each case.
        setup_state_init(&state);
        dos_inject_fault(c.fault, c.file);
        // No sound, then Save and Exit: "Error creating setup file".
        EXPECT_EQ(run(down_enter(1) + kEnter + kEnter + down_enter(3) + kEnter), 1);
        // The fault is cleared so that the next case can write its files.
        dos_inject_fault(kDosFaultNone);
        EXPECT_EQ(folder.read(c.file), before);
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"GENSETUP.CFG", "SNDSETUP.CFG"}));
    }
}

TEST_F(SetupFlow, FailedTestPlaybackOffersTheCardSelectionAgain) {
    // No test files here. After the error the menu stands on "Select Sound
    // Card again": Enter goes back to detection, and No sound is chosen.
    K list = down_enter(1) + kEnter + down_enter(1) + kEnter + kEnter + kEnter  // Sound Blaster, Normal
             + kEnter   // Test Music
             + kEnter   // "Error reading music module"
             + kEnter   // Select Sound Card again
             + kEnter + kEnter  // Autodetect, No sound
             + down_enter(3) + kSavedBoxes;
    EXPECT_EQ(run(list), 0);
    EXPECT_EQ(saved_record().card_id, 0);
    // After the failed playback the sound kit is not left running.
    EXPECT_FALSE(snd_is_started());
}

TEST_F(SetupFlow, TestPlaybackPlaysAndOffersAccept) {
    folder.write("testmus.dsm", test_module());
    folder.write("test1.wav", test_effect());
    folder.write("test2.wav", test_effect());
    K list = down_enter(1) + kEnter + down_enter(1) + kEnter + kEnter + kEnter  // Sound Blaster, Normal
             + kEnter                            // Test Music
             + K{key(kScanSpace)}                // stops the music
             + K{late_key(kScanEnter, 2000)}     // after both effects: Accept
             + down_enter(3) + kSavedBoxes;
    EXPECT_EQ(run(list), 0);
    EXPECT_EQ(state.test_menu.selected, kTestAccept);
    EXPECT_EQ(saved_record().card_id, 1);
    EXPECT_FALSE(snd_is_started());
    // A finished test playback leaves both the sound kit and the timer stopped.
    EXPECT_FALSE(timer_is_installed());
}

TEST(TestMusic, VoiceWaitIsBoundedByTheSampleLength) {
    DsmSample s{};
    s.rate = 8000;
    s.length = 8000;
    // Both limits agree with the play time plus two seconds. 8000 frames at 8000 Hz last 1 s,
    // giving 3 s. 64000 bytes of 16-bit stereo hold 16000 frames, which last 2 s and give 4 s. A
    // rate of 0 still gives a positive limit.
    EXPECT_EQ(sample_wait_limit_us(&s), 3000000u);
    s.flags = kSample16Bit | kSampleStereo;
    s.length = 64000;
    EXPECT_EQ(sample_wait_limit_us(&s), 4000000u);
    s.rate = 0;
    EXPECT_GT(sample_wait_limit_us(&s), 0u);
}

TEST(ReadGeneralSetup, ValuesOutsideTheMenusFallBackToDefaults) {
    start_tool_test();
    TempFolder folder;
    use_drive('C', folder.str());
    make_current('C');
    struct Case {
        const char* text;
        int input, cd, sound;
    } cases[] = {
        {"1\nd\n1\n", 1, 1, 1},   // lower case, as the game takes it
        {"0\nM\n0\n", 0, 10, 0},
        {"7\nN\n1\n", 0, 1, 1},
        {"-1\nB\n0\n", 0, 1, 0},
        {"", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        folder.write("GENSETUP.CFG", c.text);
        static SetupState state;
        setup_state_init(&state);
        read_general_setup(&state);
        EXPECT_EQ(state.input_index, c.input);
        EXPECT_EQ(state.cd_index, c.cd);
        EXPECT_EQ(state.sound_device, c.sound);
        EXPECT_EQ(state.input_menu.selected, c.input);
        EXPECT_EQ(state.cd_menu.selected, c.cd);
    }
    // This test maps C: without the fixture, so it puts back the drive table itself.
    dos_init_drives();
}

}  // namespace
