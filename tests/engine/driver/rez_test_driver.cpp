// A host driver file for the engine tests: its entry hands over to the
// recording driver inside the test program, naming the file it was loaded
// from so a test can give each copy its own answers.
#include <dlfcn.h>

#include <cstdint>

struct EngineInstance;
using InitFn = int32_t (*)(void* table);

InitFn recording_driver_entry(const char* file, const char* parameter, EngineInstance* engine);

extern "C" InitFn _rwdev(const char* parameter, intptr_t, EngineInstance* engine) {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&_rwdev), &info);
    return recording_driver_entry(info.dli_fname ? info.dli_fname : "", parameter, engine);
}
