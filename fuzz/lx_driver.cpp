// DOS driver files through the LX loader and the entry look-up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_lx_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs once, sending stdout to /dev/null for every later input.
    static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    // A writable copy of the input, at least one byte long so that an empty input still gets a
    // buffer.
    auto* image = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!image) return 0;
    std::memcpy(image, data, size);
    if (LxModule* module = RwLxLoad(image, size)) {
        RwLxFindExport(module, "_rwdev");
        RwLxUnload(module);
    }
    return 0;
}
