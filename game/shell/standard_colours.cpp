/*
 * Palette indexes of the standard colours, all 0 until first resolved.
 */
#include "game/shell/standard_colours.h"

int32_t g_standard_colours[kStandardColourCount] = {};
