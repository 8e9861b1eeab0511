#include "demo/demo_catalogues.h"

#include <cstdio>

#include "demo/demo_room_catalogue.h"
#include "game/shell/archives.h"

namespace {

const char* const kCatalogueNames[] = {"par.inf", "pav.inf", "sof.inf", "qua.inf", "tap.inf", "opp.inf",
                                       "opa.inf", "ogp.inf", "ogs.inf", "pmo.inf", "ter.inf", "alb.inf"};

// Four monuments a variant: border ones ('B' second) and inside ones ('I').
const char* const kMonuments[4][4] = {
    {"aBarch 30 12 1.0", "fIfountain 16 16 1.0", "oIobelisk 8 8 1.5", "tBtower 12 12 1.2"},
    {"gBgate 24 10 1.0", "sIstatue 10 10 1.2", "pIpavilion 18 14 0.9", "wBwall 36 8 1.0"},
    {"cBcolumns 28 10 1.0", "mImaze 20 20 1.0", "bIbell 10 10 1.3", "lBlighthouse 12 12 1.4"},
    {"hBharbour 32 14 1.0", "eIegg 12 12 1.1", "dIdome 18 18 1.0", "rBruins 20 12 1.0"},
};

// A facade's strip count comes from the block edge beside it
// (trunc(edge / width + 0.5)), and its strips share the side's own length.
// On straight streets every block side is 16 (14 at the city's edge) and
// rounds to 3 strips for widths from 4.6 to 5.6, so every facade has three
// strips of 4.7 to 5.3. On jittered streets (demo_patients.cpp) sides of
// 15 to 19 stand beside each other: an edge of 19 must still round to 3
// strips, not 4, for the side of 15 beside it to keep strips of 5, and
// 19 / width < 3.5 needs a width above 5.43. A doorway of 0.55 of its
// strip is then at least 2.57 wide in every building: wide enough for the
// walking probes, which look 45 degrees to either side, to let a player
// through 0.4 off its middle and 20 degrees off straight, running.
const DemoBuildingModel kBuildingModels[kDemoBuildingModels] = {
    {5.58f, 0.55f}, {5.58f, 0.55f}, {5.58f, 0.55f}, {5.58f, 0.55f},
    {5.58f, 0.55f}, {5.58f, 0.55f}, {5.58f, 0.55f}, {5.58f, 0.55f},
};

}  // namespace

const DemoBuildingModel& demo_building_model(int model) {
    return kBuildingModels[(model - 1 + kDemoBuildingModels) % kDemoBuildingModels];
}

std::vector<std::string> demo_catalogue_lines(const std::string& name) {
    std::vector<std::string> lines;
    // Texture names are those of the demo's texture sets (par.rwb, pav.rwb,
    // sof.rwb, qua.rwb, tap.rwb), stored without extensions; object names
    // those of its rwo.lib models, with an extension the rooms replace.
    const std::vector<DemoCatalogueEntry>& room = demo_room_catalogue(name);
    if (!room.empty()) {
        lines.push_back("# " + name + ": number, name, sizes");
        for (const DemoCatalogueEntry& e : room) {
            char line[100];
            if (name == "tap.inf") {
                std::snprintf(line, sizeof line, "%d %s %s %.2f %.2f", e.number, e.name, e.second_name, e.first, e.second);
            } else if (name == "opp.inf" || name == "opa.inf" || name == "ogp.inf" || name == "ogs.inf") {
                std::snprintf(line, sizeof line, "%d %s", e.number, e.name);
            } else {
                std::snprintf(line, sizeof line, "%d %s %.2f %.2f", e.number, e.name, e.first, e.second);
            }
            lines.push_back(line);
        }
        return lines;
    }
    if (name == "pmo.inf") {
        // Walls (repeat, height), plain strip (width, height), door strip
        // (width, height), doorway (width, height).
        lines.push_back("# building models: walls, plain strip, door strip, doorway");
        for (int model = 1; model <= kDemoBuildingModels; ++model) {
            char line[100];
            const DemoBuildingModel& m = demo_building_model(model);
            std::snprintf(line, sizeof line, "%d bwall%d 6 %d bplain%d %.2f 3 bdoor%d %.2f 3 bgap%d %.3f 2.2", model,
                          model, 6 + model % 3 * 3, model, m.strip, model, m.strip, model, m.strip * m.doorway_share);
            lines.push_back(line);
        }
    } else if (name == "ter.inf") {
        lines = {"# city ground: texture, repeat along x and z", "1 ground01 8 8"};
    } else if (name == "alb.inf") {
        lines = {"# trees: the line order is the tree kind", "0 pine pine_s 3 7", "1 oak oak_s 4.5 6",
                 "2 cypress cypress_s 1.6 8"};
    }
    return lines;
}

void add_demo_catalogues(DemoDrive& drive) {
    for (const char* name : kCatalogueNames) demo_add_text_member(drive, kArchiveSup, name, demo_catalogue_lines(name));
    for (int variant = 0; variant < 4; ++variant) {
        std::vector<std::string> lines = {"# name (second letter B border, I inside), size x, size z, scale"};
        for (const char* monument : kMonuments[variant]) lines.push_back(monument);
        demo_add_text_member(drive, kArchiveSup, "1mon" + std::to_string(variant) + ".inf", lines);
    }
}
