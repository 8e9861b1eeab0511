/*
 * Writes the missing-driver message line by line on a cleared text screen when no mouse driver
 * answers.
 */
#include "tools/pokedev/mouse_check.h"

#include <cstring>

#include "platform/pointer.h"
#include "platform/text_screen.h"

int pokedev_main() {
    text_screen_reset();
    text_screen_set_active(true);
    if (mouse_driver_present()) return 0;

    // Line ends move the cursor to the next row, as the console does.
    const char* text = kMouseMissingText;
    int row = 0;
    // The message starts with "\n", so row 0 gets an empty write, the text lands on row 1 and the
    // cursor ends on row 2.
    while (*text != '\0') {
        const char* end = std::strchr(text, '\n');
        int length = end != nullptr ? static_cast<int>(end - text) : static_cast<int>(std::strlen(text));
        GfxSetTextCursor(row, 0);
        GfxWriteText(text, length);
        text += length;
        if (*text == '\n') {
            ++text;
            ++row;
        }
    }
    GfxSetTextCursor(row, 0);
    return 1;
}
