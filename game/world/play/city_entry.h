// Entering the operation's city from the laboratory (the practice object,
// or START on the patients screen once the operation's configuration is
// loaded). The city is freed by free_city (city_geometry.h).
#pragma once

// Leaves the laboratory, then generates, populates and builds the city and
// puts the player at the start of a random quarter.
void enter_virtual_city();
