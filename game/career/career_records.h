// The career: the register of up to 30 Virtual Surgeons ("albo.dat") and the
// hall of fame of the 10 richest ("hiscore.dat"), both scrambled text files
// in the current directory, held in memory as fixed tables.
#pragma once

#include <cstdint>

constexpr int kRegisterSlots = 30;
constexpr int kHallOfFameRows = 10;
constexpr int kPatientStatusEntries = 65;  // entry p + 1 for patient p; 0 unused
constexpr int kSurgeonNameMax = 20;        // characters kept from a file's name line

enum PatientStatus : int16_t { kNotOperated = 0, kPatientDied = 1, kPatientSurvived = 2 };

enum SurgeonLevel : int16_t { kStudent = 1, kAssistant = 2, kProfessor = 3, kGuru = 4 };

struct SurgeonRecord {
    char name[28];
    int32_t money;
    int16_t in_use;
    int16_t operated;
    int16_t status[kPatientStatusEntries];
    int16_t level;
    int16_t survived;
    int16_t level_survived;
    int16_t died;
    int16_t level_died;
    int16_t award_candidate;
    int16_t award_streak;
    int16_t hall_of_fame_position;  // 1-based row, 0 none
};

struct HallOfFameEntry {
    char name[32];
    int32_t money;
    int16_t level;
};

extern SurgeonRecord g_surgeons[kRegisterSlots];
extern HallOfFameEntry g_hall_of_fame[kHallOfFameRows];
extern int16_t g_register_count;
extern int16_t g_current_surgeon;  // slot, -1 none
extern int16_t g_hall_of_fame_count;

// The current surgeon's slot, or -1 when there is none or the slot is no
// longer in use (struck off, deleted, or at the end of the career).
int current_surgeon_slot();

void clear_surgeon_record(int slot);
void clear_register();

// Fills the table from "albo.dat" (created empty when missing); fatal error 6
// when it cannot be opened, created or read to its end, or when it could
// not be saved again (the game folder takes no new file, or the register is
// read-only). The current surgeon is found again by name in the slots as
// loaded; -1 when not there.
void load_register();
// Writes every slot in use; the old file is replaced only once the new one
// is complete and on the disk (fatal error 6 when that fails).
void save_register();
// Every fatal error of a career file is preceded on stderr by a line that
// names the file (its host path) and the system's reason.

// Rows read from "hiscore.dat" (created empty when missing); rows past them
// keep what they held. Failures as for the register.
int load_hall_of_fame();
void save_hall_of_fame(int count);
// Enters or improves the current surgeon's row: 1 when the table changed
// (the caller then saves g_hall_of_fame_count rows), else 0.
int update_hall_of_fame();
// "hiscore2.dat": every line of "hiscore.dat" scrambled once more.
void export_hall_of_fame();
