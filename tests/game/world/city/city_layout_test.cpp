#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/career/patients.h"
#include "game/world/city/city_apartments.h"
#include "game/world/city/city_geometry.h"
#include "game/world/city/city_layout.h"
#include "game/world/play/city_entry.h"
#include "game/world/rooms/catalogues.h"
#include "platform/clock.h"
#include "platform/run_time.h"
#include "tests/game/world/city_dump.h"
#include "tests/game/world/test_data_drive.h"
#include "tests/support/fatal_report.h"

namespace {

constexpr int64_t kEpoch = 820454400;  // 1996-01-01

struct LayoutValues {
    int blocks_x, blocks_z, size_x, size_z, jitter, park_min, park_max, inset_min, inset_max;
};

void configure(const LayoutValues& v) {
    std::memset(&g_operation_config, 0, sizeof g_operation_config);
    OperationConfig& c = g_operation_config;
    c.blocks_x = v.blocks_x;
    c.blocks_z = v.blocks_z;
    c.quarter_size_x = v.size_x;
    c.quarter_size_z = v.size_z;
    c.layout_jitter = v.jitter;
    c.park_min = v.park_min;
    c.park_max = v.park_max;
    c.street_inset_min = v.inset_min;
    c.street_inset_max = v.inset_max;
}

// The seed a generation draws: the virtual clock's second.
void seed_clock(int64_t second) { clock_use_virtual(second); }

// The generator's seed at which the next rand() gives 32767.
uint32_t seed_for_largest_draw() {
    const uint32_t a = 1103515245u, c = 12345u;
    uint32_t inverse = a;  // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    return (0x7FFF0000u - c) * inverse;
}

class CityLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        std::memset(g_building_models, 0, sizeof g_building_models);
        for (int model = 1; model <= 8; ++model) g_building_models[model].parts[1].first = 2.0f + 0.5f * model;
        g_tree_kind_count = 3;
        g_city_variant = 0;
        configure({4, 3, 100, 70, 3, 1, 2, 1, 2});
        monuments(kMonuments);
    }
    void TearDown() override { free_city(city); }

    void monuments(const std::vector<std::string>& lines, int variant = 0) {
        g_city_variant = static_cast<int16_t>(variant);
        drive.open({text_member("1mon" + std::to_string(variant) + ".inf", lines)});
    }

    CityRecord* generate(int64_t second) {
        free_city(city);
        seed_clock(second);
        city = generate_city_layout();
        g_city = city;
        if (with_apartments) place_city_apartments();
        return city;
    }

    std::string dump_of(int64_t second) {
        generate(second);
        return city_dump::dump(*city) + (with_apartments ? city_dump::apartments(*city) : "");
    }

    // The drive also holds 40 Idea templates and apartments 1 to 1000 of one
    // to three rooms; the operation asks for ten Ideas.
    void add_apartments() {
        std::vector<ArchiveMember> members[kArchiveCount];
        members[kArchiveSup].push_back(text_member("1mon0.inf", kMonuments));
        std::vector<std::string> templates;
        for (int i = 1; i <= 40; ++i)
            templates.push_back(std::to_string(i) + " " + std::to_string(60 + i) + " " + std::to_string(100 - i));
        members[kArchiveSup].push_back(text_member("idee.inf", templates));
        for (int n = 1; n <= 1000; ++n) {
            char name[24];
            std::snprintf(name, sizeof name, "ap%05d.vsg", n);
            std::vector<std::string> lines = {"# an apartment"};
            for (int r = 0; r <= n % 3; ++r) lines.push_back(std::to_string(n * 10 + r) + " 0 0 -1 -1 -1 -1");
            lines.push_back("*start 1 1 0");
            members[kArchiveVsg0].push_back(text_member(name, lines));
        }
        drive.open_all(members);
        g_scene_archive = kArchiveVsg0;
        OperationConfig& c = g_operation_config;
        c.idea_count = 10;
        c.amulet_count = 4;
        c.geiger_count = 3;
        c.bonus_count = 3;
        c.door_divisor = 1.0f;
        c.room_divisor = 1.0f;
        c.pieces_per_idea = 4;
        with_apartments = true;
    }

    static inline const std::vector<std::string> kMonuments = {"aBelltower 30 10 1.5", "# not a monument",
                                                               "pIazza 20 15 1", "tIobelisk 10 10 0.8"};
    bool with_apartments = false;

    const BlockRecord& block(int qx, int qz, int bx, int bz) const { return g_blocks[qx][qz][bx][bz]; }

    TestDataDrive drive;
    CityRecord* city = nullptr;
};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The whole draw sequence of one seed, pinned: the layout, then the
// apartments, their doors, the Ideas' rooms and the pick-ups. When the
// generator changes on purpose, look over city_golden.actual.txt in the
// build folder and copy it over city_golden.txt.
TEST_F(CityLayoutTest, GoldenCity) {
    add_apartments();
    std::string actual = dump_of(kEpoch + 17);
    std::string expected = read_file(DALVEK_TEST_SOURCE_DIR "/city_golden.txt");
    if (actual != expected) {
        std::string path = DALVEK_BINARY_DIR "/city_golden.actual.txt";
        std::ofstream(path, std::ios::binary) << actual;
        FAIL() << "the generated city differs from city_golden.txt; it was written to " << path;
    }
}

TEST_F(CityLayoutTest, TheSameSecondGivesTheSameCity) {
    add_apartments();
    std::string first = dump_of(kEpoch + 5);
    EXPECT_EQ(dump_of(kEpoch + 5), first);
    EXPECT_NE(dump_of(kEpoch + 6), first);
}

TEST_F(CityLayoutTest, QuarterSizesAndJitterAreFittedToTheBlocks) {
    configure({6, 5, 100, 80, 50, 0, 0, 1, 1});
    generate(kEpoch);
    EXPECT_EQ(g_operation_config.quarter_size_x, 96);  // step 16
    EXPECT_EQ(g_operation_config.quarter_size_z, 80);
    EXPECT_FLOAT_EQ(city->bounds[2], 192.0f);
    EXPECT_EQ(g_operation_config.layout_jitter, 41);
    // The lattice steps by 16: the quarter line and the city's edges stay
    // where the step puts them (the edges 2 units in); points between them
    // move by the jitter at most.
    for (int j = 0; j <= 10; ++j) {
        EXPECT_EQ(g_layout_grid[0][j].x, 2) << j;
        EXPECT_EQ(g_layout_grid[6][j].x, 96) << j;
        EXPECT_EQ(g_layout_grid[12][j].x, 190) << j;
    }
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(g_layout_grid[i][0].z, 2) << i;
    EXPECT_LE(std::abs(g_layout_grid[1][0].x - 16), 41);

    configure({3, 4, 60, 80, 50, 0, 0, 1, 1});
    generate(kEpoch);
    EXPECT_EQ(g_operation_config.layout_jitter, 31);
}

// Many seeds over one configuration: what must hold for every city.
TEST_F(CityLayoutTest, EveryCityKeepsItsStructure) {
    const int nx = 5, nz = 4, sx = 24, sz = 25, inset_max = 3;
    configure({nx, nz, nx * sx, nz * sz, 8, 0, 3, 1, inset_max});
    // Four border monuments of one block each: every quarter gets one, on
    // one of the two city edges it touches.
    monuments({"xBone 20 20 1", "xBtwo 20 20 1", "xBthree 20 20 1", "xBfour 20 20 1"});
    std::set<int> sides_seen;
    for (int64_t second = kEpoch; second < kEpoch + 40; ++second) {
        generate(second);
        // Quarter borders and the city edge stay straight.
        for (int j = 0; j <= 2 * nz; ++j) {
            EXPECT_EQ(g_layout_grid[0][j].x, 2);
            EXPECT_EQ(g_layout_grid[nx][j].x, nx * sx);
            EXPECT_EQ(g_layout_grid[2 * nx][j].x, 2 * nx * sx - 2);
        }
        for (int i = 0; i <= 2 * nx; ++i) {
            EXPECT_EQ(g_layout_grid[i][0].z, 2);
            EXPECT_EQ(g_layout_grid[i][nz].z, nz * sz);
            EXPECT_EQ(g_layout_grid[i][2 * nz].z, 2 * nz * sz - 2);
        }
        for (int m = 0; m < 4; ++m) {
            const MonumentRecord& monument = g_monuments[m];
            ASSERT_EQ(monument.placed, 1);
            const int qx = monument.quarter_x, qz = monument.quarter_z;
            const std::set<int> facing = {qx == 0 ? kSideLowX : kSideHighX, qz == 0 ? kSideLowZ : kSideHighZ};
            EXPECT_EQ(facing.count(monument.side), 1u) << monument.name;
            sides_seen.insert(monument.side);
            // Its points lie in the one block deep band along its edge (a
            // point on a quarter border may be shared with a neighbour).
            for (int i = 0; i <= 2 * nx; ++i)
                for (int j = 0; j <= 2 * nz; ++j) {
                    if (g_layout_grid[i][j].occupant != m + 1) continue;
                    int depth = monument.side == kSideLowX    ? i
                                : monument.side == kSideHighX ? 2 * nx - i
                                : monument.side == kSideLowZ  ? j
                                                              : 2 * nz - j;
                    EXPECT_LE(depth, 1);
                }
        }
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                const QuarterRecord& q = *city->quarters[row][column];
                ASSERT_NE(q.monument, nullptr);
                EXPECT_EQ(g_monuments[q.monument->monument_index].quarter_z, row);
                int buildings = 0, kind0 = 0, kind5 = 0;
                for (const BuildingRecord* b = q.buildings; b; b = b->next) {
                    ++buildings;
                    EXPECT_GE(b->model, 1);
                    EXPECT_LE(b->model, 8);
                    for (const auto& facade : b->facades) {
                        EXPECT_GE(std::strlen(facade), 1u);
                        EXPECT_EQ(std::strspn(facade, "0"), std::strlen(facade));
                    }
                }
                bool start_found = false;
                for (int bx = 0; bx < nx; ++bx)
                    for (int bz = 0; bz < nz; ++bz) {
                        const BlockRecord& b = block(column, row, bx, bz);
                        kind0 += b.kind == kBlockBuilding;
                        kind5 += b.kind == kBlockMonument;
                        const GridPoint& c0 = g_layout_grid[column * nx + bx][row * nz + bz];
                        if (b.kind == kBlockBuilding && std::abs(q.start_x - c0.x) <= 1.0f &&
                            std::abs(q.start_z - c0.z) <= 1.0f)
                            start_found = true;
                        // Edge blocks are set back by the maximum.
                        bool inset = b.kind == kBlockBuilding || b.kind == kBlockOpen;
                        if (inset && bx == 0) {
                            EXPECT_EQ(b.corners[0][0], c0.x + inset_max);
                        }
                        if (inset && bz == 0) {
                            EXPECT_EQ(b.corners[0][1], c0.z + inset_max);
                        }
                    }
                EXPECT_EQ(buildings, kind0);
                EXPECT_EQ(kind5, 1);
                EXPECT_TRUE(start_found) << "quarter " << row << " " << column;
            }
    }
    EXPECT_EQ(sides_seen, (std::set<int>{0, 1, 2, 3}));
}

// Along a quarter that is not square a border monument is checked on the
// axis it lies along: it fits one way round and never leaves the lattice.
TEST_F(CityLayoutTest, BorderMonumentsInQuartersThatAreNotSquare) {
    struct Case {
        int nx, nz;
        std::set<int> fitting_sides;
    };
    // Five blocks long, one deep.
    const Case cases[] = {{6, 3, {kSideLowZ, kSideHighZ}}, {3, 6, {kSideLowX, kSideHighX}}};
    for (const Case& c : cases) {
        configure({c.nx, c.nz, c.nx * 20, c.nz * 20, 4, 0, 1, 1, 1});
        monuments({"xBwide 100 20 1", "xBwide 100 20 1", "xBwide 100 20 1", "xBwide 100 20 1"});
        std::set<int> placed_sides;
        int unplaced = 0;
        for (int64_t second = kEpoch; second < kEpoch + 12; ++second) {
            generate(second);
            for (int m = 0; m < g_monument_count; ++m) {
                if (!g_monuments[m].placed) {
                    ++unplaced;
                    continue;
                }
                placed_sides.insert(g_monuments[m].side);
                for (int i = 0; i < kLatticeLines; ++i)
                    for (int j = 0; j < kLatticeLines; ++j)
                        if (g_layout_grid[i][j].occupant == m + 1) {
                            EXPECT_LE(i, 2 * c.nx);
                            EXPECT_LE(j, 2 * c.nz);
                        }
                int blocks = 0;
                for (const auto& column : g_blocks[g_monuments[m].quarter_x][g_monuments[m].quarter_z])
                    for (const BlockRecord& b : column) blocks += b.kind == kBlockMonument;
                EXPECT_EQ(blocks, 5);
            }
        }
        EXPECT_EQ(placed_sides, c.fitting_sides) << c.nx << " x " << c.nz;
        EXPECT_GT(unplaced, 0);
    }
}

TEST_F(CityLayoutTest, MonumentsFillTheQuartersInOrderAndTooLargeOnesUseThemUp) {
    // Two border and two inside monuments: the border ones come first.
    monuments({"xIin1 10 10 1", "xBborder1 10 10 1", "xIin2 10 10 1", "xBborder2 10 10 1"});
    generate(kEpoch + 3);
    EXPECT_EQ(g_monuments[1].quarter_x * 2 + g_monuments[3].quarter_x * 2 + g_monuments[1].quarter_z +
                  g_monuments[3].quarter_z,
              1);  // (0, 0) and (0, 1)
    EXPECT_EQ(g_monuments[0].quarter_x, 1);
    EXPECT_EQ(g_monuments[2].quarter_x, 1);

    // Wider than a quarter: never placed, but its quarter stays empty.
    monuments({"xIhuge 500 10 1", "xIsmall 10 10 1", "xQnowhere 10 10 1"});
    generate(kEpoch + 3);
    EXPECT_EQ(g_monuments[0].placed, 0);
    EXPECT_EQ(g_monuments[1].placed, 1);
    EXPECT_EQ(g_monuments[2].placed, 0);
    int used = 0, attached = 0;
    for (int qx = 0; qx < 2; ++qx)
        for (int qz = 0; qz < 2; ++qz) {
            used += g_quarter_has_monument[qx][qz];
            attached += city->quarters[qz][qx]->monument != nullptr;
        }
    EXPECT_EQ(used, 2);
    EXPECT_EQ(attached, 1);
}

// The second letter of a monument's name: "B" in either case along the
// border, "I" as written inside a quarter, anything else not placed.
TEST_F(CityLayoutTest, TheSecondLetterOfTheNameSaysWhereAMonumentGoes) {
    monuments({"xbborder 10 10 1", "xiinside 10 10 1", "xIinside 10 10 1", "xQnowhere 10 10 1"});
    for (int64_t second : {kEpoch, kEpoch + 1, kEpoch + 2}) {
        generate(second);
        EXPECT_EQ(g_monuments[0].placed, 1) << second;
        EXPECT_NE(g_monuments[0].side, 4) << second;
        EXPECT_EQ(g_monuments[1].placed, 0) << second;
        EXPECT_EQ(g_monuments[2].placed, 1) << second;
        EXPECT_EQ(g_monuments[2].side, 4) << second;
        EXPECT_EQ(g_monuments[3].placed, 0) << second;
        int used = 0;
        for (int qx = 0; qx < 2; ++qx)
            for (int qz = 0; qz < 2; ++qz) used += g_quarter_has_monument[qx][qz];
        EXPECT_EQ(used, 2) << second;
    }
}

// However many parks the file asks for, and whatever a monument would
// cover, a quarter keeps a building block for its start and enough for an
// apartment door for each of its Ideas (four a building): one block up to
// four Ideas a quarter (16 in the city), two up to eight, three for ten.
TEST_F(CityLayoutTest, AQuarterKeepsTheBuildingBlocksItsIdeasNeed) {
    struct Case {
        int blocks, step, ideas, parks;
        std::vector<std::string> monuments;
        int kept;  // building blocks left in every quarter
        std::vector<int> placed;  // monuments placed
    };
    const std::vector<std::string> covering = {"xIall 21 21 1", "xBall 21 21 1", "xIall 21 21 1", "xBall 21 21 1"};
    const Case cases[] = {
        {3, 7, 1, 1000, {}, 1, {}},
        {3, 7, 16, 1000, {}, 1, {}},
        {3, 7, 17, 1000, {}, 2, {}},
        {3, 7, 32, 1000, {}, 2, {}},
        {3, 7, 40, 1000, {}, 3, {}},
        {10, 7, 40, 1000, {}, 3, {}},
        {4, 24, 20, 14, {}, 2, {}},
        // Three blocks by three on a step of 7: a monument of 21 would
        // cover a whole quarter and is not placed; one of 21 x 14 leaves
        // three blocks, enough for ten Ideas.
        {3, 7, 1, 0, covering, 8, {0, 0, 0, 0}},
        {3, 7, 40, 1000, {"xIsix 21 14 1", "xBsix 21 14 1", "xIall 21 21 1"}, 3, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.blocks) + " blocks, " + std::to_string(c.ideas) + " Ideas, " +
                                 std::to_string(c.parks) + " parks, " + std::to_string(c.monuments.size()) +
                                 " monuments";
        configure({c.blocks, c.blocks, c.blocks * c.step, c.blocks * c.step, 0, c.parks, c.parks, 1, 2});
        g_operation_config.idea_count = static_cast<int16_t>(c.ideas);
        monuments(c.monuments);
        for (int64_t second = kEpoch; second < kEpoch + 8; ++second) {
            generate(second);
            for (int m = 0; m < g_monument_count; ++m)
                EXPECT_EQ(g_monuments[m].placed, c.placed[static_cast<size_t>(m)]) << what << ", monument " << m;
            for (int qx = 0; qx < 2; ++qx)
                for (int qz = 0; qz < 2; ++qz) {
                    int buildings = 0;
                    for (const BuildingRecord* b = city->quarters[qz][qx]->buildings; b; b = b->next) ++buildings;
                    // With no monument, only the open block besides the parks.
                    EXPECT_EQ(buildings, c.kept) << what << ", quarter " << qx << " " << qz;
                    const QuarterStart& start = g_quarter_starts[qx][qz];
                    EXPECT_NE(start.heading, 0) << what << ", quarter " << qx << " " << qz;
                }
        }
    }
}

TEST_F(CityLayoutTest, OnlyFourWellFormedMonumentLinesAreRead) {
    monuments({"xBname_of_16_char 5 5 1", "xB 0 5 1", "xB 5 -1 1", "xB 5 5", "xBnan nan 5 1", "m1 1 2 3",
               "m2 1 2 3", "m3 1 2 3", "m4 1 2 3", "m5 1 2 3"});
    read_monuments();
    ASSERT_EQ(g_monument_count, 4);
    EXPECT_STREQ(g_monuments[0].name, "m1");
    EXPECT_FLOAT_EQ(g_monuments[0].size_z, 2.0f);
    EXPECT_FLOAT_EQ(g_monuments[0].third_value, 3.0f);
    EXPECT_STREQ(g_monuments[3].name, "m4");
}

TEST_F(CityLayoutTest, TheRareLargestDrawIsKeptInsideTheTables) {
    rt_srand(seed_for_largest_draw());
    EXPECT_EQ(random_below(8), 8);  // the unit draw reaches n itself
    rt_srand(seed_for_largest_draw());
    choose_building_models(0, 0);
    EXPECT_EQ(block(0, 0, 0, 0).model, 8);
    EXPECT_FLOAT_EQ(block(0, 0, 0, 0).facade_unit, 6.0f);
}

TEST_F(CityLayoutTest, FacadeStringsStayWithinTheirField) {
    for (int model = 1; model <= 8; ++model) g_building_models[model].parts[1].first = 0.1f;
    generate(kEpoch);
    for (const auto& row : city->quarters)
        for (const QuarterRecord* quarter : row)
            for (const BuildingRecord* b = quarter->buildings; b; b = b->next)
                for (const auto& facade : b->facades) EXPECT_EQ(std::strlen(facade), 29u);
}

using CityLayoutDeathTest = CityLayoutTest;

TEST_F(CityLayoutDeathTest, ABuildingModelWithoutAStripWidthIsRefused) {
    g_building_models[5].parts[1].first = 0.0f;
    EXPECT_EXIT(
        {
            fatal_report::arm();
            for (int64_t second = kEpoch;; ++second) generate(second);
        },
        testing::ExitedWithCode(0), "Error opening file\\.");
}

TEST_F(CityLayoutDeathTest, AMissingMonumentFileIsFatalError6) {
    g_city_variant = 3;
    EXPECT_EXIT(
        {
            fatal_report::arm();
            generate(kEpoch);
        },
        testing::ExitedWithCode(0), "Error opening file\\.");
}
