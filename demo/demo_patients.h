// The demo drive's patients: "pazienti.inf" with 64 patients across
// the four levels, their pictures, and an operation file "diff%d.cfg" for
// every list position plus "diff-1.cfg" for the practice run, all in
// "paz.lib".
#pragma once

#include <string>
#include <vector>

#include "demo/demo_drive.h"

// The lines of the operation file for a list position (-1 the practice
// run), playable at the level of that patient.
std::vector<std::string> demo_operation_lines(int n);

// The level (1 to 4) of the patient at a list position; 0 for the
// practice run (-1).
int demo_patient_level(int n);

void add_demo_patients(DemoDrive& drive);
