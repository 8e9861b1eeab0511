// The patient list and an operation file of any bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_data_drive.h"
#include "game/career/career_records.h"
#include "game/career/patients.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> parts;
    if (!fuzz_drive::split(data, size, 2, &parts)) return 0;
    fuzz_drive::open({}, {{"pazienti.inf", parts[0]}, {"diff0.cfg", parts[1]}});

    clear_register();
    g_surgeons[0].in_use = 1;
    g_surgeons[0].level = kGuru;
    g_current_surgeon = 0;
    load_patients();
    if (g_patient_count < 0 || g_patient_count > kPatientSlots) std::abort();
    for (int i = 0; i < g_patient_count; ++i)
        if (std::strlen(g_patients[i].name) > kPatientNameMax || std::strlen(g_patients[i].picture) > kPatientPictureMax)
            std::abort();

    // The reader under load_operation_config, which turns a 0 into a fatal
    // error.
    std::memset(&g_operation_config, 0, sizeof g_operation_config);
    load_text_file("diff0.cfg", kArchivePaz, 0);
    if (read_operation_values() == 1 &&
        (g_operation_config.blocks_x < kMinBlocksPerSide || g_operation_config.blocks_x > kMaxBlocksPerSide))
        std::abort();
    return 0;
}
