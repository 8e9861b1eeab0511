// Sound-card detection: the UltraSound variable, the Media Vision driver
// and ports, the Sound Blaster variable, then the Windows Sound System
// codec. The first that succeeds fills the record as a proposal for the
// menus.
#pragma once

#include <cstdint>

#include "kits/sound/sound_kit.h"

// Runs the four detectors in order; when none finds a card, card id, mode,
// port, IRQ, DMA and rate are all 0. The driver name is left alone.
void detect_sound_card(SoundSetup* record);

// Each returns 1 with the record filled, or 0 with the record untouched.
int detect_ultrasnd(SoundSetup* record);
int detect_media_vision(SoundSetup* record);
int detect_blaster(SoundSetup* record);
int detect_wss(SoundSetup* record);

// The variables' readers, on a value (null: not set).
int parse_ultrasnd(const char* value, SoundSetup* record);
int parse_blaster(const char* value, SoundSetup* record);

int probe_pas_port(uint16_t port);
int probe_wss_port(uint16_t base);
