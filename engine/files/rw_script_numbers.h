// Numbers in shape-script text, always in the C form (a point before the
// decimals), whatever locale the program runs under.
#pragma once

#include <cstdint>

// A real as the "%f" conversion of scanf takes it: the longest number at
// the start of the text (sign, digits, point, exponent; also "inf", "nan"
// and hexadecimal forms). False when the text does not start with one.
bool RwParseScriptReal(const char* text, float* out);
// A decimal integer as "%ld" takes it, held to the 32-bit range. False when
// the text does not start with one.
bool RwParseScriptInteger(const char* text, int32_t* out);

// Room for any number the two formatters below write, with its zero byte.
constexpr int kRwScriptNumberBytes = 64;

// value as printf's "%f" writes it (six decimals); with space_sign as
// "% f" (a blank where a plus sign would stand). Returns the end of out.
char* RwFormatScriptReal(char* out, float value, bool space_sign);
// value as "%d". Returns the end of out.
char* RwFormatScriptInteger(char* out, int32_t value);
