// The patient list and an operation file of any bytes; an operation file
// that is taken lays out a city from its numbers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_data_drive.h"
#include "game/career/career_records.h"
#include "game/career/patients.h"
#include "game/world/city/city_layout.h"
#include "game/world/rooms/catalogues.h"
#include "platform/clock.h"

namespace {

// Eight building models with the sizes the layout reads, three tree kinds
// and a monument list of every kind.
void set_up_city_data() {
    for (int model = 1; model <= 8; ++model) {
        BuildingModelEntry& entry = g_building_models[model];
        entry = BuildingModelEntry{};
        for (CatalogueEntry& part : entry.parts) {
            part.first = 3.0f + 0.25f * static_cast<float>(model);
            part.second = 3.0f;
        }
    }
    g_tree_kind_count = 3;
    g_city_variant = 0;
}

bool finite_point(const float p[2]) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

// What a file the reader takes promises: every quarter keeps a building
// (its start, its Ideas' doors), and every block stands, each side at least
// a unit along its street (sides 0..3 run c0-c3, c3-c2, c2-c1, c1-c0).
void check_city(const CityRecord* city) {
    if (city == nullptr || g_tree_count < 0 || g_tree_count > kMaxTrees) std::abort();
    for (const auto& row : city->quarters)
        for (const QuarterRecord* quarter : row) {
            if (quarter == nullptr || quarter->buildings == nullptr) std::abort();
            for (const BuildingRecord* b = quarter->buildings; b != nullptr; b = b->next) {
                if (!finite_point(b->corner)) std::abort();
                const float (*o)[2] = b->offsets;
                if (!(o[1][1] - o[0][1] >= 1.0f && o[2][0] - o[1][0] >= 1.0f && o[2][1] - o[3][1] >= 1.0f &&
                      o[3][0] - o[0][0] >= 1.0f))
                    std::abort();
                for (const char* facade : b->facades) {
                    size_t length = strnlen(facade, kFacadeStringSize);
                    if (length < 1 || length >= kFacadeStringSize) std::abort();
                }
            }
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> parts;
    if (!fuzz_drive::split(data, size, 2, &parts)) return 0;
    const char* monuments = "aBarch 30 12 1\nfIfountain 16 16 1\noIobelisk 8 8 1.5\ntBtower 12 12 1.2\n";
    fuzz_drive::open({{"1mon0.inf", std::vector<uint8_t>(monuments, monuments + std::strlen(monuments))}},
                     {{"pazienti.inf", parts[0]}, {"diff0.cfg", parts[1]}});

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
    if (read_operation_values() != 1) return 0;
    if (g_operation_config.blocks_x < kMinBlocksPerSide || g_operation_config.blocks_x > kMaxBlocksPerSide) std::abort();

    // The city of these numbers, the same for the same input.
    set_up_city_data();
    clock_use_virtual(820454400);
    CityRecord* city = generate_city_layout();
    check_city(city);
    free_city_layout(city);
    return 0;
}
