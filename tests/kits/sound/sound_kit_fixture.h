// A started sound kit in test mode over a temporary C: drive, for the
// sound tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "demo/sound_file_writers.h"
#include "kits/sound/sound_kit.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "tests/support/temp_folder.h"

class SoundKitTest : public testing::Test {
protected:
    void SetUp() override {
        // DALVEK_AUDIO_CAPTURE is cleared in case an earlier test set it, so no capture file is
        // written unless a test asks for one.
        setenv("DALVEK_TEST_MODE", "1", 1);
        unsetenv("DALVEK_AUDIO_CAPTURE");
        // The virtual clock is switched on only once, and later tests keep the time it has
        // reached.
        if (!clock_is_virtual()) clock_use_virtual(820454400);
        // The drive table is reset before C: is mapped to this test's own folder.
        dos_init_drives();
        dos_map_drive(3, folder.str());
        dos_set_drive(3);
        // All four drivers are registered before snd_init, so start() can pick any of them by card
        // id.
        snd_register_driver(&snd_driver_sound_blaster);
        snd_register_driver(&snd_driver_pro_audio);
        snd_register_driver(&snd_driver_windows_sound);
        snd_register_driver(&snd_driver_ultrasound);
        snd_set_error(0);
    }
    // snd_shutdown runs after each test, so the next SetUp starts from a stopped kit.
    void TearDown() override { snd_shutdown(); }

    static SoundSetup setup_for(uint8_t card, uint8_t mode = kSoundMode16Bit | kSoundModeStereo,
                                uint16_t rate = 22050) {
        SoundSetup s{};
        s.card_id = card;
        s.mode = mode;
        s.rate = rate;
        return s;
    }
    void start(uint8_t card = kCardNone, uint8_t mode = kSoundMode16Bit | kSoundModeStereo, uint16_t rate = 22050) {
        SoundSetup s = setup_for(card, mode, rate);
        // A failed ASSERT here returns only from start(). The calling test keeps running unless it
        // checks for fatal failures.
        ASSERT_EQ(snd_init(&s), 0);
    }
    // Writes bytes to C:\<name> and returns the DOS path.
    std::string put(const std::string& name, const sound_files::Bytes& bytes) {
        folder.write(name, bytes);
        return "C:\\" + name;
    }

    // The folder lives as long as the fixture, so files written with put() last for the whole
    // test.
    TempFolder folder;
};
