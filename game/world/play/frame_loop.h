// The play cycle's frame loop. It starts in the laboratory; every pass
// acts on the key read at the end of the previous one (the keys every
// screen shares, then the 3D view's own), reads the keyboard, mouse and
// joystick, finds the object under the pointer, chooses the pointer's
// shape, fires the weapon, turns the input into motion, acts on clicks and
// drags of objects, lets the frame step move and draw, runs the periodic
// refresh of due work and carries out a pending move between the city and
// an apartment; until the cycle is left.
//
// The original loop ran as fast as the machine drew, and motion is per
// frame. Here every pass waits through the platform's pump until
// kTicksPerPass ticks of the 70 Hz clock have passed since the previous
// one: 3 ticks, about 23 passes a second, keep walking in the city near
// 0.5 x 23 = 12 units a second (7 in the rooms), about what the game
// played at on the machines it was made for. Timed things stay on the
// tick; test mode's virtual clock moves with every pass, so a replay
// repeats exactly.
#pragma once

#include <cstdint>

struct Clump;

constexpr int32_t kTicksPerPass = 3;

// The loop's copy of the mouse, taken once a pass, with the previous
// pass's beside it. Button value 2 steers, value 8 acts (grab, click,
// fire).
struct LoopMouse {
    int32_t x, y, buttons;
    int32_t previous_x, previous_y, previous_buttons;
};
extern LoopMouse g_loop_mouse;
constexpr int32_t kSteeringButton = 2;
constexpr int32_t kActionButton = 8;

// The laboratory's iris door (tag 8887), which marks the start.
extern Clump* g_lab_start_clump;
// Set by the Ctrl key character, cleared after each shot attempt.
extern int16_t g_fire_request;

// One play cycle's loop, from the laboratory until g_leave_cycle.
void run_cycle();
// One pass with the key read at the end of the previous pass; the key for
// the next pass comes back in it.
void run_pass(int* key);
// Waits through the pump until kTicksPerPass ticks have passed since the
// previous pass (at once when the timer does not run).
void wait_for_next_pass();

// The 3D view's key commands (after the common keys).
void handle_cycle_key(int key);

// What the action button did this pass from the buttons of the previous
// and this pass: a click, a drag of the grabbed clump, or nothing (while
// the steering button changes too).
enum MouseAction { kMouseNothing = 0, kMouseClick = 1, kMouseDrag = 2 };
int mouse_action(int32_t previous_buttons, int32_t buttons);
// Clicks, drags and the release of the grabbed clump for this pass.
void act_on_mouse();
// A click on the clump (null does nothing).
void click_clump(Clump* clump);
// The grabbed clump dragged by dx pixels.
void drag_grabbed_clump(int32_t dx);

// The first clump under the pointer (five points around it).
void pick_pointer_clump();
void choose_cursor();
// Aims and starts a shot; a key it drops comes back as 0.
void fire_weapon(int* key);
// The monster slot (0..2) of a body's tag, -1 for any other tag.
int monster_slot_of(int32_t tag);


// Scene walk callback: remembers the clump tagged 8887.
Clump* find_lab_start_clump(Clump* clump);
// The program ends after this cycle: fade out, leave the laboratory.
void quit_from_laboratory();
