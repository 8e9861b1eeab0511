/*
 * Splits shape-script text into tokens a character at a time, and builds scanf-like reading on top
 * of that. RwScanTokens reads one token per conversion with RwReadToken and converts numbers with
 * the C-locale parsers. RwReadScriptWord uses fscanf instead, so it crosses line ends and drops
 * '#' comment lines.
 */
#include "engine/files/rw_script_tokens.h"

#include <cstdarg>
#include <cstring>

#include "engine/core/rw_error.h"
#include "engine/files/rw_script_numbers.h"

namespace {

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

int32_t RwReadToken(FILE* file, char* buffer, int32_t size) {
    int32_t n = 0;
    // Characters past size - 1 are still consumed but dropped; when size is 0 or less nothing is
    // kept and no zero byte is written.
    auto keep = [&](int c) {
        if (n < size - 1) buffer[n++] = static_cast<char>(c);
    };
    int c = std::fgetc(file);
    while (c == ' ' || c == '\r' || c == '\t' || c == '\v') c = std::fgetc(file);
    bool ended = false;
    if (c == '"') {
        for (;;) {
            c = std::fgetc(file);
            if (c == EOF) {
                ended = true;
                break;
            }
            if (c == '"') break;
            // An unclosed quote ends at the line end, which is pushed back like an unquoted
            // token's terminator.
            if (c == '\n' || c == '\r') {
                std::ungetc(c, file);
                break;
            }
            if (c == '\\') {
                c = std::fgetc(file);
                if (c == EOF) {
                    ended = true;
                    break;
                }
            }
            keep(c);
        }
        if (size > 0) buffer[n] = '\0';
        // An empty quoted string "" returns 0, the same as an empty token, not 1.
        if (n > 0) return 1;
        return ended ? -1 : 0;
    }
    while (c != EOF && !is_space(c)) {
        keep(c);
        c = std::fgetc(file);
    }
    if (c == EOF) ended = true;
    else std::ungetc(c, file);
    if (size > 0) buffer[n] = '\0';
    if (n > 0) return 1;
    return ended ? -1 : 0;
}

int32_t RwScanTokens(FILE* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int32_t read = 0;
    // Each conversion is exactly two characters with nothing between them: "%d %f" fails on the
    // blank with error 104.
    for (const char* f = format; *f; f += 2) {
        char kind = f[0] == '%' ? f[1] : '\0';
        if (kind >= 'A' && kind <= 'Z') kind = static_cast<char>(kind - 'A' + 'a');
        if (kind != 'd' && kind != 'f' && kind != 's') {
            RwSetLastError(104);
            break;
        }
        if (kind == 's') {
            char* out = va_arg(args, char*);
            // Only 0 stops the scan. At end of file the empty token (-1) still counts as read,
            // leaving an empty string, and a '#' token is accepted.
            int32_t r = RwReadToken(file, out, 100);
            if (r == 0) break;
            read++;
            continue;
        }
        char token[100];
        // A '#' token has already been consumed when it stops the scan.
        if (RwReadToken(file, token, sizeof token) != 1 || token[0] == '#') break;
        if (kind == 'd') {
            int32_t value = 0;
            if (!RwParseScriptInteger(token, &value)) break;
            *va_arg(args, int32_t*) = value;
        } else {
            float value = 0;
            if (!RwParseScriptReal(token, &value)) break;
            *va_arg(args, float*) = value;
        }
        read++;
    }
    va_end(args);
    return read;
}

int32_t RwReadScriptWord(FILE* file, char* buffer) {
    for (;;) {
        // %255s fills at most 256 bytes of buffer; a '#' word has the rest of its line dropped by
        // fgets, and the loop reads on.
        if (std::fscanf(file, "%255s", buffer) != 1) return 0;
        if (buffer[0] != '#') return 1;
        char rest[256];
        if (!std::fgets(rest, sizeof rest, file)) return 0;
    }
}
