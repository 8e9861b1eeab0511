// The 25 standard colours all 2D drawing of the game names: the palette
// indexes of 16 basic and 9 interface colours, resolved again after every
// palette change by the palettes of the 2D system (game/screen/palettes.h).
// Kept here, below every part of the game that draws with them.
#pragma once

#include <cstdint>

constexpr int kStandardColourCount = 25;

// Standard colours: the 16 basic ones and 9 of the interface.
enum StandardColour {
    kColourBlack = 0,
    kColourBlue = 1,
    kColourGreen = 2,
    kColourCyan = 3,
    kColourRed = 4,
    kColourMagenta = 5,
    kColourBrown = 6,
    kColourLightGrey = 7,
    kColourDarkGrey = 8,
    kColourLightBlue = 9,
    kColourLightGreen = 10,
    kColourLightCyan = 11,
    kColourLightRed = 12,
    kColourLightMagenta = 13,
    kColourYellow = 14,
    kColourWhite = 15,
    kColourPanelBlue = 16,
    kColourPanelLilac = 17,
    kColourTraceOlive = 18,
    kColourNearBlack = 19,
    kColourSand = 20,
    kColourPaper = 21,
    kColourGreyOlive = 22,
    kColourDarkBrown = 23,
    kColourAlarmRed = 24,
};

// Palette indexes of the standard colours.
extern int32_t g_standard_colours[kStandardColourCount];
