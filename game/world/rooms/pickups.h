// Pick-ups hidden in an apartment: geigers, amulets and bonuses laid inside
// the cupboards whose doors (openable parts of wall objects) are the
// apartment's pick-up spots.
#pragma once

#include <cstdint>

struct ApartmentRecord;
struct Clump;
struct Scene;

constexpr int kPickupSpotSlots = 30;
constexpr int32_t kAmuletTag = 4000;
constexpr int32_t kGeigerTag = 4100;
constexpr int32_t kBonusTag = 4200;

struct PickupSpot {
    Clump* clump;
    Scene* scene;   // its room's
};
extern PickupSpot g_pickup_spots[kPickupSpotSlots];
extern int32_t g_pickup_spot_count;

// Walks every room scene for spots and lays out the pick-ups still to be
// found, at most the operation's number for one apartment.
void place_pickups(ApartmentRecord* apartment);
// Puts the pick-up 0.3 behind the spot's face, toward its wall.
void place_pickup_at_spot(Clump* pickup, int32_t spot);
// A pick-up spot: an openable part hinged one way or the other (kinds 1
// and 2).
bool is_pickup_spot(int32_t tag);
// Scene walk callback: records a pick-up spot.
Clump* collect_pickup_spot(Clump* clump, void* scene);
