/*
 * Holds the starting card table and the quality rates. Each row gives a driver file, menu texts,
 * card id, mode bits, default port, IRQ and DMA, a rate ceiling and three value lists, which the
 * sound menus turn into items.
 */
#include "tools/setup/sound_cards.h"

#define END kListEnd
#define SB_PORTS {0x210, 0x220, 0x230, 0x240, 0x250, 0x260, END}
#define PAS_PORTS {0x388, 0x384, 0x38C, 0x288, END}
#define PAS_IRQS {2, 3, 5, 7, 10, 11, 12, 13, 15, END}
#define PAS_DMAS {0, 1, 3, 5, 6, 7, END}

// The row index is what the device menu returns and what becomes sound_device; row 0 offers only
// port, IRQ and DMA 0, and rows with max_rate 0 skip the quality menu.
const SoundCardEntry kSoundCardTable[kSoundCardCount] = {
    {"NONE.DRV", "No sound", "Do not use any sound", 0, 0, 0, 0, 0, 0, {0, END}, {0, END}, {0, END}},
    {"SB.DRV", "Sound Blaster", "Plain Sound Blaster or compatible", 1, 0, 0x220, 7, 1, 22050, SB_PORTS,
     {2, 3, 5, 7, END}, {1, END}},
    {"SB.DRV", "Sound Blaster 2.01", "Sound Blaster 2.01 or compatible", 2, 0, 0x220, 7, 1, 44100, SB_PORTS,
     {2, 3, 5, 7, END}, {1, END}},
    {"SB.DRV", "Sound Blaster Pro", "Sound Blaster Pro, Sound Galaxy Pro or compatible", 3, 2, 0x220, 5, 1,
     22050, SB_PORTS, {2, 3, 5, 7, END}, {0, 1, 3, END}},
    {"SB.DRV", "Sound Blaster 16/16ASP", "Sound Blaster 16/16ASP, Wave Blaster or Sound Blaster AWE32", 4, 3,
     0x220, 5, 5, 44100, {0x220, 0x240, 0x260, 0x280, END}, {2, 5, 7, 10, END}, {0, 1, 3, 5, 6, 7, END}},
    {"PAS.DRV", "Pro Audio Spectrum", "Media Vision Pro Audio Spectrum or compatible", 5, 2, 0x388, 7, 1, 44100,
     PAS_PORTS, PAS_IRQS, PAS_DMAS},
    {"PAS.DRV", "Pro Audio Spectrum+", "Media Vision Pro Audio Spectrum Plus or compatible", 6, 2, 0x388, 7, 1,
     44100, PAS_PORTS, PAS_IRQS, PAS_DMAS},
    {"PAS.DRV", "Pro Audio Spectrum 16", "Pro Audio Spectrum 16, Logitech SoundMan 16 or compatible", 7, 3, 0x388,
     7, 1, 44100, PAS_PORTS, PAS_IRQS, PAS_DMAS},
    {"WSS.DRV", "Windows Sound System", "Windows Sound System, Audiotrix Pro or compatible", 8, 3, 0x530, 7, 1,
     44100, {0x530, 0x604, 0xE80, 0xF40, END}, {7, 9, 10, 11, END}, {0, 1, 3, END}},
    {"GUS.DRV", "Gravis UltraSound", "Advanced Gravis UltraSound, UltraSound Max or compatible", 9, 3, 0x220, 11, 1,
     0, SB_PORTS, {2, 3, 5, 7, 11, 12, 15, END}, {1, 3, 5, 6, 7, END}},
};

#undef END
#undef SB_PORTS
#undef PAS_PORTS
#undef PAS_IRQS
#undef PAS_DMAS

// Indexed by the quality menu's item; sound_setup lowers the chosen rate to the card's max_rate.
const uint16_t kQualityRates[kQualityRateCount] = {16000, 19025, 22050, 33075, 44100};

// Counts values before kListEnd, never past capacity: SB_PORTS gives 6, and a list filling all of
// its array gives its capacity.
int sound_list_length(const uint16_t* list, int capacity) {
    int n = 0;
    while (n < capacity && list[n] != kListEnd) ++n;
    return n;
}
