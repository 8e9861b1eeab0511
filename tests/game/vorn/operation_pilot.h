// The harness of a pilot that plays vorn from its title on (vorn run inside
// a child of the test, the pilot in the platform's pump): its notes, the
// time in its phase, the events it scripts a pass at a time and keeps as
// an input script, its failure; the game folder, and vorn run again on
// that script as a child. Each test's pilot adds its own phases and what
// it keeps for them.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_drive.h"
#include "engine/core/rw_clump.h"
#include "game/career/career_records.h"
#include "game/shell/idea_records.h"
#include "game/shell/play_state.h"
#include "game/vorn/play_cycle.h"
#include "game/world/view/camera_modes.h"
#include "platform/dos_files.h"
#include "platform/frame_capture.h"
#include "platform/test_mode.h"
#include "platform/timer.h"
#include "tests/game/world/street_pilot.h"

namespace operation_pilot {

using namespace street_pilot;

// How vorn runs: its data drive (D:), the clock's epoch (0: the test
// mode's own), whether cheats are allowed, and how long a replay may run
// before it is killed.
struct VornRun {
    std::filesystem::path drive;
    long epoch = 0;
    bool cheats = false;
    int replay_limit_s = 600;
};

// What every operation pilot keeps; a test's pilot derives from it.
struct OperationPilot : Driver {
    std::filesystem::path root;  // the script, the notes and failed.png go here
    const char* phase_text = "title";  // every pilot starts at the title
    uint64_t last_pass_us = 0;
    uint64_t phase_started_us = 0;
    int map_step = 0;  // the step within the phase
    uint64_t pressed_us = 0;
    uint64_t lab_seen_us = 0;
    Point still_at{};
    uint64_t still_since_us = 0;
    std::vector<std::string> notes;
    std::vector<ScriptEvent> record;  // every event handed to the script

    void note(const std::string& what) {
        notes.push_back(std::to_string(now_us() / 1000) + " (" + std::to_string(std::clock() / CLOCKS_PER_SEC) +
                        " s) " + phase_text + ": " + what);
        std::ofstream out(root / "pilot.txt");
        for (const std::string& n : notes) out << n << "\n";
    }
};

inline OperationPilot* g_operation_pilot = nullptr;

// Into the next phase (by its name): the phase's clock and step, and the
// watch for standing still, start again.
inline void enter_phase(const char* name) {
    OperationPilot& p = *g_operation_pilot;
    p.note(std::string("-> ") + name);
    p.phase_text = name;
    p.phase_started_us = now_us();
    p.stuck = 0;
    p.map_step = 0;
    p.still_since_us = 0;
}

inline uint64_t in_phase_ms() { return (now_us() - g_operation_pilot->phase_started_us) / 1000; }

[[noreturn]] inline void fail(const std::string& why) {
    std::fprintf(stderr, "pilot failed: %s\n", why.c_str());
    if (g_operation_pilot != nullptr) {
        OperationPilot& p = *g_operation_pilot;
        p.note("FAILED: " + why);
        frame_capture_write_png((p.root / "failed.png").string());
        for (const std::string& n : p.notes) std::fprintf(stderr, "  %s\n", n.c_str());
    }
    std::_Exit(1);
}

// Script lines with times from now ("at 500 tap ENTER").
inline void schedule(const std::string& text) {
    std::vector<ScriptEvent> events;
    std::string error;
    if (!parse_input_script(text, &events, &error)) fail("bad script: " + error);
    for (ScriptEvent& e : events) {
        e.at_us += now_us();
        g_operation_pilot->events.push_back(e);
    }
}

inline void capture() {
    g_operation_pilot->events.push_back({now_us(), ScriptEvent::kCapture, 0, 0, 0, 0.0f, 0.0f});
}

// Standing on one spot for 3 s while on the way (held by furniture in
// the last careful steps, where the keys are not held): a step back and
// one to the side, then on. True while it does that.
inline bool shake_loose() {
    OperationPilot& p = *g_operation_pilot;
    Point at = here();
    if (distance(at, p.still_at) > 0.05f || p.still_since_us == 0) {
        p.still_at = at;
        p.still_since_us = now_us();
        return false;
    }
    if (now_us() < p.still_since_us + 3000 * kMs) return false;
    p.note("stuck: a step back and aside");
    release_all();
    if (p.steering) {
        p.steering = false;
        p.events.push_back({now_us(), ScriptEvent::kButton, 0, 0, 0, 0.0f, 0.0f});
    }
    const std::string side = (p.steps++ % 2) ? "LEFT" : "RIGHT";
    schedule("at 0 press DOWN\nat 400 release DOWN\nat 450 press ALT\nat 460 press " + side + "\nat 900 release " +
             side + "\nat 910 release ALT\n");
    // Time for the steps before the next look.
    p.still_since_us = now_us() + 1000 * kMs;
    return true;
}

// The game come to a screen (the map, the puzzle): false while it has
// not; it has to within 3 s of the phase's start.
inline bool screen_up(int mode, const std::string& why_not) {
    if (g_game_mode == mode) return true;
    if (in_phase_ms() > 3000) fail(why_not);
    return false;
}

// A right click on the laboratory object with the tag, once it is in view;
// false while it is not.
inline bool click_lab_object(int32_t tag) {
    OperationPilot& p = *g_operation_pilot;
    if (p.button_down) {
        // Held over a few frames, so that a pass of the frame loop sees it.
        if (now_us() - p.pressed_us < 150 * kMs) return false;
        action_button(false);
        return true;
    }
    int sx = 0, sy = 0;
    if (!find_on_screen(g_current_scene, [tag](Clump* c) { return RwGetClumpTag(c) == tag; }, &sx, &sy)) {
        // Look round for it.
        press(kScanLeft);
        return false;
    }
    release_all();
    if (g_turn_speed != 0.0f) return false;
    mouse(sx, sy);
    action_button(true);
    p.pressed_us = now_us();
    return false;
}

// A left click at a screen point, t ms from now.
inline std::string click_at(int t, int x, int y) {
    std::ostringstream out;
    out << "at " << t << " mouse " << x << " " << y << "\n"
        << "at " << t + 20 << " button 1 down\n"
        << "at " << t + 80 << " button 1 up\n";
    return out.str();
}

inline bool in_the_laboratory() {
    return g_in_laboratory && g_current_scene != nullptr && g_game_mode == kGameModeRooms;
}

// The laboratory is built while the title still shows: it is looked at
// a little later. True once it has been in view 1.5 s.
inline bool laboratory_settled() {
    OperationPilot& p = *g_operation_pilot;
    if (!in_the_laboratory()) return false;
    if (p.map_step == 0) {
        p.map_step = 1;
        p.phase_started_us = now_us();
        return false;
    }
    return in_phase_ms() > 1500;
}

// After the operation the end picture, the film, the register saved, the
// next play cycle: the keys (a script from now) now and then until the
// laboratory is back. True once it has been back 1.5 s (its view is set
// up by then).
inline bool laboratory_back(const std::string& keys) {
    OperationPilot& p = *g_operation_pilot;
    if (in_the_laboratory() && p.map_step > 0) {
        if (p.lab_seen_us == 0) p.lab_seen_us = now_us();
        return now_us() - p.lab_seen_us >= 1500 * kMs;
    }
    release_all();
    if (p.map_step++ > 40) fail("the laboratory did not come back");
    schedule(keys);
    return false;
}

// The Idea brought on its stand: the button let go, counted and noted,
// and the stand captured a little later with the Idea's picture on it.
inline void idea_placed(int idea, int* placed) {
    OperationPilot& p = *g_operation_pilot;
    if (p.button_down) action_button(false);
    ++*placed;
    p.note("placed Idea " + std::to_string(idea) + ", " + std::to_string(*placed) + " of " +
           std::to_string(g_idea_count));
    schedule("at 600 capture\n");
}

// The place 2.2 before the front door (in wall 1 of the entrance room),
// inside.
inline Point before_the_front_door() {
    Point door{};
    if (!find_opening(g_current_room, 1, true, &door)) fail("no front door");
    return {door.x, door.z - 2.2f};
}

// Straight on through a doorway, facing the way: it has to lead through
// within 8 s.
inline void walk_on_through(Point way, const std::string& why_not) {
    face(way, 1.0f);
    press(kScanUp);
    if (in_phase_ms() > 8000) fail(why_not);
}

// The door leaf under the pointer dragged open, a pass at a time: true
// once it stands open. A leaf has to come under the pointer within the
// time.
inline bool dragged_open(uint64_t within_ms, const std::string& why_not) {
    switch (drag_door_open()) {
    case DoorDrag::kGoing:
        break;
    case DoorDrag::kNothingGrabbed:
        if (in_phase_ms() > within_ms) fail(why_not);
        break;
    case DoorDrag::kOpen:
        return true;
    }
    return false;
}

// ---- the pump ----

// A pass about every frame (3 ticks; the tick count starts again with
// every play cycle, the clock does not), once the script's events are
// all handed in, and not while the game is paused.
inline bool pass_due() {
    OperationPilot& p = *g_operation_pilot;
    if (now_us() - p.last_pass_us < 42 * kMs || !test_mode_script_done()) return false;
    if (g_game_mode == kGameModePaused) return false;
    p.last_pass_us = now_us();
    return true;
}

inline std::string scan_code(int scan) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", scan);
    return text;
}

inline std::string script_line(const ScriptEvent& e) {
    char at[32];
    std::snprintf(at, sizeof at, "at %llu.%03llu ", static_cast<unsigned long long>(e.at_us / 1000),
                  static_cast<unsigned long long>(e.at_us % 1000));
    std::string line = at;
    switch (e.kind) {
        // Scan codes in two digits at least: "1" would be the digit key.
        case ScriptEvent::kPress: return line + "press " + scan_code(e.a);
        case ScriptEvent::kRelease: return line + "release " + scan_code(e.a);
        case ScriptEvent::kMouseMove: return line + "mouse " + std::to_string(e.a) + " " + std::to_string(e.b);
        case ScriptEvent::kButton: return line + "button " + std::to_string(e.a + 1) + (e.b ? " down" : " up");
        case ScriptEvent::kCapture: return line + "capture";
        default: fail("an event the script cannot say");
    }
}

// The pass's events handed to the test mode's script, and the whole
// script so far written out.
inline void hand_in_events() {
    OperationPilot& p = *g_operation_pilot;
    if (p.events.empty()) return;
    // Due a millisecond on at the earliest, so that the script's replay
    // hands them in at the same pass as here.
    for (ScriptEvent& e : p.events)
        if (e.at_us <= now_us()) e.at_us = now_us() + 1000;
    std::stable_sort(p.events.begin(), p.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.at_us < b.at_us; });
    test_mode_load_script(p.events);
    p.record.insert(p.record.end(), p.events.begin(), p.events.end());
    std::ofstream out(p.root / "script.txt");
    for (const ScriptEvent& e : p.record) out << script_line(e) << "\n";
}

// ---- vorn's runs ----

// A game folder as setup leaves it: data on D:, the sound off or on, the
// driver.
inline void prepare_game_folder(const std::filesystem::path& folder, bool sound = false) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    write_default_setup_files(folder.string(), 'D', sound);
    std::filesystem::copy_file(DALVEK_REZ8_DRIVER, folder / "REZ8DDOS.rwd");
}

// The pilot's run: vorn inside this process, the pump with the pilot's
// passes in the platform's pump; its script and notes go to the root.
[[noreturn]] inline void run_vorn_with_the_pilot(OperationPilot& pilot, const std::filesystem::path& root,
                                                 const std::filesystem::path& folder, const VornRun& run,
                                                 PumpHook pump) {
    g_operation_pilot = &pilot;
    g_driver = &pilot;
    pilot.root = root;
    std::filesystem::current_path(folder);
    setenv("DALVEK_TEST_MODE", "1", 1);
    if (run.epoch != 0) setenv("DALVEK_TEST_EPOCH", std::to_string(run.epoch).c_str(), 1);
    setenv("DALVEK_IDLE_LIMIT", "3000", 1);
    setenv("DALVEK_CAPTURE_DIR", "frames", 1);
    setenv("DALVEK_DRIVE_C", folder.c_str(), 1);
    setenv("DALVEK_DRIVE_D", run.drive.c_str(), 1);
    unsetenv("DALVEK_INPUT_SCRIPT");
    platform_add_pump_hook(pump);
    char program[] = "vorn";
    char cheats[] = "-cheatsallowed";
    char* argv[] = {program, run.cheats ? cheats : nullptr, nullptr};
    run_vorn(run.cheats ? 2 : 1, argv);
}

// vorn in the folder with the script, as a child; its process id.
inline pid_t start_replay(const std::filesystem::path& folder, const std::filesystem::path& script,
                          const VornRun& run) {
    std::string command = "cd '" + folder.string() + "' && exec timeout -s KILL " +
                          std::to_string(run.replay_limit_s) +
                          " /usr/bin/env -i DALVEK_TEST_MODE=1 DALVEK_IDLE_LIMIT=30 ";
    if (run.epoch != 0) command += "DALVEK_TEST_EPOCH=" + std::to_string(run.epoch) + " ";
    command += "DALVEK_INPUT_SCRIPT='" + script.string() + "' DALVEK_CAPTURE_DIR=frames DALVEK_DRIVE_C='" +
               folder.string() + "' DALVEK_DRIVE_D='" + run.drive.string() + "' '" DALVEK_BINARY_DIR "/bin/vorn'" +
               (run.cheats ? " -cheatsallowed" : "") + " > output.txt 2>&1 < /dev/null";
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    return pid;
}

// Its exit code, -1 for a hang or a crash.
inline int finish_replay(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 137) return -1;
    return WEXITSTATUS(status);
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::vector<std::string> frames_of(const std::filesystem::path& folder) {
    std::vector<std::string> frames;
    for (int i = 1;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04d.png", i);
        std::filesystem::path path = folder / "frames" / name;
        if (!std::filesystem::exists(path)) break;
        frames.push_back(read_file(path));
    }
    return frames;
}

// The register a run left in its game folder, loaded: the surgeon's slot,
// -1 when not there.
inline int registered_slot(const std::filesystem::path& folder, const std::string& surgeon) {
    dos_map_drive(3, folder.string());
    dos_set_drive(3);
    g_current_surgeon = -1;
    load_register();
    int slot = -1;
    for (int s = 0; s < kRegisterSlots; ++s)
        if (g_surgeons[s].in_use && std::string(g_surgeons[s].name) == surgeon) slot = s;
    return slot;
}

}  // namespace operation_pilot
