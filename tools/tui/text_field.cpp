/*
 * Edits one line held in an 80-byte buffer padded with blanks: count is the text's length, cursor
 * the edit position, and n the visible width, capped at 80. Keys are polled with the platform
 * idling between polls. Only a change redraws the n visible cells, and Enter returns the first
 * count bytes.
 */
#include "tools/tui/text_field.h"

#include <algorithm>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "platform/timer.h"
#include "tools/tui/keys.h"
#include "tools/tui/text_mode.h"

namespace {

constexpr int kLine = 80;

enum : uint8_t { kScanLeftArrow = 75, kScanRightArrow = 77, kScanDeleteKey = 83 };

void draw_field(const char* line, int n, int row, int column) {
    for (int i = 0; i < n; ++i) {
        char cell[2] = {line[i], '\0'};
        put_text(column + i, row, cell, kAttrHeader);
    }
}

// Waits for a key: its character, and its scan code in *scan.
int wait_key(uint8_t* scan) {
    for (;;) {
        int character = GfxPollKey(scan);
        if (character >= 0) return character;
        platform_idle();
    }
}

}  // namespace

void edit_text_field(std::string* out, int maximum, int row, int column, int colour, int background,
                     const char* default_text) {
    int n = std::clamp(maximum, 0, kLine);
    char line[kLine];
    std::memset(line, ' ', sizeof line);
    // A default longer than n is kept whole but only its first n characters are shown, and typing
    // stays blocked until deletions bring count below n.
    int count = static_cast<int>(strnlen(default_text, kLine));
    std::memcpy(line, default_text, static_cast<size_t>(count));
    int cursor = std::min(count, n);
    out->clear();

    GfxSetTextAttribute(colour, background);
    GfxSetTextCursor(row, column + cursor);
    GfxShowTextCursor(1);
    draw_field(line, n, row, column);

    for (;;) {
        GfxSetTextCursor(row, column + cursor);
        uint8_t scan = 0;
        int character = wait_key(&scan);
        if (character == kKeyEnter) break;
        if (character == kKeyEsc) abort_by_user();

        bool changed = false;
        if (character == 0) {
            if (scan == kScanLeftArrow) {
                cursor = cursor > 1 ? cursor - 1 : 0;
            } else if (scan == kScanRightArrow) {
                // The cursor never passes the text's end or the last visible cell: with n = 10 and
                // count 4, pressing right stops at 4.
                cursor = std::max(0, std::min({cursor + 1, count, n - 1}));
            } else if (scan == kScanDeleteKey && cursor < count) {
                // Shifting the rest of the buffer left over the deleted cell and blanking the last
                // byte keeps the padding intact.
                std::memmove(line + cursor, line + cursor + 1, static_cast<size_t>(kLine - cursor - 1));
                line[kLine - 1] = ' ';
                --count;
                changed = true;
            }
        } else if (character == kKeyBackspace) {
            if (cursor > 0) {
                --cursor;
                std::memmove(line + cursor, line + cursor + 1, static_cast<size_t>(kLine - cursor - 1));
                line[kLine - 1] = ' ';
                --count;
                changed = true;
            }
        } else if (character >= 33 && character <= 254 && count < n) {
            std::memmove(line + cursor + 1, line + cursor, static_cast<size_t>(kLine - cursor - 1));
            line[cursor] = static_cast<char>(character);
            count = std::min(count + 1, kLine);
            // With n = 5 and four characters already typed, the fifth leaves the cursor on cell 4,
            // the last visible cell, not past it.
            cursor = std::min({cursor + 1, n - 1, count});
            changed = true;
        }
        if (changed) draw_field(line, n, row, column);
    }
    out->assign(line, static_cast<size_t>(std::max(count, 0)));
}
