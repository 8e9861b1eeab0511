// setup: configures the game's input device, sound card and data drive.
#include "platform/run_time.h"
#include "tools/setup/setup_program.h"
#include "tools/tui/terminal_needed.h"

int main() {
    require_terminal("setup");
    static SetupState state;
    setup_state_init(&state);
    rt_exit(setup_main(&state));
}
