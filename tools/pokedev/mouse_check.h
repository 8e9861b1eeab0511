// pokedev: tells by its exit code whether a mouse driver answers.
#pragma once

// What the program prints when no driver answers.
constexpr const char* kMouseMissingText = "\nMouse Driver not loaded.\n";

// Clears the text screen; 0 when a mouse driver answers, else 1 with the
// message written on the screen below one empty line.
int pokedev_main();
