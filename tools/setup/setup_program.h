// The setup program: input device, sound card and CD drive, written to
// "GENSETUP.CFG" and "SNDSETUP.CFG" for the game.
#pragma once

#include <cstdint>

#include "kits/sound/sound_kit.h"
#include "tools/setup/sound_cards.h"
#include "tools/tui/menu.h"

constexpr const char* kSoundSetupPath = "SNDSETUP.CFG";

struct SetupState {
    int32_t input_index;        // 0 mouse and keyboard, 1 with joystick
    int32_t cd_index;           // 0 = C: ... 10 = M:
    int16_t sound_device;       // row of the card table, 0 = no sound
    bool sound_menus_entered;
    SoundSetup record;          // the sound setup being edited
    SoundCardEntry cards[kSoundCardCount];

    // Menus that keep their highlight for the whole run.
    MenuRecord main_menu;
    MenuRecord input_menu;
    MenuRecord cd_menu;
    MenuRecord autodetect_menu;
    MenuRecord test_menu;
    MenuRecord quality_menu;
    // Menus built afresh for each pass.
    MenuRecord device_menu;
    MenuRecord port_menu;
    MenuRecord irq_menu;
    MenuRecord dma_menu;
};

enum : int {
    kMainInput = 0, kMainSound = 1, kMainCdRom = 2, kMainExit = 3, kMainSave = 4,
    kTestPlay = 0, kTestSelectAgain = 1, kTestAccept = 2,
};

// The state as the program starts: the menus, the card table, the banner.
void setup_state_init(SetupState* state);

// The whole program; returns its exit code (Esc in a menu ends the process
// with code 0 at once).
int setup_main(SetupState* state);

// Reads "GENSETUP.CFG" from the current directory; without it: mouse and
// keyboard, drive D:, no sound. Values out of range fall back to these.
void read_general_setup(SetupState* state);
// 0, or 1 when the file cannot be written.
int write_general_setup(const SetupState& state);

// 1 when a mouse driver answers.
int mouse_present();
