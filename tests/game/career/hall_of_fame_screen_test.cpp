/*
 * Checks the hall of fame screen on the shared career fixture. The first test saves a table of
 * rows and runs the screen, which must read that file back. It then samples the drawn table and
 * checks the row texts the screen builds. The second test checks that any level out of range is
 * clamped before it gets a name.
 */
#include "game/career/hall_of_fame_screen.h"

#include <cstring>

#include "game/career/monitor_screens.h"
#include "tests/game/career/career_screen_fixture.h"

namespace {

// row() writes straight into g_hall_of_fame, so a test can put a row in memory that is not in the
// saved file.
class HallOfFameScreenTest : public CareerScreenTest {
protected:
    static void row(int i, const char* name, int level, int money) {
        std::snprintf(g_hall_of_fame[i].name, sizeof g_hall_of_fame[i].name, "%s", name);
        g_hall_of_fame[i].level = static_cast<int16_t>(level);
        g_hall_of_fame[i].money = money;
    }
    // Text pixels of row i between two columns.
    static int text(const ScreenSample& s, int i, int x0, int x1) {
        // Row i's text band runs from y 118 + 20i to 133 + 20i; row 2, for example, spans
        // 158..173.
        return s.count(kColourLightGreen, x0, 118 + 20 * i, x1, 133 + 20 * i);
    }
};

TEST_F(HallOfFameScreenTest, UnusedRowsShowTheirNumberAndADash) {
    row(0, "ANNA", kGuru, 90000);
    row(1, "BOB", kProfessor, 45000);
    row(2, "CARLA", kStudent, 1200);
    save_hall_of_fame(3);
    row(3, "STALE", kStudent, 999);  // not in the file
    // With the count at 0 and STALE in row 3, the count of 3 afterwards shows the screen reloaded
    // the three saved rows and ignored memory.
    g_hall_of_fame_count = 0;
    script(sample(12, "table") + click(12.5, 300, 300) + click(13, 320, 445));
    run_hall_of_fame_screen();
    EXPECT_EQ(g_hall_of_fame_count, 3);
    const ScreenSample& s = sampled("table");
    for (int i = 0; i < 10; ++i) {
        EXPECT_GT(text(s, i, 80, 130), 0) << i;  // the number
        EXPECT_EQ(text(s, i, 330, 560) > 0, i < 3) << i;  // level and money only in use
    }

    HallOfFameRowTexts first = hall_of_fame_row_texts(0);
    EXPECT_STREQ(first.number_and_name, " 1.   ANNA");
    EXPECT_STREQ(first.level, "Guru");
    EXPECT_STREQ(first.money, "  90000");
    HallOfFameRowTexts fourth = hall_of_fame_row_texts(3);
    EXPECT_STREQ(fourth.number_and_name, " 4.       -");
    EXPECT_STREQ(fourth.money, "");
    EXPECT_STREQ(hall_of_fame_row_texts(9).number_and_name, "10.       -");
}

// level_name() and the row texts must agree: every level below 2 reads Student and every level
// above 4 reads Guru, up to 32767.
TEST(HallOfFameRules, LevelsOutsideTheTableAreClampedBeforeTheirName) {
    struct Case {
        int level;
        const char* name;
    };
    for (const Case& c : {Case{-3, "Student"}, Case{0, "Student"}, Case{1, "Student"}, Case{2, "Assistant"},
                          Case{3, "Professor"}, Case{4, "Guru"}, Case{5, "Guru"}, Case{32767, "Guru"}}) {
        EXPECT_STREQ(level_name(c.level), c.name) << c.level;
        g_hall_of_fame_count = 1;
        g_hall_of_fame[0].level = static_cast<int16_t>(c.level);
        EXPECT_STREQ(hall_of_fame_row_texts(0).level, c.name) << c.level;
    }
}

}  // namespace
