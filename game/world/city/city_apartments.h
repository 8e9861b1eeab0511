// The city's apartments: for every quarter enough apartments (room sets of
// the play cycle's scene archive) to house its Ideas, an apartment door cut
// into a building side for each, every Idea hidden in a room of its own,
// the city's list of apartments and the pick-ups spread over them. Also
// the pool of Ideas that are neither wandering nor caught.
#pragma once

#include <cstdint>

#include "game/shell/idea_records.h"

struct ApartmentRecord;
struct QuarterRecord;

// The available Ideas are the first (Ideas - taken) entries.
extern int16_t g_idea_pool[kIdeaTableSize];
extern int16_t g_idea_pool_taken;

// A place a door may go: a building of the quarter's list, its side and
// the strip of that side's facade.
struct DoorCandidate {
    int16_t building;
    int16_t side;
    int16_t position;
};

// The Ideas set up, the apartments chosen and given doors, the Ideas put
// into their rooms, the city's list made and the pick-ups spread. Fatal
// error 6 when an apartment file is missing, or when the scene archive
// offers no rooms or the quarter no place for a door (named by the file);
// 18 when memory runs out.
void place_city_apartments();
// The doors of a quarter's k apartments (the apartments without a door
// stay out of the buildings).
void place_apartment_doors(int count, ApartmentRecord** apartments, QuarterRecord* quarter);
// The strip a door candidate takes on a facade of L strips: the middle, or
// for an even middle one of the two around it; always on the facade.
int door_strip(int length, bool middle_only);

// An Idea from the pool at random, or -1 when it is empty.
int take_pool_idea();
void return_pool_idea(int idea);
// Ideas in the pool.
int pool_size();
