// The demo's city drawn by the display driver: a street before a building
// with an apartment door, a view over the roofs, a park with its trees and
// a monument; each captured to be looked at and checked by picking what
// the pixels show.
#include <map>
#include <set>

#include "engine/core/rw_pick.h"
#include "engine/core/rw_polygon.h"
#include "game/world/play/city_entry.h"
#include "game/world/rooms/apartments.h"
#include "platform/vga_screen.h"
#include "tests/game/world/city_fixture.h"

namespace {

constexpr int64_t kEpoch = 820454400;

using CityCaptureTest = DemoCityTest;

int distinct_colours() {
    std::set<uint8_t> seen;
    const uint8_t* pixels = vga_page_pixels(vga_display_page());
    for (int i = 0; i < 640 * 480; ++i) seen.insert(pixels[i]);
    return static_cast<int>(seen.size());
}

}  // namespace

// The practice run's straight streets, and a Guru's jittered ones: a door
// in a slanting facade (a side whose ends differ in both x and z).
TEST_F(CityCaptureTest, AStreetBeforeAnApartmentDoor) {
    struct City {
        const char* name;
        int patient, variant;
        int64_t second;
    };
    for (const City& city : {City{"", -1, 0, kEpoch + 3}, City{"jittered_", 60, 1, kEpoch + 86400}}) {
        free_city(g_city);
        build_city(city.variant, city.second, city.patient);
        const BuildingRecord* building = nullptr;
        int side = 0;
        for_each_side([&](const BuildingRecord* b, int s) {
            if (b->apartments[s] != nullptr && (building == nullptr || slanting(b, s))) {
                building = b;
                side = s;
            }
        });
        ASSERT_NE(building, nullptr) << city.patient;
        float middle[2], out[2];
        side_frame(building, side, middle, out);
        // Across the street, a little to the side, looking at the door.
        look(middle[0] + out[0] * 9.0f + out[1] * 3.0f, middle[1] + out[1] * 9.0f - out[0] * 3.0f, middle[0], middle[1]);
        draw();
        capture_city(std::string(city.name) + "door");
        EXPECT_GT(distinct_colours(), 30);

        look(g_city->quarters[0][0]->start_x, g_city->quarters[0][0]->start_z, 80.0f, 80.0f, 30.0f, 0.0f);
        draw();
        capture_city(std::string(city.name) + "over_the_roofs");

        look(middle[0] + out[0] * 3.0f, middle[1] + out[1] * 3.0f, middle[0] + out[0] * 3.0f + out[1] * 10.0f,
             middle[1] + out[1] * 3.0f - out[0] * 10.0f);
        draw();
        capture_city(std::string(city.name) + "along_the_street");
    }
}

namespace {

// What looking straight down from 3.0 above the point finds in the scene.
Clump* look_down(Scene* scene, float x, float z) {
    Camera* camera = g_main_camera;
    RwSetCameraViewport(camera, 0, 0, 640, 480);
    RwSetCameraViewWindow(camera, 1.0f, 0.75f);
    RwSetCameraFarClip(camera, 30.0f);
    RwSetCameraPosition(camera, x, 3.0f, z);
    RwPointCameraAt(camera, x, 0.0f, z + 0.001f);
    PickRecord hit{};
    RwPickInScene(scene, 320, 240, camera, &hit);
    return hit.found ? hit.clump : nullptr;
}

}  // namespace

// Behind every apartment door a band just inside the facade shows the
// walking probe the door's triangle; in the street before it there is
// none.
TEST_F(CityCaptureTest, TheDoorsBandLetsTheWalkingProbeEnter) {
    // The practice run's straight streets and a Professor's jittered ones.
    for (int patient : {-1, 28}) {
        free_city(g_city);
        build_city(2, kEpoch + 21, patient);
        int doors = 0;
        for_each_side([&](const BuildingRecord* b, int s) {
            if (b->apartments[s] == nullptr) return;
            ++doors;
            float middle[2], out[2];
            side_frame(b, s, middle, out);
            Clump* inside = look_down(g_city_probe_scene, middle[0] - out[0] * 0.3f, middle[1] - out[1] * 0.3f);
            ASSERT_NE(inside, nullptr) << "patient " << patient << ", door " << doors;
            EXPECT_EQ(RwGetClumpTag(inside), kDoorPrismTag);
            EXPECT_EQ(RwGetClumpUserData(inside), b->apartments[s]);
            EXPECT_EQ(look_down(g_city_probe_scene, middle[0] + out[0] * 0.5f, middle[1] + out[1] * 0.5f), nullptr);
        });
        EXPECT_EQ(doors, g_city->apartment_count);
        EXPECT_GT(doors, 0);
    }
}

// A park with its trees and their shadows, and each variant's monuments,
// seen from the street.
TEST_F(CityCaptureTest, ParksAndMonuments) {
    for (int variant = 0; variant < 4; ++variant) {
        free_city(g_city);
        build_city(variant, kEpoch + 40 + variant);
        for (auto& row : g_city->quarters)
            for (const QuarterRecord* q : row) {
                if (const QuarterMonument* m = q->monument) {
                    ASSERT_EQ(g_monument_clumps.size(), 4u);
                    Clump* model = g_monument_clumps[static_cast<size_t>(m->monument_index)];
                    EXPECT_EQ(RwGetClumpScene(model), g_city_scene) << m->name;
                    // The plinth went to the grounds' scene.
                    EXPECT_EQ(RwCountClumpChildren(model), 0) << m->name;
                    RwV3d at;
                    RwGetClumpPosition(model, &at);
                    EXPECT_NEAR(at.x, m->x, 1e-3f);
                    EXPECT_NEAR(at.z, m->z, 1e-3f);
                    float dx = m->side == kSideLowX ? 1.0f : m->side == kSideHighX ? -1.0f : 0.6f;
                    float dz = m->side == kSideLowZ ? 1.0f : m->side == kSideHighZ ? -1.0f : 0.8f;
                    float reach = 0.9f * std::max(m->size_x, m->size_z) + 6.0f;
                    look(m->x + dx * reach, m->z + dz * reach, m->x, m->z, 1.8f, 3.0f);
                    draw();
                    capture_city(std::string("monument_") + std::to_string(variant) + "_" + (m->name + 2));
                }
            }
        bool park_seen = variant != 0;
        for (auto& row : g_city->quarters)
            for (const QuarterRecord* q : row)
                if (const ParkNode* p = q->parks; p != nullptr && !park_seen) {
                    park_seen = true;
                    float cx = 0.0f, cz = 0.0f;
                    for (const auto& c : p->corners) {
                        cx += c[0] * 0.25f;
                        cz += c[1] * 0.25f;
                    }
                    look(p->corners[0][0] - 3.0f, p->corners[0][1] - 3.0f, cx, cz, 2.5f, 1.0f);
                    draw();
                    capture_city("park");
                    look(cx + 0.5f, cz + 0.5f, cx, cz, 14.0f, 0.0f);
                    draw();
                    capture_city("park_from_above");
                }
    }
}
