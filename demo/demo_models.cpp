/*
 * Paints textures and builds models with the engine, then stores them as archive members: each
 * texture set's textures go as TEXU chunks into one "rwb" member, and each model goes as a CLUM
 * chunk into an "rwo" member. Texels come either from a set's paint callback or from a pattern
 * shade mapped through a colour ramp. Each frame is a kSize square, and the frames are stacked
 * down the raster. Models are built by calling their build function between RwClumpBegin and
 * RwClumpEnd. add_demo_models opens the engine on the null device itself, so it must run while the
 * engine is closed, and it closes the engine again when done.
 */
#include "demo/demo_models.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "demo/demo_noise.h"
#include "demo/demo_palettes.h"
#include "drivers/rez8/rez8_driver.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "engine/files/rw_shape_write.h"
#include "engine/files/rw_stream.h"
#include "game/shell/archives.h"

namespace {

// Every texture frame is a square of the display driver's texture size.
constexpr int kSize = kRez8TextureSize;

// ---- texture patterns ----

// A repeatable grain: 0 .. 3 from the texel's place.
int grain(int x, int y, int seed) { return static_cast<int>(demo_place_hash(x, y, seed) & 3); }

// Gives a shade for demo_ramp_index. For bricks, rows are 8 texels tall and odd rows shift by 8,
// so each brick is 16 wide. For example, x=3, y=10 is row 1 with bx=11, so it is not mortar; its
// brick term is (5+0)%3*2=4, giving 16 plus the grain.
int shade_at(DemoPattern pattern, int x, int y, int frame) {
    switch (pattern) {
    case DemoPattern::kBricks: {
        int row = y / 8;
        int bx = (x + (row % 2) * 8) % 16;
        bool mortar = y % 8 == 7 || bx == 15;
        return mortar ? 26 : 12 + grain(x, y, 1) + (row * 5 + (x + (row % 2) * 8) / 16) % 3 * 2;
    }
    case DemoPattern::kPlaster: return 20 + grain(x, y, 2);
    case DemoPattern::kTiles: {
        // Grout lines every 16 texels; between them a checker of shades 14 and 24, plus 0 or 1 of
        // grain.
        if (x % 16 == 0 || y % 16 == 0) return 6;
        return ((x / 16 + y / 16) % 2 ? 24 : 14) + grain(x, y, 3) / 2;
    }
    // A seam every 8 columns; elsewhere 14, plus 0 to 2 from ((y+7x)%9)/3, plus 0 or 1 of grain.
    case DemoPattern::kBoards: return x % 8 == 0 ? 6 : 14 + (y + x * 7) % 9 / 3 + grain(x, y, 4) / 2;
    case DemoPattern::kFrame: {
        // A 4-texel border of shade 8. Inside it the diagonal term adds 0 up to 19, and frame*16
        // moves the gradient along with each frame.
        if (x < 4 || y < 4 || x >= kSize - 4 || y >= kSize - 4) return 8;
        // Each frame of the strip shifts the picture's light.
        return 10 + ((x + y + frame * 16) % kSize) * 20 / kSize;
    }
    // Adding kSize keeps x-y from going negative, so the % gives 0 to 7. The over-under cells get
    // 12 or 18, and the rest get 22.
    case DemoPattern::kWeave: return (x + y) % 8 < 4 ? (x - y + kSize) % 8 < 4 ? 12 : 18 : 22;
    // Bands four rows high, alternating between shades 22 and 10.
    case DemoPattern::kStripes: return y / 4 % 2 ? 10 : 22;
    }
    // Reached only for a value outside the listed patterns.
    return 16;
}

// Builds one raster kSize wide and kSize*frames tall. Rows are copied with the raster's stride,
// which can be wider than kSize. Returns null if the raster cannot be created.
Raster* make_raster(const DemoTexture& t) {
    std::vector<uint8_t> texels = demo_texture_texels(t);
    Raster* r = RwCreateRaster(kSize, kSize * t.frames);
    if (!r) return nullptr;
    for (int y = 0; y < r->height; y++)
        for (int x = 0; x < kSize; x++) r->pixels[y * r->stride + x] = texels[static_cast<size_t>(y * kSize + x)];
    return r;
}

// ---- models ----

// A block with texture coordinates on every face, so a textured material
// shows its whole picture on each side.
void textured_box(float x, float y, float z) {
    // Corner c sets the sign of x, y and z from bits 0, 1 and 2. Each face lists its four corners
    // in an order that kUv pairs with the texture's four corners.
    static const int kFaces[6][4] = {{1, 0, 2, 3}, {4, 5, 7, 6}, {2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2}, {5, 1, 3, 7}};
    static const float kUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const auto& face : kFaces) {
        int32_t index[4];
        for (int k = 0; k < 4; k++) {
            int c = face[k];
            index[k] = RwVertexExt(c & 1 ? x / 2 : -x / 2, c & 2 ? y / 2 : -y / 2, c & 4 ? z / 2 : -z / 2, kUv[k], nullptr);
        }
        RwQuad(index[0], index[1], index[2], index[3]);
    }
}

// A face over the points, wound so that it faces along the normal.
void face_toward(int n, const int32_t* index, const float (*p)[3], const float normal[3]) {
    // The cross product of p1-p0 and p2-p0, dotted with the normal, is negative when the points
    // wind away from the normal; the indexes are then reversed. Only the first three points are
    // read, and order holds at most four.
    float a[3], b[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = p[1][k] - p[0][k];
        b[k] = p[2][k] - p[0][k];
    }
    float facing = (a[1] * b[2] - a[2] * b[1]) * normal[0] + (a[2] * b[0] - a[0] * b[2]) * normal[1] +
                   (a[0] * b[1] - a[1] * b[0]) * normal[2];
    int32_t order[4];
    for (int k = 0; k < n; ++k) order[k] = facing < 0.0f ? index[n - 1 - k] : index[k];
    RwPolygon(n, order);
}

// A tree one unit high: a trunk and a crown closed from below. Its texture
// coordinates take the bark from the lowest quarter of a texture and the
// foliage from above, so that one material dresses the whole tree.
void build_tree() {
    // The trunk is six tapering quads, radius 0.08 at the base and 0.06 at height 0.5. The crown
    // is kSides triangles, each paired with an underside triangle.
    constexpr int kSides = 8;
    constexpr float kTurn = 6.2831853f;
    RwSetSurface(0.4f, 0.4f, 0.0f);
    RwSetColor(0.45f, 0.3f, 0.15f);
    for (int i = 0; i < 6; ++i) {
        float a0 = kTurn * i / 6, a1 = kTurn * (i + 1) / 6, am = (a0 + a1) * 0.5f;
        const float p[4][3] = {{0.08f * std::cos(a0), 0.0f, 0.08f * std::sin(a0)},
                               {0.08f * std::cos(a1), 0.0f, 0.08f * std::sin(a1)},
                               {0.06f * std::cos(a1), 0.5f, 0.06f * std::sin(a1)},
                               {0.06f * std::cos(a0), 0.5f, 0.06f * std::sin(a0)}};
        // On the trunk, v runs from 1.0 at the base to 0.8 at the top, and u goes once around the
        // texture.
        const float uv[4][2] = {{i / 6.0f, 1.0f}, {(i + 1) / 6.0f, 1.0f}, {(i + 1) / 6.0f, 0.8f}, {i / 6.0f, 0.8f}};
        int32_t index[4];
        for (int k = 0; k < 4; ++k) index[k] = RwVertexExt(p[k][0], p[k][1], p[k][2], uv[k], nullptr);
        // A horizontal outward normal at the quad's middle angle.
        const float normal[3] = {std::cos(am), 0.0f, std::sin(am)};
        face_toward(4, index, p, normal);
    }
    RwSetColor(0.2f, 0.6f, 0.2f);
    const float top_uv[2] = {0.5f, 0.0f};
    for (int i = 0; i < kSides; ++i) {
        float a0 = kTurn * i / kSides, a1 = kTurn * (i + 1) / kSides, am = (a0 + a1) * 0.5f;
        // A cone of radius 0.45 at height 0.35 that rises to its tip at 1.0. Its normal tilts up
        // by 0.7 to follow the slope.
        const float p[3][3] = {{0.45f * std::cos(a0), 0.35f, 0.45f * std::sin(a0)},
                               {0.45f * std::cos(a1), 0.35f, 0.45f * std::sin(a1)},
                               {0.0f, 1.0f, 0.0f}};
        const float uv0[2] = {static_cast<float>(i) / kSides, 0.7f}, uv1[2] = {static_cast<float>(i + 1) / kSides, 0.7f};
        const int32_t index[3] = {RwVertexExt(p[0][0], p[0][1], p[0][2], uv0, nullptr),
                                  RwVertexExt(p[1][0], p[1][1], p[1][2], uv1, nullptr),
                                  RwVertexExt(p[2][0], p[2][1], p[2][2], top_uv, nullptr)};
        const float normal[3] = {std::cos(am), 0.7f, std::sin(am)};
        face_toward(3, index, p, normal);
        // The crown's underside.
        const float q[3][3] = {{p[0][0], 0.35f, p[0][2]}, {p[1][0], 0.35f, p[1][2]}, {0.0f, 0.35f, 0.0f}};
        const float centre_uv[2] = {0.5f, 0.6f};
        const int32_t under[3] = {RwVertexExt(q[0][0], q[0][1], q[0][2], uv0, nullptr),
                                  RwVertexExt(q[1][0], q[1][1], q[1][2], uv1, nullptr),
                                  RwVertexExt(q[2][0], q[2][1], q[2][2], centre_uv, nullptr)};
        const float down[3] = {0.0f, -1.0f, 0.0f};
        face_toward(3, under, q, down);
    }
}

// The amulet (pick-up 4000): a golden bead in a ring.
void build_amulet() {
    // The tag carries the pick-up number.
    RwSetTag(4000);
    RwSetSurface(0.5f, 0.6f, 0.4f);
    RwSetColor(0.9f, 0.75f, 0.2f);
    RwSphere(0.12f, 2);
    RwCylinder(0.04f, 0.18f, 0.18f, 12);
}

// The Geiger counter (pick-up 4100): a case with a dial, and its antenna as
// a part of its own.
void build_geiger() {
    RwSetTag(4100);
    RwSetSurface(0.4f, 0.5f, 0.2f);
    RwSetColor(0.25f, 0.25f, 0.3f);
    RwBlock(0.3f, 0.18f, 0.1f);
    RwSetColor(0.95f, 0.85f, 0.3f);
    // The translate applies only up to RwTransformEnd. The dial sits at z 0.055, just in front of
    // the case's front face at half of 0.1, which is 0.05.
    RwTransformBegin();
    RwTranslate(0.0f, 0.0f, 0.055f);
    RwBlock(0.12f, 0.08f, 0.01f);
    RwTransformEnd();
    // A nested clump makes the antenna a separate part. Its translate moves only that part.
    RwClumpBegin();
    RwTranslate(0.11f, 0.09f, 0.0f);
    RwSetColor(0.7f, 0.7f, 0.7f);
    RwCylinder(0.2f, 0.01f, 0.008f, 4);
    RwClumpEnd(nullptr);
}

// The bonus box (pick-up 4200), wrapped in the framed picture.
void build_bonus() {
    RwSetTag(4200);
    RwSetSurface(0.5f, 0.5f, 0.0f);
    RwSetColor(1.0f, 1.0f, 1.0f);
    // The texture is named, not made here, so a texture called "quadro" has to be in the
    // dictionary when the model is built.
    RwSetTexture("quadro");
    RwSetTextureModes(2);
    textured_box(0.25f, 0.25f, 0.25f);
}

}  // namespace

// Built on the first call and kept.
const std::vector<DemoTextureSet>& demo_texture_sets() {
    static const std::vector<DemoTextureSet> sets = demo_room_texture_sets();
    return sets;
}

const std::vector<DemoModel>& demo_models() {
    // The four pick-ups come first, followed by the room models. This order is the order the
    // members are written in.
    static const std::vector<DemoModel> models = [] {
        std::vector<DemoModel> all = {
            {"oro.rwo", build_tree},
            {"amuleto.rwo", build_amulet},
            {"geiger.rwo", build_geiger},
            {"bonus.rwo", build_bonus},
        };
        for (const DemoModel& model : demo_room_models()) all.push_back(model);
        return all;
    }();
    return models;
}

// Frame f fills rows f*kSize up to (f+1)*kSize-1 of the strip. A paint callback takes the place of
// the pattern and ramp.
std::vector<uint8_t> demo_texture_texels(const DemoTexture& t) {
    std::vector<uint8_t> texels(static_cast<size_t>(kSize * kSize * t.frames));
    for (int frame = 0; frame < t.frames; frame++)
        for (int y = 0; y < kSize; y++)
            for (int x = 0; x < kSize; x++)
                texels[static_cast<size_t>((frame * kSize + y) * kSize + x)] =
                    t.paint != nullptr ? t.paint(x, y, frame)
                                       : static_cast<uint8_t>(demo_ramp_index(t.ramp, shade_at(t.pattern, x, y, frame)));
    return texels;
}

// Stops at the first failure and returns the textures made so far, so callers compare counts. A
// texture that cannot be added to the dictionary is destroyed, and so is a raster whose texture
// fails.
std::vector<Texture*> demo_make_textures(const DemoTextureSet& set) {
    std::vector<Texture*> made;
    for (const DemoTexture& t : set.textures) {
        Raster* r = make_raster(t);
        Texture* texture = r ? RwCreateTextureFromRaster(r) : nullptr;
        if (!texture) {
            if (r) RwDestroyRaster(r);
            break;
        }
        if (!RwAddTextureToDictionary(t.name, texture)) {
            RwDestroyTexture(texture);
            break;
        }
        made.push_back(texture);
    }
    return made;
}

// The build functions assume that a clump is open.
Clump* demo_make_model(const DemoModel& model) {
    if (!RwClumpBegin()) return nullptr;
    model.build();
    return RwClumpEnd(nullptr);
}

// The stream is closed even when write fails. block starts zeroed, so freeing block.data is
// harmless when no stream opened. On success the bytes are copied into a new member appended to
// out; otherwise error gets the engine's last error.
bool demo_chunk_member(const char* name, const std::function<bool(Stream*)>& write, std::vector<ArchiveMember>* out,
                       std::string* error) {
    Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
    bool ok = s && write(s);
    StreamBlock block{};
    if (s && !RwCloseStream(s, &block)) ok = false;
    if (ok) {
        ArchiveMember m;
        m.name = name;
        m.bytes.assign(block.data, block.data + block.size);
        out->push_back(std::move(m));
    } else {
        *error = std::string("cannot write ") + name + " (engine error " + std::to_string(RwTakeLastError()) + ")";
    }
    std::free(block.data);
    return ok;
}

// Returns false at the first failing set or model, with error filled in. Each clump is destroyed
// after its chunk is written, whether or not the write worked.
bool demo_model_members(std::vector<ArchiveMember>* rwb, std::vector<ArchiveMember>* rwo, std::string* error) {
    for (const DemoTextureSet& set : demo_texture_sets()) {
        std::vector<Texture*> textures = demo_make_textures(set);
        if (textures.size() != set.textures.size()) {
            *error = std::string("cannot make the textures of ") + set.member;
            return false;
        }
        auto write = [&](Stream* s) {
            for (Texture* t : textures)
                if (!RwWriteChunk(s, kRwChunkTEXU, t, kDemoTextureSetFlags)) return false;
            return true;
        };
        if (!demo_chunk_member(set.member, write, rwb, error)) return false;
    }
    for (const DemoModel& model : demo_models()) {
        Clump* clump = demo_make_model(model);
        if (!clump) {
            *error = std::string("cannot model ") + model.member + " (engine error " + std::to_string(RwTakeLastError()) + ")";
            return false;
        }
        auto write = [&](Stream* s) { return RwWriteChunk(s, kRwChunkCLUM, clump, kDemoModelFlags) != 0; };
        bool ok = demo_chunk_member(model.member, write, rwo, error);
        RwDestroyClump(clump);
        if (!ok) return false;
    }
    return true;
}

bool demo_model_script(const DemoModel& model, std::string* text, std::string* error) {
    Clump* clump = demo_make_model(model);
    if (!clump) {
        *error = std::string("cannot model ") + model.member + " (engine error " +
                 std::to_string(RwTakeLastError()) + ")";
        return false;
    }
    char* data = nullptr;
    size_t size = 0;
    // POSIX open_memstream: data and size hold the written text only after fclose, and data is
    // freed on every path.
    FILE* file = open_memstream(&data, &size);
    bool ok = file && RwWriteShapeStream(clump, file);
    if (file && std::fclose(file) != 0) ok = false;
    if (ok)
        text->assign(data, size);
    else
        *error = std::string("cannot write ") + model.member + " as a script (engine error " +
                 std::to_string(RwTakeLastError()) + ")";
    std::free(data);
    RwDestroyClump(clump);
    return ok;
}

void add_demo_models(DemoDrive& drive) {
    // The engine is opened here on its own null device and closed at the end, so a call while it
    // is open is refused.
    if (RwIsEngineOpen()) {
        drive.errors.push_back("models: the engine is already open");
        return;
    }
    int32_t status = 0;
    if (!RwOpenEngine("NullDevice", &status, 0, nullptr)) {
        drive.errors.push_back("models: the engine does not open (error " + std::to_string(RwTakeLastError()) + ")");
        // Closes an engine that opened only part of the way.
        if (RwIsEngineOpen()) RwCloseEngine();
        return;
    }
    // The game's display driver draws 8-bit textures of its own size.
    g_rw_engine->device.textureWidth = kRez8TextureSize;
    g_rw_engine->device.textureHeight = kRez8TextureSize;
    std::vector<ArchiveMember> rwb, rwo;
    std::string error;
    if (demo_model_members(&rwb, &rwo, &error)) {
        for (ArchiveMember& m : rwb) demo_add_member(drive, kArchiveRwb, m.name, std::move(m.bytes));
        for (ArchiveMember& m : rwo) demo_add_member(drive, kArchiveRwo, m.name, std::move(m.bytes));
        std::string script;
        // Only the model named kDemoScriptModel is also written out as a shape script.
        for (const DemoModel& model : demo_models()) {
            if (std::strcmp(model.member, kDemoScriptModel) != 0) continue;
            if (demo_model_script(model, &script, &error))
                demo_write_file(drive, kDemoScriptPath, {script.begin(), script.end()});
            else
                drive.errors.push_back("models: " + error);
        }
    } else {
        drive.errors.push_back("models: " + error);
    }
    RwCloseEngine();
    // Discards any error left over, so that it does not carry into later engine calls.
    RwTakeLastError();
}
