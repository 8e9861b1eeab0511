#include "game/career/patients.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/career/career_records.h"
#include "game/shell/idea_records.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"

PatientRecord g_patients[kPatientSlots];
int16_t g_patient_count = 0;
int16_t g_selected_patient = -1;

namespace {

constexpr int kLineMax = 100;  // read_text_line keeps at most 97 characters
constexpr int kTextSlot = 0;

// Copies at most max characters and terminates.
void copy_cut(char* to, const char* from, int max) {
    size_t length = strnlen(from, static_cast<size_t>(max));
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// The four note lines that follow a header.
void read_notes(char notes[kPatientNoteLines][kPatientNoteMax + 1]) {
    char line[kLineMax];
    for (int i = 0; i < kPatientNoteLines; ++i) {
        read_text_line(line, kTextSlot, kLineMax);
        if (notes != nullptr) copy_cut(notes[i], line, kPatientNoteMax);
    }
}

enum ValueKind { kInt16, kInt32, kFloat };

struct ConfigField {
    ValueKind kind;
    size_t offset;
};

#define FIELD(kind, name) ConfigField{kind, offsetof(OperationConfig, name)}

// The field that each line of the file fills, lines 1 to 33.
const ConfigField kConfigLines[kOperationConfigLines] = {
    FIELD(kInt16, idea_count),         FIELD(kInt16, amulet_count),
    FIELD(kInt16, geiger_count),       FIELD(kInt16, bonus_count),
    FIELD(kInt16, pickups_per_apartment), FIELD(kInt16, agent_spawn_base),
    FIELD(kInt16, agent_life_base),    FIELD(kInt16, unused_line8),
    FIELD(kFloat, monster_probability), FIELD(kInt16, monster_speed),
    FIELD(kInt16, unused_line11),      FIELD(kInt16, unused_line12),
    FIELD(kFloat, door_divisor),       FIELD(kFloat, room_divisor),
    FIELD(kInt16, idea_setup_value),   FIELD(kInt32, max_time),
    FIELD(kInt32, time_left),          FIELD(kInt16, map_detail),
    FIELD(kInt16, unused_line19),      FIELD(kInt16, ammunition),
    FIELD(kInt16, scan_charges),       FIELD(kInt16, proximity_time),
    FIELD(kInt16, time_bonus),         FIELD(kInt16, pieces_per_idea),
    FIELD(kInt32, park_min),           FIELD(kInt32, park_max),
    FIELD(kInt32, street_inset_min),   FIELD(kInt32, street_inset_max),
    FIELD(kInt32, layout_jitter),      FIELD(kInt32, blocks_x),
    FIELD(kInt32, blocks_z),           FIELD(kInt32, quarter_size_x),
    FIELD(kInt32, quarter_size_z),
};

#undef FIELD

// "%d" into the field's width, keeping the low bits of a longer number.
void scan_value(const char* line, const ConfigField& field) {
    auto* base = reinterpret_cast<unsigned char*>(&g_operation_config) + field.offset;
    if (field.kind == kFloat) {
        float value = 0.0f;
        if (std::sscanf(line, "%f", &value) == 1) std::memcpy(base, &value, sizeof value);
        return;
    }
    // A value line starts with a digit, so the number is never negative.
    auto number = static_cast<unsigned long long>(std::strtoull(line, nullptr, 10));
    if (field.kind == kInt16) {
        auto value = static_cast<int16_t>(static_cast<uint16_t>(number));
        std::memcpy(base, &value, sizeof value);
    } else {
        auto value = static_cast<int32_t>(static_cast<uint32_t>(number));
        std::memcpy(base, &value, sizeof value);
    }
}

bool within(long value, long low, long high) { return value >= low && value <= high; }

// 0 (no division) or a divisor whose quotients stay small.
bool divisor_fits(float value) { return value == 0.0f || value >= kMinDivisor; }

// Every block keeps a side: on a step of s, a block at the city's edge
// starts 2 units in, each street takes up to the largest inset, and its
// corners may be jittered toward each other by up to the jitter each.
// The block counts are checked before this divides by them.
bool blocks_stand(const OperationConfig& config) {
    int64_t step = config.quarter_size_x / config.blocks_x;
    int64_t step_z = config.quarter_size_z / config.blocks_z;
    if (step_z < step) step = step_z;
    int64_t taken = 2 + 2 * static_cast<int64_t>(config.street_inset_max) +
                    2 * static_cast<int64_t>(config.layout_jitter);
    return step - taken >= kMinBlockSide;
}

// Values a city, a clock or a counter can be made of: past these the
// arithmetic of the layout, the doors or the time panel would overflow, a
// counter would start past what it counts to, and a 16-bit count or time
// would not hold them. Values read from the file are never negative; a
// number too long for its field wraps and is caught here.
bool values_fit(const OperationConfig& config) {
    return within(config.idea_count, 1, kMaxIdeasPerOperation) &&
           // One apartment may draw every pick-up of the city into its
           // 16-bit count.
           within(config.amulet_count, 0, INT16_MAX) && within(config.geiger_count, 0, INT16_MAX) &&
           within(config.bonus_count, 0, INT16_MAX) && within(config.pickups_per_apartment, 0, INT16_MAX) &&
           within(config.agent_spawn_base, 0, kMaxAgentSeconds) && within(config.agent_life_base, 0, kMaxAgentSeconds) &&
           within(config.monster_speed, 0, kMaxMonsterSpeedLine) && within(config.map_detail, 0, INT16_MAX) &&
           within(config.ammunition, 0, kCounterMax) && within(config.scan_charges, 0, kCounterMax) &&
           // Counted down by the tick, added to the clock.
           within(config.proximity_time, 0, INT16_MAX) && within(config.time_bonus, 0, INT16_MAX) &&
           within(config.pieces_per_idea, 1, kMaxPiecesPerIdea) &&
           within(config.blocks_x, kMinBlocksPerSide, kMaxBlocksPerSide) &&
           within(config.blocks_z, kMinBlocksPerSide, kMaxBlocksPerSide) &&
           within(config.quarter_size_x, 1, kMaxQuarterSize) && within(config.quarter_size_z, 1, kMaxQuarterSize) &&
           // The city draws between the two: the least first.
           config.street_inset_max >= 0 && within(config.street_inset_min, 0, config.street_inset_max) &&
           config.layout_jitter >= 0 && blocks_stand(config) && within(config.park_max, 0, kMaxParksPerQuarter) &&
           within(config.park_min, 0, config.park_max) && within(config.max_time, 0, kMaxOperationSeconds) &&
           within(config.time_left, 0, kMaxOperationSeconds) && divisor_fits(config.door_divisor) &&
           divisor_fits(config.room_divisor) && config.monster_probability >= 0.0f &&
           config.monster_probability <= kMaxMonsterProbability;
}

}  // namespace

void load_patients() {
    g_patient_count = 0;
    load_text_file("pazienti.inf", kArchivePaz, kTextSlot);
    int current = current_surgeon_slot();
    if (current < 0) return;
    int surgeon_level = g_surgeons[current].level;

    char line[kLineMax];
    char first[kLineMax], last[kLineMax], picture[kLineMax];
    while (g_patient_count < kPatientSlots) {
        if (read_text_line(line, kTextSlot, kLineMax) != 0) break;
        int fee = 0;
        int level = 0;
        if (std::sscanf(line, "%99s %99s %d %d  %99s", first, last, &fee, &level, picture) != 5) continue;
        // The list is ordered by level: nothing after this one is for us.
        if (level > surgeon_level) break;
        // A picture name that cannot be a member name takes its patient out.
        if (std::strlen(picture) > kPatientPictureMax) {
            read_notes(nullptr);
            continue;
        }
        PatientRecord& patient = g_patients[g_patient_count];
        std::memset(&patient, 0, sizeof patient);
        patient.index = g_patient_count;
        char joined[2 * kLineMax + 2];
        std::snprintf(joined, sizeof joined, "%s %s", first, last);
        copy_cut(patient.name, joined, kPatientNameMax);
        patient.fee = fee;
        patient.level = static_cast<int16_t>(level);
        copy_cut(patient.picture, picture, kPatientPictureMax);
        read_notes(patient.notes);
        ++g_patient_count;
    }
}

int read_config_line(char* buffer) {
    for (;;) {
        if (read_text_line(buffer, kTextSlot, kLineMax) != 0) return 0;
        if (buffer[0] < '0' || buffer[0] > '9') continue;
        char* comment = std::strchr(buffer, '#');
        if (comment != nullptr) *comment = '\0';
        return 1;
    }
}

int read_operation_values() {
    char line[kLineMax];
    for (const ConfigField& field : kConfigLines) {
        if (read_config_line(line) == 0) return 0;
        scan_value(line, field);
    }
    // Some values size fixed tables of the Ideas and the city, others enter
    // the city's and the clock's arithmetic: refuse the file rather than
    // overrun either.
    return values_fit(g_operation_config) ? 1 : 0;
}

void load_operation_config(int n) {
    std::memset(&g_operation_config, 0, sizeof g_operation_config);
    char name[24];
    std::snprintf(name, sizeof name, "diff%d.cfg", n);
    load_text_file(name, kArchivePaz, kTextSlot);
    if (read_operation_values() == 0) fatal_error(kErrorOpeningFile, name);
}
