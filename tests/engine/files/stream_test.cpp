/*
 * Tests the engine's byte streams over memory blocks, caller-opened files and named files. They
 * check how a memory writer grows its buffer, how a block passes between caller and stream at open
 * and close, that reads are all or nothing, that skips stop at the end, and which code each
 * refused call records. StreamTest calls RwTakeLastError in both SetUp and TearDown so that no
 * code is carried over between tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/rw_error.h"
#include "engine/files/rw_stream.h"
#include "tests/engine/core/engine_test_support.h"

namespace {

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override { RwTakeLastError(); }
    void TearDown() override { RwTakeLastError(); }
};

// n bytes counting up from first, wrapping at 256 through the uint8_t cast; for example, bytes(5,
// 100) is 100 to 104.
std::vector<uint8_t> bytes(int n, uint8_t first = 0) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) v[static_cast<size_t>(i)] = static_cast<uint8_t>(first + i);
    return v;
}

TEST_F(StreamTest, MemoryWriteGrowsBy512ForSmallWritesAndByTheSizeForLargeOnes) {
    Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> hundred = bytes(100), big = bytes(600, 7);
    for (int i = 0; i < 3; i++) ASSERT_EQ(RwWriteStream(s, hundred.data(), 100), 1);
    EXPECT_EQ(s->size, 512u);
    ASSERT_EQ(RwWriteStream(s, big.data(), 600), 1);
    // Three 100-byte writes fit the first 512 bytes. The 600-byte write does not fit the 212 left
    // and is itself over 512, so the buffer grows by 600, to 1112.
    EXPECT_EQ(s->size, 1112u);
    StreamBlock block{};
    ASSERT_EQ(RwCloseStream(s, &block), 1);
    // The block handed back has the size written, 900, not the capacity of 1112. Byte 250 is byte
    // 50 of the third write.
    ASSERT_EQ(block.size, 900u);
    EXPECT_EQ(block.data[250], hundred[50]);
    EXPECT_EQ(0, std::memcmp(block.data + 300, big.data(), 600));
    // After the close the caller owns the data and frees it.
    std::free(block.data);
}

TEST_F(StreamTest, MemoryWriteClosedUnwrittenHandsBackNothing) {
    Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
    // The block starts with junk in both fields, to show that closing an unwritten stream sets
    // them to null and 0.
    StreamBlock block{reinterpret_cast<uint8_t*>(&block), 99};
    ASSERT_EQ(RwCloseStream(s, &block), 1);
    EXPECT_EQ(block.data, nullptr);
    EXPECT_EQ(block.size, 0u);
}

TEST_F(StreamTest, MemoryReadIsAllOrNothingAndSkipStopsAtTheEnd) {
    std::vector<uint8_t> data = bytes(16);
    StreamBlock in{data.data(), 16};
    Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamRead, &in);
    ASSERT_NE(s, nullptr);
    uint8_t out[16] = {};
    ASSERT_EQ(RwReadStream(s, out, 10), 1);
    EXPECT_EQ(out[9], 9);
    // Asking for 10 bytes with only 6 left fails with 88 and reads nothing, so the next read of 6
    // still starts at byte 10.
    EXPECT_EQ(RwReadStream(s, out, 10), 0);
    EXPECT_EQ(RwTakeLastError(), 88);
    ASSERT_EQ(RwReadStream(s, out, 6), 1);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[5], 15);

    s->position = 4;
    // A skip of 0 succeeds, and 12 from position 4 lands exactly on the end at 16.
    EXPECT_EQ(RwSkipStream(s, 0), 1);
    EXPECT_EQ(RwSkipStream(s, 12), 1);
    EXPECT_EQ(s->position, 16u);
    s->position = 4;
    // A length from a corrupt file must not wrap the position backwards.
    EXPECT_EQ(RwSkipStream(s, 0xFFFFFFF0u), 0);
    EXPECT_EQ(RwTakeLastError(), 88);
    // The refused skip still leaves the position at the end, 16.
    EXPECT_EQ(s->position, 16u);
    ASSERT_EQ(RwCloseStream(s, nullptr), 1);
    EXPECT_EQ(data[0], 0);   // the caller's block is untouched
}

TEST_F(StreamTest, AppendWritesBehindTheBlockAndReportsTheWholeSize) {
    // The block is allocated with malloc, and only out.data is freed at the end, never start
    // itself.
    auto* start = static_cast<uint8_t*>(std::malloc(1000));
    std::memset(start, 0xAA, 1000);
    StreamBlock in{start, 1000};
    Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamAppend, &in);
    ASSERT_NE(s, nullptr);
    uint8_t b = 0x55;
    ASSERT_EQ(RwWriteStream(s, &b, 1), 1);
    StreamBlock out{};
    ASSERT_EQ(RwCloseStream(s, &out), 1);
    // The 1000 original bytes, then the one appended.
    ASSERT_EQ(out.size, 1001u);
    EXPECT_EQ(out.data[999], 0xAA);
    EXPECT_EQ(out.data[1000], 0x55);
    std::free(out.data);
}

TEST_F(StreamTest, RefusalsRecordTheirErrors) {
    uint8_t buffer[4] = {};
    StreamBlock block{buffer, 4};
    Stream* reader = RwOpenStream(kRwStreamMemory, kRwStreamRead, &block);
    Stream* writer = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    // Each refusal must return null or 0 and record the code listed with it.
    auto check = [](const char* what, bool null_result, int32_t error) {
        EXPECT_TRUE(null_result) << what;
        EXPECT_EQ(RwTakeLastError(), error) << what;
    };
    check("bad type", RwOpenStream(4, kRwStreamRead, &block) == nullptr, 87);
    check("bad memory mode", RwOpenStream(kRwStreamMemory, 0, &block) == nullptr, 86);
    check("memory read without a block", RwOpenStream(kRwStreamMemory, kRwStreamRead, nullptr) == nullptr, 1);
    check("file without a file", RwOpenStream(kRwStreamFile, kRwStreamRead, nullptr) == nullptr, 1);
    // The first error is the one kept: a bad mode, not the failed open.
    check("named file, bad mode", RwOpenStream(kRwStreamFileName, 7, "X:\\none") == nullptr, 86);
    check("named file missing", RwOpenStream(kRwStreamFileName, kRwStreamRead, "X:\\none") == nullptr, 14);
    // Zero-length reads and writes are refused with 1, the same code as the null arguments above.
    check("read of 0 bytes", RwReadStream(reader, buffer, 0) == 0, 1);
    check("write of 0 bytes", RwWriteStream(writer, buffer, 0) == 0, 1);
    // A writer cannot be read or skipped and a reader cannot be written to, all with 86, the same
    // code as a bad mode.
    check("read from a writer", RwReadStream(writer, buffer, 1) == 0, 86);
    check("skip on a writer", RwSkipStream(writer, 1) == 0, 86);
    check("write to a reader", RwWriteStream(reader, buffer, 1) == 0, 86);
    check("null stream", RwSkipStream(nullptr, 1) == 0, 1);
    RwCloseStream(reader, nullptr);
    // Nobody to take the block: it is freed, the close fails.
    RwWriteStream(writer, buffer, 4);
    check("writer closed without a descriptor", RwCloseStream(writer, nullptr) == 0, 1);
}

TEST_F(StreamTest, NamedFilesWriteAppendReadAndSkip) {
    TempDrive drive;
    const char* name = "T:\\data.bin";
    std::vector<uint8_t> first = bytes(10), second = bytes(5, 100);
    Stream* s = RwOpenStream(kRwStreamFileName, kRwStreamWrite, name);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(RwWriteStream(s, first.data(), 10), 1);
    ASSERT_EQ(RwCloseStream(s, nullptr), 1);
    // Append on a named file adds after the 10 bytes already there, making 15.
    s = RwOpenStream(kRwStreamFileName, kRwStreamAppend, name);
    ASSERT_EQ(RwWriteStream(s, second.data(), 5), 1);
    ASSERT_EQ(RwCloseStream(s, nullptr), 1);

    s = RwOpenStream(kRwStreamFileName, kRwStreamRead, name);
    ASSERT_NE(s, nullptr);
    uint8_t out[8] = {};
    // After skipping 8 bytes, the 4 bytes read are 8, 9, 100 and 101. Then only 3 are left, so a
    // read of 8 fails with 88.
    ASSERT_EQ(RwSkipStream(s, 8), 1);
    ASSERT_EQ(RwReadStream(s, out, 4), 1);
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(out[2], 100);
    EXPECT_EQ(RwReadStream(s, out, 8), 0);
    EXPECT_EQ(RwTakeLastError(), 88);
    ASSERT_EQ(RwCloseStream(s, nullptr), 1);

    // A file the caller opened belongs to the stream from then on.
    FILE* f = std::fopen(drive.host("data.bin").c_str(), "rb");
    // The file is opened on the host path behind drive T: and read from its start; the stream
    // closes it.
    s = RwOpenStream(kRwStreamFile, kRwStreamRead, f);
    ASSERT_EQ(RwReadStream(s, out, 3), 1);
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(RwCloseStream(s, nullptr), 1);
}

}  // namespace
