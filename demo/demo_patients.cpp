#include "demo/demo_patients.h"

#include <cstdio>

#include "demo/demo_palettes.h"
#include "demo/demo_pictures.h"
#include "game/shell/archives.h"

namespace {

struct DemoPatient {
    const char* first;
    const char* last;
    int fee;
    int level;
    const char* notes[4];
};

// Ordered by level, as the list must be.
const DemoPatient kPatients[] = {
    {"Mario", "Bianchi", 1200, 1, {"Forgets where he parks", "his car, then his house.", "Mild case, few Ideas", "astray."}},
    {"Lucia", "Neri", 1500, 1, {"Counts every step she", "takes and starts again", "when she loses count.", ""}},
    {"Paolo", "Verdi", 1800, 1, {"Dreams of the same city", "every night; its streets", "keep moving.", ""}},
    {"Giulia", "Russo", 2500, 2, {"Hears music that nobody", "else can hear.", "", "Some Ideas hide well."}},
    {"Franco", "Gallo", 2800, 2, {"Believes he is a", "lighthouse keeper.", "", ""}},
    {"Elena", "Costa", 3200, 2, {"Cannot choose between", "two doors, ever.", "", ""}},
    {"Sergio", "Fontana", 4200, 3, {"Speaks only in", "questions.", "", "Monsters reported."}},
    {"Marta", "Ricci", 4600, 3, {"Sees her memories as", "pictures in pieces.", "", ""}},
    {"Tommaso", "Marino", 5000, 3, {"Walks backwards to", "undo the day.", "", ""}},
    {"Irene", "Greco", 6500, 4, {"Lives in a city of", "her own making.", "", "Hard case."}},
    {"Davide", "Conti", 7000, 4, {"All his Ideas have", "escaped at once.", "", "Hardest case."}},
    {"Nadia", "Lombardi", 7500, 4, {"Remembers tomorrow", "but not yesterday.", "", ""}},
};
constexpr int kPatientCount = static_cast<int>(sizeof kPatients / sizeof kPatients[0]);

// Beyond the listed patients the files follow the hardest level.
int level_of(int n) {
    if (n < 0) return 0;  // the practice run
    return n < kPatientCount ? kPatients[n].level : 4;
}

std::string picture_name(int n) {
    return (n < 9 ? "paz0" : "paz") + std::to_string(n + 1) + ".pcx";
}

// A framed placeholder portrait for the patient card's picture area.
DemoCanvas portrait(const DemoPatient& patient, int n) {
    DemoCanvas canvas(132, 160, static_cast<uint8_t>(demo_ramp_index(0, 4)));
    canvas.ramp_rows(0, 159, 1 + n % (kDemoRampCount - 1), 6, 20);
    canvas.fill(46, 30, 86, 80, static_cast<uint8_t>(demo_ramp_index(0, 26)));   // head
    canvas.fill(30, 90, 102, 159, static_cast<uint8_t>(demo_ramp_index(0, 22)));  // shoulders
    canvas.frame(0, 0, 131, 159, static_cast<uint8_t>(demo_ramp_index(0, 30)));
    canvas.text(patient.last, 66, 8, 1, static_cast<uint8_t>(demo_ramp_index(0, 32)));
    return canvas;
}

}  // namespace

std::vector<std::string> demo_operation_lines(int n) {
    const int level = level_of(n);
    const int ideas = level == 0 ? 2 : 2 + 2 * level;
    const int blocks = level <= 1 ? 4 : 5;
    char line[64];
    std::vector<std::string> lines = {"# operation of " + (n < 0 ? std::string("the practice run") : "patient " + std::to_string(n)),
                                      "# one value a line, in order; '#' starts a comment"};
    auto value = [&](const char* format, double v, const char* what) {
        char number[24];
        std::snprintf(number, sizeof number, format, v);
        std::snprintf(line, sizeof line, "%-8s# %s", number, what);
        lines.push_back(line);
    };
    value("%.0f", ideas, "Ideas");
    value("%.0f", 4, "amulets");
    value("%.0f", 3, "geigers");
    value("%.0f", 3, "time bonuses");
    value("%.0f", 2, "pick-ups per apartment");
    value("%.0f", 30 - 3 * level, "seconds between wandering Ideas");
    value("%.0f", 40 - 2 * level, "life of a wandering Idea");
    value("%.0f", 0, "not used");
    value("%.2f", level == 0 ? 0.0 : 0.08 * level, "monster chance per roll");
    value("%.0f", 3 + 2 * level, "monster speed");
    value("%.0f", 0, "not used");
    value("%.0f", 0, "not used");
    value("%.1f", 1.0, "door divisor");
    value("%.1f", 1.0, "room divisor, at most 1");
    value("%.0f", 0, "not used");
    value("%.0f", 1200, "maximum time, seconds");
    value("%.0f", 900 - 60 * level, "time at the start");
    value("%.0f", level >= 3 ? 2 : 0, "map detail");
    value("%.0f", 0, "not used");
    value("%.0f", 20, "shots");
    value("%.0f", 6 - level, "scan charges");
    value("%.0f", 15, "seconds of proximity per charge");
    value("%.0f", 60, "seconds of a time bonus");
    value("%.0f", level <= 1 ? 4 : 6, "picture pieces of an Idea");
    lines.push_back("# the city");
    value("%.0f", 1, "parks per quarter, at least");
    value("%.0f", 2, "parks per quarter, at most");
    value("%.0f", 1, "street inset, at least");
    value("%.0f", 2, "street inset, at most");
    value("%.0f", 3, "jitter of the street lattice");
    value("%.0f", blocks, "blocks along x");
    value("%.0f", blocks, "blocks along z");
    value("%.0f", 20.0 * blocks, "quarter size x");
    value("%.0f", 20.0 * blocks, "quarter size z");
    return lines;
}

void add_demo_patients(DemoDrive& drive) {
    std::vector<std::string> list = {"# first last fee level picture, then four note lines"};
    for (int n = 0; n < kPatientCount; ++n) {
        const DemoPatient& patient = kPatients[n];
        list.push_back(std::string(patient.first) + " " + patient.last + " " + std::to_string(patient.fee) + " " +
                       std::to_string(patient.level) + "  " + picture_name(n));
        // An empty line would vanish on reading and shift the list: a blank
        // note is one space.
        for (const char* note : patient.notes) list.push_back(note[0] != '\0' ? note : " ");
        demo_add_member(drive, kArchivePaz, picture_name(n), demo_pcx(portrait(patient, n), kDemoLab));
    }
    demo_add_text_member(drive, kArchivePaz, "pazienti.inf", list);

    // One file for every position the list can have, and the practice run.
    for (int n = -1; n < 64; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "diff%d.cfg", n);
        demo_add_text_member(drive, kArchivePaz, name, demo_operation_lines(n));
    }
}
