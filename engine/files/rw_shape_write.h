// Writing shape scripts: a clump hierarchy printed as a script that the
// reader (rw_shape_read.h) turns back into an equivalent clump. Numbers are
// written in the C form whatever the locale.
#pragma once

#include <cstdint>
#include <cstdio>

struct Clump;

// Writes "ModelBegin", the clump's level with its children nested inside,
// "ModelEnd" to an open text file. The clump, or null with the error: 1 no
// clump or file, 6 a write failed, 27 or 29 a sampling a script cannot
// name, 41 a polygon of fewer than 3 vertices, 93 a texture without a name.
// What was written stays in the file; the material stack is left as found.
Clump* RwWriteShapeStream(Clump* clump, FILE* file);
// Writes the script to a new file of that name. 1, or 0 with error 1 (no
// name or clump), 14 (the file does not open), 12 (it does not close) or
// the writing's error; the file is closed in every case.
int32_t RwWriteShapeFile(const char* name, Clump* clump);
