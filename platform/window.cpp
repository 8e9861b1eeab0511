/*
 * Shows the VGA screen in an SDL window and feeds the window's keyboard, mouse and joystick input
 * to the keyboard and pointer layers. window_attach starts SDL video and registers pump() as a
 * platform pump hook and wait_for_input as the idle waiter. The pump opens the window lazily,
 * either at the first graphics mode or when text display is asked for. It then polls events at
 * most once a millisecond and calls present() when vga_generation() has moved on, at most every 15
 * ms. present() renders the whole screen to RGB, streams it into a texture and draws it
 * letterboxed at 4:3. All state lives in g_window, which window_close tears down and resets.
 */
#include "platform/window.h"

#include <SDL.h>

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/held_stderr.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/run_time.h"
#include "platform/test_mode.h"
#include "platform/timer.h"
#include "platform/vga_screen.h"

namespace {

// One record for the window, its renderer and texture, and the input state; window_close assigns a
// fresh WindowState, so every default here is also the closed state.
struct WindowState {
    bool attached = false;
    bool show_text = false;  // open even in text mode (a message to read)
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // Size the texture was created at; present() recreates the texture when vga_render_rgb reports
    // another size.
    int texture_width = 0, texture_height = 0;
    SDL_Rect picture = {0, 0, 0, 0};  // where the picture lies, in renderer pixels
    // Filled by vga_render_rgb; open_window sizes it to kVgaMaxRenderPixels before the first
    // present.
    std::vector<uint32_t> rgb;
    // pump() compares vga_generation() with this; shown_once makes the first pump present even
    // when the generation equals the default 0.
    uint32_t shown_generation = 0;
    bool shown_once = false;
    uint64_t last_present_us = 0;
    uint64_t events_read_us = 0;
    bool events_read_once = false;
    // Scan codes last reported down, so that release_all reports key-ups only for those.
    bool held[kScanCount] = {};
    bool enter_swallowed = false;  // the Enter of Alt+Enter
    SDL_Joystick* joystick = nullptr;
    float stick_x = 0, stick_y = 0;
    uint32_t stick_buttons = 0;
};

WindowState g_window;

// Presents from the pump at most this often; the 3D driver asks for more.
constexpr uint64_t kPumpPresentUs = 15000;
// The game reads the keys many times a pass, each read polling: the
// display is asked for events at most this often (every ask enters the
// kernel).
constexpr uint64_t kEventReadUs = 1000;

// Set-1 make codes by key position. The grey cursor block and the keypad
// give the keypad codes, as the BIOS reports them.
uint8_t scan_of(SDL_Scancode code) {
    // SDL numbers letters alphabetically but set-1 codes follow keyboard rows, so a table maps
    // them.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        static const uint8_t kLetters[26] = {
            kScanA, kScanB, kScanC, kScanD, kScanE, kScanF, kScanG, kScanH, kScanI, kScanJ, kScanK, kScanL, kScanM,
            kScanN, kScanO, kScanP, kScanQ, kScanR, kScanS, kScanT, kScanU, kScanV, kScanW, kScanX, kScanY, kScanZ};
        return kLetters[code - SDL_SCANCODE_A];
    }
    // Digits 1..9,0 and F1..F10 run consecutively in both SDL and the kScan constants, so an
    // offset maps them; F11 and F12 are handled separately below.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) return static_cast<uint8_t>(kScan1 + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) return static_cast<uint8_t>(kScanF1 + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_ESCAPE: return kScanEsc;
        case SDL_SCANCODE_MINUS: return kScanMinus;
        case SDL_SCANCODE_EQUALS: return kScanEquals;
        case SDL_SCANCODE_BACKSPACE: return kScanBackspace;
        case SDL_SCANCODE_TAB: return kScanTab;
        case SDL_SCANCODE_LEFTBRACKET: return kScanLeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return kScanRightBracket;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return kScanEnter;
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return kScanCtrl;
        case SDL_SCANCODE_SEMICOLON: return kScanSemicolon;
        case SDL_SCANCODE_APOSTROPHE: return kScanApostrophe;
        case SDL_SCANCODE_GRAVE: return kScanBackquote;
        case SDL_SCANCODE_LSHIFT: return kScanLeftShift;
        case SDL_SCANCODE_BACKSLASH: return kScanBackslash;
        case SDL_SCANCODE_COMMA: return kScanComma;
        case SDL_SCANCODE_PERIOD: return kScanPeriod;
        case SDL_SCANCODE_SLASH: case SDL_SCANCODE_KP_DIVIDE: return kScanSlash;
        case SDL_SCANCODE_RSHIFT: return kScanRightShift;
        case SDL_SCANCODE_KP_MULTIPLY: return kScanKeypadStar;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return kScanAlt;
        case SDL_SCANCODE_SPACE: return kScanSpace;
        case SDL_SCANCODE_CAPSLOCK: return kScanCapsLock;
        case SDL_SCANCODE_NUMLOCKCLEAR: return kScanNumLock;
        case SDL_SCANCODE_SCROLLLOCK: return kScanScrollLock;
        case SDL_SCANCODE_HOME: case SDL_SCANCODE_KP_7: return kScanHome;
        case SDL_SCANCODE_UP: case SDL_SCANCODE_KP_8: return kScanUp;
        case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_KP_9: return kScanPageUp;
        case SDL_SCANCODE_KP_MINUS: return kScanKeypadMinus;
        case SDL_SCANCODE_LEFT: case SDL_SCANCODE_KP_4: return kScanLeft;
        case SDL_SCANCODE_KP_5: return kScanKeypad5;
        case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_KP_6: return kScanRight;
        case SDL_SCANCODE_KP_PLUS: return kScanKeypadPlus;
        case SDL_SCANCODE_END: case SDL_SCANCODE_KP_1: return kScanEnd;
        case SDL_SCANCODE_DOWN: case SDL_SCANCODE_KP_2: return kScanDown;
        case SDL_SCANCODE_PAGEDOWN: case SDL_SCANCODE_KP_3: return kScanPageDown;
        case SDL_SCANCODE_INSERT: case SDL_SCANCODE_KP_0: return kScanInsert;
        case SDL_SCANCODE_DELETE: case SDL_SCANCODE_KP_PERIOD: return kScanDelete;
        case SDL_SCANCODE_NONUSBACKSLASH: return 86;
        case SDL_SCANCODE_F11: return kScanF11;
        case SDL_SCANCODE_F12: return kScanF12;
        // Unmapped keys give 0, which key_event drops.
        default: return 0;
    }
}

// Releases whatever the game still believes held (focus lost, closing).
void release_all() {
    // Only keys still marked held get a key-up, but all three mouse buttons are released
    // unconditionally.
    for (int scan = 0; scan < kScanCount; ++scan) {
        if (!g_window.held[scan]) continue;
        g_window.held[scan] = false;
        kbd_key_event(static_cast<uint8_t>(scan), false);
    }
    for (int button = 0; button < 3; ++button) mouse_button_event(button, false);
}

// The picture's place: the largest 4:3 area that fits, made a whole
// multiple of the screen's width when one fits.
void place_picture(int image_width) {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(g_window.renderer, &out_w, &out_h);
    int w, h;
    // Whole-multiple scale limited by width and by the width a 4:3 area of the output's height
    // allows. E.g. a 320-wide image in 1280x960 gives min(4, 1280/320) = 4, so 1280x960; a
    // 640-wide image in 1280x800 gives min(2, 1066/640) = 1, so 640x480.
    int scale = image_width > 0 ? std::min(out_w / image_width, out_h * 4 / 3 / image_width) : 0;
    // Needs a width divisible by 4 so that h = w*3/4 is exact; otherwise, or when no whole
    // multiple fits (scale 0, also for width 0), the picture fills the output's limiting side at
    // 4:3.
    if (scale >= 1 && image_width * 3 % 4 == 0) {
        w = image_width * scale;
        h = w * 3 / 4;
    } else if (out_w * 3 <= out_h * 4) {
        w = out_w;
        h = out_w * 3 / 4;
    } else {
        h = out_h;
        w = out_h * 4 / 3;
    }
    // Centred; present() clears the margins to black.
    g_window.picture = {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

void present() {
    if (g_window.renderer == nullptr) return;
    int width = 0, height = 0;
    // The generation is recorded as shown before rendering, so a failed render is not retried
    // until something visible changes again.
    g_window.shown_generation = vga_generation();
    g_window.shown_once = true;
    g_window.last_present_us = clock_now_us();
    int x, y, w, h;
    // Dirty rectangles are drained but unused: each present re-renders and uploads the whole
    // picture.
    while (vga_take_dirty(&x, &y, &w, &h)) {
    }
    if (!vga_render_rgb(g_window.rgb.data(), kVgaMaxRenderPixels, &width, &height)) return;
    // A failed creation leaves texture null with the new size recorded; the null check makes the
    // next present try again.
    if (width != g_window.texture_width || height != g_window.texture_height || g_window.texture == nullptr) {
        if (g_window.texture != nullptr) SDL_DestroyTexture(g_window.texture);
        g_window.texture = SDL_CreateTexture(g_window.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             width, height);
        g_window.texture_width = width;
        g_window.texture_height = height;
        if (g_window.texture == nullptr) return;
    }
    SDL_UpdateTexture(g_window.texture, nullptr, g_window.rgb.data(), width * 4);
    // Placed on every present, since the output size changes with resizing and full screen.
    place_picture(width);
    SDL_SetRenderDrawColor(g_window.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_window.renderer);
    SDL_RenderCopy(g_window.renderer, g_window.texture, nullptr, &g_window.picture);
    SDL_RenderPresent(g_window.renderer);
}

// Why there is no display to open a window on; empty when there is one.
std::string g_no_display;

// Video drivers that show nothing to anybody.
bool shows_nothing(const char* driver) {
    // A null driver name counts as showing nothing.
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// SDL falls back to an off-screen driver when no display answers, and its
// back ends report each failed probe on stderr; here that is one reason.
bool start_video() {
    // Holds what the driver probes write to stderr: passed on when a real driver started, dropped
    // otherwise, since the reason below stands for them.
    HeldStderr probing;
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const char* driver = started ? SDL_GetCurrentVideoDriver() : nullptr;
    if (started && !shows_nothing(driver)) {
        probing.show();
        return true;
    }
    probing.drop();
    // Reason priority: a driver chosen through SDL_VIDEODRIVER, then no display variable set, then
    // a display that is set but fell back to a driver showing nothing, else SDL's own error.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (chosen != nullptr && chosen[0] != '\0') {
        g_no_display = started ? std::string("the SDL video driver \"") + driver + "\" shows nothing"
                               : std::string("SDL_VIDEODRIVER=") + chosen + ": " + SDL_GetError();
    } else if ((x11 == nullptr || x11[0] == '\0') && (wayland == nullptr || wayland[0] == '\0')) {
        g_no_display = "DISPLAY and WAYLAND_DISPLAY are not set";
    } else if (started) {
        bool on_x11 = x11 != nullptr && x11[0] != '\0';
        g_no_display = std::string("the display ") + (on_x11 ? "DISPLAY=" : "WAYLAND_DISPLAY=") + (on_x11 ? x11 : wayland) +
                       " does not answer";
    } else {
        g_no_display = SDL_GetError();
    }
    // Undoes the video start so a failed attach leaves SDL as it was; SDL_Quit only once no
    // subsystem is left.
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return false;
}

void open_window() {
    // Nearest sampling keeps each scaled pixel a sharp block.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // 1280x960 is twice 640x480; a usable desktop area smaller in either direction gets 640x480.
    int width = 1280, height = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < width || usable.h < height)) {
        width = 640;
        height = 480;
    }
    g_window.window = SDL_CreateWindow("DALVEK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (g_window.window != nullptr) g_window.renderer = SDL_CreateRenderer(g_window.window, -1, 0);
    // Also reached when the window itself failed, since the renderer is then never created.
    if (g_window.renderer == nullptr) {
        // The display answered but shows nothing of ours: a program that
        // went on would wait for keys nobody can see to press.
        std::fprintf(stderr, "%s: no window could be opened on the display (%s)\n", program_invocation_short_name,
                     SDL_GetError());
        window_close();
        rt_exit(kExitNoDisplay);
    }
    // Sized before the first present, which renders into it; registering the presenter lets
    // vga_present() draw here directly.
    g_window.rgb.assign(kVgaMaxRenderPixels, 0);
    SDL_ShowCursor(SDL_DISABLE);  // the game draws its own pointer
    vga_set_presenter(present);
    present();
}

void toggle_full_screen() {
    // Toggles desktop full screen, which keeps the display mode, and redraws at once for the new
    // output size.
    bool full = (SDL_GetWindowFlags(g_window.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(g_window.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    present();
}

void mouse_to_screen(int window_x, int window_y) {
    int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(g_window.window, &win_w, &win_h);
    SDL_GetRendererOutputSize(g_window.renderer, &out_w, &out_h);
    const SDL_Rect& p = g_window.picture;
    int screen_w = vga_width(), screen_h = vga_height();
    // Nothing is reported without a placed picture or in text mode (screen width 0).
    if (win_w <= 0 || win_h <= 0 || p.w <= 0 || p.h <= 0 || screen_w <= 0) return;
    // Window points to renderer pixels (they differ on high-density screens).
    int64_t ox = int64_t{window_x} * out_w / win_w, oy = int64_t{window_y} * out_h / win_h;
    // E.g. a 640x480-point window on a 1280x960 output, a picture of {0,0,1280,960} and a 320-wide
    // screen: window x 320 gives ox 640, then 640*320/1280 = 160. Positions in the margins are
    // clamped to the nearest screen edge.
    int64_t x = (ox - p.x) * screen_w / p.w, y = (oy - p.y) * screen_h / p.h;
    mouse_move_event(static_cast<int>(std::clamp<int64_t>(x, 0, screen_w - 1)),
                     static_cast<int>(std::clamp<int64_t>(y, 0, screen_h - 1)));
}

void key_event(const SDL_KeyboardEvent& key, bool down) {
    if (key.repeat) return;  // the keyboard layer repeats keys itself
    // Alt+Enter never reaches the game. Its Enter press toggles full screen, and enter_swallowed
    // drops the matching release, so the game sees no key-up without a key-down. Alt itself was
    // already passed on.
    if (key.keysym.scancode == SDL_SCANCODE_RETURN && down && (key.keysym.mod & KMOD_ALT)) {
        g_window.enter_swallowed = true;
        toggle_full_screen();
        return;
    }
    if (key.keysym.scancode == SDL_SCANCODE_RETURN && !down && g_window.enter_swallowed) {
        g_window.enter_swallowed = false;
        return;
    }
    uint8_t scan = scan_of(key.keysym.scancode);
    // The bound keeps held[] indexed in range.
    if (scan == 0 || scan >= kScanCount) return;
    g_window.held[scan] = down;
    kbd_key_event(scan, down);
}

void open_joystick(int index) {
    // Only one joystick is open at a time; devices added while one is open are ignored.
    if (g_window.joystick != nullptr) return;
    g_window.joystick = SDL_JoystickOpen(index);
    if (g_window.joystick != nullptr) joystick_set_present(true);
}

void joystick_changed() {
    joystick_event(g_window.stick_x, g_window.stick_y, g_window.stick_buttons);
}

void handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Held keys and buttons are released before the program exits with status 0.
            release_all();
            rt_exit(0);
        case SDL_KEYDOWN: key_event(e.key, true); break;
        case SDL_KEYUP: key_event(e.key, false); break;
        case SDL_MOUSEMOTION: mouse_to_screen(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Left, right and middle become buttons 0, 1 and 2; any other button only moves the
            // pointer.
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            mouse_to_screen(e.button.x, e.button.y);
            if (button >= 0) mouse_button_event(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_WINDOWEVENT:
            // After focus is lost the key-ups go elsewhere, so everything is released now.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_all();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) present();
            break;
        case SDL_JOYDEVICEADDED: open_joystick(e.jdevice.which); break;
        case SDL_JOYDEVICEREMOVED:
            // The removal event carries an instance id, compared with the open joystick's; the
            // axes and buttons are reported at rest.
            if (g_window.joystick != nullptr && SDL_JoystickInstanceID(g_window.joystick) == e.jdevice.which) {
                SDL_JoystickClose(g_window.joystick);
                g_window.joystick = nullptr;
                g_window.stick_x = g_window.stick_y = 0;
                g_window.stick_buttons = 0;
                joystick_changed();
            }
            break;
        case SDL_JOYAXISMOTION:
            // Dividing by 32767 maps the axis to about -1..1 (-32768 gives slightly below -1).
            if (e.jaxis.axis == 0) g_window.stick_x = e.jaxis.value / 32767.0f;
            if (e.jaxis.axis == 1) g_window.stick_y = e.jaxis.value / 32767.0f;
            joystick_changed();
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            // Only the first two buttons are passed, as bits 0 and 1.
            if (e.jbutton.button < 2) {
                uint32_t bit = 1u << e.jbutton.button;
                g_window.stick_buttons = e.type == SDL_JOYBUTTONDOWN ? (g_window.stick_buttons | bit)
                                                                     : (g_window.stick_buttons & ~bit);
                joystick_changed();
            }
            break;
        default: break;
    }
}

void read_events() {
    uint64_t now = clock_now_us();
    // The first call always polls; later ones poll only once kEventReadUs has passed since the
    // last poll.
    if (g_window.events_read_once && now - g_window.events_read_us < kEventReadUs) return;
    g_window.events_read_once = true;
    g_window.events_read_us = now;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void pump() {
    if (g_window.window == nullptr) {
        // Without a window, in text mode and with no text display asked for, only events are read.
        if (!vga_is_graphics() && !g_window.show_text) {
            // Joystick events still arrive without a window.
            read_events();
            return;
        }
        open_window();
        if (g_window.window == nullptr) return;
    }
    read_events();
    if (g_window.renderer == nullptr) return;
    uint32_t generation = vga_generation();
    if (generation == g_window.shown_generation && g_window.shown_once) return;
    // Otherwise it asks to be woken when presenting is allowed: last present at 100000 us, now
    // 108000 gives a wake by 115000.
    if (clock_now_us() - g_window.last_present_us >= kPumpPresentUs) present();
    else platform_wake_by(g_window.last_present_us + kPumpPresentUs);
}

// The idle wait: wakes for the window's input too. SDL waits on the
// display's connection, except while it must read a joystick itself, when
// it would look every millisecond: then a plain sleep, the joystick being
// read at the next poll.
void wait_for_input(uint64_t timeout_us) {
    if (g_window.window == nullptr || SDL_NumJoysticks() > 0) {
        // Rounded up to whole milliseconds: 1500 us sleeps 2 ms.
        SDL_Delay(static_cast<Uint32>((timeout_us + 999) / 1000));
        return;
    }
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, static_cast<int>((timeout_us + 999) / 1000))) return;
    handle(e);
    // Clearing the throttle makes the next read_events poll at once instead of waiting out
    // kEventReadUs.
    g_window.events_read_once = false;  // the poll that follows reads the rest
}

}  // namespace

bool window_attach() {
    // Test mode reports success without attaching anything.
    if (g_window.attached || test_mode_enabled()) return true;
    if (!start_video()) return false;
    g_window.attached = true;
    // A joystick subsystem that fails to start does not fail the attach.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 && SDL_NumJoysticks() > 0) open_joystick(0);
    platform_add_pump_hook(pump);
    platform_set_idle_waiter(wait_for_input);
    return true;
}

const char* window_no_display_reason() { return g_no_display.c_str(); }

bool window_show_text() {
    // Before window_attach this opens nothing.
    if (!g_window.attached) return false;
    g_window.show_text = true;
    if (g_window.window == nullptr) open_window();
    return g_window.window != nullptr;
}

void window_close() {
    if (!g_window.attached) return;
    // Callbacks are removed first, so nothing reaches the SDL objects destroyed after; texture,
    // then renderer, then window.
    platform_remove_pump_hook(pump);
    platform_set_idle_waiter(nullptr);
    vga_set_presenter(nullptr);
    if (g_window.joystick != nullptr) SDL_JoystickClose(g_window.joystick);
    if (g_window.texture != nullptr) SDL_DestroyTexture(g_window.texture);
    if (g_window.renderer != nullptr) SDL_DestroyRenderer(g_window.renderer);
    if (g_window.window != nullptr) SDL_DestroyWindow(g_window.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    // The last user of SDL lets it release what it holds (its desktop bus
    // connection among them).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    // g_no_display lies outside this record and keeps its reason.
    g_window = WindowState{};
}

bool window_is_open() { return g_window.window != nullptr; }
