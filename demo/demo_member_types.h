// One member of every type an archive entry names, beside the PCX pictures
// the game shows: a GIF picture, pixel runs and packed pixel runs (with
// the entry's width) and an FLI and an FLC film, in "ima.lib", so that
// every path of the archive reader's pictures reads real members.
#pragma once

#include <cstdint>
#include <vector>

#include "demo/demo_drive.h"

constexpr int kDemoMemberPictureWidth = 70;
constexpr int kDemoMemberPictureHeight = 24;

struct DemoTypedMember {
    const char* name;
    uint8_t type;
};
constexpr DemoTypedMember kDemoTypedMembers[] = {
    {"types.pcx", 1}, {"types.gif", 2}, {"types.pxr", 3}, {"types.pkr", 4}, {"types.fli", 5}, {"types.flc", 6},
};

// The picture every one of them shows (its last frame, for the films):
// width x height indexes of the vorn palette, top row first.
std::vector<uint8_t> demo_member_picture();

void add_demo_member_types(DemoDrive& drive);
