// The Ideas puzzle screen. For each of the selected Idea's n picture pieces
// the panel over the 3D window shows a counter 0..9 with minus and plus
// buttons, a left piece and a right piece that can be linked. The Idea box
// shows the Idea's picture on an n x n mesh whose inner texture coordinates
// tremble while counters are off and whose opacity grows as the links come
// right; a solved Idea shows its plain picture there.
//
// The screen's page holds the puzzle picture ("ideasnet.pcx" of ima.lib,
// 400 x 330): rows 0..299 the panel, below them the counter row, the
// pressed buttons and the three piece states.
#pragma once

#include <cstdint>

struct Clump;
struct IdeaRecord;

// 1 while the screen runs.
extern int16_t g_puzzle_open;

// The periodic refresh of due work (panels, agents, monsters, the end test)
// that every screen loop of an operation runs each pass. It comes with the
// frame loop, which sets it here; null runs nothing.
extern void (*g_due_work_hook)();

constexpr int kPuzzlePageWidth = 400;
constexpr int kPuzzlePageHeight = 330;

enum PuzzleSide { kLeftSide = 0, kRightSide = 1 };

// The panel's rows for n pieces: pitch 200 / n, offset (pitch - 25) / 2,
// and the screen y where row i starts.
int puzzle_row_pitch(int pieces);
int puzzle_row_offset(int pieces);
int puzzle_row_top(int pieces, int row);

// Play-cycle stage: the page with the puzzle picture, the camera "camera
// idea" over the Idea box and the scene "scena idea"; fatal errors 9, 2
// and 18 when one cannot be had.
void open_ideas_screen();
void close_ideas_screen();
// The screen loop, until F3 or the play cycle is left (key F4 with an
// Idea selected).
void run_ideas_screen();

// The Idea box view of the selected Idea: its picture when solved, else
// the mesh built anew and shown.
void show_selected_idea();

void draw_puzzle_panel();
void draw_counter(int row);
void draw_piece_state(int piece, int side);
// Restores the link area and draws every link, first linking a selected
// left piece with the first selected right piece.
void draw_links();

// While the first button is down, over an unsolved Idea: the first button
// or piece under the pointer.
void handle_puzzle_click();
void click_piece(int piece, int side);
// X in cheat mode: every piece linked right and every counter set.
void solve_selected_idea();

// The mesh of the selected Idea into the puzzle scene, with its texture.
void build_idea_mesh();
// The mesh under the pointer's rules: solved, or shaken and shown.
void update_idea_view();
// 1 less 1/n for every unlinked left piece and |i - c| / n^2 for a link to
// a right piece that belongs to left piece c; 0..1. *all_right is cleared
// unless every left piece is linked to its own right piece.
double link_score(const IdeaRecord& idea, int* all_right);
// Jitter of the mesh's inner texture coordinates from the counters' errors
// (one per piece, 0..1).
void shake_idea_mesh(const IdeaRecord& idea, const double* errors);
void show_solved_idea_picture();

// The mesh and its Idea (-1 with none), for the screen's own tests.
Clump* idea_mesh();
int idea_mesh_idea();
