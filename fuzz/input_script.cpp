// The test-mode input script over arbitrary bytes: read from its file as
// the start reads DALVEK_INPUT_SCRIPT, then parsed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "platform/test_mode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz_files::make_folder("input_script", {}) + "/script.txt";
    fuzz_files::write(path, data, size);
    std::string text, error;
    if (!read_input_script_file(path.c_str(), &text, &error)) std::abort();  // a plain file well under the bound
    if (text != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    std::vector<ScriptEvent> events;
    if (parse_input_script(text, &events, &error)) {
        // Replay order is time order.
        for (size_t i = 1; i < events.size(); ++i)
            if (events[i].at_us < events[i - 1].at_us) std::abort();
    } else if (error.compare(0, 5, "line ") != 0) {
        std::abort();  // every error names its line
    }
    return 0;
}
