// Solves the selected Idea's puzzle as a player does, by clicks on the
// panel's buttons and pieces, and watches the Idea box. From the screen
// (the box's pixels and the palette) it reads only the picture: the
// counters are set by its tremble (the pixels that change between two
// looks, band by band of the mesh's rows), the links by its brightness
// (swap two links, keep the swap when the box got brighter). What the
// panel draws beside the box it reads from the game's record of the Idea,
// not from the pixels: the number of rows (its pieces), the digit each
// counter shows, which right piece each left piece is linked to and the
// pieces' states (free, selected, linked), and whether it is solved;
// where the box, the rows and the buttons lie, from the panel's layout.
// It never reads what an Idea asks for: its right counters and links.
//
// A pass at a time from the platform's pump, while the puzzle screen is
// up: step() hands its clicks to the street pilot's driver as script
// events and says when the Idea is solved (its plain picture is shown).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/screen/video_modes.h"
#include "game/shell/idea_records.h"
#include "game/world/ideas/ideas_screen.h"
#include "game/world/ideas/inventory.h"
#include "platform/vga_screen.h"
#include "tests/game/world/street_pilot.h"

namespace puzzle_eye {

using street_pilot::g_driver;
using street_pilot::kMs;
using street_pilot::now_us;

// What the Idea box shows: its pixels (palette indexes) and their
// brightness (the sum of the DAC's red, green and blue).
struct BoxLook {
    std::vector<uint8_t> pixels;
    long brightness = 0;
};

inline BoxLook look_at_box() {
    BoxLook look;
    const LayoutRect& box = g_panel_layout.idea_box;
    const uint8_t* screen = vga_page_pixels(vga_display_page());
    const uint8_t* dac = vga_dac();
    if (screen == nullptr || dac == nullptr) return look;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) {
            uint8_t p = screen[y * vga_width() + x];
            look.pixels.push_back(p);
            look.brightness += dac[3 * p] + dac[3 * p + 1] + dac[3 * p + 2];
        }
    return look;
}

// The rows of the box where the picture lies (something not black), top
// and bottom included; false for an empty box.
inline bool picture_rows(const BoxLook& look, int* top, int* bottom) {
    const LayoutRect& box = g_panel_layout.idea_box;
    *top = -1;
    *bottom = -1;
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            if (look.pixels[static_cast<size_t>(y * box.width + x)] != look.pixels[0]) {
                if (*top < 0) *top = y;
                *bottom = y;
                break;
            }
    return *top >= 0 && *bottom > *top;
}

// Pixels that differ between two looks in box rows [from, to).
inline int changed_pixels(const BoxLook& a, const BoxLook& b, int from, int to) {
    const int w = g_panel_layout.idea_box.width;
    int changed = 0;
    for (int y = std::max(from, 0); y < to && y < g_panel_layout.idea_box.height; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y * w + x);
            changed += a.pixels[i] != b.pixels[i];
        }
    return changed;
}

struct Solver {
    enum class Step { kLinking, kCounters, kCheckStill, kPairs, kRelinking, kLinks };
    Step step_now = Step::kLinking;
    int n = 0;
    int idea = -1;
    uint64_t busy_until_us = 0;
    std::vector<int> link;  // the right piece each left piece is linked to
    // Linking: the next left piece.
    int next = 0;
    // Counters: which counter, the value being looked at, the tremble seen
    // at each value, the looks taken.
    int counter = 0;
    int value = -1;
    int round = 0;
    std::vector<long> tremble;
    std::vector<BoxLook> looks;
    int top = 0, bottom = 0;  // the picture's rows in the box
    // Links: the pair being tried and the brightness before the swap.
    int a = 0, b = 1;
    long before = -1;
    bool improved = false;
    bool swapped = false;
    std::vector<int> moving;  // counters still to settle after a check
    std::vector<int> order;   // the values of a counter in the order looked at
    bool all_still = false;   // the last check saw every band still
    // Two neighbouring counters set together, every pair of values, until
    // the whole picture stands still: where two of them are wrong each
    // one's own tremble tells nothing. The pairs, the one tried, the pair
    // of values looked at (0..99) and the values before.
    std::vector<int> pair_firsts;
    size_t pair_now = 0;
    int pair_value = 0;
    int pair_before[2] = {0, 0};
    bool pairs_tried = false;
    bool pair_restoring = false;
    int clicks = 0;

    static int window_x() { return g_panel_layout.view_window.x; }

    void click(int x, int y) {
        uint64_t t = std::max(now_us(), busy_until_us);
        auto& events = g_driver->events;
        events.push_back({t, ScriptEvent::kMouseMove, x, y, 0, 0.0f, 0.0f});
        events.push_back({t + 10 * kMs, ScriptEvent::kButton, 0, 1, 0, 0.0f, 0.0f});
        events.push_back({t + 70 * kMs, ScriptEvent::kButton, 0, 0, 0, 0.0f, 0.0f});
        busy_until_us = t + 150 * kMs;
        ++clicks;
    }
    void click_left(int piece) { click(window_x() + 142, puzzle_row_top(n, piece) + 13); }
    void click_right(int piece) { click(window_x() + 357, puzzle_row_top(n, piece) + 12); }
    void click_minus(int row) { click(window_x() + 19, puzzle_row_top(n, row) + 12); }
    void click_plus(int row) { click(window_x() + 78, puzzle_row_top(n, row) + 12); }
    // The digit the counter shows.
    int shown(int row) const { return g_ideas[idea].counter[row]; }

    void start() {
        idea = selected_idea();
        n = idea >= 0 ? g_ideas[idea].pieces : 0;
        link.assign(static_cast<size_t>(n), -1);
        step_now = Step::kLinking;
        next = 0;
        busy_until_us = now_us() + 600 * kMs;
    }

    // Two looks at least 110 ms apart (the box is shaken every 50 ms);
    // true once `count` are taken.
    bool take_looks(size_t count) {
        if (looks.size() >= count) return true;
        looks.push_back(look_at_box());
        busy_until_us = now_us() + 110 * kMs;
        return false;
    }
    // The tremble over the box rows of mesh cells [first, last].
    long tremble_of_cells(int first, int last) const {
        first = std::max(first, 0);
        last = std::min(last, n - 1);
        int height = bottom - top + 1;
        int from = top + first * height / n, to = top + (last + 1) * height / n;
        long sum = 0;
        for (size_t i = 1; i < looks.size(); ++i) sum += changed_pixels(looks[i - 1], looks[i], from, to);
        return sum;
    }

    void begin_counter(int c) {
        counter = c;
        value = -1;
        tremble.assign(10, 1L << 30);
        looks.clear();
    }

    // A click toward the value: true while the counter shows another.
    bool move_counter_to(int v) {
        if (shown(counter) == v) return false;
        if (shown(counter) < v) click_plus(counter);
        else click_minus(counter);
        busy_until_us += 100 * kMs;
        return true;
    }

    // True when the Idea is solved; one small action a pass.
    bool step() {
        if (idea < 0) return true;
        if (g_ideas[idea].solved) return true;
        if (now_us() < busy_until_us) return false;
        switch (step_now) {
        case Step::kLinking:
            // Left i to right i: the mesh shows at least half bright.
            if (next < n) {
                click_left(next);
                click_right(next);
                link[static_cast<size_t>(next)] = next;
                ++next;
                return false;
            }
            {
                BoxLook look = look_at_box();
                if (!picture_rows(look, &top, &bottom)) {
                    busy_until_us = now_us() + 200 * kMs;
                    return false;
                }
            }
            moving.clear();
            for (int i = 0; i < n; ++i) moving.push_back(i);
            round = 0;
            begin_counter(moving.front());
            step_now = Step::kCounters;
            return false;
        case Step::kCounters: {
            // The values from the one shown up to 9, then down from it to
            // 0, each looked at, until a still cell beside the counter says
            // it is right; then back to the stillest.
            if (value < 0) {
                order.clear();
                int shown_now = shown(counter);
                for (int v = shown_now; v <= 9; ++v) order.push_back(v);
                for (int v = shown_now - 1; v >= 0; --v) order.push_back(v);
                next = 0;
                value = order[0];
                looks.clear();
            }
            if (next < static_cast<int>(order.size())) {
                value = order[static_cast<size_t>(next)];
                if (move_counter_to(value)) return false;
                const size_t wanted = static_cast<size_t>(3 + 2 * round);
                if (!take_looks(wanted)) return false;
                // Counter c moves the mesh's rows c and c + 1: the cells
                // from c - 1 to c + 1.
                tremble[static_cast<size_t>(value)] = tremble_of_cells(counter - 1, counter + 1);
                // A still cell beside the counter's rows (c - 1 or c + 1)
                // needs this counter right: no need to look further.
                bool still_beside = n > 1 && ((counter > 0 && tremble_of_cells(counter - 1, counter - 1) == 0) ||
                                              (counter + 1 < n && tremble_of_cells(counter + 1, counter + 1) == 0) ||
                                              tremble[static_cast<size_t>(value)] == 0);
                looks.clear();
                if (still_beside) {
                    for (int v = 0; v < 10; ++v) tremble[static_cast<size_t>(v)] = v == value ? 0 : 1L << 30;
                    next = static_cast<int>(order.size());
                } else {
                    ++next;
                }
                return false;
            }
            int best = static_cast<int>(std::min_element(tremble.begin(), tremble.end()) - tremble.begin());
            if (move_counter_to(best)) return false;
            moving.erase(moving.begin());
            if (!moving.empty()) {
                begin_counter(moving.front());
                return false;
            }
            looks.clear();
            step_now = Step::kCheckStill;
            busy_until_us = now_us() + 150 * kMs;
            return false;
        }
        case Step::kCheckStill: {
            // Every band still: the counters are right. Else the counters
            // about the bands that tremble are looked at again, longer.
            if (!take_looks(6)) return false;
            moving.clear();
            for (int c = 0; c < n; ++c)
                if (tremble_of_cells(c, c) > 0) {
                    for (int k = c - 1; k <= c + 1; ++k)
                        if (k >= 0 && k < n && std::find(moving.begin(), moving.end(), k) == moving.end())
                            moving.push_back(k);
                }
            looks.clear();
            all_still = moving.empty();
            std::sort(moving.begin(), moving.end());
            if (!moving.empty() && round < 4) {
                ++round;
                begin_counter(moving.front());
                step_now = Step::kCounters;
                return false;
            }
            if (!moving.empty() && !pairs_tried) {
                pairs_tried = true;
                pair_firsts.clear();
                for (int c : moving)
                    if (std::find(moving.begin(), moving.end(), c + 1) != moving.end()) pair_firsts.push_back(c);
                pair_now = 0;
                begin_pair();
                step_now = Step::kPairs;
                return false;
            }
            begin_links();
            return false;
        }
        case Step::kPairs: {
            if (pair_now >= pair_firsts.size()) {
                begin_links();
                return false;
            }
            const int first = pair_firsts[pair_now];
            if (pair_restoring) {
                if (set_counter(first, pair_before[0]) || set_counter(first + 1, pair_before[1])) return false;
                pair_restoring = false;
                ++pair_now;
                begin_pair();
                return false;
            }
            // The second counter runs up and down in turn, so that each
            // pair of values is a click from the last.
            const int v0 = pair_value / 10, v1 = v0 % 2 == 0 ? pair_value % 10 : 9 - pair_value % 10;
            if (set_counter(first, v0) || set_counter(first + 1, v1)) return false;
            if (!take_looks(3)) return false;
            const int height = g_panel_layout.idea_box.height;
            const bool still = changed_pixels(looks[0], looks[1], 0, height) == 0 &&
                               changed_pixels(looks[1], looks[2], 0, height) == 0;
            looks.clear();
            if (still) {
                all_still = true;
                begin_links();
                return false;
            }
            if (++pair_value >= 100) pair_restoring = true;
            return false;
        }
        case Step::kRelinking: {
            // A left piece the panel shows unlinked (a click of a swap went
            // astray): selected, then a free right piece clicked to it.
            const IdeaRecord& shown_idea = g_ideas[idea];
            for (int i = 0; i < n; ++i) {
                if (shown_idea.chosen_link[i] >= 0) continue;
                if (shown_idea.left_state[i] != kPieceSelected) {
                    click_left(i);
                    return false;
                }
                for (int j = 0; j < n; ++j)
                    if (shown_idea.right_state[j] != kPieceLinked) {
                        click_right(j);
                        return false;
                    }
                break;
            }
            for (int i = 0; i < n; ++i) link[static_cast<size_t>(i)] = shown_idea.chosen_link[i];
            begin_links();
            return false;
        }
        case Step::kLinks: {
            if (n < 2) {
                // One piece: nothing trembles; the sweep of its counter
                // comes across the right value.
                moving.assign(1, 0);
                begin_counter(0);
                step_now = Step::kCounters;
                return false;
            }
            // The links as the panel draws them, before a swap is tried.
            if (!swapped && looks.empty() && !links_as_shown()) {
                step_now = Step::kRelinking;
                return false;
            }
            if (!take_looks(all_still ? 1 : 2)) return false;
            long bright = 0;
            for (const BoxLook& l : looks) bright += l.brightness;
            looks.clear();
            if (!swapped) {
                before = bright;
                swap_links(a, b);
                swapped = true;
                return false;
            }
            swapped = false;
            if (bright > before) {
                improved = true;
            } else {
                swap_links(a, b);
            }
            // The next pair; after a round without a better swap the
            // counters are looked at again.
            if (++b >= n) {
                ++a;
                b = a + 1;
            }
            if (a >= n - 1) {
                a = 0;
                b = 1;
                if (!improved) {
                    moving.clear();
                    for (int i = 0; i < n; ++i) moving.push_back(i);
                    round = std::min(round + 1, 3);
                    begin_counter(0);
                    step_now = Step::kCounters;
                }
                improved = false;
            }
            return false;
        }
        }
        return false;
    }

    void begin_links() {
        looks.clear();
        a = 0;
        b = 1;
        before = -1;
        improved = false;
        swapped = false;
        step_now = Step::kLinks;
    }

    bool links_as_shown() const {
        for (int i = 0; i < n; ++i)
            if (g_ideas[idea].chosen_link[i] != link[static_cast<size_t>(i)]) return false;
        return true;
    }

    void begin_pair() {
        pair_value = 0;
        pair_restoring = false;
        looks.clear();
        if (pair_now < pair_firsts.size()) {
            pair_before[0] = shown(pair_firsts[pair_now]);
            pair_before[1] = shown(pair_firsts[pair_now] + 1);
        }
    }

    // A click toward the value on that counter: true while it shows
    // another.
    bool set_counter(int row, int v) {
        counter = row;
        return move_counter_to(v);
    }

    // Left a to right x and left b to right y become a to y and b to x:
    // a's link undone leaves x selected, b's undone leaves y selected (x
    // freed); a then links to y, b to x.
    void swap_links(int left_a, int left_b) {
        click_left(left_a);
        click_left(left_b);
        click_left(left_a);
        click_left(left_b);
        click_right(link[static_cast<size_t>(left_a)]);
        std::swap(link[static_cast<size_t>(left_a)], link[static_cast<size_t>(left_b)]);
        busy_until_us += 200 * kMs;
    }
};

}  // namespace puzzle_eye
