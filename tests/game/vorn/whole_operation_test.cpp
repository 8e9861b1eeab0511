// A whole operation from the title to its outcome, as a player plays it:
// a new surgeon registers, picks the first patient, watches the films,
// operates in the city (every Idea caught, solved with the cheat key and
// placed on its stand; the map's cheat move shortens the long ways), sees
// the outcome and the hall of fame, and leaves the program.
//
// The input is written as the game goes by a pilot that watches the game
// from the platform's pump (vorn itself, run inside a child of this test),
// and kept as an input script. vorn is then run twice on that script: both
// runs show the same frames and leave the same register and hall of fame,
// the ones the pilot's run left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "demo/archive_writer.h"
#include "demo/demo_drive.h"
#include "demo/demo_patients.h"
#include "game/career/career_records.h"
#include "game/career/patients.h"
#include "game/screen/input.h"
#include "game/screen/tick.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/idea_records.h"
#include "game/vorn/play_cycle.h"
#include "game/world/ideas/ideas.h"
#include "game/world/ideas/inventory.h"
#include "game/world/play/frame_loop.h"
#include "game/world/play/laboratory.h"
#include "game/world/play/map_screen.h"
#include "game/world/play/operation_end.h"
#include "platform/vga_screen.h"
#include "tests/game/vorn/operation_pilot.h"

namespace {

using namespace operation_pilot;

const std::filesystem::path kRoot = std::filesystem::path(DALVEK_BINARY_DIR) / "whole_operation";
constexpr const char* kSurgeon = "ROSSI";

// ---- the pilot ----

enum class Phase {
    kTitle,
    kToTheRegister,
    kRegistering,
    kToThePatients,
    kChoosing,
    kHunting,
    kMapToAnIdea,
    kSolving,
    kToTheDoor,
    kMapToTheDoor,
    kOpeningTheDoor,
    kEntering,
    kToTheRoom,
    kPlacing,
    kToTheWayOut,
    kOpeningTheWayOut,
    kLeaving,
    kOutcome,
    kToTheHallOfFame,
    kHallOfFame,
    kQuitting,
    kDone,
};

const char* phase_name(Phase p) {
    static const char* const kNames[] = {
        "title",       "to the register", "registering",     "to the patients",     "choosing",  "hunting",
        "map to an Idea", "solving",      "to the door",     "map to the door",     "opening the door",
        "entering",    "to the room",     "placing",         "to the way out",      "opening the way out",
        "leaving",     "outcome",         "to the hall of fame", "hall of fame",     "quitting",  "done"};
    return kNames[static_cast<int>(p)];
}

struct Pilot : OperationPilot {
    Phase phase = Phase::kTitle;
    Streets streets;
    int idea = -1;
    DoorPlace door;
    int entry_room = -1;
    int placed = 0;
    bool monitor_seen = false;  // a monitor screen's buttons were on the screen
};

Pilot* g_pilot = nullptr;

void enter(Phase next) {
    enter_phase(phase_name(next));
    g_pilot->phase = next;
}

int nearest_agent_slot() { return nearest_wandering_agent(); }

// The map's cheat move to a point: Tab, a first-button click where the
// point lies on the map, Tab; true when done (the map closed again).
bool move_by_map(Point to) {
    Pilot& p = *g_pilot;
    switch (p.map_step) {
        case 0:
            release_all();
            tap(kScanTab, 1);
            p.map_step = 1;
            return false;
        case 1: {
            // Open, and drawn at least once.
            if (!screen_up(kGameModeMapScreen, "the map did not open")) return false;
            int mx = 0, my = 0;
            world_to_map(current_map_scale(), to.x, to.z, &mx, &my);
            const LayoutRect& w = g_panel_layout.view_window;
            capture();
            schedule(click_at(300, w.x + mx, w.y + my) + "at 900 capture\nat 1000 tap TAB\n");
            p.map_step = 2;
            return false;
        }
        default:
            return g_game_mode != kGameModeMapScreen;
    }
}

// The laboratory object or screen actions, then the city's.
void pilot_pass() {
    Pilot& p = *g_pilot;
    learn_turns();
    if (in_phase_ms() > 60000 && p.phase != Phase::kChoosing) fail("no way on");
    switch (p.phase) {
    case Phase::kTitle:
        if (laboratory_settled()) {
            capture();
            enter(Phase::kToTheRegister);
        }
        break;
    case Phase::kToTheRegister:
        if (click_lab_object(kRegisterTag)) {
            // The first free row, the name, Enter, then OK.
            schedule(click_at(7000, 200, 124) + "at 8500 tap R\nat 8650 tap O\nat 8800 tap S\nat 8950 tap S\n"
                     "at 9100 tap I\nat 9600 tap ENTER\nat 12500 capture\n" + click_at(13000, 532, 445) +
                     "at 15000 mouse 320 240\n");
            enter(Phase::kRegistering);
        }
        break;
    case Phase::kRegistering:
        if (!in_the_laboratory()) break;
        if (current_surgeon_slot() < 0 || std::string(g_surgeons[current_surgeon_slot()].name) != kSurgeon)
            fail("no surgeon registered");
        enter(Phase::kToThePatients);
        break;
    case Phase::kToThePatients:
        if (click_lab_object(kPatientsTag)) {
            // The first patient, then START: the films and the city follow.
            schedule("at 6500 capture\n" + click_at(7000, 300, 124) + "at 8000 capture\n" +
                     click_at(8500, 532, 445) + "at 12000 capture\nat 24000 capture\n");
            enter(Phase::kChoosing);
        }
        break;
    case Phase::kChoosing:
        if (g_game_mode == kGameModeCity && g_city != nullptr && !g_in_laboratory) {
            capture();
            p.streets.make();
            p.last_place = here();
            p.note("patient " + std::to_string(g_selected_patient) + ", " + std::to_string(g_idea_count) +
                   " Ideas, " + std::to_string(g_scan_charges) + " scan charges");
            enter(Phase::kHunting);
        } else if (in_phase_ms() > 60000) {
            fail("no city");
        }
        break;
    case Phase::kHunting: {
        int idea = selected_idea();
        if (idea >= 0) {
            release_all();
            p.idea = idea;
            p.note("caught Idea " + std::to_string(idea));
            capture();
            enter(Phase::kSolving);
            if (!g_ideas[idea].solved) {
                tap(kScanF4, 100);
                tap(kScanX, 700);
                tap(kScanF3, 1300);
            }
            break;
        }
        int slot = nearest_agent_slot();
        if (slot < 0) {
            release_all();
            break;
        }
        const IdeaAgent& a = g_idea_agents[slot];
        Point target{a.position[0], a.position[2]};
        if (distance(here(), target) > 30.0f && g_scan_charges > 1) {
            p.note("to the Idea of agent " + std::to_string(slot) + " by the map");
            enter(Phase::kMapToAnIdea);
            move_by_map(target);
            break;
        }
        if (shake_loose() || unstick()) break;
        walk_to(p.streets.next_step(here(), target), 0.3f, true);
        break;
    }
    case Phase::kMapToAnIdea: {
        int slot = nearest_agent_slot();
        Point target = here();
        if (slot >= 0) target = {g_idea_agents[slot].position[0], g_idea_agents[slot].position[2]};
        if (move_by_map(target)) {
            p.last_place = here();
            enter(Phase::kHunting);
        }
        break;
    }
    case Phase::kSolving:
        if (g_ideas[p.idea].solved && g_game_mode == kGameModeCity && in_phase_ms() > 1500) {
            p.door = door_of(g_ideas[p.idea].apartment);
            if (p.door.building == nullptr) fail("the Idea has no apartment");
            enter(Phase::kToTheDoor);
        } else if (in_phase_ms() > 6000) {
            fail("the Idea was not solved");
        }
        break;
    case Phase::kToTheDoor: {
        Point at = here();
        if (distance(at, p.door.before_door) > 30.0f && g_scan_charges > 0) {
            p.note("to the door by the map");
            enter(Phase::kMapToTheDoor);
            move_by_map(p.door.before_door);
            break;
        }
        if (shake_loose() || unstick()) break;
        if (before_the_door(p.streets, p.door.before_door, p.door.door_out)) {
            release_all();
            capture();
            enter(Phase::kOpeningTheDoor);
        }
        break;
    }
    case Phase::kMapToTheDoor:
        if (move_by_map(p.door.before_door)) {
            p.last_place = here();
            enter(Phase::kToTheDoor);
        }
        break;
    case Phase::kOpeningTheDoor:
        if (dragged_open(2000, "no door leaf under the pointer")) enter(Phase::kEntering);
        break;
    case Phase::kEntering:
        if (g_game_mode == kGameModeRooms && !g_in_laboratory && g_current_apartment != nullptr) {
            release_all();
            p.entry_room = g_current_room;
            capture();
            enter(Phase::kToTheRoom);
            break;
        }
        walk_on_through({-p.door.door_out.x, -p.door.door_out.z}, "the doorway did not lead in");
        break;
    case Phase::kToTheRoom:
    case Phase::kToTheWayOut: {
        if (g_game_mode != kGameModeRooms) fail("left the apartment on the way");
        int target = p.phase == Phase::kToTheRoom ? g_ideas[p.idea].room : p.entry_room;
        if (g_current_room == target) {
            release_all();
            enter(p.phase == Phase::kToTheRoom ? Phase::kPlacing : Phase::kOpeningTheWayOut);
            break;
        }
        Point door{};
        int wall = -1;
        if (!opening_toward(target, &door, &wall)) fail("no way to room " + std::to_string(target));
        if (shake_loose() || unstick()) break;
        walk_through_opening(door, wall);
        break;
    }
    case Phase::kPlacing: {
        if (g_ideas[p.idea].placed) {
            idea_placed(p.idea, &p.placed);
            enter(p.placed == g_idea_count ? Phase::kOutcome : Phase::kToTheWayOut);
            break;
        }
        if (p.button_down) {
            action_button(false);
            break;
        }
        Clump* found = empty_stand_in(g_current_apartment->room_scenes[g_current_room]);
        if (found == nullptr) fail("no empty stand in the Idea's room");
        RwV3d at = clump_middle(found);
        if (!face({at.x - here().x, at.z - here().z}, 3.0f)) break;
        int sx = 0, sy = 0;
        if (!find_on_screen(g_current_scene, [](Clump* c) { return RwGetClumpTag(c) / 1000 == 5; }, &sx, &sy)) {
            // Something stands between: closer, to 2.2 before it.
            Point stand{at.x, at.z}, from = here();
            float d = distance(from, stand);
            if (d < 2.4f) {
                if (in_phase_ms() > 20000) fail("the stand is not in view");
                break;
            }
            if (shake_loose() || unstick()) break;
            walk_to({stand.x + (from.x - stand.x) / d * 2.2f, stand.z + (from.z - stand.z) / d * 2.2f}, 0.2f, false);
            break;
        }
        release_all();
        mouse(sx, sy);
        action_button(true);
        break;
    }
    case Phase::kOpeningTheWayOut: {
        if (p.map_step == 0) {
            Point before = before_the_front_door();
            if (shake_loose() || unstick()) break;
            if (walk_to(before, 0.2f, false) && face({0.0f, 1.0f}, 1.0f)) {
                release_all();
                p.map_step = 1;
            }
            break;
        }
        if (dragged_open(20000, "no front door under the pointer")) enter(Phase::kLeaving);
        break;
    }
    case Phase::kLeaving:
        if (g_game_mode == kGameModeCity) {
            release_all();
            p.last_place = here();
            enter(Phase::kHunting);
            break;
        }
        walk_on_through({0.0f, 1.0f}, "the front door did not lead out");
        break;
    case Phase::kOutcome:
        if (laboratory_back("at 1500 tap SPACE\nat 2200 capture\n")) {
            capture();
            enter(Phase::kToTheHallOfFame);
        }
        break;
    case Phase::kToTheHallOfFame:
        if (click_lab_object(kHallOfFameTag)) {
            schedule("at 13000 capture\n" + click_at(13500, 320, 445) + "at 15500 mouse 320 240\n");
            enter(Phase::kHallOfFame);
        }
        break;
    case Phase::kHallOfFame:
        if (!in_the_laboratory()) break;
        if (!p.monitor_seen) fail("the hall of fame did not open");
        // Esc and yes, then a key for the credits' last picture.
        schedule("at 500 tap ESC\nat 1500 tap Y\nat 14000 capture\nat 15000 tap ENTER\nat 20000 tap ENTER\n");
        enter(Phase::kQuitting);
        break;
    case Phase::kQuitting:
    case Phase::kDone:
        break;
    }
}

// A monitor screen (register, patients, hall of fame) is up: its buttons
// fill the bottom band, where the laboratory's full view leaves black.
bool monitor_buttons_shown() {
    const uint8_t* screen = vga_page_pixels(vga_display_page());
    if (screen == nullptr || vga_width() < 640 || vga_height() < 480) return false;
    const uint8_t* row = screen + 445 * vga_width();
    for (int x = 1; x < 640; ++x)
        if (row[x] != row[0]) return true;
    return false;
}

void pilot_pump() {
    Pilot& p = *g_pilot;
    if (p.phase == Phase::kDone) return;
    if (p.phase == Phase::kHallOfFame && monitor_buttons_shown()) p.monitor_seen = true;
    if (!pass_due()) return;
    if (p.phase == Phase::kQuitting) {
        enter(Phase::kDone);
        return;
    }
    p.events.clear();
    pilot_pass();
    hand_in_events();
}

// The demo drive, but the first patient's operation is a short one: two
// Ideas (as the demo's first patient has), a new one wandering in every
// few seconds. Everything else is the demo's own files.
void prepare_data_drive(const std::filesystem::path& drive) {
    namespace fs = std::filesystem;
    const fs::path demo = fs::path(DALVEK_BINARY_DIR) / "demo_drive" / "dalvek";
    fs::remove_all(drive);
    fs::create_directories(drive / "dalvek");
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(demo)) {
        fs::path to = drive / "dalvek" / fs::relative(e.path(), demo);
        if (e.is_directory()) {
            fs::create_directories(to);
        } else if (e.path().filename() != "paz.lib") {
            std::error_code linked;
            fs::create_hard_link(e.path(), to, linked);
            if (linked) fs::copy_file(e.path(), to);
        }
    }

    DemoDrive patients;
    add_demo_patients(patients);
    std::vector<ArchiveMember>& paz = patients.archives[kArchivePaz];
    std::erase_if(paz, [](const ArchiveMember& m) { return m.name == "diff0.cfg"; });
    std::vector<std::string> lines = demo_operation_lines(0);
    // Lines 1 and 6 of the values: the number of Ideas and the seconds
    // between wandering Ideas.
    auto value_line = [&lines](int n) -> std::string& {
        int seen = 0;
        for (std::string& line : lines)
            if (line[0] != '#' && ++seen == n) return line;
        fail("no value " + std::to_string(n));
    };
    value_line(1) = "2       # Ideas";
    value_line(6) = "6       # seconds between wandering Ideas";
    demo_add_text_member(patients, kArchivePaz, "diff0.cfg", lines);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!build_archive(paz, &bytes, &error)) fail("paz.lib: " + error);
    std::ofstream(drive / "dalvek" / "lib" / "paz.lib", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const VornRun kRun = {kRoot / "drive", 0, true, 600};

[[noreturn]] void play_with_the_pilot(const std::filesystem::path& folder) {
    static Pilot pilot;
    g_pilot = &pilot;
    run_vorn_with_the_pilot(pilot, kRoot, folder, kRun, pilot_pump);
}

}  // namespace

TEST(WholeOperation, ANewSurgeonOperatesTheFirstPatientAndTheSameScriptPlaysTheSameTwice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path pilot_folder = kRoot / "pilot";
    prepare_data_drive(kRoot / "drive");
    prepare_game_folder(pilot_folder);
    std::filesystem::remove(kRoot / "script.txt");
    ASSERT_EXIT(play_with_the_pilot(pilot_folder), testing::ExitedWithCode(0), "");
    ASSERT_TRUE(std::filesystem::exists(kRoot / "script.txt"));
    std::string story = read_file(kRoot / "pilot.txt");
    ASSERT_NE(story.find("placed Idea"), std::string::npos) << story;

    // Twice on the same script, side by side: the same frames and files.
    const std::filesystem::path runs[2] = {kRoot / "first", kRoot / "second"};
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        prepare_game_folder(runs[i]);
        children[i] = start_replay(runs[i], kRoot / "script.txt", kRun);
    }
    for (int i = 0; i < 2; ++i) EXPECT_EQ(finish_replay(children[i]), 0) << read_file(runs[i] / "output.txt");
    std::vector<std::string> first = frames_of(runs[0]), second = frames_of(runs[1]);
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(first.size(), second.size());
    std::vector<std::string> pilots = frames_of(pilot_folder);
    EXPECT_EQ(pilots.size(), first.size());
    for (size_t i = 0; i < first.size() && i < second.size() && i < pilots.size(); ++i) {
        EXPECT_TRUE(first[i] == second[i]) << "frame " << i + 1;
        EXPECT_TRUE(first[i] == pilots[i]) << "frame " << i + 1;
    }
    for (const char* file : {"albo.dat", "hiscore.dat"}) {
        std::string pilots = read_file(pilot_folder / file);
        EXPECT_FALSE(pilots.empty()) << file;
        EXPECT_EQ(read_file(runs[0] / file), pilots) << file;
        EXPECT_EQ(read_file(runs[1] / file), pilots) << file;
    }

    // What the files hold: the surgeon's survival and fee, and the hall of
    // fame's new entry.
    int slot = registered_slot(runs[1], kSurgeon);
    ASSERT_GE(slot, 0);
    const SurgeonRecord& s = g_surgeons[slot];
    EXPECT_EQ(s.operated, 1);
    EXPECT_EQ(s.survived, 1);
    EXPECT_EQ(s.died, 0);
    EXPECT_EQ(s.status[1], kPatientSurvived);
    EXPECT_EQ(s.money, 1200);   // the first patient's fee, times the Student's level 1
    int rows = load_hall_of_fame();
    EXPECT_GE(rows, 1);
    bool listed = false;
    for (int i = 0; i < rows; ++i)
        listed = listed || (std::string(g_hall_of_fame[i].name) == kSurgeon && g_hall_of_fame[i].money == s.money);
    EXPECT_TRUE(listed);
}
