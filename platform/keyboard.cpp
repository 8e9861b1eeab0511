#include "platform/keyboard.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/short_press.h"
#include "platform/timer.h"

namespace {

// The BIOS buffer holds 16 words with one always free: 15 keys.
constexpr int kBiosQueueSlots = 16;
constexpr uint64_t kTypematicDelayUs = 500000;
constexpr uint64_t kTypematicPeriodUs = 100000;
// How long a terminal character shows as held in the handler's table.
constexpr uint64_t kCharPressUs = 50000;

struct KeyboardState {
    bool handler_installed = false;
    uint8_t held[kScanCount] = {};       // the handler's table
    ShortPress presses[kScanCount];      // its presses let go before a read
    uint8_t last_scan = 0;               // the handler's last pressed key
    bool physical[kScanCount] = {};      // keys down now, whoever listens
    uint64_t char_release_us[kScanCount] = {};  // 0: no short press pending

    uint16_t queue[kBiosQueueSlots] = {};
    int queue_head = 0;  // next key to read
    int queue_tail = 0;  // next free slot

    int getch_pending = -1;  // scan code owed after an extended key's 0

    bool caps_lock = false;
    bool num_lock = false;
    bool scroll_lock = false;

    uint8_t repeat_scan = 0;  // the key the typematic repeats, 0 none
    uint64_t next_repeat_us = 0;
};

KeyboardState g_kbd;

// Characters of the US layout by scan code, plain and shifted; 0 gives no
// character.
struct KeyChars {
    uint8_t plain, shifted;
};
constexpr KeyChars kLayout[kScanCount] = {
    {0, 0},       {27, 27},     {'1', '!'},   {'2', '@'},  {'3', '#'},   {'4', '$'},   {'5', '%'},   {'6', '^'},
    {'7', '&'},   {'8', '*'},   {'9', '('},   {'0', ')'},  {'-', '_'},   {'=', '+'},   {8, 8},       {9, 0},
    {'q', 'Q'},   {'w', 'W'},   {'e', 'E'},   {'r', 'R'},  {'t', 'T'},   {'y', 'Y'},   {'u', 'U'},   {'i', 'I'},
    {'o', 'O'},   {'p', 'P'},   {'[', '{'},   {']', '}'},  {13, 13},     {0, 0},       {'a', 'A'},   {'s', 'S'},
    {'d', 'D'},   {'f', 'F'},   {'g', 'G'},   {'h', 'H'},  {'j', 'J'},   {'k', 'K'},   {'l', 'L'},   {';', ':'},
    {'\'', '"'},  {'`', '~'},   {0, 0},       {'\\', '|'}, {'z', 'Z'},   {'x', 'X'},   {'c', 'C'},   {'v', 'V'},
    {'b', 'B'},   {'n', 'N'},   {'m', 'M'},   {',', '<'},  {'.', '>'},   {'/', '?'},   {0, 0},       {'*', '*'},
    {0, 0},       {' ', ' '},   {0, 0},       {0, 0},      {0, 0},       {0, 0},       {0, 0},       {0, 0},
    {0, 0},       {0, 0},       {0, 0},       {0, 0},      {0, 0},       {0, 0},       {0, 0},       {0, 0},
    {0, 0},       {0, 0},       {'-', '-'},   {0, 0},      {0, 0},       {0, 0},       {'+', '+'},
};

bool is_extended(uint8_t scan) {
    return (scan >= kScanF1 && scan <= kScanF10) || scan == kScanF11 || scan == kScanF12 ||
           (scan >= kScanHome && scan <= kScanDelete && scan != kScanKeypadMinus && scan != kScanKeypadPlus &&
            scan != kScanKeypad5);
}

bool is_letter(uint8_t plain) { return plain >= 'a' && plain <= 'z'; }

// The BIOS key a press gives with the modifiers held now; -1 when the
// press gives none (shift, the lock keys, keypad 5).
int bios_key_for(uint8_t scan) {
    if (is_extended(scan)) return scan << 8;
    if (scan >= kScanCount) return -1;
    KeyChars chars = kLayout[scan];
    if (chars.plain == 0) return scan == kScanTab ? scan << 8 : -1;
    bool shift = g_kbd.physical[kScanLeftShift] || g_kbd.physical[kScanRightShift];
    if (g_kbd.physical[kScanAlt]) return scan << 8;
    if (g_kbd.physical[kScanCtrl]) {
        if (is_letter(chars.plain)) return scan << 8 | (chars.plain - 'a' + 1);
        switch (scan) {
            case kScanLeftBracket: return scan << 8 | 27;
            case kScanBackslash: return scan << 8 | 28;
            case kScanRightBracket: return scan << 8 | 29;
            case kScanEnter: return scan << 8 | 10;
            case kScanBackspace: return scan << 8 | 127;
            case kScanEsc: return scan << 8 | 27;
            default: return -1;
        }
    }
    if (scan == kScanTab && shift) return scan << 8;
    bool upper = shift;
    if (is_letter(chars.plain) && g_kbd.caps_lock) upper = !upper;
    return scan << 8 | (upper ? chars.shifted : chars.plain);
}

void queue_push(int key) {
    int next = (g_kbd.queue_tail + 1) % kBiosQueueSlots;
    if (next == g_kbd.queue_head) return;  // full: the BIOS drops the key
    g_kbd.queue[g_kbd.queue_tail] = static_cast<uint16_t>(key);
    g_kbd.queue_tail = next;
}

bool queue_empty() { return g_kbd.queue_head == g_kbd.queue_tail; }

uint16_t queue_pop() {
    uint16_t key = g_kbd.queue[g_kbd.queue_head];
    g_kbd.queue_head = (g_kbd.queue_head + 1) % kBiosQueueSlots;
    return key;
}

// Time-driven work: typematic repeat and the end of terminal key presses.
void keyboard_pump() {
    uint64_t now = clock_now_us();
    for (int scan = 1; scan < kScanCount; ++scan) {
        uint64_t at = g_kbd.char_release_us[scan];
        if (at == 0) continue;
        if (at > now) {
            platform_wake_by(at);
            continue;
        }
        g_kbd.char_release_us[scan] = 0;
        if (!g_kbd.physical[scan]) {
            g_kbd.held[scan] = 0;
            short_press_up(&g_kbd.presses[scan]);
        }
    }
    if (g_kbd.repeat_scan == 0) return;
    if (g_kbd.next_repeat_us > now) {
        platform_wake_by(g_kbd.next_repeat_us);
        return;
    }
    uint64_t due = (now - g_kbd.next_repeat_us) / kTypematicPeriodUs + 1;
    g_kbd.next_repeat_us += due * kTypematicPeriodUs;
    platform_wake_by(g_kbd.next_repeat_us);
    if (g_kbd.handler_installed) {
        // The handler takes the repeated make codes as presses: a key still
        // held comes back into a handler installed meanwhile.
        g_kbd.held[g_kbd.repeat_scan] = 1;
        g_kbd.last_scan = g_kbd.repeat_scan;
        return;
    }
    // After a stall only a queue's worth matters; the rest would be dropped.
    if (due > kBiosQueueSlots) due = kBiosQueueSlots;
    int key = bios_key_for(g_kbd.repeat_scan);
    if (key < 0) return;
    for (uint64_t i = 0; i < due; ++i) queue_push(key);
}

void need_pump() {
    static bool registered = false;
    if (registered) return;
    registered = platform_add_pump_hook(keyboard_pump) == 0;
}

// Forgets the last key and the presses let go. A new handler has seen no
// key; a clearing keeps the keys still down, since only the last key
// pressed repeats: Alt held while an arrow is pressed would stay out.
void forget_table(bool keep_held) {
    for (int scan = 0; scan < kScanCount; ++scan) g_kbd.held[scan] = keep_held && g_kbd.physical[scan] ? 1 : 0;
    for (ShortPress& press : g_kbd.presses) press = ShortPress{};
    std::memset(g_kbd.char_release_us, 0, sizeof g_kbd.char_release_us);
    g_kbd.last_scan = 0;
}

// Every read of the program reads the whole keyboard (short_press.h).
void program_reads_keyboard() { short_press_device_read(g_kbd.presses, kScanCount); }

bool key_reads_down(int scan) { return short_press_read(&g_kbd.presses[scan], g_kbd.held[scan] != 0); }

void toggle_lock(uint8_t scan) {
    if (scan == kScanCapsLock) g_kbd.caps_lock = !g_kbd.caps_lock;
    if (scan == kScanNumLock) g_kbd.num_lock = !g_kbd.num_lock;
    if (scan == kScanScrollLock) g_kbd.scroll_lock = !g_kbd.scroll_lock;
}

}  // namespace

void kbd_key_event(uint8_t scan, bool down) {
    scan &= 0x7F;
    if (scan == 0) return;
    need_pump();
    g_kbd.char_release_us[scan] = 0;
    if (!down) {
        g_kbd.physical[scan] = false;
        if (g_kbd.handler_installed) {
            g_kbd.held[scan] = 0;
            short_press_up(&g_kbd.presses[scan]);
        }
        if (g_kbd.repeat_scan == scan) g_kbd.repeat_scan = 0;
        return;
    }
    // A make code for a key already down is the host's own auto-repeat;
    // the typematic here does that work.
    if (g_kbd.physical[scan]) return;
    g_kbd.physical[scan] = true;
    if (g_kbd.handler_installed) {
        g_kbd.held[scan] = 1;
        short_press_down(&g_kbd.presses[scan]);
        g_kbd.last_scan = scan;
        g_kbd.repeat_scan = scan;
        g_kbd.next_repeat_us = clock_now_us() + kTypematicDelayUs;
        return;
    }
    toggle_lock(scan);
    int key = bios_key_for(scan);
    g_kbd.repeat_scan = 0;
    if (key < 0) return;
    queue_push(key);
    g_kbd.repeat_scan = scan;
    g_kbd.next_repeat_us = clock_now_us() + kTypematicDelayUs;
}

void kbd_char_event(uint8_t scan, uint8_t character) {
    scan &= 0x7F;
    if (!g_kbd.handler_installed) {
        queue_push(scan << 8 | character);
        return;
    }
    if (scan == 0) return;
    need_pump();
    g_kbd.held[scan] = 1;
    g_kbd.last_scan = scan;
    if (!g_kbd.physical[scan]) {
        short_press_down(&g_kbd.presses[scan]);
        g_kbd.char_release_us[scan] = clock_now_us() + kCharPressUs;
    }
}

uint8_t kbd_scan_for_char(uint8_t character) {
    if (character == 0) return 0;
    if (character >= 1 && character <= 26 && character != 8 && character != 9 && character != 10 && character != 13)
        character = static_cast<uint8_t>('a' + character - 1);
    if (character == 10) return kScanEnter;
    if (character == 127) return kScanBackspace;
    // The main block comes before the keypad, so '-' is the key by '0'.
    for (int scan = 1; scan < kScanCount; ++scan)
        if (kLayout[scan].plain == character || kLayout[scan].shifted == character) return static_cast<uint8_t>(scan);
    return 0;
}

void GfxSetKeyboardHandler(int install) {
    bool on = install != 0;
    if (on == g_kbd.handler_installed) return;
    g_kbd.handler_installed = on;
    // A freshly installed handler has seen no key yet.
    forget_table(false);
    // The keyboard's own repeat goes on for a key still held.
}

bool kbd_handler_installed() { return g_kbd.handler_installed; }

int GfxIsKeyDown(int scan) {
    platform_poll();
    program_reads_keyboard();
    if (scan == 0) {
        // As with the BIOS queue, a modifier or lock key alone is not a key
        // to answer with (the Alt of the window's Alt+Enter among them).
        for (int key = 1; key < kScanCount; ++key) {
            bool modifier = key == kScanLeftShift || key == kScanRightShift || key == kScanCtrl || key == kScanAlt ||
                            key == kScanCapsLock || key == kScanNumLock || key == kScanScrollLock;
            if (!modifier && key_reads_down(key)) return 1;
        }
        return 0;
    }
    if (scan < 0 || scan >= kScanCount) return 0;
    return key_reads_down(scan) ? 1 : 0;
}

int GfxGetLastScanCode() {
    platform_poll();
    program_reads_keyboard();
    return g_kbd.last_scan;
}

void GfxClearKeyStates() { forget_table(true); }

int GfxPollKey(uint8_t* scan) {
    platform_poll();
    if (queue_empty()) return -1;
    uint16_t key = queue_pop();
    if (scan != nullptr) *scan = static_cast<uint8_t>(key >> 8);
    return key & 0xFF;
}

void GfxWaitForKey() {
    bios_flush_keys();
    while (queue_empty()) platform_idle();
    queue_pop();
}

int rt_kbhit() {
    platform_poll();
    return g_kbd.getch_pending >= 0 || !queue_empty();
}

int rt_getch() {
    platform_poll();
    if (g_kbd.getch_pending >= 0) {
        int scan = g_kbd.getch_pending;
        g_kbd.getch_pending = -1;
        return scan;
    }
    while (queue_empty()) platform_idle();
    uint16_t key = queue_pop();
    int character = key & 0xFF;
    if (character == 0) g_kbd.getch_pending = key >> 8;
    return character;
}

void bios_flush_keys() {
    platform_poll();
    g_kbd.queue_head = g_kbd.queue_tail = 0;
}

int GfxGetCapsLock() { return g_kbd.caps_lock ? 1 : 0; }
void GfxSetCapsLock(int on) { g_kbd.caps_lock = on != 0; }
int GfxGetNumLock() { return g_kbd.num_lock ? 1 : 0; }
void GfxSetNumLock(int on) { g_kbd.num_lock = on != 0; }

void kbd_reset() { g_kbd = KeyboardState{}; }
