/*
 * Decides whether the selected Idea may be placed, and scores it. Placing needs a non-empty
 * inventory and a solved Idea whose quarter, apartment and room are the current ones; each refusal
 * goes to the message line. Placing adds placing_score to the running score before the Idea is
 * flagged and its slot emptied, then redraws the inventory panel and the progress bar.
 * place_selected_idea itself tests only that an Idea is selected.
 */
#include "game/world/ideas/ideas.h"

#include "game/screen/message_line.h"
#include "game/shell/play_state.h"
#include "game/shell/sound.h"
#include "game/world/ideas/idea_panels.h"
#include "game/world/ideas/inventory.h"

namespace {

bool same_quarter(const IdeaRecord& idea) {
    return g_city != nullptr && g_city->current_row == idea.quarter_row &&
           g_city->current_column == idea.quarter_column;
}
bool same_apartment(const IdeaRecord& idea) {
    // An Idea with no apartment never counts as being in the current one.
    return idea.apartment != nullptr && idea.apartment == g_current_apartment;
}
bool same_room(const IdeaRecord& idea) { return idea.room == g_current_room; }

}  // namespace

int placed_idea_count() {
    int placed = 0;
    for (int i = 0; i < g_idea_count; ++i) placed += g_ideas[i].placed != 0;
    return placed;
}

void announce_idea_solved() {
    play_effect(kEffectIdeaSolved);
    show_info_line("Congratulations, you solved the Idea!");
    draw_inventory_panel();
}

int can_place_selected_idea() {
    if (inventory_empty()) {
        show_info_line("Sorry, Inventory is empty");
        return 0;
    }
    int idea = selected_idea();
    if (idea < 0 || !g_ideas[idea].solved || !same_quarter(g_ideas[idea]) || !same_apartment(g_ideas[idea]) ||
        !same_room(g_ideas[idea])) {
        show_info_line("Sorry, you can't place the Idea!");
        return 0;
    }
    return 1;
}

void place_selected_idea() {
    int idea = selected_idea();
    if (idea < 0) return;
    g_ideas_score += placing_score(idea);
    g_ideas[idea].placed = 1;
    remove_inventory_slot(g_selected_slot);
    play_effect(kEffectShot);
    show_info_line("Current Idea has been placed!");
    draw_inventory_panel();
    draw_progress_bar();
}

double placing_score(int idea) {
    if (idea < 0 || idea >= g_idea_count) return 0.0;
    const IdeaRecord& record = g_ideas[idea];
    // Each test adds its share when true. With a weight of 10, the right quarter and apartment but
    // another room give (0.25 + 0.25) x 10 = 5.
    return (0.25 * same_quarter(record) + 0.25 * same_apartment(record) + 0.5 * same_room(record)) * g_idea_weight;
}
