#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/career/career_records.h"
#include "game/career/patients.h"
#include "game/shell/fatal_error.h"
#include "tests/game/world/test_data_drive.h"
#include "tests/support/fatal_report.h"

namespace {

// The 33 value lines of an operation file that passes every limit, each
// value telling its line: line k holds 100 + k, or k for the values held
// below 100, or 1000 + k for the quarter sizes whose blocks keep their
// streets, but for the values that size tables.
std::vector<std::string> value_lines() {
    std::vector<std::string> lines;
    for (int k = 1; k <= kOperationConfigLines; ++k) lines.push_back(std::to_string(100 + k));
    // Monster speed, shots, scan charges, the street insets and the jitter.
    for (int k : {10, 20, 21, 27, 28, 29}) lines[k - 1] = std::to_string(k);
    for (int k : {32, 33}) lines[k - 1] = std::to_string(1000 + k);  // steps of 258 and 172
    lines[0] = "12";   // Ideas
    lines[8] = "0.25";  // monster probability
    lines[12] = "1.5";
    lines[13] = "0.75";
    lines[23] = "4";   // pieces per Idea
    lines[29] = "4";   // blocks x
    lines[30] = "6";   // blocks z
    return lines;
}

std::vector<std::string> patient(const std::string& header, const std::string& tag) {
    return {header, tag + " note 1", tag + " note 2", tag + " note 3", tag + " note 4"};
}

class PatientsTest : public testing::Test {
protected:
    void SetUp() override {
        clear_register();
        std::strcpy(g_surgeons[0].name, "Anna");
        g_surgeons[0].in_use = 1;
        g_current_surgeon = 0;
    }

    void open_paz(const std::vector<ArchiveMember>& paz) { drive.open({}, paz); }

    void open_config(const char* name, const std::vector<std::string>& lines) {
        open_paz({text_member(name, lines)});
    }

    void open_patients(const std::vector<std::vector<std::string>>& patients) {
        std::vector<std::string> lines;
        for (const auto& p : patients) lines.insert(lines.end(), p.begin(), p.end());
        open_paz({text_member("pazienti.inf", lines)});
    }

    std::vector<std::string> patient_names() const {
        std::vector<std::string> names;
        for (int i = 0; i < g_patient_count; ++i) names.push_back(g_patients[i].name);
        return names;
    }

    TestDataDrive drive;
};

void print_detail() { std::fprintf(stderr, "detail: [%s]\n", fatal_error_last_detail()); }

}  // namespace

TEST_F(PatientsTest, EveryLineFillsItsField) {
    open_config("diff0.cfg", value_lines());
    load_operation_config(0);
    const OperationConfig& c = g_operation_config;
    EXPECT_EQ(c.idea_count, 12);
    EXPECT_EQ(c.amulet_count, 102);
    EXPECT_EQ(c.geiger_count, 103);
    EXPECT_EQ(c.bonus_count, 104);
    EXPECT_EQ(c.pickups_per_apartment, 105);
    EXPECT_EQ(c.agent_spawn_base, 106);
    EXPECT_EQ(c.agent_life_base, 107);
    EXPECT_EQ(c.unused_line8, 108);
    EXPECT_FLOAT_EQ(c.monster_probability, 0.25f);
    EXPECT_EQ(c.monster_speed, 10);
    EXPECT_EQ(c.unused_line11, 111);
    EXPECT_EQ(c.unused_line12, 112);
    EXPECT_FLOAT_EQ(c.door_divisor, 1.5f);
    EXPECT_FLOAT_EQ(c.room_divisor, 0.75f);
    EXPECT_EQ(c.idea_setup_value, 115);
    EXPECT_EQ(c.max_time, 116);
    EXPECT_EQ(c.time_left, 117);
    EXPECT_EQ(c.map_detail, 118);
    EXPECT_EQ(c.unused_line19, 119);
    EXPECT_EQ(c.ammunition, 20);
    EXPECT_EQ(c.scan_charges, 21);
    EXPECT_EQ(c.proximity_time, 122);
    EXPECT_EQ(c.time_bonus, 123);
    EXPECT_EQ(c.pieces_per_idea, 4);
    EXPECT_EQ(c.park_min, 125);
    EXPECT_EQ(c.park_max, 126);
    EXPECT_EQ(c.street_inset_min, 27);
    EXPECT_EQ(c.street_inset_max, 28);
    EXPECT_EQ(c.layout_jitter, 29);
    EXPECT_EQ(c.blocks_x, 4);
    EXPECT_EQ(c.blocks_z, 6);
    EXPECT_EQ(c.quarter_size_x, 1032);
    EXPECT_EQ(c.quarter_size_z, 1033);
}

TEST_F(PatientsTest, OnlyLinesStartingWithADigitAreValues) {
    std::vector<std::string> lines = value_lines();
    lines[0] = "12   # Ideas";
    lines[1] = "70000";                 // a 16-bit field keeps the low bits
    lines[15] = "100000#max time";      // a 32-bit field keeps it all
    lines[16] = "7abc";                 // a digit followed by text gives its number
    lines.insert(lines.begin() + 1, {"-5", " 9", "# comment", "", "x 9"});
    lines.insert(lines.begin(), "# operation of the practice run");
    open_config("diff-1.cfg", lines);
    load_operation_config(-1);
    EXPECT_EQ(g_operation_config.idea_count, 12);
    EXPECT_EQ(g_operation_config.amulet_count, static_cast<int16_t>(70000 & 0xFFFF));
    EXPECT_EQ(g_operation_config.max_time, 100000);
    EXPECT_EQ(g_operation_config.time_left, 7);
    EXPECT_EQ(g_operation_config.quarter_size_z, 1033);
}

using PatientsDeathTest = PatientsTest;

TEST_F(PatientsDeathTest, ShortOrOversizedConfigurationsAreFatalError6AndTheLimitsAreValues) {
    std::vector<std::string> short_file = value_lines();
    short_file.pop_back();
    short_file.push_back("# the 33rd value is missing");
    // The lines a case writes over value_lines(); none for the short file.
    using Edits = std::vector<std::pair<int, std::string>>;
    const Edits cases[] = {{},          {{1, "0"}},   {{1, "41"}}, {{24, "0"}},  {{24, "7"}},
                           {{30, "2"}}, {{30, "11"}}, {{31, "2"}}, {{31, "11"}},
                           // Past what the city's and the clock's arithmetic can take; a
                           // number too long for its field wraps below 0.
                           {{9, "101"}}, {{9, "1e39"}}, {{13, "0.005"}}, {{14, "1e-30"}}, {{16, "360000"}},
                           {{17, "4294967295"}}, {{25, "1001"}}, {{26, "4294967295"}}, {{27, "10001"}},
                           {{28, "2147483648"}}, {{29, "2147483648"}}, {{32, "0"}}, {{32, "10001"}},
                           {{33, "303938047"}},
                           // At most 1000 parks a quarter, the least no more than the most.
                           {{26, "1001"}}, {{25, "127"}},
                           // The least inset no more than the largest.
                           {{27, "29"}},
                           // A block's side: on a step of 11 (or 3) it keeps 1 unit at most
                           // after the city's edge (2), two insets and two jitters.
                           {{30, "3"}, {32, "33"}, {27, "0"}, {28, "5"}, {29, "0"}},
                           {{31, "3"}, {33, "33"}, {27, "0"}, {28, "2"}, {29, "3"}},
                           {{30, "10"}, {32, "29"}, {27, "0"}, {28, "0"}, {29, "0"}},
                           {{31, "10"}, {33, "29"}, {27, "0"}, {28, "0"}, {29, "0"}}};
    // The 16-bit counts and times, each held up to its highest value: an
    // apartment's count of a pick-up, the 16-bit draw of 1.4 times a
    // wandering Idea's interval or life, a monster's speed of 3.0..4.0, a
    // counter of 0..100, the 16-bit proximity countdown. One more, or a
    // number that wraps below 0 (65535 is -1), is refused.
    struct Highest {
        int line;
        int value;
    };
    const Highest sixteen_bit[] = {{2, 32767},  {3, 32767},  {4, 32767}, {5, 32767},  {6, 23405},  {7, 23405},
                                   {10, 10},    {18, 32767}, {20, 100},  {21, 100},   {22, 32767}, {23, 32767}};
    auto lines_of = [&](const Edits& edits) {
        std::vector<std::string> lines = edits.empty() ? short_file : value_lines();
        for (const auto& [line, value] : edits) lines[static_cast<size_t>(line - 1)] = value;
        return lines;
    };
    auto describe = [](const Edits& edits) {
        std::string text;
        for (const auto& [line, value] : edits) text += " line " + std::to_string(line) + " = " + value;
        return text.empty() ? std::string(" short file") : text;
    };
    std::vector<Edits> refused(std::begin(cases), std::end(cases));
    for (const Highest& h : sixteen_bit) {
        refused.push_back({{h.line, std::to_string(h.value + 1)}});
        refused.push_back({{h.line, "65535"}});
    }
    for (const Edits& edits : refused) {
        open_config("diff5.cfg", lines_of(edits));
        EXPECT_EXIT(
            {
                fatal_report::arm();
                std::atexit(print_detail);
                load_operation_config(5);
            },
            testing::ExitedWithCode(0), "detail: \\[diff5\\.cfg\\](.|\n)*screen: \\[Error opening file\\.\\]")
            << describe(edits);
    }
    open_config("diff5.cfg", value_lines());
    EXPECT_EXIT(
        {
            fatal_report::arm();
            std::atexit(print_detail);
            load_operation_config(6);
        },
        testing::ExitedWithCode(0), "detail: \\[diff6\\.cfg\\]");

    // The limits themselves are taken: 0 divisors mean no division.
    const Edits limits[] = {{{9, "100"}}, {{13, "0"}}, {{13, "0.01"}}, {{14, "0"}}, {{14, "1e39"}}, {{16, "359999"}},
                            {{17, "0"}}, {{17, "359999"}}, {{32, "10000"}},
                            {{25, "1000"}, {26, "1000"}}, {{25, "0"}, {26, "0"}}, {{25, "126"}},
                            {{27, "0"}, {28, "0"}}, {{27, "28"}},
                            {{30, "3"}, {32, "33"}, {27, "4"}, {28, "4"}, {29, "0"}},
                            {{31, "3"}, {33, "33"}, {27, "0"}, {28, "2"}, {29, "2"}},
                            {{30, "10"}, {32, "30"}, {27, "0"}, {28, "0"}, {29, "0"}},
                            {{31, "10"}, {33, "30"}, {27, "0"}, {28, "0"}, {29, "0"}}};
    std::vector<Edits> taken(std::begin(limits), std::end(limits));
    for (const Highest& h : sixteen_bit) taken.push_back({{h.line, std::to_string(h.value)}});
    for (const Edits& edits : taken) {
        open_config("diff5.cfg", lines_of(edits));
        load_operation_config(5);
        EXPECT_EQ(g_operation_config.idea_count, 12) << describe(edits);
    }
}

TEST_F(PatientsTest, TheListStopsAtTheFirstPatientAboveTheSurgeonsLevel) {
    open_patients({
        patient("Mario Bianchi 1000 1  mario.pcx", "m"),
        {"Malformed header 5"},  // four fields: skipped alone
        patient("Lucia Neri 1500 1 lucia.pcx", "l"),
        patient("Paolo Verdi 2000 2  paolo.pcx", "p"),
        patient("Giulia Russo 3000 3  giulia.pcx", "g"),
        patient("Late Two 2500 2  late.pcx", "x"),
    });
    g_surgeons[0].level = kAssistant;
    load_patients();
    EXPECT_EQ(patient_names(), (std::vector<std::string>{"Mario Bianchi", "Lucia Neri", "Paolo Verdi"}));
    const PatientRecord& paolo = g_patients[2];
    EXPECT_EQ(paolo.index, 2);
    EXPECT_EQ(paolo.fee, 2000);
    EXPECT_EQ(paolo.level, 2);
    EXPECT_STREQ(paolo.picture, "paolo.pcx");
    EXPECT_STREQ(paolo.notes[0], "p note 1");
    EXPECT_STREQ(paolo.notes[3], "p note 4");

    g_surgeons[0].level = kStudent;
    load_patients();
    EXPECT_EQ(g_patient_count, 2);

    g_current_surgeon = -1;
    load_patients();
    EXPECT_EQ(g_patient_count, 0);
}

TEST_F(PatientsTest, NamesAndNotesAreCutAndLongPictureNamesSkipThePatient) {
    std::vector<std::string> long_notes = patient("Bartolomeo Montecristoforo 100 1 bart.pcx", "b");
    long_notes[1] = std::string(60, 'n');
    open_patients({
        long_notes,
        patient("Ugo Lungo 100 1 picturename1.pcx", "u"),  // 16 characters
        patient("Eva Rota 100 1 abcdefg.pcx", "e"),        // 11 characters
    });
    load_patients();
    ASSERT_EQ(g_patient_count, 2);
    EXPECT_STREQ(g_patients[0].name, "Bartolomeo Montecristofor");  // 25 characters
    EXPECT_EQ(std::string(g_patients[0].notes[0]), std::string(40, 'n'));
    EXPECT_STREQ(g_patients[1].name, "Eva Rota");
    EXPECT_STREQ(g_patients[1].picture, "abcdefg.pcx");
    EXPECT_STREQ(g_patients[1].notes[0], "e note 1");
    EXPECT_EQ(g_patients[1].index, 1);
}

TEST_F(PatientsTest, AtMost64Patients) {
    std::vector<std::vector<std::string>> many;
    for (int i = 0; i < 70; ++i)
        many.push_back(patient(std::string("P").append(std::to_string(i)).append(" X 10 1 p.pcx"), "n"));
    open_patients(many);
    load_patients();
    EXPECT_EQ(g_patient_count, kPatientSlots);
    EXPECT_STREQ(g_patients[63].name, "P63 X");
}
