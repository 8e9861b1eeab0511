/*
 * Turns the general setup text into three optional fields and back. parse_general_setup reads an
 * integer, one character and an integer in turn through one shared position, so a failed first
 * read still consumes the blanks, and the letter is then the first non-blank character.
 */
#include "tools/setup/general_setup_file.h"

#include <cstdint>

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void skip_space(std::string_view text, size_t* at) {
    while (*at < text.size() && is_space(text[*at])) ++*at;
}

// "%d": blanks, an optional sign, decimal digits (out-of-range values are
// held at the ends of the 32-bit range). On failure nothing but the blanks
// is taken.
bool scan_int(std::string_view text, size_t* at, int32_t* value) {
    skip_space(text, at);
    size_t i = *at;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Digits stop adding once the magnitude passes 2^32, which keeps it within int64 for any
        // length; "99999999999" stops at 9999999999 and is then held at INT32_MAX.
        if (magnitude <= INT64_C(1) << 32) magnitude = magnitude * 10 + (text[i] - '0');
    }
    int64_t v = negative ? -magnitude : magnitude;
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    *value = static_cast<int32_t>(v);
    *at = i;
    return true;
}

}  // namespace

GeneralSetupFields parse_general_setup(std::string_view text) {
    GeneralSetupFields fields;
    size_t at = 0;
    fields.has_input = scan_int(text, &at, &fields.input);
    if (fields.has_input) skip_space(text, &at);
    if (at < text.size()) {
        fields.has_letter = true;
        fields.letter = text[at++];
        skip_space(text, &at);
    }
    fields.has_sound = scan_int(text, &at, &fields.sound);
    return fields;
}

// For input 1, CD index 1 and sound device 3 the text is "1\r\nD\r\n1\r\n"; a device of 0 writes
// 0.
std::string format_general_setup(int32_t input_index, int32_t cd_index, int16_t sound_device) {
    std::string text = std::to_string(input_index) + "\r\n";
    text += static_cast<char>('C' + cd_index);
    text += "\r\n";
    text += std::to_string(sound_device > 0 ? 1 : sound_device) + "\r\n";
    return text;
}
