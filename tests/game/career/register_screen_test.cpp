#include "game/career/register_screen.h"

#include "tests/game/career/career_screen_fixture.h"

namespace {

class RegisterScreenTest : public CareerScreenTest {
protected:
    // Whether a button's label is lit (red) or dark (grey) in a sample.
    static bool lit(const ScreenSample& s, int label_x) {
        return s.count(kColourAlarmRed, label_x - 90, 430, label_x + 90, 462) > 0 &&
               s.count(kColourDarkGrey, label_x - 90, 430, label_x + 90, 462) == 0;
    }
    static bool dark(const ScreenSample& s, int label_x) {
        return s.count(kColourDarkGrey, label_x - 90, 430, label_x + 90, 462) > 0 &&
               s.count(kColourAlarmRed, label_x - 90, 430, label_x + 90, 462) == 0;
    }
    static constexpr int kReset = 106, kInfo = 320, kOk = 532;
    static constexpr int kButtonY = 445;
    static int row(int r) { return 124 + 20 * r; }
};

TEST_F(RegisterScreenTest, WithoutASurgeonOnlyOkIsOnAndLeavesNone) {
    script(sample(6, "entry") + click(7, kOk, kButtonY));
    run_register_screen();
    EXPECT_EQ(g_current_surgeon, -1);
    const ScreenSample& s = sampled("entry");
    EXPECT_TRUE(lit(s, kOk));
    EXPECT_TRUE(dark(s, kReset));
    EXPECT_TRUE(dark(s, kInfo));
}

}  // namespace

namespace {

TEST_F(RegisterScreenTest, ANewSurgeonIsNamedInAFreeRowAndAnExistingNameIsRefused) {
    surgeon(1, "ANNA");
    script(click(6, 200, row(0)) +                  // the free slot 1
           "at 7.5s type \"anna\"\nat 8.2s tap ENTER\n" + sample(9.5, "duplicate") +
           "at 14.5s tap ENTER\n" +                 // an empty name is asked again
           "at 17s type \"bob-1!, x.abcdefghijklmnopqrst\"\nat 21s tap ENTER\n" + sample(25, "registered") +
           click(26, kOk, kButtonY));
    run_register_screen();
    EXPECT_EQ(g_current_surgeon, 0);
    EXPECT_STREQ(g_surgeons[0].name, "BOB1, X.ABCDEFGHIJKL");  // 20 characters, "-" and "!" refused
    EXPECT_EQ(g_surgeons[0].in_use, 1);
    EXPECT_EQ(g_surgeons[0].level, kStudent);
    EXPECT_STREQ(g_surgeons[1].name, "ANNA");
    EXPECT_EQ(g_surgeons[2].in_use, 0);
    const ScreenSample& duplicate = sampled("duplicate");
    EXPECT_GT(duplicate.count(kColourYellow, 160, 300, 600, 330), 0);  // the refusal in the message band
    EXPECT_TRUE(dark(duplicate, kOk));                                 // every button off while editing
    const ScreenSample& registered = sampled("registered");
    EXPECT_TRUE(lit(registered, kReset));
    EXPECT_TRUE(lit(registered, kInfo));
    EXPECT_TRUE(lit(registered, kOk));
    EXPECT_EQ(registered.count(kColourYellow, 41, 301, 600, 337), 0);  // the band cleared again
}

TEST_F(RegisterScreenTest, DeletingTheSelectedSurgeonLeavesNoneAndNothingToShow) {
    surgeon(0, "ANNA");
    g_current_surgeon = 0;
    script(sample(6, "entry") + click(6.5, 200, row(0)) + click(7.5, kReset, kButtonY) + "at 9.5s tap N\n" +
           click(10.5, kReset, kButtonY) + "at 12.5s tap Y\n" + sample(16.5, "deleted") +
           click(17, kInfo, kButtonY) + click(18, kReset, kButtonY) + click(19, kOk, kButtonY));
    run_register_screen();
    EXPECT_EQ(g_current_surgeon, -1);
    EXPECT_EQ(g_register_selection, -1);
    EXPECT_EQ(g_surgeons[0].in_use, 0);
    const ScreenSample& entry = sampled("entry");
    EXPECT_TRUE(lit(entry, kInfo));  // the current surgeon's statistics
    EXPECT_TRUE(dark(entry, kReset));
    const ScreenSample& deleted = sampled("deleted");
    EXPECT_TRUE(dark(deleted, kReset));
    EXPECT_TRUE(dark(deleted, kInfo));
    EXPECT_TRUE(lit(deleted, kOk));
    EXPECT_EQ(deleted.count(kColourAlarmRed, 85, row(0) - 4, 500, row(0) + 10), 0);  // nothing selected
}

TEST_F(RegisterScreenTest, TheDeleteQuestionTakesOnlyAKeyPressedAfterItIsAsked) {
    // The question is typed out in about 0.9 s, then waits. A Y held from
    // before it (or pressed and let go while it was typed) deletes nothing;
    // a Y pressed after it does.
    struct Case {
        const char* what;
        bool y_held;
        const char* keys;
        int deleted;
    };
    const Case cases[] = {
        {"Y held from before, then N", true, "at 1.5s tap N\nat 3s release Y\n", 0},
        {"Y held from before, let go and pressed again", true, "at 1.5s release Y\nat 2s tap Y\n", 1},
        {"Y tapped while the question is typed, then N", false, "at 0.3s tap Y\nat 1.5s tap N\n", 0},
        {"N pressed while the question is typed and held, then Y", false,
         "at 0.1s press N\nat 1.5s tap Y\nat 2s release N\n", 1},
    };
    for (const Case& c : cases) {
        surgeon(0, "ANNA");
        g_register_selection = 0;
        if (c.y_held) kbd_key_event(kScanY, true);
        script(std::string(c.keys) + "at 6s tap N\n");  // the case's keys answered nothing
        EXPECT_EQ(confirm_reset_surgeon(0), c.deleted) << c.what;
        EXPECT_EQ(g_surgeons[0].in_use, 1 - c.deleted) << c.what;
        while (!test_mode_script_done()) platform_idle();
    }
}

TEST_F(RegisterScreenTest, AClickOnOkCountsFromTheMomentTheButtonsLightAfterARegistration) {
    // After the new name's Enter, "New Virtual Surgeon has been registered."
    // is typed (0.8 s) and shown 1 s with every button off; then they light
    // and the screen waits 0.3 s more. A click on OK while it is off does
    // nothing; one on the lit OK closes the screen, one made during that
    // wait too, where it was made (the pointer leaves OK 20 ms after the
    // button goes up). A later click on OK closes it in any case.
    struct Case {
        double after_enter;  // when the click's pointer moves to OK; the button goes down 20 ms later
        bool closes;
    };
    const Case cases[] = {{1.0, false}, {1.6, false}, {1.9, true}, {2.5, true}};
    for (const Case& c : cases) {
        for (int slot = 0; slot < kRegisterSlots; ++slot) clear_surgeon_record(slot);
        g_current_surgeon = -1;
        const double enter = 8.2;
        script(click(6, 200, row(0)) + "at 7.5s type \"bob\"\nat 8.2s tap ENTER\n" +
               click(enter + c.after_enter, kOk, kButtonY) + click(enter + 5, kOk, kButtonY));
        const uint64_t start = clock_now_us();
        run_register_screen();
        const double closed = static_cast<double>(clock_now_us() - start) / 1e6;
        EXPECT_EQ(closed < enter + 5, c.closes) << c.after_enter << " s after Enter, closed at " << closed;
        EXPECT_EQ(g_current_surgeon, 0) << c.after_enter;
        EXPECT_STREQ(g_surgeons[0].name, "BOB");
        while (!test_mode_script_done()) platform_idle();
    }
}

TEST_F(RegisterScreenTest, InfoShowsTheStatisticsOverTheListAndPutsItBack) {
    SurgeonRecord& anna = surgeon(0, "ANNA", kAssistant);
    anna.level_survived = 5;
    anna.died = 5;  // one more death of 6 in all
    g_current_surgeon = 0;
    script(sample(6, "list") + click(6.5, kInfo, kButtonY) + sample(8, "info") + click(9, kOk, kButtonY) +
           sample(10, "back") + click(11, kOk, kButtonY));
    run_register_screen();
    EXPECT_EQ(g_current_surgeon, 0);
    const ScreenSample& info = sampled("info");
    EXPECT_GT(info.count(kColourLightGreen, 100, 270, 500, 284), 0);  // the progress line
    EXPECT_GT(info.count(kColourAlarmRed, 70, 290, 600, 304), 0);     // the warning
    EXPECT_EQ(info.count(kColourYellow, 88, row(0), 94, row(8) + 8), 0);  // the list is covered
    EXPECT_TRUE(dark(info, kReset));
    EXPECT_TRUE(lit(info, kOk));
    const ScreenSample& back = sampled("back");
    const ScreenSample& list = sampled("list");
    int changed = 0;  // the list as it was, on the whole glass
    for (int y = 30; y < 350; ++y)
        for (int x = 30; x < 610; ++x) changed += back.at(x, y) != list.at(x, y);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(lit(back, kReset));
    EXPECT_TRUE(lit(back, kInfo));
}

TEST_F(RegisterScreenTest, TheListScrollsToTheLastSlotAndNoFurther) {
    surgeon(29, "ZED");
    std::string input;
    for (int i = 0; i < 24; ++i) input += click(6 + 0.3 * i, 519, 278);
    input += sample(14, "bottom") + click(14.5, 200, row(8)) + click(15.5, kOk, kButtonY);
    script(input);
    run_register_screen();
    EXPECT_EQ(g_current_surgeon, 29);
    const ScreenSample& bottom = sampled("bottom");
    EXPECT_GT(bottom.count(kColourLightGreen, 100, row(8), 480, row(8) + 14), 0);  // ZED's row
}

TEST(RegisterScreenRules, NamesCompareOnTheirFirst20Characters) {
    clear_register();
    std::snprintf(g_surgeons[3].name, sizeof g_surgeons[3].name, "ABCDEFGHIJKLMNOPQRST");
    g_surgeons[3].in_use = 1;
    std::snprintf(g_surgeons[4].name, sizeof g_surgeons[4].name, "ANNA");
    struct Case {
        const char* name;
        int exists;
    };
    for (const Case& c : {Case{"ANNA", 0}, Case{"ANN", 0}, Case{"ANNAB", 0}, Case{"ABCDEFGHIJKLMNOPQRST", 1},
                          Case{"ABCDEFGHIJKLMNOPQRSTUVW", 1}, Case{"ABCDEFGHIJKLMNOPQRS", 0}})
        EXPECT_EQ(surgeon_name_exists(c.name), c.exists) << c.name;  // ANNA's slot is not in use
    g_surgeons[4].in_use = 1;
    EXPECT_EQ(surgeon_name_exists("ANNA"), 1);
}

TEST(RegisterScreenRules, ProgressLineAndWarning) {
    struct Case {
        int16_t level, level_survived, candidate, streak, died, level_died;
        const char* progress;
        int warned;
    };
    const Case cases[] = {
        {kStudent, 0, 0, 0, 0, 0, "3 patients left to change level", 0},
        {kStudent, 0, 0, 0, 1, 1, "3 patients left to change level", 1},  // 2 deaths in all strike off
        {kAssistant, 5, 0, 0, 0, 0, "1 patients left to change level", 0},
        {kAssistant, 6, 0, 0, 0, 0, "", 0},
        {kAssistant, 0, 0, 0, 4, 4, "6 patients left to change level", 1},  // 5 at the level
        {kProfessor, 0, 0, 0, 9, 5, "12 patients left to change level", 0},
        {kProfessor, 0, 0, 0, 10, 5, "12 patients left to change level", 1},
        {kProfessor, 0, 0, 0, 9, 6, "12 patients left to change level", 1},
        {kGuru, 14, 0, 0, 0, 0, "1 patients left to candidate to DI Zorezev Irere", 0},
        {kGuru, 15, 1, 1, 0, 0, "3 patients left to receive DI Zorezev Irere", 0},
        {kGuru, 17, 1, 3, 0, 0, "1 patients left to receive DI Zorezev Irere", 0},
        {kGuru, 18, 1, 4, 0, 0, "", 0},
        {kGuru, 18, 1, 0, 18, 11, "4 patients left to receive DI Zorezev Irere", 0},
        {kGuru, 18, 1, 0, 19, 11, "4 patients left to receive DI Zorezev Irere", 1},
    };
    for (const Case& c : cases) {
        SurgeonRecord s = {};
        s.level = c.level;
        s.level_survived = c.level_survived;
        s.award_candidate = c.candidate;
        s.award_streak = c.streak;
        s.died = c.died;
        s.level_died = c.level_died;
        char text[80];
        surgeon_progress_line(s, text, sizeof text);
        EXPECT_STREQ(text, c.progress) << c.level << " " << c.level_survived << " " << c.streak;
        EXPECT_EQ(next_death_strikes_off(s), c.warned) << c.level << " " << c.died << " " << c.level_died;
    }
}

}  // namespace
