// The sound-card environment variables BLASTER and ULTRASND.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/setup/sound_detect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string value(reinterpret_cast<const char*>(data), size);
    value = value.c_str();  // an environment value ends at its first NUL
    SoundSetup record{};
    parse_blaster(value.c_str(), &record);
    parse_ultrasnd(value.c_str(), &record);
    return 0;
}
