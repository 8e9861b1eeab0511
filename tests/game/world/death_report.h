// Arms the fatal-error report of a death test. The captured screen text is
// made before the exit handler that prints it is registered, so it is
// still alive when that handler runs.
#pragma once

#include "tests/support/fatal_report.h"

inline void arm_death_report() {
    fatal_report::shown();
    fatal_report::arm();
}
