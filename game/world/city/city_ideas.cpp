/*
 * Builds the operation's Ideas from the templates of "idee.inf". set_up_ideas loads and shuffles
 * the templates and resets the per-quarter tables. It then places each Idea through
 * place_idea_record, which tries the preferred quarter and three neighbours and calls
 * create_idea_record for each. create_idea_record takes an unused template, marks it used, files
 * it under its quarter and writes the next slot of g_ideas. Only place_idea_record advances
 * g_idea_count, so records must be made through it. The template list is emptied at the end, so
 * records can only be made while set_up_ideas runs.
 */
#include "game/world/city/city_ideas.h"

#include <cstdio>

#include "game/screen/tick.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/operation_config.h"
#include "game/shell/play_state.h"
#include "game/shell/utility.h"

std::vector<IdeaTemplate> g_idea_templates;
int16_t g_quarter_idea_count[kQuartersPerSide][kQuartersPerSide] = {};
int16_t g_quarter_idea_templates[kQuartersPerSide][kQuartersPerSide][kMaxIdeasPerQuarter] = {};
double g_idea_weight = 0.0;
double g_ideas_score = 0.0;

namespace {

constexpr const char* kTemplatesMember = "idee.inf";
constexpr int kTemplateLineMax = 100;
constexpr int kTextSlot = 0;
constexpr int kShufflesPerTemplate = 5;
constexpr int kCounterTop = 9;

// A size given as 0 becomes kDefaultExhibitSize, so a line "7 0 50" yields width 100 and height
// 50.
int16_t exhibit_size(int value) {
    auto size = static_cast<int16_t>(value);
    return size == 0 ? static_cast<int16_t>(kDefaultExhibitSize) : size;
}

}  // namespace

void load_idea_templates() {
    g_idea_templates.clear();
    load_text_file(kTemplatesMember, kArchiveSup, kTextSlot);
    // A short line keeps the values of the line before for what it leaves
    // out.
    int number = 0, width = 0, height = 0;
    char line[kTemplateLineMax];
    while (read_text_line(line, kTextSlot, kTemplateLineMax) == 0) {
        // A line that gives no number at all (a blank line) would only
        // repeat the Idea before it: it makes none.
        if (std::sscanf(line, "%d %d %d", &number, &width, &height) < 1) continue;
        g_idea_templates.push_back({static_cast<int16_t>(number), 0, exhibit_size(width), exhibit_size(height)});
    }
    int count = static_cast<int>(g_idea_templates.size());
    // Five random swaps per template: 10 templates get 50 swaps. A draw of the same index twice
    // changes nothing.
    for (int i = 0; i < count * kShufflesPerTemplate; ++i) {
        int a = random_int(0, count - 1);
        int b = random_int(0, count - 1);
        swap_idea_templates(a, b);
    }
}

void swap_idea_templates(int a, int b) {
    int count = static_cast<int>(g_idea_templates.size());
    if (a == b || a < 0 || b < 0 || a >= count || b >= count) return;
    IdeaTemplate kept = g_idea_templates[static_cast<size_t>(a)];
    g_idea_templates[static_cast<size_t>(a)] = g_idea_templates[static_cast<size_t>(b)];
    g_idea_templates[static_cast<size_t>(b)] = kept;
}

int create_idea_record(int quarter_row, int quarter_column) {
    int count = static_cast<int>(g_idea_templates.size());
    // The scan starts at a random template and wraps, so it takes the first unused one from there
    // on. A start equal to count wraps to index 0.
    int start = random_int(0, count);
    int chosen = -1;
    for (int t = 0; t < count; ++t) {
        int k = (start + t) % count;
        if (g_idea_templates[static_cast<size_t>(k)].used == 0) {
            chosen = k;
            break;
        }
    }
    // The template is marked used only after every check passes, so a refused record leaves it
    // free for a later call.
    if (chosen < 0 || g_idea_count >= kIdeaTableSize) return 0;
    int16_t& in_quarter = g_quarter_idea_count[quarter_row][quarter_column];
    if (in_quarter >= kMaxIdeasPerQuarter) return 0;

    IdeaTemplate& from = g_idea_templates[static_cast<size_t>(chosen)];
    from.used = 1;
    g_quarter_idea_templates[quarter_row][quarter_column][in_quarter] = static_cast<int16_t>(chosen);
    ++in_quarter;

    IdeaRecord& idea = g_ideas[g_idea_count];
    idea = IdeaRecord{};
    idea.number = from.number;
    idea.width = from.width;
    idea.height = from.height;
    idea.quarter_row = static_cast<int16_t>(quarter_row);
    idea.quarter_column = static_cast<int16_t>(quarter_column);
    idea.pieces = g_operation_config.pieces_per_idea;
    int n = idea.pieces;
    for (int j = 0; j < n; ++j) {
        idea.chosen_link[j] = -1;
        idea.correct_link[j] = -1;
        idea.counter[j] = static_cast<int16_t>(random_int(0, kCounterTop));
        idea.correct_counter[j] = static_cast<int16_t>(random_int(0, kCounterTop));
        idea.left_state[j] = kPieceFree;
        idea.right_state[j] = kPieceFree;
    }
    // Each left piece takes the first right piece still without one, from
    // a random place downward: the links form a permutation.
    for (int j = 0; j < n; ++j) {
        // The m loop visits all n indices, so each j finds a free slot. For n = 3: j = 0 with f =
        // 1 takes k = 0; j = 1 with f = 0 takes k = 2; j = 2 finds only k = 1 free.
        int f = random_int(0, n);
        for (int m = n - 1; m >= 0; --m) {
            int k = (m + f) % n;
            if (idea.correct_link[k] == -1) {
                idea.correct_link[k] = static_cast<int16_t>(j);
                break;
            }
        }
    }
    return 1;
}

int place_idea_record(int quarter_row, int quarter_column) {
    // The preferred quarter first, then one column on, one row on, and diagonal, each index
    // wrapping through the modulo.
    static const int kTurns[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const auto& turn : kTurns) {
        int row = (quarter_row + turn[0]) % kQuartersPerSide;
        int column = (quarter_column + turn[1]) % kQuartersPerSide;
        if (g_quarter_idea_count[row][column] < kMaxIdeasPerQuarter && create_idea_record(row, column)) {
            // create_idea_record wrote at g_ideas[g_idea_count]; counting it here keeps that
            // record and moves the next one to a fresh slot.
            ++g_idea_count;
            return 1;
        }
    }
    return 0;
}

void set_up_ideas() {
    load_idea_templates();
    int n = g_operation_config.idea_count;
    // Each placed Idea adds this weight to g_ideas_score: with 4 Ideas, each is worth 25.0.
    g_idea_weight = 100.0 / n;
    g_ideas_score = 0.0;
    g_idea_count = 0;
    for (int row = 0; row < kQuartersPerSide; ++row)
        for (int column = 0; column < kQuartersPerSide; ++column) {
            g_quarter_idea_count[row][column] = 0;
            for (int16_t& entry : g_quarter_idea_templates[row][column]) entry = -1;
        }

    // Only the parity of the offsets matters: consecutive Ideas fill the
    // four quarters in turn.
    int u = random_int(0, 2);
    int v = random_int(0, 2);
    for (int i = 0; i < n; ++i) {
        // Before wrapping, i = 0, 1, 2, 3 prefer (u, v), (u, v+1), (u+1, v), (u+1, v+1). A full
        // table or no unused template makes every quarter refuse.
        if (!place_idea_record((u + i / 2) % kQuartersPerSide, (v + i % 2) % kQuartersPerSide))
            fatal_error(kErrorIdeas, "Error allocating ideas");
    }

    // The templates are released. What they gave lives on in the records and in
    // g_quarter_idea_templates, which keeps the indices they had in the shuffled list.
    g_idea_templates.clear();
    g_idea_templates.shrink_to_fit();
    clear_inventory();
    g_proximity_countdown = 0;
    g_ammunition = g_operation_config.ammunition;
    g_selected_slot = -1;
    g_scan_charges = g_operation_config.scan_charges;
}
