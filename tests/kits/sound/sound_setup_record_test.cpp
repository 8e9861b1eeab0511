/*
 * Tests the sound setup record. It checks the 24-byte encoding and decoding, saving and loading
 * the record through DOS paths, and which card ids snd_init accepts. The codec test fixes the byte
 * layout field by field. The file test checks the size, the permission bits and the failure
 * returns, and the last test walks card ids 0 to 10.
 */
#include <sys/stat.h>

#include "tests/kits/sound/sound_kit_fixture.h"

TEST_F(SoundKitTest, SetupRecordCodec) {
    SoundSetup s{};
    s.card_id = kCardSoundBlaster16;
    s.mode = kSoundMode16Bit | kSoundModeStereo;
    s.port = 0x220;
    s.irq = 5;
    s.dma = 5;
    s.rate = 44100;
    std::memcpy(s.driver_name, "SB.DRV", 6);
    uint8_t bytes[kSoundSetupSize];
    snd_encode_setup(s, bytes);
    // The first eight bytes are the card id, the mode bits, the port's low then high byte, irq,
    // dma, and the rate's low then high byte. So 0x220 gives 0x20, 0x02, and 44100 (0xAC44) gives
    // 0x44, 0xAC.
    const uint8_t expected[8] = {4, 3, 0x20, 0x02, 5, 5, 0x44, 0xAC};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
    // The driver name fills a 16-byte field, zero-padded after its six characters, which with the
    // eight header bytes makes the 24-byte record.
    EXPECT_EQ(std::memcmp(bytes + 8, "SB.DRV\0\0\0\0\0\0\0\0\0\0", 16), 0);
    SoundSetup back{};
    snd_decode_setup(bytes, &back);
    EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
}

TEST_F(SoundKitTest, SetupFileIsExactly24Bytes) {
    SoundSetup s = setup_for(kCardWindowsSoundSystem, 3, 22050);
    s.port = 0x530;
    ASSERT_EQ(snd_save_setup(&s, "C:\\SNDSETUP.CFG"), 0);
    struct stat info {};
    ASSERT_EQ(stat((folder.path() / "SNDSETUP.CFG").c_str(), &info), 0);
    // The saved file gets permission bits 0700 and holds exactly one encoded record.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_size, 24);
    SoundSetup back{};
    // Loading by a lower-case name finds the file that was saved under upper case.
    ASSERT_EQ(snd_load_setup(&back, "c:\\sndsetup.cfg"), 0);
    EXPECT_EQ(back.port, 0x530);
    EXPECT_EQ(back.card_id, kCardWindowsSoundSystem);

    // A longer file is written over, not cut, and still reads.
    folder.write("LONG.CFG", std::string(30, 'x'));
    ASSERT_EQ(snd_save_setup(&s, "C:\\LONG.CFG"), 0);
    EXPECT_EQ(folder.read("LONG.CFG").size(), 30u);
    EXPECT_EQ(snd_load_setup(&back, "C:\\LONG.CFG"), 0);

    folder.write("SHORT.CFG", std::string(23, '\0'));
    // Twenty-three bytes is one short of a record, so the load fails with 1, as it does for a
    // missing file.
    EXPECT_EQ(snd_load_setup(&back, "C:\\SHORT.CFG"), 1);
    EXPECT_EQ(snd_load_setup(&back, "C:\\NONE.CFG"), 1);
    EXPECT_EQ(snd_save_setup(&s, "C:\\NODIR\\X.CFG"), 1);
}

TEST_F(SoundKitTest, CardsStartByFamily) {
    for (uint8_t card = 0; card <= 9; ++card) {
        SoundSetup s = setup_for(card);
        EXPECT_EQ(snd_init(&s), 0) << int(card);
        // Of cards 0 to 9, only kCardGravisUltraSound reports kDriverOwnMemory; the others report
        // no flags.
        EXPECT_EQ(snd_get_driver_flags(), card == kCardGravisUltraSound ? kDriverOwnMemory : 0) << int(card);
    }
    SoundSetup unknown = setup_for(10);
    // Card 10 has no driver, so the kit is left not started.
    EXPECT_EQ(snd_init(&unknown), kSndNoDriver);
    EXPECT_FALSE(snd_is_started());
    SoundSetup no_rate = setup_for(kCardSoundBlaster, 0, 0);
    EXPECT_EQ(snd_init(&no_rate), kSndBadValue);
    EXPECT_EQ(snd_open_voices(4, 100), kSndBadValue);  // not started
}
