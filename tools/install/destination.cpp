/*
 * Readies the hard disk for installing. It first tests the destination and CD drives by selecting
 * each one in turn, then puts back the drive that was current before. Next it checks the free
 * space on the destination. If the target directory exists, it must not be read-only; if it does
 * not exist, each missing parent level is created before the target itself.
 */
#include "tools/install/destination.h"

#include <cctype>

#include "platform/dos_files.h"

namespace {

// Selects the drive and asks DOS which one is current, as a drive that
// does not exist is not selected.
bool drive_selectable(int drive) {
    dos_set_drive(drive);
    return dos_get_drive() == drive;
}

bool exists(const std::string& path) { return dos_access(path.c_str()) == 0; }

// A path whose attributes cannot be read counts as not writable.
bool writable(const std::string& path) {
    uint8_t attributes = 0;
    if (dos_get_attributes(path.c_str(), &attributes) != 0) return false;
    return (attributes & kDosAttrReadOnly) == 0;
}

}  // namespace

std::string check_free_space(int drive) {
    uint64_t free_bytes = 0, total_bytes = 0;
    // Both a failed query and too little space give a message; an empty text means there is room.
    if (dos_disk_space(drive, &free_bytes, &total_bytes) != 0) return "Error accessing Hard Disk drive information";
    if (free_bytes < kInstallSpaceNeeded) return "Not enough space on Hard Disk drive to install program";
    return "";
}

std::string prepare_destination(const std::string& target, int cd_index) {
    // Drive numbers count A: as 1, so a target beginning "c:" is drive 3. target must not be
    // empty.
    int destination = std::toupper(static_cast<unsigned char>(target[0])) - 'A' + 1;
    // CD index 0 is C: (drive 3), and the index set at start, 1, is D: (drive 4).
    int cd = 'C' + cd_index - 'A' + 1;
    int remembered = dos_get_drive();
    bool destination_ok = drive_selectable(destination);
    // The CD drive is tried only after the destination works, so a bad destination reports only
    // its own error.
    bool cd_ok = destination_ok && drive_selectable(cd);
    // The remembered drive is restored before any error is returned, so a failed check does not
    // leave another drive current.
    dos_set_drive(remembered);
    if (!destination_ok) return "Error accessing Hard Disk drive";
    if (!cd_ok) return "Error accessing CD Rom Disk drive";

    std::string error = check_free_space(destination);
    if (!error.empty()) return error;

    if (exists(target)) {
        if (!writable(target)) return "Error writing on game directory on Hard Disk drive";
        return "";
    }
    for (size_t i = 0; i < target.size(); ++i) {
        // Position 2 is the backslash after "C:", and the prefix "C:" is a drive rather than a
        // directory. For "C:\GAMES\DALVEK", only "C:\GAMES" is made here, and the target itself is
        // made below.
        if (target[i] != '\\' || i == 2) continue;
        std::string prefix = target.substr(0, i);
        if (!exists(prefix) && dos_mkdir(prefix.c_str()) != 0)
            return "Error creating game directory on Hard Disk drive";
    }
    if (!exists(target) && dos_mkdir(target.c_str()) != 0) return "Error creating game directory on Hard Disk drive";
    return "";
}
