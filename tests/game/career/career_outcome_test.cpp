/*
 * Checks what recording an operation's outcome does to the current surgeon: the counts, money,
 * level, award progress and removal from the register, and that the register and hall of fame
 * files keep the result. PicturesSeen hooks into every platform pump and samples pixels of the
 * displayed VGA page. From these it names the full-screen pictures that come up and notes whether
 * a film switched to 320-wide mode. The fixture selects a surgeon's patient with operate and
 * scripts input so the pictures' waits end. It resets the record of pictures just before each
 * outcome, so only that outcome's pictures are counted.
 */
#include "game/career/career_outcome.h"

#include <cstring>

#include "game/career/end_screens.h"
#include "game/career/patients.h"
#include "game/career/register_screen.h"
#include "kits/graphics/gfx_draw.h"
#include "platform/text_screen.h"
#include "tests/game/career/career_screen_fixture.h"

namespace {

// The career's full-screen pictures as they come up, told apart by the
// seal on the demo certificates and the stamp of the struck-off page; and
// whether a film's 320 x 240 mode was ever set.
struct PicturesSeen {
    // Names in the order they appeared, one per change of picture.
    static inline std::vector<std::string> names;
    // Name seen at the last pump, or empty when no known picture was up.
    static inline std::string showing;
    static inline bool film = false;

    static void reset() {
        names.clear();
        showing.clear();
        film = false;
    }
    // The displayed page is row-major, with vga_width bytes per row.
    static uint8_t pixel(int x, int y) { return vga_page_pixels(vga_display_page())[y * vga_width() + x]; }
    // Compares with the palette index of a standard colour.
    static bool is(int x, int y, int standard) { return pixel(x, y) == g_standard_colours[standard]; }
    static void watch() {
        // Before any page exists there is nothing to look at.
        if (vga_page_pixels(vga_display_page()) == nullptr) return;
        if (vga_width() == 320) film = true;
        std::string now;
        // A 640-wide page with sand at (52, 100) is a certificate, and its colour at (490, 345)
        // tells which one.
        if (vga_width() == 640 && is(52, 100, kColourSand)) {
            if (is(490, 345, kColourLightBlue)) now = "promotion";
            else if (is(490, 345, kColourLightGrey)) now = "candidate";
            else if (is(490, 345, kColourYellow)) now = "prize";
            else if (is(490, 345, kColourLightCyan)) now = "career ends";
        } else if (vga_width() == 640 && is(98, 240, kColourRed)) {
            now = "struck off";
        }
        // Only a change to a known picture counts, so a picture held over many pumps counts once.
        // The pumps promotion, promotion, nothing, promotion give two entries.
        if (now != showing && !now.empty()) names.push_back(now);
        showing = now;
    }
};

class CareerOutcomeTest : public CareerScreenTest {
protected:
    void SetUp() override {
        CareerScreenTest::SetUp();
        PicturesSeen::reset();
        // Removed again in TearDown, so the watch never runs after this fixture is gone.
        platform_add_pump_hook(PicturesSeen::watch);
        set_world_calls({stand_in_display_mode, stand_in_city});
        // The end of an operation has set the control panel's layout, in the
        // city's palette.
        g_display_mode = 0;
        set_kept_palette(kKeptVorn);
        GfxClearPage();
    }
    void TearDown() override {
        platform_remove_pump_hook(PicturesSeen::watch);
        CareerScreenTest::TearDown();
    }

    // The current surgeon, with the patients of their level listed and one
    // of them the operation's.
    SurgeonRecord& operate(int slot, int patient) {
        // The patient index selects from the list that load_patients builds for the surgeon's
        // level.
        g_current_surgeon = static_cast<int16_t>(slot);
        load_patients();
        g_selected_patient = static_cast<int16_t>(patient);
        return g_surgeons[slot];
    }
    // Any input, again and again, for the pictures' waits.
    void keep_pressing() { script(taps(0.5, 60, 0.4)); }
    void survived() {
        keep_pressing();
        // Reset after scripting and before the outcome, so pictures left on screen by earlier
        // steps are not counted.
        PicturesSeen::reset();
        record_patient_survived();
    }
    void died() {
        keep_pressing();
        PicturesSeen::reset();
        record_patient_died();
    }
    static std::vector<std::string> none() { return {}; }
};

TEST_F(CareerOutcomeTest, TheThirdSurvivalMakesAStudentAssistantAndIsSaved) {
    SurgeonRecord& anna = surgeon(0, "ANNA");
    anna.level_survived = 2;
    anna.level_died = 1;
    anna.died = 1;
    operate(0, 0);
    // The taps plus a screen sample named fee, which sampled reads back below.
    script(taps(0.5, 60, 0.4) + sample(0.4, "fee"));
    record_patient_survived();
    EXPECT_EQ(anna.level, kAssistant);
    EXPECT_EQ(anna.level_survived, 0);
    EXPECT_EQ(anna.level_died, 0);
    EXPECT_EQ(anna.died, 1);
    EXPECT_EQ(anna.money, 1200);  // Mario Bianchi's fee x level 1
    EXPECT_EQ(anna.operated, 1);
    EXPECT_EQ(anna.survived, 1);
    // Status entries are the patient index plus one, so patient 0 fills status[1].
    EXPECT_EQ(anna.status[1], kPatientSurvived);
    EXPECT_EQ(PicturesSeen::names, std::vector<std::string>{"promotion"});
    EXPECT_TRUE(PicturesSeen::film);
    // The fee over the end picture, in the 3D window.
    EXPECT_GT(sampled("fee").count(kColourYellow, 261, 186, 392, 216), 0);

    // Both files on disk hold the outcome.
    SurgeonRecord kept = anna;
    load_register();
    EXPECT_EQ(g_register_count, 1);
    EXPECT_EQ(g_current_surgeon, 0);
    EXPECT_EQ(std::memcmp(&g_surgeons[0], &kept, sizeof kept), 0);
    EXPECT_EQ(load_hall_of_fame(), 1);
    EXPECT_STREQ(g_hall_of_fame[0].name, "ANNA");
    EXPECT_EQ(g_hall_of_fame[0].money, 1200);
    EXPECT_EQ(g_hall_of_fame[0].level, kAssistant);
}

TEST_F(CareerOutcomeTest, APatientBelowTheLevelPaysByTheLevelButDoesNotCount) {
    SurgeonRecord& anna = surgeon(0, "ANNA", kProfessor);
    anna.level_survived = 11;
    operate(0, 0);
    survived();
    // 3600 is patient 0's 1200 fee times the professor's level 3, yet level_survived stays at 11.
    EXPECT_EQ(anna.money, 3600);
    EXPECT_EQ(anna.level_survived, 11);
    EXPECT_EQ(anna.level, kProfessor);
    EXPECT_EQ(PicturesSeen::names, none());

    // Adding 3600 would pass INT32_MAX, so the sum stops there.
    anna.money = INT32_MAX - 100;  // the richest surgeon stays the richest
    survived();
    EXPECT_EQ(anna.money, INT32_MAX);
}

TEST_F(CareerOutcomeTest, DeathsCostThePlainFeeAndStrikeOffAtTheLevelsLimits) {
    struct Case {
        int level, died, level_died, money;
        bool struck;
        int money_after;
    };
    // A student is struck off at 2 deaths in all, and a professor at 7 at the level or 11 in all.
    // Each death takes the plain 1200 fee, so 5000 becomes 3800 and 100 stops at 0.
    const Case cases[] = {
        {kStudent, 1, 1, 5000, true, 3800},     // 2 deaths in all
        {kProfessor, 6, 6, 5000, true, 3800},   // 7 at the level
        {kProfessor, 9, 5, 5000, false, 3800},  // 10 of 11, 6 of 7
        {kProfessor, 10, 5, 5000, true, 3800},  // 11 in all
        {kStudent, 0, 0, 100, false, 0},        // never below 0
    };
    for (const Case& c : cases) {
        SurgeonRecord& anna = surgeon(0, "ANNA", c.level);
        anna.died = static_cast<int16_t>(c.died);
        anna.level_died = static_cast<int16_t>(c.level_died);
        anna.money = c.money;
        operate(0, 0);
        // Set so the test can see the struck-off path reset it to -1.
        g_register_selection = 0;
        died();
        EXPECT_EQ(g_surgeons[0].in_use, c.struck ? 0 : 1) << c.level << " " << c.died << " " << c.level_died;
        EXPECT_TRUE(PicturesSeen::film);
        if (c.struck) {
            EXPECT_EQ(PicturesSeen::names, std::vector<std::string>{"struck off"});
            EXPECT_EQ(g_current_surgeon, -1);
            EXPECT_EQ(g_register_selection, -1);
            load_register();
            EXPECT_EQ(g_register_count, 0);  // gone from the file too
        } else {
            EXPECT_EQ(PicturesSeen::names, none());
            EXPECT_EQ(anna.money, c.money_after);
            EXPECT_EQ(anna.died, c.died + 1);
            EXPECT_EQ(anna.level_died, c.level_died + 1);
            EXPECT_EQ(anna.status[1], kPatientDied);
        }
    }
}

TEST_F(CareerOutcomeTest, AGuruBecomesACandidateAndWinsTheAwardAtAStreakOfExactly4) {
    SurgeonRecord& anna = surgeon(0, "ANNA", kGuru);
    anna.level_survived = 14;
    // With 14 survivals already at the level, this survival makes the guru a candidate and starts
    // the streak at 1.
    operate(0, 40);  // a level-4 patient
    survived();
    EXPECT_EQ(anna.award_candidate, 1);
    EXPECT_EQ(anna.award_streak, 1);
    EXPECT_EQ(PicturesSeen::names, std::vector<std::string>{"candidate"});

    anna.award_streak = 2;
    // A death ends the streak but not the candidacy.
    died();
    EXPECT_EQ(anna.award_streak, 0);
    EXPECT_EQ(anna.award_candidate, 1);
    // Survivals from a streak of 0: the prize comes at the fourth only, not again at the fifth.
    const std::vector<std::string> expected[5] = {none(), none(), none(), {"prize"}, none()};
    for (int i = 0; i < 5; ++i) {
        g_selected_patient = static_cast<int16_t>(41 + i);
        survived();
        EXPECT_EQ(anna.award_streak, i + 1);
        EXPECT_EQ(PicturesSeen::names, expected[i]) << "survival " << i + 1;
    }
    EXPECT_EQ(anna.level, kGuru);
}

TEST_F(CareerOutcomeTest, ThePracticeRunRecordsNothingAndPlaysNoFilm) {
    SurgeonRecord& anna = surgeon(0, "ANNA");
    anna.level_survived = 2;
    operate(0, 0);
    SurgeonRecord before = anna;
    // A practice run: both outcomes leave the record and both files as they were, and show
    // nothing.
    g_simulator_run = 1;
    survived();
    EXPECT_FALSE(PicturesSeen::film);
    died();
    EXPECT_FALSE(PicturesSeen::film);
    EXPECT_EQ(PicturesSeen::names, none());
    EXPECT_EQ(std::memcmp(&anna, &before, sizeof before), 0);
    EXPECT_EQ(current_.read("albo.dat"), "");  // as the play cycle made it
    EXPECT_EQ(current_.read("hiscore.dat"), "");
}

TEST_F(CareerOutcomeTest, TheCareerEndsWhenAll64PatientsAreTreated) {
    SurgeonRecord& anna = surgeon(0, "ANNA", kGuru);
    // Entries 1 to 62 are already treated, with every third one a death. Patient 62 fills entry
    // 63, which leaves only entry 64.
    for (int entry = 1; entry <= 62; ++entry) anna.status[entry] = entry % 3 == 0 ? kPatientDied : kPatientSurvived;
    operate(0, 62);
    survived();  // patient 63 still waits
    EXPECT_EQ(anna.in_use, 1);
    EXPECT_EQ(PicturesSeen::names, none());

    g_selected_patient = 63;
    // The last patient ends the career even though it dies: the slot is freed and there is no
    // current surgeon.
    died();
    EXPECT_EQ(PicturesSeen::names, std::vector<std::string>{"career ends"});
    EXPECT_EQ(g_surgeons[0].in_use, 0);
    EXPECT_EQ(current_surgeon_slot(), -1);
    load_register();
    EXPECT_EQ(g_register_count, 0);
    EXPECT_EQ(g_current_surgeon, -1);
    EXPECT_EQ(load_hall_of_fame(), 1);  // the hall of fame remembers the surgeon
}

TEST_F(CareerOutcomeTest, EndPicturesSitInTheViewOrCentredInAGreyFrame) {
    auto pixel = [](int x, int y) { return PicturesSeen::pixel(x, y); };
    for (int kind : {kEndScreenEnded, kEndScreenSurvived, kEndScreenDied}) {
        GfxClearPage();
        g_display_mode = 0;
        show_end_screen(kind);
        // In display mode 0 the picture fills (20, 20) to (419, 319), a 400 by 300 view, and the
        // pixels just outside it stay 0.
        EXPECT_EQ(pixel(19, 20), 0);
        EXPECT_EQ(pixel(20, 19), 0);
        EXPECT_NE(pixel(20, 20), 0);
        EXPECT_NE(pixel(419, 319), 0);
        EXPECT_EQ(pixel(420, 319), 0);
        EXPECT_EQ(pixel(419, 320), 0);

        GfxClearPage();
        g_display_mode = 1;
        show_end_screen(kind);
        // In mode 1 the picture moves inside a light grey frame whose edges run from (117, 87) to
        // (523, 393), with 0 just outside.
        const int grey = g_standard_colours[kColourLightGrey];
        EXPECT_EQ(pixel(116, 87), 0);
        EXPECT_EQ(pixel(117, 87), grey);
        EXPECT_EQ(pixel(119, 89), grey);
        EXPECT_NE(pixel(120, 90), grey);  // the picture from (120, 90) to (519, 389)
        EXPECT_EQ(pixel(520, 390), grey);
        EXPECT_EQ(pixel(523, 393), grey);
        EXPECT_EQ(pixel(524, 393), 0);
    }
}

}  // namespace
