// The test playback of setup: "testmus.dsm", then "test1.wav" and
// "test2.wav", through the sound kit with the record being edited.
#pragma once

#include <cstdint>

#include "kits/sound/sound_module.h"
#include "tools/setup/setup_program.h"

// Plays the test; leaves the Test Music Menu on "Select Sound Card again"
// when something failed, else on "Accept Sound Card Parameters".
void test_music(SetupState* state);
// The timer callback: polls the kit unless a poll is running.
void test_music_tick();

// How long a sample may keep its voice busy: its length at its own rate
// plus two seconds. A card on a wrong IRQ never ends the voice.
uint64_t sample_wait_limit_us(const DsmSample* sample);
