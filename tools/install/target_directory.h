// The target directory typed by the user.
#pragma once

#include <string>

constexpr const char* kDefaultTargetDirectory = "C:\\DALVEK";

// A name is valid when its first letter (either case) is C to Z, then ":",
// then "\" and at least one more character. The target is the name without
// a trailing "\". False for an invalid name.
bool parse_target_directory(const std::string& typed, std::string* target);
