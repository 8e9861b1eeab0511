// The pictures that end an operation, shown by the career outcome.
#pragma once

enum EndScreen {
    kEndScreenEnded = 0,     // "endgame0.pcx"
    kEndScreenSurvived = 1,  // "endgame1.pcx"
    kEndScreenDied = 2,      // "over.pcx"
};

constexpr int kEndPictureWidth = 400;
constexpr int kEndPictureHeight = 300;

// The 400 x 300 picture from "ima.lib" without a palette change: at the 3D
// window's corner in display mode 0; in the full-screen modes centred on
// the screen over a grey box.
void show_end_screen(int kind);
