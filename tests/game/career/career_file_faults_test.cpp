// The career files on a disk that fails: a read error is never taken for
// the end of a file, a failed save costs nothing that was saved, and what
// an earlier crash left behind, or a special file in a career file's
// place, never hangs the game or blocks its saves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/career/career_records.h"
#include "game/shell/fatal_error.h"
#include "platform/dos_files.h"
#include "tests/support/fatal_report.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder as drive 3, made the current drive. SetUp fills it with a register
// of three surgeons and a three-row hall of fame, written by the game's own save calls, so every
// fault meets real files.
class CareerFileFaultsDeathTest : public testing::Test {
protected:
    void SetUp() override {
        dos_map_drive(3, current.str());
        dos_set_drive(3);
        // Clearing first leaves every slot but the three filled below out of use, so the saved
        // register holds exactly three records.
        clear_register();
        g_current_surgeon = -1;
        // Three surgeons and a hall of fame of three rows on the disk.
        for (int slot = 0; slot < 3; ++slot) {
            g_surgeons[slot].in_use = 1;
            std::snprintf(g_surgeons[slot].name, sizeof g_surgeons[slot].name, "Surgeon %d", slot);
            // Money 3000, 2000 and 1000. The hall of fame rows copy it, so they are already in
            // falling order.
            g_surgeons[slot].money = 1000 * (3 - slot);
            std::snprintf(g_hall_of_fame[slot].name, sizeof g_hall_of_fame[slot].name, "Surgeon %d", slot);
            g_hall_of_fame[slot].money = g_surgeons[slot].money;
            g_hall_of_fame[slot].level = kStudent;
        }
        save_register();
        save_hall_of_fame(3);
    }

    // Sorted names of everything in the folder. Comparing them with the two career files shows
    // that no temporary file was left beside them.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(current.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder current;
};

// Registered with atexit inside the death tests, so the child's stderr also names the file that
// the fatal error recorded, which the expected output checks.
void print_detail() { std::fprintf(stderr, "detail=%s\n", fatal_error_last_detail()); }

}  // namespace

TEST_F(CareerFileFaultsDeathTest, AReadErrorInsideACareerFileIsFatalError6AndNothingIsSavedOverIt) {
    struct Case {
        const char* file;
        void (*load_and_save)();
    };
    // Each case reads a file and would then save it. The register is saved straight back, and the
    // hall of fame is saved once the update takes surgeon 0's 99999, which tops every row.
    const Case cases[] = {
        {"albo.dat",
         [] {
             load_register();
             save_register();
         }},
        {"hiscore.dat",
         [] {
             g_current_surgeon = 0;
             g_surgeons[0].money = 99999;
             if (update_hall_of_fame() == 1) save_hall_of_fame(g_hall_of_fame_count);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string saved = current.read(c.file);
        // Over 40 bytes keeps the three fault offsets distinct and inside the file: 41 bytes gives
        // 0, 20 and 40.
        ASSERT_GT(saved.size(), 40u);
        for (int64_t at : {int64_t{0}, static_cast<int64_t>(saved.size() / 2), static_cast<int64_t>(saved.size() - 1)}) {
            // The body runs in a child process, and the closing exit(9) is reached only if the
            // calls return. A read error taken for the end of the file therefore fails the
            // expected exit code 0.
            EXPECT_EXIT(
                {
                    fatal_report::arm();
                    std::atexit(print_detail);
                    dos_inject_fault(kDosFaultRead, c.file, at);
                    c.load_and_save();
                    std::exit(9);
                },
                testing::ExitedWithCode(0),
                std::string(c.file) + ": cannot be read: Input/output error\n(.|\n)*detail=" + c.file +
                    "\n(.|\n)*Error opening file\\.")
                << at;
            // Checked in the parent after the child has ended: the file still holds exactly the
            // bytes saved in SetUp, so nothing from a half-read file was written over it.
            EXPECT_EQ(current.read(c.file), saved) << at;
        }
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"albo.dat", "hiscore.dat"}));
}

TEST_F(CareerFileFaultsDeathTest, AFailedSaveLeavesTheOldFileAndNoNewOneAndTellsWhichAndWhy) {
    struct Case {
        const char* file;
        void (*save)();
    };
    const Case cases[] = {
        {"albo.dat", [] { save_register(); }},
        {"hiscore.dat", [] { save_hall_of_fame(3); }},
    };
    // Lowering the money makes any save that got through produce different bytes, which gives the
    // unchanged-file check below its meaning.
    g_surgeons[0].money = 5;
    g_hall_of_fame[0].money = 5;
    for (const Case& c : cases) {
        const std::string saved = current.read(c.file);
        // One fault at each step a save goes through: writing, flushing and renaming into place.
        for (DosFault fault : {kDosFaultWrite, kDosFaultFlush, kDosFaultRename}) {
            EXPECT_EXIT(
                {
                    fatal_report::arm();
                    dos_inject_fault(fault, c.file);
                    c.save();
                    std::exit(9);
                },
                testing::ExitedWithCode(0),
                "vorn: " + (current.path() / c.file).string() +
                    ": cannot be saved: Input/output error\n(.|\n)*screen: \\[Error opening file\\.\\]")
                << c.file << " " << fault;
            // Whichever step failed, the old file survives and no temporary file is left.
            EXPECT_EQ(current.read(c.file), saved) << c.file << " " << fault;
            EXPECT_EQ(files(), (std::vector<std::string>{"albo.dat", "hiscore.dat"})) << c.file << " " << fault;
        }
    }
}

// The register is saved for the first time after a whole operation: a
// game folder that would refuse it is told when the register loads.
TEST_F(CareerFileFaultsDeathTest, ARegisterThatCouldNotBeSavedIsFatalError6WhenItLoads) {
    const std::string saved = current.read("albo.dat");
    struct Case {
        const char* what;
        DosFault fault;
        std::function<bool()> make;  // false: cannot be made here
        std::function<void()> undo;
        const char* reason;
    };
    // Captured by reference in the lambdas below. When make returns false the case cannot be set
    // up here, and then only undo and the checks after it run.
    const fs::path folder = current.path();
    const Case cases[] = {
        {"a failing disk", kDosFaultWrite, [] { return true; }, [] {}, "Input/output error"},
        {"a read-only register", kDosFaultNone, [&] { return chmod((folder / "albo.dat").c_str(), 0444) == 0; },
         [&] { chmod((folder / "albo.dat").c_str(), 0644); }, "Permission denied"},
        // The super-user writes into a read-only folder all the same.
        {"a read-only folder", kDosFaultNone,
         [&] { return chmod(folder.c_str(), 0555) == 0 && access(folder.c_str(), W_OK) != 0; },
         [&] { chmod(folder.c_str(), 0755); }, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.make()) {
            // Only load_register runs, yet the message says the file cannot be saved. The load
            // writes the register back, so a folder or file that refuses the write fails here.
            EXPECT_EXIT(
                {
                    fatal_report::arm();
                    std::atexit(print_detail);
                    dos_inject_fault(c.fault, "albo.dat");
                    load_register();
                    std::exit(9);
                },
                testing::ExitedWithCode(0),
                std::string("/albo\\.dat: cannot be saved: ") + c.reason +
                    "\n(.|\n)*detail=albo.dat\nscreen: \\[Error opening file\\.\\]");
        }
        // Restoring write access before the checks lets the next case and the final load below
        // save again.
        c.undo();
        EXPECT_EQ(current.read("albo.dat"), saved);
        EXPECT_EQ(files(), (std::vector<std::string>{"albo.dat", "hiscore.dat"}));
    }
    // A folder that takes the register loads it as before.
    load_register();
    EXPECT_EQ(g_register_count, 3);
    EXPECT_EQ(files(), (std::vector<std::string>{"albo.dat", "hiscore.dat"}));
}

TEST_F(CareerFileFaultsDeathTest, ANewFileLeftAsAFolderByAnEarlierRunDoesNotBlockTheNextSave) {
    // A folder sits where a save's temporary file would go, yet both saves must still reach
    // albo.dat.
    fs::create_directory(current.path() / "albo.dat.new");
    g_surgeons[1].money = 4321;
    // Two saves with different money: the 1234 read back shows that the later save also got past
    // the folder, not only the first.
    save_register();
    g_surgeons[1].money = 1234;
    save_register();
    clear_register();
    load_register();
    ASSERT_EQ(g_register_count, 3);
    EXPECT_EQ(g_surgeons[1].money, 1234);
    EXPECT_EQ(files(), (std::vector<std::string>{"albo.dat", "albo.dat.new", "hiscore.dat"}));
}

TEST_F(CareerFileFaultsDeathTest, AFifoInPlaceOfACareerFileGivesTheErrorAtOnce) {
    for (const char* file : {"albo.dat", "hiscore.dat"}) {
        fs::remove(current.path() / file);
        // Each career file becomes a FIFO with no writer, so an open that waits on it would block.
        ASSERT_EQ(mkfifo((current.path() / file).c_str(), 0600), 0);
    }
    EXPECT_EXIT(
        {
            fatal_report::arm();
            std::atexit(print_detail);
            alarm(20);  // opened before it is looked at, a FIFO waits for a writer
            load_register();
            std::exit(9);
        },
        testing::ExitedWithCode(0), "detail=albo.dat\n(.|\n)*Error opening file\\.");
    EXPECT_EXIT(
        {
            fatal_report::arm();
            std::atexit(print_detail);
            alarm(20);
            load_hall_of_fame();
            std::exit(9);
        },
        testing::ExitedWithCode(0), "detail=hiscore.dat\n(.|\n)*Error opening file\\.");
    // The failed loads leave the FIFO where it was instead of writing a file over it.
    EXPECT_TRUE(fs::is_fifo(current.path() / "albo.dat"));
}
