/*
 * Tests the layer that maps DOS drive letters and paths onto host folders. Each test builds a
 * temporary tree whose D: drive holds folders, a file in mixed case, and links that lead inside,
 * outside or nowhere; C: is mapped one level up. Drives are numbered from 1, so 3 is C:, 5 is E:
 * and 17 is Q:. The tests cover path resolution, current drives and folders, the handle table,
 * stream services, wildcard search and disk space. They also cover the refusal of FIFOs and
 * devices, injected faults, and replacing a file by renaming a new file over it.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kDriveC = 3;
constexpr int kDriveD = 4;

class DosFilesTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dos_files_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Made canonical so that the expected host strings, which are built from this path,
        // contain no links.
        base_ = fs::canonical(pattern);
        drive_ = base_ / "drive";
        outside_ = base_ / "outside";
        fs::create_directories(drive_ / "DALVEK" / "LIB");
        fs::create_directories(drive_ / "DALVEK" / "snd");
        fs::create_directories(outside_);
        write(drive_ / "DALVEK" / "LIB" / "Sup.lib", "archive");
        write(outside_ / "secret.txt", "secret");
        // The links out and leak.txt lead out of the drive, dangle.txt points at a missing file
        // outside, and inner is a relative link that stays inside.
        fs::create_directory_symlink(outside_, drive_ / "out");
        fs::create_symlink(outside_ / "secret.txt", drive_ / "DALVEK" / "leak.txt");
        fs::create_symlink(outside_ / "missing.txt", drive_ / "dangle.txt");
        fs::create_directory_symlink("LIB", drive_ / "DALVEK" / "inner");
        // Reset the drive table, then map D: to the drive folder and C: to the base above it.
        dos_init_drives();
        dos_map_drive(kDriveD, drive_.string());
        dos_map_drive(kDriveC, base_.string());
    }
    void TearDown() override {
        // Injected faults and drive mappings are cleared so that none carries into the next test.
        dos_inject_fault(kDosFaultNone);
        fs::remove_all(base_);
        dos_init_drives();
    }
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<std::string> names_in(const fs::path& folder) {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The mask keeps the setuid, setgid and sticky bits too, so a mode check sees every permission
    // bit.
    static unsigned mode_of(const fs::path& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    fs::path base_, drive_, outside_;
};

}  // namespace

TEST_F(DosFilesTest, PathsResolveCaseInsensitivelyAndNeverLeaveTheDrive) {
    struct Case {
        const char* dos;
        const char* host;  // below the drive folder; nullptr: refused
    };
    const Case cases[] = {
        {"D:\\DALVEK\\LIB\\SUP.LIB", "DALVEK/LIB/Sup.lib"},
        {"d:/dalvek/lib/sup.lib", "DALVEK/LIB/Sup.lib"},
        {"D:\\DALVEK\\.\\LIB\\..\\LIB\\SUP.LIB", "DALVEK/LIB/Sup.lib"},
        {"D:\\..\\..\\..\\DALVEK\\LIB\\SUP.LIB", "DALVEK/LIB/Sup.lib"},  // ".." stops at the root
        {"D:\\DALVEK\\LIB\\NEW.DAT", "DALVEK/LIB/NEW.DAT"},              // a missing last name is kept
        {"D:\\DALVEK\\SND\\", "DALVEK/snd"},
        {"D:\\", ""},
        {"D:\\DALVEK\\INNER\\SUP.LIB", "DALVEK/LIB/Sup.lib"},  // a link inside the drive
        {"D:\\DALVEK\\NOPE\\SUP.LIB", nullptr},                // a missing middle folder
        {"D:\\DALVEK\\LIB\\SUP.LIB\\X", nullptr},              // a file is not a folder
        {"D:\\OUT\\SECRET.TXT", nullptr},                      // a folder link leading out
        {"D:\\OUT", nullptr},
        {"D:\\DALVEK\\LEAK.TXT", nullptr},  // a file link leading out
        {"D:\\DANGLE.TXT", nullptr},        // a link to nowhere would be created outside
        {"Q:\\X", nullptr},                 // not mapped
        {"1:\\X", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string host;
        bool ok = dos_resolve(c.dos, &host);
        if (c.host == nullptr) {
            EXPECT_FALSE(ok) << c.dos << " -> " << host;
        } else {
            ASSERT_TRUE(ok) << c.dos;
            std::string expected = drive_.string();
            // An empty host part means the drive's root folder itself, with no slash after it.
            if (c.host[0]) expected.append("/").append(c.host);
            EXPECT_EQ(host, expected) << c.dos;
        }
    }
    // The calls that test, open or create a file refuse what resolution refused. Creating through
    // the dangling link must not make its target outside the drive.
    EXPECT_EQ(dos_access("D:\\OUT\\SECRET.TXT"), -1);
    EXPECT_EQ(dos_open("D:\\DALVEK\\LEAK.TXT", kDosRead), -1);
    EXPECT_EQ(dos_create("D:\\DANGLE.TXT"), -1);
    EXPECT_FALSE(fs::exists(outside_ / "missing.txt"));
}

TEST_F(DosFilesTest, DrivesAndCurrentDirectories) {
    // After set-up the current drive is C:.
    EXPECT_EQ(dos_get_drive(), kDriveC);
    dos_set_drive(kDriveD);
    EXPECT_EQ(dos_get_drive(), kDriveD);
    dos_set_drive(17);  // Q: is not mapped: the current drive stays
    EXPECT_EQ(dos_get_drive(), kDriveD);
    // Drive 0 names no drive, so it is ignored just as an unmapped one is.
    dos_set_drive(0);
    EXPECT_EQ(dos_get_drive(), kDriveD);
    EXPECT_EQ(dos_drive_folder(kDriveD), drive_.string());
    EXPECT_EQ(dos_drive_folder(17), "");

    EXPECT_EQ(dos_get_cwd(), "\\");
    EXPECT_EQ(dos_chdir("dalvek\\lib"), 0);
    EXPECT_EQ(dos_get_cwd(), "\\DALVEK\\LIB");  // the names as the host holds them
    std::string host;
    ASSERT_TRUE(dos_resolve("sup.lib", &host));
    EXPECT_EQ(host, (drive_ / "DALVEK" / "LIB" / "Sup.lib").string());
    ASSERT_TRUE(dos_resolve("..\\SND", &host));
    EXPECT_EQ(host, (drive_ / "DALVEK" / "snd").string());
    // With a drive letter but no backslash, the path starts from D:'s current folder, \DALVEK\LIB.
    ASSERT_TRUE(dos_resolve("D:sup.lib", &host));  // drive-relative
    EXPECT_EQ(host, (drive_ / "DALVEK" / "LIB" / "Sup.lib").string());
    ASSERT_TRUE(dos_resolve("\\DALVEK", &host));
    EXPECT_EQ(host, (drive_ / "DALVEK").string());

    // Neither a file nor a folder link leading out can become the current folder, and both
    // attempts leave it unchanged.
    EXPECT_EQ(dos_chdir("SUP.LIB"), -1);
    EXPECT_EQ(dos_chdir("\\OUT"), -1);
    EXPECT_EQ(dos_get_cwd(), "\\DALVEK\\LIB");

    // Changing another drive's directory leaves the current drive alone.
    fs::create_directory(base_ / "Games");
    EXPECT_EQ(dos_chdir("C:\\GAMES"), 0);
    EXPECT_EQ(dos_get_drive(), kDriveD);
    dos_set_drive(kDriveC);
    // C:'s own current folder kept the change that was made while D: was current.
    EXPECT_EQ(dos_get_cwd(), "\\Games");
}

TEST_F(DosFilesTest, EnvironmentMapsDrivesAndCDefaultsToTheCurrentDirectory) {
    setenv("DALVEK_DRIVE_E", drive_.c_str(), 1);
    setenv("DALVEK_DRIVE_F", (base_ / "no-such-folder").c_str(), 1);
    testing::internal::CaptureStderr();
    // Re-initialising reads the DALVEK_DRIVE_ variables. E: gets mapped, while F: names no
    // existing folder, so it stays unmapped and a warning goes to stderr.
    dos_init_drives();
    std::string warnings = testing::internal::GetCapturedStderr();
    unsetenv("DALVEK_DRIVE_E");
    unsetenv("DALVEK_DRIVE_F");
    EXPECT_EQ(dos_drive_folder(5), drive_.string());
    EXPECT_EQ(dos_drive_folder(6), "");
    EXPECT_NE(warnings.find("drive F:"), std::string::npos);
    // C: falls back to the process's current folder, and D: loses the mapping that set-up gave it.
    EXPECT_EQ(dos_drive_folder(kDriveC), fs::current_path().string());
    EXPECT_EQ(dos_drive_folder(kDriveD), "");
    EXPECT_EQ(dos_get_drive(), kDriveC);
}

TEST_F(DosFilesTest, CreateWriteSeekReadRoundTrip) {
    int handle = dos_create("D:\\DALVEK\\save.dat");
    EXPECT_EQ(handle, 5);  // the first handle after DOS's own five
    EXPECT_EQ(dos_write(handle, "0123456789", 10), 10);
    // Seeking to 2 and writing two bytes overwrites in place, so the file stays 10 bytes long and
    // reads 01ab456789.
    EXPECT_EQ(dos_seek(handle, 2, kDosSeekSet), 2);
    EXPECT_EQ(dos_write(handle, "ab", 2), 2);
    // From the end at 10, going back 3 gives position 7, which leaves the three bytes 789 to read.
    EXPECT_EQ(dos_seek(handle, -3, kDosSeekEnd), 7);
    char buffer[16] = {};
    EXPECT_EQ(dos_read(handle, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "789");
    // A position before the start of the file is refused.
    EXPECT_EQ(dos_seek(handle, -1, kDosSeekSet), -1);
    EXPECT_EQ(dos_file_length(handle), 10);
    EXPECT_EQ(dos_close(handle), 0);
    EXPECT_EQ(dos_close(handle), -1);
    EXPECT_EQ(dos_read(handle, buffer, 1), -1);
    EXPECT_EQ(read(drive_ / "DALVEK" / "save.dat"), "01ab456789");

    int reader = dos_open("D:\\DALVEK\\SAVE.DAT", kDosRead);
    EXPECT_EQ(reader, 5);  // handles are given out again
    // A handle opened for reading refuses writes, while a zero-length read succeeds with 0.
    EXPECT_EQ(dos_write(reader, "x", 1), -1);
    EXPECT_EQ(dos_read(reader, buffer, 0), 0);
    EXPECT_EQ(dos_close(reader), 0);

    // dos_create truncates; folders and missing files do not open.
    handle = dos_create("d:\\dalvek\\SAVE.DAT");
    EXPECT_EQ(dos_file_length(handle), 0);
    dos_close(handle);
    EXPECT_EQ(dos_open("D:\\DALVEK", kDosRead), -1);
    EXPECT_EQ(dos_create("D:\\DALVEK\\LIB"), -1);
    EXPECT_EQ(dos_open("D:\\DALVEK\\MISSING", kDosRead), -1);
    EXPECT_EQ(dos_create("D:\\NOPE\\NEW"), -1);
    // Handle 4 is one of the five reserved below 5 and has no open file behind it.
    EXPECT_EQ(dos_file_length(4), -1);
    EXPECT_EQ(dos_close(0), -1);
}

TEST_F(DosFilesTest, HandleTableIsBounded) {
    std::vector<int> handles;
    // Sixty-four handles can be open at once. The 65th open fails until one is closed, and the
    // freed number is the one given out next.
    for (int i = 0; i < 64; ++i) {
        int handle = dos_open("D:\\DALVEK\\LIB\\SUP.LIB", kDosRead);
        ASSERT_GE(handle, 5);
        handles.push_back(handle);
    }
    EXPECT_EQ(dos_open("D:\\DALVEK\\LIB\\SUP.LIB", kDosRead), -1);
    EXPECT_EQ(dos_close(handles[10]), 0);
    EXPECT_EQ(dos_open("D:\\DALVEK\\LIB\\SUP.LIB", kDosRead), handles[10]);
    for (int handle : handles) EXPECT_EQ(dos_close(handle), 0);
}

TEST_F(DosFilesTest, FileServices) {
    FILE* file = dos_fopen("D:\\DALVEK\\notes.txt", "wt");
    ASSERT_NE(file, nullptr);
    std::fputs("hello\n", file);
    std::fclose(file);
    file = dos_fopen("d:\\dalvek\\NOTES.TXT", "r");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(dos_fopen("D:\\DALVEK\\MISSING.TXT", "r"), nullptr);
    // A folder does not open as a stream.
    EXPECT_EQ(dos_fopen("D:\\DALVEK\\LIB", "r"), nullptr);

    EXPECT_EQ(dos_access("D:\\DALVEK\\NOTES.TXT"), 0);
    EXPECT_EQ(dos_access("D:\\DALVEK\\LIB"), 0);
    EXPECT_EQ(dos_access("D:\\DALVEK\\NOTHING"), -1);

    uint8_t attributes = 0;
    EXPECT_EQ(dos_get_attributes("D:\\DALVEK\\LIB", &attributes), 0);
    EXPECT_EQ(attributes, kDosAttrDirectory);
    chmod((drive_ / "DALVEK" / "notes.txt").c_str(), 0444);
    EXPECT_EQ(dos_get_attributes("D:\\DALVEK\\NOTES.TXT", &attributes), 0);
    // The file reports archive, plus read-only once its write bits are gone.
    EXPECT_EQ(attributes, kDosAttrArchive | kDosAttrReadOnly);
    chmod((drive_ / "DALVEK" / "notes.txt").c_str(), 0644);

    // Both names resolve to one host file, including the one that goes through LIB and back up
    // with "..".
    EXPECT_TRUE(dos_same_file("D:\\DALVEK\\NOTES.TXT", "d:\\dalvek\\lib\\..\\notes.txt"));
    EXPECT_FALSE(dos_same_file("D:\\DALVEK\\NOTES.TXT", "D:\\DALVEK\\LIB\\SUP.LIB"));
    {
        // Streams over one file are known as one, whatever names opened them.
        FILE* a = dos_fopen("D:\\DALVEK\\NOTES.TXT", "r");
        FILE* b = dos_fopen("d:\\dalvek\\lib\\..\\notes.txt", "r");
        FILE* c = dos_fopen("D:\\DALVEK\\LIB\\SUP.LIB", "r");
        char bytes[4] = "abc";
        FILE* memory = fmemopen(bytes, 3, "r");
        DosFileIdentity ia, ib, ic, im;
        ASSERT_TRUE(a && b && c && memory);
        EXPECT_TRUE(dos_stream_identity(a, &ia) && dos_stream_identity(b, &ib) && dos_stream_identity(c, &ic));
        EXPECT_EQ(ia, ib);
        EXPECT_FALSE(ia == ic);
        // A memory stream has no host file behind it, so no identity is given.
        EXPECT_FALSE(dos_stream_identity(memory, &im));
        for (FILE* f : {a, b, c, memory}) std::fclose(f);
    }

    EXPECT_EQ(dos_mkdir("D:\\DALVEK\\NEWDIR"), 0);
    // Names are matched without regard to case, so newdir is the folder just made.
    EXPECT_EQ(dos_mkdir("D:\\dalvek\\newdir"), -1);  // exists already
    EXPECT_EQ(dos_mkdir("D:\\A\\B"), -1);
    EXPECT_TRUE(fs::is_directory(drive_ / "DALVEK" / "NEWDIR"));

    EXPECT_EQ(dos_rename("D:\\DALVEK\\NOTES.TXT", "D:\\DALVEK\\NEWDIR\\moved.txt"), 0);
    EXPECT_EQ(read(drive_ / "DALVEK" / "NEWDIR" / "moved.txt"), "hello\n");
    // Renaming fails once the source has already been moved away.
    EXPECT_EQ(dos_rename("D:\\DALVEK\\NOTES.TXT", "D:\\X"), -1);
    EXPECT_EQ(dos_remove("D:\\DALVEK\\NEWDIR"), -1);  // a folder is not removed
    EXPECT_EQ(dos_remove("D:\\DALVEK\\NEWDIR\\MOVED.TXT"), 0);
    EXPECT_EQ(dos_remove("D:\\DALVEK\\NEWDIR\\MOVED.TXT"), -1);
}

TEST_F(DosFilesTest, FindFirstAndNextWithWildcards) {
    fs::path lib = drive_ / "DALVEK" / "LIB";
    for (const char* name : {"REZ1.RWD", "rez2.rwd", "REZ.TXT", "noext", "a.RWD"}) write(lib / name, "1234");
    fs::create_directory(lib / "SUBDIR.RWD");
    // rez9.rwd is a link leading out of the drive; it matches several of the patterns below, yet
    // it is never listed.
    fs::create_symlink(outside_ / "secret.txt", lib / "rez9.rwd");

    auto find_all = [](const char* pattern, uint8_t attributes) {
        std::vector<std::string> names;
        DosFindData find;
        // Listing stops at the first nonzero return, and close runs even when nothing was found.
        for (int r = dos_find_first(pattern, attributes, &find); r == 0; r = dos_find_next(&find))
            names.push_back(find.name);
        dos_find_close(&find);
        return names;
    };
    using Names = std::vector<std::string>;
    // The expected lists are in byte order, upper case before lower, and matching ignores case. So
    // REZ*.RWD takes REZ1.RWD and rez2.rwd but not REZ.TXT.
    EXPECT_EQ(find_all("D:\\DALVEK\\LIB\\REZ*.RWD", 0), (Names{"REZ1.RWD", "rez2.rwd"}));
    // SUBDIR.RWD is listed only when the directory attribute is asked for.
    EXPECT_EQ(find_all("D:\\DALVEK\\LIB\\*.RWD", kDosAttrDirectory), (Names{"REZ1.RWD", "SUBDIR.RWD", "a.RWD", "rez2.rwd"}));
    EXPECT_EQ(find_all("D:\\DALVEK\\LIB\\?EZ?.RWD", 0), (Names{"REZ1.RWD", "rez2.rwd"}));
    // *.* also matches noext, a name without a dot.
    EXPECT_EQ(find_all("D:\\DALVEK\\LIB\\*.*", 0), (Names{"REZ.TXT", "REZ1.RWD", "Sup.lib", "a.RWD", "noext", "rez2.rwd"}));
    EXPECT_EQ(find_all("d:\\dalvek\\lib\\sup.LIB", 0), (Names{"Sup.lib"}));
    EXPECT_EQ(find_all("D:\\DALVEK\\LIB\\*.XYZ", 0), Names{});
    EXPECT_EQ(find_all("D:\\NOPE\\*.*", 0), Names{});
    // Searching through a folder link that leads out finds nothing.
    EXPECT_EQ(find_all("D:\\OUT\\*.*", 0), Names{});

    DosFindData find;
    ASSERT_EQ(dos_find_first("D:\\DALVEK\\LIB\\REZ1.RWD", 0, &find), 0);
    EXPECT_EQ(find.size, 4u);
    // A plain file found this way reports only the archive attribute, together with its 4-byte
    // size.
    EXPECT_EQ(find.attributes, kDosAttrArchive);
    EXPECT_EQ(dos_find_next(&find), -1);
}

TEST_F(DosFilesTest, DiskSpaceIsSixtyFourBit) {
    uint64_t free_bytes = 0, total_bytes = 0;
    ASSERT_EQ(dos_disk_space(kDriveD, &free_bytes, &total_bytes), 0);
    struct statvfs info;
    ASSERT_EQ(statvfs(drive_.c_str(), &info), 0);
    // Large disks must not wrap at 4 GiB.
    EXPECT_EQ(total_bytes, static_cast<uint64_t>(info.f_blocks) * info.f_frsize);
    EXPECT_LE(free_bytes, total_bytes);
    EXPECT_GT(total_bytes, 0u);
    // The unmapped Q: and the drive number 0 both fail.
    EXPECT_EQ(dos_disk_space(17, &free_bytes, &total_bytes), -1);
    EXPECT_EQ(dos_disk_space(0, &free_bytes, &total_bytes), -1);
}

TEST_F(DosFilesTest, FifosAndDevicesAreRefusedAtOnceAndNeverOpened) {
    const fs::path fifo = drive_ / "DALVEK" / "pipe.dat";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The device is a null device of the test's own where one can be made:
    // other programs open /dev/null all the time, and the watch below would
    // see their opens too.
    const fs::path devices = base_ / "dev";
    fs::create_directories(devices);
    // Making a character device node usually needs privilege. Without it, E: maps to /dev, and
    // only the FIFO is watched.
    const bool own_device = mknod((devices / "NULL").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    dos_map_drive(5, own_device ? devices.c_str() : "/dev");
    // Any open shows up here, even one that would not wait.
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
    if (own_device) {
        ASSERT_GE(inotify_add_watch(watch, (devices / "NULL").c_str(), IN_OPEN), 0);
    }

    alarm(20);  // a FIFO opened before it is looked at waits for a writer
    for (const char* path : {"D:\\DALVEK\\PIPE.DAT", "E:\\NULL"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(dos_open(path, kDosRead), -1);
        EXPECT_EQ(dos_open(path, kDosWrite), -1);
        EXPECT_EQ(dos_open(path, kDosReadWrite), -1);
        EXPECT_EQ(dos_create(path), -1);
        for (const char* mode : {"rb", "r+", "wb", "a"}) EXPECT_EQ(dos_fopen(path, mode), nullptr) << mode;
        EXPECT_EQ(dos_replace_file(path, "x", 1), -1);
    }
    // alarm(0) cancels the time limit once no call has blocked.
    alarm(0);

    char events[4096];
    // The watch is non-blocking, so when no open event was queued the read fails instead of
    // waiting.
    EXPECT_EQ(::read(watch, events, sizeof events), -1) << "a special file was opened";
    close(watch);
    EXPECT_TRUE(fs::is_fifo(fifo));
    // Nothing was created beside the FIFO, and the FIFO itself is still a FIFO.
    EXPECT_EQ(names_in(drive_ / "DALVEK"), (std::vector<std::string>{"LIB", "inner", "leak.txt", "pipe.dat", "snd"}));
}

TEST_F(DosFilesTest, AnInjectedReadErrorIsAnErrorNotTheEndOfTheFile) {
    write(drive_ / "DALVEK" / "save.dat", "0123456789");
    int handle = dos_open("D:\\DALVEK\\SAVE.DAT", kDosRead);
    ASSERT_GE(handle, 5);
    // From now on, reads of this file fail at byte offset 4.
    dos_inject_fault(kDosFaultRead, "D:\\DALVEK\\SAVE.DAT", 4);
    char buffer[16];
    EXPECT_EQ(dos_read(handle, buffer, 3), 3);
    // From position 3, only byte 3 lies before offset 4. This read returns that one byte, and the
    // next read, now at the fault, returns -1.
    EXPECT_EQ(dos_read(handle, buffer, 8), 1);  // the bytes before the fault
    EXPECT_EQ(dos_read(handle, buffer, 8), -1);
    EXPECT_EQ(dos_seek(handle, 0, kDosSeekSet), 0);
    EXPECT_EQ(dos_read(handle, buffer, 3), 3);  // before it, reads go on as usual
    // A write fault given no path still makes this write fail.
    dos_inject_fault(kDosFaultWrite);
    EXPECT_EQ(dos_write(handle, "x", 1), -1);
    dos_inject_fault(kDosFaultNone);
    // The position is 3 after the seek and read, so 7 of the 10 bytes remain.
    EXPECT_EQ(dos_read(handle, buffer, 16), 7);
    dos_close(handle);
}

TEST_F(DosFilesTest, AReplacedFileIsTheOldOneOrTheNewOneAndNothingIsLeftBehind) {
    const fs::path folder = drive_ / "DALVEK";
    write(folder / "save.dat", "old");
    chmod((folder / "save.dat").c_str(), 0640);
    write(folder / "other.dat", "");
    // This listing is the yardstick: a replacement must leave no new name in the folder.
    const std::vector<std::string> before = names_in(folder);

    ASSERT_EQ(dos_replace_file("d:\\dalvek\\SAVE.DAT", "new", 3), 0);
    EXPECT_EQ(read(folder / "save.dat"), "new");
    EXPECT_EQ(mode_of(folder / "save.dat"), 0640u);  // kept from the file it replaced
    EXPECT_EQ(names_in(folder), before);

    // Every step that can fail leaves the old file whole and no new one.
    for (DosFault fault : {kDosFaultWrite, kDosFaultFlush, kDosFaultRename}) {
        dos_inject_fault(fault, "D:\\DALVEK\\SAVE.DAT");
        EXPECT_EQ(dos_replace_file("D:\\DALVEK\\OTHER.DAT", "x", 1), 0) << fault;  // only that file fails
        errno = 0;
        EXPECT_EQ(dos_replace_file("D:\\DALVEK\\SAVE.DAT", "lost", 4), -1) << fault;
        EXPECT_EQ(errno, EIO) << fault;  // the failing disk's reason, kept over the clean-up
        dos_inject_fault(kDosFaultNone);
        EXPECT_EQ(read(folder / "save.dat"), "new") << fault;
        EXPECT_EQ(names_in(folder), before) << fault;
    }

    // A file that was not there gets the mode asked for, less the umask.
    mode_t mask = umask(022);
    // Mode 0755 under umask 022 stays 0755, because 022 clears no bit that 0755 has.
    ASSERT_EQ(dos_replace_file("D:\\DALVEK\\FRESH.CFG", "", 0, 0755), 0);
    umask(mask);
    EXPECT_EQ(mode_of(folder / "FRESH.CFG"), 0755u);
    EXPECT_EQ(read(folder / "FRESH.CFG"), "");
    EXPECT_EQ(dos_replace_file("D:\\NOPE\\FRESH.CFG", "x", 1), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(dos_replace_file("D:\\DALVEK\\LIB", "x", 1), -1);  // a folder is not replaced
    EXPECT_EQ(errno, EISDIR);
    chmod((folder / "save.dat").c_str(), 0444);
    EXPECT_EQ(dos_replace_file("D:\\DALVEK\\SAVE.DAT", "x", 1), -1);  // nor a read-only file
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(read(folder / "save.dat"), "new");
}

// The check a program makes before work whose result it will save: the
// same refusals as a replacement, and nothing left behind either way.
TEST_F(DosFilesTest, TheCheckForAReplacementRefusesWhatTheReplacementWouldAndLeavesNothing) {
    const fs::path folder = drive_ / "DALVEK";
    write(folder / "save.dat", "old");
    const std::vector<std::string> before = names_in(folder);
    // The check passes both for a file that exists and for one not yet there.
    EXPECT_EQ(dos_check_replace_file("D:\\DALVEK\\SAVE.DAT"), 0);
    EXPECT_EQ(dos_check_replace_file("D:\\DALVEK\\NEW.DAT"), 0);  // a file not yet there
    EXPECT_EQ(names_in(folder), before);
    dos_inject_fault(kDosFaultWrite, "D:\\DALVEK\\SAVE.DAT");
    EXPECT_EQ(dos_check_replace_file("D:\\DALVEK\\OTHER.DAT"), 0);
    // A write fault on the target fails the check with EIO, just as it fails the replacement.
    EXPECT_EQ(dos_check_replace_file("D:\\DALVEK\\SAVE.DAT"), -1);
    EXPECT_EQ(errno, EIO);
    dos_inject_fault(kDosFaultNone);
    EXPECT_EQ(dos_check_replace_file("D:\\DALVEK\\LIB"), -1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(dos_check_replace_file("D:\\NOPE\\SAVE.DAT"), -1);
    EXPECT_EQ(errno, ENOENT);
    chmod((folder / "save.dat").c_str(), 0444);
    EXPECT_EQ(dos_check_replace_file("D:\\DALVEK\\SAVE.DAT"), -1);
    EXPECT_EQ(errno, EACCES);
    chmod((folder / "save.dat").c_str(), 0644);
    EXPECT_EQ(names_in(folder), before);

    // A folder that takes no new file; the super-user writes into it all
    // the same, so there it cannot be told.
    chmod(folder.c_str(), 0555);
    // Whether the folder refuses writes is asked of the system, and the expected result follows
    // that answer.
    const bool writable = access(folder.c_str(), W_OK) == 0;
    errno = 0;
    EXPECT_EQ(dos_check_replace_file("D:\\DALVEK\\SAVE.DAT"), writable ? 0 : -1);
    if (!writable) {
        EXPECT_EQ(errno, EACCES);
    }
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(names_in(folder), before);
}

TEST_F(DosFilesTest, ANewFileLeftOverFromAnEarlierRunDoesNotBlockTheNextSave) {
    const fs::path folder = drive_ / "DALVEK";
    const fs::path stale = folder / "save.dat.new";
    struct Case {
        const char* what;
        std::function<void()> make;
        bool stays;  // what cannot be removed stays as it was
    };
    // Each case leaves a different leftover named save.dat.new. Removable ones are gone after the
    // save and the others stay, and saving must work either way.
    const Case cases[] = {
        {"a file cut short", [&] { write(stale, "half"); }, false},
        {"a link out of the drive", [&] { fs::create_symlink(outside_ / "secret.txt", stale); }, false},
        {"a link to nowhere", [&] { fs::create_symlink(outside_ / "nothing", stale); }, false},
        {"a folder",
         [&] {
             fs::create_directory(stale);
             write(stale / "inside", "kept");
         },
         true},
        {"a FIFO", [&] { mkfifo(stale.c_str(), 0600); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(folder / "save.dat", "old");
        const std::vector<std::string> before = names_in(folder);
        c.make();
        for (const char* text : {"first", "second"}) {
            // Two saves in a row prove that the leftover blocks neither the first save nor the one
            // after it.
            ASSERT_EQ(dos_replace_file("D:\\DALVEK\\SAVE.DAT", text, static_cast<uint32_t>(std::strlen(text))), 0);
            EXPECT_EQ(read(folder / "save.dat"), text);
        }
        std::vector<std::string> after = before;
        if (c.stays) {
            after.push_back("save.dat.new");
            std::sort(after.begin(), after.end());
        }
        EXPECT_EQ(names_in(folder), after);
        // The link leading out was not written through.
        EXPECT_EQ(read(outside_ / "secret.txt"), "secret");
        if (fs::is_directory(stale)) {
            EXPECT_EQ(read(stale / "inside"), "kept");
        }
        // The leftover is removed so the next case starts without it.
        fs::remove_all(stale);
    }
}
