#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kFirstHandle = 5;
constexpr int kMaxOpenFiles = 64;
// Longer DOS paths are refused before any work (DOS itself allows 128).
constexpr size_t kMaxDosPath = 1024;

struct Drive {
    std::string root;                 // canonical host folder, "" unmapped
    std::vector<std::string> cwd;     // current directory below the root, host names
};

Drive g_drives[kDosMaxDrives + 1];  // 1 = A:
int g_current_drive = 3;
bool g_drives_read = false;

// Callers that run before platform_start() find the drives of the
// environment too.
void need_drives() {
    if (!g_drives_read) dos_init_drives();
}
int g_open_fds[kMaxOpenFiles];
bool g_open_used[kMaxOpenFiles];

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool canonical(const std::string& path, std::string* out) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr) return false;
    *out = buffer;
    return true;
}

bool is_inside(const std::string& root, const std::string& path) {
    if (path == root) return true;
    if (root == "/") return path.size() > 1 && path[0] == '/';
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

std::string join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool is_directory(const std::string& host_path) {
    struct stat info;
    return stat(host_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of a host folder that a DOS name means: the same name if it is
// there, else the one that differs only in case (the first in byte order,
// so that the choice does not depend on the folder's order).
bool match_entry(const std::string& folder, const std::string& name, std::string* found) {
    struct stat info;
    if (lstat(join(folder, name).c_str(), &info) == 0) {
        *found = name;
        return true;
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool any = false;
    while (dirent* entry = readdir(dir)) {
        std::string candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (!same_ignoring_case(candidate, name)) continue;
        if (!any || candidate < *found) *found = candidate;
        any = true;
    }
    closedir(dir);
    return any;
}

struct DosPath {
    int drive = 0;
    std::vector<std::string> components;  // from the drive's root, ".." applied
};

// Splits a DOS path into drive and components. ".." stops at the root.
bool parse_dos_path(const char* dos_path, DosPath* out) {
    need_drives();
    if (dos_path == nullptr) return false;
    size_t length = std::strlen(dos_path);
    if (length == 0 || length > kMaxDosPath) return false;
    const char* rest = dos_path;
    out->drive = g_current_drive;
    if (length >= 2 && dos_path[1] == ':') {
        char letter = ascii_lower(dos_path[0]);
        if (letter < 'a' || letter > 'z') return false;
        out->drive = letter - 'a' + 1;
        rest += 2;
    }
    const Drive& drive = g_drives[out->drive];
    if (drive.root.empty()) return false;
    out->components.clear();
    if (*rest != '\\' && *rest != '/') out->components = drive.cwd;
    std::string component;
    for (const char* p = rest;; ++p) {
        if (*p != '\\' && *p != '/' && *p != '\0') {
            component.push_back(*p);
            continue;
        }
        if (component == "..") {
            if (!out->components.empty()) out->components.pop_back();
        } else if (!component.empty() && component != ".") {
            out->components.push_back(component);
        }
        component.clear();
        if (*p == '\0') break;
    }
    return true;
}

// Host path of a parsed DOS path. *exists tells whether the last component
// is there; a missing one is kept as given.
bool resolve_parsed(const DosPath& path, std::string* host_path, bool* exists) {
    const std::string& root = g_drives[path.drive].root;
    std::string folder = root;
    for (size_t i = 0; i < path.components.size(); ++i) {
        bool last = i + 1 == path.components.size();
        std::string name;
        if (!match_entry(folder, path.components[i], &name)) {
            if (!last) return false;
            *host_path = join(folder, path.components[i]);
            *exists = false;
            return true;
        }
        // Links are followed only while they stay inside the drive; a link
        // to nowhere is refused too, as writing through it would create its
        // target wherever it points.
        std::string real;
        if (!canonical(join(folder, name), &real) || !is_inside(root, real)) return false;
        if (last) {
            *host_path = real;
            *exists = true;
            return true;
        }
        if (!is_directory(real)) return false;
        folder = real;
    }
    *host_path = folder;
    *exists = true;
    return true;
}

bool resolve(const char* dos_path, std::string* host_path, bool* exists, DosPath* parsed = nullptr) {
    DosPath path;
    if (!parse_dos_path(dos_path, &path) || !resolve_parsed(path, host_path, exists)) {
        errno = ENOENT;
        return false;
    }
    if (parsed != nullptr) *parsed = path;
    return true;
}

bool resolve_existing(const char* dos_path, std::string* host_path) {
    bool exists = false;
    if (!resolve(dos_path, host_path, &exists)) return false;
    if (!exists) errno = ENOENT;
    return exists;
}

int* handle_slot(int handle) {
    int index = handle - kFirstHandle;
    if (index < 0 || index >= kMaxOpenFiles || !g_open_used[index]) {
        errno = EBADF;
        return nullptr;
    }
    return &g_open_fds[index];
}

int keep_handle(int fd) {
    for (int i = 0; i < kMaxOpenFiles; ++i) {
        if (g_open_used[i]) continue;
        g_open_used[i] = true;
        g_open_fds[i] = fd;
        return kFirstHandle + i;
    }
    close(fd);
    errno = EMFILE;
    return -1;
}

// The failure of a path that names something other than a file.
int not_a_file(const struct stat& info) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return -1;
}

// Opens a regular file only: a folder, a FIFO or a device is not a file to
// DOS. What the path names is looked at before it is opened, as opening a
// FIFO waits for its other end and opening a device may act on it; the open
// itself does not wait either, for whatever takes the path's place between
// the look and the open.
int open_file(const std::string& host_path, int flags) {
    struct stat info;
    if (stat(host_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return not_a_file(info);
    int fd = open(host_path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, flags & O_APPEND) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The fault a test has armed (dos_inject_fault): its kind, the host path of
// the one file it is meant for ("" every file), and for reads the offset.
struct ArmedFault {
    DosFault kind = kDosFaultNone;
    std::string host;
    int64_t offset = 0;
};
ArmedFault g_fault;

// Whether the armed fault is of this kind and meant for this file: an open
// descriptor (fd >= 0), or a host path.
bool fault_armed(DosFault fault, int fd, const std::string& host_path = "") {
    if (g_fault.kind != fault) return false;
    if (g_fault.host.empty()) return true;
    if (fd < 0) return host_path == g_fault.host;
    struct stat open_file, armed;
    return fstat(fd, &open_file) == 0 && stat(g_fault.host.c_str(), &armed) == 0 &&
           open_file.st_dev == armed.st_dev && open_file.st_ino == armed.st_ino;
}

// An armed fault fails as the disk would: with EIO.
bool fault_fails(DosFault fault, int fd, const std::string& host_path = "") {
    if (!fault_armed(fault, fd, host_path)) return false;
    errno = EIO;
    return true;
}

// How many of count bytes a read at the descriptor's position may take
// before the armed read fault: 0 means the read fails there.
uint32_t readable_before_fault(int fd, uint32_t count) {
    if (!fault_armed(kDosFaultRead, fd)) return count;
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0 || at >= g_fault.offset) return 0;
    return static_cast<uint64_t>(g_fault.offset - at) < count ? static_cast<uint32_t>(g_fault.offset - at) : count;
}

// Writes the new file of a replacement (faults go by the replaced file).
bool write_all(int fd, const void* data, size_t size, const std::string& replaced) {
    // An armed fault fails even a file of no bytes.
    if (fault_fails(kDosFaultWrite, -1, replaced)) return false;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t put = write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put == 0) errno = EIO;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Flushes a file or a folder to the disk. Folders of some file systems
// cannot be flushed (EINVAL); only a failing disk counts.
bool flush_to_disk(int fd, bool folder, const std::string& replaced) {
    if (fault_fails(kDosFaultFlush, -1, replaced)) return false;
    if (fsync(fd) == 0) return true;
    return folder && errno != EIO;
}

bool flush_folder(const std::string& folder, const std::string& replaced) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool flushed = flush_to_disk(fd, true, replaced);
    close(fd);
    return flushed;
}

// A new file beside the one it will replace, opened for writing. Its name
// is the old one's with ".new" added; one left by an earlier run that was
// cut short is removed first (a link only loses itself). When something
// that cannot be removed stands there (a folder), a name of its own is
// made instead, so that nothing left over blocks every later save.
int create_new_file(const std::string& host_path, std::string* new_path) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    *new_path = host_path + ".new";
    int fd = open(new_path->c_str(), flags, 0600);
    if (fd < 0 && errno == EEXIST) {
        struct stat info;
        if (lstat(new_path->c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) &&
            unlink(new_path->c_str()) == 0)
            fd = open(new_path->c_str(), flags, 0600);
    }
    if (fd < 0 && errno == EEXIST) {
        std::string pattern = host_path + ".new.XXXXXX";
        fd = mkostemp(pattern.data(), O_CLOEXEC);
        *new_path = pattern;
    }
    return fd;
}

// The permission bits a file is created with: mode less the umask.
mode_t created_mode(mode_t mode) {
    mode_t mask = umask(0);
    umask(mask);
    return mode & ~mask & 0777;
}

// DOS wildcard match without regard to case: '*' any run, '?' one
// character; "*.*" also takes names without a dot, as on DOS.
bool wildcard_match(const char* pattern, const char* name) {
    if (std::strcmp(pattern, "*.*") == 0) return true;
    const char* star = nullptr;
    const char* star_name = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            star_name = name;
        } else if (*pattern == '?' || (*pattern != '\0' && ascii_lower(*pattern) == ascii_lower(*name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++star_name;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

uint8_t attributes_of(const struct stat& info) {
    uint8_t attributes = S_ISDIR(info.st_mode) ? kDosAttrDirectory : kDosAttrArchive;
    if ((info.st_mode & S_IWUSR) == 0) attributes |= kDosAttrReadOnly;
    return attributes;
}

void map_drive(int drive, const char* folder, bool report) {
    Drive& entry = g_drives[drive];
    entry.root.clear();
    entry.cwd.clear();
    if (folder == nullptr || folder[0] == '\0') return;
    std::string real;
    if (!canonical(folder, &real) || !is_directory(real)) {
        if (report)
            std::fprintf(stderr, "dalvek: drive %c: is not mapped: \"%s\" is not a folder\n", 'A' + drive - 1, folder);
        return;
    }
    entry.root = real;
}

}  // namespace

void dos_init_drives() {
    g_drives_read = true;
    for (int drive = 1; drive <= kDosMaxDrives; ++drive) {
        char name[] = "DALVEK_DRIVE_?";
        name[sizeof name - 2] = static_cast<char>('A' + drive - 1);
        const char* folder = std::getenv(name);
        if (drive == 3 && (folder == nullptr || folder[0] == '\0')) folder = ".";
        map_drive(drive, folder, true);
    }
    g_current_drive = 3;
}

void dos_map_drive(int drive, const std::string& host_folder) {
    need_drives();
    if (drive < 1 || drive > kDosMaxDrives) return;
    map_drive(drive, host_folder.c_str(), false);
}

std::string dos_drive_folder(int drive) {
    need_drives();
    if (drive < 1 || drive > kDosMaxDrives) return "";
    return g_drives[drive].root;
}

int dos_get_drive() {
    need_drives();
    return g_current_drive;
}

void dos_set_drive(int drive) {
    need_drives();
    if (drive < 1 || drive > kDosMaxDrives || g_drives[drive].root.empty()) return;
    g_current_drive = drive;
}

std::string dos_get_cwd() {
    need_drives();
    std::string out;
    for (const std::string& component : g_drives[g_current_drive].cwd) out += "\\" + component;
    return out.empty() ? "\\" : out;
}

int dos_chdir(const char* path) {
    DosPath parsed;
    std::string host;
    bool exists = false;
    if (!resolve(path, &host, &exists, &parsed) || !exists || !is_directory(host)) return -1;
    // Keep the names as the host holds them, below the drive's root.
    const std::string& root = g_drives[parsed.drive].root;
    std::vector<std::string> cwd;
    std::string below = host.size() > root.size() ? host.substr(root == "/" ? 1 : root.size() + 1) : "";
    size_t start = 0;
    while (start < below.size()) {
        size_t end = below.find('/', start);
        if (end == std::string::npos) end = below.size();
        cwd.push_back(below.substr(start, end - start));
        start = end + 1;
    }
    g_drives[parsed.drive].cwd = cwd;
    return 0;
}

bool dos_resolve(const char* dos_path, std::string* host_path) {
    std::string host;
    bool exists = false;
    if (!resolve(dos_path, &host, &exists)) return false;
    if (host_path != nullptr) *host_path = host;
    return true;
}

int dos_open(const char* path, DosOpenMode mode) {
    std::string host;
    if (!resolve_existing(path, &host)) return -1;
    int flags = mode == kDosWrite ? O_WRONLY : mode == kDosReadWrite ? O_RDWR : O_RDONLY;
    int fd = open_file(host, flags);
    return fd < 0 ? -1 : keep_handle(fd);
}

int dos_create(const char* path) {
    std::string host;
    bool exists = false;
    if (!resolve(path, &host, &exists)) return -1;
    int fd = open_file(host, O_RDWR | O_CREAT | O_TRUNC);
    return fd < 0 ? -1 : keep_handle(fd);
}

int32_t dos_read(int handle, void* buffer, uint32_t count) {
    int* fd = handle_slot(handle);
    if (fd == nullptr || (buffer == nullptr && count > 0)) return -1;
    if (count > INT32_MAX) count = INT32_MAX;
    uint32_t done = 0;
    while (done < count) {
        uint32_t allowed = readable_before_fault(*fd, count - done);
        ssize_t got = allowed > 0 ? read(*fd, static_cast<char*>(buffer) + done, allowed) : -1;
        if (allowed == 0) errno = EIO;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return done > 0 ? static_cast<int32_t>(done) : -1;
        if (got == 0) break;
        done += static_cast<uint32_t>(got);
    }
    return static_cast<int32_t>(done);
}

int32_t dos_write(int handle, const void* buffer, uint32_t count) {
    int* fd = handle_slot(handle);
    if (fd == nullptr || (buffer == nullptr && count > 0)) return -1;
    if (count > INT32_MAX) count = INT32_MAX;
    uint32_t done = 0;
    while (done < count) {
        if (fault_fails(kDosFaultWrite, *fd)) return done > 0 ? static_cast<int32_t>(done) : -1;
        ssize_t put = write(*fd, static_cast<const char*>(buffer) + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return done > 0 ? static_cast<int32_t>(done) : -1;
        done += static_cast<uint32_t>(put);
    }
    return static_cast<int32_t>(done);
}

int64_t dos_seek(int handle, int64_t offset, DosSeekOrigin origin) {
    int* fd = handle_slot(handle);
    if (fd == nullptr) return -1;
    int whence = origin == kDosSeekSet ? SEEK_SET : origin == kDosSeekCur ? SEEK_CUR : origin == kDosSeekEnd ? SEEK_END : -1;
    if (whence < 0) return -1;
    off_t position = lseek(*fd, static_cast<off_t>(offset), whence);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

int64_t dos_file_length(int handle) {
    int* fd = handle_slot(handle);
    struct stat info;
    if (fd == nullptr || fstat(*fd, &info) != 0) return -1;
    return static_cast<int64_t>(info.st_size);
}

int dos_close(int handle) {
    int* fd = handle_slot(handle);
    if (fd == nullptr) return -1;
    int result = close(*fd);
    g_open_used[handle - kFirstHandle] = false;
    return result == 0 ? 0 : -1;
}

FILE* dos_fopen(const char* path, const char* mode) {
    if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return nullptr;
    std::string host;
    bool exists = false;
    if (!resolve(path, &host, &exists)) return nullptr;
    if (!exists && mode[0] == 'r') return nullptr;
    // DOS's text mode letter means nothing to the host library.
    std::string host_mode;
    for (const char* m = mode; *m != '\0'; ++m)
        if (*m != 't') host_mode.push_back(*m);
    bool both = host_mode.find('+') != std::string::npos;
    int flags = both ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (mode[0] == 'w') flags |= O_CREAT | O_TRUNC;
    if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
    int fd = open_file(host, flags);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, host_mode.c_str());
    if (file == nullptr) close(fd);
    return file;
}

int dos_access(const char* path) {
    std::string host;
    return resolve_existing(path, &host) ? 0 : -1;
}

int dos_remove(const char* path) {
    std::string host;
    struct stat info;
    if (!resolve_existing(path, &host) || stat(host.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
    return unlink(host.c_str()) == 0 ? 0 : -1;
}

int dos_rename(const char* from, const char* to) {
    std::string host_from, host_to;
    bool exists = false;
    if (!resolve_existing(from, &host_from) || !resolve(to, &host_to, &exists)) return -1;
    if (fault_fails(kDosFaultRename, -1, host_from) || fault_fails(kDosFaultRename, -1, host_to)) return -1;
    return std::rename(host_from.c_str(), host_to.c_str()) == 0 ? 0 : -1;
}

namespace {

// What a replacement of the file needs before it writes: the file's host
// path, and whether an old file is there with its permissions. Only a file
// is replaced: never a folder, a FIFO or a device, nor a file marked
// read-only, which DOS does not write.
bool replaceable(const char* path, std::string* host, struct stat* old, bool* replacing) {
    bool exists = false;
    if (!resolve(path, host, &exists)) return false;
    *replacing = stat(host->c_str(), old) == 0;
    if (*replacing && !S_ISREG(old->st_mode)) {
        not_a_file(*old);
        return false;
    }
    if (*replacing && (old->st_mode & S_IWUSR) == 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

// Removes a new file that did not take the old one's place; the reason of
// the failure stays in errno.
void drop_new_file(const std::string& new_path) {
    int error = errno;
    unlink(new_path.c_str());
    errno = error;
}

}  // namespace

int dos_replace_file(const char* path, const void* data, uint32_t size, unsigned mode) {
    std::string host;
    struct stat old;
    bool replacing = false;
    if (data == nullptr && size > 0) {
        errno = EINVAL;
        return -1;
    }
    if (!replaceable(path, &host, &old, &replacing)) return -1;

    std::string new_path;
    int fd = create_new_file(host, &new_path);
    if (fd < 0) return -1;
    // The new file keeps the permissions of the one it replaces.
    bool written = fchmod(fd, replacing ? (old.st_mode & 07777) : created_mode(static_cast<mode_t>(mode))) == 0 &&
                   write_all(fd, data, size, host) && flush_to_disk(fd, false, host);
    int error = errno;
    bool ok = close(fd) == 0 && written;
    if (!written) errno = error;
    ok = ok && !fault_fails(kDosFaultRename, -1, host) && std::rename(new_path.c_str(), host.c_str()) == 0;
    if (!ok) {
        drop_new_file(new_path);
        return -1;
    }
    size_t slash = host.find_last_of('/');
    return flush_folder(slash == 0 ? "/" : host.substr(0, slash), host) ? 0 : -1;
}

int dos_check_replace_file(const char* path) {
    std::string host;
    struct stat old;
    bool replacing = false;
    if (!replaceable(path, &host, &old, &replacing)) return -1;
    std::string new_path;
    int fd = create_new_file(host, &new_path);
    if (fd < 0) return -1;
    // A replacement of no bytes: an armed write fault fails it too.
    bool ok = write_all(fd, nullptr, 0, host);
    int error = errno;
    close(fd);
    errno = error;
    drop_new_file(new_path);
    return ok ? 0 : -1;
}

void dos_inject_fault(DosFault fault, const char* path, int64_t from_offset) {
    g_fault = ArmedFault{fault, "", from_offset};
    if (path != nullptr && !dos_resolve(path, &g_fault.host)) g_fault.host = path;
}

int dos_mkdir(const char* path) {
    std::string host;
    bool exists = false;
    if (!resolve(path, &host, &exists) || exists) return -1;
    return mkdir(host.c_str(), 0777) == 0 ? 0 : -1;
}

int dos_get_attributes(const char* path, uint8_t* attributes) {
    std::string host;
    struct stat info;
    if (!resolve_existing(path, &host) || stat(host.c_str(), &info) != 0) return -1;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return -1;
    if (attributes != nullptr) *attributes = attributes_of(info);
    return 0;
}

int dos_find_first(const char* pattern, uint8_t attributes, DosFindData* find) {
    if (find == nullptr) return -1;
    dos_find_close(find);
    DosPath parsed;
    if (!parse_dos_path(pattern, &parsed) || parsed.components.empty()) return -1;
    // The last component is the name pattern; what comes before is the folder.
    std::string name_pattern = parsed.components.back();
    parsed.components.pop_back();
    std::string folder;
    bool exists = false;
    if (!resolve_parsed(parsed, &folder, &exists) || !exists || !is_directory(folder)) return -1;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return -1;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (wildcard_match(name_pattern.c_str(), name.c_str())) find->entries.push_back(name);
    }
    closedir(dir);
    std::sort(find->entries.begin(), find->entries.end());
    find->host_folder = folder;
    find->root = g_drives[parsed.drive].root;
    find->pattern = name_pattern;
    find->wanted = attributes;
    find->next = 0;
    return dos_find_next(find);
}

int dos_find_next(DosFindData* find) {
    if (find == nullptr) return -1;
    while (find->next < find->entries.size()) {
        const std::string& name = find->entries[find->next++];
        // Only what DOS knows (files and folders), and never through a link
        // that leads out of the drive.
        std::string real;
        struct stat info;
        if (!canonical(join(find->host_folder, name), &real) || !is_inside(find->root, real)) continue;
        if (stat(real.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode) && (find->wanted & kDosAttrDirectory) == 0) continue;
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) continue;
        find->name = name;
        find->attributes = attributes_of(info);
        find->size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
        return 0;
    }
    return -1;
}

void dos_find_close(DosFindData* find) {
    if (find == nullptr) return;
    find->entries.clear();
    find->next = 0;
}

int dos_disk_space(int drive, uint64_t* free_bytes, uint64_t* total_bytes) {
    need_drives();
    if (drive < 1 || drive > kDosMaxDrives || g_drives[drive].root.empty()) return -1;
    struct statvfs info;
    if (statvfs(g_drives[drive].root.c_str(), &info) != 0) return -1;
    uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    if (free_bytes != nullptr) *free_bytes = static_cast<uint64_t>(info.f_bavail) * unit;
    if (total_bytes != nullptr) *total_bytes = static_cast<uint64_t>(info.f_blocks) * unit;
    return 0;
}

bool dos_same_file(const char* a, const char* b) {
    std::string host_a, host_b;
    struct stat info_a, info_b;
    if (!resolve_existing(a, &host_a) || !resolve_existing(b, &host_b)) return false;
    if (stat(host_a.c_str(), &info_a) != 0 || stat(host_b.c_str(), &info_b) != 0) return false;
    return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
}

bool dos_stream_identity(FILE* file, DosFileIdentity* identity) {
    struct stat info;
    int fd = file != nullptr ? fileno(file) : -1;
    if (fd < 0 || fstat(fd, &info) != 0) return false;
    *identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    return true;
}
