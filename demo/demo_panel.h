// The demo drive's pictures of the operation screen and the laboratory's
// simulator (ima.lib): the control panel "pan.pcx" around the 3D window in
// display mode 0, with its recesses where the Idea box, the proximity bars
// and inventory, the counters, the time panel, the progress bar, the brain
// film and the compass are drawn; the Tab key pictures "taboff.pcx" and
// "tabon.pcx"; and the simulator's screen "sim.pcx".
#pragma once

#include "demo/demo_drive.h"
#include "demo/demo_pictures.h"

// 640 x 480 in the vorn palette.
DemoCanvas demo_control_panel();
// 640 x 480 in the laboratory palette.
DemoCanvas demo_simulator_screen();

void add_demo_panel_pictures(DemoDrive& drive);
