#include "game/career/patients_screen.h"

#include "demo/demo_career_films.h"
#include "game/career/patients.h"
#include "game/screen/films.h"
#include "game/shell/operation_config.h"
#include "tests/game/career/career_screen_fixture.h"

namespace {

class PatientsScreenTest : public CareerScreenTest {
protected:
    // A label counts as lit when the 180-pixel band from y 430 to 462 around its centre holds
    // alarm red and no dark grey; dark() asks the reverse, so a band with neither colour is
    // neither.
    static bool lit(const ScreenSample& s, int label_x) {
        return s.count(kColourAlarmRed, label_x - 90, 430, label_x + 90, 462) > 0 &&
               s.count(kColourDarkGrey, label_x - 90, 430, label_x + 90, 462) == 0;
    }
    static bool dark(const ScreenSample& s, int label_x) {
        return s.count(kColourDarkGrey, label_x - 90, 430, label_x + 90, 462) > 0 &&
               s.count(kColourAlarmRed, label_x - 90, 430, label_x + 90, 462) == 0;
    }
    // Pixels of a colour in row r's text.
    static int in_row(const ScreenSample& s, int r, int colour) { return s.count(colour, 160, 120 + 20 * r, 480, 133 + 20 * r); }
    // Horizontal centres of the Back, Info and Start labels; all three are clicked at kButtonY.
    static constexpr int kBack = 106, kInfo = 320, kStart = 532;
    static constexpr int kButtonY = 445;
    // Click height for row r, 124 + 20r, which falls inside the band in_row() counts (120 + 20r to
    // 133 + 20r).
    static int row(int r) { return 124 + 20 * r; }

    // The world's calls with the film that had played last when each came.
    static inline std::vector<std::string> world_;
    // Notes the last film frame before delegating, so the test can see whether the display mode
    // came after the whole lab film.
    static void display_mode_after_film(int mode) {
        world_.push_back("display mode " + std::to_string(mode) + " after frame " + std::to_string(last_film_frame()));
        stand_in_display_mode(mode);
    }
    static void city_after_film() {
        world_.push_back("city after frame " + std::to_string(last_film_frame()));
        stand_in_city();
    }
};

// SetUp leaves g_current_surgeon at -1, so clicks on Info, Start and the first row change nothing
// and no patient is selected.
TEST_F(PatientsScreenTest, WithoutASurgeonOnlyTheRequestAndBackToLab) {
    script(sample(5, "entry") + click(6, kInfo, kButtonY) + click(6.5, kStart, kButtonY) + click(7, 300, row(0)) +
           click(8, kBack, kButtonY));
    run_patients_screen();
    EXPECT_EQ(g_selected_patient, -1);
    const ScreenSample& s = sampled("entry");
    EXPECT_TRUE(lit(s, kBack));
    EXPECT_TRUE(dark(s, kInfo));
    EXPECT_TRUE(dark(s, kStart));
    EXPECT_GT(s.count(kColourLightGreen, 160, 40, 600, 66), 0);   // the request
    EXPECT_EQ(s.count(kColourLightGreen, 140, 110, 485, 330), 0);  // no list
}

// Anna is a Student with 6 patients. The comments mark status[2] and status[3] as patients 1 and
// 2, operated with opposite outcomes. A click on row 8 selects nothing. The click at 499,298 hits
// the down arrow, which cannot scroll a list that fits. Info stays dark until a patient is
// selected. Start lights only for the patient not yet operated. Info opens the card, and a second
// Info closes it with the selection kept.
TEST_F(PatientsScreenTest, RowsShowTheStatusAndOnlyPatientsNotOperatedCanStart) {
    SurgeonRecord& anna = surgeon(0, "ANNA");
    anna.status[2] = kPatientSurvived;  // patient 1
    anna.status[3] = kPatientDied;      // patient 2
    g_current_surgeon = 0;
    script(sample(6, "list") + click(6.5, 300, row(8)) + sample(7.2, "empty_row") +  // no patient there
           click(7.5, 499, 298) + click(8, 300, row(1)) + sample(8.7, "operated") + click(9, 300, row(0)) +
           sample(9.7, "new") + click(10, kInfo, kButtonY) + sample(11, "card") + click(12, kInfo, kButtonY) +
           sample(13, "closed") + click(14, kBack, kButtonY));
    run_patients_screen();
    EXPECT_EQ(g_patient_count, 6);  // a Student sees the level-1 patients at the head of the list
    EXPECT_EQ(g_selected_patient, -1);

    const ScreenSample& list = sampled("list");
    EXPECT_GT(in_row(list, 0, kColourLightGreen), 0);
    EXPECT_GT(in_row(list, 1, kColourDarkGrey), 0);  // operated
    EXPECT_EQ(in_row(list, 1, kColourLightGreen), 0);
    EXPECT_GT(in_row(list, 2, kColourDarkGrey), 0);
    EXPECT_EQ(in_row(list, 6, kColourLightGreen) + in_row(list, 6, kColourDarkGrey), 0);  // 6 rows only
    EXPECT_EQ(list.at(151, row(0)), g_standard_colours[kColourPaper]);  // status boxes
    EXPECT_EQ(list.at(151, row(1)), g_standard_colours[kColourGreen]);
    EXPECT_EQ(list.at(151, row(2)), g_standard_colours[kColourBlack]);
    EXPECT_TRUE(dark(list, kInfo));

    EXPECT_TRUE(dark(sampled("empty_row"), kInfo));
    const ScreenSample& operated = sampled("operated");
    EXPECT_TRUE(lit(operated, kInfo));
    EXPECT_TRUE(dark(operated, kStart));
    EXPECT_GT(in_row(operated, 1, kColourDarkGrey), 0);  // selected, and still dark grey
    EXPECT_EQ(operated.at(151, row(1)), g_standard_colours[kColourGreen]);  // the down arrow did not scroll
    const ScreenSample& fresh = sampled("new");
    EXPECT_TRUE(lit(fresh, kStart));
    EXPECT_GT(in_row(fresh, 1, kColourDarkGrey), 0);

    const ScreenSample& card = sampled("card");
    EXPECT_EQ(in_row(card, 3, kColourDarkGrey), 0);  // the card covers the list
    EXPECT_GT(card.count(kColourYellow, 100, 100, 160, 112), 0);  // "Name:"
    const ScreenSample& closed = sampled("closed");
    EXPECT_GT(in_row(closed, 0, kColourAlarmRed), 0);  // the same selection
    EXPECT_TRUE(lit(closed, kStart));
}

// Every state of a row: an operated patient stays in dark grey even when
// selected; a patient not yet operated is light green, alarm red when
// selected. The status box tells how the operation went.
TEST_F(PatientsScreenTest, EachRowStateHasItsColours) {
    SurgeonRecord& anna = surgeon(0, "ANNA");
    anna.status[2] = kPatientSurvived;  // patient 1
    anna.status[3] = kPatientDied;      // patient 2
    g_current_surgeon = 0;
    script(click(6, 300, row(0)) + sample(6.7, "0") + click(7, 300, row(1)) + sample(7.7, "1") +
           click(8, 300, row(2)) + sample(8.7, "2") + click(9, kBack, kButtonY));
    run_patients_screen();
    struct Row {
        int text_selected, text, box;
    };
    const Row rows[] = {
        {kColourAlarmRed, kColourLightGreen, kColourPaper},  // not operated
        {kColourDarkGrey, kColourDarkGrey, kColourGreen},    // survived
        {kColourDarkGrey, kColourDarkGrey, kColourBlack},    // died
    };
    const int text_colours[] = {kColourAlarmRed, kColourLightGreen, kColourDarkGrey};
    // Each sample has one row selected. In every row only the expected one of the three text
    // colours may appear, and the status box at x 151 must match the outcome.
    for (int selected = 0; selected < 3; ++selected) {
        const ScreenSample& s = sampled(std::to_string(selected));
        for (int r = 0; r < 3; ++r) {
            const int want = r == selected ? rows[r].text_selected : rows[r].text;
            for (int colour : text_colours)
                EXPECT_EQ(in_row(s, r, colour) > 0, colour == want)
                    << "row " << r << " with row " << selected << " selected, colour " << colour;
            EXPECT_EQ(s.at(151, row(r)), g_standard_colours[rows[r].box]) << "row " << r;
        }
    }
}

// An Assistant's list holds 18 patients. Three clicks on the down arrow scroll by three, so row 6
// selects patient 9. Start must then run the lab film, the display-mode call, the scan film and
// the city call, in that order.
TEST_F(PatientsScreenTest, StartPlaysBothFilmsAroundTheDisplayModeAndEntersTheCity) {
    surgeon(0, "ANNA", kAssistant);
    g_current_surgeon = 0;
    world_.clear();
    set_world_calls({display_mode_after_film, city_after_film});
    std::string input;
    for (int i = 0; i < 3; ++i) input += click(6 + 0.4 * i, 499, 298);
    input += click(8, 300, row(6)) + click(9, kStart, kButtonY) + sample(11.5, "lab_film") + sample(14.5, "brain_scan");
    script(input);
    run_patients_screen();
    EXPECT_EQ(g_patient_count, 18);
    EXPECT_EQ(g_selected_patient, 9);  // row 6 three rows down
    EXPECT_EQ(world_, (std::vector<std::string>{
                          "display mode 0 after frame " + std::to_string(kDemoLabFilmFrames),
                          "city after frame " + std::to_string(kDemoScanFilmFrames)}));
    EXPECT_EQ(g_operation_config.idea_count, 4);  // "diff9.cfg", an early level-2 patient's
    EXPECT_EQ(g_in_laboratory, 0);
    EXPECT_EQ(sampled("lab_film").width, 320);
    EXPECT_EQ(sampled("brain_scan").width, 640);
}

// Back to Lab pressed while the card is open ends the screen at once. It clears the selection and
// makes no world call, so the surgeon is still in the laboratory.
TEST_F(PatientsScreenTest, BackToLabOnTheCardEndsTheScreen) {
    surgeon(0, "ANNA");
    g_current_surgeon = 0;
    set_world_calls({stand_in_display_mode, stand_in_city});
    script(click(6, 300, row(4)) + click(7, kInfo, kButtonY) + sample(8, "card") + click(9, kBack, kButtonY));
    run_patients_screen();
    EXPECT_EQ(g_selected_patient, -1);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(g_in_laboratory, 1);
}

}  // namespace
