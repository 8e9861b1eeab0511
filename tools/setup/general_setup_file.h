// "GENSETUP.CFG": three text lines, the input device ("%d"), the data drive
// letter ("%c") and sound on or off ("%d").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr const char* kGeneralSetupPath = "GENSETUP.CFG";

// The fields as the file's three reads find them; a field that does not
// read is marked so and keeps no value.
struct GeneralSetupFields {
    bool has_input = false;
    int32_t input = 0;
    bool has_letter = false;
    char letter = 0;
    bool has_sound = false;
    int32_t sound = 0;
};

// Reads the three fields as "%d\n", "%c\n" and "%d\n" in turn, each read
// starting where the one before stopped.
GeneralSetupFields parse_general_setup(std::string_view text);

// The file's text, CR LF after each line as DOS text files have it:
// the input index, "C" + the CD index, and 1 when the sound device index is
// above 0, else the index.
std::string format_general_setup(int32_t input_index, int32_t cd_index, int16_t sound_device);
