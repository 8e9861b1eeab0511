/*
 * Exercises how the engine finds, lists and loads driver files: the search path built from
 * RWDEVICEPATH and PATH, the listing of REZ-prefixed .rwd files found on that path, the LX loader
 * that places objects, applies fixups and looks up exports, and binding a device through a driver
 * that loads but is not native. Tests set environment variables through ScopedEnv and map a
 * temporary folder to drive T: with TempDrive, so each case sees only the variables and files it
 * sets up. Every LX image comes from sample_library, which each loader test builds as it stands or
 * edits first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/rw_device.h"
#include "engine/core/rw_driver_file.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_lx_loader.h"
#include "tests/engine/core/engine_test_support.h"
#include "tests/engine/core/lx_builder.h"

namespace {

// Fills a kRwDriverPathMax buffer and copies the result into a std::string, so the expectations
// compare the whole text.
std::string search_path() {
    char out[kRwDriverPathMax];
    return RwBuildDriverSearchPath(out, sizeof out);
}

TEST(DriverSearchPathTest, BuiltFromTheEnvironment) {
    {
        ScopedEnv device_path("RWDEVICEPATH", nullptr);
        ScopedEnv path("PATH", "C:\\BIN");
        // With no RWDEVICEPATH the path is "." followed by PATH, each element ended by ';'.
        EXPECT_EQ(search_path(), ".;C:\\BIN;");
    }
    {
        ScopedEnv device_path("RWDEVICEPATH", "D:\\DRV");
        ScopedEnv path("PATH", nullptr);
        // A set RWDEVICEPATH comes before ".", and an unset PATH adds nothing.
        EXPECT_EQ(search_path(), "D:\\DRV;.;");
    }
    {
        // The expectations show that a 1030-character PATH or RWDEVICEPATH is left out whole
        // rather than cut short, and that "." is kept either way.
        std::string long_path(1030, 'x');
        ScopedEnv device_path("RWDEVICEPATH", "D:\\DRV");
        ScopedEnv path("PATH", long_path.c_str());
        EXPECT_EQ(search_path(), "D:\\DRV;.;");
        ScopedEnv long_device("RWDEVICEPATH", long_path.c_str());
        EXPECT_EQ(search_path(), ".;");
    }
}

// Splits a ';'-separated driver list and sorts the names, so the order in which the folder yields
// its files does not matter; "b;a" gives {"a", "b"}, and a null list gives an empty vector.
std::vector<std::string> split(const char* list) {
    std::vector<std::string> out;
    if (!list) return out;
    std::string s = list;
    size_t start = 0;
    for (size_t semi; (semi = s.find(';', start)) != std::string::npos; start = semi + 1) out.push_back(s.substr(start, semi - start));
    out.push_back(s.substr(start));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(DriverListTest, ListsRezFilesWithoutRegardToCase) {
    TempDrive drive;
    drive.write_text("REZone.rwd", "x");
    drive.write_text("rezTwo.RWD", "x");
    drive.write_text("REZthree.txt", "x");
    drive.write_text("other.rwd", "x");
    // An empty PATH keeps the host's PATH folders out of the search.
    ScopedEnv path("PATH", "");
    {
        ScopedEnv device_path("RWDEVICEPATH", "T:\\");
        // Names come back without ".rwd", and both the REZ prefix and the extension match in any
        // case, so REZthree.txt and other.rwd are not listed; the caller frees the list with
        // std::free.
        char* list = RwListDrivers();
        EXPECT_EQ(split(list), (std::vector<std::string>{"REZone", "rezTwo"}));
        std::free(list);
    }
    {
        ScopedEnv device_path("RWDEVICEPATH", "T:;;T:\\");   // listed twice, the empty element skipped
        char* list = RwListDrivers();
        EXPECT_EQ(split(list), (std::vector<std::string>{"REZone", "REZone", "rezTwo", "rezTwo"}));
        std::free(list);
    }
    ScopedEnv device_path("RWDEVICEPATH", "T:\\NOWHERE");
    // When no folder yields a driver, the result is null rather than an empty string.
    EXPECT_EQ(RwListDrivers(), nullptr);
}

// Two objects: code (object 1) with three fixups, data (object 2).
LxBuilder sample_library() {
    LxBuilder lx;
    // Each object is given as its bytes and its virtual size: 16 bytes of 0xcc in a 32-byte
    // object, so bytes 16 to 31 are left for the loader to zero.
    lx.objects.push_back({std::vector<uint8_t>(16, 0xcc), 32});
    lx.objects.push_back({{1, 2, 3, 4, 5, 6, 7, 8}, 8});
    // Index 1, "malloc_", is the import that the second fixup record names through
    // import_offset(1).
    lx.imports = {"memcpy_", "malloc_"};
    std::vector<uint8_t> records;
    // 32-bit offset at 0 to object 2 + 4.
    records.insert(records.end(), {0x07, 0x00, 0x00, 0x00, 0x02, 0x04, 0x00});
    // Import by name at 4: "malloc_".
    records.insert(records.end(), {0x07, 0x02, 0x04, 0x00, 0x01});
    // Appends the offset of the second import name as a 16-bit field, which ends the
    // import-by-name record.
    LxBuilder::put16(records, lx.import_offset(1));
    // Self-relative at 8 to object 2 + 0.
    records.insert(records.end(), {0x08, 0x00, 0x08, 0x00, 0x02, 0x00, 0x00});
    // One record list per page: all three records lie in the code page and the data page has none,
    // which the malformed-file cases replace with single bad records.
    lx.fixups = {records, {}};
    // The entry point is object 1 at offset 12, past the 12 bytes that the three fixups overwrite.
    lx.export_entry("_rwdev", 1, 12);
    return lx;
}

// Hands the loader its own malloc'd copy of the image together with its size.
LxModule* load(const std::vector<uint8_t>& file) {
    auto* copy = static_cast<uint8_t*>(std::malloc(file.size()));
    std::memcpy(copy, file.data(), file.size());
    return RwLxLoad(copy, file.size());
}

// Reads four bytes with memcpy, so the offsets need no alignment and the value is in host byte
// order.
uint32_t word_at(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Fixups write 32-bit addresses, so pointers are compared by their low 32 bits.
uint32_t low32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

TEST(LxLoaderTest, PlacesObjectsAppliesFixupsAndFindsTheEntry) {
    LxModule* m = load(sample_library().build());
    ASSERT_NE(m, nullptr);
    uint8_t* code = m->object_base[0];
    uint8_t* data = m->object_base[1];
    // Objects are placed back to back: data starts right after the code object's 32-byte virtual
    // size, not its 16 stored bytes.
    EXPECT_EQ(data, code + 32);
    EXPECT_EQ(m->objects_size, 32u + 8u + 4u);
    // First fixup: object 2 base plus 4.
    EXPECT_EQ(word_at(code), low32(data + 4));
    const void* malloc_address = nullptr;
    // The import is resolved against the engine's own export table, which ends at an entry with a
    // null name.
    for (const LxExport* e = RwLxExportTable(); e->name; e++)
        if (std::strcmp(e->name, "malloc_") == 0) malloc_address = e->address;
    EXPECT_EQ(word_at(code + 4), low32(malloc_address));
    // Self-relative fixup: the target minus the address just past the 4-byte field, so for the
    // field at code + 8 the stored value is data - (code + 12).
    EXPECT_EQ(word_at(code + 8), low32(data) - (low32(code + 8) + 4));
    // Byte 12 lies past the fixed-up words, so it keeps its stored 0xcc.
    EXPECT_EQ(code[12], 0xcc);
    EXPECT_EQ(code[20], 0);   // the rest of the object is zero
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(RwLxFindExport(m, "_rwdev"), code + 12);
    EXPECT_EQ(RwLxFindExport(m, "_other"), nullptr);
    RwLxUnload(m);
}

TEST(LxLoaderTest, EntryExportedWithAnUnderscoreIsFoundToo) {
    LxBuilder lx = sample_library();
    // With the resident name changed to "_rwdev_", the lookup of "_rwdev" still finds the same
    // entry.
    lx.resident_names[0].name = "_rwdev_";
    LxModule* m = load(lx.build());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(RwLxFindExport(m, "_rwdev"), m->object_base[0] + 12);
    RwLxUnload(m);
}

TEST(LxLoaderTest, MissingImportFailsAndPrintsTheName) {
    LxBuilder lx = sample_library();
    lx.imports[1] = "nosuch_";
    testing::internal::CaptureStdout();
    LxModule* m = load(lx.build());
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m, nullptr);
    // A missing import makes the load return null and prints the import's name to stdout.
    EXPECT_EQ(printed, "Export 'nosuch_' not found\n");
}

TEST(LxLoaderTest, UnhandledFixupKindIsReportedAndSkipped) {
    LxBuilder lx = sample_library();
    lx.fixups[1] = {0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};   // 16:32 pointer
    testing::internal::CaptureStdout();
    LxModule* m = load(lx.build());
    // The unhandled record is printed with its source and target bytes in hex, and loading carries
    // on.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not handling this fixup !\nSource 06 Target 00\n");
    ASSERT_NE(m, nullptr);
    RwLxUnload(m);
}

// Every case starts from a fresh sample image; spoil either edits the built bytes or changes the
// builder and builds again.
TEST(LxLoaderTest, RefusesMalformedFiles) {
    struct Case {
        const char* what;
        void (*spoil)(LxBuilder& lx, std::vector<uint8_t>& file);
    } cases[] = {
        {"not LX", [](LxBuilder&, std::vector<uint8_t>& f) { f[0x81] = 'E'; }},
        {"header past the end", [](LxBuilder&, std::vector<uint8_t>& f) { f[0x3d] = 0x70; }},
        {"not a library", [](LxBuilder& lx, std::vector<uint8_t>& f) { lx.module_flags = 0; f = lx.build(); }},
        {"33 objects",
         [](LxBuilder& lx, std::vector<uint8_t>& f) {
             while (lx.objects.size() < 33) lx.objects.push_back({{0}, 4});
             // Thirty-three objects are refused, while the two objects of the sample load.
             f = lx.build();
         }},
        {"page data outside the file",
         [](LxBuilder& lx, std::vector<uint8_t>& f) { lx.page_offset_bias = 1 << 20; f = lx.build(); }},
        {"compressed page", [](LxBuilder& lx, std::vector<uint8_t>& f) { lx.page_flags = 1; f = lx.build(); }},
        {"object smaller than its page",
         [](LxBuilder& lx, std::vector<uint8_t>& f) { lx.objects[1].virtual_size = 3; f = lx.build(); }},
        {"fixup target outside its object",
         [](LxBuilder& lx, std::vector<uint8_t>& f) { lx.fixups[0][5] = 0x40; f = lx.build(); }},
        {"fixup in an unknown object",
         [](LxBuilder& lx, std::vector<uint8_t>& f) { lx.fixups[0][4] = 9; f = lx.build(); }},
        {"fixup source past its object",
         [](LxBuilder& lx, std::vector<uint8_t>& f) { lx.fixups[1] = {0x07, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00}; f = lx.build(); }},
        {"truncated fixup record",
         [](LxBuilder& lx, std::vector<uint8_t>& f) { lx.fixups[1] = {0x07, 0x00, 0x00}; f = lx.build(); }},
        {"additive fixup", [](LxBuilder& lx, std::vector<uint8_t>& f) { lx.fixups[0][1] = 0x20; f = lx.build(); }},
        {"truncated file", [](LxBuilder&, std::vector<uint8_t>& f) { f.resize(0x100); }},
    };
    for (const Case& c : cases) {
        LxBuilder lx = sample_library();
        std::vector<uint8_t> file = lx.build();
        c.spoil(lx, file);
        LxModule* m = load(file);
        EXPECT_EQ(m, nullptr) << c.what;
        // RwLxUnload is called on whatever came back, so each case also unloads a null module.
        RwLxUnload(m);
    }
}

// Using EngineTest closes the engine after the binding test, even when an expectation fails.
class DosDriverTest : public EngineTest {};

TEST_F(DosDriverTest, DosDriverLoadsButIsRefusedAtBinding) {
    TempDrive drive;
    drive.write("REZdos.rwd", sample_library().build());
    ScopedEnv path("PATH", "");
    ScopedEnv device_path("RWDEVICEPATH", "T:\\");
    // A bare name is looked up on the search path and ".rwd" is added to it.
    RwDriverFile* driver = RwLoadDriver("REZdos");
    ASSERT_NE(driver, nullptr);
    // The LX driver is not native, yet its entry can still be found.
    EXPECT_FALSE(RwDriverIsNative(driver));
    EXPECT_NE(RwFindDriverEntry(driver, "_rwdev"), nullptr);
    RwUnloadDriver(driver);
    driver = RwLoadDriver("T:\\REZdos");   // absolute: ".rwd" added
    ASSERT_NE(driver, nullptr);
    RwUnloadDriver(driver);

    // Binding needs an open engine.
    open_null_engine();
    // A driver that loads but is not native is refused at binding with error 18.
    EXPECT_EQ(RwBindDevice("REZdos", "DOSMOUSE"), nullptr);
    EXPECT_EQ(RwTakeLastError(), 18);
    // A four-byte file holding only 'M', 'Z' and two zeros fails with a different code, 77.
    drive.write("REZbad.rwd", {'M', 'Z', 0, 0});
    EXPECT_EQ(RwBindDevice("REZbad", "DOSMOUSE"), nullptr);
    EXPECT_EQ(RwTakeLastError(), 77);
}

}  // namespace
