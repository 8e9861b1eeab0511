// The laboratory, where every play cycle starts: apartment 0 built like any
// apartment and shown in display mode 1 with its own palette and music. Its
// six objects click: the iris door through which the player leaves the
// program, the simulator panel, the practice object that starts a practice
// operation, and the register, hall-of-fame and patients screens. Its
// textures animate, and the iris door opens and closes in eight steps of
// its petals driven by the 70 Hz tick.
#pragma once

#include <cstdint>

struct ApartmentRecord;
struct Clump;

// Tags of the laboratory's objects.
enum LaboratoryObject : int32_t {
    kIrisDoorTag = 8887,
    kSimulatorTag = 8888,
    kPracticeTag = 8889,
    kRegisterTag = 8890,
    kHallOfFameTag = 8891,
    kPatientsTag = 8892,
};

constexpr int kDoorSteps = 8;
constexpr int kDoorFirstVertex = 57;  // 24 vertices, 57..80: three a petal, the tip last
constexpr int kDoorVertices = 24;
constexpr float kDoorStep = 0.2f;

struct IrisDoor {
    int16_t closed;
    int16_t opening;
    int16_t closing;
    int16_t step;  // 0..7
    Clump* clump;
};
extern IrisDoor g_iris_door;

// The laboratory's apartment record while the cycle runs (the current
// apartment in the laboratory).
extern ApartmentRecord* g_laboratory_record;
// 1 until the laboratory is first entered in the run: that visit alone
// sets the view's size.
extern int16_t g_laboratory_first_visit;

// Builds and shows the laboratory (the first step of the frame loop).
void enter_laboratory();
// Frees its rooms; the city's music unless the program is quitting.
void leave_laboratory();
// Frees the laboratory's apartment record (at the end of the loop).
void free_laboratory_record();
// The main camera beside the start clump (the iris door), looking into
// the room; the laboratory's own start point when it has none.
void place_start_camera();

void start_door_opening(Clump* door);
void start_door_closing(Clump* door);
// One animation step of the petals when the tick asks for it; after the
// last opening step the game waits for a key: "Y" quits, another closes.
void step_door_opening();
void step_door_closing();
// The next frame of every animated texture when the tick asks for it.
void animate_lab_textures();
// The door and textures: the laboratory's part of the periodic refresh.
void run_laboratory_animation();

// A click on one of the six objects (tags 8887..8892).
void click_laboratory_object(Clump* clump, int32_t tag);
