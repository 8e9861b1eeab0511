// The files that install copies from the CD: the programs (small
// placeholders, as DOS programs cannot run here; the display driver is the
// real one when the drive is given its file), the batch files, the
// default setup files, the score file, the test sounds and the brain film,
// all in the drive's "dalvek" folder.
#pragma once

#include "demo/demo_drive.h"

// Call after the film writers: the brain film is copied from "dalvek/fli".
void demo_write_install_files(DemoDrive& drive);
