// The Ideas of the operation in progress, the seven inventory slots and the
// two counters: plain records that the world fills and changes, that the
// puzzle screen and the head-up panels read, and that the 2D system's start
// empties once a play cycle. An Idea is named everywhere by its index in
// the table (inventory slots, agents, exhibit tags 5000 + index, the pool).
#pragma once

#include <cstdint>

#include "game/shell/operation_config.h"

struct ApartmentRecord;

constexpr int kIdeaTableSize = 200;
constexpr int kInventorySlots = 7;
constexpr int kCounterMax = 100;  // scan charges and ammunition run from 0 to 100

// States of a picture piece on either side of the puzzle.
enum PieceState : int16_t {
    kPieceFree = 1,
    kPieceSelected = 2,
    kPieceLinked = 3,
};

struct IdeaRecord {
    int32_t number;   // names its picture "%d.pcx" and texture "%d.rwo" in ide.lib
    int16_t width;    // exhibit size in hundredths of a world unit
    int16_t height;
    int16_t pieces;   // 1 .. kMaxPiecesPerIdea
    int16_t chosen_link[kMaxPiecesPerIdea];      // left piece -> the right piece linked to it, -1 none
    int16_t correct_link[kMaxPiecesPerIdea];     // right piece -> the left piece it belongs to
    int16_t counter[kMaxPiecesPerIdea];          // 0..9 as the player set it
    int16_t correct_counter[kMaxPiecesPerIdea];  // 0..9 it must show
    int16_t left_state[kMaxPiecesPerIdea];       // PieceState
    int16_t right_state[kMaxPiecesPerIdea];
    int16_t quarter_row;     // the z half of the city
    int16_t quarter_column;  // the x half
    ApartmentRecord* apartment;  // whose room holds its exhibit
    int16_t room;
    int16_t solved;
    int16_t placed;
};

extern IdeaRecord g_ideas[kIdeaTableSize];
extern int16_t g_idea_count;

// Each an Idea index or -1; the filled slots always form a prefix.
extern int16_t g_inventory[kInventorySlots];
extern int16_t g_selected_slot;  // -1 none

extern int16_t g_scan_charges;
extern int16_t g_ammunition;

// Every slot -1 and nothing selected.
void clear_inventory();
