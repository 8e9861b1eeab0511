// A device driver for tests that records every call the engine makes.
//
// In-process: RwDefaultDeviceTable(recording_driver_init). As a driver
// file: copy recording_driver_file() into a folder under a "REZ*.rwd" name
// and put the folder on RWDEVICEPATH; each copy is told apart by its name
// (configure it with recording_driver_configure).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/rw_device.h"
#include "engine/core/rw_engine.h"

struct RecordingDriverConfig {
    DeviceCaps caps{};
    bool accept_all = true;      // the display open marks every option
    bool probe_accepts = true;
    bool open_succeeds = true;
    bool has_query = true;
    bool has_control = true;
    bool init_succeeds = true;
    bool entry_gives_init = true;
};

// Answers for the driver file whose name (without folder and extension,
// compared without regard to case) is given; "" configures the in-process
// driver and every file not configured.
void recording_driver_configure(const std::string& name, const RecordingDriverConfig& config);
void recording_driver_reset();
// Every call, as "operation arguments...", oldest first; the file's driver
// name leads entries made by file drivers ("REZa: openDisplay ...").
std::vector<std::string>& recording_driver_log();
std::vector<std::string> recording_driver_take_log();

int32_t recording_driver_init(DeviceTable* table);
// The path of the built driver file.
std::string recording_driver_file();
