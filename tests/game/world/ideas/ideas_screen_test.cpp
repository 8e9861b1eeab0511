#include "game/world/ideas/ideas_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_texture_coords.h"
#include "game/screen/cursor.h"
#include "game/screen/message_line.h"
#include "game/screen/panels_2d.h"
#include "game/screen/pictures.h"
#include "game/shell/fatal_error.h"
#include "game/shell/sound.h"
#include "game/shell/utility.h"
#include "game/world/ideas/inventory.h"
#include "kits/graphics/gfx_pcx.h"
#include "kits/sound/sound_kit.h"
#include "platform/frame_capture.h"
#include "tests/game/world/operation_screen.h"
#include "tests/support/fatal_report.h"

namespace {

class IdeasScreenTest : public OperationScreenTest {
protected:
    // The Ideas of the operation made, the first caught: its right piece k
    // belongs to left piece k, unless told otherwise.
    IdeaRecord& caught_idea(int pieces) {
        g_operation_config.pieces_per_idea = static_cast<int16_t>(pieces);
        set_up_ideas();
        catch_idea(0);
        IdeaRecord& idea = g_ideas[0];
        for (int k = 0; k < pieces; ++k) idea.correct_link[k] = static_cast<int16_t>(k);
        return idea;
    }
    static void link(IdeaRecord& idea, int left, int right) {
        idea.chosen_link[left] = static_cast<int16_t>(right);
        idea.left_state[left] = kPieceLinked;
        idea.right_state[right] = kPieceLinked;
    }
    static void set_counters_right(IdeaRecord& idea) {
        for (int i = 0; i < idea.pieces; ++i) idea.counter[i] = idea.correct_counter[i];
    }
    static int wx() { return g_panel_layout.view_window.x; }

    // Holds the first button at (x, y) for 30 ms and lets the screen see it.
    static void press_at(int x, int y) {
        mouse_move_event(x, y);
        mouse_button_event(0, true);
        Script release;
        release.add(30, ScriptEvent::kButton, 0, 0);
        release.load();
        handle_puzzle_click();
        mouse_button_event(0, false);
    }
};

int effect_voice(int effect) { return snd_voice_count() - kEffectCount + effect; }

}  // namespace

TEST_F(IdeasScreenTest, RowsShareTheirTwoHundredLines) {
    struct Case {
        int pieces, pitch, offset, last_top;
    };
    // The 3D window starts at y 20; rows start 100 lines below it.
    const Case cases[] = {{1, 200, 87, 207}, {2, 100, 37, 257}, {4, 50, 12, 282}, {6, 33, 4, 289}};
    for (const Case& c : cases) {
        EXPECT_EQ(puzzle_row_pitch(c.pieces), c.pitch) << c.pieces;
        EXPECT_EQ(puzzle_row_offset(c.pieces), c.offset) << c.pieces;
        EXPECT_EQ(puzzle_row_top(c.pieces, c.pieces - 1), c.last_top) << c.pieces;
        EXPECT_LE(c.last_top + 24, g_panel_layout.view_window.y + 299);
    }
}

TEST_F(IdeasScreenTest, TheLinkScoreFallsWithTheDistanceOfAWrongLink) {
    IdeaRecord idea{};
    idea.pieces = 6;
    for (int k = 0; k < 6; ++k) idea.correct_link[k] = static_cast<int16_t>(k);
    for (int i = 0; i < 6; ++i) idea.chosen_link[i] = static_cast<int16_t>(i);
    int all_right = 1;
    EXPECT_DOUBLE_EQ(link_score(idea, &all_right), 1.0);
    EXPECT_EQ(all_right, 1);

    // Left 0 linked d places off, the left piece whose right one it took
    // left unlinked: each place off costs 1/36 more.
    double previous = 1.0;
    for (int d = 1; d < 6; ++d) {
        for (int i = 0; i < 6; ++i) idea.chosen_link[i] = static_cast<int16_t>(i);
        idea.chosen_link[0] = static_cast<int16_t>(d);
        idea.chosen_link[d] = -1;
        all_right = 1;
        double score = link_score(idea, &all_right);
        EXPECT_NEAR(score, 1.0 - d / 36.0 - 1.0 / 6.0, 1e-12) << d;
        EXPECT_LT(score, previous);
        EXPECT_EQ(all_right, 0);
        previous = score;
    }

    // Left 2 with right 5, which belongs to left 3: 1/n^2 off for that link.
    for (int i = 0; i < 6; ++i) idea.chosen_link[i] = -1;
    all_right = 1;
    EXPECT_NEAR(link_score(idea, &all_right), 0.0, 1e-12);
    idea.correct_link[5] = 3;
    idea.correct_link[3] = 5;
    for (int i = 0; i < 6; ++i) idea.chosen_link[i] = static_cast<int16_t>(idea.correct_link[i] == i ? i : -1);
    idea.chosen_link[5] = 3;
    idea.chosen_link[2] = 5;
    all_right = 1;
    EXPECT_NEAR(link_score(idea, &all_right), 1.0 - 1.0 / 36.0 - 1.0 / 6.0, 1e-12);
    EXPECT_EQ(all_right, 0);
}

TEST_F(IdeasScreenTest, ClickingALinkedPieceLeavesItsPartnerSelected) {
    IdeaRecord& idea = caught_idea(4);
    draw_puzzle_panel();
    link(idea, 1, 2);

    click_piece(1, kLeftSide);
    EXPECT_EQ(idea.left_state[1], kPieceFree);
    EXPECT_EQ(idea.right_state[2], kPieceSelected);
    EXPECT_EQ(idea.chosen_link[1], -1);
    click_piece(3, kLeftSide);  // the next left piece links to it
    EXPECT_EQ(idea.chosen_link[3], 2);
    EXPECT_EQ(idea.left_state[3], kPieceLinked);
    EXPECT_EQ(idea.right_state[2], kPieceLinked);

    // From the right: the left piece that had chosen it is selected again,
    // and a right piece selected meanwhile links to it at once.
    click_piece(0, kRightSide);
    EXPECT_EQ(idea.right_state[0], kPieceSelected);
    click_piece(0, kRightSide);
    EXPECT_EQ(idea.right_state[0], kPieceFree);
    click_piece(2, kRightSide);
    EXPECT_EQ(idea.right_state[2], kPieceFree);
    EXPECT_EQ(idea.left_state[3], kPieceSelected);
    EXPECT_EQ(idea.chosen_link[3], -1);
    click_piece(1, kRightSide);
    EXPECT_EQ(idea.chosen_link[3], 1);

    // Selecting a piece frees the other selected piece on its side.
    click_piece(0, kLeftSide);
    click_piece(2, kLeftSide);
    EXPECT_EQ(idea.left_state[0], kPieceFree);
    EXPECT_EQ(idea.left_state[2], kPieceSelected);
}

TEST_F(IdeasScreenTest, CountersStopAt0And9AndButtonsAreHitOnTheirEdges) {
    IdeaRecord& idea = caught_idea(6);
    draw_puzzle_panel();
    struct Case {
        int row;
        int start;
        int x, dy;  // the point pressed: window x and lines below the row's top
        int expected;
    };
    const Case cases[] = {
        {0, 0, 5, 0, 0},    // minus at 0
        {1, 9, 92, 24, 9},  // plus at 9
        {2, 4, 33, 24, 3},  // minus, its far corner
        {3, 4, 64, 0, 5},   // plus, its near corner
        {4, 4, 34, 12, 4},  // between the buttons
        {5, 4, 63, 25, 4},  // below the row
    };
    for (const Case& c : cases) {
        idea.counter[c.row] = static_cast<int16_t>(c.start);
        press_at(wx() + c.x, puzzle_row_top(6, c.row) + c.dy);
        EXPECT_EQ(idea.counter[c.row], c.expected) << "row " << c.row;
    }
    // A solved Idea takes no clicks.
    idea.solved = 1;
    idea.counter[3] = 4;
    press_at(wx() + 70, puzzle_row_top(6, 3) + 5);
    EXPECT_EQ(idea.counter[3], 4);
}

TEST_F(IdeasScreenTest, TheMeshHasAVertexPerCornerOfItsPieces) {
    for (int n : {1, 6}) {
        clear_inventory();
        caught_idea(n);
        build_idea_mesh();
        Clump* mesh = idea_mesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(idea_mesh_idea(), 0);
        EXPECT_EQ(RwGetClumpVertexCount(mesh), (n + 1) * (n + 1));
        EXPECT_EQ(RwGetClumpPolygonCount(mesh), n * n);
        EXPECT_EQ(RwGetClumpHints(mesh) & 4u, 4u);
        RwUV uv{};
        RwGetVertexUV(mesh, (n + 1) * (n + 1), &uv);
        EXPECT_NEAR(uv.u, 1.0f, 0.01f);
        EXPECT_NEAR(uv.v, 1.0f, 0.01f);
    }
    // One piece has no inner vertex: nothing is drawn to shake it.
    IdeaRecord& one = g_ideas[0];
    one.pieces = 1;
    double errors[1] = {1.0};
    rt_srand(5);
    int next = rt_rand();
    rt_srand(5);
    shake_idea_mesh(one, errors);
    EXPECT_EQ(rt_rand(), next);
}

TEST_F(IdeasScreenTest, InnerVerticesShakeRowByRowUBeforeV) {
    IdeaRecord& idea = caught_idea(3);
    build_idea_mesh();
    const double errors[3] = {1.0, 0.5, 0.0};
    rt_srand(99);
    shake_idea_mesh(idea, errors);
    rt_srand(99);
    for (int r = 1; r < 3; ++r) {
        double amplitude = 0.5 * (errors[r - 1] + errors[r]);
        for (int k = 1; k < 3; ++k) {
            double u = std::clamp((random_int(-45, 45) * amplitude * 0.01 + 1.0) * k / 3, 0.0, 1.0);
            double v = std::clamp((random_int(-45, 45) * amplitude * 0.01 + 1.0) * r / 3, 0.0, 1.0);
            RwUV uv{};
            RwGetVertexUV(idea_mesh(), r * 4 + k + 1, &uv);
            EXPECT_NEAR(uv.u, u, 1.0 / 256) << r << "," << k;
            EXPECT_NEAR(uv.v, v, 1.0 / 256) << r << "," << k;
        }
    }
}

TEST_F(IdeasScreenTest, AllCountersRightWithLinksWrongShowsAStillMeshNotASolvedIdea) {
    // The counters alone make the mesh tremble: all right, every row is
    // still whatever the links; the links only make it brighter, up to
    // opaque when all are right, which solves it.
    struct Case {
        const char* what;
        int links[4];  // the right piece of each left one, -1 none
        float opacity;
    };
    const Case cases[] = {
        {"one short", {0, 1, 2, -1}, 0.75f},
        {"two swapped", {1, 0, 2, 3}, 0.875f},
        {"all crossed", {3, 2, 1, 0}, 0.5f},
    };
    IdeaRecord& idea = caught_idea(4);
    set_counters_right(idea);
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            idea.chosen_link[i] = -1;
            idea.left_state[i] = idea.right_state[i] = kPieceFree;
        }
        for (int i = 0; i < 4; ++i)
            if (c.links[i] >= 0) link(idea, i, c.links[i]);
        show_selected_idea();
        EXPECT_EQ(idea.solved, 0) << c.what;
        Clump* mesh = idea_mesh();
        ASSERT_NE(mesh, nullptr);
        Polygon* first = RwFindClumpPolygonByTag(mesh, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_FLOAT_EQ(RwGetMaterialOpacity(RwGetPolygonMaterial(first)), c.opacity) << c.what;
        for (int r = 1; r < 4; ++r)
            for (int k = 1; k < 4; ++k) {
                RwUV uv{};
                RwGetVertexUV(mesh, r * 5 + k + 1, &uv);
                EXPECT_NEAR(uv.u, k / 4.0, 1.0 / 256) << c.what;
                EXPECT_NEAR(uv.v, r / 4.0, 1.0 / 256) << c.what;
            }
        // The mesh shows in the Idea box: its middle is no longer black.
        const LayoutRect& box = g_panel_layout.idea_box;
        EXPECT_NE(pixel(box.x + box.width / 2, box.y + box.height / 2), colour(kColourBlack)) << c.what;
    }

    for (int i = 0; i < 4; ++i) link(idea, i, i);
    update_idea_view();
    EXPECT_EQ(idea.solved, 1);
    EXPECT_STREQ(last_info_line(), "Congratulations, you solved the Idea!");
}

TEST_F(IdeasScreenTest, EachStepOfTheLinkScoreShowsAVisiblyBrighterIdeaBox) {
    // With four pieces the score moves in eighths. Every step, from no link
    // up to one link short of solved, must show the Idea box brighter by
    // enough to be told apart, through the driver's blending and the
    // operation's palette.
    IdeaRecord& idea = caught_idea(4);
    set_counters_right(idea);
    const LayoutRect& box = g_panel_layout.idea_box;
    const uint8_t* dac = vga_dac();
    auto brightness = [&] {
        double sum = 0;
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x) {
                const uint8_t* rgb = dac + 3 * pixel(x, y);
                sum += 0.299 * vga_dac_to_8bit(rgb[0]) + 0.587 * vga_dac_to_8bit(rgb[1]) + 0.114 * vga_dac_to_8bit(rgb[2]);
            }
        return sum / (box.width * box.height);
    };
    // For each score k / 8, some links that give it: left i goes to
    // right choice[i] (-1 none), tried over every assignment.
    double shown[8];
    for (int k = 0; k < 8; ++k) {
        bool found = false;
        for (int code = 0; code < 625 && !found; ++code) {
            int choice[4], c = code;
            bool used[4] = {};
            bool fits = true;
            for (int i = 0; i < 4; ++i, c /= 5) {
                choice[i] = c % 5 - 1;
                if (choice[i] >= 0) fits = fits && !used[choice[i]], used[choice[i]] = true;
            }
            if (!fits) continue;
            for (int i = 0; i < 4; ++i) {
                idea.chosen_link[i] = -1;
                idea.left_state[i] = idea.right_state[i] = kPieceFree;
            }
            for (int i = 0; i < 4; ++i)
                if (choice[i] >= 0) link(idea, i, choice[i]);
            int all_right = 1;
            found = std::fabs(link_score(idea, &all_right) - k / 8.0) < 1e-9;
        }
        ASSERT_TRUE(found) << k;
        show_selected_idea();
        ASSERT_EQ(idea.solved, 0);
        shown[k] = brightness();
    }
    // A step is visible when it brightens by at least a fifth of an even
    // share of the whole ramp, and by at least 1 of 255.
    const double share = (shown[7] - shown[0]) / 7.0;
    EXPECT_GT(shown[7], shown[0] + 20.0);
    for (int k = 1; k < 8; ++k)
        EXPECT_GT(shown[k] - shown[k - 1], std::max(1.0, 0.2 * share))
            << "from " << k - 1 << "/8 (" << shown[k - 1] << ") to " << k << "/8 (" << shown[k] << ")";
}

TEST_F(IdeasScreenTest, CheatKeyXSolvesSilently) {
    g_sound_enabled = 1;
    write_default_setup_files(current.str(), 'D', true);
    start_sound();
    IdeaRecord& idea = caught_idea(5);
    draw_puzzle_panel();
    show_info_line("");
    solve_selected_idea();
    EXPECT_EQ(idea.solved, 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(idea.counter[i], idea.correct_counter[i]);
        EXPECT_EQ(idea.chosen_link[i], i);
        EXPECT_EQ(idea.left_state[i], kPieceLinked);
        EXPECT_EQ(idea.right_state[i], kPieceLinked);
    }
    EXPECT_FALSE(snd_voice_playing(effect_voice(kEffectIdeaSolved)));
    EXPECT_STREQ(last_info_line(), "");

    // Solving by the puzzle's own rule is announced.
    catch_idea(1);
    set_counters_right(g_ideas[1]);
    for (int i = 0; i < 5; ++i) link(g_ideas[1], g_ideas[1].correct_link[i], i);
    update_idea_view();
    EXPECT_TRUE(snd_voice_playing(effect_voice(kEffectIdeaSolved)));
    stop_sound();
    g_sound_enabled = 0;
}

// The whole screen, played as a player would: the counters set with the
// buttons, the pieces linked with clicks, captures along the way.
TEST_F(IdeasScreenTest, APlayerSolvesAnIdeaByClicks) {
    const std::filesystem::path captures = DALVEK_BINARY_DIR "/captures/ideas_screen";
    std::filesystem::remove_all(captures);
    std::filesystem::create_directories(captures);
    setenv("DALVEK_CAPTURE_DIR", captures.c_str(), 1);
    frame_capture_reset();

    g_operation_config.idea_count = 8;
    g_operation_config.pieces_per_idea = 4;
    set_up_ideas();
    catch_idea(2);
    catch_idea(0);
    IdeaRecord& idea = g_ideas[0];
    // What the F4 key does before the screen runs.
    show_pcx_from_archive("f4on.pcx", kArchiveIma, 165, 350, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
    show_pcx_from_archive("f3off.pcx", kArchiveIma, 20, 350, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
    refresh_inventory_panels(kStepKeep);
    set_cursor_clip(20, 420, 20, 320);

    Script script;
    script.at = 400;
    script.capture();
    int n = idea.pieces;
    // The first link goes wrong and is undone: the right piece stays
    // selected and is linked to its own left piece next.
    int wrong = idea.correct_link[0] == 0 ? 1 : 0;
    script.click(wx() + 142, puzzle_row_top(n, 0) + 13);
    script.click(wx() + 357, puzzle_row_top(n, wrong) + 12);
    script.at += 200;
    script.capture();
    script.click(wx() + 142, puzzle_row_top(n, 0) + 13);
    script.click(wx() + 142, puzzle_row_top(n, idea.correct_link[wrong]) + 13);
    for (int k = 0; k < n; ++k) {
        if (k == wrong) continue;
        script.click(wx() + 142, puzzle_row_top(n, idea.correct_link[k]) + 13);
        script.click(wx() + 357, puzzle_row_top(n, k) + 12);
    }
    script.at += 200;
    script.capture();
    // Then the counters, the picture settling row by row.
    for (int i = 0; i < n; ++i) {
        int top = puzzle_row_top(n, i);
        int steps = idea.correct_counter[i] - idea.counter[i];
        for (int s = 0; s < std::abs(steps); ++s) script.click(wx() + (steps > 0 ? 78 : 19), top + 12);
        if (i == n / 2 - 1) script.capture();
    }
    script.at += 600;
    script.capture();
    script.tap(kScanF3);
    script.load();

    run_ideas_screen();

    EXPECT_EQ(idea.solved, 1);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(idea.counter[i], idea.correct_counter[i]);
        EXPECT_EQ(idea.correct_link[idea.chosen_link[i]], i);
    }
    EXPECT_STREQ(last_info_line(), "Congratulations, you solved the Idea!");
    EXPECT_EQ(g_game_mode, kGameModeCity);
    EXPECT_EQ(g_puzzle_open, 0);
    // The key pictures are back as the 3D view has them.
    EXPECT_NE(pixel(30, 360), pixel(175, 360));
    // With the Ideas gone from the inventory the box says so.
    remove_inventory_slot(0);
    remove_inventory_slot(0);
    const LayoutRect& box = g_panel_layout.idea_box;
    int text = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) text += pixel(x, y) == colour(kColourYellow);
    EXPECT_GT(text, 50);
    frame_capture_request();
    for (int i = 1; i <= 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04d.png", i);
        EXPECT_TRUE(std::filesystem::exists(captures / name)) << name;
    }
    unsetenv("DALVEK_CAPTURE_DIR");
}

using IdeasScreenDeathTest = IdeasScreenTest;

TEST_F(IdeasScreenDeathTest, AMissingPuzzlePictureIsFatalError2) {
    close_ideas_screen();
    std::strcpy(g_panel_layout.idea_picture, "nothere");
    EXPECT_EXIT(
        {
            fatal_report::arm();
            std::atexit([] { std::fprintf(stderr, "detail=%s\n", fatal_error_last_detail()); });
            open_ideas_screen();
        },
        testing::ExitedWithCode(0), "detail=nothere\\.pcx(.|\n)*screen: \\[Error opening PCX file\\.\\]");
}

TEST_F(IdeasScreenTest, AnIdeaWithoutItsTextureStillShowsItsMesh) {
    IdeaRecord& idea = caught_idea(2);
    idea.number = 999;  // no "999.rwo" in ide.lib
    show_selected_idea();
    ASSERT_NE(idea_mesh(), nullptr);
    EXPECT_EQ(RwGetPolygonTexture(RwFindClumpPolygonByTag(idea_mesh(), 0)), nullptr);
}

TEST_F(IdeasScreenTest, XSolvesOnlyInCheatMode) {
    for (int16_t cheat : {0, 1}) {
        g_cheat_mode = cheat;
        clear_inventory();
        IdeaRecord& idea = caught_idea(3);
        Script script;
        script.at = 200;
        script.tap(kScanX);
        script.at += 200;
        script.tap(kScanF3);
        script.load();
        run_ideas_screen();
        EXPECT_EQ(idea.solved, cheat);
    }
}

TEST_F(IdeasScreenTest, TheKeysEveryScreenSharesWorkOnThePuzzle) {
    caught_idea(2);
    g_brain_film_frames = 1;
    Script script;
    script.at = 200;
    script.tap(kScanB);
    script.at += 100;
    script.tap(kScanF3);
    script.load();
    run_ideas_screen();
    EXPECT_EQ(g_brain_film_frames, 0);
}

TEST_F(IdeasScreenTest, AHeldButtonStepsOnceAndAgainWhenThePointerComesBack) {
    IdeaRecord& idea = caught_idea(4);
    idea.counter[1] = 3;
    int plus_x = wx() + 78, plus_y = puzzle_row_top(4, 1) + 12;
    Script script;
    script.add(200, ScriptEvent::kMouseMove, plus_x, plus_y);
    script.add(210, ScriptEvent::kButton, 0, 1);                      // held for a second: one step
    script.add(1200, ScriptEvent::kMouseMove, plus_x - 30, plus_y);   // off the button, still held
    script.add(1500, ScriptEvent::kMouseMove, plus_x, plus_y);        // back on it: one more
    script.add(2000, ScriptEvent::kButton, 0, 0);
    script.add(2200, ScriptEvent::kPress, kScanF3);
    script.add(2250, ScriptEvent::kRelease, kScanF3);
    script.load();
    run_ideas_screen();
    EXPECT_EQ(idea.counter[1], 5);
}
