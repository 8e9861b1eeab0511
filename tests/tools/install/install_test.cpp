/*
 * Tests the install tool: the check of the typed target directory, the file list per processor
 * build, the progress figures, copy with verify, preparation of the destination, and whole keyed
 * runs of install_main. The InstallTest fixture fills a temporary folder with every listed source
 * file under DALVEK, each holding "contents of" and its own name. It maps that folder as D: and a
 * second one as C:, and makes C: current. Keyed tests script their key presses before calling
 * install_main, then read the results back from the host folder. TearDown puts back the default
 * copy allocator and the drive table.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_modes.h"
#include "kits/graphics/gfx_pages.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/tool_test_support.h"
#include "tools/install/copy_verify.h"
#include "tools/install/destination.h"
#include "tools/install/install_list.h"
#include "tools/install/install_program.h"
#include "tools/install/target_directory.h"
#include "tools/tui/text_mode.h"

namespace fs = std::filesystem;

namespace {

TEST(TargetDirectory, NamesAreCheckedAndTheTrailingBackslashDropped) {
    // A drive letter from C to Z with a backslash and at least one name is accepted, in either
    // case. A, B, a digit, a missing backslash or the bare root are refused. One trailing
    // backslash is dropped.
    struct Case {
        const char* typed;
        bool valid;
        const char* target;
    } cases[] = {
        {"c:\\dalvek\\", true, "c:\\dalvek"},
        {"C:\\DALVEK", true, "C:\\DALVEK"},
        {"z:\\a\\b\\c", true, "z:\\a\\b\\c"},
        {"C:DALVEK", false, ""},
        {"A:\\DALVEK", false, ""},
        {"b:\\DALVEK", false, ""},
        {"C:\\", false, ""},
        {"C:", false, ""},
        {"1:\\DALVEK", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string target;
        EXPECT_EQ(parse_target_directory(c.typed, &target), c.valid);
        // The target is only compared for accepted names.
        if (c.valid) {
            EXPECT_EQ(target, c.target);
        }
    }
}

// Only steps 3 and 4 differ by build. A null installed_as keeps the source name, as the
// whole-install test assumes.
TEST(InstallList, TheProcessorBuildChoosesStepsThreeAndFour) {
    EXPECT_STREQ(install_file(3, kCpuPentium).source, "intropen.exe");
    EXPECT_STREQ(install_file(3, kCpuPentium).installed_as, "intro.exe");
    EXPECT_STREQ(install_file(4, kCpuPentium).source, "vornpen.exe");
    EXPECT_STREQ(install_file(4, kCpuPentium).installed_as, "vorn.exe");
    EXPECT_STREQ(install_file(4, kCpu486).source, "vorn486.exe");
    EXPECT_STREQ(install_file(1, kCpu486).source, "dalvek.bat");
    EXPECT_EQ(install_file(1, kCpu486).installed_as, nullptr);
    EXPECT_STREQ(install_file(20, kCpuPentium).source, "setup.pif");
}

// Every source file of the list with its name as contents, on a CD folder
// mapped as D:; the hard disk is C:.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        start_tool_test();
        // Both builds are written, so D: holds every file that either build asks for. Names shared
        // by the builds are only rewritten with the same contents.
        for (InstallCpu cpu : {kCpu486, kCpuPentium})
            for (int step = 1; step <= kInstallSteps; ++step) {
                const char* name = install_file(step, cpu).source;
                // The contents name the source, so a renamed copy shows which file it came from.
                cd.write(std::string("DALVEK/") + name, std::string("contents of ") + name);
            }
        use_drive('C', disk.str());
        use_drive('D', cd.str());
        make_current('C');
    }
    void TearDown() override {
        // Some tests install their own allocator; resetting it here keeps it out of later tests.
        copy_set_allocator(nullptr);
        dos_init_drives();
    }
    // disk is mapped as C: and cd as D:. Both are removed when the fixture is destroyed.
    TempFolder disk, cd;
};

TEST_F(InstallTest, ProgressOfStepSevenShows35PercentAndTwentyCells) {
    // The figures agree with a 58-cell bar filled in proportion to 20 steps and rounded down: 7 *
    // 58 / 20 = 20.3 gives 20.
    EXPECT_EQ(progress_percent(7), 35);
    EXPECT_EQ(progress_cells(7), 20);
    EXPECT_EQ(progress_percent(20), 100);
    EXPECT_EQ(progress_cells(20), 58);
    set_text_mode();
    show_progress(7);
    EXPECT_NE(screen_row(15).find("Installation Status -  35% done"), std::string::npos);
    int cells = 0;
    // Counts the bar cells on row 17. Cell 11 is inside the bar and cell 31 is past it, so the 20
    // cells run from 11 to 30.
    for (int x = 0; x < kTextColumns; ++x)
        if (cell(x, 17).character == kCharBackground && cell(x, 17).attribute == kAttrBar) ++cells;
    EXPECT_EQ(cells, 20);
    EXPECT_EQ(cell(11, 17).character, kCharBackground);
    EXPECT_EQ(cell(31, 17).character, ' ');
}

// Every reset to text mode lets the graphics kit adopt the mode, so that
// the kit's state (page, position, open virtual page) matches the screen.
TEST_F(InstallTest, TheGraphicsKitAdoptsEveryTextModeInstallSets) {
    static InstallState state;
    install_state_init(&state);
    uint8_t pixels[16] = {};
    for (void (*reset)() : {fresh_screen, set_text_mode}) {
        // Each setting below differs from what a text-mode reset leaves, so each check can fail.
        ASSERT_EQ(GfxSetVideoMode(kGfxMode640x480), kGfxMode640x480);
        ASSERT_EQ(GfxSetActivePage(1), 0);
        GfxMoveTo(7, 9);
        int page = GfxDefineVirtualPage(pixels, sizeof pixels, 4, 4);
        GfxOpenVirtualPage(page);
        reset();
        EXPECT_EQ(GfxGetVideoMode(), kGfxModeText);
        EXPECT_EQ(GfxGetActivePage(), 0);
        EXPECT_EQ(GfxGetX(), 0);
        EXPECT_EQ(GfxGetY(), 0);
        EXPECT_EQ(GfxGetOpenVirtualPage(), 0);
        // The page is released so that the second pass can define a new one.
        GfxReleaseVirtualPage(page);
    }
    // Clears the hook that runs after text mode is set, so that it does not reach later tests.
    tui_set_after_text_mode(nullptr);
}

TEST_F(InstallTest, CopyIsVerifiedAndRenamed) {
    ASSERT_EQ(prepare_destination("C:\\GAMES\\DALVEK", 1), "");
    // An empty string means success. The copy is stored as vorn.exe but keeps the contents of
    // vornpen.exe.
    EXPECT_EQ(copy_and_verify('D', "C:\\GAMES\\DALVEK", "vornpen.exe", 4, "vorn.exe"), "");
    EXPECT_EQ(disk.read("GAMES/DALVEK/vorn.exe"), "contents of vornpen.exe");
    EXPECT_EQ(copy_and_verify('D', "C:\\GAMES\\DALVEK", "read.me", 13, nullptr), "");
    EXPECT_EQ(disk.read("GAMES/DALVEK/read.me"), "contents of read.me");
}

TEST_F(InstallTest, CopyFailuresNameTheSourceFile) {
    fs::create_directories(disk.path() / "DALVEK");
    // A missing source gives the opening error, and a missing target directory gives the creating
    // error. Both name the source file.
    EXPECT_EQ(copy_and_verify('D', "C:\\DALVEK", "missing.exe", 1, nullptr), "Error opening file missing.exe");
    EXPECT_EQ(copy_and_verify('D', "C:\\NOWHERE", "read.me", 1, nullptr), "Error creating file read.me");
}

// A zero-length source must still produce a file.
TEST_F(InstallTest, EmptyFilesAreCopied) {
    cd.write("DALVEK/read.me", "");
    fs::create_directories(disk.path() / "DALVEK");
    EXPECT_EQ(copy_and_verify('D', "C:\\DALVEK", "read.me", 13, nullptr), "");
    EXPECT_TRUE(fs::exists(disk.path() / "DALVEK/read.me"));
}

TEST_F(InstallTest, TheSourceItselfIsRefusedAsTarget) {
    // A target on the CD drive itself is refused, and the source keeps its contents.
    EXPECT_EQ(copy_and_verify('D', "D:\\dalvek", "read.me", 13, nullptr), "Error creating file read.me");
    EXPECT_EQ(cd.read("DALVEK/read.me"), "contents of read.me");
}

// counting_allocator calls g_on_allocation on exactly the second allocation. failing_allocator
// answers every request with null.
std::function<void()> g_on_allocation;
int g_allocations = 0;
void* counting_allocator(size_t size) {
    if (++g_allocations == 2 && g_on_allocation) g_on_allocation();
    return std::malloc(size);
}
void* failing_allocator(size_t) { return nullptr; }

TEST_F(InstallTest, CorruptedCopyIsDetectedByTheCompare) {
    fs::create_directories(disk.path() / "DALVEK");
    // Between the copy and the check, one byte of the copy changes.
    g_allocations = 0;
    // The rewrite keeps the length and changes one byte, so only a byte-by-byte compare can catch
    // it.
    g_on_allocation = [this] { disk.write("DALVEK/read.me", "contents of read.ma"); };
    copy_set_allocator(counting_allocator);
    EXPECT_EQ(copy_and_verify('D', "C:\\DALVEK", "read.me", 13, nullptr), "Error comparing installed file read.me");
    g_on_allocation = nullptr;
}

TEST_F(InstallTest, FailedAllocationIsAReadError) {
    fs::create_directories(disk.path() / "DALVEK");
    copy_set_allocator(failing_allocator);
    // A null from the allocator is reported as a read error.
    EXPECT_EQ(copy_and_verify('D', "C:\\DALVEK", "read.me", 13, nullptr), "Error reading file read.me");
}

TEST_F(InstallTest, DestinationChecks) {
    // Three levels that do not exist are made, the outermost first.
    EXPECT_EQ(prepare_destination("C:\\ONE\\TWO\\THREE", 1), "");
    EXPECT_TRUE(fs::is_directory(disk.path() / "ONE/TWO/THREE"));
    // 3 stands for C:, the drive made current in SetUp.
    EXPECT_EQ(dos_get_drive(), 3);  // the current drive is kept

    EXPECT_EQ(prepare_destination("E:\\DALVEK", 1), "Error accessing Hard Disk drive");
    EXPECT_EQ(prepare_destination("C:\\DALVEK", 2), "Error accessing CD Rom Disk drive");
    EXPECT_EQ(dos_get_drive(), 3);

    // A plain file named FILE stops any directory from being made below it.
    disk.write("FILE", "x");
    EXPECT_EQ(prepare_destination("C:\\FILE\\SUB", 1), "Error creating game directory on Hard Disk drive");

    fs::create_directories(disk.path() / "LOCKED");
    // 0555 leaves the folder unwritable. 0755 is restored afterwards so that TempFolder can remove
    // it.
    chmod((disk.path() / "LOCKED").c_str(), 0555);
    EXPECT_EQ(prepare_destination("C:\\LOCKED", 1), "Error writing on game directory on Hard Disk drive");
    chmod((disk.path() / "LOCKED").c_str(), 0755);
}

TEST_F(InstallTest, WholeInstallationOfThePentiumBuild) {
    // CD D: (highlighted), Pentium, the directory typed over the default,
    // Install; then the six closing boxes.
    std::vector<Key> list = {key(kScanEnter), key(kScanDown), key(kScanEnter)};
    // Six Backspaces erase the end of the default before the new path is typed. The trailing
    // backslash typed here is dropped in state.target.
    list = list + keys(kScanBackspace, 6) + text_keys("games\\dalvek\\") + std::vector<Key>{key(kScanEnter)};
    list = list + std::vector<Key>{key(kScanEnter)} + keys(kScanEnter, 6);
    script_keys(list);
    static InstallState state;
    install_state_init(&state);
    EXPECT_EQ(install_main(&state), 0);
    EXPECT_EQ(state.target, "C:\\games\\dalvek");
    // Every step's file must be found under its installed name with its source's contents.
    for (int step = 1; step <= kInstallSteps; ++step) {
        InstallFile file = install_file(step, kCpuPentium);
        std::string name = file.installed_as != nullptr ? file.installed_as : file.source;
        EXPECT_EQ(disk.read("games/dalvek/" + name), std::string("contents of ") + file.source) << name;
    }
    // The 486 build of step 4 is not copied.
    EXPECT_FALSE(fs::exists(disk.path() / "games/dalvek/vorn486.exe"));
}

TEST_F(InstallTest, ExitWithoutInstallingCopiesNothing) {
    std::vector<Key> list = {key(kScanEnter), key(kScanEnter), key(kScanEnter), key(kScanUp), key(kScanEnter),
                             key(kScanEnter)};
    script_keys(list);
    static InstallState state;
    install_state_init(&state);
    EXPECT_EQ(install_main(&state), 0);
    EXPECT_FALSE(fs::exists(disk.path() / "DALVEK"));
}

TEST_F(InstallTest, InvalidDirectoryEndsTheProgram) {
    std::vector<Key> list = {key(kScanEnter), key(kScanEnter)};
    // Twenty Backspaces clear the default. A: is refused as in the TargetDirectory cases, so
    // nothing is installed and the target stays empty.
    list = list + keys(kScanBackspace, 20) + text_keys("A:\\X") + std::vector<Key>{key(kScanEnter), key(kScanEnter)};
    script_keys(list);
    static InstallState state;
    install_state_init(&state);
    EXPECT_EQ(install_main(&state), 0);
    EXPECT_EQ(state.target, "");
}

TEST(ClosingMessages, DirectoriesOfSixteenCharactersAreCut) {
    // A 15-character directory is shown whole. A 16-character one keeps its first 15 characters
    // and gains "...".
    EXPECT_EQ(directory_line("Run SETUP from directory ", "C:\\ABCDEFGHIJKL", " to configure game"),
              "Run SETUP from directory C:\\ABCDEFGHIJKL to configure game");
    EXPECT_EQ(directory_line("Run PLAY from directory ", "C:\\ABCDEFGHIJKLM", " to play game skipping intro"),
              "Run PLAY from directory C:\\ABCDEFGHIJKL... to play game skipping intro");
}

}  // namespace
