// The sound cards that setup offers, with each card's ports, IRQs and DMA
// channels and its highest mixing rate.
#pragma once

#include <cstdint>

constexpr int kSoundCardCount = 10;
constexpr uint16_t kListEnd = 0xFFFF;

struct SoundCardEntry {
    const char* driver;       // driver file name written into the record
    const char* name;         // menu item
    const char* description;  // help line
    uint8_t card_id;
    uint8_t mode;             // bit 0 16-bit, bit 1 stereo
    // The highlighted choices; a choice made in the menus becomes the
    // default for the rest of the run.
    uint16_t default_port;
    uint16_t default_irq;
    uint16_t default_dma;
    uint16_t max_rate;        // 0: no quality menu
    // Each list ends at kListEnd or at the end of its array.
    uint16_t ports[8];
    uint16_t irqs[16];
    uint16_t dmas[8];
};

// The table as the program starts with it.
extern const SoundCardEntry kSoundCardTable[kSoundCardCount];

// The number of values of a list.
int sound_list_length(const uint16_t* list, int capacity);

// Mixing rates of the quality menu, low to very high.
constexpr int kQualityRateCount = 5;
extern const uint16_t kQualityRates[kQualityRateCount];
