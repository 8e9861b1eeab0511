// The volume popup: F9 lowers and F10 raises the master volume while it is
// up; it closes on Esc or after 4 s without a volume key.
#pragma once

constexpr int kVolumeStep = 8;

// Entered with the key that opened it (F9 or F10), which it handles first.
void run_volume_popup(int key);
