// Token reading for shape scripts, from a buffered file.
#pragma once

#include <cstdint>
#include <cstdio>

// Reads one token (at most size - 1 characters kept; the rest is read and
// dropped). Blanks, tabs, carriage returns and vertical tabs before it are
// skipped, line feeds are not: a line feed ends a line for the statement
// reader. A token in double quotes may hold blanks, and a backslash makes
// the next character literal. 1 for a token, 0 for an empty one, -1 when it
// is empty because the file ended.
int32_t RwReadToken(FILE* file, char* buffer, int32_t size);
// Reads one value per conversion of format, a sequence of "%d" (int32_t*),
// "%f" (float*) and "%s" (a buffer of 100 bytes); upper-case letters are
// accepted. A number is a token that is not empty and does not begin with
// '#', converted in the C form whatever the locale. The number of values
// read; another character records error 104.
int32_t RwScanTokens(FILE* file, const char* format, ...);
// The next blank-separated word (buffer of 256 bytes), across line ends;
// a word beginning with '#' skips the rest of its line. 1, or 0 at the end.
int32_t RwReadScriptWord(FILE* file, char* buffer);
