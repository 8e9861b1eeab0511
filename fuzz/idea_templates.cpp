// The Idea templates "idee.inf" of any bytes, then the Ideas of an
// operation made from them.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_data_drive.h"
#include "game/world/ideas/ideas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kTextSlotSize) return 0;
    fuzz_drive::open({{"idee.inf", std::vector<uint8_t>(data, data + size)}}, {});

    load_idea_templates();
    for (const IdeaTemplate& t : g_idea_templates)
        if (t.used != 0 || t.width == 0 || t.height == 0) std::abort();

    // Fewer templates than Ideas is refused with a fatal error, which the
    // fuzzer would take for a crash: such inputs stop here.
    int count = static_cast<int>(g_idea_templates.size());
    if (count == 0) return 0;
    std::memset(&g_operation_config, 0, sizeof g_operation_config);
    g_operation_config.idea_count = static_cast<int16_t>(count < kMaxIdeasPerOperation ? count : kMaxIdeasPerOperation);
    g_operation_config.pieces_per_idea = static_cast<int16_t>(1 + size % kMaxPiecesPerIdea);
    set_up_ideas();
    if (g_idea_count != g_operation_config.idea_count) std::abort();
    for (int i = 0; i < g_idea_count; ++i) {
        const IdeaRecord& idea = g_ideas[i];
        int seen = 0;
        for (int k = 0; k < idea.pieces; ++k) {
            int left = idea.correct_link[k];
            if (left < 0 || left >= idea.pieces || (seen >> left & 1)) std::abort();
            seen |= 1 << left;
        }
    }
    return 0;
}
