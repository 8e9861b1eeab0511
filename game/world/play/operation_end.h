// The end of an operation: every Idea placed (the patient survives), or the
// clock run out (the patient dies). The test runs on every refresh pass;
// the ending runs once, hands the result to the career's outcome and ends
// the play cycle's loop.
#pragma once

#include <cstdint>

// Set by the first ending; cleared at every city entry and every cycle.
extern int16_t g_operation_ended;

// Nothing in the laboratory.
void check_operation_end();
// Once per operation (also from Esc's "Exit to lab?").
void end_operation();

// Ideas with the placed flag.
int count_placed_ideas();
// Rooms of the city's apartments whose exhibit holds the room's own Idea.
int count_placed_by_rooms();
