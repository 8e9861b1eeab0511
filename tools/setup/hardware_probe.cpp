/*
 * Routes every port read, port write and real-mode interrupt through one installed table of
 * function pointers, which starts as, and falls back to, a machine where reads give FFh and
 * nothing else happens.
 */
#include "tools/setup/hardware_probe.h"

namespace {

uint8_t empty_in(uint16_t) { return 0xFF; }
void empty_out(uint16_t, uint8_t) {}
void empty_interrupt(uint8_t, RealModeRegisters*) {}

const HardwareProbe kEmptyMachine = {empty_in, empty_out, empty_interrupt};
const HardwareProbe* g_probe = &kEmptyMachine;

}  // namespace

void hardware_probe_set(const HardwareProbe* probe) { g_probe = probe != nullptr ? probe : &kEmptyMachine; }

uint8_t probe_in(uint16_t port) { return g_probe->port_in(port); }

void probe_out(uint16_t port, uint8_t value) { g_probe->port_out(port, value); }

void probe_interrupt(uint8_t number, RealModeRegisters* registers) { g_probe->real_mode_interrupt(number, registers); }
