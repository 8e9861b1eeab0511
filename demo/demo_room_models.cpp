// The rooms' furniture and the laboratory's objects, modelled with the
// engine's modelling calls as the demo's other models are.
//
// Frames: an object for a wall stands with its back at x = 0, its front
// toward +x (into the room), centred on z = 0, from y = 0 up (a wall object
// "at a height" from its own origin). A floor object is centred on its
// origin with its front toward +x. A hanging object hangs down from y = 0.
//
// Tags: a part tagged 1000 takes a room's recolouring; doors of cupboards
// are parts tagged 10000 (hinged on their right edge) or 20000 (on their
// left), the pick-up spots; the laboratory's six objects carry 8887 to
// 8892 on their one clump.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "demo/demo_models.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"

namespace {

struct Colour {
    float r, g, b;
};

// The city palette's furniture colours.
constexpr Colour kWood = {0.55f, 0.35f, 0.19f};
constexpr Colour kDarkWood = {0.36f, 0.22f, 0.12f};
constexpr Colour kLightWood = {0.76f, 0.56f, 0.36f};
constexpr Colour kCream = {0.9f, 0.85f, 0.78f};
constexpr Colour kWhite = {0.95f, 0.95f, 0.95f};
constexpr Colour kMetal = {0.62f, 0.62f, 0.64f};
constexpr Colour kDark = {0.12f, 0.12f, 0.12f};
constexpr Colour kBrass = {1.0f, 1.0f, 0.333f};
constexpr Colour kRed = {0.75f, 0.18f, 0.14f};
constexpr Colour kBlue = {0.25f, 0.42f, 0.8f};
constexpr Colour kGreen = {0.28f, 0.6f, 0.28f};
constexpr Colour kLeaf = {0.2f, 0.5f, 0.2f};
constexpr Colour kTerracotta = {0.72f, 0.35f, 0.2f};
// The laboratory palette's.
constexpr Colour kSteel = {0.42f, 0.45f, 0.52f};
constexpr Colour kPale = {0.82f, 0.84f, 0.86f};
constexpr Colour kLabBlue = {0.3f, 0.45f, 0.8f};
constexpr Colour kOrange = {0.95f, 0.55f, 0.15f};
constexpr Colour kGold = {0.95f, 0.85f, 0.3f};
constexpr Colour kPink = {0.93f, 0.62f, 0.6f};

constexpr int32_t kRecolourPart = 1000;
constexpr int32_t kDoorHingedRight = 10000;
constexpr int32_t kDoorHingedLeft = 20000;

// ---- modelling helpers ----

// Facet lighting shows a box's faces apart; vertex lighting rounds curves.
void paint(Colour c, int sampling = 1) {
    RwSetTexture(nullptr);
    RwSetColor(c.r, c.g, c.b);
    RwSetSurface(0.45f, 0.55f, 0.05f);
    RwSetLightSampling(sampling);
}

void box(float x0, float y0, float z0, float x1, float y1, float z1) {
    RwTransformBegin();
    RwTranslate((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f);
    RwBlock(x1 - x0, y1 - y0, z1 - z0);
    RwTransformEnd();
}

// An upright tube from y to y + h, closed at the ends that are asked for.
void tube(float x, float y, float z, float h, float rb, float rt, int n, bool bottom, bool top) {
    RwTransformBegin();
    RwTranslate(x, y, z);
    RwCylinder(h, rb, rt, n);
    if (top) RwDisc(h, rt, n);
    if (bottom) {
        RwRotate(1.0f, 0.0f, 0.0f, 180.0f);
        RwDisc(0.0f, rb, n);
    }
    RwTransformEnd();
}

void ball(float x, float y, float z, float rx, float ry, float rz, int level) {
    RwTransformBegin();
    RwTranslate(x, y, z);
    RwScale(rx, ry, rz);
    RwSphere(1.0f, level);
    RwTransformEnd();
}

void cone(float x, float y, float z, float h, float r, int n) {
    RwTransformBegin();
    RwTranslate(x, y, z);
    RwCone(h, r, n);
    RwTransformEnd();
}

// A quad of the current clump turned to face along the normal.
void facing_quad(const float p[4][3], const float normal[3], const float uv[4][2] = nullptr) {
    int32_t index[4];
    for (int k = 0; k < 4; ++k)
        index[k] = uv != nullptr ? RwVertexExt(p[k][0], p[k][1], p[k][2], uv[k], nullptr) : RwVertex(p[k][0], p[k][1], p[k][2]);
    float a[3], b[3];
    for (int c = 0; c < 3; ++c) {
        a[c] = p[1][c] - p[0][c];
        b[c] = p[2][c] - p[0][c];
    }
    float n = (a[1] * b[2] - a[2] * b[1]) * normal[0] + (a[2] * b[0] - a[0] * b[2]) * normal[1] +
              (a[0] * b[1] - a[1] * b[0]) * normal[2];
    if (n < 0.0f) RwQuad(index[3], index[2], index[1], index[0]);
    else RwQuad(index[0], index[1], index[2], index[3]);
}

// A textured panel in the plane x = x, facing +x, the texture upright.
void front_panel(const char* texture, float x, float y0, float y1, float z0, float z1) {
    static const float kFront[3] = {1.0f, 0.0f, 0.0f};
    const float p[4][3] = {{x, y1, z1}, {x, y1, z0}, {x, y0, z0}, {x, y0, z1}};
    const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    RwSetTexture(texture);
    RwSetColor(1.0f, 1.0f, 1.0f);
    RwSetTextureModes(2);
    facing_quad(p, kFront, uv);
    RwSetTexture(nullptr);
}

// A textured panel in the plane y = y, facing +y, the texture's top
// toward -x.
void front_panel_up(const char* texture, float x0, float x1, float y, float z0, float z1) {
    static const float kUp[3] = {0.0f, 1.0f, 0.0f};
    const float p[4][3] = {{x0, y, z1}, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}};
    const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    RwSetTexture(texture);
    RwSetColor(1.0f, 1.0f, 1.0f);
    RwSetTextureModes(2);
    facing_quad(p, kUp, uv);
    RwSetTexture(nullptr);
}

// A part of its own (a door, a cushion): its origin at (x, y, z) of the
// enclosing object, its geometry made by the function in its own frame.
template <typename Build>
void part(float x, float y, float z, int32_t tag, Build build) {
    RwTransformBegin();
    RwTranslate(x, y, z);
    RwClumpBegin();
    RwSetTag(tag);
    build();
    RwClumpEnd(nullptr);
    RwTransformEnd();
}

// A cupboard door spanning z0 .. z1 and y0 .. y1 in the front at x = front,
// with a knob: a part whose origin is its hinge, on the edge at z0 (left)
// or at z1 (right), so that turning it about y swings it out into the room.
void cupboard_door(float front, float y0, float y1, float z0, float z1, bool hinge_left, Colour leaf) {
    float width = z1 - z0;
    float hinge = hinge_left ? z0 : z1;
    part(front, 0.0f, hinge, hinge_left ? kDoorHingedLeft : kDoorHingedRight, [&] {
        float a = hinge_left ? 0.0f : -width, b = hinge_left ? width : 0.0f;
        paint(leaf);
        box(-0.03f, y0, a + 0.005f, 0.0f, y1, b - 0.005f);
        paint(kBrass);
        float knob = hinge_left ? width - 0.06f : -width + 0.06f;
        box(0.0f, (y0 + y1) * 0.5f - 0.04f, knob - 0.015f, 0.03f, (y0 + y1) * 0.5f + 0.04f, knob + 0.015f);
    });
}

// An open carcass: back, sides, top and bottom, its inside lighter.
void carcass(float depth, float height, float half_width, Colour outside, Colour inside) {
    const float t = 0.03f;
    paint(outside);
    box(0.0f, 0.0f, -half_width, depth, t + 0.06f, half_width);                       // plinth and bottom
    box(0.0f, height - t, -half_width, depth, height, half_width);                     // top
    box(0.0f, 0.0f, -half_width, depth, height, -half_width + t);                      // sides
    box(0.0f, 0.0f, half_width - t, depth, height, half_width);
    paint(inside);
    box(0.0f, 0.09f, -half_width + t, t, height - t, half_width - t);                  // back
}

// ---- wall objects at floor level ----

// A wardrobe whose two doors hide pick-ups on its shelf.
void build_armadio() {
    carcass(0.6f, 2.1f, 0.6f, kWood, kLightWood);
    paint(kLightWood);
    box(0.03f, 0.98f, -0.57f, 0.57f, 1.0f, 0.57f);                                    // the shelf
    paint(kMetal);
    tube(0.3f, 1.7f, 0.0f, 0.01f, 0.015f, 0.015f, 6, false, false);
    cupboard_door(0.6f, 0.09f, 2.07f, -0.57f, 0.0f, true, kWood);
    cupboard_door(0.6f, 0.09f, 2.07f, 0.0f, 0.57f, false, kWood);
    paint(kDarkWood);
    box(0.0f, 2.07f, -0.62f, 0.63f, 2.12f, 0.62f);                                    // cornice
}

// A sideboard with two doors and a vase on top.
void build_credenza() {
    carcass(0.5f, 0.85f, 0.8f, kDarkWood, kLightWood);
    paint(kLightWood);
    box(0.03f, 0.38f, -0.77f, 0.47f, 0.4f, 0.77f);
    cupboard_door(0.5f, 0.09f, 0.82f, -0.77f, 0.0f, true, kDarkWood);
    cupboard_door(0.5f, 0.09f, 0.82f, 0.0f, 0.77f, false, kDarkWood);
    paint(kWood);
    box(0.0f, 0.85f, -0.83f, 0.53f, 0.88f, 0.83f);
    paint(kBlue, 2);
    tube(0.25f, 0.88f, 0.45f, 0.25f, 0.07f, 0.1f, 8, false, true);
    paint(kCream);
    box(0.1f, 0.88f, -0.5f, 0.35f, 0.93f, -0.2f);                                      // a tray
}

// A bookcase of five shelves with books of many colours.
void build_libreria() {
    const Colour kBooks[6] = {kRed, kBlue, kGreen, kCream, kDarkWood, {0.5f, 0.32f, 0.72f}};
    carcass(0.35f, 2.0f, 0.5f, kWood, kWood);
    for (int shelf = 0; shelf < 5; ++shelf) {
        float y = 0.09f + shelf * 0.38f;
        paint(kWood);
        if (shelf > 0) box(0.03f, y - 0.02f, -0.47f, 0.35f, y, 0.47f);
        float z = -0.45f;
        for (int k = 0; z < 0.4f; ++k) {
            float w = 0.03f + (k * 7 + shelf * 3) % 4 * 0.012f;
            float h = 0.22f + (k * 5 + shelf) % 3 * 0.04f;
            paint(kBooks[(k + shelf * 2) % 6]);
            box(0.06f, y, z, 0.3f, y + h, z + w);
            z += w + 0.006f;
        }
    }
}

// A kitchen counter: two cupboards, a hob and a sink.
void build_cucina() {
    carcass(0.6f, 0.88f, 1.2f, kCream, kWhite);
    paint(kWhite);
    box(0.03f, 0.42f, -1.17f, 0.57f, 0.44f, 1.17f);
    cupboard_door(0.6f, 0.09f, 0.85f, -1.17f, -0.6f, true, kCream);
    cupboard_door(0.6f, 0.09f, 0.85f, -0.6f, 0.0f, false, kCream);
    cupboard_door(0.6f, 0.09f, 0.85f, 0.0f, 0.6f, true, kCream);
    cupboard_door(0.6f, 0.09f, 0.85f, 0.6f, 1.17f, false, kCream);
    paint(kMetal);
    box(0.0f, 0.88f, -1.22f, 0.63f, 0.92f, 1.22f);                                    // worktop
    paint(kDark);
    box(0.1f, 0.92f, -1.0f, 0.5f, 0.93f, -0.4f);                                       // hob
    paint(kMetal, 2);
    for (int k = 0; k < 4; ++k) tube(0.2f + (k / 2) * 0.2f, 0.93f, -0.85f + (k % 2) * 0.3f, 0.01f, 0.07f, 0.07f, 10, false, true);
    paint(kWhite);
    box(0.12f, 0.9f, 0.3f, 0.5f, 0.93f, 0.8f);                                         // sink rim
    paint(kMetal);
    tube(0.08f, 0.92f, 0.55f, 0.3f, 0.015f, 0.015f, 6, false, true);
    box(0.08f, 1.2f, 0.535f, 0.25f, 1.22f, 0.565f);
    // Wall tiles behind.
    paint(kWhite);
    box(0.0f, 0.92f, -1.2f, 0.02f, 1.5f, 1.2f);
}

// A fireplace of brick-red stone with a fire inside.
void build_camino() {
    paint(kTerracotta);
    box(0.0f, 0.0f, -0.8f, 0.45f, 1.15f, -0.45f);
    box(0.0f, 0.0f, 0.45f, 0.45f, 1.15f, 0.8f);
    box(0.0f, 0.85f, -0.45f, 0.45f, 1.15f, 0.45f);
    paint(kCream);
    box(0.0f, 1.15f, -0.9f, 0.55f, 1.22f, 0.9f);                                       // mantel
    paint(kDark);
    box(0.0f, 0.0f, -0.45f, 0.3f, 0.85f, 0.45f);                                       // the opening
    paint({0.95f, 0.45f, 0.1f}, 2);
    cone(0.38f, 0.05f, -0.12f, 0.35f, 0.12f, 6);
    cone(0.38f, 0.05f, 0.1f, 0.45f, 0.14f, 6);
    paint({1.0f, 0.85f, 0.3f}, 2);
    cone(0.4f, 0.05f, 0.0f, 0.25f, 0.08f, 6);
    paint(kDarkWood);
    box(0.32f, 0.02f, -0.25f, 0.42f, 0.08f, 0.25f);                                    // logs
    // A clock and two candlesticks on the mantel.
    paint(kBrass, 2);
    tube(0.3f, 1.22f, -0.6f, 0.25f, 0.03f, 0.02f, 6, false, true);
    tube(0.3f, 1.22f, 0.6f, 0.25f, 0.03f, 0.02f, 6, false, true);
}

// A bedside table with a door and a small lamp.
void build_comodino() {
    carcass(0.42f, 0.55f, 0.24f, kWood, kLightWood);
    paint(kLightWood);
    box(0.03f, 0.25f, -0.21f, 0.39f, 0.27f, 0.21f);
    cupboard_door(0.42f, 0.09f, 0.52f, -0.21f, 0.21f, true, kWood);
    paint(kBrass, 2);
    tube(0.2f, 0.55f, 0.0f, 0.25f, 0.06f, 0.015f, 8, false, false);
    paint(kCream, 2);
    tube(0.2f, 0.75f, 0.0f, 0.18f, 0.14f, 0.08f, 10, false, false);
}

// A washbasin on its pedestal, a mirror above.
void build_lavabo() {
    paint(kWhite, 2);
    tube(0.25f, 0.0f, 0.0f, 0.7f, 0.12f, 0.08f, 10, false, false);
    paint(kWhite);
    box(0.0f, 0.7f, -0.3f, 0.5f, 0.85f, 0.3f);
    paint({0.55f, 0.75f, 0.85f});
    box(0.08f, 0.85f, -0.22f, 0.42f, 0.851f, 0.22f);
    paint(kMetal);
    tube(0.05f, 0.85f, 0.0f, 0.15f, 0.015f, 0.015f, 6, false, true);
    paint(kMetal);
    box(0.0f, 1.3f, -0.32f, 0.03f, 2.0f, 0.32f);
    paint({0.7f, 0.82f, 0.88f});
    box(0.03f, 1.34f, -0.28f, 0.035f, 1.96f, 0.28f);
}

// A fridge whose door hides a pick-up.
void build_frigo() {
    carcass(0.62f, 1.8f, 0.35f, kWhite, kWhite);
    paint(kCream);
    box(0.03f, 0.9f, -0.32f, 0.59f, 0.92f, 0.32f);
    cupboard_door(0.62f, 0.09f, 1.77f, -0.32f, 0.32f, true, kWhite);
}

// ---- wall objects at a height ----

// A shelf with a plant pot, books and a small box.
void build_mensola() {
    paint(kWood);
    box(0.0f, -0.03f, -0.5f, 0.25f, 0.0f, 0.5f);
    paint(kTerracotta, 2);
    tube(0.12f, 0.0f, -0.3f, 0.12f, 0.06f, 0.08f, 8, false, false);
    paint(kLeaf, 2);
    ball(0.12f, 0.18f, -0.3f, 0.1f, 0.09f, 0.1f, 1);
    paint(kRed);
    box(0.03f, 0.0f, 0.0f, 0.22f, 0.22f, 0.04f);
    paint(kBlue);
    box(0.03f, 0.0f, 0.045f, 0.22f, 0.2f, 0.085f);
    paint(kCream);
    box(0.05f, 0.0f, 0.25f, 0.2f, 0.08f, 0.4f);
}

// A mirror in a gilded frame.
void build_specchio() {
    paint(kBrass);
    box(0.0f, 0.0f, -0.45f, 0.04f, 1.0f, 0.45f);
    paint({0.72f, 0.82f, 0.9f});
    box(0.04f, 0.05f, -0.4f, 0.045f, 0.95f, 0.4f);
}

// A round clock face with its hands at ten past ten.
void build_orologio() {
    paint(kDarkWood, 2);
    RwTransformBegin();
    RwRotate(0.0f, 0.0f, 1.0f, -90.0f);
    tube(0.0f, 0.0f, 0.0f, 0.04f, 0.2f, 0.2f, 16, false, true);
    RwTransformEnd();
    paint(kCream);
    RwTransformBegin();
    RwTranslate(0.041f, 0.0f, 0.0f);
    RwRotate(0.0f, 0.0f, 1.0f, -90.0f);
    RwDisc(0.0f, 0.17f, 16);
    RwTransformEnd();
    paint(kDark);
    box(0.042f, -0.01f, -0.01f, 0.046f, 0.13f, 0.01f);
    RwTransformBegin();
    RwTranslate(0.044f, 0.0f, 0.0f);
    RwRotate(1.0f, 0.0f, 0.0f, 60.0f);
    box(-0.002f, -0.008f, 0.0f, 0.002f, 0.008f, 0.1f);
    RwTransformEnd();
}

// A wall cabinet with one door.
void build_pensile() {
    carcass(0.35f, 0.6f, 0.4f, kCream, kWhite);
    cupboard_door(0.35f, 0.09f, 0.57f, -0.37f, 0.37f, true, kCream);
}

// ---- floor objects ----

void table_legs(float half_x, float half_z, float height, float leg) {
    for (int k = 0; k < 4; ++k) {
        float x = (k & 1 ? half_x : -half_x), z = (k & 2 ? half_z : -half_z);
        box(x - leg, 0.0f, z - leg, x + leg, height, z + leg);
    }
}

void build_tavolo() {
    paint(kWood);
    box(-0.45f, 0.72f, -0.8f, 0.45f, 0.77f, 0.8f);
    paint(kDarkWood);
    table_legs(0.38f, 0.72f, 0.72f, 0.03f);
    box(-0.4f, 0.62f, -0.74f, 0.4f, 0.72f, -0.72f);
    box(-0.4f, 0.62f, 0.72f, 0.4f, 0.72f, 0.74f);
    paint(kBlue, 2);
    tube(0.0f, 0.77f, 0.0f, 0.2f, 0.06f, 0.09f, 8, false, true);
    paint(kRed, 2);
    ball(0.0f, 1.0f, 0.0f, 0.07f, 0.05f, 0.07f, 1);
}

void build_sedia() {
    paint(kDarkWood);
    table_legs(0.19f, 0.19f, 0.45f, 0.02f);
    box(-0.21f, 0.45f, -0.21f, -0.17f, 0.95f, -0.17f);
    box(-0.21f, 0.45f, 0.17f, -0.17f, 0.95f, 0.21f);
    box(-0.22f, 0.78f, -0.2f, -0.18f, 0.92f, 0.2f);
    part(0.0f, 0.45f, 0.0f, kRecolourPart, [] {
        paint(kGreen);
        box(-0.21f, 0.0f, -0.21f, 0.21f, 0.06f, 0.21f);
    });
}

// A sofa whose cushions take the room's colour.
void build_divano() {
    paint(kDarkWood);
    table_legs(0.38f, 0.95f, 0.1f, 0.03f);
    part(0.0f, 0.1f, 0.0f, kRecolourPart, [] {
        paint(kGreen);
        box(-0.45f, 0.0f, -1.05f, 0.45f, 0.3f, 1.05f);                                 // base
        box(-0.45f, 0.3f, -1.05f, -0.25f, 0.85f, 1.05f);                               // back
        box(-0.45f, 0.3f, -1.05f, 0.45f, 0.55f, -0.88f);                               // arms
        box(-0.45f, 0.3f, 0.88f, 0.45f, 0.55f, 1.05f);
        box(-0.25f, 0.3f, -0.87f, 0.42f, 0.42f, -0.01f);                               // seat cushions
        box(-0.25f, 0.3f, 0.01f, 0.42f, 0.42f, 0.87f);
    });
    paint(kCream);
    box(-0.25f, 0.52f, -0.75f, -0.1f, 0.8f, -0.4f);                                    // a pillow
}

void build_poltrona() {
    paint(kDarkWood);
    table_legs(0.33f, 0.33f, 0.1f, 0.03f);
    part(0.0f, 0.1f, 0.0f, kRecolourPart, [] {
        paint(kGreen);
        box(-0.4f, 0.0f, -0.42f, 0.4f, 0.3f, 0.42f);
        box(-0.4f, 0.3f, -0.42f, -0.22f, 0.9f, 0.42f);
        box(-0.4f, 0.3f, -0.42f, 0.4f, 0.55f, -0.28f);
        box(-0.4f, 0.3f, 0.28f, 0.4f, 0.55f, 0.42f);
        box(-0.22f, 0.3f, -0.27f, 0.38f, 0.42f, 0.27f);
    });
}

// A double bed, its head toward -x, its cover taking the room's colour.
void build_letto() {
    paint(kWood);
    box(-1.05f, 0.0f, -0.8f, 0.95f, 0.35f, 0.8f);                                      // frame
    box(-1.1f, 0.0f, -0.82f, -1.0f, 1.1f, 0.82f);                                      // headboard
    box(0.95f, 0.0f, -0.82f, 1.02f, 0.55f, 0.82f);                                     // footboard
    paint(kWhite);
    box(-1.0f, 0.35f, -0.76f, 0.93f, 0.5f, 0.76f);                                     // mattress
    box(-0.98f, 0.5f, -0.68f, -0.68f, 0.62f, -0.06f);                                  // pillows
    box(-0.98f, 0.5f, 0.06f, -0.68f, 0.62f, 0.68f);
    part(0.0f, 0.0f, 0.0f, kRecolourPart, [] {
        paint(kBlue);
        box(-0.6f, 0.5f, -0.79f, 0.96f, 0.56f, 0.79f);                                 // the cover
        box(0.93f, 0.3f, -0.79f, 0.96f, 0.5f, 0.79f);
    });
}

void build_pianta() {
    paint(kTerracotta, 2);
    tube(0.0f, 0.0f, 0.0f, 0.4f, 0.16f, 0.22f, 10, true, false);
    paint(kDarkWood);
    RwDisc(0.36f, 0.2f, 10);
    paint(kDarkWood, 2);
    tube(0.0f, 0.36f, 0.0f, 0.5f, 0.03f, 0.02f, 6, false, false);
    paint(kLeaf, 2);
    ball(0.0f, 1.05f, 0.0f, 0.32f, 0.3f, 0.32f, 2);
    paint(kGreen, 2);
    ball(0.12f, 1.28f, 0.05f, 0.2f, 0.18f, 0.2f, 1);
    ball(-0.1f, 0.9f, -0.12f, 0.2f, 0.16f, 0.2f, 1);
}

// A low table with books and a bowl.
void build_tavolino() {
    paint(kLightWood);
    box(-0.35f, 0.38f, -0.6f, 0.35f, 0.42f, 0.6f);
    paint(kWood);
    table_legs(0.3f, 0.54f, 0.38f, 0.025f);
    box(-0.3f, 0.1f, -0.55f, 0.3f, 0.12f, 0.55f);
    paint(kRed);
    box(-0.15f, 0.42f, -0.4f, 0.1f, 0.45f, -0.2f);
    paint(kBlue);
    box(-0.13f, 0.45f, -0.38f, 0.08f, 0.48f, -0.22f);
    paint(kCream, 2);
    tube(0.05f, 0.42f, 0.25f, 0.08f, 0.06f, 0.12f, 10, true, false);
}

// A standing lamp.
void build_lampada() {
    paint(kDark, 2);
    tube(0.0f, 0.0f, 0.0f, 0.03f, 0.18f, 0.18f, 10, false, true);
    paint(kBrass, 2);
    tube(0.0f, 0.03f, 0.0f, 1.4f, 0.015f, 0.015f, 6, false, false);
    paint(kCream, 2);
    tube(0.0f, 1.35f, 0.0f, 0.3f, 0.25f, 0.14f, 12, false, false);
}

// A bath, its long side along z.
void build_vasca() {
    paint(kWhite);
    box(-0.38f, 0.0f, -0.85f, 0.38f, 0.55f, -0.78f);
    box(-0.38f, 0.0f, 0.78f, 0.38f, 0.55f, 0.85f);
    box(-0.38f, 0.0f, -0.78f, -0.31f, 0.55f, 0.78f);
    box(0.31f, 0.0f, -0.78f, 0.38f, 0.55f, 0.78f);
    box(-0.31f, 0.0f, -0.78f, 0.31f, 0.1f, 0.78f);
    paint({0.5f, 0.75f, 0.85f});
    box(-0.31f, 0.1f, -0.78f, 0.31f, 0.4f, 0.78f);                                     // water
    paint(kMetal);
    tube(0.0f, 0.55f, -0.82f, 0.25f, 0.015f, 0.015f, 6, false, true);
}

// A gallery's padded seat, square and low, on a plinth.
void build_pouf() {
    paint(kDarkWood);
    box(-0.25f, 0.0f, -0.25f, 0.25f, 0.08f, 0.25f);
    paint(kBlue);
    box(-0.24f, 0.08f, -0.24f, 0.24f, 0.38f, 0.24f);
    paint(kBlue, 2);
    box(-0.22f, 0.38f, -0.22f, 0.22f, 0.44f, 0.22f);
}

// A writing desk with a drawer, a lamp and papers.
void build_scrivania() {
    paint(kWood);
    box(-0.35f, 0.72f, -0.7f, 0.35f, 0.76f, 0.7f);
    box(-0.35f, 0.0f, 0.2f, 0.35f, 0.72f, 0.68f);
    paint(kDarkWood);
    table_legs(0.32f, 0.66f, 0.72f, 0.025f);
    part(0.0f, 0.0f, 0.44f, 30000, [] {
        paint(kWood);
        box(0.35f, 0.5f, -0.22f, 0.37f, 0.68f, 0.22f);
        paint(kBrass);
        box(0.37f, 0.57f, -0.04f, 0.39f, 0.61f, 0.04f);
    });
    paint(kWhite);
    box(-0.1f, 0.76f, -0.4f, 0.15f, 0.77f, -0.1f);
    paint(kGreen, 2);
    tube(-0.2f, 0.76f, 0.45f, 0.35f, 0.02f, 0.02f, 6, false, false);
    tube(-0.2f, 1.05f, 0.45f, 0.1f, 0.14f, 0.08f, 10, false, true);
}

// ---- hanging ----

// A chandelier: a brass ball with five candle cups.
void build_lampadario() {
    paint(kBrass, 2);
    tube(0.0f, -0.12f, 0.0f, 0.12f, 0.01f, 0.01f, 6, false, false);
    ball(0.0f, -0.16f, 0.0f, 0.06f, 0.06f, 0.06f, 1);
    for (int k = 0; k < 5; ++k) {
        float a = static_cast<float>(k) * 1.2566f;
        float x = 0.22f * std::cos(a), z = 0.22f * std::sin(a);
        box(x * 0.5f - 0.01f, -0.2f, z * 0.5f - 0.01f, x * 0.5f + 0.01f, -0.18f, z * 0.5f + 0.01f);
        tube(x, -0.22f, z, 0.04f, 0.03f, 0.04f, 6, true, false);
        paint(kWhite, 2);
        tube(x, -0.18f, z, 0.08f, 0.012f, 0.012f, 5, false, true);
        paint(kBrass, 2);
    }
}

// A flat glass dome under the ceiling.
void build_plafoniera() {
    paint(kWhite, 2);
    tube(0.0f, -0.12f, 0.0f, 0.12f, 0.3f, 0.33f, 14, true, false);
    paint(kBrass, 2);
    tube(0.0f, -0.13f, 0.0f, 0.01f, 0.06f, 0.06f, 8, true, false);
}

// ---- the laboratory ----

// Vertices made one by one, kept to turn polygons over them the right way.
struct Mesh {
    std::vector<std::array<float, 3>> points;   // by vertex index - 1 of this mesh's first
    int32_t first = 0;

    int32_t add(float x, float y, float z) {
        int32_t index = RwVertex(x, y, z);
        if (first == 0) first = index;
        points.push_back({x, y, z});
        return index;
    }
    // A polygon over the vertices, its order turned to face along normal.
    void face(std::vector<int32_t> index, float nx, float ny, float nz) const {
        float n[3] = {0.0f, 0.0f, 0.0f};
        for (size_t k = 0; k < index.size(); ++k) {
            const auto& a = points[static_cast<size_t>(index[k] - first)];
            const auto& b = points[static_cast<size_t>(index[(k + 1) % index.size()] - first)];
            n[0] += (a[1] - b[1]) * (a[2] + b[2]);
            n[1] += (a[2] - b[2]) * (a[0] + b[0]);
            n[2] += (a[0] - b[0]) * (a[1] + b[1]);
        }
        if (n[0] * nx + n[1] * ny + n[2] * nz < 0.0f) std::reverse(index.begin(), index.end());
        RwPolygon(static_cast<int32_t>(index.size()), index.data());
    }
};

// The iris door (8887): a square frame round an octagonal opening closed by
// eight steel petals. Vertices 1..56 make the frame, the passage behind it
// and four warning lamps; vertices 57..80 the petals, three each: two on
// the opening's rim and last the tip, in the middle while the door is
// closed, which the door's animation moves outward.
void build_iride() {
    RwSetTag(8887);
    constexpr float kOuter = 1.9f, kRim = 1.6f, kSide = 0.663f;
    constexpr float kFront = 0.25f, kBack = 0.0f, kPassage = 0.04f, kPetals = 0.15f;
    // The opening's rim as (y, z), from the bottom round.
    const float rim[8][2] = {{-kRim, -kSide}, {-kRim, kSide}, {-kSide, kRim}, {kSide, kRim},
                             {kRim, kSide},   {kRim, -kSide}, {kSide, -kRim}, {-kSide, -kRim}};
    const float corners[4][2] = {{-kOuter, -kOuter}, {-kOuter, kOuter}, {kOuter, kOuter}, {kOuter, -kOuter}};
    Mesh m;
    int32_t outer_front[4], inner_front[8], outer_back[4], inner_back[8];
    for (int k = 0; k < 4; ++k) outer_front[k] = m.add(kFront, corners[k][0], corners[k][1]);   // 1..4
    for (int k = 0; k < 8; ++k) inner_front[k] = m.add(kFront, rim[k][0], rim[k][1]);           // 5..12
    for (int k = 0; k < 4; ++k) outer_back[k] = m.add(kBack, corners[k][0], corners[k][1]);     // 13..16
    for (int k = 0; k < 8; ++k) inner_back[k] = m.add(kPassage, rim[k][0], rim[k][1]);         // 17..24

    paint(kSteel);
    for (int s = 0; s < 4; ++s) {
        int next = (s + 1) % 4;
        m.face({outer_front[s], outer_front[next], inner_front[2 * s + 1], inner_front[2 * s]}, 1, 0, 0);
        m.face({outer_front[next], inner_front[(2 * s + 2) % 8], inner_front[2 * s + 1]}, 1, 0, 0);
    }
    paint({0.3f, 0.32f, 0.38f});
    const float outward[4][3] = {{0, -1, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, -1}};
    for (int s = 0; s < 4; ++s) {
        int next = (s + 1) % 4;
        m.face({outer_front[s], outer_front[next], outer_back[next], outer_back[s]}, outward[s][0], outward[s][1],
               outward[s][2]);
    }
    paint({0.55f, 0.57f, 0.62f});
    for (int k = 0; k < 8; ++k) {
        int next = (k + 1) % 8;
        float my = (rim[k][0] + rim[next][0]) * 0.5f, mz = (rim[k][1] + rim[next][1]) * 0.5f;
        m.face({inner_front[k], inner_front[next], inner_back[next], inner_back[k]}, 0, -my, -mz);
    }
    paint({0.03f, 0.03f, 0.08f});
    m.face({inner_back[0], inner_back[1], inner_back[2], inner_back[3], inner_back[4], inner_back[5], inner_back[6],
            inner_back[7]},
           1, 0, 0);

    // Warning lamps at the frame's corners: 25..56.
    paint(kOrange);
    for (const auto& c : corners) {
        float cy = c[0] * 0.9f, cz = c[1] * 0.9f;
        int32_t v[8];
        for (int k = 0; k < 8; ++k)
            v[k] = m.add(k & 1 ? kFront + 0.1f : kFront, cy + (k & 2 ? 0.1f : -0.1f), cz + (k & 4 ? 0.1f : -0.1f));
        m.face({v[0], v[2], v[6], v[4]}, -1, 0, 0);
        m.face({v[1], v[3], v[7], v[5]}, 1, 0, 0);
        m.face({v[0], v[1], v[5], v[4]}, 0, -1, 0);
        m.face({v[2], v[3], v[7], v[6]}, 0, 1, 0);
        m.face({v[0], v[1], v[3], v[2]}, 0, 0, -1);
        m.face({v[4], v[5], v[7], v[6]}, 0, 0, 1);
    }

    // The petals: 57..80, from the one toward the lower left round.
    for (int k = 0; k < 8; ++k) {
        const float* a = rim[(k + 7) % 8];
        const float* b = rim[k];
        paint(k % 2 == 0 ? Colour{0.55f, 0.6f, 0.7f} : Colour{0.42f, 0.47f, 0.57f});
        int32_t p = m.add(kPetals, a[0], a[1]);
        int32_t q = m.add(kPetals, b[0], b[1]);
        int32_t tip = m.add(kPetals, 0.0f, 0.0f);
        m.face({p, q, tip}, 1, 0, 0);
    }
}

// The simulator (8888): a console with its control desk and a big screen.
void build_simulatore() {
    RwSetTag(8888);
    paint(kSteel);
    box(0.0f, 0.0f, -1.0f, 0.7f, 0.8f, 1.0f);
    paint({0.3f, 0.32f, 0.38f});
    box(0.0f, 0.95f, -1.0f, 0.2f, 2.35f, 1.0f);                                       // screen housing
    box(0.0f, 0.8f, -0.2f, 0.15f, 0.95f, 0.2f);
    // The sloping desk with its buttons.
    RwTransformBegin();
    RwTranslate(0.7f, 0.8f, 0.0f);
    RwRotate(0.0f, 0.0f, 1.0f, 20.0f);
    paint(kSteel);
    box(-0.6f, 0.0f, -0.95f, 0.0f, 0.05f, 0.95f);
    front_panel_up("pannello", -0.58f, -0.02f, 0.051f, -0.9f, 0.9f);
    RwTransformEnd();
    front_panel("schermo", 0.201f, 1.05f, 2.25f, -0.9f, 0.9f);
    paint(kOrange);
    box(0.1f, 2.35f, -0.05f, 0.15f, 2.45f, 0.05f);
}

// The practice object (8889): a brain on a pedestal.
void build_pratica() {
    RwSetTag(8889);
    paint(kPale);
    box(-0.35f, 0.0f, -0.35f, 0.35f, 0.1f, 0.35f);
    paint(kPale, 2);
    tube(0.0f, 0.1f, 0.0f, 0.9f, 0.22f, 0.18f, 12, false, false);
    paint(kLabBlue, 2);
    tube(0.0f, 1.0f, 0.0f, 0.05f, 0.3f, 0.3f, 14, true, true);
    // The brain, its front toward +x: two halves, the cerebellum below
    // the back, the stem, and folds over the top.
    paint(kPink, 2);
    ball(0.0f, 1.33f, -0.11f, 0.38f, 0.26f, 0.18f, 3);
    ball(0.0f, 1.33f, 0.11f, 0.38f, 0.26f, 0.18f, 3);
    ball(-0.22f, 1.17f, 0.0f, 0.15f, 0.1f, 0.2f, 2);
    paint({0.8f, 0.5f, 0.48f}, 2);
    tube(-0.1f, 1.05f, 0.0f, 0.14f, 0.05f, 0.06f, 8, false, false);
    paint({0.78f, 0.45f, 0.45f});
    for (int k = 0; k < 6; ++k) {
        float x = -0.28f + k * 0.11f;
        for (float z : {-0.11f, 0.11f}) {
            RwTransformBegin();
            RwTranslate(x, 1.33f + 0.25f * std::sqrt(std::max(0.0f, 1.0f - x * x / 0.15f)), z);
            RwRotate(0.0f, 0.0f, 1.0f, -x * 120.0f);
            box(-0.012f, -0.03f, -0.12f, 0.012f, 0.01f, 0.12f);
            RwTransformEnd();
        }
    }
}

// The register (8890): an open book on a lectern.
void build_registro() {
    RwSetTag(8890);
    paint(kDarkWood);
    box(-0.3f, 0.0f, -0.3f, 0.3f, 0.05f, 0.3f);
    box(-0.07f, 0.05f, -0.07f, 0.07f, 1.0f, 0.07f);
    RwTransformBegin();
    RwTranslate(0.0f, 1.05f, 0.0f);
    RwRotate(0.0f, 0.0f, 1.0f, 25.0f);
    paint(kWood);
    box(-0.3f, -0.04f, -0.4f, 0.3f, 0.0f, 0.4f);
    paint(kRed);
    box(-0.26f, 0.0f, -0.36f, 0.26f, 0.02f, 0.36f);                                   // the cover
    paint(kWhite);
    RwTransformBegin();
    RwRotate(1.0f, 0.0f, 0.0f, 6.0f);
    box(-0.24f, 0.02f, 0.005f, 0.24f, 0.05f, 0.34f);
    RwTransformEnd();
    RwTransformBegin();
    RwRotate(1.0f, 0.0f, 0.0f, -6.0f);
    box(-0.24f, 0.02f, -0.34f, 0.24f, 0.05f, -0.005f);
    RwTransformEnd();
    paint(kDark);
    for (int k = 0; k < 5; ++k) {
        box(-0.18f + k * 0.08f, 0.051f, 0.05f, -0.16f + k * 0.08f, 0.056f, 0.3f);
        box(-0.18f + k * 0.08f, 0.051f, -0.3f, -0.16f + k * 0.08f, 0.056f, -0.05f);
    }
    RwTransformEnd();
}

// The hall of fame (8891): a golden cup with a star on a red pedestal.
void build_gloria() {
    RwSetTag(8891);
    paint(kRed);
    box(-0.3f, 0.0f, -0.3f, 0.3f, 1.0f, 0.3f);
    paint(kGold);
    box(-0.32f, 0.95f, -0.32f, 0.32f, 1.0f, 0.32f);
    paint(kGold, 2);
    tube(0.0f, 1.0f, 0.0f, 0.06f, 0.14f, 0.12f, 12, false, true);
    tube(0.0f, 1.06f, 0.0f, 0.18f, 0.03f, 0.03f, 8, false, false);
    tube(0.0f, 1.24f, 0.0f, 0.3f, 0.05f, 0.2f, 14, true, false);
    paint(kGold);
    for (float z : {-0.24f, 0.24f}) {
        box(-0.02f, 1.3f, z - 0.02f, 0.02f, 1.48f, z + 0.02f);
        box(-0.02f, 1.46f, (z < 0 ? z : 0.16f), 0.02f, 1.5f, (z < 0 ? -0.16f : z));
    }
    // A star above the cup.
    paint({1.0f, 0.95f, 0.5f});
    for (int k = 0; k < 5; ++k) {
        RwTransformBegin();
        RwTranslate(0.0f, 1.75f, 0.0f);
        RwRotate(1.0f, 0.0f, 0.0f, k * 72.0f);
        RwRotate(0.0f, 0.0f, 1.0f, 90.0f);
        cone(0.0f, 0.0f, 0.0f, 0.16f, 0.05f, 4);
        RwTransformEnd();
    }
}

// The patients (8892): a hospital bed with a drip stand.
void build_pazienti() {
    RwSetTag(8892);
    paint(kPale);
    for (int k = 0; k < 4; ++k) tube(k & 1 ? 0.4f : -0.4f, 0.0f, k & 2 ? 0.95f : -0.95f, 0.45f, 0.03f, 0.03f, 6, false, false);
    box(-0.45f, 0.45f, -1.0f, 0.45f, 0.5f, 1.0f);
    paint(kWhite);
    box(-0.42f, 0.5f, -0.97f, 0.42f, 0.62f, 0.97f);
    box(-0.3f, 0.62f, -0.95f, 0.3f, 0.72f, -0.65f);                                    // pillow
    paint(kLabBlue);
    box(-0.44f, 0.62f, -0.55f, 0.44f, 0.67f, 0.99f);                                   // blanket
    box(-0.45f, 0.45f, -0.55f, -0.44f, 0.67f, 0.99f);
    paint(kPale, 2);
    tube(-0.4f, 0.5f, -1.0f, 0.6f, 0.02f, 0.02f, 6, false, true);                      // head rails
    tube(0.4f, 0.5f, -1.0f, 0.6f, 0.02f, 0.02f, 6, false, true);
    paint(kPale);
    box(-0.42f, 0.85f, -1.02f, 0.42f, 1.1f, -0.99f);
    box(-0.42f, 0.5f, 0.99f, 0.42f, 0.85f, 1.02f);
    // The drip stand.
    paint(kMetal, 2);
    tube(0.7f, 0.0f, -0.9f, 1.8f, 0.015f, 0.015f, 6, false, true);
    tube(0.7f, 0.0f, -0.9f, 0.02f, 0.2f, 0.2f, 8, false, true);
    paint({0.75f, 0.85f, 0.95f}, 2);
    ball(0.7f, 1.65f, -0.9f, 0.06f, 0.1f, 0.04f, 1);
}

// A laboratory bench with flasks and a microscope.
void build_banco() {
    paint(kPale);
    box(0.0f, 0.0f, -1.2f, 0.75f, 0.85f, 1.2f);
    paint(kSteel);
    for (int k = 0; k < 4; ++k) box(0.75f, 0.1f, -1.15f + k * 0.6f, 0.76f, 0.8f, -0.6f + k * 0.6f);
    paint(kWhite);
    box(0.0f, 0.85f, -1.25f, 0.8f, 0.9f, 1.25f);
    paint(kLabBlue, 2);
    tube(0.4f, 0.9f, -0.9f, 0.1f, 0.12f, 0.05f, 10, false, false);
    tube(0.4f, 1.0f, -0.9f, 0.12f, 0.03f, 0.03f, 6, false, true);
    paint({0.35f, 0.7f, 0.35f}, 2);
    tube(0.3f, 0.9f, -0.5f, 0.25f, 0.05f, 0.05f, 8, false, true);
    paint(kOrange, 2);
    ball(0.5f, 0.98f, -0.35f, 0.08f, 0.08f, 0.08f, 2);
    tube(0.5f, 1.05f, -0.35f, 0.1f, 0.025f, 0.025f, 6, false, true);
    paint(kDark);
    box(0.3f, 0.9f, 0.4f, 0.55f, 0.93f, 0.65f);                                        // microscope
    box(0.35f, 0.93f, 0.48f, 0.4f, 1.2f, 0.57f);
    RwTransformBegin();
    RwTranslate(0.45f, 1.2f, 0.52f);
    RwRotate(0.0f, 0.0f, 1.0f, -30.0f);
    tube(0.0f, -0.1f, 0.0f, 0.2f, 0.03f, 0.025f, 8, false, true);
    RwTransformEnd();
    paint(kSteel);
    box(0.05f, 0.9f, 0.8f, 0.35f, 1.3f, 1.2f);                                          // a monitor
    front_panel("schermo", 0.351f, 0.95f, 1.25f, 0.84f, 1.16f);
}

// A wall shelf of jars.
void build_scaffale() {
    const Colour kJars[4] = {kOrange, kLabBlue, {0.35f, 0.7f, 0.35f}, {0.85f, 0.2f, 0.15f}};
    paint(kSteel);
    box(0.0f, -0.03f, -0.9f, 0.3f, 0.0f, 0.9f);
    box(0.0f, 0.45f, -0.9f, 0.3f, 0.48f, 0.9f);
    for (int k = 0; k < 8; ++k) {
        paint(kJars[k % 4], 2);
        float z = -0.75f + k * 0.21f;
        float y = k % 2 ? 0.48f : 0.0f;
        tube(0.15f, y, z, 0.2f + (k % 3) * 0.04f, 0.06f, 0.06f, 8, false, true);
    }
}

// A long lamp on two rods.
void build_lampada_lab() {
    paint(kMetal);
    box(-0.01f, -0.3f, -0.55f, 0.01f, 0.0f, -0.53f);
    box(-0.01f, -0.3f, 0.53f, 0.01f, 0.0f, 0.55f);
    paint(kSteel);
    box(-0.12f, -0.36f, -0.65f, 0.12f, -0.3f, 0.65f);
    paint({1.0f, 1.0f, 0.95f});
    box(-0.09f, -0.37f, -0.6f, 0.09f, -0.36f, 0.6f);
}

}  // namespace

std::vector<DemoModel> demo_room_models() {
    return {
        {"armadio.rwo", build_armadio},     {"credenza.rwo", build_credenza}, {"librer.rwo", build_libreria},
        {"cucina.rwo", build_cucina},       {"camino.rwo", build_camino},     {"comodino.rwo", build_comodino},
        {"lavabo.rwo", build_lavabo},       {"frigo.rwo", build_frigo},       {"mensola.rwo", build_mensola},
        {"specchio.rwo", build_specchio},   {"orologio.rwo", build_orologio}, {"pensile.rwo", build_pensile},
        {"tavolo.rwo", build_tavolo},       {"sedia.rwo", build_sedia},       {"divano.rwo", build_divano},
        {"poltrona.rwo", build_poltrona},   {"letto.rwo", build_letto},       {"pianta.rwo", build_pianta},
        {"tavolino.rwo", build_tavolino},   {"lampada.rwo", build_lampada},   {"vasca.rwo", build_vasca},
        {"pouf.rwo", build_pouf}, {"scrivan.rwo", build_scrivania}, {"lampadar.rwo", build_lampadario},
        {"plafon.rwo", build_plafoniera},   {"iride.rwo", build_iride},       {"simulat.rwo", build_simulatore},
        {"pratica.rwo", build_pratica},     {"registro.rwo", build_registro}, {"gloria.rwo", build_gloria},
        {"pazienti.rwo", build_pazienti},   {"banco.rwo", build_banco},       {"scaffale.rwo", build_scaffale},
        {"lampalab.rwo", build_lampada_lab},
    };
}
