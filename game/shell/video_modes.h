// Video modes of the 2D system.
#pragma once

// Back to the text screen: mode 3, light grey on black, cleared, the text
// cursor at the top left and shown.
void restore_text_mode();
