// The Ideas puzzle opened where a player opens it (the street, the Idea's
// own room, another apartment, in every display mode), then left by every
// way out of an operation (F3 and Esc Y, the clock running out while the
// puzzle is open, the last Idea placed), through the frame loop of a
// practice operation, up to the end of the play cycle.
//
// A director runs from the platform's pump while the game waits: it clicks
// the laboratory's practice object, catches the operation's first Idea,
// and takes the player to a door, into an apartment or a room by putting
// the camera there and letting the frame loop make the move, as walking
// would.
// The puzzle's keys and Esc Y are scripted input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/rw_polygon.h"
#include "engine/core/rw_texture.h"
#include "game/screen/tick.h"
#include "game/world/city/city_layout.h"
#include "game/world/ideas/ideas.h"
#include "game/world/ideas/ideas_screen.h"
#include "game/world/ideas/inventory.h"
#include "game/world/play/operation_end.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/room_builder.h"
#include "platform/keyboard.h"
#include "tests/game/world/play_fixture.h"
#include "tests/game/world/street_pilot.h"

namespace {

using namespace street_pilot;

enum class Step {
    kPractice,           // the practice object clicked, until the city
    kCatch,              // the operation's first Idea caught
    kIntoItsRoom,        // through its apartment's door into its room
    kIntoAnotherApartment,
    kToTheStreet,        // out of the apartment
    kDisplayMode1,       // H, H H from display mode 0
    kDisplayMode2,
    kPuzzle,             // F4, F3
    kSolvingPuzzle,      // F4, X, F3
    kPuzzleUntilTheEnd,  // F4 with the clock about to run out
    kPlaceTheLastIdea,   // the other Ideas placed, this one on its stand
    kEscYes,
};

struct Director : Driver {
    std::vector<Step> steps;
    size_t next = 0;
    int stage = 0;  // within a step
    int32_t last_tick = -100;
    uint64_t step_started_us = 0;
    uint64_t deadline_us = 0;
    bool busy = false;
    ApartmentRecord* target = nullptr;
    std::string failure;
    std::vector<std::string> textures_held;  // where a dictionary held the mesh's picture
};

Director* g_director = nullptr;

void fail(const std::string& why) {
    g_director->failure = "step " + std::to_string(g_director->next) + ": " + why;
    g_leave_cycle = 1;
}

void done() {
    Director& d = *g_director;
    ++d.next;
    d.stage = 0;
    d.step_started_us = now_us();
}

const IdeaRecord& the_idea() { return g_ideas[0]; }

// The camera before the apartment's door in the street; once the street
// was drawn from there (its quarter active), the frame loop makes the move
// into the apartment, as stepping onto the door does.
bool into_apartment(ApartmentRecord* apartment) {
    Director& d = *g_director;
    DoorPlace door = door_of(apartment);
    if (door.building == nullptr) {
        fail("no door of the apartment");
        return false;
    }
    switch (d.stage) {
        case 0:
            RwSetCameraPosition(g_main_camera, door.before_door.x, kEyeHeight, door.before_door.z);
            d.stage = 1;
            return false;
        case 1: {
            if (distance({g_last_camera_x, g_last_camera_z}, door.before_door) > 0.01f) return false;
            RwV3d at = eye();
            g_city_return_position[0] = at.x;
            g_city_return_position[1] = at.y;
            g_city_return_position[2] = at.z;
            g_current_apartment = apartment;
            g_pending_area_change = kAreaEnterApartment;
            d.stage = 2;
            return false;
        }
        default:
            return g_game_mode == kGameModeRooms && g_apartment_built && g_current_apartment == apartment;
    }
}

// Whether a dictionary on the stack lists the picture on the mesh of the
// Idea box, checked after each puzzle: the rooms' dictionary goes with the
// rooms, while the mesh may stay in view.
void note_mesh_picture() {
    Clump* mesh = idea_mesh();
    Polygon* face = mesh != nullptr ? RwGetClumpPolygon(mesh, 1) : nullptr;
    Texture* picture = face != nullptr ? RwGetPolygonTexture(face) : nullptr;
    if (picture != nullptr && picture->dictionary != nullptr)
        g_director->textures_held.push_back(g_game_mode == kGameModeRooms ? "rooms" : "street");
}

void direct() {
    Director& d = *g_director;
    if (d.next >= d.steps.size()) return;
    switch (d.steps[d.next]) {
        case Step::kPractice: {
            if (g_game_mode == kGameModeCity && g_city != nullptr && !g_in_laboratory) {
                release_all();
                if (d.button_down) action_button(false);
                done();
                break;
            }
            if (!g_in_laboratory || g_current_scene == nullptr || now_us() - d.step_started_us < 1500 * kMs) break;
            if (d.button_down) {
                action_button(false);
                break;
            }
            int sx = 0, sy = 0;
            press_practice_object(&sx, &sy);
            break;
        }
        case Step::kCatch:
            catch_idea(0);
            refresh_inventory_panels(kStepKeep);
            if (selected_idea() != 0 || the_idea().apartment == nullptr) fail("no Idea to catch");
            done();
            break;
        case Step::kIntoItsRoom:
            if (d.stage < 3) {
                if (into_apartment(the_idea().apartment)) d.stage = 3;
                break;
            }
            if (d.stage == 3) {
                const ApartmentRecord& a = *g_current_apartment;
                int r = the_idea().room;
                RwSetCameraPosition(g_main_camera, 0.5f * (a.room_min_x[r] + a.room_max_x[r]), kEyeHeight,
                                    0.5f * (a.room_min_z[r] + a.room_max_z[r]));
                d.stage = 4;
                break;
            }
            if (g_current_room == the_idea().room) done();
            break;
        case Step::kIntoAnotherApartment:
            if (d.target == nullptr) {
                for (int i = 0; i < g_city->apartment_count && d.target == nullptr; ++i)
                    if (g_city->apartments[i] != the_idea().apartment) d.target = g_city->apartments[i];
                if (d.target == nullptr) {
                    fail("a city of one apartment");
                    break;
                }
            }
            if (into_apartment(d.target)) done();
            break;
        case Step::kToTheStreet:
            if (d.stage == 0) {
                g_pending_area_change = kAreaLeaveApartment;
                d.stage = 1;
            } else if (g_game_mode == kGameModeCity) {
                done();
            }
            break;
        case Step::kDisplayMode1:
        case Step::kDisplayMode2: {
            int wanted = d.steps[d.next] == Step::kDisplayMode1 ? 1 : 2;
            if (d.stage == 0) {
                for (int h = 0; h < wanted; ++h) tap(kScanH, 100 + 400 * static_cast<uint64_t>(h));
                d.stage = 1;
            } else if (g_display_mode == wanted) {
                done();
            }
            break;
        }
        case Step::kPuzzle:
        case Step::kSolvingPuzzle:
            // The keys of the puzzle once it is open: the switch to display
            // mode 0 may take a while.
            if (d.stage == 0) {
                tap(kScanF4, 100);
                d.stage = 1;
            } else if (d.stage == 1) {
                if (!g_puzzle_open) break;
                if (d.steps[d.next] == Step::kSolvingPuzzle) tap(kScanX, 100);
                tap(kScanF3, 700);
                d.stage = 2;
            }
            if (d.stage < 2 || g_puzzle_open) break;
            note_mesh_picture();
            if (d.steps[d.next] == Step::kSolvingPuzzle && !the_idea().solved) fail("not solved");
            done();
            break;
        case Step::kPuzzleUntilTheEnd:
            // The puzzle stays open; the clock ends the operation in it.
            g_operation_config.time_left = 2;
            tap(kScanF4, 100);
            done();
            break;
        case Step::kPlaceTheLastIdea: {
            for (int i = 1; i < g_idea_count; ++i) g_ideas[i].placed = 1;
            Clump* stand = empty_stand_in(g_current_scene);
            if (stand == nullptr) {
                fail("no empty stand in the Idea's room");
                break;
            }
            click_clump(stand);
            if (!the_idea().placed) fail("not placed");
            done();
            break;
        }
        case Step::kEscYes:
            tap(kScanEsc, 100);
            tap(kScanY, 1100);
            done();
            break;
    }
}

void director_pump() {
    Director& d = *g_director;
    if (d.busy || !d.failure.empty()) return;
    // In the 3D view or the puzzle, once the last input was handed in.
    if (g_tick_count - d.last_tick < kTicksPerPass || !test_mode_script_done()) return;
    // Once every step is taken, a key now and then for the end's picture,
    // wherever the operation ends.
    bool ending = d.next >= d.steps.size();
    if (!ending && g_game_mode != kGameModeCity && g_game_mode != kGameModeRooms && !g_puzzle_open) return;
    d.last_tick = g_tick_count;
    if (now_us() > d.deadline_us) {
        fail("out of time");
        return;
    }
    d.busy = true;
    d.events.clear();
    if (ending) tap(kScanSpace, 400);
    else direct();
    if (!d.events.empty()) {
        std::stable_sort(d.events.begin(), d.events.end(),
                         [](const ScriptEvent& a, const ScriptEvent& b) { return a.at_us < b.at_us; });
        test_mode_load_script(d.events);
    }
    d.busy = false;
}

class PuzzlePlacesTest : public PlayTest {
protected:
    void TearDown() override {
        platform_remove_pump_hook(director_pump);
        g_director = nullptr;
        g_driver = nullptr;
        g_cheat_mode = 0;
        PlayTest::TearDown();
    }

    // A practice operation through the steps, the play cycle closed after
    // it and opened again for the next one; how the operation ended.
    static std::string play(Director& director, const std::vector<Step>& steps) {
        director.steps = {Step::kPractice, Step::kCatch};
        director.steps.insert(director.steps.end(), steps.begin(), steps.end());
        director.step_started_us = now_us();
        director.deadline_us = now_us() + 300ull * 1000 * kMs;
        g_director = &director;
        g_driver = &director;
        g_display_mode = -1;
        run_cycle();
        std::string ending = !g_operation_ended                      ? "not ended"
                             : placed_idea_count() == g_idea_count ? "every Idea placed"
                             : g_operation_config.time_left <= 0   ? "out of time"
                                                                   : "left";
        test_mode_load_script({});
        close_play_cycle();
        open_play_cycle();
        return ending;
    }
};

}  // namespace

TEST_F(PuzzlePlacesTest, TheIdeaOnThePuzzleOutlivesTheRoomsItWasOpenedInUpToTheEndOfTheCycle) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* ending;  // how the operation ended
    };
    using S = Step;
    const Case cases[] = {
        {"in its room, F3, then Esc and Y", {S::kIntoItsRoom, S::kPuzzle, S::kEscYes}, "left"},
        {"in its room in display mode 1, then in the street",
         {S::kIntoItsRoom, S::kDisplayMode1, S::kPuzzle, S::kToTheStreet, S::kPuzzle, S::kEscYes}, "left"},
        {"in its room in display mode 2, then solved in another apartment",
         {S::kIntoItsRoom, S::kDisplayMode2, S::kPuzzle, S::kToTheStreet, S::kIntoAnotherApartment,
          S::kSolvingPuzzle, S::kEscYes},
         "left"},
        {"in the street, then in its room until the clock runs out",
         {S::kPuzzle, S::kIntoItsRoom, S::kPuzzleUntilTheEnd}, "out of time"},
        {"solved in its room, F3, and placed there as the last Idea",
         {S::kIntoItsRoom, S::kSolvingPuzzle, S::kPlaceTheLastIdea}, "every Idea placed"},
    };
    g_cheat_mode = 1;
    platform_add_pump_hook(director_pump);
    for (const Case& c : cases) {
        Director director;
        std::string ending = play(director, c.steps);
        EXPECT_EQ(director.failure, "") << c.what;
        EXPECT_EQ(director.next, director.steps.size()) << c.what;
        EXPECT_EQ(ending, c.ending) << c.what;
        std::string held;
        for (const std::string& place : director.textures_held) held += place + " ";
        EXPECT_EQ(held, "") << c.what << ": a dictionary holds the puzzle's picture after a puzzle in";
    }
}

