// A one-line text field: the user edits a default text and ends with Enter.
#pragma once

#include <string>

// Edits at most min(maximum, 80) characters at (column, row); the kit's text
// attribute comes from colour and background. Characters 33 to 254 can be
// typed (not a blank); left, right, Delete and Backspace edit. Esc ends the
// program as in the menus. Returns the text typed in *out.
void edit_text_field(std::string* out, int maximum, int row, int column, int colour, int background,
                     const char* default_text);
