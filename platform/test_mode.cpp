/*
 * Reads the DALVEK_* settings from their environment text, and turns an input-script text into
 * timed events that it replays against the virtual clock. read_input_script_file gets the text,
 * and parse_input_script cuts it into lines. It passes each line through split_words and
 * parse_line into ScriptEvents, then sorts them by time. test_mode_load_script keeps a sorted copy
 * in g_events and resets g_next_event; each test_mode_deliver_due_input call then hands every
 * event due by clock_now_us() to the keyboard, pointer or frame-capture code in order, until
 * test_mode_script_done reports all delivered. Loading again starts over from the first event.
 */
#include "platform/test_mode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/frame_capture.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"

namespace {

// How long "tap" holds a key before its release event (50 ms).
constexpr uint64_t kTapHoldUs = 50000;
// The gap between the characters of "type" (100 ms).
constexpr uint64_t kTypeStepUs = 100000;
// Times beyond this (about 11.5 days) are taken as a typing slip.
constexpr uint64_t kLatestUs = 1000000ull * 1000000ull;

// The loaded events in time order; g_next_event is the index of the first one not yet delivered,
// so everything before it has been handed on and the count only grows until the next load.
std::vector<ScriptEvent> g_events;
size_t g_next_event = 0;

struct KeyName {
    const char* name;
    uint8_t scan;
};
// Looked up last in parse_key, against the upper-cased token, so the names are upper case;
// letters, digits and F1 to F10 are handled before the table and are not in it.
constexpr KeyName kKeyNames[] = {
    {"ESC", kScanEsc}, {"MINUS", kScanMinus}, {"EQUALS", kScanEquals}, {"BACKSPACE", kScanBackspace},
    {"TAB", kScanTab}, {"LEFTBRACKET", kScanLeftBracket}, {"RIGHTBRACKET", kScanRightBracket},
    {"ENTER", kScanEnter}, {"CTRL", kScanCtrl}, {"SEMICOLON", kScanSemicolon}, {"APOSTROPHE", kScanApostrophe},
    {"BACKQUOTE", kScanBackquote}, {"LEFTSHIFT", kScanLeftShift}, {"BACKSLASH", kScanBackslash},
    {"COMMA", kScanComma}, {"PERIOD", kScanPeriod}, {"SLASH", kScanSlash}, {"RIGHTSHIFT", kScanRightShift},
    {"KEYPADSTAR", kScanKeypadStar}, {"ALT", kScanAlt}, {"SPACE", kScanSpace}, {"CAPSLOCK", kScanCapsLock},
    {"NUMLOCK", kScanNumLock}, {"SCROLLLOCK", kScanScrollLock}, {"HOME", kScanHome}, {"UP", kScanUp},
    {"PAGEUP", kScanPageUp}, {"KEYPADMINUS", kScanKeypadMinus}, {"LEFT", kScanLeft}, {"KEYPAD5", kScanKeypad5},
    {"RIGHT", kScanRight}, {"KEYPADPLUS", kScanKeypadPlus}, {"END", kScanEnd}, {"DOWN", kScanDown},
    {"PAGEDOWN", kScanPageDown}, {"INSERT", kScanInsert}, {"DELETE", kScanDelete}, {"F11", kScanF11},
    {"F12", kScanF12},
};

// Each byte is passed to toupper as unsigned char, since a byte above 127 as a negative char is
// outside what toupper accepts.
std::string upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Empty text counts as not digits, so an empty whole or fraction part of a time, as in ".5" or
// "5.", is refused.
bool all_digits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// A key by name, by its letter or digit, or by scan code (a number of two
// or more digits, since a single digit names the digit key).
bool parse_key(const std::string& token, uint8_t* scan) {
    // Upper-cased first, so "esc", "Esc" and "ESC" all match the table.
    std::string name = upper(token);
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        *scan = kbd_scan_for_char(static_cast<uint8_t>(name[0]));
        return *scan != 0;
    }
    if (all_digits(name)) {
        // More than three digits is refused before atoi, so a long run of digits cannot overflow;
        // "02" gives 2 and "72" gives 72, and the value must lie in 1 to kScanCount - 1.
        if (name.size() > 3) return false;
        int value = std::atoi(name.c_str());
        if (value < 1 || value >= kScanCount) return false;
        *scan = static_cast<uint8_t>(value);
        return true;
    }
    // Only F1 to F10 map onto consecutive scans from kScanF1; "F12" gives n = 12, misses this
    // range and is then found in the table, while "F0" fails both.
    if (name.size() >= 2 && name[0] == 'F' && all_digits(name.substr(1)) && name.size() <= 3) {
        int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 10) {
            *scan = static_cast<uint8_t>(kScanF1 + n - 1);
            return true;
        }
    }
    for (const KeyName& key : kKeyNames) {
        if (name == key.name) {
            *scan = key.scan;
            return true;
        }
    }
    return false;
}

// Milliseconds ("250", "12.5") or seconds with "s" ("2.5s"), to the
// microsecond.
bool parse_time(const std::string& token, uint64_t* us) {
    std::string text = token;
    // Microseconds in one unit of the token: 1000 for milliseconds, 1000000 once an "s" is
    // stripped.
    uint64_t unit = 1000;
    if (!text.empty() && (text.back() == 's' || text.back() == 'S')) {
        unit = 1000000;
        text.pop_back();
    }
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (!all_digits(whole) || (dot != std::string::npos && !all_digits(fraction))) return false;
    // At most 12 whole digits: even in seconds that is under 10^12 * 10^6 = 10^18, which fits in
    // uint64_t, so the multiply cannot wrap before the kLatestUs check.
    if (whole.size() > 12) return false;
    uint64_t value = std::strtoull(whole.c_str(), nullptr, 10) * unit;
    uint64_t scale = unit;
    // Each fraction digit is worth a tenth of the one before: "12.5" gives 12 * 1000 + 5 * 100 =
    // 12500 us, and "2.5s" gives 2500000; in milliseconds a fourth digit has scale 0, so "1.0010"
    // is 1001 us but "1.0001" is refused.
    for (char c : fraction) {
        scale /= 10;
        if (scale == 0) {
            if (c != '0') return false;  // finer than a microsecond
            continue;
        }
        value += static_cast<uint64_t>(c - '0') * scale;
    }
    if (value > kLatestUs) return false;
    *us = value;
    return true;
}

// Takes an optional leading '-' and at most nine digits, so strtol cannot overflow even with a
// 32-bit long; the value must then lie in low to high, and "+5" or "-" alone is refused.
bool parse_int(const std::string& token, int low, int high, int* value) {
    std::string digits = token;
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    if (!all_digits(digits) || digits.size() > 9) return false;
    long parsed = std::strtol(digits.c_str(), nullptr, 10);
    if (negative) parsed = -parsed;
    if (parsed < low || parsed > high) return false;
    *value = static_cast<int>(parsed);
    return true;
}

// strtod has to use the whole token, so "0.5x" fails, and the range test is written negated so
// that a NaN, which strtod accepts, fails it too.
bool parse_axis(const std::string& token, float* value) {
    if (token.empty() || token.size() > 16) return false;
    char* end = nullptr;
    double parsed = std::strtod(token.c_str(), &end);
    if (end != token.c_str() + token.size()) return false;
    if (!(parsed >= -1.0 && parsed <= 1.0)) return false;
    *value = static_cast<float>(parsed);
    return true;
}

// Splits a line into words; a double-quoted word keeps its blanks and may
// hold \" and \\. '#' outside quotes ends the line.
bool split_words(const std::string& line, std::vector<std::string>* words, std::vector<bool>* quoted,
                 std::string* error) {
    // words and quoted grow together, one flag per word, so parse_line can demand a quoted text
    // for "type" and refuse a quoted "at"; an empty "" still yields a word.
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c == '#') break;
        if (c == '"') {
            std::string word;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or another backslash; any other backslash, as
                // in \n, is kept as it stands along with the next character.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) d = line[i++];
                word.push_back(d);
            }
            if (!closed) {
                *error = "the text has no closing quote";
                return false;
            }
            words->push_back(word);
            quoted->push_back(true);
            continue;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"' && line[i] != '#') ++i;
        words->push_back(line.substr(start, i - start));
        quoted->push_back(false);
    }
    return true;
}

// Value-initialised, so fx, fy and any of a, b, c the kind does not use are zero.
ScriptEvent make_event(uint64_t at, ScriptEvent::Kind kind, int a = 0, int b = 0, int c = 0) {
    ScriptEvent event{};
    event.at_us = at;
    event.kind = kind;
    event.a = a;
    event.b = b;
    event.c = c;
    return event;
}

// One line's events, or an error without the line number.
bool parse_line(const std::string& line, std::vector<ScriptEvent>* out, std::string* error) {
    std::vector<std::string> words;
    std::vector<bool> quoted;
    if (!split_words(line, &words, &quoted, error)) return false;
    // A blank or comment-only line adds no events and is not an error.
    if (words.empty()) return true;
    if (upper(words[0]) != "AT" || quoted[0]) {
        *error = "a command line starts with \"at <time>\"";
        return false;
    }
    if (words.size() < 3) {
        *error = words.size() < 2 ? "the time is missing" : "the command is missing";
        return false;
    }
    uint64_t at = 0;
    if (quoted[1] || !parse_time(words[1], &at)) {
        *error = "bad time \"" + words[1] + "\"";
        return false;
    }
    std::string command = upper(words[2]);
    // Everything after the command; in the TYPE branch quoted[3] is therefore the flag of args[0].
    std::vector<std::string> args(words.begin() + 3, words.end());
    auto want = [&](size_t low, size_t high) {
        if (args.size() >= low && args.size() <= high) return true;
        *error = "wrong number of values for \"" + words[2] + "\"";
        return false;
    };
    if (command == "PRESS" || command == "RELEASE" || command == "TAP") {
        if (!want(1, 1)) return false;
        uint8_t scan = 0;
        if (!parse_key(args[0], &scan)) {
            *error = "unknown key \"" + args[0] + "\"";
            return false;
        }
        if (command == "PRESS") out->push_back(make_event(at, ScriptEvent::kPress, scan));
        if (command == "RELEASE") out->push_back(make_event(at, ScriptEvent::kRelease, scan));
        if (command == "TAP") {
            out->push_back(make_event(at, ScriptEvent::kPress, scan));
            // A tap is two events: the press at the given time and the release kTapHoldUs later,
            // which the caller's sort puts among later lines.
            out->push_back(make_event(at + kTapHoldUs, ScriptEvent::kRelease, scan));
        }
        return true;
    }
    if (command == "TYPE") {
        if (!want(1, 1)) return false;
        if (!quoted[3]) {
            *error = "type takes a text in double quotes";
            return false;
        }
        // Each character gets its own time: "ab" at 1s gives 'a' at 1000000 us and 'b' at 1100000
        // us; an empty quoted text adds nothing and succeeds.
        uint64_t when = at;
        for (char c : args[0]) {
            auto character = static_cast<unsigned char>(c);
            uint8_t scan = kbd_scan_for_char(character);
            // Refuses control and non-ASCII bytes and any printable character kbd_scan_for_char
            // has no scan for; an error leaves the events of earlier characters in out.
            if (character < 32 || character > 126 || scan == 0) {
                *error = "type takes printable ASCII characters only";
                return false;
            }
            out->push_back(make_event(when, ScriptEvent::kChar, scan, character));
            when += kTypeStepUs;
        }
        return true;
    }
    if (command == "MOUSE") {
        if (!want(2, 2)) return false;
        int x = 0, y = 0;
        // Coordinates are limited to the signed 16-bit range.
        if (!parse_int(args[0], -32768, 32767, &x) || !parse_int(args[1], -32768, 32767, &y)) {
            *error = "mouse takes two whole numbers";
            return false;
        }
        out->push_back(make_event(at, ScriptEvent::kMouseMove, x, y));
        return true;
    }
    if (command == "BUTTON") {
        if (!want(2, 2)) return false;
        int n = 0;
        if (!parse_int(args[0], 1, 3, &n)) {
            *error = "button takes 1 (left), 2 (right) or 3 (middle)";
            return false;
        }
        std::string state = upper(args[1]);
        if (state != "DOWN" && state != "UP") {
            *error = "button takes \"down\" or \"up\"";
            return false;
        }
        // Button 1 to 3 is stored as bit number 0 to 2, and b is 1 for down.
        out->push_back(make_event(at, ScriptEvent::kButton, n - 1, state == "DOWN" ? 1 : 0));
        return true;
    }
    if (command == "JOYSTICK") {
        if (!want(2, 3)) return false;
        ScriptEvent event = make_event(at, ScriptEvent::kJoystick);
        if (!parse_axis(args[0], &event.fx) || !parse_axis(args[1], &event.fy)) {
            *error = "joystick axes run from -1 to 1";
            return false;
        }
        // With no third value the buttons stay 0 from make_event.
        if (args.size() == 3 && !parse_int(args[2], 0, 3, &event.c)) {
            *error = "joystick buttons are 0 to 3";
            return false;
        }
        out->push_back(event);
        return true;
    }
    if (command == "CAPTURE") {
        if (!want(0, 0)) return false;
        out->push_back(make_event(at, ScriptEvent::kCapture));
        return true;
    }
    *error = "unknown command \"" + words[2] + "\"";
    return false;
}

// Hands an event to the receiver for its kind, using the field layout ScriptEvent documents.
void deliver(const ScriptEvent& event) {
    switch (event.kind) {
        case ScriptEvent::kPress: kbd_key_event(static_cast<uint8_t>(event.a), true); break;
        case ScriptEvent::kRelease: kbd_key_event(static_cast<uint8_t>(event.a), false); break;
        case ScriptEvent::kChar:
            kbd_char_event(static_cast<uint8_t>(event.a), static_cast<uint8_t>(event.b));
            break;
        case ScriptEvent::kMouseMove: mouse_move_event(event.a, event.b); break;
        case ScriptEvent::kButton: mouse_button_event(event.a, event.b != 0); break;
        case ScriptEvent::kJoystick:
            joystick_event(event.fx, event.fy, static_cast<uint32_t>(event.c));
            break;
        case ScriptEvent::kCapture: frame_capture_request(); break;
    }
}

}  // namespace

bool test_mode_enabled() { return test_mode_setting(std::getenv("DALVEK_TEST_MODE")); }

// Off only for null, empty or exactly "0"; any other text, "false" or "no" included, turns test
// mode on.
bool test_mode_setting(const char* text) { return text != nullptr && text[0] != '\0' && std::strcmp(text, "0") != 0; }

bool test_epoch_setting(const char* text, int64_t* seconds) {
    if (text == nullptr || text[0] == '\0') {
        *seconds = kDefaultTestEpoch;
        return true;
    }
    // Only digits, so a negative epoch is refused; twelve digits at most keep strtoll in range
    // before the kLatestTestEpoch check.
    if (!all_digits(text) || std::strlen(text) > 12) return false;
    int64_t value = std::strtoll(text, nullptr, 10);
    if (value > kLatestTestEpoch) return false;
    *seconds = value;
    return true;
}

uint64_t idle_limit_setting_us(const char* text) {
    constexpr double kDefaultSeconds = 600.0;
    constexpr double kMostSeconds = 1e9;
    // atof gives 0 for text that is not a number, which then falls back to 600 seconds; "0.5"
    // gives 500000 us, and the 10^9 cap keeps the product at 10^15 us.
    double seconds = text != nullptr ? std::atof(text) : kDefaultSeconds;
    if (!(seconds > 0)) seconds = kDefaultSeconds;  // also NaN
    if (seconds > kMostSeconds) seconds = kMostSeconds;
    // Less than a microsecond is still a wait, not none.
    uint64_t us = static_cast<uint64_t>(seconds * 1e6);
    return us > 0 ? us : 1;
}

int mouse_setting(const char* text) {
    // Only exactly "0" or "1" count; "01", " 1" or "yes" give -1.
    if (text != nullptr && std::strcmp(text, "0") == 0) return 0;
    if (text != nullptr && std::strcmp(text, "1") == 0) return 1;
    return -1;
}

bool read_input_script_file(const char* path, std::string* text, std::string* error) {
    // What the path names is looked at before it is opened, and the open
    // does not wait: a device may act on being opened, and a FIFO's open
    // waits for its writer (the read below does, once it is known a pipe).
    struct stat info;
    if (stat(path, &info) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        *error = "not a plain file or a pipe";
        return false;
    }
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    // The type is checked again on the opened descriptor, since the path may name something else
    // by the time it is opened.
    bool pipe = fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
    if (!pipe && !S_ISREG(info.st_mode)) {
        close(fd);
        *error = "not a plain file or a pipe";
        return false;
    }
    if (pipe) {
        // The pipe opened again through the descriptor, which names the
        // same pipe whatever the path names now, and this time waiting for
        // a named pipe's writer; the reads then wait for what it writes.
        std::string self = "/proc/self/fd/" + std::to_string(fd);
        int waiting = open(self.c_str(), O_RDONLY | O_CLOEXEC);
        if (waiting >= 0) {
            close(fd);
            fd = waiting;
        } else {
            // When the reopen fails, the original descriptor loses O_NONBLOCK instead, so reads
            // wait for data rather than failing with EAGAIN.
            fcntl(fd, F_SETFL, 0);
        }
    }
    text->clear();
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *error = std::strerror(errno);
            close(fd);
            return false;
        }
        if (got == 0) break;
        // Checked before appending, so the text never grows past the limit; the message gives the
        // limit in MiB, 16.
        if (text->size() + static_cast<size_t>(got) > kMaxInputScriptBytes) {
            *error = "longer than " + std::to_string(kMaxInputScriptBytes >> 20) + " MiB";
            close(fd);
            return false;
        }
        text->append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

bool parse_input_script(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
    std::vector<ScriptEvent> parsed;
    size_t start = 0;
    int line_number = 0;
    // A last line without '\n' is still read, and text ending in '\n' adds no empty last line,
    // since start then equals the size.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++line_number;
        // A CRLF line loses its '\r', so the last word of the line does not end in it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string problem;
        if (line.find('\0') != std::string::npos)
            problem = "the line holds a NUL byte";
        else if (parse_line(line, &parsed, &problem))
            continue;
        // On any bad line nothing is stored in *events; error and events may each be null, which
        // still allows a pass or fail check.
        if (error != nullptr) *error = "line " + std::to_string(line_number) + ": " + problem;
        return false;
    }
    // Later lines may name earlier times; events replay in time order, and
    // in line order at the same time.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.at_us < b.at_us; });
    if (events != nullptr) *events = std::move(parsed);
    return true;
}

void test_mode_load_script(const std::vector<ScriptEvent>& events) {
    g_events = events;
    // Sorted again, stably, so whatever vector is passed replays in time order with equal times
    // kept in their given order.
    std::stable_sort(g_events.begin(), g_events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.at_us < b.at_us; });
    g_next_event = 0;
    // A script that moves the joystick has one plugged in from the start,
    // so the program finds it when it looks.
    for (const ScriptEvent& event : g_events)
        if (event.kind == ScriptEvent::kJoystick) joystick_set_present(true);
}

// Every event due by now is delivered in one call, in order, so events falling between two calls
// arrive together and none is skipped.
void test_mode_deliver_due_input() {
    uint64_t now = clock_now_us();
    while (g_next_event < g_events.size() && g_events[g_next_event].at_us <= now) deliver(g_events[g_next_event++]);
}

// An empty script counts as done at once.
bool test_mode_script_done() { return g_next_event >= g_events.size(); }
