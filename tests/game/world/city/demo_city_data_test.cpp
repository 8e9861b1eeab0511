#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "demo/demo_catalogues.h"
#include "demo/demo_drive.h"
#include "demo/demo_patients.h"
#include "game/career/career_records.h"
#include "game/career/patients.h"
#include "game/world/city/city_layout.h"
#include "game/world/play/map_screen.h"
#include "game/world/rooms/catalogues.h"
#include "platform/clock.h"
#include "tests/game/world/test_data_drive.h"

namespace {

class DemoCityDataTest : public testing::Test {
protected:
    // The demo's patients, and its catalogues when asked, as the game's
    // data drive; the catalogues read.
    void open_demo(bool catalogues) {
        if (catalogues) add_demo_catalogues(demo);
        add_demo_patients(demo);
        ASSERT_TRUE(demo.errors.empty()) << demo.errors.front();
        drive.open(catalogues ? demo.archives[kArchiveSup] : std::vector<ArchiveMember>{}, demo.archives[kArchivePaz]);
        if (catalogues) read_catalogues();
    }

    // Every patient on the list, as a Guru sees it.
    static void list_every_patient() {
        clear_register();
        g_surgeons[0].in_use = 1;
        g_surgeons[0].level = kGuru;
        g_current_surgeon = 0;
        load_patients();
        ASSERT_EQ(g_patient_count, 64);
    }

    DemoDrive demo;
    TestDataDrive drive;
};

}  // namespace

// The demo drive's catalogues, patients and operation files read back
// through the game's own readers, and every city they make.
TEST_F(DemoCityDataTest, TheDemoDataPlays) {
    ASSERT_NO_FATAL_FAILURE(open_demo(true));
    EXPECT_EQ(g_tree_kind_count, 3);
    for (int model = 1; model <= 8; ++model) EXPECT_GT(g_building_models[model].parts[1].first, 0.0f);
    EXPECT_STREQ(g_ground_textures[1].name, "ground01");

    clear_register();
    g_surgeons[0].in_use = 1;
    g_current_surgeon = 0;
    // A whole career: enough patients at each level to be promoted (3, 6,
    // 12 and 15 + 3 survivals) with deaths to spare, 64 in all.
    const int kListed[5] = {0, 6, 18, 38, 64};
    for (int16_t level = kStudent; level <= kGuru; ++level) {
        g_surgeons[0].level = level;
        load_patients();
        EXPECT_EQ(g_patient_count, kListed[level]);
        for (int i = 0; i < g_patient_count; ++i) {
            EXPECT_TRUE(member_exists(g_patients[i].picture, kArchivePaz));
            EXPECT_EQ(g_patients[i].index, i);
            for (int j = 0; j < i; ++j) EXPECT_STRNE(g_patients[i].name, g_patients[j].name);
        }
    }
    EXPECT_STREQ(g_patients[0].name, "Mario Bianchi");
    EXPECT_STREQ(g_patients[63].name, "Livia Marini");
    EXPECT_STREQ(g_patients[6].notes[2], " ");

    for (int n = -1; n < 64; ++n) {
        load_operation_config(n);
        const OperationConfig& c = g_operation_config;
        EXPECT_LE(c.park_min, c.park_max);
        EXPECT_LE(c.street_inset_min, c.street_inset_max);
        EXPECT_LE(c.room_divisor, 1.0f);
        EXPECT_GT(c.time_left, 0);
        EXPECT_LE(c.time_left, c.max_time);
    }
    for (int n : {-1, 0, 5, 11}) {
        for (int16_t variant = 0; variant < 4; ++variant) {
            load_operation_config(n);
            g_city_variant = variant;
            clock_use_virtual(820454400 + 31 * n + variant);
            CityRecord* city = generate_city_layout();
            int placed = 0;
            for (int m = 0; m < g_monument_count; ++m) placed += g_monuments[m].placed;
            EXPECT_EQ(g_monument_count, 4);
            EXPECT_GE(placed, 3) << "patient " << n << " variant " << variant;
            for (const auto& row : city->quarters)
                for (const QuarterRecord* quarter : row) EXPECT_NE(quarter->buildings, nullptr);
            free_city_layout(city);
        }
    }
}

// The demo's streets: straight at the first two levels (every block side
// 14 or 16 along its axis), jittered at the higher ones (sides slant and
// vary in length), and in every city no side whose doorway would be
// narrower than the straight cities' narrowest (14 / 3 x 0.55 = 2.57), the
// width the doorway table walks. A side's strips share its own length but
// their count comes from the block edge beside it, so a short side beside
// a long edge gets narrow strips. Every side counts, as any may be given a
// door. Each patient's cities on ten days.
TEST_F(DemoCityDataTest, FirstLevelsStreetsRunStraightHigherOnesJitteredAndNoDoorwayIsNarrowed) {
    ASSERT_NO_FATAL_FAILURE(open_demo(true));
    ASSERT_NO_FATAL_FAILURE(list_every_patient());

    struct Figures {
        int sides = 0, slanted = 0, off_grid = 0;
        double narrowest = 1e9, widest = 0;  // the doorways
    } levels[5];
    for (int n = -1; n < 64; ++n) {
        const int level = n < 0 ? 0 : g_patients[n].level;
        Figures& f = levels[level];
        for (int day = 0; day < 10; ++day) {
            load_operation_config(n);
            g_city_variant = static_cast<int16_t>(day % 4);
            clock_use_virtual(820454400 + 86400 * day);
            CityRecord* city = generate_city_layout();
            for (const auto& row : city->quarters)
                for (const QuarterRecord* q : row)
                    for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next) {
                        const CatalogueEntry* parts = g_building_models[b->model].parts;
                        for (int s = 0; s < 4; ++s) {
                            const float* from = b->offsets[s];
                            const float* to = b->offsets[(s + 1) % 4];
                            const double along = std::max(std::fabs(to[0] - from[0]), std::fabs(to[1] - from[1]));
                            const double across = std::min(std::fabs(to[0] - from[0]), std::fabs(to[1] - from[1]));
                            const double doorway = std::hypot(along, across) / std::strlen(b->facades[s]) *
                                                   parts[3].first / parts[2].first;
                            ++f.sides;
                            f.slanted += across > 0.0;
                            f.off_grid += along != 14.0 && along != 16.0;
                            f.narrowest = std::min(f.narrowest, doorway);
                            f.widest = std::max(f.widest, doorway);
                        }
                    }
            free_city_layout(city);
        }
    }
    for (int level = 0; level <= 4; ++level) {
        const Figures& f = levels[level];
        EXPECT_GE(f.narrowest, 2.56) << "level " << level << ": doorways " << f.narrowest << " to " << f.widest;
        if (level <= 2) {
            EXPECT_EQ(f.slanted, 0) << "level " << level;
            EXPECT_EQ(f.off_grid, 0) << "level " << level;
        } else {
            EXPECT_GT(f.slanted, f.sides / 4) << "level " << level;
            EXPECT_GT(f.off_grid, f.sides / 2) << "level " << level;
        }
    }
}

// The career rises: the first patients can be won by a new surgeon, each
// level is harder than the one before in every respect (and no patient is
// easier than the one before it), and the last ones are a real test.
TEST_F(DemoCityDataTest, TheCareerRisesFromAGentleStartToARealTest) {
    ASSERT_NO_FATAL_FAILURE(open_demo(false));
    ASSERT_NO_FATAL_FAILURE(list_every_patient());

    // Monster chance in percent per roll, as the roll reads it.
    auto chance = [](const OperationConfig& c) { return static_cast<int>(c.monster_probability * 100.0f); };
    struct Sums {
        double work = 0, chance = 0, speed = 0, charges = 0, time_per_piece = 0;
        int count = 0;
    } sums[5];
    OperationConfig before{};
    for (int n = 0; n < 64; ++n) {
        load_operation_config(n);
        const OperationConfig c = g_operation_config;
        Sums& s = sums[g_patients[n].level];
        const int pieces = c.idea_count * c.pieces_per_idea;
        s.work += pieces;
        s.chance += chance(c);
        s.speed += c.monster_speed;
        s.charges += c.scan_charges;
        s.time_per_piece += static_cast<double>(c.time_left) / pieces;
        ++s.count;
        // Every level's map shows the rooms waiting for an Idea.
        EXPECT_LE(c.map_detail, kMostDetailedMarks) << n;
        EXPECT_LE(c.pieces_per_idea, 6) << n;
        EXPECT_LE(c.idea_count, 10) << n;
        if (n > 0 && g_patients[n].level == g_patients[n - 1].level) {
            EXPECT_GE(c.idea_count, before.idea_count) << n;
            EXPECT_GE(c.pieces_per_idea, before.pieces_per_idea) << n;
            EXPECT_GE(chance(c), chance(before)) << n;
            EXPECT_GE(c.monster_speed, before.monster_speed) << n;
            EXPECT_LE(c.time_left, before.time_left) << n;
            EXPECT_LE(c.scan_charges, before.scan_charges) << n;
        }
        before = c;
    }
    for (int level = 2; level <= 4; ++level) {
        const Sums& easier = sums[level - 1];
        const Sums& s = sums[level];
        // More pieces to solve (Ideas times their pieces), more and faster
        // monsters, no more scan charges, and less time for each piece.
        EXPECT_GT(s.work / s.count, easier.work / easier.count) << level;
        EXPECT_GT(s.chance / s.count, easier.chance / easier.count) << level;
        EXPECT_GT(s.speed / s.count, easier.speed / easier.count) << level;
        EXPECT_LE(s.charges / s.count, easier.charges / easier.count) << level;
        EXPECT_LT(s.time_per_piece / s.count, easier.time_per_piece / easier.count) << level;
    }

    // The first two patients: few Ideas of few pieces, no monster but the
    // one in 101 that any roll lets through, the whole clock.
    for (int n = 0; n < 2; ++n) {
        load_operation_config(n);
        const OperationConfig& c = g_operation_config;
        EXPECT_LE(c.idea_count, 3) << n;
        EXPECT_LE(c.pieces_per_idea, 4) << n;
        EXPECT_EQ(chance(c), 0) << n;
        EXPECT_EQ(c.time_left, c.max_time) << n;
    }
    // The practice run has no monsters and teaches the first patient's game.
    load_operation_config(-1);
    EXPECT_EQ(chance(g_operation_config), 0);
    EXPECT_LE(g_operation_config.idea_count, 3);
    // The last one: Ideas of six pieces, and of the whole list the most
    // pieces to solve, the most frequent and fastest monsters, the fewest
    // scan charges and the least time for each piece.
    load_operation_config(63);
    const OperationConfig last = g_operation_config;
    EXPECT_EQ(last.pieces_per_idea, 6);
    for (int n = 0; n < 63; ++n) {
        load_operation_config(n);
        const OperationConfig& c = g_operation_config;
        EXPECT_GE(last.idea_count * last.pieces_per_idea, c.idea_count * c.pieces_per_idea) << n;
        EXPECT_GE(chance(last), chance(c)) << n;
        EXPECT_GE(last.monster_speed, c.monster_speed) << n;
        EXPECT_LE(last.scan_charges, c.scan_charges) << n;
        EXPECT_LE(static_cast<double>(last.time_left) / (last.idea_count * last.pieces_per_idea),
                  static_cast<double>(c.time_left) / (c.idea_count * c.pieces_per_idea))
            << n;
    }
}

// A level's patients play cities of their own: the pilot, and anyone who
// starts the first, a middle and the last patient of a level in the same
// second, would otherwise walk one city three times. The park counts per
// quarter rise by thirds of the level, and no two thirds can draw the same
// count.
TEST_F(DemoCityDataTest, TheFirstAMiddleAndTheLastPatientOfALevelOpenDifferentCities) {
    ASSERT_NO_FATAL_FAILURE(open_demo(true));
    // Every block's kind and model, quarter by quarter.
    auto city_of = [](int n, int day) {
        load_operation_config(n);
        g_city_variant = static_cast<int16_t>(day % 4);
        clock_use_virtual(820454400 + 86400 * day);
        CityRecord* city = generate_city_layout();
        std::string blocks;
        for (const auto& quarter : g_blocks)
            for (const auto& row : quarter)
                for (const auto& column : row)
                    for (const BlockRecord& b : column) blocks += std::to_string(b.kind) + ":" + std::to_string(b.model) + " ";
        free_city_layout(city);
        return blocks;
    };
    const int kSample[][3] = {{0, 3, 5}, {6, 12, 17}, {18, 28, 37}, {38, 50, 63}};
    for (int level = 1; level < 4; ++level)
        for (int day = 0; day < 5; ++day) {
            const std::string first = city_of(kSample[level][0], day), middle = city_of(kSample[level][1], day),
                              last = city_of(kSample[level][2], day);
            EXPECT_NE(first, middle) << "level " << level + 1 << ", day " << day;
            EXPECT_NE(first, last) << "level " << level + 1 << ", day " << day;
            EXPECT_NE(middle, last) << "level " << level + 1 << ", day " << day;
        }
}
