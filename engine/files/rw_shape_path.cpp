/*
 * Keeps one ';'-separated search path and one found-name buffer as file-level state.
 * RwSetShapePath replaces the path, prepends to it or appends to it. RwFindShapeFile joins each
 * directory and the name with a backslash and returns the first candidate that passes
 * RwCheckFileAccess with 4. Both strings live in fixed static arrays, so the returned name is
 * overwritten by the next successful lookup.
 */
#include "engine/files/rw_shape_path.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_error.h"
#include "engine/files/rw_file_path.h"

namespace {

char g_path[kRwShapePathBytes] = "";
char g_found[kRwFoundNameBytes] = "";

}  // namespace

int32_t RwSetShapePath(const char* path, int32_t mode) {
    if (!path) {
        RwSetLastError(1);
        return 0;
    }
    if (mode < 1 || mode > 3) {
        RwSetLastError(2);
        return 0;
    }
    size_t old_len = std::strlen(g_path);
    size_t new_len = std::strlen(path);
    // Over an empty path, modes 2 and 3 also just set it, so no leading or trailing ';' appears.
    if (mode == 1 || old_len == 0) {
        // The longest path accepted alone is 1022 characters.
        if (new_len >= kRwShapePathBytes - 1) {
            RwSetLastError(9);
            return 0;
        }
        std::memmove(g_path, path, new_len + 1);
        return 1;
    }
    // The joined text and its zero byte must fit: old 600 + ';' + new 422 is 1023 characters,
    // which is accepted; one more character is refused.
    if (old_len + new_len + 1 >= kRwShapePathBytes) {
        RwSetLastError(9);
        return 0;
    }
    if (mode == 2) {
        // The old path is saved aside because the new one is written over its start; on allocation
        // failure, error 3 gives the size and the path is unchanged.
        char* old = static_cast<char*>(std::malloc(old_len + 1));
        if (!old) {
            RwSetLastError(3, old_len + 1);
            return 0;
        }
        std::memcpy(old, g_path, old_len + 1);
        std::memmove(g_path, path, new_len);
        g_path[new_len] = ';';
        std::memcpy(g_path + new_len + 1, old, old_len + 1);
        std::free(old);
    } else {
        // Appending works in place: the old zero byte becomes the ';' and the new path's zero byte
        // ends the string.
        g_path[old_len] = ';';
        std::memmove(g_path + old_len + 1, path, new_len + 1);
    }
    return 1;
}

int32_t RwGetShapePath(char* buffer) {
    if (!buffer) {
        RwSetLastError(1);
        return 0;
    }
    // Copies up to 1024 bytes including the zero, whatever the buffer's real size.
    std::memcpy(buffer, g_path, std::strlen(g_path) + 1);
    return 1;
}

const char* RwFindShapeFile(const char* name) {
    if (!name) return nullptr;
    size_t name_len = std::strlen(name);
    if (RwIsAbsolutePath(name)) {
        // Kept here like a name found along the path: callers hand in names
        // they build in buffers of their own.
        if (name_len >= kRwFoundNameBytes || RwCheckFileAccess(name, 4) != 0) return nullptr;
        // memmove lets name already point into g_found, as a previous result does.
        std::memmove(g_found, name, name_len + 1);
        return g_found;
    }
    // The loop stops at the first empty entry: for "a;;b" only a is tried, and a path starting
    // with ';' tries nothing.
    for (const char* p = g_path; *p && *p != ';';) {
        size_t dir_len = std::strcspn(p, ";");
        // A candidate that would not fit the found-name buffer is skipped.
        if (dir_len + 1 + name_len < kRwFoundNameBytes) {
            char candidate[kRwFoundNameBytes];
            std::memcpy(candidate, p, dir_len);
            // The candidate needs dir_len + 1 + name_len + 1 bytes, which the check above keeps
            // within 512.
            candidate[dir_len] = '\\';
            std::memcpy(candidate + dir_len + 1, name, name_len + 1);
            if (RwCheckFileAccess(candidate, 4) == 0) {
                std::memcpy(g_found, candidate, dir_len + 1 + name_len + 1);
                return g_found;
            }
        }
        p += dir_len;
        if (*p == ';') p++;
    }
    return nullptr;
}
