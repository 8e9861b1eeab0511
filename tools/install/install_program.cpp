/*
 * Runs the installer. The steps are the CD drive menu, the processor menu, entering the target
 * directory, and the installation menu; then all 20 files are copied, or the first error is
 * reported. The state holds the menus and the choices made, and install_state_init must fill it
 * before install_main runs. Every path ends by putting the screen back in text mode and returns 0.
 */
#include "tools/install/install_program.h"

#include <cstdio>

#include "kits/graphics/gfx_modes.h"
#include "platform/platform.h"
#include "tools/install/copy_verify.h"
#include "tools/install/destination.h"
#include "tools/install/target_directory.h"
#include "tools/tui/message_box.h"
#include "tools/tui/text_field.h"
#include "tools/tui/text_mode.h"

namespace {

const TuiProgram kInstallProgram = {"DALVEK in the Quellmark - Install 1.00",
                                    "Installation from CD Rom to Hard Disk", "OK", "Exit"};

constexpr int kCdDrives = 11;  // C: to M:
constexpr int kFieldWidth = 58;

void init_menus(InstallState* s) {
    MenuRecord* m = &s->cd_menu;
    menu_clear(m);
    menu_set_title(m, "CD Rom Menu");
    for (int i = 0; i < kCdDrives; ++i) {
        char item[32], help[80];
        std::snprintf(item, sizeof item, "Drive %c:", 'C' + i);
        std::snprintf(help, sizeof help, "Install program from CD Rom disk drive %c:", 'C' + i);
        menu_set_item(m, i, item, help);
    }
    // The highlight starts at index 1, which is Drive D:.
    m->selected = 1;

    m = &s->cpu_menu;
    menu_clear(m);
    menu_set_title(m, "Cpu Menu");
    menu_set_item(m, 0, "80486 CPU", "Optimized Code for 80486 CPU");
    menu_set_item(m, 1, "Pentium CPU", "Optimized Code for Pentium CPU");
    m->selected = 0;

    m = &s->installation_menu;
    menu_clear(m);
    menu_set_title(m, "Installation Menu");
    menu_set_item(m, 0, "Exit without installing program", "Abort installation and come back to DOS");
    menu_set_item(m, 1, "Install program on Hard Disk ",
                  "Install program files from CD drive to HD drive (8 MBs required)");
    // The highlight starts on the install item, so pressing Enter at once goes ahead with the
    // install.
    m->selected = 1;
}

void tell(const std::string& text) { message_box(text.c_str(), 1); }

// After every reset to text mode the graphics kit takes the mode as its
// own, so that its state matches the screen.
void adopt_text_mode() { GfxSetVideoMode(kGfxModeAdopt); }

}  // namespace

void install_state_init(InstallState* state) {
    state->cd_index = 1;
    state->cpu = kCpu486;
    state->target.clear();
    init_menus(state);
    tui_set_program(kInstallProgram);
    // Registers adopt_text_mode to run after every reset to text mode.
    tui_set_after_text_mode(adopt_text_mode);
}

bool enter_directory(InstallState* state) {
    fresh_screen();
    fill_cells(10, 14, 60, 3, kCharShadow, kAttrBackground);
    draw_titled_frame(10, 14, kFieldWidth, 1, kAttrFrame);
    put_text(11, 15, "                Installation on directory:                ", kAttrBar);

    std::string typed;
    // Editing repeats until the text is not empty, so pressing Enter on a cleared field just opens
    // the editor again.
    do {
        edit_text_field(&typed, kFieldWidth, 17, 11, 15, 0, kDefaultTargetDirectory);
    } while (typed.empty());

    // A name that cannot be parsed returns false, and the caller shows the error; state->target is
    // then whatever the parse left there.
    if (!parse_target_directory(typed, &state->target)) return false;
    set_text_mode();
    return true;
}

std::string install_files(const InstallState& state) {
    fresh_screen();
    std::string error = prepare_destination(state.target, state.cd_index);
    if (!error.empty()) return error;
    // Draws the empty bar before the first copy, so the box shows from step 0.
    show_progress(0);
    char cd_letter = static_cast<char>('C' + state.cd_index);
    // Stops at the first file that fails; files copied before it stay on the disk.
    for (int step = 1; step <= kInstallSteps; ++step) {
        InstallFile file = install_file(step, state.cpu);
        error = copy_and_verify(cd_letter, state.target, file.source, step, file.installed_as);
        if (!error.empty()) return error;
    }
    return "";
}

std::string directory_line(const char* before, const std::string& target, const char* after) {
    // Targets longer than 15 characters are cut to 15 and end in "...": for example,
    // "C:\GAMES\DALVEK\NEW" is shown as "C:\GAMES\DALVEK...".
    std::string shown = target.size() > 15 ? target.substr(0, 15) + "..." : target;
    return before + shown + after;
}

void show_closing_messages(const std::string& target) {
    tell("Program installation complete");
    tell("Be sure that MOUSE DRIVER is loaded into memory before starting game");
    tell(directory_line("Run SETUP from directory ", target, " to configure game"));
    tell(directory_line("Run DALVEK from directory ", target, " to see intro and to play game"));
    tell(directory_line("Run PLAY from directory ", target, " to play game skipping intro"));
    tell("See the READ.ME file for last minute changes");
}

int install_main(InstallState* state) {
    GfxInitExtenderServices();
    // The index of the chosen menu item becomes the CD index, so the item "Drive E:" at index 2
    // gives 'C' + 2.
    state->cd_index = run_menu_screen(&state->cd_menu);
    // Index 1 is the Pentium item; any other result means 486.
    state->cpu = run_menu_screen(&state->cpu_menu) == 1 ? kCpuPentium : kCpu486;
    if (!enter_directory(state)) {
        tell("Error in directory name");
        set_text_mode();
        return 0;
    }

    // Any result other than kInstallExit starts the install.
    if (run_menu_screen(&state->installation_menu) == kInstallExit) {
        tell("Installation aborted by user");
    } else {
        std::string error = install_files(*state);
        if (!error.empty()) {
            tell(error);
            set_text_mode();
            return 0;
        }
        show_closing_messages(state->target);
    }
    set_text_mode();
    return 0;
}
