// The demo drive's twelve catalogues and the monument lists "1mon0.inf" to
// "1mon3.inf", all in "sup.lib". The names they hold are the texture and
// object names that the demo's texture sets and objects must provide.
#pragma once

#include <string>
#include <vector>

#include "demo/demo_drive.h"

// The lines of a catalogue ("par.inf", ..., "alb.inf"); empty for another name.
std::vector<std::string> demo_catalogue_lines(const std::string& name);

void add_demo_catalogues(DemoDrive& drive);
