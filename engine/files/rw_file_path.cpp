/*
 * Checks, classifies, joins and trims DOS-style names, where '\' separates directories and "X:"
 * names a drive. Each function that writes into out assumes the buffer is large enough for the
 * result.
 */
#include "engine/files/rw_file_path.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos_files.h"

int32_t RwCheckFileAccess(const char* name, int32_t mode) {
    std::string host;
    // A null name, or one that dos_resolve cannot map to a host path, gives -1 without touching
    // the file system.
    if (!name || !dos_resolve(name, &host)) return -1;
    return ::access(host.c_str(), mode == 2 ? W_OK : R_OK) == 0 ? 0 : -1;
}

int32_t RwIsAbsolutePath(const char* name) {
    // An empty name returns 0 here, and name[1] is never read because the letter test fails first.
    if (name[0] == '\\') return 1;
    bool letter = (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z');
    return letter && name[1] == ':' ? 1 : 0;
}

char* RwJoinPath(char* out, const char* directory, const char* name) {
    std::sprintf(out, "%s%c%s", directory, '\\', name);
    return out;
}

char* RwAddExtension(const char* name, const char* extension, char* out) {
    const char* slash = std::strrchr(name, '\\');
    // The search for '.' starts at the last '\', so a dot in a directory name does not count:
    // "maps.v1\\wall" still gets the extension.
    if (std::strchr(slash ? slash : name, '.')) return nullptr;
    std::strcpy(out, name);
    std::strcat(out, extension);
    return out;
}

char* RwBaseName(const char* path, char* out) {
    const char* start = std::strrchr(path, '\\');
    // "C:wall.bmp" has no '\', so its base starts after the drive letter and gives "wall".
    if (start) start++;
    else if (path[0] && path[1] == ':') start = path + 2;
    else start = path;
    const char* dot = std::strrchr(start, '.');
    // Only the last dot ends the base, so "a.b.bmp" gives "a.b".
    size_t len = dot ? static_cast<size_t>(dot - start) : std::strlen(start);
    std::memcpy(out, start, len);
    out[len] = '\0';
    return out + len;
}

int32_t RwEqualIgnoringCase(const char* a, const char* b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (; *a && *b; a++, b++)
        if (upper(*a) != upper(*b)) return 0;
    // Both strings must end together: "ab" against "ABC" gives 0.
    return *a == *b ? 1 : 0;
}
