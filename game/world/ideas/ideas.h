// The Ideas of an operation once they are made (city_ideas.h): the rule and
// score of placing an Idea on the exhibit of its own room, and the count of
// those placed. The records themselves are in idea_records.h.
#pragma once

#include "game/shell/idea_records.h"
#include "game/world/city/city_ideas.h"

// Ideas whose placed flag is set.
int placed_idea_count();
// Sound, message and the inventory panel for a newly solved Idea.
void announce_idea_solved();

// 1 when the selected Idea may go on an exhibit here (solved, in its own
// quarter, apartment and room); otherwise the refusal goes to the message
// line and 0.
int can_place_selected_idea();
// Scores the selected Idea, marks it placed and takes it out of the
// inventory; the caller dresses the exhibit.
void place_selected_idea();
// (0.25 same quarter + 0.25 same apartment + 0.5 same room) x the weight.
double placing_score(int idea);
