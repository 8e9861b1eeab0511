#include "game/vorn/play_cycle.h"

#include <cstdio>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_texture.h"
#include "game/career/career_records.h"
#include "game/career/world_calls.h"
#include "game/screen/input.h"
#include "game/screen/system_stage.h"
#include "game/screen/tick.h"
#include "game/screen/title_screens.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/idea_records.h"
#include "game/shell/play_state.h"
#include "game/shell/setup_files.h"
#include "game/shell/sound.h"
#include "game/shell/utility.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/city/city_scenes.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/ideas/ideas_screen.h"
#include "game/world/monsters/monsters.h"
#include "game/world/play/city_entry.h"
#include "game/world/play/display_switch.h"
#include "game/world/play/due_work.h"
#include "game/world/play/frame_loop.h"
#include "game/world/play/laboratory.h"
#include "game/world/play/motion.h"
#include "game/world/play/operation_end.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/archive_objects.h"
#include "game/world/rooms/catalogues.h"
#include "game/world/view/camera_modes.h"
#include "game/world/view/display_modes.h"
#include "game/world/view/engine_start.h"
#include "platform/platform.h"
#include "platform/run_time.h"
#include "platform/text_screen.h"
#include "platform/timer.h"
#include "platform/window.h"

PlayCycleStages g_stages = {};

namespace {

// The cycle's texture dictionary, popped only while it is the top one.
TextureDictionary* g_cycle_dictionary = nullptr;

bool equals_ignoring_case(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// The sound is shut down once, whichever handler comes first.
void stop_sound_once() {
    static bool stopped = false;
    if (stopped) return;
    stopped = true;
    stop_sound();
}

}  // namespace

void scan_cheat_switch(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] == '-' && equals_ignoring_case(argument + 1, "cheatsallowed")) g_cheat_mode = 1;
    }
}

void reset_play_cycle() {
    g_tick_count = 0;
    g_tick_guard = 0;
    g_quit_program = 0;
    g_leave_cycle = 0;
    g_idea_count = 0;
    g_hud_shown = 0;
    g_city = nullptr;
    g_main_camera = nullptr;
    g_city_backdrop = nullptr;
    g_city_fourth_texture = nullptr;
    g_current_apartment = nullptr;
    g_current_room = 0;
    g_current_scene = nullptr;
    g_current_quarter = nullptr;
    g_pointer_clump = nullptr;
    g_grabbed_clump = nullptr;
    g_lab_start_clump = nullptr;
    g_fire_request = 0;
    g_weapon_mode = 0;
    g_pending_area_change = kAreaNone;
    g_operation_ended = 0;
    g_simulator_run = 0;
    g_mode_under_overlay = -1;
    g_apartment_built = 0;
    forget_settled_camera();
    reset_motion_parameters();
}

void set_cycle_defaults() {
    g_panel_layout = kDefaultPanelLayout;
    g_display_mode = -1;
    set_motion_limits();
    reset_material_presets();
}

// The stages in opening order. Each flag is set right after the last step it
// covers; the system's and the monsters' before it: a file that fails them
// partway is fatal, and their undo releases what was made until then.
void open_play_cycle() {
    check_heap();
    open_archives();
    g_stages.archives = 1;
    reset_play_cycle();

    start_3d_engine();
    g_stages.engine = 1;

    set_cycle_defaults();
    read_catalogues();
    load_register();
    g_stages.register_ = 1;

    g_stages.system = 1;
    start_system(kVideoModeAdopt);
    g_scene_archive = static_cast<int16_t>(random_int(kArchiveVsg0, kArchiveVsg0 + 3));
    if (g_title_shown == 0) {
        show_title();
    } else {
        show_wait_screen();
    }
    g_title_shown = 1;

    RwSetTextureSearchMode(2);
    g_cycle_dictionary = RwPushTextureDictionary() ? RwGetTopTextureDictionary() : nullptr;
    g_stages.dictionary = 1;

    g_stages.monsters = 1;
    load_monsters();

    reset_idea_agents();
    g_stages.agents = 1;

    open_ideas_screen();
    g_stages.ideasScreen = 1;

    load_room_textures();
    g_stages.roomTextures = 1;
}

// Undoes the open stages in reverse order. Each flag is cleared before its
// undo step, so a fatal error inside one never repeats it.
void close_play_cycle() {
    if (g_stages.roomTextures) {
        g_stages.roomTextures = 0;
        free_room_textures();
    }
    if (g_stages.ideasScreen) {
        g_stages.ideasScreen = 0;
        close_ideas_screen();
    }
    if (g_stages.agents) {
        g_stages.agents = 0;
        free_idea_agents();
    }
    if (g_stages.monsters) {
        g_stages.monsters = 0;
        free_monsters();
    }
    if (g_stages.dictionary) {
        g_stages.dictionary = 0;
        // The rooms use the cycle's textures and may have pushed a
        // dictionary of their own over it: they go first.
        free_apartment_rooms();
        if (g_cycle_dictionary != nullptr && RwGetTopTextureDictionary() == g_cycle_dictionary) RwPopTextureDictionary();
        g_cycle_dictionary = nullptr;
    }
    if (g_stages.system) {
        g_stages.system = 0;
        stop_system();
    }
    if (g_stages.register_) {
        g_stages.register_ = 0;
        save_register();
    }
    if (g_stages.engine) {
        g_stages.engine = 0;
        free_apartment_rooms();
        if (g_city != nullptr) {
            free_city(g_city);
            g_city = nullptr;
        }
        free_laboratory_record();
        RwCloseEngine();
        // Gone with the engine.
        g_main_camera = nullptr;
        g_main_light = nullptr;
    }
    if (g_stages.archives) {
        g_stages.archives = 0;
        close_archives();
    }
}

void install_fatal_error_steps() {
    set_fatal_error_steps({[] {
                               close_play_cycle();
                               restore_text_mode();
                           },
                           wait_any_input});
}

void install_world_calls() { set_world_calls({set_display_mode, enter_virtual_city}); }

void run_vorn(int argc, char** argv) {
    install_fatal_error_steps();
    install_world_calls();
    GfxInitExtenderServices();
    if (!window_attach()) {
        std::fprintf(stderr,
                     "vorn: no display (%s). Run vorn in a desktop session, or headless in test mode "
                     "(DALVEK_TEST_MODE=1, see the README).\n",
                     window_no_display_reason());
        rt_exit(kExitNoDisplay);
    }
    GfxShowTextCursor(0);
    GfxClearPage();

    read_setup_files();
    if (check_data_drive() == 0) fatal_error(kErrorDataDrive, "");
    scan_cheat_switch(argc, argv);

    // Registered before the sound starts, so that a fatal error inside the
    // start still shuts the audio down; at a normal exit the handler
    // registered last has done it already.
    rt_atexit(stop_sound_once);
    start_sound();
    timer_install();
    rt_atexit(timer_remove);
    rt_atexit(stop_sound_once);
    timer_set_callback(tick_idle, kTickDivisor);
    g_title_shown = 0;

    if (!g_quit_program) {
        do {
            open_play_cycle();
            run_cycle();
            // The credits need the archives, still open.
            if (g_quit_program) show_credits();
            close_play_cycle();
        } while (!g_quit_program);
    }

    restore_text_mode();
    rt_exit(0);
}
