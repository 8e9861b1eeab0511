// pokedev: exit code 0 when a mouse driver is loaded, 1 when none is.
#include <cstdio>

#include "platform/platform.h"
#include "platform/test_output.h"
#include "tools/pokedev/mouse_check.h"

int main() {
    platform_start();
    int code = pokedev_main();
    platform_shutdown();
    // Scripts that start the game read the code; a person reads the text.
    if (code != 0) {
        std::fputs(kMouseMissingText, stdout);
        std::fflush(stdout);
    }
    return test_output_exit_code(code);
}
