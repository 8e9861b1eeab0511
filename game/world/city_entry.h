// Entering the operation's city from the laboratory (the practice object,
// or START on the patients screen once the operation's configuration is
// loaded), and freeing the city when the player leaves it.
#pragma once

struct CityRecord;

// Leaves the laboratory, then generates, populates and builds the city and
// puts the player at the start of a random quarter.
void enter_virtual_city();
// The city's rooms, apartments, geometry and layout; a null city does
// nothing. The current apartment, when it is one of the city's, is no
// longer current.
void free_city(CityRecord* city);
