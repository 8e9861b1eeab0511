// The demo drive's Ideas: the templates "idee.inf" (sup.lib), every Idea's
// picture "%d.pcx" and texture "%d.rwo" (ide.lib), the puzzle screen's
// picture "ideasnet.pcx" and the control panel's key pictures "f3on.pcx",
// "f3off.pcx", "f4on.pcx", "f4off.pcx" (ima.lib). The Ideas are small
// pictures of what a patient might hold on to (a house, a key, a clock, a
// face, a boat...), drawn once at picture size and once as a 64 x 64
// texture from the same shapes, in the indexes of the vorn palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/demo_drive.h"
#include "demo/demo_pictures.h"

struct DemoIdea {
    int number;
    const char* caption;
    int size;  // the picture is size x size pixels, its exhibit as many hundredths
};

const std::vector<DemoIdea>& demo_ideas();

// The picture of an Idea at any size (the caption only when asked).
DemoCanvas demo_idea_picture(const DemoIdea& idea, int size, bool caption);
// The texture's texels: the picture at the display driver's texture size,
// never index 0 (see-through).
std::vector<uint8_t> demo_idea_texels(const DemoIdea& idea);
// The lines of "idee.inf".
std::vector<std::string> demo_idea_template_lines();
// The puzzle screen's picture, 400 x 330.
DemoCanvas demo_puzzle_picture();
// A key picture of the control panel, 140 x 50 (F3 the 3D view, F4 the
// Ideas screen, Tab the map); lit while its screen is up.
DemoCanvas demo_panel_key(const char* key, const char* label, bool on);

// Opens the engine on the null device for the textures and closes it again.
void add_demo_ideas(DemoDrive& drive);
