/*
 * Checks a typed target such as "D:\GAMES\" and stores it with one trailing backslash dropped;
 * "D:\" alone is too short.
 */
#include "tools/install/target_directory.h"

#include <cctype>

bool parse_target_directory(const std::string& typed, std::string* target) {
    if (typed.size() <= 3) return false;
    int drive = std::toupper(static_cast<unsigned char>(typed[0]));
    if (drive < 'C' || drive > 'Z' || typed[1] != ':' || typed[2] != '\\') return false;
    *target = typed;
    if (target->back() == '\\') target->pop_back();
    return true;
}
