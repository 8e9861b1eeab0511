// The pictures that frame the play cycles: the title in the first cycle,
// the waiting picture in later ones, the credits after the last.
#pragma once

void show_title();
void show_wait_screen();
void show_credits();
