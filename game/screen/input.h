// Keyboard, mouse and joystick input of the game. While a play cycle's 2D
// system runs, keys come through the graphics kit's keyboard handler (scan
// codes and a held-key table); otherwise through the BIOS. A press is
// reported once; F1 to F10 arrive as "!" to "*".
#pragma once

#include <cstdint>

constexpr int kKeyTableSize = 89;

// Characters the game reads for its keys.
enum : int {
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyEnter = 13,
    kKeyEsc = 27,
    kKeyCtrl = 29,
    kKeyDelete = 64,      // from read_key_char
    kKeyCursorLeft = '>', // from read_key_char
    kKeyCursorRight = '?',
    kKeyF1 = '!',
    kKeyF3 = '#',
    kKeyF4 = '$',
    kKeyF5 = '%',
    kKeyF6 = '&',
    kKeyF7 = '\'',
    kKeyF8 = '(',
    kKeyF9 = ')',
    kKeyF10 = '*',
    kKeyF11 = '<',
    kKeyF12 = '=',
    kKeyInsert = '{',
};

// The character of a scan code: 0 for none and for codes of 89 and above.
int key_char_for_scan(int scan);

// Edge state of the last reported key.
enum KeyEdge : int16_t { kEdgeHeld = 0, kEdgeReleased = 1, kEdgePressedAgain = 2 };

struct KeyState {
    int16_t last_scan;       // last scan code read
    int16_t last_reported;   // last scan code reported
    int16_t edge;            // KeyEdge
    int16_t busy;            // 1 while poll_key runs
    int16_t handler_installed;
    int16_t saved_caps_lock; // lock states as the player had them
    int16_t saved_num_lock;
};
extern KeyState g_keys;

// Mouse buttons as the device reports them: the first (left) button 2,
// the second 8.
enum : int32_t { kMouseFirstButton = 2, kMouseSecondButton = 8 };

// Mouse and direction state, read from the device and the keys.
struct InputState {
    int32_t mouse_x, mouse_y, mouse_buttons;
    int16_t up, down, left, right, stop, shift, ctrl, alt;
};
extern InputState g_input;
extern int16_t g_joystick_ready;

// The character of a newly pressed key, or 0; a held key is reported once,
// a different key at once, the same key again after a release.
int poll_key();
// Run by the tick callbacks: notes the release and the new press of the
// last reported key.
void track_key_release();
void clear_key_states();
// The key held now as an upper-case character for text entry, or 0.
int read_key_char();
// The answer to a question: waits for a key that goes down after the call
// and gives one of the wanted characters (as read_key_char gives them; any
// character when null), returns its character, and with the keyboard
// handler waits 0.15 s more. A key already held, or pressed and let go
// before the call, answers nothing until it is let go and pressed again;
// a tap let go before the next read still counts. Without the handler the
// BIOS keys typed before the call are dropped.
int wait_key_char(const char* wanted = nullptr);
void flush_keys();

// Saves and clears the lock keys, installs the handler if it is not
// installed, and clears the key states.
void install_keyboard_handler();
// Removes the handler if installed and puts the saved lock keys back.
void remove_keyboard_handler();
// Installs the handler if it is not installed, with the key edge released,
// leaving the lock keys alone.
void attach_keyboard_handler();
// Saves the player's CapsLock and NumLock states and switches both off.
void save_and_clear_lock_keys();
// Puts the saved lock states back.
void restore_lock_keys();

// 1 when a key, a joystick button or a mouse button is down now.
int any_input_now();
// Waits for one input: with the keyboard handler for any key or button to
// be released and pressed, without it for one BIOS key.
void wait_any_input();

void read_mouse();
void read_direction_state();
void read_input_state();
// Fatal error 5 when the joystick is missing.
void init_joystick();
