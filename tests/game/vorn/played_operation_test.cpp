// A whole operation won by play, without cheats, on the demo drive as it
// ships: a new surgeon registers, picks the first patient and operates as
// a person can; or, for a later patient, a surgeon of its level (written
// into the register as a promotion leaves one) is chosen on the register
// screen and the patient's row found in the scrolled list. The pilot
// (pilot_pass.h and the phases' files beside it) walks by keys and the
// mouse and senses only what a player does (pilot_senses.h says what);
// it solves each puzzle as puzzle_eye.h says.
//
// Its input is kept as a script; vorn replayed on that script shows the
// same frames. The first patient in one epoch (one city) by default;
// DALVEK_PLAYED_EPOCHS=n plays n epochs and DALVEK_PLAYED_PATIENTS a comma
// list of patients, each in every epoch (scripts/test plays the first in
// ten and one of each later level in five, in the optimised build). One
// more run plays the first patient with monsters coming often.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_drive.h"
#include "demo/demo_patients.h"
#include "game/career/career_outcome.h"
#include "game/career/career_records.h"
#include "game/shell/archives.h"
#include "tests/game/vorn/operation_pilot.h"
#include "tests/game/vorn/pilot_pass.h"

namespace {

using namespace played_pilot;

std::filesystem::path g_root;

const std::string kDemoDrive = DALVEK_BINARY_DIR "/demo_drive";

// The demo drive, the epoch's clock; no cheats.
VornRun run_of(const std::string& drive, long epoch) { return {drive, epoch, false, 1800}; }

[[noreturn]] void play_with_the_pilot(const std::filesystem::path& folder, const VornRun& run, int patient) {
    static Pilot pilot;
    pilot.patient = patient;
    g_pilot = &pilot;
    run_vorn_with_the_pilot(pilot, g_root, folder, run, pilot_pump);
}

int epochs_to_play() {
    const char* text = std::getenv("DALVEK_PLAYED_EPOCHS");
    int n = text != nullptr ? std::atoi(text) : 1;
    return n < 1 ? 1 : n;
}

// A run: the patient's list position and the epoch's index k.
struct PlayedRun {
    int patient = 0;
    int k = 0;
};

void PrintTo(const PlayedRun& r, std::ostream* out) { *out << "patient " << r.patient << ", k = " << r.k; }

constexpr int kLastPatient = 63;

// The patients of DALVEK_PLAYED_PATIENTS ("0,18,38"; 0 when unset); false
// with the reason when the list is not a list of patients.
bool patients_to_play(std::vector<int>* patients, std::string* error) {
    patients->clear();
    const char* text = std::getenv("DALVEK_PLAYED_PATIENTS");
    if (text == nullptr) {
        patients->push_back(0);
        return true;
    }
    std::string list = text;
    size_t at = 0;
    for (;;) {
        size_t comma = list.find(',', at);
        std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        bool digits = !item.empty() && item.size() <= 2 &&
                      std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || std::stoi(item) > kLastPatient) {
            *error = "DALVEK_PLAYED_PATIENTS=\"" + list + "\": \"" + item + "\" is not a patient's number 0 to " +
                     std::to_string(kLastPatient) + " (a comma list, such as 0,18,38)";
            return false;
        }
        patients->push_back(std::stoi(item));
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

// Every patient in every epoch; one run of patient -1 when the list is
// bad, which fails with the reason.
std::vector<PlayedRun> runs_to_play() {
    std::vector<int> patients;
    std::string error;
    if (!patients_to_play(&patients, &error)) return {{-1, 0}};
    std::vector<PlayedRun> runs;
    for (int patient : patients)
        for (int k = 0; k < epochs_to_play(); ++k) runs.push_back({patient, k});
    return runs;
}

// The surgeon a player who reached the patient would be: promoted to the
// patient's level, having saved, at each level below it, as many of its
// first patients as a promotion asks, and none of this level yet (a
// promotion starts its counts again). Written into the game folder's
// register by the game's own writer; the first patient is a new surgeon's,
// who registers on the register screen.
void register_the_surgeon(const std::filesystem::path& folder, int patient) {
    if (patient == 0) return;
    dos_map_drive(3, folder.string());
    dos_set_drive(3);
    clear_register();
    SurgeonRecord& surgeon = g_surgeons[0];
    std::snprintf(surgeon.name, sizeof surgeon.name, "%s", kSurgeon);
    surgeon.in_use = 1;
    const int level = demo_patient_level(patient);
    surgeon.level = static_cast<int16_t>(level);
    for (int n = 0, of_level = 0; n < patient; ++n) {
        if (n > 0 && demo_patient_level(n) != demo_patient_level(n - 1)) of_level = 0;
        const int at = demo_patient_level(n);
        if (at < level && of_level++ < kPromotionSurvivals[at]) {
            surgeon.status[n + 1] = kPatientSurvived;
            ++surgeon.operated;
            ++surgeon.survived;
        }
    }
    save_register();
}

// The figures of the pilot's last note on the operation.
struct Played {
    int seconds = -1, strikes = -1, thrown = -1, obliterated = -1, met = -1, map_looks = -1;
};

// The pilot plays the run (its folder, script and notes under root), the
// script is replayed, and the two must show the same frames and leave the
// same register, with the surgeon alive in it. The pilot's figures go to
// *played.
void play_and_replay(const std::filesystem::path& root, const VornRun& run, int patient, Played* played) {
    g_root = root;
    std::filesystem::create_directories(g_root);
    const std::filesystem::path pilot_folder = g_root / "pilot";
    // The sound runs (on a card that plays into nothing) for the pilot to
    // hear the monsters by.
    prepare_game_folder(pilot_folder, true);
    register_the_surgeon(pilot_folder, patient);
    const int survived_before = patient == 0 ? 0 : g_surgeons[0].survived;
    std::filesystem::remove(g_root / "script.txt");
    std::filesystem::remove(g_root / "pilot.txt");
    ASSERT_EXIT(play_with_the_pilot(pilot_folder, run, patient), testing::ExitedWithCode(0), "");
    std::string story = read_file(g_root / "pilot.txt");
    size_t summary = story.rfind("operation:");
    ASSERT_NE(summary, std::string::npos) << story;
    std::printf("epoch %ld: %s", run.epoch, story.substr(summary).c_str());
    Played& p = *played;
    ASSERT_EQ(std::sscanf(story.c_str() + summary,
                          "operation: %d s on the clock, struck %d times, %d amulets thrown, %d monsters obliterated "
                          "of %d met, %d map looks",
                          &p.seconds, &p.strikes, &p.thrown, &p.obliterated, &p.met, &p.map_looks),
              6)
        << story.substr(summary);

    const std::filesystem::path replay = g_root / "replay";
    prepare_game_folder(replay, true);
    register_the_surgeon(replay, patient);
    EXPECT_EQ(finish_replay(start_replay(replay, g_root / "script.txt", run)), 0) << read_file(replay / "output.txt");
    std::vector<std::string> pilots = frames_of(pilot_folder), replayed = frames_of(replay);
    EXPECT_GT(pilots.size(), 5u);
    EXPECT_EQ(pilots.size(), replayed.size());
    for (size_t i = 0; i < pilots.size() && i < replayed.size(); ++i)
        EXPECT_TRUE(pilots[i] == replayed[i]) << "frame " << i + 1;
    EXPECT_EQ(read_file(replay / "albo.dat"), read_file(pilot_folder / "albo.dat"));

    // The surgeon survived the operation.
    int slot = registered_slot(replay, kSurgeon);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(g_surgeons[slot].survived, survived_before + 1);
    EXPECT_EQ(g_surgeons[slot].status[patient + 1], kPatientSurvived);
    EXPECT_EQ(g_surgeons[slot].died, 0);
}

// The demo drive with the first patient's operation file edited: a
// monster chance of one in three a roll, every ten seconds.
void monsters_often(DemoDrive& drive) {
    std::vector<std::string> lines = demo_operation_lines(0);
    for (std::string& line : lines)
        if (line.find("# monster chance per roll") != std::string::npos) line = "0.33    # monster chance per roll";
    std::erase_if(drive.archives[kArchivePaz], [](const ArchiveMember& m) { return m.name == "diff0.cfg"; });
    demo_add_text_member(drive, kArchivePaz, "diff0.cfg", lines);
}

}  // namespace

class PlayedOperation : public testing::TestWithParam<PlayedRun> {};

// Epochs a day apart: each its own city, Ideas and monsters.
TEST_P(PlayedOperation, ASurgeonWinsThePatientByPlayAndTheScriptReplays) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<int> patients;
    std::string error;
    ASSERT_TRUE(patients_to_play(&patients, &error)) << error;
    const PlayedRun& r = GetParam();
    const long epoch = 820454400L + 86400L * r.k;
    Played played;
    play_and_replay(std::filesystem::path(DALVEK_BINARY_DIR) / "played_operation" / ("p" + std::to_string(r.patient)) /
                        std::to_string(epoch),
                    run_of(kDemoDrive, epoch), r.patient, &played);
}

INSTANTIATE_TEST_SUITE_P(Epochs, PlayedOperation, testing::ValuesIn(runs_to_play()),
                         [](const testing::TestParamInfo<PlayedRun>& info) {
                             return info.param.patient < 0 ? std::string("bad_patient_list")
                                                           : "p" + std::to_string(info.param.patient) + "_k" +
                                                                 std::to_string(info.param.k);
                         });

// The first patient with monsters coming often: the pilot meets them by
// sight and by their near sound, throws the amulet at them, and still
// wins.
TEST(PlayedOperationWithMonsters, ThePilotMeetsThemWithTheAmuletAndStillWins) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path root = std::filesystem::path(DALVEK_BINARY_DIR) / "played_operation" / "monsters";
    std::filesystem::remove_all(root / "drive");
    ASSERT_TRUE(build_demo_drive((root / "drive").string(), "", monsters_often));
    Played played;
    play_and_replay(root, run_of((root / "drive").string(), 820454400L), 0, &played);
    if (HasFatalFailure()) return;
    EXPECT_GE(played.met, 1);
    EXPECT_GE(played.thrown, 1);
    EXPECT_GE(played.obliterated, 1);
}

// DALVEK_PLAYED_PATIENTS: a comma list of patients' numbers, anything else
// refused with the reason.
TEST(PlayedOperationPatients, TheListIsReadOrRefused) {
    const char* before = std::getenv("DALVEK_PLAYED_PATIENTS");
    const std::string kept = before != nullptr ? before : "";
    struct Case {
        const char* text;  // nullptr: unset
        std::vector<int> patients;  // empty: refused
    };
    const Case cases[] = {
        {nullptr, {0}},       {"0", {0}},   {"18,28,37", {18, 28, 37}}, {"63", {63}}, {"", {}},
        {"64", {}},           {"-1", {}},   {"6,", {}},                 {",6", {}},   {"6,,12", {}},
        {"6 ,12", {}},        {"six", {}},  {"018", {}},
    };
    for (const Case& c : cases) {
        if (c.text == nullptr) unsetenv("DALVEK_PLAYED_PATIENTS");
        else setenv("DALVEK_PLAYED_PATIENTS", c.text, 1);
        std::vector<int> patients;
        std::string error;
        const bool read = patients_to_play(&patients, &error);
        EXPECT_EQ(read, !c.patients.empty()) << (c.text ? c.text : "unset");
        if (read) EXPECT_EQ(patients, c.patients) << c.text;
        else EXPECT_NE(error.find(std::string("DALVEK_PLAYED_PATIENTS=\"") + c.text + "\""), std::string::npos) << error;
    }
    if (before != nullptr) setenv("DALVEK_PLAYED_PATIENTS", kept.c_str(), 1);
    else unsetenv("DALVEK_PLAYED_PATIENTS");
}
