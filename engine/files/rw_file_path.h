// DOS file names as the engine sees them: '\' separates directories, and
// "X:" names a drive. Every name resolves through platform/dos_files.h.
#pragma once

#include <cstddef>
#include <cstdint>

// 0 when the file may be opened: mode 2 for writing, any other for reading.
int32_t RwCheckFileAccess(const char* name, int32_t mode);
// 1 when the name starts with '\' or with a letter and ':'.
int32_t RwIsAbsolutePath(const char* name);
// out = directory '\' name; returns out.
char* RwJoinPath(char* out, const char* directory, const char* name);
// When the name has no '.' after its last '\': out = name + extension,
// returns out. Otherwise null.
char* RwAddExtension(const char* name, const char* extension, char* out);
// The part after the last '\' (or after "X:"), without the text from the
// last '.' on. Returns the end of out.
char* RwBaseName(const char* path, char* out);
// ASCII letters compared without regard to case; 1 when equal.
int32_t RwEqualIgnoringCase(const char* a, const char* b);
