// Entering the operation's city from the laboratory (the practice object,
// or START on the patients screen once the operation's configuration is
// loaded), and freeing it when the player leaves it, the play cycle ends
// or a fatal error closes the engine.
#pragma once

struct CityRecord;

// Leaves the laboratory, then generates, populates and builds the city and
// puts the player at the start of a random quarter.
void enter_virtual_city();
// The wandering Ideas (they live in the city's scenes), the materials, the
// scenes, the quarters with their lists (and the rooms of any apartment
// built there), the apartments and the record. A null city does nothing.
void free_city(CityRecord* city);
