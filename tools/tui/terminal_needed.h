// setup and install show their screens in a terminal and wait for its keys.
#pragma once

// Without a terminal (output redirected, started from a launcher, TERM
// unknown) they would wait for ever: this says so on stderr and ends the
// program with kExitNoDisplay. In test mode the script types instead.
void require_terminal(const char* program);
