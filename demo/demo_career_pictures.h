// The career's pictures for the demo drive: the laboratory's monitor
// screen with its buttons and scroll arrows (laboratory palette), the end
// pictures of an operation (400 x 300) and the full-screen pictures of
// promotion, candidacy, award, strike-off and the end of a career (vorn
// palette), all in "ima.lib".
#pragma once

#include "demo/demo_drive.h"

void add_demo_career_pictures(DemoDrive& drive);
