// The puzzle panel over the 3D window: counters with their buttons, the
// left and right pieces and the links between them, and the clicks on
// them.
#include <cstdio>

#include "game/screen/cursor.h"
#include "game/screen/input.h"
#include "game/screen/palettes.h"
#include "game/screen/text_drawing.h"
#include "game/screen/video_modes.h"
#include "game/shell/idea_records.h"
#include "game/world/ideas/ideas_screen.h"
#include "game/world/ideas/ideas_screen_state.h"
#include "game/world/ideas/inventory.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pages.h"
#include "platform/timer.h"

namespace {

// The panel's parts in the page and their places from a row's top.
constexpr int kPanelBottom = 299;
// Rows divide 200 lines starting 100 below the window top. With 4 pieces the pitch is 50, and each
// 25-line row is centred in it by an offset of (50 - 25) / 2 = 12.
constexpr int kRowsArea = 200;      // rows share 200 lines from line 100 down
constexpr int kRowsTop = 100;
constexpr int kRowHeight = 25;
constexpr int kCounterRowX = 5;     // the row picture from x 5, 90 x 25
constexpr int kCounterRowRight = 89;
constexpr int kStripTop = 300;
constexpr int kStripBottom = 324;
// These are the hit spans of the minus and plus buttons, measured from the window's left; their
// pressed pictures sit at x 165 and 224 in the strip below the panel.
constexpr int kMinusX0 = 5, kMinusX1 = 33;
constexpr int kPlusX0 = 64, kPlusX1 = 92;
constexpr int kPressedMinusX = 165, kPressedPlusX = 224;  // in the strip, 29 wide
constexpr int kButtonWidth = 29;
constexpr int kValueX = 50, kValueY = 12;
constexpr int kPieceSize = 15;
// State pictures lie side by side in the strip from x 95, 25 apart, in the order of the piece
// states starting at kPieceFree.
constexpr int kPieceStripX = 95, kPieceStripStep = 25, kPieceStripTop = 305;
constexpr int kLeftPieceX = 135, kRightPieceX = 350;
constexpr int kPieceTop = 6;
constexpr int kLeftHitX0 = 135, kLeftHitX1 = 149, kLeftHitY0 = 6, kLeftHitY1 = 20;
constexpr int kRightHitX0 = 351, kRightHitX1 = 364, kRightHitY0 = 5, kRightHitY1 = 19;
constexpr int kLinkX0 = 150, kLinkX1 = 349, kLinkTop = 99;
// A band starts 111 lines below the window top plus the row offset, which is 11 lines into its
// row, and is five lines thick.
constexpr int kBandTop = 111;  // a band's first line below the rows' offset
constexpr int kBandLines = 5;
constexpr int kCounterTop = 9;

int window_x() { return g_panel_layout.view_window.x; }
int window_y() { return g_panel_layout.view_window.y; }

// Returns null when nothing is selected or the piece count lies outside 1..kMaxPiecesPerIdea, so
// every caller's per-piece indexing stays inside the record's arrays.
IdeaRecord* puzzle_idea() {
    int idea = selected_idea();
    if (idea < 0) return nullptr;
    IdeaRecord* record = &g_ideas[idea];
    return record->pieces >= 1 && record->pieces <= kMaxPiecesPerIdea ? record : nullptr;
}

// A rectangle of the page (inclusive corners) onto the screen with its
// top-left corner at (x, y).
void copy_from_page(int x0, int y0, int x1, int y1, int x, int y) {
    if (!g_puzzle.page.made) return;
    int was_shown = hide_cursor_if_shown();
    GfxOpenVirtualPage(g_puzzle.page.handle);
    // The copy call is given the lower-left corner of the destination, as the control panel's
    // strips are, so the height y1 - y0 is added to the top-left y that callers pass.
    GfxCopyFromVirtualPage(x0, y0, x1, y1, x, y + (y1 - y0));
    GfxCloseVirtualPage();
    show_cursor_again(was_shown);
}

bool inside(int x, int y, int x0, int x1, int y0, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

bool first_button_down() { return (g_input.mouse_buttons & kMouseFirstButton) != 0; }

// Waits on the mouse, the platform pumped meanwhile.
template <typename Still>
void wait_while(Still still) {
    // The mouse is read inside the loop so the condition sees new buttons and positions; without
    // that read the loop could never end.
    while (still()) {
        platform_idle();
        read_mouse();
    }
}

// This keeps at most one selected piece on a side, which lets draw_links make at most one new link
// per call.
void free_other_selected(int16_t* states, int n, int keep) {
    for (int i = 0; i < n; ++i)
        if (i != keep && states[i] == kPieceSelected) states[i] = kPieceFree;
}

int first_selected(const int16_t* states, int n) {
    for (int i = 0; i < n; ++i)
        if (states[i] == kPieceSelected) return i;
    return -1;
}

void draw_band(int pieces, int left, int right) {
    int a = puzzle_row_pitch(pieces), d = puzzle_row_offset(pieces);
    int wx = window_x(), wy = window_y();
    int was_shown = hide_cursor_if_shown();
    for (int j = 0; j < kBandLines; ++j) {
        GfxSetColor(g_standard_colours[j == 0 || j == kBandLines - 1 ? kColourBrown : kColourRed]);
        GfxMoveTo(wx + kLinkX0, wy + kBandTop + d + a * left + j);
        GfxLineTo(wx + kLinkX1, wy + kBandTop + d + a * right + j);
    }
    show_cursor_again(was_shown);
}

// A minus (step -1) or plus (+1) button held: one step, the pressed
// picture while the pointer stays on it, then the row again.
void press_counter(IdeaRecord& idea, int row, int step) {
    int16_t& value = idea.counter[row];
    // The counter changes once per press, not repeatedly while the button is held, and stops at 0
    // and at kCounterTop.
    if (step < 0 && value > 0) --value;
    if (step > 0 && value < kCounterTop) ++value;
    int wx = window_x(), top = puzzle_row_top(idea.pieces, row);
    int x0 = wx + (step < 0 ? kMinusX0 : kPlusX0), x1 = wx + (step < 0 ? kMinusX1 : kPlusX1);
    int from = step < 0 ? kPressedMinusX : kPressedPlusX;
    copy_from_page(from, kStripTop, from + kButtonWidth - 1, kStripBottom, x0, top);
    // The pressed picture stays until the button is let go or the pointer leaves the button; then
    // the row picture and its value are redrawn.
    wait_while([&] {
        return first_button_down() && inside(g_input.mouse_x, g_input.mouse_y, x0, x1, top, top + kRowHeight - 1);
    });
    draw_counter(row);
}

}  // namespace

int puzzle_row_pitch(int pieces) { return pieces > 0 ? kRowsArea / pieces : kRowsArea; }
int puzzle_row_offset(int pieces) { return (puzzle_row_pitch(pieces) - kRowHeight) / 2; }
int puzzle_row_top(int pieces, int row) {
    // For example, row 1 of 4 starts 100 + 12 + 50 = 162 lines below the window top.
    return window_y() + kRowsTop + puzzle_row_offset(pieces) + puzzle_row_pitch(pieces) * row;
}

void draw_puzzle_panel() {
    // The whole 400 x 300 panel is copied back first, covering earlier pieces, counters and bands
    // before they are redrawn.
    copy_from_page(0, 0, kPuzzlePageWidth - 1, kPanelBottom, window_x(), window_y());
    IdeaRecord* idea = puzzle_idea();
    if (idea == nullptr) return;
    for (int i = 0; i < idea->pieces; ++i) {
        draw_piece_state(i, kLeftSide);
        draw_piece_state(i, kRightSide);
        draw_counter(i);
    }
    draw_links();
}

void draw_counter(int row) {
    IdeaRecord* idea = puzzle_idea();
    if (idea == nullptr || row < 0 || row >= idea->pieces) return;
    int x = window_x() + kCounterRowX, top = puzzle_row_top(idea->pieces, row);
    // The 90-pixel row picture, buttons included, covers the old value before the new one is
    // written at (50, 12) within the row.
    copy_from_page(0, kStripTop, kCounterRowRight, kStripBottom, x, top);
    char text[8];
    std::snprintf(text, sizeof text, "%d", idea->counter[row]);
    int was_shown = hide_cursor_if_shown();
    draw_text(text, kFontPanel, window_x() + kValueX, top + kValueY, kColourRed, kStyleNone, kColourBlack, 0, 0, 1);
    show_cursor_again(was_shown);
}

void draw_piece_state(int piece, int side) {
    IdeaRecord* idea = puzzle_idea();
    if (idea == nullptr || piece < 0 || piece >= idea->pieces) return;
    int state = side == kLeftSide ? idea->left_state[piece] : idea->right_state[piece];
    if (state < kPieceFree || state > kPieceLinked) return;
    int from = kPieceStripX + kPieceStripStep * (state - kPieceFree);
    int x = window_x() + (side == kLeftSide ? kLeftPieceX : kRightPieceX);
    copy_from_page(from, kPieceStripTop, from + kPieceSize - 1, kPieceStripTop + kPieceSize - 1, x,
                   puzzle_row_top(idea->pieces, piece) + kPieceTop);
}

void draw_links() {
    IdeaRecord* idea = puzzle_idea();
    if (idea == nullptr) return;
    int n = idea->pieces;
    // The link area is restored from the page first, so undone links disappear.
    copy_from_page(kLinkX0, kLinkTop, kLinkX1, kPanelBottom, window_x() + kLinkX0, window_y() + kLinkTop);
    for (int i = 0; i < n; ++i) {
        // The first selected right piece is looked up again for each left piece, because linking
        // marks it as linked and leaves no selected right piece behind.
        int right = first_selected(idea->right_state, n);
        if (idea->left_state[i] == kPieceSelected && right >= 0) {
            idea->chosen_link[i] = static_cast<int16_t>(right);
            idea->left_state[i] = kPieceLinked;
            idea->right_state[right] = kPieceLinked;
            draw_band(n, i, right);
        } else if (idea->left_state[i] == kPieceLinked && idea->chosen_link[i] >= 0) {
            draw_band(n, i, idea->chosen_link[i]);
        }
    }
    // The pieces show their states as they now stand.
    for (int i = 0; i < n; ++i) {
        draw_piece_state(i, kLeftSide);
        draw_piece_state(i, kRightSide);
    }
}

void click_piece(int piece, int side) {
    IdeaRecord* idea = puzzle_idea();
    if (idea == nullptr || piece < 0 || piece >= idea->pieces) return;
    int n = idea->pieces;
    int16_t* states = side == kLeftSide ? idea->left_state : idea->right_state;
    int16_t* others = side == kLeftSide ? idea->right_state : idea->left_state;
    switch (states[piece]) {
    case kPieceFree:
        free_other_selected(states, n, piece);
        states[piece] = kPieceSelected;
        break;
    case kPieceSelected:
        states[piece] = kPieceFree;
        break;
    // For example, left 0 is linked to right 2. A click on left 0 frees it and selects right 2. A
    // later click on left 1 selects it, and draw_links then links left 1 with right 2.
    case kPieceLinked: {
        // The link comes undone and the partner stays selected, ready to
        // be linked by the next click on this side.
        states[piece] = kPieceFree;
        int partner = -1;
        if (side == kLeftSide) {
            partner = idea->chosen_link[piece];
            idea->chosen_link[piece] = -1;
        } else {
            // A right piece's partner is the left piece whose chosen_link names it; the search
            // stops at the first match.
            for (int i = 0; i < n && partner < 0; ++i)
                if (idea->chosen_link[i] == piece) partner = i;
            if (partner >= 0) idea->chosen_link[partner] = -1;
        }
        if (partner >= 0 && partner < n) {
            free_other_selected(others, n, partner);
            others[partner] = kPieceSelected;
        }
        break;
    }
    default:
        return;
    }
    // draw_links both redraws the links and completes any pending pair, so a click that leaves one
    // piece selected on each side links them at once.
    draw_links();
}

void handle_puzzle_click() {
    read_mouse();
    if (!first_button_down()) return;
    IdeaRecord* idea = puzzle_idea();
    // A solved Idea's panel takes no clicks, so its links and counters stay as they are.
    if (idea == nullptr || idea->solved) return;
    int n = idea->pieces, wx = window_x();
    int x = g_input.mouse_x, y = g_input.mouse_y;
    // Targets are tried in this order: minus buttons, plus buttons, left pieces, right pieces. The
    // first hit is handled and the rest are skipped.
    for (int i = 0; i < n; ++i) {
        int top = puzzle_row_top(n, i);
        if (inside(x, y, wx + kMinusX0, wx + kMinusX1, top, top + kRowHeight - 1)) return press_counter(*idea, i, -1);
    }
    for (int i = 0; i < n; ++i) {
        int top = puzzle_row_top(n, i);
        if (inside(x, y, wx + kPlusX0, wx + kPlusX1, top, top + kRowHeight - 1)) return press_counter(*idea, i, 1);
    }
    int side = -1, piece = -1;
    for (int i = 0; i < n && piece < 0; ++i) {
        int top = puzzle_row_top(n, i);
        if (inside(x, y, wx + kLeftHitX0, wx + kLeftHitX1, top + kLeftHitY0, top + kLeftHitY1)) side = kLeftSide, piece = i;
    }
    for (int i = 0; i < n && piece < 0; ++i) {
        int top = puzzle_row_top(n, i);
        if (inside(x, y, wx + kRightHitX0, wx + kRightHitX1, top + kRightHitY0, top + kRightHitY1))
            side = kRightSide, piece = i;
    }
    if (piece < 0) return;
    click_piece(piece, side);
    // Waiting for the release makes one press equal one toggle; without it the state would flip on
    // every pass while the button is held.
    wait_while(first_button_down);
}

void solve_selected_idea() {
    IdeaRecord* idea = puzzle_idea();
    if (idea == nullptr) return;
    int n = idea->pieces;
    for (int i = 0; i < n; ++i) {
        idea->left_state[i] = kPieceLinked;
        idea->right_state[i] = kPieceLinked;
        for (int k = 0; k < n; ++k)
            if (idea->correct_link[k] == i) idea->chosen_link[i] = static_cast<int16_t>(k);
        // Counters take their correct values, then the solved flag is set and both the Idea box
        // and the panel are redrawn.
        idea->counter[i] = idea->correct_counter[i];
    }
    idea->solved = 1;
    draw_idea_box();
    draw_puzzle_panel();
}
