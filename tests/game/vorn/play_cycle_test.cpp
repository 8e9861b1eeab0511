#include "game/vorn/play_cycle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "demo/demo_drive.h"
#include "engine/core/rw_texture.h"
#include "game/career/career_records.h"
#include "game/screen/system_stage.h"
#include "game/screen/tick.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/lib_archive.h"
#include "game/shell/play_state.h"
#include "game/shell/setup_files.h"
#include "game/world/city/city_geometry.h"
#include "game/world/ideas/idea_agents.h"
#include "game/world/monsters/monsters.h"
#include "game/world/monsters/shot.h"
#include "game/world/rooms/apartments.h"
#include "game/world/view/engine_start.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "tests/support/fatal_report.h"
#include "tests/support/temp_folder.h"

TEST(PlayCycle, CheatSwitch) {
    struct Case {
        std::vector<const char*> arguments;
        int cheat;
    };
    const Case cases[] = {
        {{"vorn", "-CheatsAllowed"}, 1},
        {{"vorn", "-cheatsallowed"}, 1},
        {{"vorn", "other", "-CHEATSALLOWED"}, 1},
        {{"vorn", "cheatsallowed"}, 0},
        {{"-cheatsallowed"}, 0},  // the program's own name is not an argument
        {{"vorn", "-cheatsallowedx"}, 0},
        {{"vorn", "--cheatsallowed"}, 0},
        {{"vorn", "-"}, 0},
    };
    for (const Case& c : cases) {
        g_cheat_mode = 0;
        std::vector<char*> argv;
        for (const char* a : c.arguments) argv.push_back(const_cast<char*>(a));
        scan_cheat_switch(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(g_cheat_mode, c.cheat) << c.arguments.back();
    }
}

namespace {

class PlayCycleDrive : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(build_demo_drive(drive.str(), "", edit_drive));
        clock_use_virtual(820454400);  // the title's wait passes in virtual time
        // The display driver is found in the current folder, as in the
        // game's own folder.
        std::filesystem::copy_file(DALVEK_REZ8_DRIVER, current.path() / "REZ8DDOS.rwd");
        dos_map_drive(3, current.str());
        dos_set_drive(3);
        dos_map_drive(4, drive.str());
        g_data_drive = 'D';
        lib_reset_cache();
    }
    TempFolder current;  // C:, where the register is kept
    TempFolder drive;
    std::function<void(DemoDrive&)> edit_drive;  // a test's change to the demo drive
};

}  // namespace

TEST_F(PlayCycleDrive, OpensAndClosesItsStages) {
    open_play_cycle();
    EXPECT_EQ(g_stages.archives, 1);
    EXPECT_EQ(g_stages.engine, 1);
    EXPECT_EQ(g_stages.register_, 1);
    EXPECT_EQ(g_stages.system, 1);
    EXPECT_EQ(g_stages.dictionary, 1);
    EXPECT_EQ(g_stages.monsters, 1);
    EXPECT_EQ(g_stages.ideasScreen, 1);
    EXPECT_EQ(g_stages.roomTextures, 1);
    EXPECT_NE(RwFindTextureByName("parquet"), nullptr);   // the room sets, in the cycle's dictionary
    for (int i = 0; i < kArchiveCount; ++i) EXPECT_NE(archive_handle(i), 0) << archive_name(i);
    EXPECT_GE(g_scene_archive, kArchiveVsg0);
    EXPECT_LE(g_scene_archive, kArchiveVsg0 + 3);
    close_play_cycle();
    EXPECT_EQ(g_stages.archives, 0);
    EXPECT_EQ(g_stages.engine, 0);
    EXPECT_EQ(g_stages.register_, 0);
    EXPECT_EQ(g_stages.system, 0);
    EXPECT_EQ(g_stages.dictionary, 0);
    EXPECT_EQ(g_stages.monsters, 0);
    EXPECT_EQ(g_stages.ideasScreen, 0);
    EXPECT_EQ(g_stages.roomTextures, 0);
    EXPECT_EQ(g_main_camera, nullptr);   // gone with the engine
    EXPECT_TRUE(std::filesystem::exists(current.path() / "albo.dat"));  // the register is saved
    for (int i = 0; i < kArchiveCount; ++i) EXPECT_EQ(archive_handle(i), 0);
    close_play_cycle();  // nothing open: nothing to do
}

// The rooms use the cycle's textures and push a dictionary over it: closing
// the cycle's dictionary first destroys the rooms and pops theirs.
TEST_F(PlayCycleDrive, TheRoomsGoBeforeTheTexturesTheyUse) {
    open_play_cycle();
    int depth = RwGetTextureDictionaryDepth();
    g_in_laboratory = 1;
    g_current_apartment = load_apartment_record(0);
    ASSERT_EQ(build_apartment(), 0);
    ASSERT_EQ(RwGetTextureDictionaryDepth(), depth + 1);
    // Only the stages up to the dictionary are undone here.
    PlayCycleStages below = g_stages;
    below.dictionary = below.monsters = below.ideasScreen = below.roomTextures = 0;
    g_stages = PlayCycleStages{};
    g_stages.dictionary = g_stages.monsters = g_stages.ideasScreen = g_stages.roomTextures = 1;
    close_play_cycle();
    EXPECT_EQ(g_apartment_built, 0);
    for (Scene* scene : g_current_apartment->room_scenes) EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(RwGetTextureDictionaryDepth(), depth - 1);
    g_stages = below;
    close_play_cycle();
    free_apartment_record(g_current_apartment);
    g_current_apartment = nullptr;
}

// A player's next operation is the next play cycle: nothing that the last
// one left due or under way may carry over into it.
TEST_F(PlayCycleDrive, TheNextCycleStartsWithNothingOfTheLastOperationPending) {
    open_play_cycle();
    // As the last operation may end: a roll, a shot step, a flash step and
    // every blink due, a shot in flight, a flash playing, a monster coming.
    g_spawn_roll_due = g_shot_step_due = g_hit_step_due = 1;
    for (int16_t& blink : g_agent_blink_due) blink = 1;
    g_shot.flying = 1;
    g_shot.step = 3;
    g_hit_flash_on = 1;
    g_monsters[kSnake].state = kMonsterChasing;
    g_monsters[kSnake].steps_due = 2;
    g_monsters_alive = 1;
    g_idea_agents[4].state = kAgentWandering;
    g_idea_agents[4].life = 3;
    close_play_cycle();
    // What the city kept a hold of is gone with the cycle.
    g_city_fourth_texture = RwFindTextureByName("parquet");

    open_play_cycle();
    EXPECT_EQ(g_spawn_roll_due, 0);
    EXPECT_EQ(g_shot_step_due, 0);
    EXPECT_EQ(g_hit_step_due, 0);
    for (int slot = 0; slot < kIdeaAgentSlots; ++slot) EXPECT_EQ(g_agent_blink_due[slot], 0) << slot;
    EXPECT_EQ(g_shot.flying, 0);
    EXPECT_EQ(g_shot.step, 0);
    EXPECT_EQ(g_hit_flash_on, 0);
    EXPECT_EQ(g_monsters_alive, 0);
    for (const Monster& m : g_monsters) {
        EXPECT_EQ(m.state, kMonsterFree) << m.kind;
        EXPECT_EQ(m.steps_due, 0) << m.kind;
    }
    for (const IdeaAgent& agent : g_idea_agents) EXPECT_EQ(agent.state, kAgentFree);
    EXPECT_EQ(g_city_fourth_texture, nullptr);
    close_play_cycle();
}

using PlayCycleDriveDeathTest = PlayCycleDrive;

// A member that fails a stage as the cycle opens ends in its one report and
// a clean exit: what the failing stage had made so far is released too (the
// sanitizers' leak check at exit would change the exit code otherwise). The
// archives, the engine, the register and the brain film have their own tests
// below; the dictionary and the wandering Ideas' probe camera fail only when
// memory runs out, and a missing room texture set is left out.
namespace {

enum Spoil { kMissing, kEmpty, kCutShort };

struct SpoiledMember {
    const char* member;
    Spoil spoil;
    const char* screen;  // a pattern
};

const SpoiledMember kSpoiledMembers[] = {
    // The 2D system.
    {"cur.rwb", kMissing, "Error opening library\\."},
    {"PLAZA14.FGF", kCutShort, "Error loading font\\."},
    {"dalvek.pcx", kMissing, "Error opening PCX file\\."},
    // The monsters: their models, their frames, the sprites.
    {"mos.rwb", kMissing, "Error opening file\\."},
    {"mos.rwb", kEmpty, "Error opening file\\."},
    {"mos.rwb", kCutShort, "Error opening file\\."},
    {"ragno.rwv", kMissing, "Error opening file\\."},
    {"libel.rwv", kMissing, "Error opening file\\."},
    {"spr.rwb", kMissing, "Error allocating memory\\."},
    {"spr.rwb", kCutShort, "Error allocating memory\\."},
    // The Ideas screen.
    {"ideasnet.pcx", kMissing, "Error opening PCX file\\."},
};

void PrintTo(const SpoiledMember& c, std::ostream* out) {
    const char* const kSpoils[] = {"missing", "empty", "cut short"};
    *out << c.member << " " << kSpoils[c.spoil];
}

// The drive with the member missing, empty or cut to half its length.
class SpoiledDriveDeathTest : public PlayCycleDrive, public testing::WithParamInterface<SpoiledMember> {
protected:
    SpoiledDriveDeathTest() {
        edit_drive = [c = GetParam()](DemoDrive& d) {
            for (std::vector<ArchiveMember>& archive : d.archives) {
                auto named = [&c](const ArchiveMember& m) { return strcasecmp(m.name.c_str(), c.member) == 0; };
                if (c.spoil == kMissing) std::erase_if(archive, named);
                for (ArchiveMember& m : archive) {
                    if (!named(m)) continue;
                    if (c.spoil == kEmpty) m.bytes.clear();
                    if (c.spoil == kCutShort) m.bytes.resize(m.bytes.size() / 2);
                }
            }
        };
    }
};

std::string spoiled_name(const testing::TestParamInfo<SpoiledMember>& info) {
    std::string name;
    for (const char* c = info.param.member; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    const char* const kSpoils[] = {"Missing", "Empty", "CutShort"};
    return name + "_" + kSpoils[info.param.spoil];
}

}  // namespace

TEST_P(SpoiledDriveDeathTest, AFatalErrorAsTheCycleOpensReleasesWhatTheFailingStageHadMade) {
    EXPECT_EXIT(
        {
            fatal_report::arm();
            g_title_shown = 0;  // the run's first cycle, which shows the title
            open_play_cycle();
            std::exit(9);
        },
        testing::ExitedWithCode(0), std::string("screen: \\[") + GetParam().screen + "\\]");
}

INSTANTIATE_TEST_SUITE_P(PlayCycle, SpoiledDriveDeathTest, testing::ValuesIn(kSpoiledMembers), spoiled_name);

TEST_F(PlayCycleDriveDeathTest, AMissingArchiveIsFatalError19) {
    std::filesystem::remove(drive.path() / "dalvek/lib/rwb.lib");
    EXPECT_EXIT(
        {
            fatal_report::arm();
            open_play_cycle();
        },
        testing::ExitedWithCode(0), "screen: \\[Error opening library\\.\\]");
}

TEST_F(PlayCycleDriveDeathTest, AFatalErrorInsideThe2DSystemStartUndoesWhatItMade) {
    // The brain film is opened after the keyboard handler is installed.
    std::filesystem::remove(drive.path() / "dalvek/fli/brain.flc");
    EXPECT_EXIT(
        {
            fatal_report::arm();
            std::atexit([] { std::fprintf(stderr, "handler=%d\n", kbd_handler_installed() ? 1 : 0); });
            open_play_cycle();
        },
        testing::ExitedWithCode(0), "handler=0\n(.|\n)*screen: \\[Error opening FLI/FLC file\\.\\]");
}

TEST_F(PlayCycleDriveDeathTest, AFatalErrorWhileSavingTheRegisterFinishesTheTeardownOnce) {
    EXPECT_EXIT(
        {
            open_play_cycle();
            fatal_report::arm();  // the key for the report's wait comes after the title's
            std::atexit([] {
                std::fprintf(stderr, "open=%d%d%d%d%d\n", g_stages.archives, g_stages.engine, g_stages.register_,
                             g_stages.system, g_stages.dictionary);
            });
            dos_inject_fault(kDosFaultWrite, "albo.dat");  // the disk fails the save
            close_play_cycle();
            std::exit(9);  // not reached: the fatal error ends the program
        },
        testing::ExitedWithCode(0), "open=00000\n(.|\n)*screen: \\[Error opening file\\.\\]");
}

// A game folder that cannot take the register is told as the cycle opens,
// not after an operation whose result it would then lose.
TEST_F(PlayCycleDriveDeathTest, AFolderThatCannotTakeTheRegisterIsFatalError6AsTheCycleOpens) {
    EXPECT_EXIT(
        {
            fatal_report::arm();
            std::atexit([] {
                std::fprintf(stderr, "detail=%s open=%d%d%d\n", fatal_error_last_detail(), g_stages.archives,
                             g_stages.engine, g_stages.register_);
            });
            dos_inject_fault(kDosFaultWrite, "albo.dat");  // as a read-only folder or a full disk refuses it
            open_play_cycle();
            std::exit(9);
        },
        testing::ExitedWithCode(0),
        "albo\\.dat: cannot be saved: Input/output error\n(.|\n)*detail=albo.dat open=000\n"
        "screen: \\[Error opening file\\.\\]");
    EXPECT_FALSE(std::filesystem::exists(current.path() / "albo.dat"));
}

// A save that fails during the cycle fails again as the cycle closes: the
// file and the reason are told once.
TEST_F(PlayCycleDriveDeathTest, ASaveThatFailsDuringTheCycleIsToldOnce) {
    EXPECT_EXIT(
        {
            open_play_cycle();
            fatal_report::arm();
            dos_inject_fault(kDosFaultFlush, "albo.dat");
            save_register();
            std::exit(9);
        },
        testing::ExitedWithCode(0),
        testing::AllOf(testing::ContainsRegex("albo\\.dat: cannot be saved: Input/output error\n"),
                       testing::Not(testing::ContainsRegex("cannot be saved(.|\n)*cannot be saved")),
                       testing::ContainsRegex("screen: \\[Error opening file\\.\\]")));
}

TEST_F(PlayCycleDriveDeathTest, ARegisterThatCannotBeReadWholeIsFatalAndNeverSavedOver) {
    open_play_cycle();
    g_surgeons[0].in_use = 1;
    std::snprintf(g_surgeons[0].name, sizeof g_surgeons[0].name, "Anna Rossi");
    g_surgeons[1] = g_surgeons[0];
    close_play_cycle();
    const std::string saved = current.read("albo.dat");
    ASSERT_GT(saved.size(), 100u);
    EXPECT_EXIT(
        {
            fatal_report::arm();
            // The disk answers with an error in the middle of the second record.
            dos_inject_fault(kDosFaultRead, "albo.dat", static_cast<int64_t>(saved.size() * 3 / 4));
            std::atexit([] { std::fprintf(stderr, "detail=%s\n", fatal_error_last_detail()); });
            open_play_cycle();
            std::exit(9);
        },
        testing::ExitedWithCode(0), "detail=albo.dat\n(.|\n)*screen: \\[Error opening file\\.\\]");
    EXPECT_EQ(current.read("albo.dat"), saved);
}

TEST_F(PlayCycleDriveDeathTest, AFatalErrorInTheEngineStartClosesOnlyTheArchives) {
    std::filesystem::remove(current.path() / "REZ8DDOS.rwd");  // no display driver to be found
    EXPECT_EXIT(
        {
            setenv("PATH", "", 1);
            fatal_report::arm();
            std::atexit([] { std::fprintf(stderr, "archives=%d engine=%d\n", g_stages.archives, g_stages.engine); });
            open_play_cycle();
            std::exit(9);
        },
        testing::ExitedWithCode(0), "archives=0 engine=0\n(.|\n)*screen: \\[Error initializing system\\.\\]");
}
