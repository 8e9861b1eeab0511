/*
 * Tests how pick-ups (amulets, geigers and bonuses) are placed into the spots of an apartment
 * built from room and apartment files that the fixture serves. Each apartment test writes two room
 * files of shelves, writes the pick-up models and sets the operation's per-apartment limit. It
 * then loads apartment record 5, sets the counts wanted and builds, counting tagged clumps over
 * every room scene. g_pickup_spot_count is read as the number of spots left free, capped at
 * kPickupSpotSlots. The last test calls place_pickup_at_spot on a hand-made spot and checks the
 * world matrix it gets for each wall.
 */
#include "game/world/rooms/pickups.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/rw_matrix.h"
#include "game/shell/operation_config.h"
#include "game/shell/play_state.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/room_builder.h"
#include "platform/run_time.h"
#include "tests/game/world/room_fixture.h"

namespace {

using namespace room_test;

class PickupTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        g_in_laboratory = 0;
        // A fixed seed makes the build's random choices the same on every run, so exact counts can
        // be expected.
        rt_srand(7);
        catalogue("opp.inf", {"1 shelf.o"});
        // A shelf with two doors (spots), a drawer and a flap that are not.
        model("shelf.rwo", [] {
            RwBlock(0.5f, 1.0f, 1.0f);
            // Only parts tagged 10000 and 20000 count as spots (AtMostThirtySpots checks this), so
            // each shelf yields two spots.
            for (int32_t tag : {10000, 20000, 30000, 40000}) {
                RwClumpBegin();
                RwSetTag(tag);
                RwBlock(0.02f, 0.2f, 0.2f);
                RwClumpEnd(nullptr);
            }
        });
    }
    void TearDown() override {
        free_apartment_rooms();
        free_apartment_record(g_current_apartment);
        g_current_apartment = nullptr;
        RoomFixture::TearDown();
    }

    // An apartment of two rooms holding `shelves` shelves in all.
    void apartment_with(int shelves, bool with_bonus = true) {
        // Height 3, an 8 by 8 floor, four walls, then "*" ends the shell, and the [opp] section
        // gets one shelf line per object added below.
        std::vector<std::string> first = {"[altezza]", "3", "[xz]", "8 8", "[pareti]", "0.02 0 1 1 1", "0.2 0 1 1 1",
                                          "0.2 0 1 1 1", "0.02 0 1 1 1", "*", "[opp]"};
        std::vector<std::string> second = first;
        for (int k = 0; k < shelves; ++k)
            (k % 2 ? second : first).push_back("1 " + std::to_string(k % 4) + " " + std::to_string(1 + k / 2));
        room_file(20, first);
        room_file(21, second);
        // Apartment 5 is made of rooms 20 and 21; the tests load it by that number.
        apartment_file(5, {"20 0 0 -1 -1 21 -1", "21 8.22 0 20 -1 -1 -1", "*start 1 1.3 0"});
        model("amuleto.rwo", [] {
            RwSetTag(kAmuletTag);
            RwBlock(0.1f, 0.1f, 0.1f);
        });
        model("geiger.rwo", [] {
            RwSetTag(kGeigerTag);
            RwBlock(0.1f, 0.1f, 0.1f);
        });
        // Without bonus.rwo a bonus can't be made, which AMissingModelLeavesItsSpotFree relies on.
        if (with_bonus) model("bonus.rwo", [] {
                RwSetTag(kBonusTag);
                RwBlock(0.1f, 0.1f, 0.1f);
            });
        open();
    }

    int count(int32_t tag) {
        int n = 0;
        // Sums the clumps carrying the tag over every room's scene, so the counts cover the whole
        // apartment.
        for (int r = 0; r < g_current_apartment->room_count; ++r) n += static_cast<int>(tagged(g_current_apartment->room_scenes[r], tag).size());
        return n;
    }
};

}  // namespace

TEST_F(PickupTest, KindsComeInTheirOrderUntilSpotsOrTheLimitRunOut) {
    struct Case {
        int16_t amulets, geigers, bonuses;
        int shelves;   // two spots each
        int16_t most;
        int placed_amulets, placed_geigers, placed_bonuses;
    };
    // Three shelves give six spots: the wanted 3, 3, 3 fill them with 2 amulets, 3 geigers and 1
    // bonus, leaving 0 free; with a limit of 2 only two geigers go in and 4 spots stay free.
    const Case cases[] = {
        {2, 0, 1, 3, 10, 2, 0, 1},
        {2, 0, 1, 1, 10, 2, 0, 0},   // amulet, amulet: no geiger is wanted, so the first falls to the amulets
        {3, 3, 3, 3, 10, 2, 3, 1},   // geiger, geiger, amulet, amulet, bonus, geiger
        {3, 3, 3, 2, 10, 2, 2, 0},
        {3, 3, 3, 3, 2, 0, 2, 0},    // the operation's most for one apartment
        {5, 0, 0, 1, 10, 2, 0, 0},   // more wanted than spots
        {0, 0, 0, 3, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case writes fresh room files and keeps only the first model member, shelf.rwo from
        // SetUp; apartment_with adds the pick-up models again.
        members[kArchiveVsg0].clear();
        members[kArchiveRwo].resize(1);
        apartment_with(c.shelves);
        g_operation_config.pickups_per_apartment = c.most;
        // Drops the previous case's record and reloads it, so the counts set below replace
        // whatever the file gave.
        free_apartment_record(g_current_apartment);
        g_current_apartment = load_apartment_record(5);
        g_current_apartment->amulets = c.amulets;
        g_current_apartment->geigers = c.geigers;
        g_current_apartment->bonuses = c.bonuses;
        ASSERT_EQ(build_apartment(), 0);
        EXPECT_EQ(count(kAmuletTag), c.placed_amulets) << c.amulets << c.geigers << c.bonuses << " " << c.shelves;
        EXPECT_EQ(count(kGeigerTag), c.placed_geigers) << c.amulets << c.geigers << c.bonuses << " " << c.shelves;
        EXPECT_EQ(count(kBonusTag), c.placed_bonuses) << c.amulets << c.geigers << c.bonuses << " " << c.shelves;
        int placed = c.placed_amulets + c.placed_geigers + c.placed_bonuses;
        // Every spot not filled stays listed; for example, two shelves with 2 + 2 placed leave 4 -
        // 4 = 0.
        EXPECT_EQ(g_pickup_spot_count, 2 * c.shelves - placed);
        // The records' counts are what is still to be found: unchanged.
        EXPECT_EQ(g_current_apartment->amulets, c.amulets);
        // Freed per case because the next case builds the apartment again.
        free_apartment_rooms();
        close_archives();
    }
}

TEST_F(PickupTest, AMissingModelLeavesItsSpotFree) {
    // One shelf gives two spots; the bonuses find no model, so only the one amulet is placed and
    // one spot remains.
    apartment_with(1, false);
    g_operation_config.pickups_per_apartment = 10;
    g_current_apartment = load_apartment_record(5);
    g_current_apartment->bonuses = 2;
    g_current_apartment->amulets = 1;
    ASSERT_EQ(build_apartment(), 0);
    EXPECT_EQ(count(kBonusTag), 0);
    EXPECT_EQ(count(kAmuletTag), 1);
    EXPECT_EQ(g_pickup_spot_count, 1);
}

TEST_F(PickupTest, AtMostThirtySpots) {
    // Twenty shelves give forty spots, more than the table holds; a limit of 0 keeps every spot
    // free, so the count shows the cap alone.
    apartment_with(20);
    g_operation_config.pickups_per_apartment = 0;
    g_current_apartment = load_apartment_record(5);
    ASSERT_EQ(build_apartment(), 0);
    EXPECT_EQ(g_pickup_spot_count, kPickupSpotSlots);
    // Each kept spot is a door part tagged 10000 or 20000, and it records the scene that part
    // belongs to.
    for (int s = 0; s < g_pickup_spot_count; ++s) {
        int32_t tag = RwGetClumpTag(g_pickup_spots[s].clump);
        EXPECT_TRUE(tag == 10000 || tag == 20000) << tag;
        EXPECT_EQ(RwGetClumpScene(g_pickup_spots[s].clump), g_pickup_spots[s].scene);
    }
}

// Wall 0 puts the pick-up at x 1.7, 0.3 inside the box's x 2 face, and wall 2 at x 1.3; walls 1
// and 3 do the same along z (1.3 and 4.7). y and the other axis take the box's centre, 2 and 3.
// Wall 7 is outside the four walls.
TEST_F(PickupTest, APickUpLiesBehindItsSpotTowardTheWall) {
    open();
    Scene* scene = RwCreateScene();
    struct Case {
        int32_t wall;
        RwV3d at;
        RwV3d up;   // where the pick-up's own y axis points, laid down
    };
    // The spot's box: x 1..2, y 1..3, z 1..5.
    const Case cases[] = {
        {0, {1.7f, 2, 3}, {1, 0, 0}},   {1, {1.5f, 2, 1.3f}, {0, 0, -1}}, {2, {1.3f, 2, 3}, {-1, 0, 0}},
        {3, {1.5f, 2, 4.7f}, {0, 0, 1}}, {7, {0, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Clump* spot = RwCreateClump(8, 0);
        // Bits 0, 1 and 2 of k pick the low or high end of x, y and z, giving the box's eight
        // corners.
        for (int k = 0; k < 8; ++k) RwAddClumpVertex(spot, k & 1 ? 2.0f : 1.0f, k & 2 ? 3.0f : 1.0f, k & 4 ? 5.0f : 1.0f);
        // The spot's user value carries its wall number, which place_pickup_at_spot reads.
        RwSetClumpUserValue(spot, c.wall);
        RwAddClumpToScene(scene, spot);
        // Spot 0 is overwritten on each case so that only the current box is used.
        g_pickup_spots[0] = {spot, scene};
        g_pickup_spot_count = 1;
        Clump* pickup = RwCreateClump(1, 0);
        RwAddClumpVertex(pickup, 0.0f, 0.0f, 0.0f);
        place_pickup_at_spot(pickup, 0);
        Matrix world;
        RwGetClumpWorldMatrix(pickup, &world);
        EXPECT_NEAR(world.m[3][0], c.at.x, 1e-4f) << c.wall;
        EXPECT_NEAR(world.m[3][1], c.at.y, 1e-4f) << c.wall;
        EXPECT_NEAR(world.m[3][2], c.at.z, 1e-4f) << c.wall;
        // Row 1 of the world matrix is the pick-up's own y axis; only its x and z are checked.
        EXPECT_NEAR(world.m[1][0], c.up.x, 1e-4f) << c.wall;
        EXPECT_NEAR(world.m[1][2], c.up.z, 1e-4f) << c.wall;
        RwDestroyClump(pickup);
    }
    RwDestroyScene(scene);
}
