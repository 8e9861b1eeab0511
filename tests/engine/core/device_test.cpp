/*
 * Tests driver binding and the device table: the built-in NullDevice and its operations, display
 * opening and probing, what releasing a device leaves behind, binding by name or by the RWDEVICE
 * variable, and choosing among driver files by score. install copies the recording driver's file
 * under several REZ names onto a TempDrive. PATH is emptied and RWDEVICEPATH pointed at that drive
 * through ScopedEnv. The recording driver logs each call under the name it was loaded as.
 * recording_driver_configure changes how a named copy answers its entry, init and probe, so one
 * file can play several drivers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_device.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_vertex.h"
#include "tests/engine/core/engine_test_support.h"
#include "tests/engine/core/recording_driver.h"

namespace {

class DeviceTest : public EngineTest {
protected:
    // Resetting both before and after a test means each one starts from a reset recording driver,
    // whatever the last test left.
    void SetUp() override {
        EngineTest::SetUp();
        recording_driver_reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        recording_driver_reset();
    }
    // Copies of the recording driver file under the given names on T:\.
    void install(const TempDrive& drive, const std::vector<std::string>& names) {
        for (const std::string& name : names)
            std::filesystem::copy_file(recording_driver_file(), drive.host(name + ".rwd"));
    }
};

TEST_F(DeviceTest, NullDeviceRefusesTheGamesDisplayOptions) {
    ScopedEnv path("PATH", "");
    DisplayOption options[] = {{1003, 8}, {1001, 640}, {1002, 480}};
    int32_t status = 0;
    // NullDevice takes none of the three options, so opening fails with 66.
    EXPECT_EQ(RwOpenEngine("NullDevice", &status, 3, options), 0);
    EXPECT_EQ(RwTakeLastError(), 66);
    EXPECT_EQ(RwGetRawLastError(), 66);
    // No option key is left with the accepted bit.
    for (const DisplayOption& o : options) EXPECT_EQ(static_cast<uint32_t>(o.key) & kRwOptionAccepted, 0u);
    // Closing still succeeds after a failed open.
    EXPECT_EQ(RwCloseEngine(), 1);
}

TEST_F(DeviceTest, NullDeviceOperations) {
    open_null_engine();
    DeviceTable* t = &g_rw_engine->device;
    EXPECT_EQ(t->depth, 8);
    EXPECT_EQ(t->maxPolygonVertices, 32);
    EXPECT_EQ(t->textureWidth, 1);
    int32_t rgb[3] = {0x1234, 0xabcd, 0xff00};
    // Each 16-bit channel keeps its top byte: 0x12, 0xab and 0xff go to bits 24, 16 and 8, and the
    // low byte stays 0.
    uint32_t device = t->colorToDevice(rgb);
    EXPECT_EQ(device, 0x12ab'ff00u);
    int32_t back[3];
    t->deviceToColor(device, back);
    // Converting back restores each byte as the channel's high byte, so the low bytes are lost:
    // 0x1234 returns as 0x1200.
    EXPECT_EQ(back[0], 0x1200);
    EXPECT_EQ(back[1], 0xab00);
    EXPECT_EQ(back[2], 0xff00);
    // reserved(2, 3) is expected to give their sum, 5.
    EXPECT_EQ(t->reserved(2, 3), 5);

    int32_t word = 0;
    EXPECT_EQ(RwQueryDevice(kRwQueryDepth, &word, 4), 1);
    EXPECT_EQ(word, 8);
    // A depth query needs a 4-byte buffer; with 2 bytes it fails with error 71.
    EXPECT_EQ(RwQueryDevice(kRwQueryDepth, &word, 2), 0);
    EXPECT_EQ(RwTakeLastError(), 71);
    const DeviceCaps* caps = nullptr;
    EXPECT_EQ(RwQueryDevice(kRwQueryCaps, &caps, sizeof caps), 1);
    ASSERT_NE(caps, nullptr);
    EXPECT_STREQ(caps->name, "NullDevice");
    // A buffer too small for the caps pointer fails without an error code.
    EXPECT_EQ(RwQueryDevice(kRwQueryCaps, &caps, 2), 0);
    EXPECT_EQ(RwTakeLastError(), 0);
    // Control code 1053 returns 0 and records error 65.
    EXPECT_EQ(RwControlDevice(1053, 0, nullptr, 0), 0);
    EXPECT_EQ(RwTakeLastError(), 65);

    // A camera gets a raster record with its size and no pixels; every
    // vertex lands at the far end of its depth range.
    Camera camera = {};
    Raster raster = {};
    // stride is preset to 99 so the test can see createCamera set it to 0.
    raster.stride = 99;
    camera.raster = &raster;
    EXPECT_EQ(t->createCamera(&camera, 320, 200), 1);
    EXPECT_EQ(raster.pixels, nullptr);
    EXPECT_EQ(raster.width, 320);
    EXPECT_EQ(raster.height, 200);
    EXPECT_EQ(raster.depth, 0);
    EXPECT_EQ(raster.stride, 0);
    camera.far_clip = 11.0f;
    camera.depth_scale = 1000.5f;
    Vertex vertices[2] = {};
    vertices[0].flags = 0xff;
    t->transformVertices(vertices, 2, nullptr, &camera, 2);
    // Both vertices get the same value, 10005 + 0x1000000, for far_clip 11 and depth_scale 1000.5.
    EXPECT_EQ(vertices[0].depth, 10005 + 0x1000000);
    EXPECT_EQ(vertices[1].depth, 10005 + 0x1000000);
    // The flags are replaced rather than merged: 0xff becomes 0xc0.
    EXPECT_EQ(vertices[0].flags, 0xc0);
    EXPECT_EQ(vertices[0].camera_position.z, 1.0f);
}

TEST_F(DeviceTest, DisplayOpenMarks) {
    open_null_engine();
    DeviceTable* t = &g_rw_engine->device;
    DisplayOption marked[] = {{static_cast<int32_t>(1001u | kRwOptionAccepted), 640}};
    // An option whose key already has the accepted bit makes the open fail, without an error code.
    EXPECT_EQ(RwOpenDisplay(t, nullptr, 1, marked), 0);
    EXPECT_EQ(RwTakeLastError(), 0);
    DisplayOption one[] = {{1, 0}};
    // An unmarked option opens, and its key is left without the accepted bit.
    EXPECT_EQ(RwOpenDisplay(t, nullptr, 1, one), 1);
    EXPECT_EQ(one[0].key, 1);
    // A null table fails with error 1.
    EXPECT_EQ(RwOpenDisplay(nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 1);
    EXPECT_EQ(RwProbeDisplay(t, nullptr, 1, one), 1);
    EXPECT_EQ(one[0].key, 1);
}

TEST_F(DeviceTest, ReleaseClearsEverySlotThatHadNoDefault) {
    open_null_engine();
    DeviceTable* t = RwGetBoundDevice();
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->control, nullptr);
    // Release unbinds the table and nulls the driver slots it checks. Slots with a built-in
    // default, such as renderPolygon[12], keep it, and maxPolygonVertices falls back to 4.
    ASSERT_EQ(RwReleaseDevice(t), 1);
    EXPECT_EQ(RwGetBoundDevice(), nullptr);
    EXPECT_EQ(t->control, nullptr);
    EXPECT_EQ(t->query, nullptr);
    EXPECT_EQ(t->openDisplay, nullptr);
    EXPECT_EQ(t->createCamera, nullptr);
    EXPECT_EQ(t->setPalette, nullptr);
    EXPECT_NE(t->renderPolygon[12], nullptr);   // defaults stay
    EXPECT_EQ(t->maxPolygonVertices, 4);
    // Optional operations are checked, not called through null.
    EXPECT_EQ(RwControlDevice(1053, 0, nullptr, 0), 0);
    EXPECT_EQ(RwTakeLastError(), 65);
    // The query fails with error 49, and both display calls with 78.
    EXPECT_EQ(RwQueryDevice(1, nullptr, 4), 0);
    EXPECT_EQ(RwTakeLastError(), 49);
    EXPECT_EQ(RwOpenDisplay(t, nullptr, 0, nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 78);
    EXPECT_EQ(RwProbeDisplay(t, nullptr, 0, nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 78);
}

TEST_F(DeviceTest, BindingNeedsAnOpenEngineAndANameOrRwdevice) {
    // Before the engine is open, binding fails with error 85.
    EXPECT_EQ(RwBindDevice("NullDevice", ""), nullptr);
    EXPECT_EQ(RwTakeLastError(), 85);
    open_null_engine();
    {
        ScopedEnv device("RWDEVICE", nullptr);
        // With RWDEVICE unset and no name, the second argument decides: DOSMOUSE gives error 82,
        // while NullDevice binds.
        EXPECT_EQ(RwBindDevice(nullptr, "DOSMOUSE"), nullptr);
        EXPECT_EQ(RwTakeLastError(), 82);
        EXPECT_NE(RwBindDevice(nullptr, "NullDevice"), nullptr);
        EXPECT_EQ(RwTakeLastError(), 0);
    }
    ScopedEnv path("PATH", "");
    // A name with no driver file on the search path gives error 77.
    EXPECT_EQ(RwBindDevice("REZmissing", "DOSMOUSE"), nullptr);
    EXPECT_EQ(RwTakeLastError(), 77);
}

TEST_F(DeviceTest, OpenEngineThroughADriverFile) {
    TempDrive drive;
    install(drive, {"REZrec"});
    ScopedEnv path("PATH", "");
    ScopedEnv device_path("RWDEVICEPATH", "T:\\");
    DisplayOption options[] = {{1001, 640}, {1002, 480}, {1003, 8}};
    int32_t status = -1;
    ASSERT_EQ(RwOpenEngine("DOSMOUSE", &status, 3, options), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(RwGetBoundDevice(), &g_rw_engine->device);
    // The driver is loaded, initialised, queried, probed with the options and released. It is then
    // loaded again, and the display is opened with the same options.
    std::vector<std::string> expected = {
        "REZrec: entry DOSMOUSE", "REZrec: init", "REZrec: query 12 8",
        "REZrec: probeDisplay (1001,640) (1002,480) (1003,8)", "REZrec: releaseDevice",
        "REZrec: entry DOSMOUSE", "REZrec: init", "REZrec: openDisplay (1001,640) (1002,480) (1003,8)",
    };
    EXPECT_EQ(recording_driver_take_log(), expected);
    // No option key keeps the accepted bit afterwards.
    for (const DisplayOption& o : options) EXPECT_EQ(static_cast<uint32_t>(o.key) & kRwOptionAccepted, 0u);
    char buffer[4];
    // Code, value and buffer size reach the driver, and the recording driver answers 7.
    EXPECT_EQ(RwControlDevice(1044, 0, buffer, sizeof buffer), 7);
    ASSERT_EQ(RwCloseEngine(), 1);
    // Closing the engine logs a colorToDevice call before the display is closed and the device
    // released.
    EXPECT_EQ(recording_driver_take_log(),
              (std::vector<std::string>{"REZrec: control 1044 0 4", "REZrec: colorToDevice", "REZrec: closeDisplay",
                                        "REZrec: releaseDevice"}));
}

TEST_F(DeviceTest, NoOptionsOpensTheDisplayWithOneDefault) {
    TempDrive drive;
    install(drive, {"REZrec"});
    ScopedEnv path("PATH", "");
    ScopedEnv device_path("RWDEVICEPATH", "T:\\");
    int32_t status = 0;
    ASSERT_EQ(RwOpenEngineDefault("DOSMOUSE", &status), 1);
    std::vector<std::string> log = recording_driver_take_log();
    ASSERT_FALSE(log.empty());
    // The probe, fourth in the log, is called with no options.
    EXPECT_EQ(log[3], "REZrec: probeDisplay");
    // The open then gets a single default option, (1, 0).
    EXPECT_EQ(log.back(), "REZrec: openDisplay (1,0)");
}

TEST_F(DeviceTest, RebindingDropsTheLoadedDriverFirst) {
    TempDrive drive;
    install(drive, {"REZrec"});
    ScopedEnv path("PATH", "");
    ScopedEnv device_path("RWDEVICEPATH", "T:\\");
    int32_t status = 0;
    ASSERT_EQ(RwOpenEngine("DOSMOUSE", &status, 0, nullptr), 1);
    recording_driver_take_log();
    // The loaded driver is dropped before the missing name fails with 77, so closeDisplay is null
    // and closing the engine logs nothing from the old file.
    EXPECT_EQ(RwBindDevice("REZmissing", ""), nullptr);
    EXPECT_EQ(RwTakeLastError(), 77);
    EXPECT_EQ(g_rw_engine->device.closeDisplay, nullptr);   // nothing points into the unloaded file
    EXPECT_EQ(RwCloseEngine(), 1);
    EXPECT_TRUE(recording_driver_take_log().empty());
}

TEST_F(DeviceTest, ChoiceByScoreTiesKeepTheEarlier) {
    TempDrive drive;
    install(drive, {"REZa", "REZb", "REZc", "REZabcdefghijklmnop"});
    ScopedEnv path("PATH", "");
    ScopedEnv device_path("RWDEVICEPATH", "T:\\");
    open_null_engine();
    RecordingDriverConfig cheap, dear, refuses;
    dear.caps.cost1 = 800;             // scores -100
    cheap.caps.capabilities = 0x3;     // scores +2
    refuses.probe_accepts = false;
    refuses.caps.capabilities = 0xff;
    recording_driver_configure("REZa", dear);
    recording_driver_configure("REZb", cheap);
    recording_driver_configure("REZc", refuses);
    int32_t status = 0;
    // REZa scores -100, REZb scores +2 and REZc refuses its probe, so REZb wins. The result is its
    // 1-based position in the list, 2.
    EXPECT_EQ(RwChooseDevice("REZa;REZb;REZc", nullptr, "", &status, 0, nullptr), 2);
    recording_driver_configure("REZa", cheap);
    // With both cheap the scores tie, and the earlier REZa wins at position 1.
    EXPECT_EQ(RwChooseDevice("REZa;REZb", nullptr, "", &status, 0, nullptr), 1);
    // The only candidate refuses its probe, so nothing is chosen: 0.
    EXPECT_EQ(RwChooseDevice("REZc", nullptr, "", &status, 0, nullptr), 0);
    // The missing name records error 77, but the search goes on and picks REZb at position 2.
    EXPECT_EQ(RwChooseDevice("REZmissing;REZb", nullptr, "", &status, 0, nullptr), 2);
    EXPECT_EQ(RwTakeLastError(), 77);
    // A name of 25 characters is bound by its first 19.
    EXPECT_EQ(RwChooseDevice("REZabcdefghijklmnopqrstuv", nullptr, "", &status, 0, nullptr), 1);

    DeviceCaps need{};
    need.cost1 = 800;
    // Neither driver meets a required cost1 of 800 while REZa is configured cheap.
    EXPECT_EQ(RwChooseDevice("REZb;REZa", &need, "", &status, 0, nullptr), 0);   // REZa is cheap now
    recording_driver_configure("REZa", dear);
    // With REZa dear again, it meets the requirement and is chosen at position 2.
    EXPECT_EQ(RwChooseDevice("REZb;REZa", &need, "", &status, 0, nullptr), 2);
    need = {};
    need.capability_masks[2] = 0x4;
    dear.caps.capability_masks[2] = 0x6;
    recording_driver_configure("REZa", dear);
    // REZa's mask 0x6 contains the required bit 0x4, so REZa is chosen.
    EXPECT_EQ(RwChooseDevice("REZb;REZa", &need, "", &status, 0, nullptr), 2);
}

TEST_F(DeviceTest, NoAcceptableDriverRecords83) {
    TempDrive drive;
    install(drive, {"REZonly"});
    RecordingDriverConfig refuses;
    refuses.probe_accepts = false;
    recording_driver_configure("REZonly", refuses);
    ScopedEnv path("PATH", "");
    ScopedEnv device_path("RWDEVICEPATH", "T:\\");
    int32_t status = 0;
    // With the only driver refusing its probe, opening fails with error 83 and nothing stays
    // bound.
    EXPECT_EQ(RwOpenEngine("DOSMOUSE", &status, 0, nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 83);
    EXPECT_EQ(RwGetBoundDevice(), nullptr);
    EXPECT_EQ(RwCloseEngine(), 1);
}

TEST_F(DeviceTest, NoDriverFilesBindsTheEmptyNameAndFails) {
    TempDrive drive;
    ScopedEnv path("PATH", "");
    ScopedEnv device_path("RWDEVICEPATH", "T:\\");
    int32_t status = 0;
    // With no driver files, binding ends on the empty name and fails with error 77.
    EXPECT_EQ(RwOpenEngine("DOSMOUSE", &status, 0, nullptr), 0);
    EXPECT_EQ(RwTakeLastError(), 77);
    EXPECT_EQ(RwCloseEngine(), 1);
}

TEST_F(DeviceTest, FailingEntryOrInitIsRefusedAndLeavesNothingBound) {
    TempDrive drive;
    install(drive, {"REZnoinit", "REZbadinit"});
    RecordingDriverConfig no_init, bad_init;
    no_init.entry_gives_init = false;
    bad_init.init_succeeds = false;
    recording_driver_configure("REZnoinit", no_init);
    recording_driver_configure("REZbadinit", bad_init);
    ScopedEnv path("PATH", "");
    ScopedEnv device_path("RWDEVICEPATH", "T:\\");
    open_null_engine();
    // An entry that gives no init fails with error 18. A failing init also fails, and neither
    // leaves openDisplay set.
    EXPECT_EQ(RwBindDevice("REZnoinit", ""), nullptr);
    EXPECT_EQ(RwTakeLastError(), 18);
    EXPECT_EQ(RwBindDevice("REZbadinit", ""), nullptr);
    EXPECT_EQ(g_rw_engine->device.openDisplay, nullptr);
}

TEST_F(DeviceTest, InProcessRecordingDriver) {
    open_null_engine();
    // The log shows init with no entry call, and control then goes to the recording driver.
    ASSERT_EQ(RwDefaultDeviceTable(recording_driver_init), 1);
    EXPECT_EQ(RwControlDevice(3, 2, nullptr, 0), 7);
    EXPECT_EQ(recording_driver_take_log(), (std::vector<std::string>{"init", "control 3 2 0"}));
}

}  // namespace
