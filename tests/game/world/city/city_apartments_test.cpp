// The city's apartments: doors cut into hand-made quarters, the strip a
// door takes, the Ideas hidden in rooms of demo cities at the limits of
// the operation values, the pool, and apartment files without rooms.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/shell/fatal_error.h"
#include "game/world/city/city_apartments.h"
#include "game/world/city/city_geometry.h"
#include "game/world/ideas/ideas.h"
#include "game/world/play/city_entry.h"
#include "game/world/rooms/apartments.h"
#include "platform/run_time.h"
#include "tests/game/world/city_fixture.h"
#include "tests/game/world/test_data_drive.h"
#include "tests/support/fatal_report.h"

namespace {

// Base second for the virtual clock and for build_city. Each case adds its own offset, so each
// case gets a different but repeatable city.
constexpr int64_t kEpoch = 820454400;

// A quarter of n square buildings in a row, each side of the strips given.
QuarterRecord* row_of_buildings(int n, const char* facades = "000") {
    // Each building is a 12 x 12 square whose corner x steps by 20, which leaves a gap of 8
    // between neighbours. corner[1] stays 0 from value-initialisation.
    auto* q = new QuarterRecord{};
    for (int i = 0; i < n; ++i) {
        auto* b = new BuildingRecord{};
        b->corner[0] = 20.0f * i;
        // Side s runs from offset s to offset (s + 1) % 4. The door checks below average those two
        // ends.
        const float offsets[4][2] = {{0, 0}, {0, 12}, {12, 12}, {12, 0}};
        std::memcpy(b->offsets, offsets, sizeof offsets);
        // Every side gets the same strip string, one character per strip, all plain '0' here.
        for (auto& facade : b->facades) std::strcpy(facade, facades);
        // Buildings are pushed on the front, so the list ends up in reverse: the building made
        // last (highest x) comes first.
        b->next = q->buildings;
        q->buildings = b;
    }
    return q;
}

// Frees only the buildings and the quarter. The apartments they point at belong to the caller,
// here stack arrays or vectors.
void free_quarter_buildings(QuarterRecord* q) {
    while (BuildingRecord* b = q->buildings) {
        q->buildings = b->next;
        delete b;
    }
    delete q;
}

// Counts one mark character over all four facades of every building; '1' and '2' are counted
// separately.
int count_marks(const QuarterRecord* q, char mark) {
    int count = 0;
    for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next)
        for (const auto& facade : b->facades)
            for (const char* c = facade; *c != '\0'; ++c) count += *c == mark;
    return count;
}

TEST(CityDoors, OneCandidateABuildingAndADoorAnApartmentInTheMiddleOfItsSide) {
    rt_srand(11);
    g_operation_config.door_divisor = 1.0f;
    QuarterRecord* q = row_of_buildings(5);
    ApartmentRecord apartments[3] = {};
    ApartmentRecord* list[3] = {&apartments[0], &apartments[1], &apartments[2]};
    place_apartment_doors(3, list, q);
    // With a divisor of 1, the five buildings yield five candidate strips in all. Each is marked
    // '1', or '2' once an apartment takes it, so together they always make five.
    EXPECT_EQ(count_marks(q, '1') + count_marks(q, '2'), 5);
    EXPECT_EQ(count_marks(q, '2'), 3);
    for (const ApartmentRecord& a : apartments) {
        int doors = 0;
        for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next)
            for (int s = 0; s < 4; ++s) {
                if (b->apartments[s] != &a) continue;
                ++doors;
                EXPECT_NE(std::strchr(b->facades[s], '2'), nullptr);
                int t = (s + 1) % 4;
                // A door stands at the middle of its side. For example, side 0 of the building at
                // x = 20 gives (20 + 0.5 x (0 + 0), 0 + 0.5 x (0 + 12)) = (20, 6).
                EXPECT_FLOAT_EQ(a.door_x, b->corner[0] + 0.5f * (b->offsets[s][0] + b->offsets[t][0]));
                EXPECT_FLOAT_EQ(a.door_z, b->corner[1] + 0.5f * (b->offsets[s][1] + b->offsets[t][1]));
            }
        EXPECT_EQ(doors, 1);
    }
    // Doors again: every facade is plain before the new marks.
    ApartmentRecord one{};
    ApartmentRecord* single[1] = {&one};
    place_apartment_doors(1, single, q);
    EXPECT_EQ(count_marks(q, '2'), 1);
    // Still five candidates and only one taken. So neither the three old '2' marks nor the old '1'
    // marks survive into the second placement.
    EXPECT_EQ(count_marks(q, '1'), 4);
    free_quarter_buildings(q);
}

// Every apartment behind exactly one building side of its own, which
// holds one '2'; no other side holds one.
void expect_own_doors(const QuarterRecord* q, ApartmentRecord* const* list, int count, const std::string& what) {
    // Apartments never seen read back as 0 at the final loop, so an apartment left without a door
    // fails there.
    std::map<const ApartmentRecord*, int> doors;
    for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next)
        for (int s = 0; s < 4; ++s) {
            int twos = 0;
            for (const char* c = b->facades[s]; *c != '\0'; ++c) twos += *c == '2';
            // A side must hold exactly one '2' when it has an apartment and none when it has not.
            EXPECT_EQ(twos, b->apartments[s] != nullptr ? 1 : 0) << what;
            if (b->apartments[s] != nullptr) ++doors[b->apartments[s]];
        }
    for (int a = 0; a < count; ++a) EXPECT_EQ(doors[list[a]], 1) << what << " apartment " << a;
}

TEST(CityDoors, MoreApartmentsThanCandidatesGetMoreCandidatesOnSidesWithoutADoor) {
    struct Case {
        int buildings;
        const char* facades;
        int apartments;
        float door_divisor;
    };
    const Case cases[] = {
        {1, "000", 4, 1.0f},    // four sides, one strip each a door can take
        {2, "00000", 4, 1.0f},  // two strips a side: a further draw may land beside a door
        {3, "0000", 5, 1.0f},
        {2, "0000", 8, 1.0f},   // every side of the quarter a door
        {2, "000", 3, 0.01f},   // far more candidates wanted than the facades offer
    };
    // Resets every setting to its default, so only door_divisor varies between cases.
    g_operation_config = OperationConfig{};
    for (const Case& c : cases)
        for (unsigned seed = 1; seed <= 500; ++seed) {
            g_operation_config.door_divisor = c.door_divisor;
            rt_srand(seed);
            QuarterRecord* q = row_of_buildings(c.buildings, c.facades);
            std::vector<ApartmentRecord> apartments(static_cast<size_t>(c.apartments));
            std::vector<ApartmentRecord*> list;
            for (ApartmentRecord& a : apartments) list.push_back(&a);
            place_apartment_doors(c.apartments, list.data(), q);
            expect_own_doors(q, list.data(), c.apartments,
                             std::to_string(c.buildings) + " x " + c.facades + " seed " + std::to_string(seed));
            free_quarter_buildings(q);
            // Stops at the first failing seed; the message passed in as what already names the
            // case and the seed.
            if (HasFailure()) return;
        }
}

// Declared here because the death test below registers it with atexit before its definition
// further down.
void print_detail_at_exit();

// One building has only four sides, so five apartments cannot each get one. The child's exit code
// 0 and its detail line on stderr are what EXPECT_EXIT matches.
TEST(CityDoorsDeathTest, MoreApartmentsThanBuildingSidesEndInFatalError6NamingAnApartment) {
    EXPECT_EXIT(
        {
            fatal_report::arm();
            std::atexit(print_detail_at_exit);
            g_operation_config = OperationConfig{};
            g_operation_config.door_divisor = 1.0f;
            rt_srand(7);
            QuarterRecord* q = row_of_buildings(1, "00000");
            ApartmentRecord apartments[5] = {};
            ApartmentRecord* list[5];
            for (int a = 0; a < 5; ++a) {
                // File numbers 100 to 104 are why the pattern expects ap00100.vsg through
                // ap00104.vsg.
                apartments[a].file_number = 100 + a;
                list[a] = &apartments[a];
            }
            place_apartment_doors(5, list, q);
        },
        testing::ExitedWithCode(0), "detail: \\[ap0010[0-4]\\.vsg\\]");
}

TEST(CityDoors, TheDoorStripStaysOnItsFacade) {
    struct Case {
        int length;
        bool middle;
        std::set<int> strips;
    };
    const Case cases[] = {
        {1, false, {0}},     // random_int(-1, 0) would give -1
        {1, true, {0}},  {2, false, {1}}, {3, false, {1}}, {4, false, {1, 2}},
        {5, true, {2}},  {6, false, {3}}, {9, false, {3, 4}},
    };
    rt_srand(3);
    for (const Case& c : cases) {
        std::set<int> seen;
        // Two hundred draws from seed 3 must reach every listed strip and no other. Set equality
        // checks both directions.
        for (int i = 0; i < 200; ++i) seen.insert(door_strip(c.length, c.middle));
        EXPECT_EQ(seen, c.strips) << c.length << (c.middle ? " middle" : "");
    }
    // A facade of no strips has no strip to give, and yields -1.
    EXPECT_EQ(door_strip(0, false), -1);
}

using CityApartmentsTest = DemoCityTest;

// Every Idea in a room of an apartment of its own quarter, one Idea a
// room, every apartment behind exactly one door, quarters without Ideas
// without doors.
void expect_ideas_housed() {
    // Filled over all four quarters. The count check below fails if one apartment turns up behind
    // a second side.
    std::map<const ApartmentRecord*, std::pair<int, int>> door_of;  // apartment -> quarter row, column
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            const QuarterRecord* q = g_city->quarters[row][column];
            int doors = 0;
            for (const BuildingRecord* b = q->buildings; b != nullptr; b = b->next)
                for (int s = 0; s < 4; ++s) {
                    const char* two = std::strchr(b->facades[s], '2');
                    EXPECT_EQ(two != nullptr, b->apartments[s] != nullptr);
                    if (two != nullptr) {
                        // Searching again just past the first '2' finds any second door mark on
                        // the same side.
                        EXPECT_EQ(std::strchr(two + 1, '2'), nullptr);
                    }
                    if (b->apartments[s] == nullptr) continue;
                    ++doors;
                    EXPECT_EQ(door_of.count(b->apartments[s]), 0u);
                    door_of[b->apartments[s]] = {row, column};
                }
            // Only quarters without Ideas are bound to have no doors; others are not required to
            // have a particular number.
            if (g_quarter_idea_count[row][column] == 0) {
                EXPECT_EQ(doors, 0) << row << column;
            }
        }
    // Together with the uniqueness check above, this makes every apartment of the city sit behind
    // exactly one door.
    EXPECT_EQ(static_cast<int>(door_of.size()), g_city->apartment_count);
    std::set<std::pair<const ApartmentRecord*, int>> rooms;
    for (int i = 0; i < g_idea_count; ++i) {
        const IdeaRecord& idea = g_ideas[i];
        ASSERT_NE(idea.apartment, nullptr) << i;
        ASSERT_TRUE(door_of.count(idea.apartment)) << i;
        // An Idea's quarter must be the quarter of the building whose side leads to its apartment.
        EXPECT_EQ(door_of[idea.apartment], std::make_pair(static_cast<int>(idea.quarter_row), static_cast<int>(idea.quarter_column)));
        // The room must point back at the Idea's own index and hold exhibit state 200.
        EXPECT_EQ(idea.apartment->room_idea[idea.room], i);
        EXPECT_EQ(idea.apartment->exhibit_state[idea.room], 200);
        // A failed insert means two Ideas were given the same room of the same apartment.
        EXPECT_TRUE(rooms.insert({idea.apartment, idea.room}).second) << i;
    }
    // The amulets, geigers and bonuses spread over all apartments must add up to the configured
    // counts, with none dropped.
    int amulets = 0, geigers = 0, bonuses = 0;
    for (int i = 0; i < g_city->apartment_count; ++i) {
        amulets += g_city->apartments[i]->amulets;
        geigers += g_city->apartments[i]->geigers;
        bonuses += g_city->apartments[i]->bonuses;
    }
    EXPECT_EQ(amulets, g_operation_config.amulet_count);
    EXPECT_EQ(geigers, g_operation_config.geiger_count);
    EXPECT_EQ(bonuses, g_operation_config.bonus_count);
}

// The practice run's city with five blocks a side on a step of 24, or
// three on a step of 7 (streets of 4) filled with parks: a quarter then
// keeps one building block up to four Ideas, three for ten. A room divisor
// of 0.01 wants a hundred rooms an Idea; the apartments stop at one a
// building side.
TEST_F(CityApartmentsTest, EveryIdeaHasARoomOfItsOwnAtTheLimitsOfTheOperation) {
    struct Case {
        int ideas, pieces;
        float room_divisor = 1.0f;
        // Default member initialisers let short brace lists take the practice run's layout. For
        // example, {40, 6} means room divisor 1, five blocks, a step of 24 and the practice run's
        // parks.
        int blocks = 5, step = 24, parks = -1;  // -1: the practice run's
    };
    const Case cases[] = {{1, 1},           {1, 6},           {40, 1},          {40, 6},
                          {7, 4},           {40, 6, 0.01f},   {1, 3, 0.01f, 3, 7, 1000},
                          {40, 3, 1.0f, 3, 7, 1000},          {40, 3, 0.01f, 3, 7, 1000},
                          {16, 3, 0.01f, 3, 7, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ideas << " Ideas, room divisor " << c.room_divisor << ", " << c.blocks
                                        << " blocks, " << c.parks << " parks");
        // The previous case's city is freed before the configuration is reloaded and overridden.
        free_city(g_city);
        g_scene_archive = kArchiveVsg0;
        load_operation_config(-1);
        OperationConfig& config = g_operation_config;
        config.idea_count = static_cast<int16_t>(c.ideas);
        config.pieces_per_idea = static_cast<int16_t>(c.pieces);
        config.room_divisor = c.room_divisor;
        config.blocks_x = config.blocks_z = c.blocks;
        // Quarter size is blocks times step: 5 x 24 = 120, or 3 x 7 = 21.
        config.quarter_size_x = config.quarter_size_z = c.blocks * c.step;
        // Pinning minimum and maximum to the same value leaves the layout no random choice of
        // inset on the narrow step.
        if (c.step < 24) config.street_inset_min = config.street_inset_max = 2;
        if (c.parks >= 0) config.park_min = config.park_max = c.parks;
        clock_use_virtual(kEpoch + c.ideas);
        g_city = generate_city_layout();
        place_city_apartments();
        EXPECT_EQ(g_idea_count, c.ideas);
        expect_ideas_housed();
        // After placement the pool holds every Idea once.
        EXPECT_EQ(pool_size(), c.ideas);
    }
}

TEST_F(CityApartmentsTest, ThePoolGivesEveryIdeaOnceAndTakesThemBack) {
    build_city(1, kEpoch + 9);
    int n = g_idea_count;
    ASSERT_GT(n, 0);
    std::set<int> taken;
    // Takes as many Ideas as exist. The set size then shows that no Idea came out twice.
    for (int i = 0; i < n; ++i) taken.insert(take_pool_idea());
    EXPECT_EQ(static_cast<int>(taken.size()), n);
    EXPECT_EQ(*taken.begin(), 0);
    // An emptied pool answers -1.
    EXPECT_EQ(take_pool_idea(), -1);
    // A returned Idea is back in the pool, and it is the next one taken.
    return_pool_idea(1);
    EXPECT_EQ(pool_size(), 1);
    EXPECT_EQ(take_pool_idea(), 1);
    EXPECT_EQ(pool_size(), 0);
}

// Prints the last fatal-error detail in brackets. The two death tests match the bracketed file
// name from this line.
void print_detail_at_exit() { std::fprintf(stderr, "detail: [%s]\n", fatal_error_last_detail()); }

TEST(CityApartmentFiles, ApartmentsWithoutRoomsEndInFatalError6NamingTheFile) {
    EXPECT_EXIT(
        {
            fatal_report::arm();
            std::atexit(print_detail_at_exit);
            std::vector<ArchiveMember> members[kArchiveCount];
            std::vector<std::string> templates;
            for (int i = 1; i <= 8; ++i) templates.push_back(std::to_string(i) + " 80 80");
            members[kArchiveSup].push_back(text_member("idee.inf", templates));
            for (int n = 1; n <= 1000; ++n) {
                // The name has five zero-padded digits, so n = 7 gives "ap00007.vsg". The pattern
                // [0-9]{5} relies on this.
                char name[24];
                std::snprintf(name, sizeof name, "ap%05d.vsg", n);
                members[kArchiveVsg0].push_back(text_member(name, {"# no rooms", "*start 1 1 0"}));
            }
            TestDataDrive drive;
            drive.open_all(members);
            g_scene_archive = kArchiveVsg0;
            g_operation_config = OperationConfig{};
            g_operation_config.idea_count = 4;
            g_operation_config.room_divisor = 1.0f;
            g_operation_config.door_divisor = 1.0f;
            g_operation_config.pieces_per_idea = 2;
            g_city = new CityRecord{};
            for (auto& row : g_city->quarters)
                for (QuarterRecord*& q : row) q = row_of_buildings(2);
            place_city_apartments();
        },
        testing::ExitedWithCode(0), "detail: \\[ap[0-9]{5}\\.vsg\\]");
}

// Quarters of two buildings with sides of five strips and apartments of
// one room: each quarter's four Ideas want four doors from eight sides, so
// the doors often run out of candidates.
TEST(CityApartmentFiles, SmallQuartersKeepADoorForEveryApartmentAndARoomForEveryIdea) {
    std::vector<ArchiveMember> members[kArchiveCount];
    std::vector<std::string> templates;
    for (int i = 1; i <= 16; ++i) templates.push_back(std::to_string(i) + " 80 80");
    members[kArchiveSup].push_back(text_member("idee.inf", templates));
    for (int n = 1; n <= 1000; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "ap%05d.vsg", n);
        members[kArchiveVsg0].push_back(text_member(name, {"1 0 0 0 0 0 0", "*start 1 1 0"}));
    }
    TestDataDrive drive;
    drive.open_all(members);
    g_scene_archive = kArchiveVsg0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // The configuration is rebuilt for every seed, so each run starts from identical settings.
        g_operation_config = OperationConfig{};
        g_operation_config.idea_count = 16;
        g_operation_config.room_divisor = 1.0f;
        g_operation_config.door_divisor = 1.0f;
        g_operation_config.pieces_per_idea = 2;
        g_operation_config.amulet_count = 3;
        rt_srand(seed);
        // Eight quarters' worth of sides is not built: four quarters of two buildings give 32
        // sides in all, with 16 Ideas to house.
        g_city = new CityRecord{};
        for (auto& row : g_city->quarters)
            for (QuarterRecord*& q : row) q = row_of_buildings(2, "00000");
        place_city_apartments();
        expect_ideas_housed();
        // Everything place_city_apartments made is freed by hand: each apartment record, then the
        // array with std::free.
        for (int i = 0; i < g_city->apartment_count; ++i) free_apartment_record(g_city->apartments[i]);
        std::free(g_city->apartments);
        // The quarters came from row_of_buildings, so they go back through the matching helper.
        for (auto& row : g_city->quarters)
            for (QuarterRecord* q : row) free_quarter_buildings(q);
        delete g_city;
        // Cleared so that nothing in a later seed or test sees the deleted city.
        g_city = nullptr;
        // The failing seed is added to the report before stopping, so the run can be repeated with
        // rt_srand.
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed;
            return;
        }
    }
}

}  // namespace
