/*
 * Proposes a sound setup from environment variables and from port and interrupt probes made
 * through the hardware probe table. detect_sound_card stops at the first detector that succeeds,
 * and each detector writes the record only through fill, once it has found a card.
 */
#include "tools/setup/sound_detect.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "tools/setup/hardware_probe.h"

namespace {

// The narrowing casts keep the low 16 bits of the port and the low 8 bits of IRQ and DMA.
void fill(SoundSetup* record, uint8_t card, uint8_t mode, unsigned port, int irq, int dma, uint16_t rate) {
    record->card_id = card;
    record->mode = mode;
    record->port = static_cast<uint16_t>(port);
    record->irq = static_cast<uint8_t>(irq);
    record->dma = static_cast<uint8_t>(dma);
    record->rate = rate;
}

}  // namespace

int parse_ultrasnd(const char* value, SoundSetup* record) {
    if (value == nullptr) return 0;
    unsigned port = 0;
    int dma1 = 0, dma2 = 0, irq1 = 0, irq2 = 0;
    // All five fields must scan; "240,1,1,11,11" gives port 240h with the first DMA and the first
    // IRQ, always as 16-bit stereo at 44100.
    if (std::sscanf(value, "%03X,%d,%d,%d,%d", &port, &dma1, &dma2, &irq1, &irq2) != 5) return 0;
    fill(record, kCardGravisUltraSound, kSoundMode16Bit | kSoundModeStereo, port, irq1, dma1, 44100);
    return 1;
}

int parse_blaster(const char* value, SoundSetup* record) {
    if (value == nullptr) return 0;
    char copy[33];
    // The copy keeps at most 32 characters, and upper-casing lets field letters match in either
    // case.
    std::snprintf(copy, sizeof copy, "%s", value);
    for (char* c = copy; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));

    unsigned port = 0x220, midi = 0x330;
    int irq = 7, dma8 = 1, dma16 = 5, type = 1;
    char* save = nullptr;
    for (char* field = strtok_r(copy, " \t", &save); field != nullptr; field = strtok_r(nullptr, " \t", &save)) {
        int read = 1;
        switch (field[0]) {
            case 'A': read = std::sscanf(field, "A%03X", &port); break;
            case 'D': read = std::sscanf(field, "D%d", &dma8); break;
            case 'H': read = std::sscanf(field, "H%d", &dma16); break;
            case 'I': read = std::sscanf(field, "I%d", &irq); break;
            case 'P': read = std::sscanf(field, "P%03X", &midi); break;
            case 'T': read = std::sscanf(field, "T%d", &type); break;
            default: break;
        }
        // A known letter whose value does not scan rejects the whole variable; unknown letters are
        // skipped.
        if (read != 1) return 0;
    }

    // "A240 I5 D1 H5 T6" gives type 6, the 16-bit stereo card on DMA 5; T3, T2, T4 or T5 pick the
    // other rows, and anything else picks the plain card on the 8-bit DMA.
    uint8_t card = kCardSoundBlaster, mode = 0;
    if (type >= 6) {
        card = kCardSoundBlaster16;
        mode = kSoundMode16Bit | kSoundModeStereo;
    } else if (type == 3) {
        card = kCardSoundBlaster201;
    } else if (type == 2 || type == 4 || type == 5) {
        card = kCardSoundBlasterPro;
        mode = kSoundModeStereo;
    }
    fill(record, card, mode, port, irq, (mode & kSoundMode16Bit) ? dma16 : dma8, 22050);
    return 1;
}

int detect_ultrasnd(SoundSetup* record) { return parse_ultrasnd(std::getenv("ULTRASND"), record); }

int detect_blaster(SoundSetup* record) { return parse_blaster(std::getenv("BLASTER"), record); }

int probe_pas_port(uint16_t port) {
    auto reg = static_cast<uint16_t>(port ^ 0x803);
    uint8_t b = probe_in(reg);
    // FFh means nothing answers; for port 388h the register is 388h ^ 803h = B8Bh. The card counts
    // as present only when the read after writing b with its top three bits flipped still gives b.
    if (b == 0xFF) return 0;
    probe_out(reg, static_cast<uint8_t>(b ^ 0xE0));
    return probe_in(reg) == b ? 1 : 0;
}

int detect_media_vision(SoundSetup* record) {
    RealModeRegisters r = {0xBC00, 0x3F3F, 0, 0};
    probe_interrupt(0x2F, &r);
    // On the empty machine the registers come back unchanged, so 3F3Fh ^ 0 ^ 0 fails this check.
    if ((r.bx ^ r.cx ^ r.dx) != 0x4D56) return 0;

    r = {0xBC04, 0, 0, 0};
    probe_interrupt(0x2F, &r);
    int irq = r.cx & 0xFF, dma = r.bx & 0xFF;

    for (uint16_t port : {0x388, 0x384, 0x38C, 0x288}) {
        if (probe_pas_port(port)) {
            fill(record, kCardProAudioSpectrum, kSoundModeStereo, port, irq, dma, 22050);
            return 1;
        }
    }
    return 0;
}

int probe_wss_port(uint16_t base) {
    auto index = static_cast<uint16_t>(base + 4), data = static_cast<uint16_t>(base + 5);
    // A set top bit, as on an empty bus, rejects the base before anything is written.
    if (probe_in(index) & 0x80) return 0;
    probe_out(index, 12);
    uint8_t kept = probe_in(data);
    probe_out(data, 0);
    // The index must still read 12, and the data register must still read the value kept before 0
    // was written.
    return probe_in(index) == 12 && probe_in(data) == kept ? 1 : 0;
}

int detect_wss(SoundSetup* record) {
    for (uint16_t base : {0x530, 0x604, 0xE80, 0xF40}) {
        if (probe_wss_port(base)) {
            fill(record, kCardWindowsSoundSystem, kSoundMode16Bit | kSoundModeStereo, base, 7, 1, 22050);
            return 1;
        }
    }
    return 0;
}

void detect_sound_card(SoundSetup* record) {
    if (detect_ultrasnd(record) || detect_media_vision(record) || detect_blaster(record) || detect_wss(record))
        return;
    fill(record, kCardNone, 0, 0, 0, 0, 0);
}
