// Checks and prepares the drives and the target directory before copying.
// Each returns an empty text on success, else the message to show.
#pragma once

#include <cstdint>
#include <string>

// Less than this many free bytes cannot hold the game.
constexpr uint64_t kInstallSpaceNeeded = 8388608;

// The destination and CD drives must be selectable, the destination must
// have room, and the target must be writable or be created level by
// level, the outermost first.
std::string prepare_destination(const std::string& target, int cd_index);
// Drive number 1 = A:.
std::string check_free_space(int drive);
