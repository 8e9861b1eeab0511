// The demo drive's twelve catalogues and the monument lists "1mon0.inf" to
// "1mon3.inf", all in "sup.lib". The names they hold are the texture and
// object names that the demo's texture sets and objects must provide.
#pragma once

#include <string>
#include <vector>

#include "demo/demo_drive.h"

// A building model of "pmo.inf": the width of its ground floor's strips
// (plain and door strips alike) and the share of a door strip its doorway
// takes.
struct DemoBuildingModel {
    float strip;
    float doorway_share;
};
constexpr int kDemoBuildingModels = 8;
// Model 1 to 8.
const DemoBuildingModel& demo_building_model(int model);

// The lines of a catalogue ("par.inf", ..., "alb.inf"); empty for another name.
std::vector<std::string> demo_catalogue_lines(const std::string& name);

void add_demo_catalogues(DemoDrive& drive);
