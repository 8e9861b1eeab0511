/*
 * Gathers the pick-up spots of one apartment and hides its geigers, amulets and bonuses behind
 * them. place_pickups first empties the shared g_pickup_spots table, then walks every room scene
 * with collect_pickup_spot to record each openable part of kind 1 or 2 together with its room's
 * scene. It then loads one model per pick-up, choosing the kind by a rotating order, and places it
 * at a random spot with place_pickup_at_spot, which reads the wall number that room_object_wall
 * gives for the spot's clump. Each spot used is removed from the table, so no two pick-ups share a
 * spot.
 */
#include "game/world/rooms/pickups.h"

#include <cstring>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_scene.h"
#include "game/shell/operation_config.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/archive_objects.h"
#include "game/world/rooms/openable_tags.h"
#include "game/world/rooms/room_builder.h"
#include "platform/run_time.h"

PickupSpot g_pickup_spots[kPickupSpotSlots] = {};
int32_t g_pickup_spot_count = 0;

namespace {

// The distance from a spot's face toward its wall at which the pick-up is put.
constexpr float kBehindFace = 0.3f;

enum Kind { kGeiger = 0, kAmulet = 1, kBonus = 2 };

// Indexed by Kind, so the model order must match the enum values.
const char* const kModels[3] = {"geiger.rwo", "amuleto.rwo", "bonus.rwo"};

// The order in which the kinds are tried, by the pick-up's number % 5.
const Kind kOrders[5][3] = {
    {kGeiger, kAmulet, kBonus}, {kGeiger, kAmulet, kBonus}, {kAmulet, kBonus, kGeiger},
    {kAmulet, kBonus, kGeiger}, {kBonus, kGeiger, kAmulet},
};

// A negative count in the apartment record asks for no pick-ups of that kind.
int wanted_count(int16_t count) { return count > 0 ? count : 0; }

// Shifts every later entry down by one, keeping their order; s must be below g_pickup_spot_count.
// With 5 spots and s = 2, entries 3 and 4 move to 2 and 3 and the count becomes 4.
void remove_spot(int32_t s) {
    std::memmove(&g_pickup_spots[s], &g_pickup_spots[s + 1],
                 sizeof(PickupSpot) * static_cast<size_t>(g_pickup_spot_count - s - 1));
    --g_pickup_spot_count;
}

}  // namespace

// Drawers (kind 3) and kind 4 are not spots, although attach_room_user_data also gives drawers
// their wall number.
bool is_pickup_spot(int32_t tag) {
    int32_t kind = openable_kind(tag);
    return kind == kHingedOneWay || kind == kHingedOtherWay;
}

// Once the table is full, further spots are dropped without notice; the clump is returned
// unchanged.
Clump* collect_pickup_spot(Clump* clump, void* scene) {
    if (is_pickup_spot(RwGetClumpTag(clump)) && g_pickup_spot_count < kPickupSpotSlots)
        g_pickup_spots[g_pickup_spot_count++] = {clump, static_cast<Scene*>(scene)};
    return clump;
}

void place_pickup_at_spot(Clump* pickup, int32_t spot) {
    Clump* at = g_pickup_spots[spot].clump;
    RwV3d min, max;
    RwGetClumpWorldBounds(at, &min, &max);
    float cx = (min.x + max.x) * 0.5f, cy = (min.y + max.y) * 0.5f, cz = (min.z + max.z) * 0.5f;
    Matrix place;
    RwMakeIdentityMatrix(&place);
    // The pick-up is first laid down by a 90 degree turn about x, before any turn toward its wall.
    RwRotateMatrix(&place, 1.0f, 0.0f, 0.0f, 90.0f, kRwReplace);   // laid down
    // Against wall w the face looks away from it; the pick-up goes behind.
    struct Side {
        float x, y, z;        // the position
        float dx, dz;         // the offset toward the wall
        float turn;
    };
    Side side;
    // A value outside 0..3 leaves the pick-up laid down at the origin, with no move to the spot.
    switch (room_object_wall(at)) {
    // Example for wall 0 (x = 0): the spot's face is at its largest x, and the pick-up goes 0.3
    // lower in x, toward the wall, at the box's middle in y and z.
    case 0: side = {max.x, cy, cz, -kBehindFace, 0.0f, 90.0f}; break;
    case 1: side = {cx, cy, min.z, 0.0f, kBehindFace, 180.0f}; break;
    case 2: side = {min.x, cy, cz, kBehindFace, 0.0f, 270.0f}; break;
    case 3: side = {cx, cy, max.z, 0.0f, -kBehindFace, 0.0f}; break;
    default:
        RwTransformClump(pickup, &place, kRwPostConcat);
        return;
    }
    // Wall 3 needs no turn, so its rotation is skipped.
    if (side.turn != 0.0f) RwRotateMatrix(&place, 0.0f, 1.0f, 0.0f, side.turn, kRwPostConcat);
    // Both translations are post-concatenated after the turns, so the offset and the position are
    // taken in world axes, not turned with the pick-up.
    RwTranslateMatrix(&place, side.dx, 0.0f, side.dz, kRwPostConcat);
    RwTranslateMatrix(&place, side.x, side.y, side.z, kRwPostConcat);
    RwTransformClump(pickup, &place, kRwPostConcat);
}

void place_pickups(ApartmentRecord* apartment) {
    // Spots left from an earlier apartment are forgotten here.
    g_pickup_spot_count = 0;
    for (int r = 0; r < apartment->room_count && r < kApartmentRooms; ++r)
        if (Scene* scene = apartment->room_scenes[r]) RwForAllClumpsInSceneWithPointer(scene, collect_pickup_spot, scene);

    int wanted[3] = {wanted_count(apartment->geigers), wanted_count(apartment->amulets), wanted_count(apartment->bonuses)};
    int placed[3] = {0, 0, 0};
    int total = wanted[kGeiger] + wanted[kAmulet] + wanted[kBonus];
    // The operation's limit caps the loop as well as the wanted total.
    int most = g_operation_config.pickups_per_apartment;
    for (int i = 0; i < total && i < most; ++i) {
        // With no spots left the remaining pick-ups are simply not placed.
        if (g_pickup_spot_count == 0) continue;
        // Scales the random value to a spot index; if rt_rand gives 0..32767, 16384 with 10 spots
        // gives 5.
        int32_t s = (rt_rand() * g_pickup_spot_count) >> 15;
        Clump* pickup = nullptr;
        // For i = 2 the order is amulet, bonus, geiger; a kind already at its wanted count is
        // passed over for the next.
        for (Kind kind : kOrders[i % 5]) {
            if (placed[kind] >= wanted[kind]) continue;
            pickup = load_rwo_clump(kModels[kind]);
            // The count rises even if the model fails to load, so a failed load still uses up one
            // of that kind.
            ++placed[kind];
            break;
        }
        // A model missing from rwo.lib leaves the spot free.
        if (pickup == nullptr) continue;
        place_pickup_at_spot(pickup, s);
        RwAddClumpToScene(g_pickup_spots[s].scene, pickup);
        // Removing the spot after adding the clump keeps the index s valid for both calls above.
        remove_spot(s);
    }
}
