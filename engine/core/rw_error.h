// The engine's last-error state: the first code recorded is kept until the
// caller takes it. Codes above 95 read back as 95; the raw code is kept too.
#pragma once

#include <cstdint>

constexpr int32_t kRwMaxReportedError = 95;

// Records code when no error is pending; returns code unchanged. Extra
// values (a name, a size) are accepted for the caller's reading only.
int32_t RwSetLastError(int32_t code, ...);
// The same, returning the stored value min(code, 95): iterators use it to
// put back an error they set aside.
int32_t RwRestoreLastError(int32_t code);
// Returns the pending error (0 when none) and clears it.
int32_t RwTakeLastError();
// Returns the pending error without clearing it.
int32_t RwPeekLastError();
// The code exactly as it was passed when the pending error was recorded.
int32_t RwGetRawLastError();
