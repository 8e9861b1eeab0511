// Reading shape scripts: the engine's text model format, one modelling call
// a line ("clumpbegin", "vertex 1 0 0", "triangle 1 2 3", "clumpend").
// Keywords and the words offered as choices are matched without regard to
// case; names are taken as written. Scripts may include other scripts,
// found along the shape path.
#pragma once

#include <cstdio>

struct Clump;

// An include of a script that is itself being read, directly or round a
// cycle, fails its line (error 5): it would never end.
// Includes nest at most this deep; a deeper one fails its line (error 5).
constexpr int kRwMaxShapeIncludeDepth = 32;
// A script and what it includes read at most this many included files in
// all; one more fails its line (error 5). A model that shares its parts
// reads them again at every include, so without a bound a few levels of
// scripts that each include the next twice would read millions of files.
// Real models read a few hundred.
constexpr int kRwMaxShapeIncludedFiles = 16384;

// Reads a script from an open text file: its finished clump, or null with
// the error of its earliest problem (4 unknown word, 5 missing or bad value
// or the file ended, 40 no clump, else the modelling call's own). A polygon
// of fewer than 3 or more than 255 vertices records 41 or 42 and the script
// goes on without it. The modelling, joint and material stacks are as deep
// afterwards as before.
Clump* RwReadShapeStream(FILE* file);
// Finds the file along the shape path (13 when not found), opens it (14)
// and reads it.
Clump* RwReadShapeFile(const char* name);
