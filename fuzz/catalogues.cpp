// The twelve catalogues and a monument list of any bytes, then a city
// generated over what they gave.
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_data_drive.h"
#include "game/career/patients.h"
#include "game/world/city/city_layout.h"
#include "game/world/rooms/catalogues.h"
#include "platform/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kNames[] = {"par.inf", "pav.inf", "sof.inf", "qua.inf", "tap.inf", "opp.inf", "opa.inf",
                                         "ogp.inf", "ogs.inf", "pmo.inf", "ter.inf", "alb.inf", "1mon0.inf"};
    constexpr size_t kCount = sizeof kNames / sizeof kNames[0];
    std::vector<std::vector<uint8_t>> parts;
    if (!fuzz_drive::split(data, size, kCount, &parts)) return 0;
    std::vector<fuzz_drive::Member> sup;
    for (size_t i = 0; i < kCount; ++i) sup.push_back({kNames[i], parts[i]});
    fuzz_drive::open(sup, {});

    read_catalogues();
    if (g_tree_kind_count < 0 || g_tree_kind_count > kTreeKindSlots) std::abort();

    // A model without a strip width is refused with a fatal error, which
    // the fuzzer would take for a crash: such inputs stop here.
    for (int model = 1; model <= 8; ++model)
        if (!(g_building_models[model].parts[1].first > 0.0f)) return 0;
    std::memset(&g_operation_config, 0, sizeof g_operation_config);
    g_operation_config.blocks_x = 4;
    g_operation_config.blocks_z = 3;
    g_operation_config.quarter_size_x = 80;
    g_operation_config.quarter_size_z = 60;
    g_operation_config.layout_jitter = 3;
    g_operation_config.park_min = 0;
    g_operation_config.park_max = 3;
    g_operation_config.street_inset_min = 1;
    g_operation_config.street_inset_max = 2;
    g_city_variant = 0;
    clock_use_virtual(820454400);
    CityRecord* city = generate_city_layout();
    for (int i = 0; i < kLatticeLines; ++i)
        for (int j = 0; j < kLatticeLines; ++j)
            if (g_layout_grid[i][j].occupant != 0 && (i > 8 || j > 6)) std::abort();
    free_city_layout(city);
    return 0;
}
