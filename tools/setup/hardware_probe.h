// The port and real-mode interrupt access that sound-card detection needs.
// This host has neither: by default every port reads FFh (an empty bus),
// writes go nowhere and an interrupt returns its registers unchanged, so
// every probe answers "not found". Tests install a model of a card.
#pragma once

#include <cstdint>

struct RealModeRegisters {
    uint16_t ax, bx, cx, dx;
};

struct HardwareProbe {
    uint8_t (*port_in)(uint16_t port);
    void (*port_out)(uint16_t port, uint8_t value);
    void (*real_mode_interrupt)(uint8_t number, RealModeRegisters* registers);
};

// Installs a model; null puts the empty machine back.
void hardware_probe_set(const HardwareProbe* probe);

uint8_t probe_in(uint16_t port);
void probe_out(uint16_t port, uint8_t value);
void probe_interrupt(uint8_t number, RealModeRegisters* registers);
