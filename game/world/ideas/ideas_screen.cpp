// The Ideas puzzle screen: its play-cycle resources and its loop.
#include "game/world/ideas/ideas_screen.h"

#include <cstdio>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_scene.h"
#include "game/screen/common_keys.h"
#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/pictures.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/lib_archive.h"
#include "game/shell/lib_pictures.h"
#include "game/shell/play_state.h"
#include "game/shell/utility.h"
#include "game/world/ideas/ideas_screen_state.h"
#include "game/world/ideas/inventory.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pages.h"
#include "kits/graphics/gfx_pcx.h"

PuzzleResources g_puzzle;
int16_t g_puzzle_open = 0;
void (*g_due_work_hook)() = nullptr;

namespace {

// Each loop pass sleeps 50 ms, so the screen runs at most about 20 passes a second.
constexpr int kPassMs = 50;
constexpr float kCameraDistance = 0.6f;

// Keys are folded to lower case so that both X and x reach the cheat test; all other codes pass
// unchanged.
int lower_case(int key) { return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key; }

// The picture into the screen's page, its top-left corner at the page's.
void load_puzzle_picture() {
    char name[24];
    std::snprintf(name, sizeof name, "%s.pcx", g_panel_layout.idea_picture);
    // The result starts as a failure, so a page that cannot be opened also ends in the fatal
    // error.
    int result = kLibBadMember;
    if (GfxOpenVirtualPage(g_puzzle.page.handle) == 0) {
        GfxMoveTo(0, 0);
        result = lib_load_pcx_to_virtual_page(name, kGfxKeepPalette | kGfxAtPosition, archive_handle(kArchiveIma));
        GfxCloseVirtualPage();
    }
    if (result != kLibOk) fatal_error(kErrorPcx, name);
}

// The camera over the Idea box, one unit a pixel. Our display driver puts
// camera raster pixel (x, y) on screen pixel (x, y), so the raster reaches
// to the box's far corner and the viewport is the box itself.
void make_puzzle_camera() {
    const LayoutRect& box = g_panel_layout.idea_box;
    // For example, a box at (100, 50) of 200 x 150 gives a 300 x 200 raster, a viewport equal to
    // the box and a view window of 100 x 75 half-extents, so 200 units span its 200 pixels.
    Camera* camera = RwCreateCamera(box.x + box.width, box.y + box.height, nullptr);
    if (camera == nullptr) fatal_error(kErrorMemory, "camera idea");
    g_puzzle.camera = camera;
    RwSetCameraProjection(camera, kRwParallel);
    RwSetCameraViewport(camera, box.x, box.y, box.width, box.height);
    RwSetCameraViewWindow(camera, box.width / 2.0f, box.height / 2.0f);
    RwSetCameraBackgroundColor(camera, 0.0f, 0.0f, 0.0f);
    RwSetCameraPosition(camera, 0.0f, 0.0f, kCameraDistance);
}

// The key pictures of the control panel as they are outside the puzzle.
void restore_panel_keys() {
    show_pcx_from_archive("f3on.pcx", kArchiveIma, 20, 350, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
    show_pcx_from_archive("f4off.pcx", kArchiveIma, 165, 350, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
}

void show_other_idea(int step) {
    refresh_inventory_panels(step);
    show_selected_idea();
    draw_puzzle_panel();
}

}  // namespace

void open_ideas_screen() {
    // The page is made first because the picture is loaded into it and the panel drawing copies
    // from it.
    make_offscreen_page(&g_puzzle.page, kPuzzlePageWidth, kPuzzlePageHeight, "idea buffer", "idea handle");
    load_puzzle_picture();
    make_puzzle_camera();
    g_puzzle.scene = RwCreateScene();
    if (g_puzzle.scene == nullptr) fatal_error(kErrorMemory, "scena idea");
    g_puzzle_open = 0;
}

void close_ideas_screen() {
    // Engine objects are destroyed only while the engine is open. The pointers are cleared either
    // way and mesh_idea goes back to -1, so the next opening starts with no mesh.
    if (RwIsEngineOpen()) {
        destroy_idea_mesh();
        if (g_puzzle.scene != nullptr) RwDestroyScene(g_puzzle.scene);
        if (g_puzzle.camera != nullptr) RwDestroyCamera(g_puzzle.camera);
    }
    g_puzzle.mesh = nullptr;
    g_puzzle.mesh_material = nullptr;
    g_puzzle.texture = nullptr;
    g_puzzle.mesh_idea = -1;
    g_puzzle.scene = nullptr;
    g_puzzle.camera = nullptr;
    free_offscreen_page(&g_puzzle.page);
    g_puzzle_open = 0;
}

void run_ideas_screen() {
    // With no Idea selected the screen does not open at all, and the game mode is left untouched.
    if (selected_idea() < 0) return;
    int32_t saved_mode = g_game_mode;
    g_game_mode = kGameModeIdeasScreen;
    g_puzzle_open = 1;
    if (g_puzzle.camera != nullptr) RwInvalidateCamera(g_puzzle.camera);
    select_cursor(0);
    show_cursor();
    show_selected_idea();
    draw_puzzle_panel();

    // The first key is read before the loop so that the F3 test sees it; each pass then reads the
    // next key at its end.
    int key = lower_case(poll_key());
    while (key != kKeyF3 && !g_leave_cycle) {
        handle_puzzle_click();
        if (g_due_work_hook != nullptr) g_due_work_hook();
        handle_common_key(key);
        // Common keys can leave the play cycle, and then the pass stops before any screen key or
        // redraw.
        if (g_leave_cycle) break;
        if (key == kKeyF5) {
            show_other_idea(kStepPrevious);
        } else if (key == kKeyF6) {
            show_other_idea(kStepNext);
        } else if (key == kKeyF8) {
            // A scan charge is spent only in display mode 0, outside the laboratory, once the
            // previous countdown has run out and while something is carried.
            if (g_display_mode == 0 && !g_in_laboratory && g_proximity_countdown == 0 && !inventory_empty())
                use_scan_charge(1);
        } else if (key == 'x' && g_cheat_mode) {
            solve_selected_idea();
        }
        delay_ms(kPassMs);
        int idea = selected_idea();
        // Only an unsolved Idea's mesh is updated; a solved one keeps its plain picture.
        if (idea >= 0 && !g_ideas[idea].solved) update_idea_view();
        key = lower_case(poll_key());
    }

    // When the cycle is being left the panel keys are not restored, but the saved game mode still
    // comes back.
    if (!g_leave_cycle) restore_panel_keys();
    g_game_mode = saved_mode;
    g_puzzle_open = 0;
}
