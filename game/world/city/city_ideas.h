// The Ideas of an operation made at every entry into the city: the
// templates of "idee.inf", the records made from them and spread over the
// city's four quarters, and the operation score they share. The records
// themselves are in idea_records.h.
#pragma once

#include <cstdint>
#include <vector>

#include "game/shell/idea_records.h"
#include "game/world/city/city_layout.h"

constexpr int kMaxIdeasPerQuarter = 10;
constexpr int kDefaultExhibitSize = 100;  // hundredths, for a size the file gives as 0

struct IdeaTemplate {
    int16_t number;
    int16_t used;    // 1 once a record was made from it in this operation
    int16_t width;   // hundredths of a world unit
    int16_t height;
};

// Alive only during set_up_ideas.
extern std::vector<IdeaTemplate> g_idea_templates;
// [quarter row][quarter column]: Ideas made there, and their templates.
extern int16_t g_quarter_idea_count[kQuartersPerSide][kQuartersPerSide];
extern int16_t g_quarter_idea_templates[kQuartersPerSide][kQuartersPerSide][kMaxIdeasPerQuarter];
// 100 / the number of Ideas, and the sum of the placing scores: the score
// reaches 100 when every Idea is placed.
extern double g_idea_weight;
extern double g_ideas_score;

// Reads "idee.inf" of sup.lib (fatal error 6 when missing) and shuffles
// the list: count x 5 swaps of two random entries.
void load_idea_templates();
// Nothing for equal indices or one outside the list.
void swap_idea_templates(int a, int b);
// The next record from a template not yet used, in the quarter: 1, or 0
// when every template is used.
int create_idea_record(int quarter_row, int quarter_column);
// One Idea into the first of the four quarters, from the preferred one
// on, with room for it: 1, or 0 when none takes it.
int place_idea_record(int quarter_row, int quarter_column);
// Every Idea of the operation from its configuration, the inventory
// emptied and the counters filled; fatal error 12 when an Idea finds no
// quarter.
void set_up_ideas();
