/*
 * Keeps one pending error and its uncapped code in two file-level words; any later code, raw code
 * included, is dropped until RwTakeLastError clears the pending one.
 */
#include "engine/core/rw_error.h"

#include <algorithm>

namespace {
int32_t g_pending = 0;
int32_t g_raw = 0;
}  // namespace

int32_t RwSetLastError(int32_t code, ...) {
    if (g_pending == 0) {
        g_raw = code;
        g_pending = std::min(code, kRwMaxReportedError);
    }
    return code;
}

int32_t RwRestoreLastError(int32_t code) {
    RwSetLastError(code);
    return std::min(code, kRwMaxReportedError);
}

int32_t RwTakeLastError() {
    int32_t code = g_pending;
    g_pending = 0;
    return code;
}

int32_t RwPeekLastError() { return g_pending; }

int32_t RwGetRawLastError() { return g_raw; }
