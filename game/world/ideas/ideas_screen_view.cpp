// The Idea box view of the puzzle: the mesh of the selected Idea, shaken
// and faded by how far the puzzle is from its solution, or the solved
// Idea's plain picture.
#include <cstdio>
#include <cstdlib>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_damage.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_scene.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_texture_coords.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_stream.h"
#include "game/screen/cursor.h"
#include "game/screen/palettes.h"
#include "game/screen/pictures.h"
#include "game/screen/video_modes.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "game/shell/idea_records.h"
#include "game/shell/lib_archive.h"
#include "game/shell/utility.h"
#include "game/world/ideas/ideas.h"
#include "game/world/ideas/ideas_screen.h"
#include "game/world/ideas/ideas_screen_state.h"
#include "game/world/ideas/inventory.h"
#include "game/world/rooms/archive_objects.h"
#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_pcx.h"

namespace {

// A whole number between -kJitterSpread and kJitterSpread scales each inner vertex's jitter in
// shake_idea_mesh, together with its row's error.
constexpr int kJitterSpread = 45;  // percent of a cell at the largest error
// Each counter's distance from its correct value is divided by this to give its error: a counter 3
// off gives 3 / 9 = 0.33, one 9 off gives 1.0.
constexpr double kCounterSpan = 9.0;

// Callback for RwForAllClumpPolygonsWithPointer that keeps only the first polygon's material in
// *out. build_idea_mesh gives every quad the one material it began, so that first material serves
// for the whole mesh.
Polygon* note_material(Polygon* polygon, void* out) {
    auto** material = static_cast<Material**>(out);
    if (*material == nullptr) *material = RwGetPolygonMaterial(polygon);
    return polygon;
}

// Index of a grid vertex as used with RwQuad and RwSetVertexUV: vertices are counted from 1 in
// creation order, pieces + 1 to a row. For example, n = 4, row 1, column 2 gives 1 * 5 + 2 + 1 =
// 8.
int mesh_vertex(int pieces, int row, int column) { return row * (pieces + 1) + column + 1; }

// Keeps a jittered texture coordinate within 0..1, so it stays on the texture.
float clamp_unit(double value) { return static_cast<float>(value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value); }

}  // namespace

// Frees the clump before the texture it was given, then clears every handle. Setting mesh_idea
// back to -1 makes update_idea_view build a fresh mesh for whatever Idea is selected next.
void destroy_idea_mesh() {
    if (g_puzzle.mesh != nullptr) RwDestroyClump(g_puzzle.mesh);
    if (g_puzzle.texture != nullptr) RwDestroyTexture(g_puzzle.texture);
    g_puzzle.mesh = nullptr;
    g_puzzle.mesh_material = nullptr;
    g_puzzle.texture = nullptr;
    g_puzzle.mesh_idea = -1;
}

// Does nothing until both camera and scene exist. Otherwise it runs one full camera update: begin,
// clear the viewport, render the scene, end, then show the raster.
void render_idea_view() {
    Camera* camera = g_puzzle.camera;
    if (camera == nullptr || g_puzzle.scene == nullptr) return;
    RwBeginCameraUpdate(camera, 0);
    RwClearCameraViewport(camera);
    RwRenderScene(g_puzzle.scene);
    RwEndCameraUpdate(camera);
    RwShowCameraRaster(camera, 0);
}

Clump* idea_mesh() { return g_puzzle.mesh; }
int idea_mesh_idea() { return g_puzzle.mesh_idea; }

// Always starts from nothing, so a second call for the same Idea rebuilds the mesh. It lays out an
// n by n grid of quads over (n + 1) x (n + 1) vertices, each vertex's u and v being its column and
// row over n. With n = 2, w = 100 and h = 60, the top-left vertex stands at (-50, 30) with uv (0,
// 0). With no scene or an out-of-range piece count, the mesh stays null.
void build_idea_mesh() {
    destroy_idea_mesh();
    int idea = selected_idea();
    if (idea < 0 || g_puzzle.scene == nullptr) return;
    const IdeaRecord& record = g_ideas[idea];
    int n = record.pieces;
    if (n < 1 || n > kMaxPiecesPerIdea) return;
    char name[24];
    std::snprintf(name, sizeof name, "%d.rwo", static_cast<int>(record.number));
    // A texture that fails to load does not stop the build; the material then simply gets no
    // texture.
    g_puzzle.texture = load_own_idea_texture(name);
    RwTakeLastError();

    // The picture W x H units wide and high about the origin, row 0 at the
    // top; the camera shows one unit a pixel.
    float w = record.width, h = record.height;
    RwClumpBegin();
    RwSetHints(kRwHintEditable);
    RwMaterialBegin();
    RwSetTextureModes(0);
    RwSetSurface(0.0f, 0.0f, 0.0f);
    if (g_puzzle.texture != nullptr) RwSetMaterialTexture(RwGetCurrentMaterial(), g_puzzle.texture);
    for (int r = 0; r <= n; ++r)
        for (int k = 0; k <= n; ++k) {
            float uv[2] = {static_cast<float>(k) / n, static_cast<float>(r) / n};
            RwVertexExt(static_cast<float>(k) / n * w - w / 2, static_cast<float>(n - r) / n * h - h / 2, 0.0f, uv,
                        nullptr);
        }
    // Counter-clockwise as the camera sees them, looking down -z.
    for (int r = 0; r < n; ++r)
        for (int k = 0; k < n; ++k)
            RwQuad(mesh_vertex(n, r, k), mesh_vertex(n, r + 1, k), mesh_vertex(n, r + 1, k + 1),
                   mesh_vertex(n, r, k + 1));
    RwMaterialEnd();
    Clump* mesh = RwClumpEnd(nullptr);
    if (mesh == nullptr) fatal_error(kErrorMemory, "mesh idea");
    RwAddClumpToScene(g_puzzle.scene, mesh);
    g_puzzle.mesh = mesh;
    // Kept so update_idea_view can set the whole mesh's opacity through one material.
    RwForAllClumpPolygonsWithPointer(mesh, note_material, &g_puzzle.mesh_material);
    g_puzzle.mesh_idea = idea;
}

// Starts at 1 and subtracts 1 / n for each link outside 0..n-1, and the distance cost for every
// other link, then clamps the result to 0..1. Any wrong link clears *all_right, so the caller sets
// it to 1 first. With n = 4 and one link two places off: 1 - 2 / 16 = 0.875.
double link_score(const IdeaRecord& idea, int* all_right) {
    int n = idea.pieces;
    double score = 1.0;
    for (int i = 0; i < n; ++i) {
        int k = idea.chosen_link[i];
        if (k < 0 || k >= n) {
            score -= 1.0 / n;
            *all_right = 0;
            continue;
        }
        // A link costs its distance from the right place over n squared, in
        // floating point: the further off, the lower the score, and one
        // place off costs 1 / n^2.
        int belongs_to = idea.correct_link[k];
        score -= std::abs(i - belongs_to) / (static_cast<double>(n) * n);
        if (belongs_to != i) *all_right = 0;
    }
    return score < 0.0 ? 0.0 : score > 1.0 ? 1.0 : score;
}

// Only vertices 1..n-1 in both directions move, so the picture's outline stays fixed. A row's
// amplitude averages the errors of the counters on either side of it. With both errors at 0.5 and
// a draw of 45, u at k = 1, n = 4 becomes (45 * 0.5 * 0.01 + 1) / 4 = 0.306 instead of 0.25.
void shake_idea_mesh(const IdeaRecord& idea, const double* errors) {
    Clump* mesh = g_puzzle.mesh;
    if (mesh == nullptr) return;
    int n = idea.pieces;
    // Inner vertices only, row by row, u drawn before v: the rows between
    // two right counters stay still.
    for (int r = 1; r < n; ++r) {
        double amplitude = 0.5 * (errors[r - 1] + errors[r]);
        for (int k = 1; k < n; ++k) {
            double u = (random_int(-kJitterSpread, kJitterSpread) * amplitude * 0.01 + 1.0) * k / n;
            double v = (random_int(-kJitterSpread, kJitterSpread) * amplitude * 0.01 + 1.0) * r / n;
            RwSetVertexUV(mesh, mesh_vertex(n, r, k), clamp_unit(u), clamp_unit(v));
        }
    }
}

// Acts only on an unsolved Idea with a valid piece count. The Idea counts as solved only when
// every counter equals its correct value and every link sits in its right place. Then the plain
// picture replaces the mesh for good, since record.solved makes every later call return at once.
void update_idea_view() {
    int idea = selected_idea();
    if (idea < 0) return;
    IdeaRecord& record = g_ideas[idea];
    if (record.solved) return;
    int n = record.pieces;
    if (n < 1 || n > kMaxPiecesPerIdea) return;

    int all_right = 1;
    double errors[kMaxPiecesPerIdea];
    for (int i = 0; i < n; ++i) {
        errors[i] = std::abs(record.correct_counter[i] - record.counter[i]) / kCounterSpan;
        if (record.counter[i] != record.correct_counter[i]) all_right = 0;
    }
    double score = link_score(record, &all_right);
    if (all_right) {
        record.solved = 1;
        show_solved_idea_picture();
        announce_idea_solved();
        return;
    }
    record.solved = 0;
    // The mesh is rebuilt only when it shows another Idea; otherwise the same mesh is jittered
    // afresh on each call.
    if (g_puzzle.mesh_idea != idea) build_idea_mesh();
    if (g_puzzle.mesh == nullptr) return;
    shake_idea_mesh(record, errors);
    // The link score becomes the opacity: the further the links are off, the fainter the picture;
    // a score of 0.875 draws it at 0.875.
    if (g_puzzle.mesh_material != nullptr) RwSetMaterialOpacity(g_puzzle.mesh_material, static_cast<float>(score));
    render_idea_view();
}

// Unlike update_idea_view, this rebuilds the mesh even when it already shows this Idea.
void show_selected_idea() {
    int idea = selected_idea();
    if (idea < 0) return;
    if (g_ideas[idea].solved) {
        show_solved_idea_picture();
        return;
    }
    build_idea_mesh();
    // The whole box is shown again: a picture drawn there before leaves no
    // trace around the mesh.
    if (g_puzzle.camera != nullptr) RwInvalidateCamera(g_puzzle.camera);
    update_idea_view();
}

// Clears the box to black and draws the picture centred in it: a 120-pixel-wide picture in a
// 200-pixel box starts 40 pixels in. The cursor is hidden only while drawing and is then restored
// to its earlier state.
void show_solved_idea_picture() {
    int idea = selected_idea();
    if (idea < 0) return;
    const IdeaRecord& record = g_ideas[idea];
    const LayoutRect& box = g_panel_layout.idea_box;
    int was_shown = hide_cursor_if_shown();
    GfxSetColor(g_standard_colours[kColourBlack]);
    GfxFillRect(box.x, box.y, box.x + box.width - 1, box.y + box.height - 1);
    char name[24];
    std::snprintf(name, sizeof name, "%d.pcx", record.number);
    show_pcx_from_archive(name, kArchiveIde, box.x + (box.width - record.width) / 2,
                          box.y + (box.height - record.height) / 2, kPaletteNone, kGfxKeepPalette, nullptr, nullptr);
    show_cursor_again(was_shown);
}
