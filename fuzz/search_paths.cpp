// The search paths of the environment over values of any bytes: the driver
// file search ("RWDEVICEPATH", "PATH", the list of "REZ*.rwd" files along
// them and the driver "RWDEVICE" names, loaded) and the shape path
// ("RWSHAPEPATH") along which image files and scripts are found. The input
// holds the four values in this order, split at its zero bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/rw_driver_file.h"
#include "engine/core/rw_error.h"
#include "engine/files/rw_shape_path.h"
#include "fuzz/fuzz_files.h"
#include "platform/dos_files.h"
#include "tests/engine/core/lx_builder.h"

namespace {

// Drive C: alone: a DOS driver and a file that is none in DRV, another DOS
// driver below it, and a shape file. No host driver is there to be loaded.
std::string make_drive() {
    static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;  // the loader's reports
    (void)quiet;
    for (char letter = 'A'; letter <= 'Z'; ++letter) unsetenv((std::string("DALVEK_DRIVE_") + letter).c_str());
    const std::string root = fuzz_files::make_folder("paths", {"/DRV", "/DRV/SUB", "/SHAPES"});
    LxBuilder lx;
    lx.objects.push_back({std::vector<uint8_t>(16, 0xcc), 32});
    lx.imports = {"malloc_"};
    std::vector<uint8_t> records = {0x07, 0x02, 0x04, 0x00, 0x01};
    LxBuilder::put16(records, lx.import_offset(0));
    lx.fixups = {records};
    lx.export_entry("_rwdev", 1, 0);
    fuzz_files::write(root + "/DRV/REZLX.rwd", lx.build());
    fuzz_files::write(root + "/DRV/SUB/REZ2.RWD", lx.build());
    fuzz_files::write(root + "/DRV/REZ8DDOS.rwd", std::vector<uint8_t>(64, 'x'));
    fuzz_files::write(root + "/SHAPES/box.rws", std::vector<uint8_t>{'{', '}'});
    dos_init_drives();
    dos_map_drive(3, root);
    dos_set_drive(3);
    return root;
}

void set_or_unset(const char* name, const std::string& value, bool present) {
    if (present) setenv(name, value.c_str(), 1);
    else unsetenv(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = make_drive();
    static const std::string host_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Values end at their zero byte, as in the environment.
    std::vector<std::string> values(4);
    size_t present = 0;
    for (size_t i = 0, v = 0; i < size && v < values.size(); ++i) {
        present = v + 1;
        if (data[i] == 0) ++v;
        else values[v].push_back(static_cast<char>(data[i]));
    }
    set_or_unset("RWDEVICEPATH", values[0], present > 0);
    set_or_unset("PATH", values[1], present > 1);

    char path[kRwDriverPathMax];
    RwBuildDriverSearchPath(path, sizeof path);
    if (std::strlen(path) >= sizeof path) std::abort();
    std::vector<std::string> names;
    if (char* list = RwListDrivers()) {
        for (char* name = std::strtok(list, ";"); name != nullptr && names.size() < 16; name = std::strtok(nullptr, ";"))
            names.push_back(name);
        std::free(list);
    }
    if (present > 2) names.push_back(values[2]);
    for (const std::string& name : names) {
        RwDriverFile* driver = RwLoadDriver(name.c_str());
        if (driver != nullptr) {
            if (RwDriverIsNative(driver)) std::abort();  // no host driver on this drive
            RwFindDriverEntry(driver, "_rwdev");
            RwUnloadDriver(driver);
        }
    }

    if (present > 3 && RwSetShapePath(values[3].c_str(), 1)) {
        RwFindShapeFile("box.rws");
        RwFindShapeFile("BOX");
    }
    RwSetShapePath("", 1);
    // Whatever the fuzzer runs next (a symbolizer) is found as before.
    setenv("PATH", host_path.c_str(), 1);
    RwTakeLastError();
    return 0;
}
