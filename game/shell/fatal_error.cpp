#include "game/shell/fatal_error.h"

#include <cstdio>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/run_time.h"
#include "platform/text_screen.h"

namespace {

const char* const kMessages[20] = {
    "Error opening FLI/FLC file",
    "Error opening PCX file",
    "Error initializing svga/vesa graphics card",
    "Error, Mouse (or Mouse driver) not present",
    "Error, Joystick not present",
    "Error opening file",
    "Error, bad or not existing configuration file",
    "Error loading font",
    "Error allocating virtual pages.Too little memory avaliable",
    "Error allocating mouse cursor",
    "Error accessing disk",
    "Error allocating ideas",
    "Error loading bmp image",
    "Error saving video page",
    "Error configuring sound",
    "Error reading sound module",
    "Error initializing system",
    "Error allocating memory",
    "Error opening library",
    "Error accessing CD or DALVEK CD Rom disk not in drive",
};

char g_last_detail[128];
FatalErrorSteps g_steps = {};

void wait_for_bios_key() {
    bios_flush_keys();
    GfxWaitForKey();
    bios_flush_keys();
}

}  // namespace

const char* fatal_error_message(int code) {
    if (code < 1 || code > 20) return "";
    return kMessages[code - 1];
}

const char* fatal_error_last_detail() { return g_last_detail; }

void set_fatal_error_steps(const FatalErrorSteps& steps) { g_steps = steps; }

void fatal_error(int code, const char* detail) {
    std::snprintf(g_last_detail, sizeof g_last_detail, "%s", detail != nullptr ? detail : "");

    char message[124];
    std::snprintf(message, sizeof message, "%s.", fatal_error_message(code));

    // A fatal error raised by an undo step lands here again; the stage flags
    // are cleared before each undo, so this finishes the remaining ones.
    if (g_steps.close_all != nullptr) g_steps.close_all();
    GfxWriteText(message, static_cast<int>(std::strlen(message)));
    GfxShowTextCursor(0);
    // The screen is cleared after the key and may be nowhere to be seen
    // (output redirected, started from a launcher): the message also goes
    // to stderr, which a terminal shows once the screen is given back.
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    if (platform_keys_can_come()) {
        if (g_steps.wait_for_key != nullptr) {
            g_steps.wait_for_key();
        } else {
            wait_for_bios_key();
        }
    }

    GfxClearPage();
    GfxSetTextAttribute(7, 0);
    GfxSetTextCursor(0, 0);
    GfxShowTextCursor(1);
    rt_exit(0);
}
