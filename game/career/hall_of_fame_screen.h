// The "HALL OF FAME" screen of the laboratory: the ten richest surgeons
// ever recorded, read from "hiscore.dat", until BACK TO LAB.
#pragma once

void run_hall_of_fame_screen();

// Row i (0 to 9) as the screen shows it: its number and name, level name
// and money for a row in use; its number and "-" for the others.
struct HallOfFameRowTexts {
    char number_and_name[48];
    char level[16];
    char money[16];
};
HallOfFameRowTexts hall_of_fame_row_texts(int i);
