// Shape-script text through the token, value and word readers.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/core/rw_error.h"
#include "engine/files/rw_script_tokens.h"

// Each round runs the token, value and word readers on the same in-memory stream. It stops after
// 1000 rounds, on a negative token result, or when a zero-length token meets end of file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    char token[100], word[256];
    int32_t i;
    float f;
    for (int n = 0; n < 1000; n++) {
        int32_t r = RwReadToken(file, token, sizeof token);
        if (r < 0) break;
        // When bytes remain, fgetc has used up one of them, so the next round starts one byte
        // further on.
        if (r == 0 && std::fgetc(file) == EOF) break;
        RwScanTokens(file, "%d%f%s", &i, &f, token);
        if (!RwReadScriptWord(file, word)) break;
    }
    std::fclose(file);
    RwTakeLastError();
    return 0;
}
