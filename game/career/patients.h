// The patients of "pazienti.inf" and the reading of their operation files
// "diff%d.cfg", both members of the patient archive "paz.lib".
#pragma once

#include <cstdint>

#include "game/shell/operation_config.h"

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

// Clears the configuration and reads "diff%d.cfg" (n = -1 for the practice
// run): fatal error 6 when the member is missing, ends before its 33rd
// value, or holds a value past its limits (operation_config.h).
void load_operation_config(int n);
// The 33 values from the member in text slot 0, over the fields as they
// are: 1, or 0 when the member ends early or a value is past its limits.
int read_operation_values();
// The next value line of text slot 0 (first character a digit, cut at its
// first '#') into a buffer of at least 100 bytes: 1, or 0 at the end of
// the member.
int read_config_line(char* buffer);
