// The test-mode input script parser over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/test_mode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptEvent> events;
    std::string error;
    if (parse_input_script(text, &events, &error)) {
        // Replay order is time order.
        for (size_t i = 1; i < events.size(); ++i)
            if (events[i].at_us < events[i - 1].at_us) std::abort();
    } else if (error.compare(0, 5, "line ") != 0) {
        std::abort();  // every error names its line
    }
    return 0;
}
