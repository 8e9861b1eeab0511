// "GENSETUP.CFG" as setup reads it back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/setup/general_setup_file.h"

// Only a parse that found the input, the letter and the sound is formatted; the letter goes in as
// an offset from C, so D gives 1.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GeneralSetupFields fields = parse_general_setup(std::string_view(reinterpret_cast<const char*>(data), size));
    if (fields.has_input && fields.has_letter && fields.has_sound) {
        format_general_setup(fields.input, fields.letter - 'C', static_cast<int16_t>(fields.sound));
    }
    return 0;
}
