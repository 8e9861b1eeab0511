// setup: configures the game's input device, sound card and data drive.
#include "platform/run_time.h"
#include "tools/setup/setup_program.h"

int main() {
    static SetupState state;
    setup_state_init(&state);
    rt_exit(setup_main(&state));
}
