// The help pages: five pictures shown in the place the display mode has
// for them, one after the other until Esc or the last page.
#pragma once

constexpr int kHelpPageCount = 5;

void show_help();
// "h<n>.pcx" from "ima.lib", with the picture's own palette.
void show_help_page(int n);
