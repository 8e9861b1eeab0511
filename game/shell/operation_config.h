// The operation in progress: the 33 values of its operation file, read by
// the clock, the panels, the city, the Ideas and the monsters alike.
#pragma once

#include <cstdint>

// The 33 values of an operation file, in the order of the file's lines
// noted beside each.
struct OperationConfig {
    int16_t idea_count;              // 1
    int16_t amulet_count;            // 2
    int16_t geiger_count;            // 3
    int16_t bonus_count;             // 4
    int16_t pickups_per_apartment;   // 5
    int16_t agent_spawn_base;        // 6
    int16_t agent_life_base;         // 7
    int16_t unused_line8;            // 8
    float monster_probability;       // 9
    int16_t monster_speed;           // 10
    int16_t unused_line11;           // 11
    int16_t unused_line12;           // 12
    float door_divisor;              // 13
    float room_divisor;              // 14
    int16_t idea_setup_value;        // 15, handed to the Idea set-up
    int32_t max_time;                // 16
    int32_t time_left;               // 17
    int32_t street_inset_min;        // 27
    int32_t street_inset_max;        // 28
    int32_t park_min;                // 25
    int32_t park_max;                // 26
    int32_t layout_jitter;           // 29
    int32_t blocks_x;                // 30
    int32_t blocks_z;                // 31
    int32_t quarter_size_x;          // 32
    int32_t quarter_size_z;          // 33
    int16_t map_detail;              // 18
    int16_t unused_line19;           // 19
    int16_t ammunition;              // 20
    int16_t scan_charges;            // 21
    int16_t proximity_time;          // 22
    int16_t time_bonus;              // 23
    int16_t pieces_per_idea;         // 24
};

constexpr int kOperationConfigLines = 33;
// Limits of the tables that these values size elsewhere.
constexpr int kMaxIdeasPerOperation = 40;
constexpr int kMaxPiecesPerIdea = 6;
constexpr int kMinBlocksPerSide = 3;
constexpr int kMaxBlocksPerSide = 10;
// Limits that keep the city's and the clock's arithmetic within its types,
// far beyond what an operation needs: a quarter of at most 10000 units, at
// most 1000 parks a quarter, divisors of 0 (none) or at least 0.01, a
// monster chance of at most 100, times of at most 99:59:59.
constexpr int kMaxQuarterSize = 10000;
constexpr int kMaxParksPerQuarter = 1000;
// The narrowest block side the lattice may leave: a block's step less the
// 2 units the city's edge moves in, the largest inset from either street
// and the farthest its two corners can be jittered toward each other.
constexpr int kMinBlockSide = 1;
constexpr float kMinDivisor = 0.01f;
constexpr float kMaxMonsterProbability = 100.0f;
constexpr int kMaxOperationSeconds = 99 * 3600 + 59 * 60 + 59;
// The wandering Ideas' interval and life are drawn up to 1.4 times their
// line into 16-bit seconds: 23405 x 14 / 10 = 32767.
constexpr int kMaxAgentSeconds = INT16_MAX * 10 / 14;
// A monster starts at 3.0 + 0.1 x its speed line and walks within 3.0..4.0.
constexpr int kMaxMonsterSpeedLine = 10;

extern OperationConfig g_operation_config;
