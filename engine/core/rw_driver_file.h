// Device driver files: the search path, the list of "REZ*.rwd" files on it,
// and loading one.
//
// Two kinds of driver file share the ".rwd" name. A DOS driver is a 32-bit
// LX library behind a DOS stub (rw_lx_loader.h): it loads, its imports are
// resolved and its entry found, but its code cannot run on this host, so
// binding refuses it. A host driver is a native shared object exporting
// "_rwdev" with C linkage (RwDriverEntryFn); it is loaded at run time and
// bound through the same table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/rw_device.h"

struct EngineInstance;
struct LxModule;

// A host driver's entry: called with the parameter text, 0 and the engine
// instance; returns the driver's init, or null.
using RwDriverEntryFn = RwDeviceInitFn (*)(const char* parameter, intptr_t reserved, EngineInstance* engine);

constexpr size_t kRwDriverPathMax = 1024;

struct RwDriverFile {
    LxModule* lx;     // a DOS driver, or null
    void* native;     // a host driver (dlopen handle), or null
};

// RWDEVICEPATH ';' (when it fits), ".;" (when 4 characters remain), PATH ';'
// (when it fits). Returns out.
char* RwBuildDriverSearchPath(char* out, size_t size);
// Heap text of ';'-joined driver names (REZ prefix kept, extension cut), or
// null when no driver file is found.
char* RwListDrivers();
// Loads the named driver: a relative name is searched along the path as
// name + ".rwd"; an absolute name is opened as given, or with ".rwd" added
// when it has no extension. Null on failure.
RwDriverFile* RwLoadDriver(const char* name);
// The address of an export ("_rwdev", then "_rwdev_"), or null.
void* RwFindDriverEntry(RwDriverFile* driver, const char* name);
// True when the driver's code can run on this host.
bool RwDriverIsNative(const RwDriverFile* driver);
// Frees what the loader kept only for binding (the LX file image); 1.
int32_t RwDropDriverImage(RwDriverFile* driver);
// Frees everything; null allowed; 1.
int32_t RwUnloadDriver(RwDriverFile* driver);
