/*
 * Turns raw key, mouse and joystick readings into the game's input. With the graphics kit's
 * keyboard handler installed, poll_key reads the last scan code and reports a held key only once.
 * It relies on the edge state in g_keys, which track_key_release advances from the tick callbacks.
 * Text entry scans the held-key table in a fixed order. Without the handler, keys come from the
 * BIOS queue. read_mouse and read_direction_state fill g_input, folding the joystick into ctrl,
 * alt and the keypad directions. install_keyboard_handler and remove_keyboard_handler are meant as
 * a pair, so that the lock keys are put back.
 */
#include "game/screen/input.h"

#include <array>
#include <cstring>

#include "game/screen/cursor.h"
#include "game/shell/fatal_error.h"
#include "game/shell/utility.h"
#include "kits/graphics/gfx_devices.h"
#include "platform/keyboard.h"
#include "platform/timer.h"

// Starts with no handler, nothing reported and the edge released, so the first key with a
// character is reported at once.
KeyState g_keys = {0, 0, kEdgeReleased, 0, 0, 0, 0};
InputState g_input = {};
int16_t g_joystick_ready = 0;

namespace {

// Indexed by scan code. A 0 entry means the scan code has no character, so poll_key never reports
// that key.
constexpr uint8_t kKeyTable[kKeyTableSize] = {
    0,   27,  '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 0,   0,   8,   9,    // 0-15
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 0,   0,   13,  29,  'A', 'S',  // 16-31
    'D', 'F', 'G', 'H', 'J', 'K', 'L', 0,   0,   0,   0,   0,   'Z', 'X', 'C', 'V',  // 32-47
    'B', 'N', 'M', 0,   0,   0,   0,   0,   0,   ' ', 0,   '!', '"', '#', '$', '%',  // 48-63
    '&', '\'', '(', ')', '*', 0,  0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // 64-79
    0,   0,   '{', 0,   0,   0,   0,   '<', '=',                                     // 80-88
};

// The extra wait after an input, so that the key that ended one wait does
// not end the next.
constexpr int kInputSettleMs = 150;

bool held(int scan) { return GfxIsKeyDown(scan) != 0; }

// The keys read_key_char reads with the handler, in its order, and their
// characters.
struct TextKey {
    uint8_t scan;
    uint8_t character;
};

// Ten digits, twenty-six letters and ten other keys: 46 entries, which make_text_keys must fill
// exactly.
constexpr int kTextKeyCount = 10 + 26 + 10;

// Built at compile time. Order matters because held_key_char returns the first held key: digits
// come first, then letters in alphabetical order, then the others.
constexpr std::array<TextKey, kTextKeyCount> make_text_keys() {
    std::array<TextKey, kTextKeyCount> keys{};
    int n = 0;
    // Takes every scan code from kScan1 to kScan0 in order, with its table character. This range
    // must span exactly the ten digit slots.
    for (int scan = kScan1; scan <= kScan0; ++scan) keys[n++] = {static_cast<uint8_t>(scan), kKeyTable[scan]};
    // n advances once per letter whether or not a scan code is found, so each letter keeps its own
    // slot. If no scan code matches, the slot stays {0, 0}.
    for (int letter = 'A'; letter <= 'Z'; ++letter, ++n)
        for (int scan = 0; scan < kKeyTableSize; ++scan)
            if (kKeyTable[scan] == letter) keys[n] = {static_cast<uint8_t>(scan), kKeyTable[scan]};
    const TextKey rest[] = {{kScanSpace, ' '},       {kScanComma, ','},         {kScanPeriod, '.'},
                            {kScanLeftBracket, '['}, {kScanRightBracket, ']'},  {kScanDelete, kKeyDelete},
                            {kScanLeft, kKeyCursorLeft}, {kScanRight, kKeyCursorRight},
                            {kScanBackspace, kKeyBackspace}, {kScanEnter, kKeyEnter}};
    for (const TextKey& key : rest) keys[n++] = key;
    return keys;
}

constexpr std::array<TextKey, kTextKeyCount> kTextKeys = make_text_keys();

// read_key_char with the handler: the first held key in this order.
int held_key_char() {
    for (const TextKey& key : kTextKeys)
        if (held(key.scan)) return key.character;
    return 0;
}

// 0 never answers. A null wanted accepts any nonzero character; otherwise the character must occur
// in wanted.
bool answers(const char* wanted, int c) { return c != 0 && (wanted == nullptr || std::strchr(wanted, c) != nullptr); }

// read_key_char from the BIOS queue.
int bios_key_char() {
    uint8_t scan = 0;
    int c = GfxPollKey(&scan);
    if (c < 0) return 0;
    if (c == 0) {
        switch (scan) {
            case kScanDelete: return kKeyDelete;
            case kScanLeft: return kKeyCursorLeft;
            case kScanRight: return kKeyCursorRight;
            default: return 0;
        }
    }
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return c;
    switch (c) {
        case ' ': case ',': case '.': case '[': case ']': case kKeyBackspace: case kKeyEnter: return c;
        default: return 0;
    }
}

}  // namespace

// Negative scan codes and codes at or past the table size give 0, the same as an empty entry.
int key_char_for_scan(int scan) {
    if (scan < 0 || scan >= kKeyTableSize) return 0;
    return kKeyTable[scan];
}

// busy keeps track_key_release from changing the edge while this runs. The same scan as the last
// report is reported only when the edge is PressedAgain. A different scan is reported only when it
// has a character. Example: a key held over three polls is reported on the first poll only. After
// it is let go and pressed again, the tick sets PressedAgain and the next poll reports it.
int poll_key() {
    g_keys.busy = 1;
    int s = GfxGetLastScanCode();
    g_keys.last_scan = static_cast<int16_t>(s);
    int result = 0;
    bool report = false;
    if (s > 0) {
        if (s == g_keys.last_reported) {
            if (g_keys.edge == kEdgePressedAgain) {
                result = key_char_for_scan(s);
                report = true;
            }
        } else {
            result = key_char_for_scan(s);
            // A key without a character does not become last_reported, so it never blocks the next
            // press of the previous key.
            report = result != 0 && result <= 127;
        }
    }
    if (report) {
        read_mouse();
        read_direction_state();
        g_keys.last_reported = static_cast<int16_t>(s);
        // A tap already let go leaves the edge Released, so its next press is seen as
        // PressedAgain.
        g_keys.edge = held(s) ? kEdgeHeld : kEdgeReleased;
    }
    g_keys.busy = 0;
    return result;
}

// Runs from the tick callbacks. It does nothing without the handler, during poll_key, or before
// any key is reported. The edge moves Held to Released on release, then Released to PressedAgain
// on a new press, and stays there until poll_key reports.
void track_key_release() {
    if (!g_keys.handler_installed || g_keys.busy || g_keys.last_reported <= 0) return;
    bool down = held(g_keys.last_reported);
    if (g_keys.edge == kEdgeHeld && !down) g_keys.edge = kEdgeReleased;
    else if (g_keys.edge == kEdgeReleased && down) g_keys.edge = kEdgePressedAgain;
}

// Forgetting last_reported lets the next press of any key, including the last one, be reported at
// once.
void clear_key_states() {
    g_keys.edge = kEdgeReleased;
    g_keys.busy = 0;
    g_keys.last_reported = 0;
    GfxClearKeyStates();
}

int read_key_char() { return g_keys.handler_installed ? held_key_char() : bios_key_char(); }

int wait_key_char(const char* wanted) {
    if (!g_keys.handler_installed) {
        bios_flush_keys();
        int c;
        while (!answers(wanted, c = bios_key_char())) platform_idle();
        return c;
    }
    // A key down at the call (held, or pressed and let go before it and
    // not yet read) is no answer: only a key seen going down from here on
    // is. A press let go between two reads still reads as down once.
    bool down[kTextKeyCount];
    // Snapshot of the keys down at the call, as the existing note describes.
    for (int i = 0; i < kTextKeyCount; ++i) down[i] = held(kTextKeys[i].scan);
    for (;;) {
        platform_idle();
        int c = 0;
        for (int i = 0; i < kTextKeyCount; ++i) {
            bool now = held(kTextKeys[i].scan);
            // Only the first newly pressed wanted key in table order is taken in a pass. Every
            // down[] entry is still updated, so unwanted presses are consumed rather than
            // remembered.
            if (now && !down[i] && c == 0 && answers(wanted, kTextKeys[i].character)) c = kTextKeys[i].character;
            down[i] = now;
        }
        if (c != 0) {
            // The settle wait keeps this answer's key from also answering a following question.
            delay_ms(kInputSettleMs);
            return c;
        }
    }
}

void flush_keys() {
    if (g_keys.handler_installed) clear_key_states();
    else bios_flush_keys();
}

// Save and clear must come in this order. A second call before restore_lock_keys saves the states
// this call switched off.
void save_and_clear_lock_keys() {
    g_keys.saved_caps_lock = static_cast<int16_t>(GfxGetCapsLock());
    g_keys.saved_num_lock = static_cast<int16_t>(GfxGetNumLock());
    GfxSetCapsLock(0);
    GfxSetNumLock(0);
}

void restore_lock_keys() {
    GfxSetCapsLock(g_keys.saved_caps_lock);
    GfxSetNumLock(g_keys.saved_num_lock);
}

// Calling it again does nothing. last_reported is kept, unlike in clear_key_states.
void attach_keyboard_handler() {
    if (g_keys.handler_installed) return;
    GfxSetKeyboardHandler(1);
    g_keys.handler_installed = 1;
    g_keys.edge = kEdgeReleased;
    g_keys.busy = 0;
}

// Lock keys are saved and cleared before the handler is attached, and the key states are cleared
// last.
void install_keyboard_handler() {
    save_and_clear_lock_keys();
    attach_keyboard_handler();
    clear_key_states();
}

// The lock keys are restored even when no handler was installed, so they come back to whatever the
// last save recorded.
void remove_keyboard_handler() {
    if (g_keys.handler_installed) {
        GfxSetKeyboardHandler(0);
        g_keys.handler_installed = 0;
    }
    restore_lock_keys();
}

int any_input_now() {
    // With the handler this is the kit's key-down test for code 0; without it, the BIOS keyboard
    // check.
    if (g_keys.handler_installed ? GfxIsKeyDown(0) != 0 : rt_kbhit() != 0) return 1;
    if (g_joystick_ready && GfxGetJoystickButtons() != 0) return 1;
    int32_t mouse[3];
    // mouse[2] holds the buttons, so any pressed button counts as input.
    if (read_cursor_device(mouse) && mouse[2] > 0) return 1;
    return 0;
}

void wait_any_input() {
    // With the handler, it first waits until nothing is down, so an input already held at the call
    // cannot end the wait.
    if (g_keys.handler_installed) {
        while (any_input_now()) platform_idle();
        while (!any_input_now()) platform_idle();
        delay_ms(kInputSettleMs);
        return;
    }
    // The queue is flushed before and after, so keys typed earlier do not end the wait and the
    // ending key is not left for later reads.
    bios_flush_keys();
    GfxWaitForKey();
    bios_flush_keys();
}

void read_mouse() {
    int32_t mouse[3];
    // When the device read fails, g_input keeps its previous mouse values.
    if (!read_cursor_device(mouse)) return;
    g_input.mouse_x = mouse[0] + kCursorOffset;
    g_input.mouse_y = mouse[1] + kCursorOffset;
    g_input.mouse_buttons = mouse[2];
}

void read_direction_state() {
    InputState& s = g_input;
    // Every flag is cleared first, so each read reflects only what is down now.
    s.up = s.down = s.left = s.right = s.stop = s.shift = s.ctrl = s.alt = 0;
    if (held(kScanAlt)) s.alt = 1;
    if (held(kScanCtrl)) s.ctrl = 1;
    if (held(kScanLeftShift) || held(kScanRightShift)) s.shift = 1;

    // The joystick reads as the keypad: its buttons as ctrl and alt, its
    // direction as the keypad key that points the same way.
    int keypad = 0;
    if (g_joystick_ready) {
        int buttons = GfxGetJoystickButtons();
        // Joystick button bit 1 acts as ctrl and bit 2 as alt.
        if (buttons & 1) s.ctrl = 1;
        if (buttons & 2) s.alt = 1;
        keypad = GfxPollJoystickAsKeys();
    }
    // A direction counts when the joystick's keypad code equals that scan code or the key is held.
    auto direction = [&](int scan) { return keypad == scan || held(scan); };
    if (direction(kScanUp)) s.up = 1;
    if (direction(kScanDown)) s.down = 1;
    if (direction(kScanLeft)) s.left = 1;
    if (direction(kScanRight)) s.right = 1;
    // Stop comes from the held keypad 5 only; the joystick cannot set it.
    if (held(kScanKeypad5)) s.stop = 1;
    // The diagonal keys set two directions; Home, for example, sets up and left.
    if (direction(kScanHome)) s.up = s.left = 1;
    if (direction(kScanEnd)) s.down = s.left = 1;
    if (direction(kScanPageUp)) s.up = s.right = 1;
    if (direction(kScanPageDown)) s.down = s.right = 1;
}

void read_input_state() {
    read_mouse();
    read_direction_state();
}

// Initialises once. g_joystick_ready then lets the other readers ask the kit for joystick state.
void init_joystick() {
    if (g_joystick_ready) return;
    if (GfxInitJoystick(1) < 0) fatal_error(kErrorJoystick, "joystick");
    g_joystick_ready = 1;
}
