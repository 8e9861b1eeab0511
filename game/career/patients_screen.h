// The "PATIENTS LIST" screen of the laboratory: the current surgeon picks
// the next patient, reads the patient's card and starts the operation,
// which plays the two introduction films and enters the patient's city.
#pragma once

constexpr int kPatientRows = 10;

enum PatientButton { kPatientBack = 0, kPatientInfo = 1, kPatientStart = 2 };

void run_patients_screen();

// Draws the button only when its state changes.
void draw_patient_button(int index, int on);
// The scroll arrows and the rows of patients scroll .. scroll + 9 (as many
// as there are).
void draw_patient_list(int scroll, int clear_first);
void draw_patient_row(int patient, int row, int selected);
// 1 when the screen must end (BACK TO LAB or START on the card), 0 when the
// card was closed with INFO.
int show_patient_card(int patient);
// The START action: the patient's operation file, the films "lab.flc" and
// "brainsca.flc", and the city.
void start_operation(int patient);
