/*
 * Checks sound-card detection. parse_blaster and parse_ultrasnd turn environment values into a
 * SoundSetup, and detect_sound_card tries its sources in order. The Pro Audio Spectrum and Windows
 * Sound System probes run against a modelled machine installed with hardware_probe_set.
 * untouched() marks a record with 77 and 0x1234, so a refused value is seen to leave it unchanged.
 * The DetectOrder fixture clears ULTRASND, BLASTER and the probe before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "tools/setup/hardware_probe.h"
#include "tools/setup/sound_detect.h"

namespace {

struct Found {
    int card, mode, port, irq, dma, rate;
    // The defaulted == lets EXPECT_EQ compare all six fields.
    bool operator==(const Found&) const = default;
};

Found found(const SoundSetup& r) { return {r.card_id, r.mode, r.port, r.irq, r.dma, r.rate}; }

SoundSetup untouched() {
    SoundSetup r{};
    r.card_id = 77;
    r.port = 0x1234;
    return r;
}

TEST(SoundDetect, BlasterVariable) {
    struct Case {
        const char* value;
        int result;
        Found expected;
    } cases[] = {
        {"A220 I5 D1 H5 P330 T6", 1, {4, 3, 0x220, 5, 5, 22050}},
        {"A220 I5 D1 H5 P330 T4", 1, {3, 2, 0x220, 5, 1, 22050}},
        {"a240 i7 d3", 1, {1, 0, 0x240, 7, 3, 22050}},
        {"T3", 1, {2, 0, 0x220, 7, 1, 22050}},
        {"T2 X99", 1, {3, 2, 0x220, 7, 1, 22050}},  // unknown letters are ignored
        {"", 1, {1, 0, 0x220, 7, 1, 22050}},
        // A field of a known kind that does not read refuses the whole value.
        {"AX I5 D1 T6", 0, {77, 0, 0x1234, 0, 0, 0}},
        {"A220 I5 DX", 0, {77, 0, 0x1234, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SoundSetup r = untouched();
        EXPECT_EQ(parse_blaster(c.value, &r), c.result);
        EXPECT_EQ(found(r), c.expected);
    }
    SoundSetup r = untouched();
    // A null value is refused.
    EXPECT_EQ(parse_blaster(nullptr, &r), 0);
}

TEST(SoundDetect, BlasterReadsOnlyItsFirst32Characters) {
    SoundSetup r = untouched();
    // The T6 past the 32nd character is not seen.
    EXPECT_EQ(parse_blaster("A220 I5 D1 H5 P330                  T6", &r), 1);
    EXPECT_EQ(r.card_id, 1);
}

TEST(SoundDetect, UltrasoundVariableNeedsAllFiveFields) {
    SoundSetup r = untouched();
    // Port 240h, DMA 1 and IRQ 11 are kept from the fields. Four fields are refused and leave card
    // 77.
    EXPECT_EQ(parse_ultrasnd("240,1,1,11,7", &r), 1);
    EXPECT_EQ(found(r), (Found{9, 3, 0x240, 11, 1, 44100}));
    r = untouched();
    EXPECT_EQ(parse_ultrasnd("240,1,1,11", &r), 0);
    EXPECT_EQ(r.card_id, 77);
}

class DetectOrder : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("ULTRASND");
        unsetenv("BLASTER");
        hardware_probe_set(nullptr);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(DetectOrder, FourFieldUltrasoundFallsThroughToBlaster) {
    setenv("ULTRASND", "240,1,1,11", 1);
    setenv("BLASTER", "A220 I5 D1 H5 P330 T6", 1);
    SoundSetup r{};
    // The incomplete ULTRASND is skipped, so BLASTER T6 gives card 4. A complete ULTRASND is taken
    // first and gives card 9.
    detect_sound_card(&r);
    EXPECT_EQ(r.card_id, 4);
    setenv("ULTRASND", "240,1,1,11,7", 1);
    detect_sound_card(&r);
    EXPECT_EQ(r.card_id, 9);
}

TEST_F(DetectOrder, NothingFoundMeansNoSound) {
    SoundSetup r = untouched();
    r.irq = 5;
    r.rate = 22050;
    std::snprintf(r.driver_name, sizeof r.driver_name, "KEEP.DRV");
    detect_sound_card(&r);
    // The six compared fields are zeroed, and the driver name is left as it was.
    EXPECT_EQ(found(r), (Found{0, 0, 0, 0, 0, 0}));
    EXPECT_STREQ(r.driver_name, "KEEP.DRV");
}

// A small model of the ports: a Pro Audio Spectrum whose register at
// 388h xor 803h ignores the top bits written to it, its driver on
// INT 2Fh, and a Windows Sound System codec at E80h.
std::map<uint16_t, uint8_t> g_ports;
uint8_t g_codec_index = 0;
bool g_pas_driver = false;

uint8_t model_in(uint16_t port) {
    // The register reads 0x4A; every other unmodelled port reads 0xFF.
    if (port == (0x388 ^ 0x803)) return 0x4A;
    if (port == 0xE84) return g_codec_index;
    if (port == 0xE85) return g_codec_index == 12 ? 0x8A : 0x00;  // register 12 reads its id
    return 0xFF;
}
void model_out(uint16_t port, uint8_t value) {
    // Only the low five bits select the codec register, so register 12 is chosen whatever the high
    // bits are.
    if (port == 0xE84) g_codec_index = value & 0x1F;
    g_ports[port] = value;
}
void model_interrupt(uint8_t number, RealModeRegisters* r) {
    // Only INT 2Fh with the driver flag set gets an answer; other calls leave the registers as
    // they were.
    if (number != 0x2F || !g_pas_driver) return;
    if (r->ax == 0xBC00) {
        r->bx = 0x4D56 ^ 0x1111;
        r->cx = 0x1111;
        r->dx = 0;
    } else if (r->ax == 0xBC04) {
        r->bx = 0x0003;  // DMA 3
        r->cx = 0x000A;  // IRQ 10
    }
}
const HardwareProbe kModel = {model_in, model_out, model_interrupt};

TEST_F(DetectOrder, ProbesFindTheModelledCards) {
    hardware_probe_set(&kModel);
    g_pas_driver = true;
    EXPECT_EQ(probe_pas_port(0x388), 1);
    // 384h fails because the model only answers at 388h xor 803h.
    EXPECT_EQ(probe_pas_port(0x384), 0);
    SoundSetup r{};
    detect_sound_card(&r);
    // The driver's answers give IRQ 10 and DMA 3, and the card is 5 in mode 2 at 388h.
    EXPECT_EQ(found(r), (Found{5, 2, 0x388, 10, 3, 22050}));

    // Without the driver the codec is found; the Sound Blaster variable
    // comes first.
    g_pas_driver = false;
    EXPECT_EQ(probe_wss_port(0x530), 0);
    EXPECT_EQ(probe_wss_port(0xE80), 1);
    detect_sound_card(&r);
    // The codec at E80h gives card 8 in mode 3 with IRQ 7 and DMA 1. BLASTER T3 then overrides it
    // with card 2.
    EXPECT_EQ(found(r), (Found{8, 3, 0xE80, 7, 1, 22050}));
    setenv("BLASTER", "A220 I5 D1 T3", 1);
    detect_sound_card(&r);
    EXPECT_EQ(r.card_id, 2);
}

TEST_F(DetectOrder, EmptyMachineAnswersNothing) {
    // With no probe installed, every probe answers 0 and the record keeps its marker.
    EXPECT_EQ(probe_pas_port(0x388), 0);
    EXPECT_EQ(probe_wss_port(0x530), 0);
    SoundSetup r = untouched();
    EXPECT_EQ(detect_media_vision(&r), 0);
    EXPECT_EQ(detect_wss(&r), 0);
    EXPECT_EQ(r.card_id, 77);
}

}  // namespace
