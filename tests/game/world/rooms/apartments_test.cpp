/*
 * Tests how apartment files are read into ApartmentRecord and built into room scenes, along with
 * the start view and the apartment's texture dictionary. SetUp writes two bare room files, 20 and
 * 21, which apartment lines name by number. Each test writes its apartment files, calls open() to
 * write the archives, then loads a record and builds it. The helper build frees any earlier rooms
 * and record first, so one test can build several apartments in turn; TearDown frees whatever is
 * left and destroys the main camera.
 */
#include "game/world/rooms/apartments.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/rw_camera.h"
#include "game/shell/operation_config.h"
#include "game/shell/play_state.h"
#include "game/world/rooms/pickups.h"
#include "game/world/rooms/room_builder.h"
#include "game/world/view/engine_start.h"
#include "tests/game/world/room_fixture.h"

namespace {

using namespace room_test;

// A bare room X by Z.
std::vector<std::string> bare_room(const char* size) {
    // Room 20 is 4 by 4 and room 21 is 3 by 5, both 3.2 high; these sizes fix the bounds checked
    // below, e.g. room 21 placed at x 4.22 reaches x 7.22 and z 5.
    return {"[altezza]", "3.2", "[xz]", size, "[pareti]", "0.02 0 1 1 1", "0.2 0 1 1 1", "0.2 0 1 1 1", "0.02 0 1 1 1", "*"};
}

class ApartmentTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // Outside the laboratory and with no pick-ups asked for, so what a build returns depends
        // only on the files written here.
        g_in_laboratory = 0;
        g_operation_config.pickups_per_apartment = 0;
        room_file(20, bare_room("4 4"));
        room_file(21, bare_room("3 5"));
    }
    void TearDown() override {
        // Rooms are freed while the record is still current, since free_apartment_rooms clears
        // g_current_apartment's room_scenes, as the freeing test checks.
        free_apartment_rooms();
        free_apartment_record(g_current_apartment);
        g_current_apartment = nullptr;
        if (g_main_camera != nullptr) RwDestroyCamera(g_main_camera);
        g_main_camera = nullptr;
        RoomFixture::TearDown();
    }
    // These tests expect the result to be the index of the room holding the start, or -1; freeing
    // first matters because building again while an apartment is built returns -1.
    int32_t build(int32_t number) {
        free_apartment_rooms();
        free_apartment_record(g_current_apartment);
        g_current_apartment = load_apartment_record(number);
        return build_apartment();
    }
};

}  // namespace

TEST_F(ApartmentTest, RecordsTakeTheFirstEightRoomsUpToTheStart) {
    std::vector<std::string> lines = {"# ten rooms, one too many for a record after the next"};
    // Each room line gives the room file, x, z and then four neighbours; the second neighbour is
    // set to the line's index, so the checks below show which lines were kept.
    for (int r = 0; r < 10; ++r) lines.push_back(std::to_string(20 + r % 2) + " 0 0 -1 " + std::to_string(r) + " -1 -1");
    lines.push_back("*start 1 1 0");
    lines.push_back("21 0 0 -1 -1 -1 -1");   // after the start: not read
    apartment_file(3, lines);
    apartment_file(4, {"20 0 0 -1 -1 -1 -1", "21 5 0", "20 nan 0 1 1 1 1", "*start 1 2 0"});
    open();
    ApartmentRecord* a = load_apartment_record(3);
    EXPECT_EQ(a->file_number, 3);
    EXPECT_EQ(a->room_count, 8);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(a->room_files[r], 20 + r % 2);
        EXPECT_EQ(a->neighbours[r][1], r);
        EXPECT_EQ(a->neighbours[r][0], -1);
        EXPECT_EQ(a->room_idea[r], -1);
        EXPECT_EQ(a->room_scenes[r], nullptr);
    }
    free_apartment_record(a);
    // Building takes the first eight as well.
    g_current_apartment = load_apartment_record(3);
    // All eight rooms sit at the origin, so the start at 1 1 lies in each, and the last of them,
    // 7, is returned.
    EXPECT_EQ(build_apartment(), 7);
    EXPECT_EQ(g_current_apartment->room_count, 8);
    // A room line that stops short, or at a number that is no measure,
    // has no neighbours.
    free_apartment_rooms();
    free_apartment_record(g_current_apartment);
    g_current_apartment = load_apartment_record(4);
    // Apartment 4's short line and its nan line still count as rooms; only their neighbours stay
    // -1.
    EXPECT_EQ(g_current_apartment->room_count, 3);
    for (int r : {1, 2})
        for (int side = 0; side < 4; ++side) EXPECT_EQ(g_current_apartment->neighbours[r][side], -1);
}

TEST_F(ApartmentTest, RoomsBoundsNeighboursAndTheStart) {
    // Rooms 0 and 2 share a file: links to it point at room 0; 99 is no room.
    apartment_file(5, {"20 0 0 -1 -1 21 -1", "21 4.22 0 20 -1 -1 -1", "20 0 -6 -1 21 99 -1", "*start 5.5 2.3 0"});
    apartment_file(6, {"20 0 0 -1 -1 -1 -1", "*start 4 2.3 0"});           // on the room's border
    apartment_file(7, {"20 0 0 -1 -1 -1 -1", "20 2 2 -1 -1 -1 -1", "*start 3 3.3 0"});  // in two: the last
    apartment_file(8, {"20 0 0 -1 -1 -1 -1"});                               // no start
    open();
    g_main_camera = RwCreateCamera(640, 480, nullptr);

    EXPECT_EQ(build(5), 1);
    ApartmentRecord* a = g_current_apartment;
    EXPECT_EQ(g_apartment_built, 1);
    EXPECT_EQ(a->room_count, 3);
    EXPECT_FLOAT_EQ(a->room_min_x[1], 4.22f);
    EXPECT_FLOAT_EQ(a->room_max_x[1], 7.22f);
    EXPECT_FLOAT_EQ(a->room_max_z[1], 5.0f);
    EXPECT_FLOAT_EQ(a->min_x, 0.0f);
    EXPECT_FLOAT_EQ(a->max_x, 7.22f);
    EXPECT_FLOAT_EQ(a->min_z, -6.0f);
    EXPECT_FLOAT_EQ(a->max_z, 5.0f);
    // Room 0's third side names file 21 and becomes room 1, room 2's second side becomes 1
    // likewise, and 99, which is no room's file, stays as written.
    const int16_t neighbours[3][4] = {{-1, -1, 1, -1}, {0, -1, -1, -1}, {-1, 1, 99, -1}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_NE(a->room_scenes[r], nullptr);
        for (int side = 0; side < 4; ++side) EXPECT_EQ(a->neighbours[r][side], neighbours[r][side]) << r << " " << side;
    }
    RwV3d at, look;
    RwGetCameraPosition(g_main_camera, &at);
    EXPECT_NEAR(at.x, 5.5f, 1e-4f);
    EXPECT_NEAR(at.y, 1.8f, 1e-4f);
    EXPECT_NEAR(at.z, 2.0f, 1e-4f);
    RwGetCameraLookAt(g_main_camera, &look);
    EXPECT_NEAR(look.z, -1.0f, 1e-4f);
    // Built already: nothing more.
    EXPECT_EQ(build_apartment(), -1);

    // Apartment 6's start at x 4 lies on the border of the 4-wide room and counts as in no room.
    // Apartment 7's start lies in both overlapping rooms and gives the last, 1. Apartment 8 has no
    // start line.
    EXPECT_EQ(build(6), -1);
    EXPECT_EQ(build(7), 1);
    EXPECT_EQ(build(8), -1);
    free_apartment_rooms();
    free_apartment_record(g_current_apartment);
    g_current_apartment = nullptr;
    EXPECT_EQ(build_apartment(), -1);
}

TEST_F(ApartmentTest, TheHeadingTurnsTheStartView) {
    apartment_file(5, {"20 0 0 -1 -1 -1 -1", "*start 2 2.3 -90"});
    open();
    g_main_camera = RwCreateCamera(640, 480, nullptr);
    EXPECT_EQ(build(5), 0);
    RwV3d look;
    RwGetCameraLookAt(g_main_camera, &look);
    EXPECT_NEAR(look.x, 1.0f, 1e-4f);   // as the laboratory's start looks, along +x
    EXPECT_NEAR(look.z, 0.0f, 1e-4f);
}

TEST_F(ApartmentTest, FreeingDestroysTheRoomsAndPopsOnlyTheApartmentsDictionary) {
    apartment_file(5, {"20 0 0 -1 -1 21 -1", "21 4.22 0 20 -1 -1 -1", "*start 1 1.3 0"});
    open();
    int depth = RwGetTextureDictionaryDepth();
    ASSERT_EQ(build(5), 0);
    EXPECT_EQ(RwGetTextureDictionaryDepth(), depth + 1);
    EXPECT_EQ(RwGetTopTextureDictionary(), apartment_dictionary());
    free_apartment_rooms();
    EXPECT_EQ(g_apartment_built, 0);
    for (Scene* scene : g_current_apartment->room_scenes) EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(RwGetTextureDictionaryDepth(), depth);
    EXPECT_EQ(apartment_dictionary(), nullptr);

    // Another dictionary above the apartment's stays.
    ASSERT_EQ(build(5), 0);
    // With a dictionary pushed above the apartment's, freeing leaves the stack as it is, at depth
    // + 2, so the test pops both itself.
    RwPushTextureDictionary();
    TextureDictionary* above = RwGetTopTextureDictionary();
    free_apartment_rooms();
    EXPECT_EQ(RwGetTopTextureDictionary(), above);
    EXPECT_EQ(RwGetTextureDictionaryDepth(), depth + 2);
    RwPopTextureDictionary();
    RwPopTextureDictionary();
}
