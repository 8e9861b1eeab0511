/*
 * Plays a generated film through play_film, and the demo brain film through the brain film calls.
 * It checks which frames are shown, how long playback takes, when Esc and the common keys act,
 * where a film is placed and clipped, that its palette reaches the DAC, and that a missing file is
 * fatal. Each generated frame is one flat colour, 10 plus its index, so a single pixel tells which
 * frame was drawn last.
 */
#include "game/screen/films.h"

#include <gtest/gtest.h>

#include "demo/demo_films.h"
#include "game/screen/panels_2d.h"
#include "game/screen/pictures.h"
#include "game/screen/tick.h"
#include "kits/graphics/flic_writer.h"
#include "kits/graphics/gfx_draw.h"
#include "tests/game/screen/two_d_fixture.h"

namespace {

constexpr int kFrames = 8;

// A film whose frame f is filled with colour 10 + f, its bottom row with
// colour 200, and whose palette makes entry 10 bright green.
std::vector<uint8_t> numbered_film(int width, int height) {
    FlicFilm film;
    film.width = width;
    film.height = height;
    for (int f = 0; f < kFrames; ++f) {
        FlicFrame frame;
        frame.pixels.assign(static_cast<size_t>(width * height), static_cast<uint8_t>(10 + f));
        // The bottom row is coloured 200 so that tests can see whether the film's last row was
        // drawn or clipped.
        for (int x = 0; x < width; ++x) frame.pixels[static_cast<size_t>((height - 1) * width + x)] = 200;
        frame.palette[10 * 3 + 1] = 63;
        film.frames.push_back(frame);
    }
    return flic_encode(film);
}

class FilmTest : public DemoDriveFixture {
protected:
    void SetUp() override {
        DemoDriveFixture::SetUp();
        current_.write("FILM.FLC", numbered_film(320, 240));
    }
    void play(int x, int y, int esc, int fps, int first, int last) {
        play_film("C:\\FILM.FLC", x, y, esc, fps, first, last, 0, 0);
    }
};

TEST_F(FilmTest, FramesAreCountedFromTheFirstAndStopAfterTheLast) {
    // Frames 0 to 5 inclusive, so the last one drawn is frame 5, colour 10 + 5 = 15.
    play(0, 0, 1, 0, 0, 5);
    EXPECT_EQ(last_film_frame(), 5);
    EXPECT_EQ(pixel(100, 100), 15);

    play(0, 0, 1, 0, 3, 150);  // a film shorter than its last frame ends with it
    EXPECT_EQ(last_film_frame(), kFrames);
    // When the film runs out, last_film_frame reports kFrames (8); the last frame drawn is frame
    // 7, colour 17.
    EXPECT_EQ(pixel(100, 100), 10 + kFrames - 1);

    // When the first and last frames are both 3, only frame 3 is drawn, colour 13.
    play(0, 0, 1, 0, 3, 3);
    EXPECT_EQ(pixel(100, 100), 13);
}

TEST_F(FilmTest, EscEndsOnlyFilmsThatAllowIt) {
    script_keys({key_at(100, kScanEsc, true), key_at(150, kScanEsc, false)});
    // With esc 0 the scripted Esc at 100 ms is ignored, so all 8 frames play.
    play(0, 0, 0, 15, 0, -1);
    EXPECT_EQ(last_film_frame(), kFrames);

    script_keys({key_at(100, kScanEsc, true), key_at(150, kScanEsc, false)});
    install_keyboard_handler();
    // With esc 1 and the keyboard handler installed, the same Esc stops the film before frame 3.
    play(0, 0, 1, 15, 0, -1);
    EXPECT_LT(last_film_frame(), 3);
    remove_keyboard_handler();
}

TEST_F(FilmTest, FramesArePacedAndKeysReachTheCommonHandler) {
    // Each pass takes 66600 us, and the tolerance allows 2 ms of drift per pass.
    uint64_t before = clock_now_us();
    play(0, 0, 1, 15, 0, -1);
    // Nine passes (the last finds the end) of 1/15 s each.
    EXPECT_NEAR(static_cast<double>(clock_now_us() - before), 9 * 66600.0, 9 * 2000.0);

    // B, one of the keys every screen shares, switches the brain film window.
    g_display_mode = 0;
    g_brain_film_frames = 1;
    script_keys({key_at(100, kScanB, true), key_at(150, kScanB, false)});
    install_keyboard_handler();
    play(0, 0, 1, 15, 0, -1);
    remove_keyboard_handler();
    EXPECT_EQ(g_brain_film_frames, 0);
}

TEST_F(FilmTest, PlacedByTopLeftCornerAndClippedToTheMode) {
    GfxSetVideoMode(kVideoMode320x240);
    store_screen_size();
    // At 60,50 in a 320x240 mode, the 320x240 film covers x 60..319 and y 50..239. Its bottom row,
    // at y 289, falls off the screen, so the corner pixel still shows colour 10.
    play(60, 50, 1, 0, 0, 0);
    EXPECT_EQ(pixel(59, 50), 0);
    EXPECT_EQ(pixel(60, 49), 0);
    EXPECT_EQ(pixel(60, 50), 10);
    EXPECT_EQ(pixel(319, 239), 10);  // the film's bottom row lies below the screen

    GfxSetVideoMode(kVideoMode640x480);
    // At 640x480 the whole film fits: rows 200 to 439, with the last row coloured 200 and nothing
    // drawn below it.
    play(100, 200, 1, 0, 0, 0);
    EXPECT_EQ(pixel(100, 200), 10);
    EXPECT_EQ(pixel(100, 200 + 239), 200);  // its bottom row
    EXPECT_EQ(pixel(100, 200 + 240), 0);
}

TEST_F(FilmTest, AFilmBringsItsOwnColours) {
    // Starting from black means the green at entry 10 can only come from the film's palette; the
    // DAC holds three values per entry, green second.
    set_black_palette();
    play(0, 0, 1, 0, 0, 0);
    EXPECT_EQ(vga_dac()[10 * 3 + 1], 63);
}

TEST_F(FilmTest, AMissingFilmIsFatalError1) {
    EXPECT_EXIT(
        {
            arm_fatal_report();
            play_film("C:\\NONE.FLC", 0, 0, 1, 15, 0, 10, 0, 0);
        },
        testing::ExitedWithCode(0), "Error opening FLI/FLC file\\.");
}

TEST_F(FilmTest, BrainFilmPlaysInItsWindowAndLoops) {
    g_display_mode = 0;
    open_brain_film("D:\\dalvek\\fli\\brain.flc", kBrainFilmX, kBrainFilmY);
    EXPECT_EQ(g_brain_film_frames, 1);
    start_brain_film();
    std::vector<uint8_t> frames;
    // Twice the frame count plus one pass runs the film twice and one frame into a third, so the
    // first frame must recur at index kDemoBrainFilmFrames.
    for (int i = 0; i < 2 * kDemoBrainFilmFrames + 1; ++i) {
        // Each draw is asked for by setting g_brain_frame_due, and the draw clears it again.
        g_brain_frame_due = 1;
        // The pen is moved to 7,9 first, to check that drawing a frame leaves the graphics
        // position where it was.
        GfxMoveTo(7, 9);
        draw_brain_frame();
        EXPECT_EQ(g_brain_frame_due, 0);
        EXPECT_EQ(GfxGetX(), 7);
        frames.push_back(pixel(kBrainFilmX + 60, kBrainFilmY + 66));
    }
    EXPECT_EQ(pixel(kBrainFilmX - 1, kBrainFilmY), 0);
    EXPECT_EQ(pixel(kBrainFilmX, kBrainFilmY), kColourLightBlue);
    // After the last frame the film starts again.
    EXPECT_EQ(frames[0], frames[kDemoBrainFilmFrames]);
    stop_brain_film();
    // The window is filled black after stop_brain_film, and a later draw must leave it black.
    GfxSetColor(0);
    GfxFillRect(kBrainFilmX, kBrainFilmY, 639, 479);
    draw_brain_frame();
    EXPECT_EQ(pixel(kBrainFilmX, kBrainFilmY), 0);
    close_brain_film();
    EXPECT_EQ(brain_film_open(), 0);

    // Opening a brain film that is not there is fatal with the same message as a missing play_film
    // file.
    EXPECT_EXIT(
        {
            arm_fatal_report();
            open_brain_film("C:\\BRAIN.FLC", kBrainFilmX, kBrainFilmY);
        },
        testing::ExitedWithCode(0), "Error opening FLI/FLC file\\.");
}

}  // namespace
