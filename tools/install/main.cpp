// install: copies the game from the CD to the hard disk and checks it.
#include "platform/run_time.h"
#include "tools/install/install_program.h"
#include "tools/tui/terminal_needed.h"

int main() {
    require_terminal("install");
    static InstallState state;
    install_state_init(&state);
    rt_exit(install_main(&state));
}
