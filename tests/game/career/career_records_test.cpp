/*
 * Checks the career files one step at a time. load_register and save_register keep the surgeons in
 * use in albo.dat as scrambled text lines, mending bad values and finding the current surgeon
 * again by name. load_hall_of_fame, save_hall_of_fame and update_hall_of_fame keep the
 * richest-first table in hiscore.dat. The fixture empties the register and hall of fame globals
 * before each test and offers helpers to fill a slot, save a hall of rows and write a hand-made
 * scrambled file. Tests save, rewrite or delete the files and then load them back or update the
 * table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/career/career_records.h"
#include "game/career/text_scrambler.h"
#include "platform/dos_files.h"
#include "tests/support/fatal_report.h"
#include "tests/support/temp_folder.h"

namespace {

// The current directory is a fresh folder on drive C:.
class CareerRecordsTest : public testing::Test {
protected:
    void SetUp() override {
        dos_map_drive(3, current.str());
        dos_set_drive(3);
        // These globals live on between tests in one process, so each test starts from an empty
        // register and hall of fame.
        clear_register();
        g_register_count = 0;
        g_current_surgeon = -1;
        std::memset(g_hall_of_fame, 0, sizeof g_hall_of_fame);
        g_hall_of_fame_count = 0;
    }

    SurgeonRecord& surgeon(int slot, const char* name, int32_t money, int16_t position = 0) {
        SurgeonRecord& record = g_surgeons[slot];
        // Cleared first, so no field set by an earlier test stays in the slot.
        clear_surgeon_record(slot);
        std::strcpy(record.name, name);
        record.in_use = 1;
        record.money = money;
        record.hall_of_fame_position = position;
        return record;
    }

    // Saves a hall of fame of the given rows.
    void hall(const std::vector<std::pair<const char*, int32_t>>& rows) {
        // Zeroed first so rows past the list are empty. Every row gets level 2.
        std::memset(g_hall_of_fame, 0, sizeof g_hall_of_fame);
        for (size_t i = 0; i < rows.size(); ++i) {
            std::strcpy(g_hall_of_fame[i].name, rows[i].first);
            g_hall_of_fame[i].money = rows[i].second;
            g_hall_of_fame[i].level = 2;
        }
        save_hall_of_fame(static_cast<int>(rows.size()));
    }

    // Writes a file of scrambled lines {text, key}, with the given line end.
    void write_scrambled(const char* name, const std::vector<std::pair<std::string, int>>& lines,
                         const char* line_end = "\r\n") {
        std::string bytes;
        // The structured binding copies each pair, so scrambling in place changes only the copy.
        // The second member, kind, is the scramble key.
        for (auto [text, kind] : lines) {
            scramble_text(text.data(), kind);
            bytes += text + line_end;
        }
        current.write(name, bytes);
    }

    std::vector<int32_t> hall_money() const {
        std::vector<int32_t> money;
        for (int i = 0; i < g_hall_of_fame_count; ++i) money.push_back(g_hall_of_fame[i].money);
        return money;
    }

    TempFolder current;
};

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains the searched text
    // cannot loop.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST_F(CareerRecordsTest, AFreshFolderGetsEmptyFiles) {
    // The load makes a missing register file, empty. The hall of fame load does the same for its
    // own file.
    load_register();
    EXPECT_EQ(g_register_count, 0);
    EXPECT_TRUE(std::filesystem::exists(current.path() / "albo.dat"));
    EXPECT_EQ(current.read("albo.dat"), "");
    EXPECT_EQ(load_hall_of_fame(), 0);
    EXPECT_TRUE(std::filesystem::exists(current.path() / "hiscore.dat"));
}

TEST_F(CareerRecordsTest, RegisterRoundTripsThroughAnUnreadableFile) {
    SurgeonRecord& first = surgeon(0, "Anna Rossi", 12345, 3);
    first.level = kProfessor;
    first.operated = 7;
    for (int i = 0; i < kPatientStatusEntries; ++i) first.status[i] = static_cast<int16_t>(i % 3);
    first.survived = 5;
    first.level_survived = 2;
    first.died = 2;
    first.level_died = 1;
    first.award_candidate = 1;
    first.award_streak = 4;
    // Slot 1 is out of use and is left out of the file, so Bo loads into slot 1.
    SurgeonRecord& gone = surgeon(1, "Struck Off", 1);
    gone.in_use = 0;
    SurgeonRecord& third = surgeon(2, "Bo", 0);
    third.status[64] = 2;
    const SurgeonRecord saved_first = first, saved_third = third;

    save_register();
    std::string file = current.read("albo.dat");
    // Neither the name nor the money shows in the file as plain text.
    EXPECT_EQ(file.find("Rossi"), std::string::npos);
    EXPECT_EQ(file.find("12345"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(current.path() / "albo.dat.new"));  // nothing left beside it

    // Slot 0 held a longer name before: only the loaded one shows.
    std::strcpy(g_surgeons[1].name, "A much longer old name");
    load_register();
    ASSERT_EQ(g_register_count, 2);
    EXPECT_EQ(std::memcmp(&g_surgeons[0], &saved_first, sizeof saved_first), 0);
    EXPECT_EQ(std::memcmp(&g_surgeons[1], &saved_third, sizeof saved_third), 0);
    // The file holds only two records, so slot 2 is out of use after the load.
    EXPECT_EQ(g_surgeons[2].in_use, 0);
}

TEST_F(CareerRecordsTest, LineEndsOfEitherKindAndATruncatedLastRecord) {
    surgeon(0, "Anna Rossi", 500).level = kAssistant;
    surgeon(1, "Carlo Verdi", 900);
    save_register();
    const std::string crlf = current.read("albo.dat");
    const std::string lf = replace_all(crlf, "\r\n", "\n");
    // The first two lines of a third record, cut off at the end.
    size_t second_line_end = crlf.find("\r\n", crlf.find("\r\n") + 2) + 2;
    const std::string truncated = crlf + crlf.substr(0, second_line_end);
    // CRLF line ends, LF only and a partial record at the end all load the same two surgeons, and
    // the partial record is dropped.
    for (const std::string& bytes : {crlf, lf, truncated}) {
        current.write("albo.dat", bytes);
        load_register();
        ASSERT_EQ(g_register_count, 2);
        EXPECT_STREQ(g_surgeons[0].name, "Anna Rossi");
        EXPECT_EQ(g_surgeons[0].level, kAssistant);
        EXPECT_EQ(g_surgeons[1].money, 900);
        EXPECT_EQ(g_surgeons[2].in_use, 0);
    }
}

TEST_F(CareerRecordsTest, LevelAndPositionOutsideTheirTablesAreMended) {
    const std::string status(130, ' ');
    // Each record has four lines: the name, the status, the money and a line of numbers whose
    // first is the level and whose last is the hall of fame position.
    write_scrambled("albo.dat", {
                                    {"High", 0}, {status, 1}, {"10", 2}, {"9 0 0 0 0 0 0 0 42", 0},
                                    {"Low", 0},  {status, 1}, {"20", 2}, {"0 0 0 0 0 0 0 0 -3", 0},
                                    {"Fine", 0}, {status, 1}, {"30", 2}, {"3 0 0 0 0 0 0 0 10", 0},
                                });
    load_register();
    ASSERT_EQ(g_register_count, 3);
    // Level 9 becomes guru and 0 stays student. A position of 42 or -3 becomes 0, while 10 is
    // kept.
    EXPECT_EQ(g_surgeons[0].level, kGuru);
    EXPECT_EQ(g_surgeons[0].hall_of_fame_position, 0);
    EXPECT_EQ(g_surgeons[1].level, kStudent);
    EXPECT_EQ(g_surgeons[1].hall_of_fame_position, 0);
    EXPECT_EQ(g_surgeons[2].level, kProfessor);
    EXPECT_EQ(g_surgeons[2].hall_of_fame_position, 10);
}

TEST_F(CareerRecordsTest, TheCurrentSurgeonIsFoundAgainByNameAfterEachLoad) {
    // The file keeps only the surgeons in use, so a load packs them into
    // the first slots: the current surgeon moves with its record.
    surgeon(0, "ANNA", 100);
    surgeon(4, "BOB", 200);
    surgeon(7, "CARLA", 300);
    g_current_surgeon = 7;
    // Slot 0 is cleared before saving, so the file holds BOB and then CARLA.
    clear_surgeon_record(0);  // deleted on the register screen
    save_register();
    load_register();
    // The load puts CARLA in slot 1 and moves the current surgeon with her.
    EXPECT_EQ(g_current_surgeon, 1);
    EXPECT_STREQ(g_surgeons[1].name, "CARLA");
    EXPECT_EQ(current_surgeon_slot(), 1);

    // A current surgeon whose record was cleared (struck off, or every
    // patient treated) is none, and stays none after the next load.
    clear_surgeon_record(1);
    // Clearing the slot leaves the index as it was, but current_surgeon_slot sees the slot out of
    // use and answers -1.
    EXPECT_EQ(g_current_surgeon, 1);
    EXPECT_EQ(current_surgeon_slot(), -1);
    surgeon(3, "CARLA", 0);  // a new surgeon of the same name is not the one that left
    save_register();
    load_register();
    EXPECT_EQ(g_register_count, 2);
    // The new CARLA is not taken for the one that left, so after the load the index is -1.
    EXPECT_EQ(g_current_surgeon, -1);
    // Index 12 and kRegisterSlots, one past the last slot, both give -1.
    g_current_surgeon = 12;
    EXPECT_EQ(current_surgeon_slot(), -1);
    g_current_surgeon = kRegisterSlots;
    EXPECT_EQ(current_surgeon_slot(), -1);
}

TEST_F(CareerRecordsTest, HallOfFameRoundTripIgnoresALoneNameLine) {
    hall({{"Anna Rossi", 900}, {"Carlo Verdi", 700}});
    EXPECT_EQ(current.read("hiscore.dat").find("Verdi"), std::string::npos);
    std::memset(g_hall_of_fame, 0, sizeof g_hall_of_fame);
    std::strcpy(g_hall_of_fame[2].name, "kept");
    std::string file = current.read("hiscore.dat");
    // The file is rewritten with LF line ends, and its first line, a name, is added again alone at
    // the end.
    current.write("hiscore.dat", replace_all(file, "\r\n", "\n") + file.substr(0, file.find("\r\n") + 2));
    // The lone name line makes no row, so two rows load.
    ASSERT_EQ(load_hall_of_fame(), 2);
    EXPECT_STREQ(g_hall_of_fame[0].name, "Anna Rossi");
    EXPECT_EQ(g_hall_of_fame[0].money, 900);
    EXPECT_EQ(g_hall_of_fame[0].level, 2);
    EXPECT_STREQ(g_hall_of_fame[1].name, "Carlo Verdi");
    EXPECT_STREQ(g_hall_of_fame[2].name, "kept");  // rows past the file keep what they held
}

TEST_F(CareerRecordsTest, AFirstSurgeonEntersAnEmptyHallOfFame) {
    surgeon(0, "Anna", 500);
    g_current_surgeon = 0;
    EXPECT_EQ(update_hall_of_fame(), 1);
    EXPECT_EQ(g_hall_of_fame_count, 1);
    EXPECT_STREQ(g_hall_of_fame[0].name, "Anna");
    // Positions count from 1, so the first row is position 1.
    EXPECT_EQ(g_surgeons[0].hall_of_fame_position, 1);
}

TEST_F(CareerRecordsTest, ANewRowMovesUpPastPoorerRowsAndTheirOwnersMoveDown) {
    hall({{"Anna", 900}, {"Bruno", 700}, {"Carla", 500}});
    surgeon(0, "Anna", 900, 1);
    surgeon(1, "Bruno", 700, 2);
    surgeon(2, "Carla", 500, 3);
    surgeon(3, "Dario", 800);
    g_current_surgeon = 3;
    EXPECT_EQ(update_hall_of_fame(), 1);
    // 800 passes 700 and 500 but not 900. Dario takes row 2, and the owners of the rows below each
    // move down one position.
    EXPECT_EQ(hall_money(), (std::vector<int32_t>{900, 800, 700, 500}));
    EXPECT_STREQ(g_hall_of_fame[1].name, "Dario");
    EXPECT_EQ(g_surgeons[3].hall_of_fame_position, 2);
    EXPECT_EQ(g_surgeons[1].hall_of_fame_position, 3);
    EXPECT_EQ(g_surgeons[2].hall_of_fame_position, 4);
    EXPECT_EQ(g_surgeons[0].hall_of_fame_position, 1);

    // Richer again: the own row takes the money; equal money never passes.
    save_hall_of_fame(g_hall_of_fame_count);
    g_surgeons[3].money = 900;
    EXPECT_EQ(update_hall_of_fame(), 1);
    // 900 only equals Anna's row, so Dario's own row takes the money and stays second.
    EXPECT_EQ(hall_money(), (std::vector<int32_t>{900, 900, 700, 500}));
    EXPECT_EQ(g_surgeons[3].hall_of_fame_position, 2);
    save_hall_of_fame(g_hall_of_fame_count);
    g_surgeons[3].money = 901;
    EXPECT_EQ(update_hall_of_fame(), 1);
    // 901 passes Anna: Dario moves to position 1 and Anna to 2.
    EXPECT_EQ(hall_money(), (std::vector<int32_t>{901, 900, 700, 500}));
    EXPECT_EQ(g_surgeons[3].hall_of_fame_position, 1);
    EXPECT_EQ(g_surgeons[0].hall_of_fame_position, 2);
}

TEST_F(CareerRecordsTest, AFullTableIsEnteredOnlyWithMoreMoneyThanTheLastRow) {
    std::vector<std::pair<const char*, int32_t>> rows;
    const char* names[10] = {"n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9", "n10"};
    // Rows from 1000 down to 100 fill the ten-row table.
    for (int i = 0; i < 10; ++i) rows.push_back({names[i], 1000 - 100 * i});  // last row 100
    hall(rows);
    surgeon(0, "n10", 100, 10);
    surgeon(1, "Dario", 100);
    g_current_surgeon = 1;
    // Equalling the last row's 100 is not enough, so nothing changes.
    EXPECT_EQ(update_hall_of_fame(), 0);
    EXPECT_EQ(g_surgeons[1].hall_of_fame_position, 0);

    g_surgeons[1].money = 250;
    // 250 goes after the row of 300, at index 8. The 200 moves to the last row, and n10's 100
    // drops out.
    EXPECT_EQ(update_hall_of_fame(), 1);
    EXPECT_EQ(g_hall_of_fame_count, 10);
    EXPECT_EQ(g_surgeons[0].hall_of_fame_position, 0);  // pushed out of the table
    EXPECT_EQ(g_surgeons[1].hall_of_fame_position, 9);
    EXPECT_EQ(g_hall_of_fame[8].money, 250);
    EXPECT_EQ(g_hall_of_fame[9].money, 200);
}

TEST_F(CareerRecordsTest, ARowWithMoreMoneyThanTheSurgeonIsLeftAlone) {
    hall({{"Anna", 900}, {"Bruno", 700}, {"Dario", 500}});
    surgeon(3, "Dario", 300, 3);
    g_current_surgeon = 3;
    // The surgeon's own row holds 500, more than the 300 now, so it is not lowered and update
    // returns 0.
    EXPECT_EQ(update_hall_of_fame(), 0);
    EXPECT_EQ(hall_money(), (std::vector<int32_t>{900, 700, 500}));
    EXPECT_EQ(g_surgeons[3].hall_of_fame_position, 3);
}

TEST_F(CareerRecordsTest, AStalePositionNeverWritesIntoAnotherSurgeonsRow) {
    // The file was replaced: row 2 now belongs to someone else.
    hall({{"Anna", 900}, {"Someone", 700}});
    surgeon(0, "Dario", 800, 2);
    g_current_surgeon = 0;
    // Row 2's name is not Dario's, so his money goes in as a new row between 900 and 700, and
    // Someone's row is kept.
    EXPECT_EQ(update_hall_of_fame(), 1);
    EXPECT_EQ(hall_money(), (std::vector<int32_t>{900, 800, 700}));
    EXPECT_STREQ(g_hall_of_fame[2].name, "Someone");
    EXPECT_EQ(g_surgeons[0].hall_of_fame_position, 2);

    // The file was deleted: the position lies past the table.
    std::filesystem::remove(current.path() / "hiscore.dat");
    g_surgeons[0].hall_of_fame_position = 3;
    // With the file gone, the update starts from an empty table, and Dario's row becomes the only
    // one.
    EXPECT_EQ(update_hall_of_fame(), 1);
    EXPECT_EQ(g_hall_of_fame_count, 1);
    EXPECT_EQ(g_surgeons[0].hall_of_fame_position, 1);
}

TEST_F(CareerRecordsTest, ExportScramblesEveryLineOnceMore) {
    hall({{"Anna", 900}});
    export_hall_of_fame();
    std::string exported = current.read("hiscore2.dat");
    std::string name = exported.substr(0, exported.find("\r\n"));
    // Unscrambled twice with the name key, undoing both the export's extra scramble and the hall
    // of fame's own.
    unscramble_text(name.data(), kScrambleName);
    unscramble_text(name.data(), kScrambleName);
    EXPECT_EQ(name, "Anna");
}

using CareerRecordsDeathTest = CareerRecordsTest;

TEST_F(CareerRecordsDeathTest, AFailedSaveKeepsTheOldRegister) {
    surgeon(0, "Anna", 500);
    save_register();
    const std::string before = current.read("albo.dat");
    surgeon(0, "Changed", 1);
    // The rename into place fails, so the changed surgeon never reaches the file that holds Anna.
    EXPECT_EXIT(
        {
            fatal_report::arm();
            dos_inject_fault(kDosFaultRename, "albo.dat");  // the disk fails the save
            save_register();
        },
        testing::ExitedWithCode(0), "Error opening file\\.");
    EXPECT_EQ(current.read("albo.dat"), before);
}
