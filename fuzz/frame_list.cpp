// A monster's frame file "%s.rwv" of any bytes read into a body of tagged
// parts, then every part stepped through its frames.
#include <cstdint>
#include <cstdlib>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "fuzz/fuzz_data_drive.h"
#include "game/world/monsters/frame_lists.h"

namespace {

bool setup() {
    int32_t status = 0;
    return RwOpenEngine("NullDevice", &status, 0, nullptr) != 0;
}

Clump* check(Clump* clump, int32_t) {
    auto* list = static_cast<FrameList*>(RwGetClumpUserData(clump));
    if (list != nullptr && (list->count < 0 || list->current < 0 || (list->count > 0 && list->current >= list->count)))
        std::abort();
    return clump;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setup();
    if (!ready || size > kTextSlotSize) return 0;
    fuzz_drive::open({{"ragno.rwv", std::vector<uint8_t>(data, data + size)}}, {});

    // Parts tagged 0 to 3, the body itself 0 too, the last inside another.
    Clump* body = RwCreateClump(8, 8);
    Clump* parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = RwCreateClump(8, 8);
        RwSetClumpTag(parts[i], i + 1);
        RwAddClumpChild(i == 2 ? parts[0] : body, parts[i]);
    }
    load_frame_list(body, "ragno");
    for (int32_t n : {1, 3, -2, 40000}) {
        RwForAllClumpsInHierarchyWithInt(body, select_frame, n);
        RwForAllClumpsInHierarchyWithInt(body, check, 0);
    }
    free_frame_lists(body);
    RwDestroyClump(body);
    RwTakeLastError();
    return 0;
}
