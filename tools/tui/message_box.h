// A one-line message in a framed box on a fresh screen.
#pragma once

// When wait is not 0, waits for a key after drawing.
void message_box(const char* text, int wait);
