/*
 * Shows one line in a framed box on a fresh screen, on rows 10 to 12 and centred on the text, with
 * a shadow block behind it; it waits for a key only when asked.
 */
#include "tools/tui/message_box.h"

#include <cstring>

#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "tools/tui/text_mode.h"

void message_box(const char* text, int wait) {
    int length = static_cast<int>(std::strlen(text));
    int x = (kTextColumns - length) / 2;
    fresh_screen();
    fill_cells(x, 11, length + 3, 3, kCharShadow, kAttrBackground);
    fill_cells(x - 1, 10, length, 3, kCharShadow, kAttrBackground);
    draw_frame(x - 1, 10, length, 1, kAttrFrame);
    put_text_centered(11, text, kAttrFrame);
    if (wait != 0) GfxWaitForKey();
}
