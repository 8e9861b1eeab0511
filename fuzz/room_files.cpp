// An apartment file, two room files and the picture and object catalogues
// of any bytes, built into rooms as the game builds them, with pick-ups
// hidden in their cupboards.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "engine/files/rw_stream.h"
#include "fuzz/fuzz_data_drive.h"
#include "game/shell/idea_records.h"
#include "game/shell/operation_config.h"
#include "game/shell/play_state.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/archive_objects.h"
#include "game/world/rooms/catalogues.h"

namespace {

// A model written as a rwo.lib member: a box, a door part when asked.
fuzz_drive::Member model(const char* name, int32_t tag, bool door) {
    // The door's Begin and End pair sits inside the box's, so the door part is closed before the
    // box clump is.
    RwClumpBegin();
    RwSetTag(tag);
    RwBlock(0.5f, 0.5f, 0.5f);
    if (door) {
        RwClumpBegin();
        RwSetTag(20000);
        RwBlock(0.02f, 0.3f, 0.3f);
        RwClumpEnd(nullptr);
    }
    Clump* clump = RwClumpEnd(nullptr);
    // The clump is written to a memory stream; closing it fills block with the written bytes,
    // which are copied into the member before block.data is freed.
    Stream* stream = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
    RwWriteChunk(stream, kRwChunkCLUM, clump, 0x1f);
    StreamBlock block{};
    RwCloseStream(stream, &block);
    RwDestroyClump(clump);
    fuzz_drive::Member member{name, std::vector<uint8_t>(block.data, block.data + block.size)};
    std::free(block.data);
    return member;
}

// Built once by setup and handed as the rwo archive's members to every input.
std::vector<fuzz_drive::Member> g_models;

bool setup() {
    int32_t status = 0;
    if (!RwOpenEngine("NullDevice", &status, 0, nullptr)) return false;
    g_rw_engine->device.textureWidth = 4;
    g_rw_engine->device.textureHeight = 4;
    RwPushTextureDictionary();
    reset_material_presets();
    // Only the box model, tagged 1000, carries a door part; the three pick-up models are plain
    // boxes.
    g_models = {model("box.rwo", 1000, true), model("amuleto.rwo", 4000, false), model("geiger.rwo", 4100, false),
                model("bonus.rwo", 4200, false)};
    // Idea 0 gets number 1 and a 100 by 100 size for the rooms that are given Idea 0 below.
    g_ideas[0] = IdeaRecord{};
    g_ideas[0].number = 1;
    g_ideas[0].width = 100;
    g_ideas[0].height = 100;
    return true;
}

fuzz_drive::Member text(const char* name, std::vector<uint8_t> bytes) { return {name, std::move(bytes)}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setup();
    if (!ready) return 0;
    std::vector<std::vector<uint8_t>> parts;
    // Four parts cut at zero bytes: the apartment file, two room files and the qua.inf catalogue;
    // a part too large for a text slot skips the input.
    if (!fuzz_drive::split(data, size, 4, &parts)) return 0;
    std::vector<fuzz_drive::Member> members[kArchiveCount];
    members[kArchiveSup] = {text("qua.inf", parts[3])};
    for (const char* name : {"par.inf", "pav.inf", "sof.inf", "tap.inf", "pmo.inf", "ter.inf", "alb.inf"})
        members[kArchiveSup].push_back(text(name, {}));
    // The four catalogues each list a box.obj entry and a bonus entry.
    for (const char* name : {"opp.inf", "opa.inf", "ogp.inf", "ogs.inf"}) {
        std::string line = "1 box.obj\r\n2 bonus\r\n";
        members[kArchiveSup].push_back(text(name, std::vector<uint8_t>(line.begin(), line.end())));
    }
    members[kArchiveVsg0] = {text("ap00001.vsg", parts[0]), text("st00008.vsg", parts[1]), text("st00009.vsg", parts[2])};
    members[kArchiveRwo] = g_models;
    fuzz_drive::open_all(members);
    read_catalogues();
    g_scene_archive = kArchiveVsg0;
    g_in_laboratory = 0;
    g_operation_config.pickups_per_apartment = 5;

    // A room file the archive does not hold would be fatal error 6.
    ApartmentRecord* apartment = load_apartment_record(1);
    // Every room file the apartment names must be in the archive; room number 8 gives st00008.vsg,
    // one of the two held, while any other ends the input.
    for (int r = 0; r < apartment->room_count; ++r) {
        char name[24];
        std::snprintf(name, sizeof name, "st%05d.vsg", apartment->room_files[r]);
        if (!member_exists(name, kArchiveVsg0)) {
            free_apartment_record(apartment);
            return 0;
        }
        // Room indices alternate: room 0 gets -1 and room 1 gets 0, the Idea filled in by setup.
        apartment->room_idea[r] = static_cast<int16_t>(r % 2 - 1);
        apartment->exhibit_state[r] = 200;
    }
    apartment->amulets = apartment->geigers = apartment->bonuses = 2;
    // The apartment is made current before building and cleared after, and its rooms are freed
    // before the record itself.
    g_current_apartment = apartment;
    build_apartment();
    free_apartment_rooms();
    g_current_apartment = nullptr;
    free_apartment_record(apartment);
    RwTakeLastError();
    return 0;
}
