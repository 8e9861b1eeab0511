// The patients of "pazienti.inf" and the operation configuration
// "diff%d.cfg", both members of the patient archive "paz.lib".
#pragma once

#include <cstdint>

constexpr int kPatientSlots = 64;
constexpr int kPatientNameMax = 25;
constexpr int kPatientPictureMax = 11;
constexpr int kPatientNoteLines = 4;
constexpr int kPatientNoteMax = 40;

struct PatientRecord {
    int16_t index;  // position in the list: status entry index + 1, n of "diff%d.cfg"
    char name[kPatientNameMax + 1];
    int32_t fee;
    char picture[kPatientPictureMax + 1];
    char notes[kPatientNoteLines][kPatientNoteMax + 1];
    int16_t level;  // 1..4
};

extern PatientRecord g_patients[kPatientSlots];
extern int16_t g_patient_count;
extern int16_t g_selected_patient;  // -1 none

// The list up to the first patient above the current surgeon's level, at
// most 64. Nothing is listed without a current surgeon.
void load_patients();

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

extern OperationConfig g_operation_config;

// Clears the configuration and reads "diff%d.cfg" (n = -1 for the practice
// run): fatal error 6 when the member is missing, ends before its 33rd
// value, or holds a value that would overrun a table.
void load_operation_config(int n);
// The 33 values from the member in text slot 0, over the fields as they
// are: 1, or 0 when the member ends early or a value would overrun a table.
int read_operation_values();
// The next value line of text slot 0 (first character a digit, cut at its
// first '#') into a buffer of at least 100 bytes: 1, or 0 at the end of
// the member.
int read_config_line(char* buffer);
