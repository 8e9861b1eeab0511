// Demo rooms drawn by the display driver and captured as PNG files (under
// build/<preset>/captures/rooms) to be looked at: a living room with its
// doors open onto the next rooms, a gallery with its empty stand, and the
// laboratory as the player first sees it.
#include <map>
#include <set>
#include <string>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_pick.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "game/screen/palettes.h"
#include "game/shell/idea_records.h"
#include "game/shell/operation_config.h"
#include "game/shell/play_state.h"
#include "game/world/rooms/room_builder.h"
#include "platform/vga_screen.h"
#include "tests/game/world/demo_cycle_fixture.h"

namespace {

using RoomCaptureTest = DemoCycleTest;

// Distinct colours on the shown page and the share of one of them.
void look_at_screen(int* colours, double* share, uint8_t colour) {
    std::set<uint8_t> seen;
    int count = 0;
    const uint8_t* pixels = vga_page_pixels(vga_display_page());
    for (int i = 0; i < 640 * 480; ++i) {
        seen.insert(pixels[i]);
        count += pixels[i] == colour;
    }
    *colours = static_cast<int>(seen.size());
    *share = count / (640.0 * 480.0);
}

}  // namespace

TEST_F(RoomCaptureTest, ALivingRoomWithItsDoorsOpen) {
    g_scene_archive = kArchiveVsg0;
    g_in_laboratory = 0;
    g_operation_config.pickups_per_apartment = 0;
    g_ideas[0].number = 1;
    g_ideas[0].width = 100;
    g_ideas[0].height = 80;
    // Plan 0 of the first archive: hall, living room, kitchen, bedroom, bath.
    g_current_apartment = load_apartment_record(6);
    ApartmentRecord* apartment = g_current_apartment;
    apartment->room_idea[1] = 0;
    apartment->exhibit_state[1] = 200;
    ASSERT_GE(build_apartment(), 0);
    load_palette("vorn.pal");
    RwSetCameraBackgroundColor(g_main_camera, 0.8f, 0.8f, 0.8f);

    float x0 = apartment->room_min_x[1], z0 = apartment->room_min_z[1];
    aim(x0 + 6.1f, 1.8f, z0 + 6.6f, x0 + 1.5f, 1.2f, z0 + 1.0f);
    Scene** scenes = apartment->room_scenes;
    draw({scenes[0], scenes[2], scenes[3], scenes[1]});
    capture("living_room");

    int colours = 0;
    double black = 0.0;
    look_at_screen(&colours, &black, 0);
    EXPECT_GT(colours, 40);

    // What the pixels show, picked on a grid in the living room's scene:
    // nothing there is a door opening onto the next rooms.
    std::map<std::string, int> seen;
    std::set<uint8_t> furniture_shades;
    const uint8_t* pixels = vga_page_pixels(vga_display_page());
    for (int y = 4; y < 480; y += 12)
        for (int x = 4; x < 640; x += 12) {
            PickRecord hit{};
            RwPickInScene(scenes[1], x, y, g_main_camera, &hit);
            if (!hit.found) {
                ++seen["opening"];
                continue;
            }
            int32_t tag = RwGetPolygonTag(hit.polygon);
            Clump* parent = RwGetClumpParent(hit.clump);
            Texture* texture = RwGetPolygonTexture(hit.polygon);
            if (tag == kWalkableTag) ++seen[parent != nullptr ? "carpet" : "floor"];
            else if (tag == kCeilingTag) ++seen["ceiling"];
            else if (parent != nullptr && texture != nullptr) ++seen["picture"];
            else if (parent == nullptr && RwFindClumpPolygonByTag(hit.clump, kCeilingTag) != nullptr) ++seen["wall"];
            else if (parent == nullptr || RwGetClumpParent(parent) == nullptr) {
                ++seen["furniture"];
                if (texture == nullptr) furniture_shades.insert(pixels[y * 640 + x]);
            }
        }
    for (const char* what : {"opening", "floor", "ceiling", "wall", "picture", "carpet", "furniture"})
        EXPECT_GT(seen[what], 10) << what;
    // Lit: the furniture's faces take many shades.
    EXPECT_GT(furniture_shades.size(), 20u);
}

TEST_F(RoomCaptureTest, AGalleryWithItsEmptyStandAndASeat) {
    g_scene_archive = kArchiveVsg0;
    g_in_laboratory = 0;
    g_operation_config.pickups_per_apartment = 0;
    g_ideas[0].width = g_ideas[0].height = 112;
    // Plan 2 of the first archive: three gallery rooms in a row. The first
    // room's stand hangs on its far wall; the player has come in by the
    // door from the second room.
    g_current_apartment = load_apartment_record(2);
    ApartmentRecord* apartment = g_current_apartment;
    apartment->room_idea[0] = 0;
    apartment->exhibit_state[0] = kEmptyExhibit;
    ASSERT_GE(build_apartment(), 0);
    load_palette("vorn.pal");
    RwSetCameraBackgroundColor(g_main_camera, 0.8f, 0.8f, 0.8f);
    float x0 = apartment->room_min_x[0], z0 = apartment->room_min_z[0];
    aim(x0 + 4.7f, 1.8f, z0 + 2.2f, x0 + 0.5f, 1.1f, z0 + 1.9f);
    draw({apartment->room_scenes[0]});
    capture("gallery");

    // The stand and the seat both show.
    std::map<std::string, int> seen;
    for (int y = 4; y < 480; y += 8)
        for (int x = 4; x < 640; x += 8) {
            PickRecord hit{};
            RwPickInScene(apartment->room_scenes[0], x, y, g_main_camera, &hit);
            if (!hit.found) continue;
            if (RwGetClumpTag(hit.clump) == kExhibitTagBase + kEmptyExhibit) ++seen["stand"];
            else if (RwGetClumpParent(hit.clump) == nullptr && RwFindClumpPolygonByTag(hit.clump, kCeilingTag) == nullptr) ++seen["furniture"];
        }
    EXPECT_GT(seen["stand"], 60);
    EXPECT_GT(seen["furniture"], 100);
}

namespace {

Clump* find_iris(Clump* clump, void* found) {
    if (RwGetClumpTag(clump) == 8887) *static_cast<Clump**>(found) = clump;
    return clump;
}

}  // namespace

TEST_F(RoomCaptureTest, TheLaboratoryAsThePlayerFirstSeesIt) {
    g_scene_archive = kArchiveVsg0;
    g_in_laboratory = 1;
    g_current_apartment = load_apartment_record(0);
    ASSERT_EQ(build_apartment(), 0);
    load_palette("lab.pal");
    RwSetCameraBackgroundColor(g_main_camera, 0.0f, 0.0f, 0.0f);

    // Beside the iris door, 3 along x and 1.5 along z, looking along +x.
    Clump* iris = nullptr;
    RwForAllClumpsInSceneWithPointer(g_current_apartment->room_scenes[0], find_iris, &iris);
    ASSERT_NE(iris, nullptr);
    RwV3d at;
    RwGetClumpPosition(iris, &at);
    aim(at.x + 3.0f, 1.8f, at.z + 1.5f, at.x + 4.0f, 1.8f, at.z + 1.5f);
    draw({g_current_apartment->room_scenes[0]});
    capture("laboratory");

    // The five objects that lead somewhere are all in view (the door is
    // behind the player).
    std::set<int32_t> tags;
    for (int y = 4; y < 480; y += 8)
        for (int x = 4; x < 640; x += 8) {
            PickRecord hit{};
            RwPickInScene(g_current_apartment->room_scenes[0], x, y, g_main_camera, &hit);
            if (hit.found) tags.insert(RwGetClumpTag(hit.clump));
        }
    for (int32_t tag = 8888; tag <= 8892; ++tag) EXPECT_TRUE(tags.count(tag)) << tag;
}
