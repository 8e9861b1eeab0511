#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "demo/demo_catalogues.h"
#include "demo/demo_drive.h"
#include "demo/demo_patients.h"
#include "game/career/career_records.h"
#include "game/career/patients.h"
#include "game/world/city/city_layout.h"
#include "game/world/rooms/catalogues.h"
#include "platform/clock.h"
#include "tests/game/world/test_data_drive.h"

// The demo drive's catalogues, patients and operation files read back
// through the game's own readers, and every city they make.
TEST(DemoCityDataTest, TheDemoDataPlays) {
    DemoDrive demo;
    add_demo_catalogues(demo);
    add_demo_patients(demo);
    ASSERT_TRUE(demo.errors.empty()) << demo.errors.front();
    TestDataDrive drive;
    drive.open(demo.archives[kArchiveSup], demo.archives[kArchivePaz]);

    read_catalogues();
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
