/*
 * Drives the setup program. The state is zeroed and filled with the fixed menus and a writable
 * copy of the card table, the general setup file supplies the starting choices, and the main menu
 * loops until exit or save. Menu results go straight into the state, and the sound submenus edit
 * the sound record and the card copy. Saving writes the sound file first, only when the sound
 * menus were entered, then the general file, and warnings come only after both succeed.
 */
#include "tools/setup/setup_program.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos_files.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "tools/setup/general_setup_file.h"
#include "tools/setup/sound_menus.h"
#include "tools/tui/message_box.h"
#include "tools/tui/text_mode.h"

namespace {

const TuiProgram kSetupProgram = {"DALVEK in the Quellmark - Setup 1.00",
                                  "Input device, sound card and CD Rom drive", "", ""};

constexpr int kInputDefault = 0;
constexpr int kCdDefault = 1;  // D:
// Item i of the CD menu is drive 'C' + i, so index 10 is M:; the same count bounds the drive
// letter read from the file.
constexpr int kCdDrives = 11;  // C: to M:
// A longer file is parsed from its first 64 KiB only.
constexpr size_t kGeneralSetupMaxRead = 64 * 1024;

void init_fixed_menus(SetupState* s) {
    MenuRecord* m = &s->main_menu;
    menu_clear(m);
    menu_set_title(m, "Main Menu");
    menu_set_item(m, 0, "Select input device", "Select input device (Mouse,Joystick)");
    menu_set_item(m, 1, "Select sound device", "Select Music and Digital sound device");
    menu_set_item(m, 2, "Select CD Rom drive", "Select the CD Rom disk drive to use to play game");
    menu_set_item(m, 3, "Exit without saving", "Exit to DOS without saving new settings");
    menu_set_item(m, 4, "Save and Exit", "Save SETUP files and exit to DOS");
    m->selected = 0;

    m = &s->input_menu;
    menu_clear(m);
    menu_set_title(m, "Input device Menu");
    menu_set_item(m, 0, "Mouse + keyboard", "Select Mouse as input device");
    menu_set_item(m, 1, "Mouse + Joystick + keyboard", "Select Mouse and Joystick as input devices");
    m->selected = 1;

    m = &s->cd_menu;
    menu_clear(m);
    menu_set_title(m, "CD Rom Menu");
    for (int i = 0; i < kCdDrives; ++i) {
        char item[32], help[80];
        std::snprintf(item, sizeof item, "Drive %c:", 'C' + i);
        std::snprintf(help, sizeof help, "Select %c: as CD Rom disk drive to play game", 'C' + i);
        menu_set_item(m, i, item, help);
    }
    m->selected = 1;

    m = &s->autodetect_menu;
    menu_clear(m);
    menu_set_title(m, "AutoDetect Menu");
    menu_set_item(m, 0, "Autodetect", "Use Autodetect to select sound card parameters");
    menu_set_item(m, 1, "Manual selection", "Manually set up parameters to select sound card");
    m->selected = 0;

    m = &s->test_menu;
    menu_clear(m);
    menu_set_title(m, "Test Music Menu");
    menu_set_item(m, 0, "Test Music", "Test music for selected sound card (on some systems may crash)");
    menu_set_item(m, 1, "Select Sound Card again", "Go back to sound card selection");
    menu_set_item(m, 2, "Accept Sound Card Parameters", "Accept sound card parameters and go back to main menu");
    m->selected = 0;

    m = &s->quality_menu;
    menu_clear(m);
    menu_set_title(m, "Select Sound Quality");
    menu_set_item(m, 0, "Low Quality", "Select Low Quality for sound");
    menu_set_item(m, 1, "Medium Quality", "Select Medium Quality for sound");
    menu_set_item(m, 2, "Normal Quality", "Select Normal Quality for sound");
    menu_set_item(m, 3, "High Quality", "Select High Quality for sound (486 CPU or higher)");
    menu_set_item(m, 4, "Very High Quality", "Select Very High Quality for sound (Pentium CPU or higher)");
    m->selected = 2;
}

// Shows a message and waits for a key.
void tell(const char* text) { message_box(text, 1); }

}  // namespace

void setup_state_init(SetupState* state) {
    // Zeroing first leaves every menu record, the sound record and the flags empty before the
    // fixed menus are filled in.
    std::memset(state, 0, sizeof *state);
    // The cards are copied so the sound menus can change each card's defaults for the rest of the
    // run without touching the constant table.
    for (int i = 0; i < kSoundCardCount; ++i) state->cards[i] = kSoundCardTable[i];
    init_fixed_menus(state);
    state->cd_index = kCdDefault;
    tui_set_program(kSetupProgram);
}

int mouse_present() { return mouse_driver_present() ? 1 : 0; }

void read_general_setup(SetupState* state) {
    // The fields are reset first so that a missing file leaves the documented defaults.
    state->sound_menus_entered = false;
    state->input_index = kInputDefault;
    state->cd_index = kCdDefault;
    state->sound_device = 0;

    FILE* file = dos_fopen(kGeneralSetupPath, "rb");
    if (file != nullptr) {
        std::string text(kGeneralSetupMaxRead, '\0');
        // The string shrinks to the bytes actually read, so the parser never sees the padding
        // zeros.
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
        GeneralSetupFields fields = parse_general_setup(text);
        // Values that name no menu item fall back to the defaults; the game
        // takes the drive letter in either case, and so does setup.
        if (fields.has_input && (fields.input == 0 || fields.input == 1)) state->input_index = fields.input;
        if (fields.has_letter) {
            // Either case maps to the same drive: 'e' becomes 'E' - 'C' = 2, which is E:; a letter
            // outside C to M keeps D:.
            int index = std::toupper(static_cast<unsigned char>(fields.letter)) - 'C';
            if (index >= 0 && index < kCdDrives) state->cd_index = index;
        }
        // A sound value outside the int16 range is held at its nearest end rather than wrapped.
        if (fields.has_sound)
            state->sound_device = static_cast<int16_t>(fields.sound > INT16_MAX   ? INT16_MAX
                                                       : fields.sound < INT16_MIN ? INT16_MIN
                                                                                  : fields.sound);
    }
    // The menus open with the loaded choices highlighted, replacing the highlights set by
    // init_fixed_menus.
    state->input_menu.selected = state->input_index;
    state->cd_menu.selected = state->cd_index;
}

// Any nonzero result from dos_replace_file becomes 1, which setup_main reports as a failed save.
int write_general_setup(const SetupState& state) {
    std::string text = format_general_setup(state.input_index, state.cd_index, state.sound_device);
    // Replaced whole, so that a crash never leaves the game a file cut short.
    return dos_replace_file(kGeneralSetupPath, text.data(), static_cast<uint32_t>(text.size())) == 0 ? 0 : 1;
}

int setup_main(SetupState* state) {
    GfxInitExtenderServices();
    read_general_setup(state);

    int choice;
    for (;;) {
        // run_menu_screen returns the item index; items 3 and 4 end the loop, and choice keeps
        // whichever of them did.
        choice = run_menu_screen(&state->main_menu);
        if (choice == kMainInput) state->input_index = run_menu_screen(&state->input_menu);
        if (choice == kMainSound) sound_setup(state);
        if (choice == kMainCdRom) state->cd_index = run_menu_screen(&state->cd_menu);
        if (choice == kMainExit || choice == kMainSave) break;
    }
    set_text_mode();

    // Exit leaves both files on disk as they were.
    if (choice == kMainExit) {
        tell("Setup File not saved");
        set_text_mode();
        return 0;
    }

    // A file that cannot be written must not be reported as saved.
    if ((state->sound_menus_entered && save_sound_setup(state) != 0) || write_general_setup(*state) != 0) {
        // Because of the short-circuit, a failed sound save skips the general file, and the
        // general file is written whether or not the sound menus were entered.
        tell("Error creating setup file");
        set_text_mode();
        return 1;
    }
    // Warnings come only after a successful save and never change the exit code 0.
    if (!mouse_present()) tell("Warning: MOUSE DRIVER not found in memory");
    if (state->input_index == 1 && !joystick_present()) tell("Warning: JOYSTICK not found or not connected");
    tell("Be sure your MOUSE DRIVER is loaded into memory before running DALVEK");
    tell("Setup File saved");
    set_text_mode();
    return 0;
}
