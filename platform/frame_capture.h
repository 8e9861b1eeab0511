// Frame capture: what the display shows (vga_screen.h), written as RGB PNG
// files, so that a test or a person can look at exactly what a player would
// see. Test-mode runs have no window and rely on it.
//
// Environment:
//   DALVEK_CAPTURE_DIR=<folder>   captures go there as frame_0001.png,
//                                 frame_0002.png, ... in the order taken
//                                 (the folder is made when missing)
#pragma once

#include <string>

// Writes the displayed screen to a PNG file; false when there is nothing to
// show or the file cannot be written.
bool frame_capture_write_png(const std::string& path);

// Takes the next numbered capture into DALVEK_CAPTURE_DIR. Returns its
// number, 0 when no folder is set, -1 when it could not be written.
int frame_capture_request();

// The last capture of a run, taken once (platform shutdown calls it).
void frame_capture_at_exit();

// Tests only: numbering starts again at 1 and the exit capture may be
// taken again.
void frame_capture_reset();
