// The sound card flow of setup: detection or the saved setup as the
// proposal, then card, port, IRQ, DMA and quality, and the test playback.
#pragma once

#include <cstdint>

#include "tools/setup/setup_program.h"

void sound_setup(SetupState* state);
// Writes the record, with the driver name of its card, to "SNDSETUP.CFG";
// 0, or 1 when it could not be written.
int save_sound_setup(SetupState* state);

// The menus built for each pass. A value that is not in the card's list
// highlights the first item.
void build_device_menu(MenuRecord* menu, const SoundCardEntry* cards, uint8_t card_id);
void build_port_menu(MenuRecord* menu, const SoundCardEntry& card, uint16_t port);
void build_irq_menu(MenuRecord* menu, const SoundCardEntry& card, uint16_t irq);
void build_dma_menu(MenuRecord* menu, const SoundCardEntry& card, uint16_t dma);
