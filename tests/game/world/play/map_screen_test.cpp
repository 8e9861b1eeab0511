#include "game/world/play/map_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/rw_camera.h"
#include "game/career/patients.h"
#include "game/screen/input.h"
#include "game/screen/offscreen_pages.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/ideas/inventory.h"
#include "game/world/monsters/monsters.h"
#include "game/world/play/frame_loop.h"
#include "game/world/play/motion.h"
#include "game/world/rooms/apartments.h"
#include "game/world/view/engine_start.h"
#include "kits/graphics/gfx_pages.h"
#include "platform/frame_capture.h"
#include "tests/game/world/operation_screen.h"

namespace {

// The 3D window of the control panel less 4 pixels each way.
constexpr int kMapWidth = 396, kMapHeight = 296;

TEST(MapScales, ARegionIsFittedByWidthWhenMoreThanFourThirdsAsWideElseByDepth) {
    struct Case {
        float width, depth;
        double scale;
        int offset_x, offset_y;
    };
    const Case cases[] = {
        {200.0f, 100.0f, 200.0 / kMapWidth, 2, 51},    // twice as wide as deep: by width
        {100.0f, 100.0f, 100.0 / kMapHeight, 52, 2},   // square: by depth
        {400.0f, 300.0f, 300.0 / kMapHeight, 2, 2},    // exactly 4:3 is not wider
        {401.0f, 300.0f, 401.0 / kMapWidth, 2, 1},
        {50.0f, 300.0f, 300.0 / kMapHeight, 175, 2},   // tall and narrow
    };
    for (const Case& c : cases) {
        MapScale s = fit_map_region(-10.0f, 5.0f, c.width, c.depth, kMapWidth, kMapHeight);
        EXPECT_DOUBLE_EQ(s.scale, c.scale) << c.width << " x " << c.depth;
        EXPECT_EQ(s.offset_x, c.offset_x) << c.width << " x " << c.depth;
        EXPECT_EQ(s.offset_y, c.offset_y) << c.width << " x " << c.depth;
        EXPECT_EQ(s.origin_x, -10.0f);
        EXPECT_EQ(s.origin_z, 5.0f);
        // The region's far corner lands inside the map area, 2 pixels in.
        int x = 0, y = 0;
        world_to_map(s, -10.0f + c.width, 5.0f + c.depth, &x, &y);
        EXPECT_LE(x, kMapWidth + 2);
        EXPECT_LE(y, kMapHeight + 2);
        // A pixel of the region maps back onto the world point that maps
        // to it.
        float wx = 0.0f, wz = 0.0f;
        map_to_world(s, s.offset_x + 30, s.offset_y + 20, &wx, &wz);
        world_to_map(s, wx + static_cast<float>(0.25 * s.scale), wz + static_cast<float>(0.25 * s.scale), &x, &y);
        EXPECT_EQ(x, s.offset_x + 30);
        EXPECT_EQ(y, s.offset_y + 20);
    }
}

// A city of four 80 x 60 quarters by hand, from (0, 0).
struct HandCity {
    QuarterRecord quarters[2][2] = {};
    CityRecord city = {};
    HandCity() {
        city.quarters_per_side = 2;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                QuarterRecord& q = quarters[row][column];
                q.bounds[0] = 80.0f * column;
                q.bounds[1] = 60.0f * row;
                q.bounds[2] = 80.0f * (column + 1);
                q.bounds[3] = 60.0f * (row + 1);
                city.quarters[row][column] = &q;
            }
    }
};

TEST(MapScales, QuartersAreHitWithTheirEdges) {
    HandCity hand;
    MapScales scales{};
    scales.map_width = kMapWidth;
    scales.map_height = kMapHeight;
    scales.city = fit_map_region(0.0f, 0.0f, 160.0f, 120.0f, kMapWidth, kMapHeight);
    int x0 = 0, y0 = 0, xm = 0, ym = 0, x1 = 0, y1 = 0;
    world_to_map(scales.city, 0.0f, 0.0f, &x0, &y0);
    world_to_map(scales.city, 80.0f, 60.0f, &xm, &ym);
    world_to_map(scales.city, 160.0f, 120.0f, &x1, &y1);
    struct Case {
        int x, y;
        int hit, row, column;
    };
    const Case cases[] = {
        {x0, y0, 1, 0, 0},         {x1, y1, 1, 1, 1},         {x1, y0, 1, 0, 1},
        {x0, y1, 1, 1, 0},         {xm, ym, 1, 0, 0},         {xm + 1, ym, 1, 0, 1},
        {xm, ym + 1, 1, 1, 0},     {x0 - 1, y0, 0, 0, 0},     {x1 + 1, ym, 0, 0, 0},
        {xm, y1 + 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int row = -1, column = -1;
        EXPECT_EQ(quarter_at_map_point(&hand.city, scales, c.x, c.y, &row, &column), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(row, c.row) << c.x << "," << c.y;
            EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        }
    }
    // The player's quarter holds its edges too.
    int row = -1, column = -1;
    EXPECT_EQ(quarter_holding_point(&hand.city, 160.0f, 120.0f, &row, &column), 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(quarter_holding_point(&hand.city, 80.0f, 30.0f, &row, &column), 1);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(quarter_holding_point(&hand.city, 160.5f, 30.0f, &row, &column), 0);
}

// When the screen pixel turns red or back, during a visit.
struct Seen {
    static inline int x = 0, y = 0;
    static inline std::vector<std::pair<uint64_t, bool>> changes;
    static void watch() {
        if (g_game_mode != kGameModeMapScreen || vga_page_pixels(vga_display_page()) == nullptr) return;
        bool red = vga_page_pixels(vga_display_page())[y * vga_width() + x] == g_standard_colours[kColourRed];
        if (changes.empty() || changes.back().second != red) changes.push_back({clock_now_us() / 1000, red});
    }
};

class MapScreenTest : public OperationScreenTest {
protected:
    void SetUp() override {
        OperationScreenTest::SetUp();
        load_operation_config(-1);
        g_city_variant = 0;
        g_city = generate_city_layout();
        g_map_visit = MapVisit{};
        compute_map_scales(g_city, &g_map_scales);
        g_scan_charges = 1;
        // The player at the start of quarter [0][0], looking along +x.
        const QuarterRecord* q = g_city->quarters[0][0];
        RwSetCameraPosition(g_main_camera, q->start_x, 1.8f, q->start_z);
        RwSetCameraLookAt(g_main_camera, 1.0f, 0.0f, 0.0f);
    }
    void TearDown() override {
        free_city_layout(g_city);
        g_city = nullptr;
        OperationScreenTest::TearDown();
    }

    static int page_pixel(int x, int y) {
        GfxOpenVirtualPage(g_map_page.handle);
        int p = GfxGetPixel(x, y);
        GfxCloseVirtualPage();
        return p;
    }
    static int wx() { return g_panel_layout.view_window.x; }
    static int wy() { return g_panel_layout.view_window.y; }

    // The first building of the quarter with an apartment behind side 0
    // whose rooms 0 and 2 hold Ideas 5 and 7; Idea 7 is placed.
    BuildingRecord* with_apartment(ApartmentRecord* apartment) {
        BuildingRecord* b = g_city->quarters[0][0]->buildings;
        std::memset(apartment, 0, sizeof *apartment);
        apartment->room_count = 3;
        const int16_t ideas[3] = {5, -1, 7};
        const int16_t states[3] = {200, 200, 7};
        for (int j = 0; j < 3; ++j) {
            apartment->room_idea[j] = ideas[j];
            apartment->exhibit_state[j] = states[j];
        }
        apartment->door_x = b->corner[0] + 0.5f * (b->offsets[0][0] + b->offsets[1][0]);
        apartment->door_z = b->corner[1] + 0.5f * (b->offsets[0][1] + b->offsets[1][1]);
        b->apartments[0] = apartment;
        return b;
    }
};

TEST_F(MapScreenTest, ThePageShowsTheCityAndTheRoomMarksUnlessTheDetailIsTwoOrMore) {
    ApartmentRecord apartment;
    BuildingRecord* b = with_apartment(&apartment);
    // The marks run along side 0, from corner N0 to N1, 4 pixels apart.
    int door_x = 0, door_y = 0;
    world_to_map(g_map_scales.city, apartment.door_x, apartment.door_z, &door_x, &door_y);
    double side_x = b->offsets[1][0] - b->offsets[0][0], side_z = b->offsets[1][1] - b->offsets[0][1];
    double length = std::sqrt(side_x * side_x + side_z * side_z);
    auto mark = [&](int room, int* x, int* y) {
        *x = door_x + static_cast<int>(std::lround(side_x / length * 4 * room));
        *y = door_y + static_cast<int>(std::lround(side_z / length * 4 * room));
    };
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    mark(1, &x1, &y1);
    mark(2, &x2, &y2);
    struct Case {
        int detail;
        int waiting, placed;  // colours at rooms 0 and 2
    };
    const Case cases[] = {{0, kColourRed, kColourTraceOlive},
                          {1, kColourRed, kColourTraceOlive},
                          {2, -1, -1},
                          {5, -1, -1}};
    for (const Case& c : cases) {
        g_operation_config.map_detail = static_cast<int16_t>(c.detail);
        draw_map_page();
        int room0 = page_pixel(door_x, door_y), room2 = page_pixel(x2, y2);
        if (c.waiting >= 0) {
            EXPECT_EQ(room0, colour(c.waiting)) << c.detail;
            EXPECT_EQ(page_pixel(door_x + 1, door_y - 1), colour(c.waiting)) << c.detail;
            EXPECT_EQ(room2, colour(c.placed)) << c.detail;
            EXPECT_NE(page_pixel(x1, y1), colour(kColourRed)) << c.detail;  // room 1: no Idea
        } else {
            EXPECT_NE(room0, colour(kColourRed)) << c.detail;
            EXPECT_NE(room2, colour(kColourTraceOlive)) << c.detail;
        }
    }
    b->apartments[0] = nullptr;

    // The city's ground fills its rectangle; buildings, parks and quarter
    // frames lie on it; outside is black.
    int rect[4];
    map_drawn_rect(rect);
    EXPECT_EQ(page_pixel(rect[0] - 1, rect[1]), colour(kColourBlack));
    EXPECT_EQ(page_pixel(rect[2] + 1, rect[3]), colour(kColourBlack));
    std::vector<int> counts(256);
    for (int y = rect[1]; y <= rect[3]; ++y)
        for (int x = rect[0]; x <= rect[2]; ++x) ++counts[static_cast<size_t>(page_pixel(x, y))];
    EXPECT_GT(counts[static_cast<size_t>(colour(kColourPaper))], 5000);
    EXPECT_GT(counts[static_cast<size_t>(colour(kColourSand))], 8000);
    EXPECT_GT(counts[static_cast<size_t>(colour(kColourLightGreen))], 300);
    EXPECT_GT(counts[static_cast<size_t>(colour(kColourDarkGrey))], 4 * 100);
}

TEST_F(MapScreenTest, TheCheatsMoveReadsTheMapPageNotWhatIsDrawnOverIt) {
    draw_map_page();
    show_map_page();
    int rect[4];
    map_drawn_rect(rect);
    // A spot of open ground, and one on a building.
    int ground_x = -1, ground_y = -1, building_x = -1, building_y = -1;
    for (int y = rect[1] + 2; y < rect[3] - 2 && (ground_x < 0 || building_x < 0); ++y)
        for (int x = rect[0] + 2; x < rect[2] - 2; ++x) {
            bool all_ground = true, all_building = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    all_ground = all_ground && page_pixel(x + dx, y + dy) == colour(kColourPaper);
                    all_building = all_building && page_pixel(x + dx, y + dy) == colour(kColourSand);
                }
            if (all_ground && ground_x < 0) ground_x = x, ground_y = y;
            if (all_building && building_x < 0) building_x = x, building_y = y;
        }
    ASSERT_GE(ground_x, 0);
    ASSERT_GE(building_x, 0);
    EXPECT_EQ(map_ground_under(wx() + ground_x, wy() + ground_y), 1);
    EXPECT_EQ(map_ground_under(wx() + building_x, wy() + building_y), 0);
    // The marker and the dots are drawn on the screen, over the ground.
    GfxSetColor(colour(kColourRed));
    GfxFillRect(wx() + ground_x - 3, wy() + ground_y - 3, wx() + ground_x + 3, wy() + ground_y + 3);
    EXPECT_EQ(map_ground_under(wx() + ground_x, wy() + ground_y), 1);
    // Parks and trees count as ground, the city's edge does not.
    EXPECT_TRUE(is_map_ground_colour(colour(kColourLightGreen)));
    EXPECT_TRUE(is_map_ground_colour(colour(kColourGreen)));
    EXPECT_FALSE(is_map_ground_colour(colour(kColourGreyOlive)));
    EXPECT_EQ(map_ground_under(wx() + rect[0], wy() + rect[1]), 0);
}

TEST_F(MapScreenTest, WanderingIdeasAndMonstersShowAsDotsOverTheMap) {
    const QuarterRecord* q = g_city->quarters[1][0];
    float x = 0.5f * (q->bounds[0] + q->bounds[2]), z = 0.5f * (q->bounds[1] + q->bounds[3]);
    int mx = 0, my = 0;
    world_to_map(g_map_scales.city, x, z, &mx, &my);
    struct Case {
        bool monster;
        int32_t state;
        bool dot;
    };
    const Case cases[] = {
        {false, kAgentWandering, true},     {false, kAgentAppearing, true},   {false, kAgentVanishing, false},
        {false, kAgentFree, false},         {true, kMonsterChasing, true},    {true, kMonsterAppearing, true},
        {true, kMonsterVanishing, false},   {true, kMonsterFree, false},
    };
    // The slot keeps its body (the play cycle frees it); only its state
    // and place change here.
    const Monster kept = g_monsters[1];
    for (const Case& c : cases) {
        g_idea_agents[3] = IdeaAgent{};
        g_monsters[1] = kept;
        float* at = c.monster ? g_monsters[1].position : g_idea_agents[3].position;
        if (c.monster) g_monsters[1].state = c.state;
        else g_idea_agents[3].state = c.state;
        at[0] = x;
        at[2] = z;
        draw_map_page();
        show_map_page();
        draw_agent_dots();
        draw_monster_dots();
        // Ideas a circle of 2 world units in colour 3 (4 pixels at the
        // practice city's scale), monsters of 1.5 in colour 0 (3 pixels).
        int dot = colour(c.monster ? kColourBlack : kColourCyan);
        int reach = c.monster ? 2 : 3;
        EXPECT_EQ(pixel(wx() + mx, wy() + my) == dot, c.dot) << c.monster << " " << c.state;
        EXPECT_EQ(pixel(wx() + mx + reach, wy() + my) == dot, c.dot) << c.monster << " " << c.state;
        EXPECT_NE(pixel(wx() + mx + 6, wy() + my), dot) << c.monster << " " << c.state;
    }
    g_idea_agents[3] = IdeaAgent{};
    g_monsters[1] = kept;
}

TEST_F(MapScreenTest, ThePlayersMarkerHasItsWordsAndAnArrowAlongTheHeadingOnlyInTheStreets) {
    const QuarterRecord* q = g_city->quarters[0][1];
    float x = 0.5f * (q->bounds[0] + q->bounds[2]), z = 0.5f * (q->bounds[1] + q->bounds[3]);
    int mx = 0, my = 0;
    world_to_map(g_map_scales.city, x, z, &mx, &my);
    const int px = wx() + mx, py = wy() + my;
    auto red = [](int sx, int sy) { return pixel(sx, sy) == colour(kColourRed); };
    struct Case {
        int16_t from_city;
        int heading;     // degrees, 0 along +x, 90 up the screen
        int tip_x, tip_y;  // 6 pixels ahead, inside the arrow's tip
    };
    const Case cases[] = {{1, 0, 6, 0}, {1, 90, 0, -6}, {1, 180, -6, 0}, {0, 90, 0, -6}};
    for (const Case& c : cases) {
        g_map_visit = MapVisit{};
        g_map_visit.player_x = x;
        g_map_visit.player_z = z;
        g_map_visit.heading = c.heading;
        g_map_visit.from_city = c.from_city;
        draw_map_page();
        show_map_page();
        EXPECT_FALSE(red(px + c.tip_x, py + c.tip_y)) << c.heading;
        draw_player_marker();
        // The circle of 2 world units: 4 pixels.
        EXPECT_TRUE(red(px, py)) << c.heading;
        EXPECT_TRUE(red(px + 3, py)) << c.heading;
        EXPECT_EQ(red(px + c.tip_x, py + c.tip_y), c.from_city != 0) << c.heading;
        // "YOU ARE" and, 7 pixels lower, "HERE !" just below it.
        int first_line = 0, second_line = 0;
        for (int sx = px - 40; sx <= px + 40; ++sx) {
            for (int sy = py + 5; sy < py + 11; ++sy) first_line += red(sx, sy);
            for (int sy = py + 12; sy < py + 18; ++sy) second_line += red(sx, sy);
        }
        EXPECT_GT(first_line, 35) << c.heading;
        EXPECT_GT(second_line, 30) << c.heading;
    }
    // Zoomed into another quarter, the marker is not drawn.
    g_map_visit.zoomed = 1;
    g_map_visit.row = 1;
    g_map_visit.column = 1;
    draw_map_page();
    show_map_page();
    draw_player_marker();
    int red_pixels = 0;
    const LayoutRect& w = g_panel_layout.view_window;
    for (int sy = w.y; sy < w.y + w.height; ++sy)
        for (int sx = w.x; sx < w.x + w.width; ++sx) red_pixels += red(sx, sy);
    EXPECT_EQ(red_pixels, 0);
    g_map_visit = MapVisit{};
}

TEST_F(MapScreenTest, AVisitCostsOneChargeBlinksZoomsAndMovesThePlayerOnlyInCheatMode) {
    const std::filesystem::path captures = DALVEK_BINARY_DIR "/captures/map";
    std::filesystem::remove_all(captures);
    std::filesystem::create_directories(captures);
    setenv("DALVEK_CAPTURE_DIR", captures.c_str(), 1);
    frame_capture_reset();

    float start_x = g_city->quarters[0][0]->start_x, start_z = g_city->quarters[0][0]->start_z;
    int px = 0, py = 0;
    world_to_map(g_map_scales.city, start_x, start_z, &px, &py);
    // The marker blinks: its centre shows red on every second blink.
    Seen::x = wx() + px;
    Seen::y = wy() + py;
    Seen::changes.clear();
    platform_add_pump_hook(Seen::watch);

    // A quarter's own scale while zoomed: the far quarter [1][1].
    int far_x = 0, far_y = 0;
    world_to_map(g_map_scales.city, g_city->quarters[1][1]->bounds[0] + 10.0f,
                 g_city->quarters[1][1]->bounds[1] + 10.0f, &far_x, &far_y);
    Script script;
    script.at = 3200;
    script.capture();
    script.add(script.at, ScriptEvent::kMouseMove, wx() + far_x, wy() + far_y);
    script.add(script.at + 20, ScriptEvent::kButton, 1, 1);
    script.add(script.at + 80, ScriptEvent::kButton, 1, 0);
    script.at += 1300;
    script.capture();
    // A first-button click without cheat mode does nothing.
    script.click(wx() + far_x, wy() + far_y);
    script.at += 200;
    script.tap(kScanTab);
    script.load();

    g_game_mode = kGameModeCity;
    float x = -1.0f, z = -1.0f;
    run_map_screen(&x, &z);
    platform_remove_pump_hook(Seen::watch);

    EXPECT_EQ(g_scan_charges, 0);
    EXPECT_EQ(g_proximity_countdown, 0);
    EXPECT_EQ(g_game_mode, kGameModeCity);
    EXPECT_EQ(g_map_visit.zoomed, 1);
    EXPECT_EQ(g_map_visit.row, 1);
    EXPECT_EQ(g_map_visit.column, 1);
    EXPECT_FLOAT_EQ(x, start_x);
    EXPECT_FLOAT_EQ(z, start_z);
    // Shown and hidden in turns of 35 ticks until the zoom.
    ASSERT_GE(Seen::changes.size(), 6u);
    for (size_t i = 2; i < 6; ++i) {
        uint64_t gap = Seen::changes[i].first - Seen::changes[i - 1].first;
        EXPECT_NEAR(static_cast<double>(gap), 500.0, 20.0) << i;
    }
    // Without a charge the key does nothing.
    script = Script{};
    script.tap(kScanTab);
    script.load();
    x = z = -1.0f;
    run_map_screen(&x, &z);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(g_game_mode, kGameModeCity);
    unsetenv("DALVEK_CAPTURE_DIR");
}

TEST_F(MapScreenTest, TheCheatsMoveLandsOnOpenGroundFromTheStreetsOnly) {
    draw_map_page();
    int rect[4];
    map_drawn_rect(rect);
    int gx = -1, gy = -1, bx = -1, by = -1;
    for (int y = rect[1] + 30; y < rect[3] - 2 && (gx < 0 || bx < 0); ++y)
        for (int x = rect[0] + 30; x < rect[2] - 2; ++x) {
            bool ground = true, building = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    ground = ground && page_pixel(x + dx, y + dy) == colour(kColourPaper);
                    building = building && page_pixel(x + dx, y + dy) == colour(kColourSand);
                }
            if (ground && gx < 0) gx = x, gy = y;
            if (building && bx < 0) bx = x, by = y;
        }
    ASSERT_GE(gx, 0);
    ASSERT_GE(bx, 0);
    float want_x = 0.0f, want_z = 0.0f;
    map_to_world(g_map_scales.city, gx, gy, &want_x, &want_z);
    float start_x = g_city->quarters[0][0]->start_x, start_z = g_city->quarters[0][0]->start_z;
    struct Case {
        int16_t cheat;
        int32_t mode;
        int x, y;
        bool moved;
    };
    const Case cases[] = {
        {1, kGameModeCity, bx, by, false},   // a building
        {1, kGameModeCity, gx, gy, true},    // open ground
        {0, kGameModeCity, gx, gy, false},   // no cheat mode
        {1, kGameModeRooms, gx, gy, false},  // from an apartment
    };
    for (const Case& c : cases) {
        g_cheat_mode = c.cheat;
        g_scan_charges = 1;
        g_city_return_position[0] = start_x;
        g_city_return_position[2] = start_z;
        Script script;
        script.at = 300;
        script.click(wx() + c.x, wy() + c.y);
        script.tap(kScanTab);
        script.load();
        g_game_mode = c.mode;
        float x = 0.0f, z = 0.0f;
        run_map_screen(&x, &z);
        EXPECT_FLOAT_EQ(x, c.moved ? want_x : start_x) << c.cheat << " " << c.mode << " " << c.x;
        EXPECT_FLOAT_EQ(z, c.moved ? want_z : start_z) << c.cheat << " " << c.mode << " " << c.x;
    }
}

// A Tab whose contacts chatter on release opens the map once, and the map
// still closes at the next Tab: the bounce leaves no key held or dead.
TEST_F(MapScreenTest, ATabWhoseContactsChatterOnReleaseLeavesTheNextTabToCloseTheMap) {
    // TAB held 60 ms, let go for 3 ms, held 40 ms more: the frame loop
    // reports it and the map opens. The map stays open through the chatter
    // and the TAB tapped a second later closes it (the map's closing takes
    // 150 ms); an F3 at 3 s would close a map whose TAB had gone dead.
    g_display_mode = 0;
    g_in_laboratory = 0;
    g_game_mode = kGameModeCity;
    g_scan_charges = 2;
    const uint64_t start_ms = clock_now_us() / 1000;
    Script script;
    script.add(0, ScriptEvent::kPress, kScanTab);
    script.add(60, ScriptEvent::kRelease, kScanTab);
    script.add(63, ScriptEvent::kPress, kScanTab);
    script.add(103, ScriptEvent::kRelease, kScanTab);
    script.at = 1000;
    script.tap(kScanTab);
    script.at = 3000;
    script.tap(kScanF3);
    script.load();
    while (poll_key() != kKeyTab) platform_idle();
    handle_cycle_key(kKeyTab);
    const uint64_t closed_ms = clock_now_us() / 1000 - start_ms;
    EXPECT_EQ(g_scan_charges, 1);
    EXPECT_GE(closed_ms, 1000u);
    EXPECT_LT(closed_ms, 1200u);
    while (!test_mode_script_done()) platform_idle();
}

// Tab from the 3D view: the map opens in display mode 0 outside the
// laboratory; from an apartment the player's place stays as it was.
TEST_F(MapScreenTest, TabFromTheViewOpensTheMapOnlyInDisplayModeZeroOutsideTheLaboratory) {
    struct Case {
        int display_mode;
        int16_t in_laboratory;
        bool opens;
    };
    const Case cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        g_display_mode = c.display_mode;
        g_in_laboratory = c.in_laboratory;
        g_game_mode = kGameModeRooms;
        g_scan_charges = 2;
        g_city_return_position[0] = g_city->quarters[0][0]->start_x;
        g_city_return_position[2] = g_city->quarters[0][0]->start_z;
        g_last_camera_x = 3.5f;
        g_last_camera_z = -2.25f;
        int32_t mode_during = -2;
        static int32_t* seen;
        seen = &mode_during;
        auto watch = [] {
            if (g_game_mode == kGameModeMapScreen) *seen = g_mode_under_overlay;
        };
        platform_add_pump_hook(watch);
        Script script;
        script.at = 400;
        script.tap(kScanTab);
        script.load();
        handle_cycle_key(kKeyTab);
        platform_remove_pump_hook(watch);
        EXPECT_EQ(g_scan_charges, c.opens ? 1 : 2) << c.display_mode << " " << c.in_laboratory;
        EXPECT_EQ(mode_during, c.opens ? kGameModeRooms : -2) << c.display_mode << " " << c.in_laboratory;
        EXPECT_EQ(g_mode_under_overlay, -1);
        EXPECT_EQ(g_game_mode, kGameModeRooms);
        EXPECT_FLOAT_EQ(g_last_camera_x, 3.5f);
        EXPECT_FLOAT_EQ(g_last_camera_z, -2.25f);
        // What the map did not read goes by.
        while (!test_mode_script_done()) platform_idle();
    }
}

}  // namespace
