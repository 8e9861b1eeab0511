/*
 * Shows the emulated text screen on the host terminal through ncurses and turns terminal input
 * into keyboard events. terminal_start only registers a pump hook. The terminal is taken (ncurses
 * screen, colours, fatal-signal handlers, stderr held in a temporary file) at the first pump after
 * the text screen's generation moves on from the one seen at start. After that each pump reads
 * every waiting key and redraws when the generation changes or a full redraw is due. Drawing maps
 * the 16 DAC text colours by one of the colour modes and fits 25 rows into a shorter terminal.
 * terminal_stop gives everything back.
 */
#include "platform/terminal.h"

// Has to be defined before the ncurses header so that get_wch, cchar_t and mvadd_wch are declared.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/timer.h"

namespace {

// After an Esc, ncurses waits this long for the rest of a sequence. read_keys relies on it to tell
// a lone Esc from Alt and a key.
constexpr int kEscDelayMs = 25;

// kNone shows non-black backgrounds in reverse video. kBasic uses 8 colours plus bold. kNearest
// uses the 16 standard colours. kCustom redefines terminal colours 16 to 31 to match the DAC.
enum class ColourMode { kNone, kBasic, kNearest, kCustom };

struct Terminal {
    bool wanted = false;      // terminal_start() was called
    bool active = false;      // ncurses owns the terminal
    SCREEN* screen = nullptr;
    // start_generation is the text screen's generation when terminal_start ran. drawn_generation
    // is the last one drawn. redraw_all forces a full repaint after a resize or a DAC change.
    uint32_t start_generation = 0;
    uint32_t drawn_generation = 0;
    bool redraw_all = false;
    bool utf8 = false;
    ColourMode colour_mode = ColourMode::kNone;
    DacColour applied_dac[16] = {};
    bool dac_applied = false;
    short fg_colour[16] = {};  // ncurses colour of each text colour
    bool fg_bold[16] = {};
    // Only 8 backgrounds, because the background takes bits 4 to 6 of the attribute.
    short bg_colour[8] = {};
};

Terminal g_term;

// Given back from a signal handler, where ncurses cannot be called: the
// terminal modes from before and the terminfo strings that leave the
// full-screen mode, taken while it was safe.
struct termios g_saved_modes;
// The leave sequence is built from terminfo while ncurses is usable, so the signal handler only
// has to write() it.
bool g_have_saved_modes = false;
char g_leave_sequence[256];
size_t g_leave_length = 0;

// The handler puts the terminal back and then raises the same signal again under its previous
// action.
constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
struct sigaction g_previous_actions[kSignalCount];

// tigetstr gives null for an absent capability and -1 for one that is not a string. A capability
// that would not fit whole, leaving one byte spare, is skipped rather than cut.
void append_capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
    size_t length = std::strlen(value);
    if (g_leave_length + length >= sizeof g_leave_sequence) return;
    std::memcpy(g_leave_sequence + g_leave_length, value, length);
    g_leave_length += length;
}

// While the terminal shows the text screen, what is written to a stderr on
// the same terminal (by the program or a library) is held in a temporary
// file and written out once the terminal is given back: it neither garbles
// the screen nor is lost.
int g_saved_stderr = -1;
FILE* g_held_stderr = nullptr;
int g_held_stderr_fd = -1;  // for the signal handler

// Only a stderr that is a terminal is held. The flush sends anything already buffered to the real
// terminal first. If dup or dup2 fails, everything is undone and stderr stays where it was.
void hold_stderr() {
    if (!isatty(STDERR_FILENO)) return;
    g_held_stderr = std::tmpfile();
    if (g_held_stderr == nullptr) return;
    std::fflush(stderr);
    g_held_stderr_fd = fileno(g_held_stderr);
    g_saved_stderr = dup(STDERR_FILENO);
    if (g_saved_stderr < 0 || dup2(g_held_stderr_fd, STDERR_FILENO) < 0) {
        if (g_saved_stderr >= 0) close(g_saved_stderr);
        g_saved_stderr = -1;
        std::fclose(g_held_stderr);
        g_held_stderr = nullptr;
        g_held_stderr_fd = -1;
    }
}

// The flush puts everything in the temporary file before the descriptor is switched back. The held
// text is then copied to the restored stderr from the beginning.
void release_stderr() {
    if (g_saved_stderr < 0) return;
    std::fflush(stderr);
    dup2(g_saved_stderr, STDERR_FILENO);
    close(g_saved_stderr);
    g_saved_stderr = -1;
    std::rewind(g_held_stderr);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, g_held_stderr)) > 0) std::fwrite(buffer, 1, got, stderr);
    std::fclose(g_held_stderr);
    g_held_stderr = nullptr;
    g_held_stderr_fd = -1;
}

// Uses only descriptor calls, no stdio and no ncurses. pread reads at an explicit offset, so the
// held file's stream position does not matter.
void on_fatal_signal(int signal_number) {
    // The report of the crash goes to the real stderr.
    if (g_saved_stderr >= 0) dup2(g_saved_stderr, STDERR_FILENO);
    if (g_leave_length > 0) {
        ssize_t ignored = write(STDOUT_FILENO, g_leave_sequence, g_leave_length);
        (void)ignored;
    }
    if (g_have_saved_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
    // What was held (a fatal report among it) is not lost with the screen.
    if (g_saved_stderr >= 0 && g_held_stderr_fd >= 0) {
        char buffer[1024];
        off_t at = 0;
        ssize_t got;
        while ((got = pread(g_held_stderr_fd, buffer, sizeof buffer, at)) > 0) {
            ssize_t ignored = write(STDERR_FILENO, buffer, static_cast<size_t>(got));
            (void)ignored;
            at += got;
        }
    }
    // Putting back the action from before catch_fatal_signals, rather than the default that
    // SA_RESETHAND leaves, lets the re-raised signal end the process as it would have without the
    // terminal.
    for (int i = 0; i < kSignalCount; ++i)
        if (kFatalSignals[i] == signal_number) sigaction(signal_number, &g_previous_actions[i], nullptr);
    raise(signal_number);
}

void catch_fatal_signals() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &action, &g_previous_actions[i]);
}

void release_fatal_signals() {
    for (int i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &g_previous_actions[i], nullptr);
}

// Reference colours of the terminal's standard palette, in DAC steps.
DacColour standard_colour(int index) {
    // Bit 0 is red, bit 1 green, bit 2 blue. Normal colours use 42 and 0; bright ones use 63 and
    // 21. Index 3 gives (42,42,0), dark yellow; index 12 gives (21,21,63), bright blue.
    bool red = index & 1, green = index & 2, blue = index & 4;
    uint8_t on = index < 8 ? 42 : 63, off = index < 8 ? 0 : 21;
    return {red ? on : off, green ? on : off, blue ? on : off};
}

// Text colour i in ncurses numbering when the terminal's palette is our own.
short custom_colour(int text_colour) { return static_cast<short>(16 + text_colour); }

// Custom and nearest need pair index 128 (fg 15, bg 7: 1 + 120 + 7), so more than 128 pairs.
// Custom also needs colours 16 to 31. Basic pairs go up to 7 * 8 + 7 = 63, so 64 pairs are enough.
void choose_colours() {
    g_term.colour_mode = ColourMode::kNone;
    if (!has_colors() || start_color() == ERR) return;
    if (COLOR_PAIRS > 128 && COLORS >= 32 && can_change_color())
        g_term.colour_mode = ColourMode::kCustom;
    else if (COLOR_PAIRS > 128 && COLORS >= 16)
        g_term.colour_mode = ColourMode::kNearest;
    else if (COLOR_PAIRS >= 64 && COLORS >= 8)
        g_term.colour_mode = ColourMode::kBasic;
}

int pair_of(int foreground, int background) {
    // In basic mode the pair comes from the chosen terminal colours: terminal fg 3 on bg 1 gives
    // 25. Otherwise it comes from the text colours: fg 14 on bg 1 gives 1 + 112 + 1 = 114.
    if (g_term.colour_mode == ColourMode::kBasic) return (g_term.fg_colour[foreground] & 7) * 8 + g_term.bg_colour[background];
    return 1 + foreground * 8 + background;
}

// Follows the DAC: new colours or new nearest matches, and the pairs.
void apply_dac() {
    DacColour dac[16];
    for (int i = 0; i < 16; ++i) dac[i] = text_screen_dac(i);
    if (g_term.dac_applied && std::memcmp(dac, g_term.applied_dac, sizeof dac) == 0) return;
    std::memcpy(g_term.applied_dac, dac, sizeof dac);
    g_term.dac_applied = true;
    g_term.redraw_all = true;
    if (g_term.colour_mode == ColourMode::kNone) return;
    for (int i = 0; i < 16; ++i) {
        switch (g_term.colour_mode) {
            case ColourMode::kCustom:
                // Scales DAC steps 0 to 63 to ncurses' 0 to 1000: 42 becomes 666.
                init_color(custom_colour(i), static_cast<short>(dac[i].red * 1000 / 63),
                           static_cast<short>(dac[i].green * 1000 / 63), static_cast<short>(dac[i].blue * 1000 / 63));
                g_term.fg_colour[i] = custom_colour(i);
                break;
            case ColourMode::kNearest:
                g_term.fg_colour[i] = static_cast<short>(terminal_nearest_colour(dac[i], 16));
                break;
            default: {
                int nearest = terminal_nearest_colour(dac[i], 16);
                g_term.fg_colour[i] = static_cast<short>(nearest & 7);
                g_term.fg_bold[i] = nearest >= 8;
                break;
            }
        }
        if (i < 8)
            g_term.bg_colour[i] = g_term.colour_mode == ColourMode::kBasic
                                      ? static_cast<short>(terminal_nearest_colour(dac[i], 8))
                                      : g_term.fg_colour[i];
    }
    for (int fg = 0; fg < 16; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
            int pair = pair_of(fg, bg);
            // Pairs the terminal cannot hold are not defined; draw falls back to pair 0 for them.
            if (pair > 0 && pair < COLOR_PAIRS) init_pair(static_cast<short>(pair), g_term.fg_colour[fg], g_term.bg_colour[bg]);
        }
    }
}

// Box lines and shades where the terminal cannot show Unicode.
chtype fallback_glyph(uint8_t character) {
    if (character >= 32 && character < 127) return character;
    switch (character) {
        case 0: return ' ';
        case 0xB3: case 0xBA: return ACS_VLINE;
        case 0xC4: case 0xCD: return ACS_HLINE;
        case 0xDA: case 0xC9: return ACS_ULCORNER;
        case 0xBF: case 0xBB: return ACS_URCORNER;
        case 0xC0: case 0xC8: return ACS_LLCORNER;
        case 0xD9: case 0xBC: return ACS_LRCORNER;
        case 0xC3: case 0xCC: return ACS_LTEE;
        case 0xB4: case 0xB9: return ACS_RTEE;
        case 0xC2: case 0xCB: return ACS_TTEE;
        case 0xC1: case 0xCA: return ACS_BTEE;
        case 0xC5: case 0xCE: return ACS_PLUS;
        case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
        case 0xDB: return ACS_BLOCK;
        case 0xFF: return ' ';
        default: return '?';
    }
}

// A cell counts when its character is not blank (0, space or 0xFF) or its background (bits 4 to 6)
// is not black. A foreground colour alone does not count.
bool row_has_something(const TextCell* row, int from, int to) {
    for (int x = from; x < to; ++x) {
        uint8_t c = row[x].character;
        if ((c != 0 && c != ' ' && c != 0xFF) || (row[x].attribute & 0x70) != 0) return true;
    }
    return false;
}

// Shown when the terminal cannot hold what the screen shows.
constexpr char kTooSmall[] = "The terminal is too small for this 80 x 25 screen: make it larger";

// The colours are brought up to date first because they can force a full repaint. Columns are
// clipped to 80. The rows come from terminal_map_rows; then the cells, a banner if something is
// cut, and the cursor.
void draw() {
    apply_dac();
    if (g_term.redraw_all) {
        clearok(stdscr, TRUE);
        g_term.redraw_all = false;
    }
    int terminal_rows, columns;
    getmaxyx(stdscr, terminal_rows, columns);
    if (columns > kTextColumns) columns = kTextColumns;
    const TextCell* cells = text_screen_cells();
    int cursor_row, cursor_column;
    bool cursor_shown;
    text_screen_cursor(&cursor_row, &cursor_column, &cursor_shown);
    int shown[kTextRows];
    bool cut = false;
    int rows = terminal_map_rows(cells, terminal_rows, cursor_shown ? cursor_row : -1, shown, &cut);
    // Content past the terminal's width also counts as cut: on 60 columns, cells 60 to 79 of each
    // shown row are checked.
    for (int y = 0; y < rows && !cut; ++y)
        if (row_has_something(cells + shown[y] * kTextColumns, columns, kTextColumns)) cut = true;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const TextCell& cell = cells[shown[y] * kTextColumns + x];
            int fg = cell.attribute & 15;
            int bg = (cell.attribute >> 4) & 7;  // bit 7 would blink on the card
            attr_t attributes = A_NORMAL;
            short pair = 0;
            if (g_term.colour_mode != ColourMode::kNone) {
                int p = pair_of(fg, bg);
                pair = static_cast<short>(p < COLOR_PAIRS ? p : 0);
                if (g_term.colour_mode == ColourMode::kBasic && g_term.fg_bold[fg]) attributes |= A_BOLD;
            } else if (bg != 0) {
                attributes |= A_REVERSE;
            }
            if (g_term.utf8) {
                wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.character)), 0};
                cchar_t glyph;
                setcchar(&glyph, text, attributes, pair, nullptr);
                mvadd_wch(y, x, &glyph);
            } else {
                mvaddch(y, x, fallback_glyph(cell.character) | attributes | COLOR_PAIR(pair));
            }
        }
    }
    // The banner covers row 0 so that the loss of content is seen.
    if (cut && rows > 0) {
        attr_t attributes = A_REVERSE | A_BOLD;
        mvaddnstr(0, 0, kTooSmall, columns);
        mvchgat(0, 0, std::min(columns, static_cast<int>(sizeof kTooSmall) - 1), attributes, 0, nullptr);
    }
    int cursor_at = -1;
    for (int y = 0; y < rows; ++y)
        if (shown[y] == cursor_row) cursor_at = y;
    // The cursor is hidden when its row is not shown, its column is clipped, or the banner covers
    // it.
    if (cursor_shown && cursor_at >= 0 && cursor_column < columns && !(cut && cursor_at == 0)) {
        move(cursor_at, cursor_column);
        curs_set(1);
    } else {
        curs_set(0);
    }
    refresh();
}

// Searches only the upper half, because the caller handles ASCII first. 0 means no CP437
// character.
uint8_t unicode_to_cp437(uint32_t code) {
    for (int c = 128; c < 256; ++c)
        if (cp437_to_unicode(static_cast<uint8_t>(c)) == code) return static_cast<uint8_t>(c);
    return 0;
}

// A resize only forces a full repaint. Codes that do not translate are dropped.
void deliver_key(int code, bool function_key) {
    if (function_key && code == KEY_RESIZE) {
        g_term.redraw_all = true;
        return;
    }
    uint8_t scan = 0, character = 0;
    if (terminal_translate_key(code, function_key, &scan, &character)) kbd_char_event(scan, character);
}

void read_keys() {
    wint_t key;
    int kind;
    // nodelay makes get_wch return ERR once input is empty, so this loop takes every waiting key
    // without blocking the pump.
    while ((kind = get_wch(&key)) != ERR) {
        if (kind == OK && key == 27) {
            // Alt and a key arrive as Esc and the key at once; a lone Esc
            // has nothing behind it after the escape delay.
            wint_t next;
            int next_kind = get_wch(&next);
            if (next_kind == OK && next >= 32 && next < 127) {
                // Alt and a printable key become that key's scan with character 0: Esc then 'x'
                // gives kScanX.
                kbd_char_event(kbd_scan_for_char(static_cast<uint8_t>(next)), 0);
                continue;
            }
            // Otherwise the Esc counts on its own, and whatever followed it is delivered as a
            // separate key.
            deliver_key(27, false);
            if (next_kind != ERR) deliver_key(static_cast<int>(next), next_kind == KEY_CODE_YES);
            continue;
        }
        deliver_key(static_cast<int>(key), kind == KEY_CODE_YES);
    }
}

bool take_terminal() {
    // The locale comes from the environment, with C.UTF-8 as the fallback. Wide-character output
    // is used only when the codeset is UTF-8.
    if (std::setlocale(LC_CTYPE, "") == nullptr) std::setlocale(LC_CTYPE, "C.UTF-8");
    const char* codeset = nl_langinfo(CODESET);
    g_term.utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    // The modes are saved before newterm changes them, so the signal handler restores the terminal
    // as it was found.
    g_have_saved_modes = tcgetattr(STDIN_FILENO, &g_saved_modes) == 0;
    g_term.screen = newterm(nullptr, stdout, stdin);
    if (g_term.screen == nullptr) return false;
    set_term(g_term.screen);
    g_leave_length = 0;
    append_capability("sgr0");
    append_capability("op");
    append_capability("oc");
    append_capability("cnorm");
    append_capability("rmkx");
    append_capability("rmcup");
    set_escdelay(kEscDelayMs);
    cbreak();  // Ctrl+C still interrupts
    noecho();
    // With nonl, Enter arrives as '\r', which terminal_translate_key maps to Enter.
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    choose_colours();
    // A new screen needs its colours and pairs set again, even if the DAC is unchanged.
    g_term.dac_applied = false;
    g_term.redraw_all = true;
    catch_fatal_signals();
    hold_stderr();
    g_term.active = true;
    return true;
}

// The takeover waits until the text screen is active and its generation differs from the one at
// start. If the terminal cannot be taken, the code gives up for good. drawn_generation is set one
// behind (7 gives 6) so the first pass draws.
void terminal_pump() {
    if (!g_term.wanted) return;
    if (!g_term.active) {
        if (text_screen_generation() == g_term.start_generation || !text_screen_active()) return;
        if (!take_terminal()) {
            g_term.wanted = false;
            return;
        }
        g_term.drawn_generation = text_screen_generation() - 1;
    }
    read_keys();
    uint32_t generation = text_screen_generation();
    if (text_screen_active() && (generation != g_term.drawn_generation || g_term.redraw_all)) {
        draw();
        g_term.drawn_generation = generation;
    }
}

}  // namespace

// Only records the current generation and hooks the pump. The terminal itself is taken later, by
// terminal_pump.
void terminal_start() {
    if (g_term.wanted) return;
    g_term.wanted = true;
    g_term.start_generation = text_screen_generation();
    platform_add_pump_hook(terminal_pump);
}

// endwin runs before the held stderr is written out, so that text lands on the normal screen
// rather than the full-screen one.
void terminal_stop() {
    if (!g_term.wanted) return;
    g_term.wanted = false;
    platform_remove_pump_hook(terminal_pump);
    if (!g_term.active) return;
    g_term.active = false;
    endwin();
    delscreen(g_term.screen);
    g_term.screen = nullptr;
    release_fatal_signals();
    release_stderr();
}

bool terminal_active() { return g_term.active; }

// First it drops rows that repeat the row above, one at a time, until the screen fits. Then it
// picks a window that ends at the last row with content, moved if needed so the cursor's row is
// shown. Example: on 20 rows with 25 distinct rows, content down to row 24 and no cursor, top is 5
// and rows 5 to 24 show. cut is set if rows 0 to 4 hold anything.
int terminal_map_rows(const TextCell* cells, int rows, int cursor_row, int* shown, bool* cut) {
    *cut = false;
    if (rows <= 0) return 0;
    int kept[kTextRows];
    int count = 0;
    for (int y = 0; y < kTextRows; ++y) kept[count++] = y;
    auto row = [&](int y) { return cells + y * kTextColumns; };
    auto same = [&](int a, int b) { return std::memcmp(row(a), row(b), kTextColumns * sizeof(TextCell)) == 0; };
    // A repeated row is seen in its twin; the cursor's row stays.
    for (int i = 1; i < count && count > rows;) {
        if (same(kept[i], kept[i - 1])) {
            // When the later twin is the cursor's row, the earlier twin goes instead. i does not
            // advance, because the next row slides into place i.
            int leave = kept[i] == cursor_row ? i - 1 : i;
            std::memmove(kept + leave, kept + leave + 1, (count - leave - 1) * sizeof(int));
            --count;
            continue;
        }
        ++i;
    }
    int top = 0;
    if (count > rows) {
        int last = -1, cursor = -1;
        for (int i = 0; i < count; ++i) {
            if (row_has_something(row(kept[i]), 0, kTextColumns)) last = i;
            if (kept[i] == cursor_row) cursor = i;
        }
        if (last >= rows) top = last - rows + 1;
        // The cursor's row wins over the last content row when the two do not fit together.
        if (cursor >= 0 && cursor < top) top = cursor;
        if (cursor >= top + rows) top = cursor - rows + 1;
        for (int i = 0; i < count; ++i)
            if ((i < top || i >= top + rows) && row_has_something(row(kept[i]), 0, kTextColumns)) *cut = true;
        count = rows;
    }
    for (int i = 0; i < count; ++i) shown[i] = kept[top + i];
    return count;
}

// Keypad corners A1, C1, A3 and C3 act as Home, End, PageUp and PageDown. Back-tab gives the Tab
// scan with character 0. Other non-ASCII characters go through CP437 with scan 0, which reaches
// only the BIOS queue.
bool terminal_translate_key(int code, bool function_key, uint8_t* scan, uint8_t* character) {
    uint8_t s = 0, c = 0;
    if (function_key) {
        if (code >= KEY_F(1) && code <= KEY_F(10)) {
            s = static_cast<uint8_t>(kScanF1 + code - KEY_F(1));
        } else {
            switch (code) {
                case KEY_F(11): s = kScanF11; break;
                case KEY_F(12): s = kScanF12; break;
                case KEY_UP: s = kScanUp; break;
                case KEY_DOWN: s = kScanDown; break;
                case KEY_LEFT: s = kScanLeft; break;
                case KEY_RIGHT: s = kScanRight; break;
                case KEY_HOME: case KEY_A1: s = kScanHome; break;
                case KEY_END: case KEY_C1: s = kScanEnd; break;
                case KEY_PPAGE: case KEY_A3: s = kScanPageUp; break;
                case KEY_NPAGE: case KEY_C3: s = kScanPageDown; break;
                case KEY_IC: s = kScanInsert; break;
                case KEY_DC: s = kScanDelete; break;
                case KEY_BTAB: s = kScanTab; break;
                case KEY_BACKSPACE: s = kScanBackspace; c = 8; break;
                case KEY_ENTER: s = kScanEnter; c = 13; break;
                default: return false;
            }
        }
    } else if (code == '\r' || code == '\n') {
        s = kScanEnter;
        c = 13;
    } else if (code == 127 || code == 8) {
        s = kScanBackspace;
        c = 8;
    } else if (code >= 0 && code < 128) {
        c = static_cast<uint8_t>(code);
        s = kbd_scan_for_char(c);
        // ASCII without a key on the US layout is dropped. Control characters 1 to 26 still map to
        // their letter's key, so Ctrl+A (1) gives kScanA.
        if (s == 0) return false;
    } else {
        c = unicode_to_cp437(static_cast<uint32_t>(code));
        if (c == 0) return false;
    }
    *scan = s;
    *character = c;
    return true;
}

// Squared distance in DAC steps over the first min(palette_size, 16) standard colours. Brown
// (42,21,0) is 441 away from both red (42,0,0) and dark yellow (42,42,0), so index 3 wins.
int terminal_nearest_colour(DacColour colour, int palette_size) {
    int best = 0;
    int best_distance = 1 << 30;
    for (int i = 0; i < palette_size && i < 16; ++i) {
        DacColour reference = standard_colour(i);
        int dr = colour.red - reference.red, dg = colour.green - reference.green, db = colour.blue - reference.blue;
        int distance = dr * dr + dg * dg + db * db;
        // Ties go to the later colour, so text mode's brown (between red
        // and dark yellow) shows as dark yellow, as terminals draw it.
        if (distance <= best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}
