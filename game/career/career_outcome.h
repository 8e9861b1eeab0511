// The career bookkeeping at the end of an operation: the fee, the counts,
// promotion through the four levels, the candidacy for and the award of the
// DI Zorezev Irere, being struck off, and the end of a career once every
// patient has been treated. Each step shows its picture or film; the
// practice run shows only the end picture and records nothing.
#pragma once

#include <cstdint>

// Tables by the surgeon's level 1 to 4 (entry 0 unused).
// Patients of the surgeon's own level survived to move up a level (at 4:
// to become a candidate for the award).
constexpr int16_t kPromotionSurvivals[5] = {0, 3, 6, 12, 15};
// Deaths in all, and deaths since reaching the level, that strike a
// surgeon off.
constexpr int16_t kDeathsInAll[5] = {0, 2, 6, 11, 20};
constexpr int16_t kDeathsAtLevel[5] = {0, 3, 5, 7, 13};
// Survivals in a row since the last death that bring the award.
constexpr int16_t kAwardStreak = 4;

// Once, when the patient of g_selected_patient survived or died. Both save
// the register at the end; a survival also updates and saves the hall of
// fame.
void record_patient_survived();
void record_patient_died();

// The level-4 step of a survival: the candidacy, then the award at a streak
// of exactly 4.
void award_step();
// "radiato.pcx"; the slot is cleared, no surgeon is current and the
// register screen selects none.
void strike_off_surgeon(int slot);
// "finiti.pcx" and the surgeon's record cleared when all 64 patients are
// treated.
void check_all_patients_done();
