// The shape path: ';'-separated directories along which shape scripts and
// image files are found.
#pragma once

#include <cstdint>

constexpr int kRwShapePathBytes = 1024;
constexpr int kRwFoundNameBytes = 512;

// Mode 1 sets, 2 puts path in front of the old one, 3 behind it (joined by
// ';'); over an empty path every mode sets. Errors 1, 2, 3, 9 (too long).
int32_t RwSetShapePath(const char* path, int32_t mode);
// Copies the path into a buffer of at least 1024 bytes; error 1 for none.
int32_t RwGetShapePath(char* buffer);
// The full name of a readable file: an absolute name as given, else the
// first directory of the path that holds it (an empty entry ends the
// search). Null when not found. The result is kept in the path module's
// own storage and stays valid until the next call.
const char* RwFindShapeFile(const char* name);
