#include <gtest/gtest.h>

#include "platform/timer.h"
#include "tests/tools/tool_test_support.h"
#include "tools/tui/keys.h"
#include "tools/tui/menu.h"
#include "tools/tui/message_box.h"
#include "tools/tui/text_mode.h"

namespace {

const TuiProgram kPlain = {"Banner", "Second line", "", ""};
const TuiProgram kWithLabels = {"Banner", "Second line", "OK", "Exit"};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        start_tool_test();
        tui_set_program(kPlain);
        menu_clear(&menu);
    }
    void items(int n) {
        static const char* names[] = {"One", "Two", "Three", "Four", "Five"};
        for (int i = 0; i < n; ++i) menu_set_item(&menu, i, names[i], names[i]);
    }
    MenuRecord menu;
};

TEST_F(MenuTest, BoxGeometryFollowsTheWidestText) {
    menu_set_title(&menu, "Twenty characters ok");  // 20
    items(3);
    MenuGeometry g = menu_geometry(menu);
    EXPECT_EQ(g.inner_width, 20);
    EXPECT_EQ(g.left, 28);
    EXPECT_EQ(g.top, 5);

    set_text_mode();
    menu.selected = 1;
    draw_menu(menu);
    // Frame 24 columns inside, from column 27; rows d + 2 to d + 5 + n.
    EXPECT_EQ(cell(27, 7).character, kCharTopLeft);
    EXPECT_EQ(cell(27 + 25, 7).character, kCharTopRight);
    EXPECT_EQ(cell(27, 9).character, kCharLeftTee);
    EXPECT_EQ(cell(52, 9).character, kCharRightTee);
    EXPECT_EQ(cell(27, 13).character, kCharBottomLeft);
    EXPECT_EQ(cell(27, 7).attribute, kAttrFrame);
    // Title bar and the selection bar span the 24 inner columns.
    for (int x = 28; x < 52; ++x) {
        EXPECT_EQ(cell(x, 8).attribute, kAttrBar) << x;
        EXPECT_EQ(cell(x, 11).attribute, kAttrBar) << x;
    }
    // Other items: only their text is in the item colour.
    EXPECT_EQ(screen_row(10).substr(38, 3), "One");
    EXPECT_EQ(cell(38, 10).attribute, kAttrItem);
    EXPECT_EQ(cell(40, 10).attribute, kAttrItem);
    EXPECT_EQ(cell(37, 10).attribute, kAttrFrame);
    EXPECT_EQ(screen_row(8).substr(30, 20), "Twenty characters ok");
    EXPECT_EQ(screen_row(11).substr(38, 3), "Two");
    // The shadow shows two columns right of the frame and one row below.
    EXPECT_EQ(cell(53, 8).character, kCharShadow);
    EXPECT_EQ(cell(54, 14).character, kCharShadow);
    EXPECT_EQ(cell(54, 14).attribute, kAttrBackground);
    // Row 24: the help of the highlighted item.
    EXPECT_EQ(screen_row(24).substr(0, 5), " Two ");
    EXPECT_EQ(cell(79, 24).attribute, kAttrHeader);
}

TEST_F(MenuTest, LabelsMakeBoxesAtLeastSixteenWide) {
    tui_set_program(kWithLabels);
    menu_set_title(&menu, "Cpu Menu");
    items(2);
    EXPECT_EQ(menu_geometry(menu).inner_width, 16);
    tui_set_program(kPlain);
    EXPECT_EQ(menu_geometry(menu).inner_width, 10);
}

TEST_F(MenuTest, ArrowsStopAtTheEnds) {
    items(3);
    menu.selected = 0;
    queue_keys({key(kScanUp), key(kScanEnter)});
    EXPECT_EQ(menu_loop(&menu), 0);
    queue_keys(keys(kScanDown, 5) + std::vector<Key>{key(kScanEnter)});
    EXPECT_EQ(menu_loop(&menu), 2);
    // The highlight stays for the next run of the menu.
    queue_keys({key(kScanUp), typed('x'), key(kScanEnter)});
    EXPECT_EQ(menu_loop(&menu), 1);
}

TEST_F(MenuTest, FewerThanTwoItemsReturnAtOnceShowingNothing) {
    items(1);
    menu.selected = 0;
    set_text_mode();
    std::string before = text_screen_snapshot();
    EXPECT_EQ(menu_loop(&menu), 0);
    EXPECT_EQ(text_screen_snapshot(), before);
    EXPECT_FALSE(key_waiting());
}

TEST_F(MenuTest, MenuScreenShowsBannerAndColours) {
    items(2);
    menu.selected = 1;
    queue_keys({key(kScanEnter)});
    // Draw the screen, then look at it before the key is read: run the
    // pieces as run_menu_screen does.
    set_text_mode();
    set_screen_colours();
    draw_background();
    draw_header(4);
    draw_menu(menu);
    EXPECT_NE(screen_row(0).find("Banner"), std::string::npos);
    EXPECT_EQ(cell(0, 3).attribute, kAttrHeader);
    EXPECT_EQ(cell(0, 20).character, kCharBackground);
    DacColour one = text_screen_dac(1), three = text_screen_dac(3);
    EXPECT_EQ((std::vector<int>{one.red, one.green, one.blue}), (std::vector<int>{1, 4, 16}));
    EXPECT_EQ((std::vector<int>{three.red, three.green, three.blue}), (std::vector<int>{4, 6, 26}));

    EXPECT_EQ(run_menu_screen(&menu), 1);
    // The screen is left in a fresh text mode.
    EXPECT_EQ(cell(0, 0).attribute, 0x07);
    EXPECT_EQ(cell(40, 12).character, ' ');
}

TEST_F(MenuTest, MessageBoxIsCentredInItsFrame) {
    message_box("Hello there", 0);  // 11 characters: x = 34
    EXPECT_EQ(screen_row(11).substr(34, 11), "Hello there");
    EXPECT_EQ(cell(34, 11).attribute, kAttrFrame);
    EXPECT_EQ(cell(33, 10).character, kCharTopLeft);
    EXPECT_EQ(cell(45, 12).character, kCharBottomRight);
    EXPECT_EQ(cell(47, 13).character, kCharShadow);
    EXPECT_NE(screen_row(0).find("Banner"), std::string::npos);
}

TEST_F(MenuTest, ExtendedKeysReadAsScanTimes256) {
    queue_keys({key(kScanDown), key(kScanUp), typed('a')});
    EXPECT_EQ(read_key_or_abort(), kKeyDown);
    EXPECT_EQ(read_key_or_abort(), kKeyUp);
    EXPECT_EQ(read_key_or_abort(), 'a');
}

// Watches the screen while the program waits, and tells at exit what it saw.
bool g_box_seen = false;
void watch_for_box() {
    if (screen_row(11).find("Installation aborted by user") != std::string::npos) g_box_seen = true;
}
void tell_at_exit() { std::fprintf(stderr, "%s\n", g_box_seen ? "box shown" : "no box"); }

TEST_F(MenuTest, EscEndsTheProgramWithCodeZero) {
    EXPECT_EXIT(
        {
            items(2);
            platform_add_pump_hook(watch_for_box);
            rt_atexit(tell_at_exit);
            script_keys({key(kScanEsc), key(kScanEnter)});
            menu_loop(&menu);
        },
        ::testing::ExitedWithCode(0), "box shown");
}

}  // namespace
