/*
 * Converts script numbers between text and binary in the C locale's form, whatever locale the
 * program has set. Parsing goes through strtof_l and strtoll_l with a C locale made once.
 * Formatting uses std::to_chars, which ignores the locale, into buffers of kRwScriptNumberBytes.
 */
#include "engine/files/rw_script_numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <climits>
#include <cmath>

namespace {

// The C locale's conversions, whatever setlocale the program made.
locale_t c_locale() {
    // Made on the first call and kept for the program's life; if newlocale fails it stays null and
    // both parsers then return false for every text.
    static const locale_t made = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return made;
}

}  // namespace

bool RwParseScriptReal(const char* text, float* out) {
    locale_t c = c_locale();
    if (!c) return false;
    char* end = nullptr;
    float value = strtof_l(text, &end, c);
    // No characters consumed means no number began; *out is left as it was.
    if (end == text) return false;
    *out = value;
    return true;
}

bool RwParseScriptInteger(const char* text, int32_t* out) {
    locale_t c = c_locale();
    if (!c) return false;
    char* end = nullptr;
    long long value = strtoll_l(text, &end, 10, c);
    if (end == text) return false;
    // strtoll_l returns a long long, so an out-of-range value is clamped here: "99999999999"
    // becomes INT32_MAX.
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    *out = static_cast<int32_t>(value);
    return true;
}

char* RwFormatScriptReal(char* out, float value, bool space_sign) {
    char* p = out;
    if (space_sign && !std::signbit(value)) *p++ = ' ';
    char* last = out + kRwScriptNumberBytes - 1;
    // Writes into [p, last), keeping the final byte for the zero. With space_sign, 2.0 gives "
    // 2.000000", and -0.0 gives "-0.000000" because signbit is set.
    auto [end, ec] = std::to_chars(p, last, static_cast<double>(value), std::chars_format::fixed, 6);
    if (ec != std::errc()) end = p;   // cannot happen: a float has at most 39 digits before the point
    *end = '\0';
    return end;
}

char* RwFormatScriptInteger(char* out, int32_t value) {
    // An int32_t needs at most 11 characters, so 63 bytes of room always suffice.
    auto [end, ec] = std::to_chars(out, out + kRwScriptNumberBytes - 1, value);
    if (ec != std::errc()) end = out;
    *end = '\0';
    return end;
}
