// DOS files and drives over host folders.
//
// Each drive letter maps to a host folder: DALVEK_DRIVE_<letter>=<folder>
// in the environment (for example DALVEK_DRIVE_D=/srv/dalvek-cd). Without
// any setting, drive C: is the host's current directory. The current drive
// starts as C:, and every drive's current directory as its root.
//
// DOS paths ("D:\DALVEK\LIB\SUP.LIB", "lib\x.dat", "\a\b") resolve component
// by component against the drive's folder, matching host names without
// regard to case; '/' is taken as '\'. A path never resolves outside its
// drive's folder: ".." stops at the drive's root as on DOS, and a link that
// leads out of the folder is refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int kDosMaxDrives = 26;

// Re-reads the drive table from the environment and resets the current
// drive and directories. platform_start() calls it once.
void dos_init_drives();
// Maps a drive (1 = A:, 3 = C:) to a host folder; an empty folder unmaps it.
void dos_map_drive(int drive, const std::string& host_folder);
// The host folder of a drive, or "" when it is not mapped.
std::string dos_drive_folder(int drive);

// The current drive, 1 = A: (INT 21h 19h, plus one).
int dos_get_drive();
// Selects a drive, 1 = A:; a drive that is not mapped is not selected (the
// caller asks dos_get_drive() again to learn, as on DOS).
void dos_set_drive(int drive);

// The current directory of the current drive, "\" or "\DALVEK\SUB".
std::string dos_get_cwd();
// Changes the current directory of the drive the path names (the current
// drive when it names none); as on DOS, the current drive stays. 0 on
// success, -1 when it is not a directory.
int dos_chdir(const char* path);

// Resolves a DOS path to a host path. Existing components are matched
// without regard to case; a missing last component is kept as given (so it
// can be created). Returns false when the drive is not mapped, a component
// before the last is missing or not a folder, or the path leaves the drive.
bool dos_resolve(const char* dos_path, std::string* host_path);

// The file services below that fail (open, create, read, write, rename,
// replace) leave the system's reason in errno: ENOENT for a path that does
// not resolve, EISDIR or EINVAL for a folder or another thing that is not a
// file, EIO for a fault a test has armed (dos_inject_fault).

// Handles start at 5, as DOS keeps 0 to 4 for its standard devices, so a
// handle is never 0; 64 files may be open at once, and a closed handle is
// given out again. Only files open: a folder, a FIFO or a device is refused
// at once, without waiting on it or opening it. Errors are -1.
enum DosOpenMode { kDosRead = 0, kDosWrite = 1, kDosReadWrite = 2 };
enum DosSeekOrigin { kDosSeekSet = 0, kDosSeekCur = 1, kDosSeekEnd = 2 };

int dos_open(const char* path, DosOpenMode mode);
int dos_create(const char* path);  // creates or truncates; read and write
int32_t dos_read(int handle, void* buffer, uint32_t count);         // bytes read, -1
int32_t dos_write(int handle, const void* buffer, uint32_t count);  // bytes written, -1
int64_t dos_seek(int handle, int64_t offset, DosSeekOrigin origin); // new position, -1
int64_t dos_file_length(int handle);                                 // -1 on error
int dos_close(int handle);                                           // 0, -1

// The run-time's stream files over DOS paths (fopen with a resolved path).
FILE* dos_fopen(const char* path, const char* mode);

// The run-time's access test: 0 when the file or folder exists, else -1.
int dos_access(const char* path);
int dos_remove(const char* path);                       // 0, -1
int dos_rename(const char* from, const char* to);       // 0, -1; replaces "to"

// Replaces a file whole, durably: the bytes go to a new file beside it,
// which is flushed to the disk before it is renamed over the old one, and
// the folder is flushed after the rename, so that a crash or a power cut
// leaves the old file or the new one, never a part. The file keeps the
// permissions of the one it replaces; a file that was not there gets mode
// less the umask. 0, or -1 with nothing left behind (the old file stays
// when the rename did not happen). A folder, FIFO or device is not replaced,
// nor a file marked read-only (kDosAttrReadOnly).
int dos_replace_file(const char* path, const void* data, uint32_t size, unsigned mode = 0666);
// Whether dos_replace_file could replace the file now: it is not there, or
// is a plain file that may be written, and its folder takes a new file (one
// is made beside it and removed again). 0, or -1; an armed write fault for
// the file fails it as it fails a replacement.
int dos_check_replace_file(const char* path);

// A test hook, off by default: makes the file layer fail as a failing disk
// does (EIO) until it is disarmed with kDosFaultNone, for the one file the
// DOS path names (every file when it is null). kDosFaultRead fails every
// read from the byte offset on (the bytes before it read as usual); the
// others fail every write, flush to disk or rename, also those of a
// replacement of the file.
enum DosFault { kDosFaultNone, kDosFaultRead, kDosFaultWrite, kDosFaultFlush, kDosFaultRename };
void dos_inject_fault(DosFault fault, const char* path = nullptr, int64_t from_offset = 0);
int dos_mkdir(const char* path);                        // 0, -1 (also when it exists)

// File attributes (INT 21h 43h): folders kDosAttrDirectory, files
// kDosAttrArchive, plus kDosAttrReadOnly when the owner may not write.
enum : uint8_t {
    kDosAttrReadOnly = 0x01, kDosAttrHidden = 0x02, kDosAttrSystem = 0x04,
    kDosAttrVolume = 0x08, kDosAttrDirectory = 0x10, kDosAttrArchive = 0x20,
};
int dos_get_attributes(const char* path, uint8_t* attributes);  // 0, -1

// Find first / next over one folder with a DOS wildcard pattern ("REZ*.RWD",
// "*.*", "?"), matched without regard to case ("*.*" also takes names
// without a dot). Folders are listed only when the attributes ask for
// kDosAttrDirectory; "." and ".." are not listed. Names come back as the
// host holds them, in byte order.
struct DosFindData {
    std::string name;      // file name only
    uint8_t attributes = 0;
    uint64_t size = 0;
    // private to the search
    std::string host_folder;
    std::string root;
    std::string pattern;
    uint8_t wanted = 0;
    std::vector<std::string> entries;  // matching names, in byte order
    size_t next = 0;
};
int dos_find_first(const char* pattern, uint8_t attributes, DosFindData* find);  // 0, -1 none
int dos_find_next(DosFindData* find);                                            // 0, -1 none
void dos_find_close(DosFindData* find);

// Free and total space of a drive's folder in bytes, 64-bit. -1 when the
// drive is not mapped.
int dos_disk_space(int drive, uint64_t* free_bytes, uint64_t* total_bytes);

// True when two DOS paths name the same existing host file.
bool dos_same_file(const char* a, const char* b);

// The host file an open stream reads: two streams over the same file have
// the same identity, whatever names opened them. False for a stream that
// reads no file (one over memory).
struct DosFileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const DosFileIdentity&) const = default;
};
bool dos_stream_identity(FILE* file, DosFileIdentity* identity);
