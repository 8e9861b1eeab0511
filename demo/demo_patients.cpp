#include "demo/demo_patients.h"

#include <cstdio>
#include <string>
#include <vector>

#include "demo/demo_palettes.h"
#include "demo/demo_pictures.h"
#include "game/screen/palettes.h"
#include "game/shell/archives.h"

namespace {

struct DemoPatient {
    const char* first;
    const char* last;
    int fee;
    int level;
    const char* notes[4];
};

// The first patients of each level, ordered by level as the list must be;
// the rest of each level is made up from the names and cases below.
const DemoPatient kNamedPatients[] = {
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

// A whole career: enough patients at each level to be promoted with a
// death to spare, and 64 in all, so that a surgeon can treat every one.
constexpr int kPatientsOfLevel[5] = {0, 6, 12, 20, 26};
constexpr int kPatientCount = 64;

const char* const kFirstNames[] = {
    "Alberto", "Bianca", "Carlo", "Chiara", "Dario", "Emma", "Fabio", "Giorgia", "Luca", "Sara", "Matteo",
    "Silvia", "Nicola", "Anna", "Pietro", "Rita", "Stefano", "Teresa", "Vittorio", "Alice", "Bruno", "Carla",
    "Enrico", "Federica", "Gianni", "Laura", "Marco", "Paola", "Renato", "Sofia", "Ugo", "Valeria", "Walter",
    "Zoe", "Aldo", "Beatrice", "Cesare", "Daria", "Edoardo", "Flavia", "Guido", "Ilaria", "Leo", "Monica",
    "Oreste", "Piera", "Rocco", "Serena", "Tullio", "Vera", "Adriano", "Livia",
};
const char* const kLastNames[] = {
    "Rossi", "Ferrari", "Esposito", "Romano", "Colombo", "Bruno", "Rizzo", "Moretti", "Mancini", "Barbieri",
    "Leone", "Longo", "Gentile", "Martinelli", "Vitale", "Serra", "Coppola", "Villa", "Caruso", "Ferri",
    "Sala", "Testa", "Grasso", "Pellegrini", "Palumbo", "Sanna", "Farina", "Rinaldi", "Monti", "Cattaneo",
    "Morelli", "Amato", "Silvestri", "Mazza", "Marchetti", "Bellini", "Orlando", "Basile", "Parisi", "Fabbri",
    "Valentini", "Lombardo", "Giordano", "Benedetti", "Santoro", "Marini", "Guerra", "Negri", "Donati",
    "Fiore", "Messina", "Ruggiero",
};
const char* const kCases[][4] = {
    {"Keeps every door of his", "house locked, even the", "ones that lead nowhere.", ""},
    {"Sorts her thoughts by", "colour and loses the", "grey ones.", ""},
    {"Whistles the same four", "notes all day long.", "", "Quiet city."},
    {"Believes the moon", "follows him home.", "", ""},
    {"Writes letters to", "herself and answers", "them a week later.", ""},
    {"Cannot remember faces,", "only hats.", "", ""},
    {"Builds towers of", "spoons in his sleep.", "", "Ideas scattered wide."},
    {"Laughs a moment before", "every joke is told.", "", ""},
    {"Is sure that Tuesday", "comes twice a week.", "", ""},
    {"Keeps a map of a city", "that does not exist.", "", "Large city."},
    {"Talks to the pigeons", "in three languages.", "", ""},
    {"Paints every wall she", "sees the same blue.", "", ""},
    {"Hears the clocks of the", "whole city at once.", "", "Little time."},
    {"Walks only on the", "white tiles.", "", ""},
    {"Lost his name and now", "answers to any.", "", "Monsters seen."},
    {"Dreams in numbers; wakes", "up doing sums.", "", ""},
    {"Thinks the stairs grow", "a step each night.", "", ""},
    {"Follows a tune from", "street to street and", "never finds its end.", "Hard case."},
    {"Sees a second shadow", "behind her own.", "", "Monsters reported."},
    {"Every Idea he has", "runs from him.", "", "Fast Ideas."},
};
constexpr int kCaseCount = static_cast<int>(sizeof kCases / sizeof kCases[0]);

// The list in order: each level opens with its named patients.
std::vector<DemoPatient> patient_list() {
    std::vector<DemoPatient> list;
    int made = 0;
    for (int level = 1; level <= 4; ++level) {
        int of_level = 0;
        for (const DemoPatient& named : kNamedPatients)
            if (named.level == level) {
                list.push_back(named);
                ++of_level;
            }
        for (; of_level < kPatientsOfLevel[level]; ++of_level, ++made) {
            DemoPatient p = {kFirstNames[made], kLastNames[(made * 7) % 52], 0, level, {}};
            // Fees grow with the level and vary a little within it.
            const int base[5] = {0, 1000, 2400, 4000, 6000};
            p.fee = base[level] + 100 * ((made * 3) % 11);
            for (int i = 0; i < 4; ++i) p.notes[i] = kCases[made % kCaseCount][i];
            list.push_back(p);
        }
    }
    return list;
}

// The patient's level and rank within it (0 the first of the level); the
// practice run is level 0.
void level_and_rank(int n, int* level, int* rank) {
    *level = 0;
    *rank = 0;
    if (n < 0) return;
    int first = 0;
    for (int l = 1; l <= 4; ++l) {
        if (n < first + kPatientsOfLevel[l] || l == 4) {
            *level = l;
            *rank = n - first;
            return;
        }
        first += kPatientsOfLevel[l];
    }
}

// How hard an operation is. A career rises: the first patients teach a new
// surgeon (two Ideas of three pieces, a monster chance of 0, which still
// lets one roll in 101 through, the whole clock), each level brings more
// pieces to solve, faster monsters as often as at the end of the level
// before or more, no more scan charges and less time for each piece, and the
// last Guru patients are a real test. Every level stays winnable by a player
// twice as slow as the no-cheat pilot: it places an Idea in about 85 s at
// level 1, 110 at levels 2 and 3 and 125 at level 4 (a puzzle of five or six
// pieces alone takes it about a minute), and uses less than half of the
// clock on average, each strike's 240 s counted. So from level 2 on an
// operation has four Ideas and the clock grows with the pieces, up to the
// whole 1200 s at level 4; monsters stay few, since every strike costs a
// fifth of that.
struct Tuning {
    int ideas;
    int pieces;
    double monster_chance;  // per roll every 10 s; 0 still lets one through in 101
    int monster_speed;      // speeds drift toward 3.0 + 0.1 x this (3.0..4.0)
    int start_time;         // of a maximum of 1200 s
    int spawn;              // seconds between wandering Ideas
    int life;               // seconds a wandering Idea stays
    int scan_charges;       // a look at the map or a reading of the bars each
};

// The first two patients' (and the practice run's) Ideas live at least
// twice as long as a new surgeon needs from a look at the map to a dot in
// the next quarter, walking the streets: up to 28.6 s (as
// tests/game/world/play/idea_reach_test.cpp measures it), so 120, which
// the game draws as 72 to 168.
constexpr int kFirstLife = 120;

Tuning tuning_of(int n) {
    int level = 0, rank = 0;
    level_and_rank(n, &level, &rank);
    switch (level) {
        case 0:  // the practice run: as the first patient, and no monsters at all
            return {2, 3, 0.0, 0, 1200, 15, kFirstLife, 6};
        case 1: {
            static const double kChance[6] = {0.0, 0.0, 0.01, 0.01, 0.02, 0.02};
            return {rank < 2 ? 2 : 3, rank < 3 ? 3 : 4, kChance[rank], 0, rank < 2 ? 1200 : 1240 - 40 * rank, rank < 3 ? 15 : 20,
                    rank < 2 ? kFirstLife : 50, 5};
        }
        // Four Ideas of four pieces, then five and six pieces; a wandering
        // Idea stays about a minute (36 to 84 s as the game draws it).
        case 2:
            return {4, 4, rank < 6 ? 0.02 : 0.03, 5, 1140 - 10 * rank, 20, 60, 5};
        case 3:
            return {4, 5, rank < 10 ? 0.03 : 0.04, 8, 1140 - 5 * rank, 20, 60, 4};
        default:
            return {4, 6, rank < 13 ? 0.04 : 0.05, 10, 1200, 18, 60, 3};
    }
}

std::string picture_name(int n) {
    return (n < 9 ? "paz0" : "paz") + std::to_string(n + 1) + ".pcx";
}

// A passport photograph for the patient card, 132 x 160 in the laboratory
// palette (ramps 0 grey, 1 brown, 2 orange, 3 green, 4 blue, 5 red, 6
// yellow): a backdrop, the shoulders, the face with hair, eyes and mouth.
DemoCanvas portrait(const DemoPatient& patient, int n) {
    auto shade = [](int ramp, int s) { return static_cast<uint8_t>(demo_ramp_index(ramp, s)); };
    DemoCanvas c(132, 160);
    c.ramp_rows(0, 159, n % 2 == 0 ? 4 : 0, 8, 16);
    const int clothes[4] = {3, 4, 5, 0};
    const int hair_ramp[5] = {1, 6, 0, 5, 1};
    const int hair_shade[5] = {8, 22, 22, 14, 4};
    int skin = 26 + n % 4;
    uint8_t hair = shade(hair_ramp[n % 5], hair_shade[n % 5]);
    // Shoulders and collar.
    for (int y = 112; y < 160; ++y) {
        int half = 30 + (y - 112);
        c.fill(66 - half, y, 66 + half, y, shade(clothes[n % 4], 12 + (y - 112) / 8));
    }
    c.fill(56, 104, 76, 118, shade(2, skin - 3));
    for (int i = 0; i < 10; ++i) {
        c.fill(52 - i, 112 + i, 56 - i, 112 + i, kColourWhite);
        c.fill(76 + i, 112 + i, 80 + i, 112 + i, kColourWhite);
    }
    // Hair behind the face, the face, then the fringe.
    for (int y = 22; y < 96; ++y)
        for (int x = 30; x < 102; ++x) {
            double ex = (x - 66) / 36.0, ey = (y - 58) / 38.0;
            if (ex * ex + ey * ey <= 1.0) c.fill(x, y, x, y, hair);
        }
    for (int y = 30; y < 108; ++y)
        for (int x = 38; x < 94; ++x) {
            double ex = (x - 66) / 27.0, ey = (y - 68) / 38.0;
            if (ex * ex + ey * ey <= 1.0) c.fill(x, y, x, y, shade(2, skin - (x > 80 ? 2 : 0)));
        }
    for (int y = 26; y < 46; ++y)
        for (int x = 36; x < 96; ++x) {
            double ex = (x - 66) / 30.0, ey = (y - 40) / 16.0;
            if (ex * ex + ey * ey <= 1.0 && y < 44 - (n % 3) * 2) c.fill(x, y, x, y, hair);
        }
    // Eyes, brows, nose and mouth.
    for (int side : {-1, 1}) {
        int ex = 66 + side * 11;
        c.fill(ex - 5, 58, ex + 5, 58, hair);
        c.fill(ex - 4, 63, ex + 4, 66, kColourWhite);
        c.fill(ex - 1, 63, ex + 1, 66, shade(n % 3 == 0 ? 4 : 1, 8));
    }
    c.fill(65, 68, 67, 80, shade(2, skin - 5));
    c.fill(58, 88, 74, 89, shade(5, n % 2 ? 14 : 18));
    // The frame of the photograph and the surname on a label.
    c.frame(0, 0, 131, 159, shade(0, 30));
    c.fill(4, 4, 127, 19, shade(0, 28));
    c.text(patient.last, 66, 4, 1, shade(0, 4));
    return c;
}

}  // namespace

int demo_patient_level(int n) {
    int level = 0, rank = 0;
    level_and_rank(n, &level, &rank);
    return level;
}

std::vector<std::string> demo_operation_lines(int n) {
    int level = 0, rank = 0;
    level_and_rank(n, &level, &rank);
    const Tuning t = tuning_of(n);
    // The first two levels' streets run straight; a Professor's and a
    // Guru's city has the jittered lattice and wider insets (below).
    const bool jittered = level >= 3;
    const int blocks = level <= 1 || jittered ? 4 : 5;
    const int step = jittered ? 30 : 24;
    char line[64];
    std::vector<std::string> lines = {"# operation of " + (n < 0 ? std::string("the practice run") : "patient " + std::to_string(n)),
                                      "# one value a line, in order; '#' starts a comment"};
    auto value = [&](const char* format, double v, const char* what) {
        char number[24];
        std::snprintf(number, sizeof number, format, v);
        std::snprintf(line, sizeof line, "%-8s# %s", number, what);
        lines.push_back(line);
    };
    value("%.0f", t.ideas, "Ideas");
    value("%.0f", 4, "amulets");
    value("%.0f", 3, "geigers");
    value("%.0f", 3, "time bonuses");
    value("%.0f", 2, "pick-ups per apartment");
    value("%.0f", t.spawn, "seconds between wandering Ideas");
    value("%.0f", t.life, "life of a wandering Idea");
    value("%.0f", 0, "not used");
    value("%.2f", t.monster_chance, "monster chance per roll");
    value("%.0f", t.monster_speed, "monster speed");
    value("%.0f", 0, "not used");
    value("%.0f", 0, "not used");
    value("%.1f", 1.0, "door divisor");
    value("%.1f", 1.0, "room divisor, at most 1");
    value("%.0f", 0, "not used");
    value("%.0f", 1200, "maximum time, seconds");
    value("%.0f", t.start_time, "time at the start");
    value("%.0f", 0, "map detail");
    value("%.0f", 0, "not used");
    value("%.0f", 20, "shots");
    value("%.0f", t.scan_charges, "scan charges");
    value("%.0f", 15, "seconds of proximity per charge");
    value("%.0f", 60, "seconds of a time bonus");
    value("%.0f", t.pieces, "picture pieces of an Idea");
    lines.push_back("# the city");
    // Patients of one level would open the same city as each other when
    // they enter it in the same second: level 1's later patients each have
    // their own number of parks, and from level 2 on the parks rise by
    // thirds of the level, so its first, middle and last patients differ.
    int parks = 1;
    if (level == 1 && rank == 4) parks = 2;
    else if (level == 1 && rank == 5) parks = 0;
    else if (level >= 2) parks = 1 + 3 * rank / kPatientsOfLevel[level];
    value("%.0f", parks, "parks per quarter, at least");
    value("%.0f", parks + 1, "parks per quarter, at most");
    // Every block side is set back the same from its street, so the facades
    // along a street line up from block to block: a person steers by taps of
    // the arrows (a tap turns 15 degrees, a press of a tenth of a second up
    // to 50), and a facade set a unit further in than the one before stops a
    // walk heading a little off the street. With these widths, 10 degrees off
    // a street a walk gets across the next crossing before a facade holds it,
    // 20 degrees off a block's length
    // (tests/game/world/play/street_headings_test.cpp).
    // Straight streets: 8 wide (insets of 4, as the quarters' border
    // streets are); every block side is 16 (14 at the city's edge), three
    // strips. Jittered streets: lattice points move by 0 or 1 on a step of
    // 30 and blocks are set back 6, so streets are 12 wide and bend by up
    // to a unit at a crossing, and a block side's length along its axis is
    // 30 - 3 - 12 = 15 (a block at the city's high edge, its lattice point
    // moved in) to 30 + 1 - 12 = 19. A side's strip count comes from the
    // block edge beside it; every edge from 14 to 19 rounds to three strips
    // of the models' 5.58 (demo_catalogues.cpp), so no strip is narrower
    // than 14 / 3 and no doorway narrower than 2.57. (A unit more of jitter
    // would let an edge of 20, four strips, stand beside a side of 15 or
    // less: strips of 3.75, doorways of about 2.)
    const int inset = jittered ? 6 : 4;
    value("%.0f", inset, "street inset, at least");
    value("%.0f", inset, "street inset, at most");
    value("%.0f", jittered ? 2 : 0, "jitter of the street lattice");
    value("%.0f", blocks, "blocks along x");
    value("%.0f", blocks, "blocks along z");
    value("%.0f", step * blocks, "quarter size x");
    value("%.0f", step * blocks, "quarter size z");
    return lines;
}

void add_demo_patients(DemoDrive& drive) {
    std::vector<std::string> list = {"# first last fee level picture, then four note lines"};
    const std::vector<DemoPatient> patients = patient_list();
    for (int n = 0; n < kPatientCount; ++n) {
        const DemoPatient& patient = patients[static_cast<size_t>(n)];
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
