/*
 * Handles the keys every screen shares. Letters are folded to lower case, then the key selects
 * help, volume, the brain film toggle, effects, music or pause. Each popup runs inside a Paused
 * guard, which switches the game mode to paused and restores the saved mode when its block ends.
 */
#include "game/screen/common_keys.h"

#include "game/screen/help_pages.h"
#include "game/screen/input.h"
#include "game/screen/panels_2d.h"
#include "game/screen/text_drawing.h"
#include "game/screen/volume_popup.h"
#include "game/shell/play_state.h"
#include "game/shell/setup_files.h"
#include "game/shell/sound.h"

namespace {

// Only 'A' to 'Z' are folded, so any other code, such as a function key, passes through unchanged.
int lower_case(int key) { return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key; }

// A popup pauses the timed game logic and the operation clock while it is
// up.
class Paused {
public:
    // The mode is saved when the guard is built and written back in the destructor, so it is
    // restored however the block is left. Copying is deleted so that only one guard restores each
    // saved mode.
    Paused() : mode_(g_game_mode) { g_game_mode = kGameModePaused; }
    ~Paused() { g_game_mode = mode_; }
    Paused(const Paused&) = delete;
    Paused& operator=(const Paused&) = delete;

private:
    int32_t mode_;
};

}  // namespace

void handle_common_key(int key) {
    switch (lower_case(key)) {
        case kKeyF1: {
            Paused paused;
            show_help();
            break;
        }
        case kKeyF9:
        case kKeyF10:
            if (g_sound_enabled) {
                Paused paused;
                // The popup is given the key as it was pressed, not the folded one.
                run_volume_popup(key);
            }
            break;
        case 'b':
            // The window only toggles in display mode 0, and any nonzero count becomes 0. In other
            // modes 'b' does nothing.
            if (g_display_mode == 0) g_brain_film_frames = g_brain_film_frames ? 0 : 1;
            break;
        case 'f':
            if (g_sound_enabled) {
                Paused paused;
                g_effects_on = g_effects_on ? 0 : 1;
                show_message(g_effects_on ? "FX ON" : "FX OFF", kBoxWaitsSecond);
            }
            break;
        case 'm':
            if (g_sound_enabled) {
                Paused paused;
                if (!g_music_on) {
                    // Music 0 is played in the laboratory and music 1 everywhere else.
                    play_music(g_in_laboratory ? 0 : 1);
                    show_message("MUSIC ON", kBoxWaitsSecond);
                } else {
                    stop_music();
                    show_message("MUSIC OFF", kBoxWaitsSecond);
                }
            }
            break;
        case 'p': {
            Paused paused;
            show_message("PAUSE GAME", kBoxWaitsInput);
            // Key states are cleared after the pause box closes, so the key that ended the pause
            // is not seen by the game.
            clear_key_states();
            break;
        }
        default: break;
    }
}
