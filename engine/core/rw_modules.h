// The engine's modules and the fixed order in which RwOpenEngine opens and
// RwCloseEngine closes them. rw_modules.cpp holds the one table; a module
// joins the engine by adding its entry there.
#pragma once

#include <cstdint>

struct RwModule {
    const char* name;
    int32_t (*open)();     // null: nothing to open; 0 on failure (its error recorded)
    int32_t (*close)();    // null: nothing to close
};

// Modules 3 onward, in open order.
const RwModule* RwModulesInOpenOrder(int* count);
// Every module to close, in close order (the free-list blocks and the
// parameter words follow them).
const RwModule* RwModulesInCloseOrder(int* count);

// Steps of the display close before the driver's own closeDisplay, in
// order: cameras, default-scene clumps and lights, the texture dictionary
// pushed by the display open, the material stack.
void RwRunDisplayCloseSteps();
// Step 8 of a successful display open: push the display's texture
// dictionary. 1 on success.
int32_t RwRunDisplayOpenSteps();

// Watches module opens and closes (tests). The observer's answer to an
// open is ANDed with the module's own result, so a test can fail one.
using RwModuleObserver = int32_t (*)(const char* module, bool opening);
void RwSetModuleObserver(RwModuleObserver observer);
RwModuleObserver RwGetModuleObserver();
