/*
 * Tests the archive reader against archives that build_archive writes into a temporary folder
 * mapped as drive C:. The directory is a chain of blocks of kLibEntriesPerBlock entries,
 * kLibEntrySize bytes each. Entry bytes 12 to 15 hold a little-endian offset and bytes 16 to 19
 * hold a size. In the entry after the last member, the offset field links to the next block.
 * Several tests patch these fields by hand to make directories that loop, never end, dangle or lie
 * about a member's size. They expect kLibBadMember, or 0 from lib_open, rather than a hang or an
 * out-of-range read.
 */
#include "game/shell/lib_archive.h"

#include <gtest/gtest.h>

#include <cstring>

#include "demo/archive_writer.h"
#include "platform/dos_files.h"
#include "tests/support/temp_folder.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

class LibArchiveTest : public testing::Test {
protected:
    // The reader keeps state between opens, so it is cleared on both sides of every test.
    void SetUp() override {
        dos_map_drive(3, folder.str());
        dos_set_drive(3);
        lib_reset_cache();
    }
    void TearDown() override { lib_reset_cache(); }

    // Writes an archive and opens it.
    int open_archive(const std::vector<ArchiveMember>& members, const char* name = "TEST.LIB") {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(build_archive(members, &bytes, &error)) << error;
        folder.write(name, bytes);
        // lib_open takes a DOS path and returns 0 on failure, so the file name is joined to the C:
        // root.
        return lib_open((std::string("C:\\") + name).c_str());
    }

    TempFolder folder;
};

}  // namespace

TEST_F(LibArchiveTest, FindsMembersWhateverTheCaseOfTheName) {
    int handle = open_archive({{"lab.pal", bytes_of("palette"), 0, 0}, {"TITLE.PCX", bytes_of("pcx!"), 0, 0}});
    ASSERT_NE(handle, 0);
    LibEntry entry;
    // A found member gives its size: 7 for "palette" here, 4 for "pcx!" below.
    EXPECT_EQ(lib_find_member("lab.pal", handle, &entry), 7);
    EXPECT_EQ(entry.type, 0);
    EXPECT_EQ(lib_find_member("title.pcx", handle, &entry), 4);
    EXPECT_EQ(entry.type, kLibTypePcx);  // set from the extension
    // Eight bytes hold the seven-byte member, and the zeroed eighth ends it for EXPECT_STREQ.
    char buffer[8] = {};
    EXPECT_EQ(lib_read_member("Lab.Pal", buffer, handle), kLibOk);
    EXPECT_STREQ(buffer, "palette");
    EXPECT_EQ(lib_find_member("nothere.pal", handle), kLibNotFound);
    lib_close(handle);
}

TEST_F(LibArchiveTest, TwelveCharacterNamesAndLongerOnes) {
    int handle = open_archive({{"CASINO19.FGF", bytes_of("font"), 0, 0}});
    ASSERT_NE(handle, 0);
    // A name of exactly 12 characters still fits an entry and is found in any case.
    EXPECT_EQ(lib_find_member("casino19.fgf", handle), 4);
    // A name over 12 bytes cannot be in a directory.
    EXPECT_EQ(lib_find_member("casino19.fgfx", handle), kLibNotFound);
    lib_close(handle);
}

TEST_F(LibArchiveTest, MembersInChainedBlocksAreFound) {
    std::vector<ArchiveMember> members;
    // At 33 entries a block, 70 members need three directory blocks, so the reader must follow the
    // chain twice to reach m69.
    for (int i = 0; i < 70; ++i)
        members.push_back({std::string("M").append(std::to_string(i)).append(".DAT"), bytes_of(std::to_string(i)), 0, 0});
    int handle = open_archive(members);
    ASSERT_NE(handle, 0);
    char buffer[4] = {};
    EXPECT_EQ(lib_read_member("m69.dat", buffer, handle), kLibOk);  // third block
    EXPECT_STREQ(buffer, "69");
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(lib_read_member("m0.dat", buffer, handle), kLibOk);  // block 0 read again
    EXPECT_STREQ(buffer, "0");
    EXPECT_EQ(lib_find_member("m70.dat", handle), kLibNotFound);
    lib_close(handle);
}

TEST_F(LibArchiveTest, BrokenDirectoriesAreRefusedNotWalkedForever) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(build_archive({{"A.DAT", bytes_of("a"), 0, 0}}, &bytes, &error));

    // Block 0 chains to a block at 792 that chains to itself.
    std::vector<uint8_t> looping = bytes;
    looping.resize(2 * kLibBlockSize, 0);
    std::copy(bytes.begin(), bytes.begin() + kLibBlockSize, looping.begin() + kLibBlockSize);
    // Writes the block size into bytes 12 and 13 of the entry after A.DAT, linking block 0 to the
    // copy placed just after it. The copy's own link, written next, points at itself.
    looping[kLibEntrySize + 12] = kLibBlockSize & 0xFF;
    looping[kLibEntrySize + 13] = kLibBlockSize >> 8;
    looping[kLibBlockSize + kLibEntrySize + 12] = kLibBlockSize & 0xFF;
    looping[kLibBlockSize + kLibEntrySize + 13] = kLibBlockSize >> 8;
    folder.write("LOOP.LIB", looping);
    int handle = lib_open("C:\\LOOP.LIB");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(lib_find_member("B.DAT", handle), kLibBadMember);
    lib_close(handle);

    // A block with no end entry among its 33.
    std::vector<uint8_t> unended = bytes;
    // Puts 'Z' in the first name byte of every entry, so that no entry is left to end the block.
    for (int i = 0; i < kLibEntriesPerBlock; ++i) unended[i * kLibEntrySize] = 'Z';
    folder.write("UNENDED.LIB", unended);
    handle = lib_open("C:\\UNENDED.LIB");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(lib_find_member("B.DAT", handle), kLibBadMember);
    lib_close(handle);

    // A chained block past the end of the file is a short read.
    std::vector<uint8_t> dangling = bytes;
    // Setting byte 14 of the linking entry moves the chained block far beyond the file's last
    // byte.
    dangling[kLibEntrySize + 14] = 0x10;
    folder.write("DANGLING.LIB", dangling);
    handle = lib_open("C:\\DANGLING.LIB");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(lib_find_member("B.DAT", handle), kLibBadMember);
    lib_close(handle);
}

TEST_F(LibArchiveTest, ShortMembersAndShortFiles) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(build_archive({{"A.DAT", bytes_of("abcdef"), 0, 0}}, &bytes, &error));
    // Cutting two bytes leaves four of A.DAT's six, so reading it comes up short.
    bytes.resize(bytes.size() - 2);  // the member is cut short
    folder.write("SHORT.LIB", bytes);
    int handle = lib_open("C:\\SHORT.LIB");
    ASSERT_NE(handle, 0);
    char buffer[8];
    EXPECT_EQ(lib_read_member("A.DAT", buffer, handle), kLibBadMember);
    lib_close(handle);

    // A file of 100 zero bytes is too short to hold one directory block and is refused at open. So
    // is a file that does not exist.
    folder.write("TINY.LIB", std::string(100, '\0'));
    EXPECT_EQ(lib_open("C:\\TINY.LIB"), 0);
    EXPECT_EQ(lib_open("C:\\MISSING.LIB"), 0);
}

TEST_F(LibArchiveTest, AnEntryReachingPastTheArchiveIsRefusedBeforeItsSizeIsUsed) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(build_archive({{"A.DAT", bytes_of("abcdef"), 0, 0}}, &bytes, &error));
    // The member's bytes follow block 0 at once, so the file is exactly one block plus the six
    // bytes.
    const uint32_t at = kLibBlockSize;  // where the member's bytes begin
    ASSERT_EQ(bytes.size(), at + 6u);
    struct Case {
        uint32_t offset, size;
        int32_t found;
    };
    const Case cases[] = {
        {at, 6, 6},                                 // to the last byte
        {at + 6, 0, 0},                             // empty, at the end
        {at, 7, kLibBadMember},                     // one byte past the end
        {at, 0x7FFFFFF0u, kLibBadMember},           // a lying size: nothing to allocate for it
        {at + 7, 0, kLibBadMember},                 // starts past the end
        {0xFFFFFFFFu, 0x7FFFFFFFu, kLibBadMember},  // offset plus size beyond 32 bits
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> lying = bytes;
        // Rewrites A.DAT's offset and size in little-endian order. The last case's sum, 0xFFFFFFFF
        // plus 0x7FFFFFFF, needs more than 32 bits, so any check of it must not wrap back into the
        // file.
        for (int i = 0; i < 4; ++i) {
            lying[12 + i] = static_cast<uint8_t>(c.offset >> (8 * i));
            lying[16 + i] = static_cast<uint8_t>(c.size >> (8 * i));
        }
        folder.write("LYING.LIB", lying);
        // Every case rewrites the same file name, so the reader's kept state is cleared before
        // reopening it.
        lib_reset_cache();
        int handle = lib_open("C:\\LYING.LIB");
        ASSERT_NE(handle, 0);
        EXPECT_EQ(lib_find_member("A.DAT", handle), c.found) << c.offset << " " << c.size;
        lib_close(handle);
    }
}
