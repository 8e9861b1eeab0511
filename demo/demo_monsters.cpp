#include "demo/demo_monsters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "demo/demo_models.h"
#include "demo/demo_noise.h"
#include "demo/demo_palettes.h"
#include "drivers/rez8/rez8_driver.h"
#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_primitive.h"
#include "engine/files/rw_stream.h"
#include "game/shell/archives.h"
#include "game/shell/standard_colours.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kSize = kRez8TextureSize;
const char* const kFrameFiles[kDemoMonsterKinds] = {"ragno.rwv", "serpe.rwv", "libel.rwv"};

enum Ramp { kGrey = 0, kBlue = 1, kCyan = 2, kGreen = 3, kOlive = 4, kRed = 5, kPurple = 6 };

uint8_t shade(int ramp, int s) { return static_cast<uint8_t>(demo_ramp_index(ramp, std::clamp(s, 0, 32))); }

double radians(double degrees) { return degrees * kPi / 180.0; }

// ---- part matrices: rows x axis, y axis, z axis, position; points are
// row vectors, so a x b applies a first ----

struct Rows {
    double r[4][3];
};

Rows times(const Rows& a, const Rows& b) {
    Rows out{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            out.r[i][j] = a.r[i][0] * b.r[0][j] + a.r[i][1] * b.r[1][j] + a.r[i][2] * b.r[2][j];
            if (i == 3) out.r[i][j] += b.r[3][j];
        }
    }
    return out;
}

Rows turn_y(double degrees) {
    double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}, {0, 0, 0}}};
}

Rows turn_z(double degrees) {
    double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}, {0, 0, 0}}};
}

Rows move(double x, double y, double z) { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {x, y, z}}}; }

// The models are drawn facing +z and turned at the end to face -x, the
// way the game walks them.
Rows face_minus_x() { return turn_y(-90.0); }

// A part: raised about its own z (its hinge runs along the body), turned
// about y, moved to its hinge, then the whole model's turn.
struct Pose {
    double lift;  // degrees about z
    double turn;  // degrees about y
    double x, y, z;
};

// A model is drawn at a size of its own, then enlarged to the size it has
// in the street and set down: its design's y 0 goes to y base (a walker's
// feet reach the street, which lies 0.2 below the body's origin).
struct Build {
    double scale = 1.0;
    double base = 0.0;
};
Build g_build;

Rows pose_rows(const Pose& p) {
    Rows hinge = move(g_build.scale * p.x, g_build.scale * p.y + g_build.base, g_build.scale * p.z);
    return times(times(times(turn_z(p.lift), turn_y(p.turn)), hinge), face_minus_x());
}

Matrix to_matrix(const Rows& rows) {
    float elements[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) elements[i * 4 + j] = static_cast<float>(rows.r[i][j]);
        elements[i * 4 + 3] = i == 3 ? 1.0f : 0.0f;
    }
    Matrix m;
    RwSetMatrixElements(&m, elements);
    m.identity = 0;
    return m;
}

RwvTransform transform_of(int32_t tag, const Pose& pose) {
    Rows rows = pose_rows(pose);
    RwvTransform t{tag, {}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) t.rows[i][j] = static_cast<float>(rows.r[i][j]);
    return t;
}

// ---- modelling helpers ----

struct V {
    float x, y, z;
};

void material(float r, float g, float b, float ambient = 0.35f, float diffuse = 0.65f) {
    RwSetColor(r, g, b);
    RwSetSurface(ambient, diffuse, 0.0f);
    RwSetLightSampling(1);
    RwSetOpacity(1.0f);
    RwSetTexture(nullptr);
    RwSetTextureModes(0);
}

// Turns the modelling matrix's y axis onto the unit direction.
void align_y_to(V d) {
    float ax = d.z, az = -d.x;
    float s = std::sqrt(ax * ax + az * az);
    if (s > 1e-6f) {
        RwRotate(ax, 0.0f, az, static_cast<float>(std::atan2(s, d.y) * 180.0 / kPi));
    } else if (d.y < 0.0f) {
        RwRotate(1.0f, 0.0f, 0.0f, 180.0f);
    }
}

// A tapered tube from a to b.
void limb(V a, V b, float ra, float rb, int sides) {
    V d{b.x - a.x, b.y - a.y, b.z - a.z};
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    RwTransformBegin();
    RwTranslate(a.x, a.y, a.z);
    align_y_to({d.x / length, d.y / length, d.z / length});
    RwCylinder(length, ra, rb, sides);
    RwTransformEnd();
}

// A cone from its base at a, its tip length along the unit direction.
void spike(V a, V direction, float length, float radius, int sides) {
    RwTransformBegin();
    RwTranslate(a.x, a.y, a.z);
    align_y_to(direction);
    RwCone(length, radius, sides);
    RwTransformEnd();
}

// A ball stretched to the three radii.
void blob(V c, float rx, float ry, float rz, int level) {
    RwTransformBegin();
    RwTranslate(c.x, c.y, c.z);
    RwScale(rx, ry, rz);
    RwSphere(1.0f, level);
    RwTransformEnd();
}

// A flat dark patch on the ground, as the game's shadow discs are.
void shadow_patch(float y, float z, float rx, float rz) {
    RwSetSurface(0.0f, 0.0f, 0.0f);
    RwSetColor(0.0f, 0.0f, 0.0f);
    RwSetOpacity(0.5f);
    RwSetLightSampling(1);
    RwSetTexture(nullptr);
    RwTransformBegin();
    RwTranslate(0.0f, y, z);
    RwScale(rx, 1.0f, rz);
    RwDisc(0.0f, 1.0f, 12);
    RwTransformEnd();
}

// A sub-clump of the current level at its rest pose.
void part(int32_t tag, const Pose& rest, const std::function<void()>& geometry) {
    Matrix m = to_matrix(pose_rows(rest));
    RwTransformBegin();
    RwTransform(&m);
    RwClumpBegin();
    RwSetTag(tag);
    RwScale(static_cast<float>(g_build.scale), static_cast<float>(g_build.scale), static_cast<float>(g_build.scale));
    geometry();
    RwClumpEnd(nullptr);
    RwTransformEnd();
}

Clump* model(const Build& size, const std::function<void()>& build) {
    g_build = size;
    if (!RwClumpBegin()) return nullptr;
    RwRotate(0.0f, 1.0f, 0.0f, -90.0f);  // face_minus_x
    RwTranslate(0.0f, static_cast<float>(size.base), 0.0f);
    RwScale(static_cast<float>(size.scale), static_cast<float>(size.scale), static_cast<float>(size.scale));
    build();
    g_build = Build{};
    return RwClumpEnd(nullptr);
}

// Walkers stand on the street 0.2 below their origin; the dragon-fly's
// origin is its body.
constexpr Build kSpiderBuild = {1.8, -0.2};
constexpr Build kSnakeBuild = {2.0, -0.2};
constexpr Build kDragonFlyBuild = {2.0, 0.0};

// ---- the spider: eight legs (tags 1 to 8), right side first ----

// Drawn standing on y 0: the feet reach it from hips at 0.52.
constexpr double kLegHipX = 0.26, kLegHipY = 0.52;
constexpr double kLegHipZ[4] = {0.38, 0.26, 0.12, -0.02};
constexpr double kLegRestTurn[4] = {-55.0, -20.0, 15.0, 45.0};  // right side; forward is negative
constexpr int kSpiderFrames = 8;

Pose leg_pose(int leg, double swing, double lift) {
    bool right = leg < 4;
    int k = leg % 4;
    double turn = right ? kLegRestTurn[k] - swing : 180.0 - kLegRestTurn[k] + swing;
    return {lift, turn, right ? kLegHipX : -kLegHipX, kLegHipY, kLegHipZ[k]};
}

void spider_leg() {
    material(0.24f, 0.18f, 0.16f);
    limb({0, 0, 0}, {0.55f, 0.42f, 0}, 0.06f, 0.05f, 5);
    material(0.5f, 0.12f, 0.08f);
    blob({0.55f, 0.42f, 0}, 0.065f, 0.065f, 0.065f, 1);
    material(0.24f, 0.18f, 0.16f);
    limb({0.55f, 0.42f, 0}, {1.05f, -0.52f, 0}, 0.05f, 0.02f, 5);
}

void build_spider() {
    material(0.26f, 0.2f, 0.18f);
    blob({0, 0.52f, 0.22f}, 0.36f, 0.26f, 0.4f, 2);
    material(0.2f, 0.16f, 0.2f, 0.3f, 0.7f);
    blob({0, 0.65f, -0.5f}, 0.55f, 0.46f, 0.66f, 2);
    // A red diamond on the back, as the widows wear theirs.
    material(0.9f, 0.08f, 0.05f, 0.6f, 0.5f);
    blob({0, 1.06f, -0.5f}, 0.13f, 0.07f, 0.38f, 1);
    // Glowing eyes.
    material(1.0f, 0.15f, 0.1f, 1.0f, 0.3f);
    for (float side : {-1.0f, 1.0f}) {
        blob({0.09f * side, 0.7f, 0.56f}, 0.06f, 0.06f, 0.06f, 1);
        blob({0.19f * side, 0.65f, 0.5f}, 0.045f, 0.045f, 0.045f, 1);
    }
    // Fangs and the feelers beside them.
    material(0.4f, 0.06f, 0.05f);
    for (float side : {-1.0f, 1.0f}) spike({0.08f * side, 0.42f, 0.55f}, {0, -0.894f, 0.447f}, 0.24f, 0.05f, 5);
    material(0.13f, 0.1f, 0.1f);
    for (float side : {-1.0f, 1.0f}) limb({0.12f * side, 0.45f, 0.52f}, {0.2f * side, 0.25f, 0.82f}, 0.035f, 0.02f, 4);
    for (int leg = 0; leg < 8; ++leg) part(leg + 1, leg_pose(leg, 0.0, 0.0), spider_leg);
}

// Legs in two alternating sets of four: each swings forward raised and
// back down on the street.
std::vector<RwvFrame> spider_frames() {
    std::vector<RwvFrame> frames;
    for (int f = 0; f < kSpiderFrames; ++f) {
        RwvFrame frame{f, {}};
        for (int leg = 0; leg < 8; ++leg) {
            bool first_set = (leg < 4) == (leg % 2 == 0);
            double p = 2.0 * kPi * f / kSpiderFrames + (first_set ? 0.0 : kPi);
            double swing = 18.0 * std::sin(p);
            double lift = 14.0 * std::max(0.0, std::cos(p));
            frame.transforms.push_back(transform_of(leg + 1, leg_pose(leg, swing, lift)));
        }
        frames.push_back(frame);
    }
    return frames;
}

// ---- the snake: nine segments (tags 1 to 9) and its tongue (tag 20) ----

constexpr int kSnakeSegments = 9;
constexpr int kSnakeFrames = 6;
constexpr int32_t kTongueTag = 20;
constexpr double kSegmentPitch = 0.36;

double segment_radius(int i) { return 0.15 - 0.011 * i; }

Pose segment_pose(int i, double phase) {
    double amplitude = 0.05 + 0.035 * i;
    double x = amplitude * std::sin(phase - 0.9 * i);
    double slope = 0.9 * amplitude * std::cos(phase - 0.9 * i) / kSegmentPitch;
    return {0.0, std::atan(slope) * 180.0 / kPi, x, 0.14, -0.1 - kSegmentPitch * i};
}

Pose tongue_pose(int f) {
    const double out[kSnakeFrames] = {0.6, 0.6, 0.6, 0.45, 0.42, 0.5};
    const double lift[kSnakeFrames] = {0.0, 12.0, -12.0, 0.0, 0.0, 0.0};
    return {lift[f], -90.0, 0.0, 0.67, out[f]};
}

void build_snake() {
    material(0.22f, 0.5f, 0.12f);
    limb({0, 0.14f, 0.0f}, {0, 0.66f, 0.2f}, 0.15f, 0.13f, 6);
    // A cobra's hood behind a diamond head, raised to strike.
    material(0.3f, 0.55f, 0.15f);
    blob({0, 0.56f, 0.14f}, 0.3f, 0.26f, 0.05f, 2);
    material(0.75f, 0.7f, 0.15f);
    for (float side : {-1.0f, 1.0f}) blob({0.15f * side, 0.6f, 0.18f}, 0.06f, 0.05f, 0.02f, 1);
    material(0.2f, 0.45f, 0.1f);
    blob({0, 0.7f, 0.34f}, 0.19f, 0.1f, 0.26f, 1);
    material(1.0f, 0.9f, 0.1f, 1.0f, 0.3f);
    for (float side : {-1.0f, 1.0f}) blob({0.1f * side, 0.76f, 0.4f}, 0.045f, 0.045f, 0.045f, 1);
    part(kTongueTag, tongue_pose(0), [] {
        // Built along x, turned to point ahead by its pose.
        material(0.9f, 0.1f, 0.1f, 0.7f, 0.4f);
        limb({0, 0, 0}, {0.16f, 0, 0}, 0.014f, 0.014f, 3);
        limb({0.16f, 0, 0}, {0.25f, 0, 0.05f}, 0.012f, 0.008f, 3);
        limb({0.16f, 0, 0}, {0.25f, 0, -0.05f}, 0.012f, 0.008f, 3);
    });
    for (int i = 0; i < kSnakeSegments; ++i) {
        part(i + 1, segment_pose(i, 0.0), [i] {
            // Green scales with a yellow band on every other segment.
            if (i % 2 == 0)
                material(0.22f, 0.55f, 0.13f);
            else
                material(0.6f, 0.62f, 0.15f);
            float front = static_cast<float>(segment_radius(i));
            float back = static_cast<float>(segment_radius(i + 1));
            limb({0, 0, 0.22f}, {0, 0, -0.22f}, front, back, 6);
            if (i == kSnakeSegments - 1) spike({0, 0, -0.22f}, {0, 0, -1}, 0.45f, back, 6);
        });
    }
}

// A wave runs down the body from the head, and the tongue flicks.
std::vector<RwvFrame> snake_frames() {
    std::vector<RwvFrame> frames;
    for (int f = 0; f < kSnakeFrames; ++f) {
        RwvFrame frame{f, {}};
        double phase = 2.0 * kPi * f / kSnakeFrames;
        for (int i = 0; i < kSnakeSegments; ++i) frame.transforms.push_back(transform_of(i + 1, segment_pose(i, phase)));
        frame.transforms.push_back(transform_of(kTongueTag, tongue_pose(f)));
        frames.push_back(frame);
    }
    return frames;
}

// ---- the dragon-fly: four wings (tags 1 to 4), right side first ----

constexpr int kDragonFlyFrames = 6;
const char* const kWingTexture = "ala";

Pose wing_pose(int wing, double flap) {
    bool right = wing < 2;
    bool front = wing % 2 == 0;
    double turn = front ? -8.0 : 8.0;
    return {6.0 + flap, right ? turn : 180.0 - turn, right ? 0.08 : -0.08, 0.13, front ? 0.16 : -0.04};
}

// A quad seen from both sides, the wing's picture on it.
void wing_geometry(float width) {
    RwSetColor(1.0f, 1.0f, 1.0f);
    RwSetSurface(0.5f, 0.5f, 0.0f);
    RwSetLightSampling(1);
    RwSetTexture(kWingTexture);
    RwSetTextureModes(0);
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const V corner[4] = {{0, 0, -width}, {0, 0, width}, {1.0f, 0, width}, {1.0f, 0, -width}};
    int32_t index[4];
    for (int k = 0; k < 4; ++k) index[k] = RwVertexExt(corner[k].x, corner[k].y, corner[k].z, uv[k], nullptr);
    RwQuad(index[0], index[1], index[2], index[3]);
    RwQuad(index[3], index[2], index[1], index[0]);
}

void build_dragon_fly() {
    material(0.15f, 0.35f, 0.85f, 0.4f, 0.6f);
    blob({0, 0, 0.08f}, 0.15f, 0.16f, 0.22f, 2);
    blob({0, 0.03f, 0.34f}, 0.12f, 0.11f, 0.1f, 1);
    material(0.2f, 0.85f, 0.6f, 0.9f, 0.4f);
    for (float side : {-1.0f, 1.0f}) blob({0.1f * side, 0.06f, 0.37f}, 0.1f, 0.1f, 0.1f, 1);
    // The long tail in blue and black rings.
    for (int k = 0; k < 6; ++k) {
        if (k % 2 == 0)
            material(0.15f, 0.4f, 0.9f, 0.4f, 0.6f);
        else
            material(0.05f, 0.05f, 0.12f);
        float r = 0.055f - 0.004f * static_cast<float>(k);
        limb({0, 0, -0.1f - 0.2f * static_cast<float>(k)}, {0, 0, -0.32f - 0.2f * static_cast<float>(k)}, r, r - 0.004f,
             5);
    }
    spike({0, 0, -1.32f}, {0, 0, -1}, 0.12f, 0.03f, 5);
    material(0.08f, 0.08f, 0.1f);
    for (float side : {-1.0f, 1.0f})
        for (int j = 0; j < 3; ++j) {
            float z = 0.18f - 0.1f * static_cast<float>(j);
            limb({0.06f * side, -0.1f, z}, {0.22f * side, -0.32f, z + 0.05f}, 0.018f, 0.012f, 3);
        }
    for (int wing = 0; wing < 4; ++wing)
        part(wing + 1, wing_pose(wing, 0.0), [wing] { wing_geometry(wing % 2 == 0 ? 0.16f : 0.19f); });
}

// Front and hind pairs beat a quarter beat apart.
std::vector<RwvFrame> dragon_fly_frames() {
    std::vector<RwvFrame> frames;
    for (int f = 0; f < kDragonFlyFrames; ++f) {
        RwvFrame frame{f, {}};
        double p = 2.0 * kPi * f / kDragonFlyFrames;
        for (int wing = 0; wing < 4; ++wing) {
            double flap = 32.0 * std::sin(wing % 2 == 0 ? p : p + kPi / 2.0);
            frame.transforms.push_back(transform_of(wing + 1, wing_pose(wing, flap)));
        }
        frames.push_back(frame);
    }
    return frames;
}

// ---- the wandering Idea: a spark of thought, spikes around a core ----

void build_agent() {
    material(1.0f, 1.0f, 0.45f, 1.0f, 0.4f);
    blob({0, 0, 0}, 0.22f, 0.22f, 0.22f, 2);
    const V directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const V& d : directions) spike({d.x * 0.15f, d.y * 0.15f, d.z * 0.15f}, d, 0.32f, 0.08f, 5);
    const float c = 0.577f;
    const V corners[8] = {{c, c, c},   {-c, c, c},   {c, -c, c},   {-c, -c, c},
                          {c, c, -c},  {-c, c, -c},  {c, -c, -c},  {-c, -c, -c}};
    for (const V& d : corners) spike({d.x * 0.15f, d.y * 0.15f, d.z * 0.15f}, d, 0.2f, 0.05f, 4);
}

// ---- textures: 64 texels across, frames stacked downward; 0 shows
// what lies behind ----

double hash01(int x, int y, int seed) { return (demo_place_hash(x, y, seed) & 0xFFFF) / 65535.0; }

// Smooth noise 0..1 over a grid of the given cell size.
double noise(double x, double y, int seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = x - x0, fy = y - y0;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = hash01(x0, y0, seed), b = hash01(x0 + 1, y0, seed);
    double c = hash01(x0, y0 + 1, seed), d = hash01(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

using Texel = std::function<uint8_t(int frame, double u, double v)>;

constexpr int kFireFrames = 8;
constexpr int kHitFrames = 8;
constexpr int kCrosshairFrames = 2;

// A fireball that swells, cools from white through yellow, orange (yellow
// and red dithered) and red, and breaks up into smoke.
uint8_t fire_texel(int f, double u, double v) {
    double t = static_cast<double>(f) / (kFireFrames - 1);
    double x = u - 0.5, y = v - 0.5;
    double d = std::hypot(x, y), a = std::atan2(y, x);
    double r = (0.16 + 0.2 * std::sqrt(t)) *
               (1.0 + 0.16 * std::sin(7 * a + 1.3 * f) + 0.09 * std::sin(12 * a - 2.1 * f) + 0.05 * std::sin(19 * a + f));
    double q = d / r;
    int tx = static_cast<int>(u * kSize), ty = static_cast<int>(v * kSize);
    if (q > 1.0) {
        bool spark = t > 0.1 && t < 0.8 && d < r * 1.4 && d < 0.49 && hash01(tx, ty, f) > 0.93;
        return spark ? kColourYellow : 0;
    }
    if (t > 0.5 && noise(u * 10, v * 10, f + 7) < (t - 0.5) * 1.4) return 0;
    double heat = (1.0 - q) * (1.0 - 0.8 * t) + 0.15 * (noise(u * 14, v * 14, f) - 0.5);
    if (heat > 0.55) return kColourWhite;
    if (heat > 0.42) return kColourYellow;
    if (heat > 0.3) return (tx + ty) % 2 ? kColourYellow : kColourAlarmRed;
    if (heat > 0.18) return kColourAlarmRed;
    if (heat > 0.08) return kColourRed;
    if (t > 0.45) return shade(kGrey, 9 + static_cast<int>(8 * noise(u * 9, v * 9, f + 3)));
    return kColourDarkBrown;
}

// Three claw slashes across the view and a dithered red rim, fading.
uint8_t hit_texel(int f, double u, double v) {
    double t = static_cast<double>(f) / (kHitFrames - 1);
    int tx = static_cast<int>(u * kSize), ty = static_cast<int>(v * kSize);
    for (int k = 0; k < 3; ++k) {
        double c = 0.34 + 0.16 * k;
        double ax = c + 0.22, ay = 0.1, bx = c - 0.22, by = 0.9;
        double dx = bx - ax, dy = by - ay;
        double s = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        double dist = std::hypot(u - (ax + s * dx), v - (ay + s * dy));
        double width = 0.045 * (1.0 - 0.7 * t) * std::sin(kPi * s);
        if (dist < width * 0.45) return t < 0.5 ? kColourAlarmRed : kColourRed;
        if (dist < width) return kColourRed;
    }
    double edge = std::max(std::fabs(u - 0.5), std::fabs(v - 0.5)) * 2.0;
    if (edge > 0.7 + 0.28 * t + 0.06 * noise(u * 12, v * 12, 5)) {
        bool dot = (tx + ty) % 2 == 0 || edge > 0.93 - 0.1 * t;
        return dot ? (t < 0.4 ? kColourAlarmRed : kColourRed) : 0;
    }
    return 0;
}

// A ring with four ticks and a dot; the second frame in yellow.
uint8_t crosshair_texel(int f, double u, double v) {
    double x = u - 0.5, y = v - 0.5, d = std::hypot(x, y);
    uint8_t ink = f == 0 ? shade(kGreen, 30) : shade(kOlive, 31);
    uint8_t dark = f == 0 ? shade(kGreen, 12) : shade(kOlive, 12);
    bool ring = std::fabs(d - 0.3) < 0.022;
    bool tick = (std::fabs(x) < 0.018 && std::fabs(y) > 0.34 && std::fabs(y) < 0.47) ||
                (std::fabs(y) < 0.018 && std::fabs(x) > 0.34 && std::fabs(x) < 0.47);
    if (ring || tick || d < 0.028) return ink;
    // A dark edge so the mark reads against the sky and the walls.
    bool ring_edge = std::fabs(d - 0.3) < 0.045;
    bool tick_edge = (std::fabs(x) < 0.04 && std::fabs(y) > 0.32 && std::fabs(y) < 0.49) ||
                     (std::fabs(y) < 0.04 && std::fabs(x) > 0.32 && std::fabs(x) < 0.49);
    return ring_edge || tick_edge || d < 0.05 ? dark : 0;
}

// A wing's membrane with its veins and dark spot, see-through around it.
uint8_t wing_texel(int, double u, double v) {
    double half = 0.42 * std::min(1.0, 0.45 + u * 1.4);
    double e = std::pow((u - 0.5) / 0.5, 2) + std::pow((v - 0.5) / half, 2);
    if (e > 1.0) return 0;
    if (e > 0.8) return shade(kGrey, 9);
    if (u > 0.8 && u < 0.9 && v > 0.5 - half * 0.9 && v < 0.5 - half * 0.55) return shade(kGrey, 5);
    for (double line : {0.5, 0.5 - half * 0.45, 0.5 + half * 0.45})
        if (std::fabs(v - line) < 0.018) return shade(kGrey, 12);
    if (std::fabs(std::fmod(u * 9.0, 1.0) - 0.5) > 0.46) return shade(kGrey, 14);
    return shade(kCyan, 27 + static_cast<int>(4 * noise(u * 8, v * 8, 2)));
}

Texture* make_texture(const char* name, int frames, const Texel& texel) {
    Raster* r = RwCreateRaster(kSize, kSize * frames);
    if (r == nullptr) return nullptr;
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                r->pixels[(f * kSize + y) * r->stride + x] = texel(f, (x + 0.5) / kSize, (y + 0.5) / kSize);
    Texture* texture = RwCreateTextureFromRaster(r);
    if (texture == nullptr) {
        RwDestroyRaster(r);
        return nullptr;
    }
    if (!RwAddTextureToDictionary(name, texture)) {
        RwDestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

// The wings' picture, made once in the top dictionary where the modelling
// finds it by name.
bool ensure_wing_texture() {
    return RwFindTextureByName(kWingTexture) != nullptr || make_texture(kWingTexture, 1, wing_texel) != nullptr;
}

}  // namespace

Clump* demo_monster_body(int kind) {
    if (!ensure_wing_texture()) return nullptr;
    switch (kind) {
    case 0: return model(kSpiderBuild, build_spider);
    case 1: return model(kSnakeBuild, build_snake);
    case 2: return model(kDragonFlyBuild, build_dragon_fly);
    default: return nullptr;
    }
}

Clump* demo_monster_shadow(int kind) {
    switch (kind) {
    case 0: return model(kSpiderBuild, [] { shadow_patch(0.04f, -0.15f, 1.25f, 1.2f); });
    case 1: return model(kSnakeBuild, [] { shadow_patch(0.04f, -1.5f, 0.32f, 1.9f); });
    case 2: return model(kDragonFlyBuild, [] { shadow_patch(0.04f, -0.35f, 1.0f, 0.9f); });
    default: return nullptr;
    }
}

Clump* demo_agent_body() { return model(Build{}, build_agent); }

std::vector<RwvFrame> demo_monster_frames(int kind) {
    switch (kind) {
    case 0: return spider_frames();
    case 1: return snake_frames();
    case 2: return dragon_fly_frames();
    default: return {};
    }
}

bool demo_monster_members(std::vector<ArchiveMember>* rwb, std::string* error) {
    std::vector<Clump*> clumps;
    for (int kind = 0; kind < kDemoMonsterKinds; ++kind) {
        clumps.push_back(demo_monster_body(kind));
        clumps.push_back(demo_monster_shadow(kind));
    }
    clumps.push_back(demo_agent_body());
    bool made = std::find(clumps.begin(), clumps.end(), nullptr) == clumps.end();
    if (!made) *error = "cannot model the monsters (engine error " + std::to_string(RwTakeLastError()) + ")";
    bool ok = made && demo_chunk_member(
                          "mos.rwb",
                          [&](Stream* s) {
                              for (Clump* c : clumps)
                                  if (!RwWriteChunk(s, kRwChunkCLUM, c, kDemoModelFlags)) return false;
                              return true;
                          },
                          rwb, error);
    for (Clump* c : clumps)
        if (c != nullptr) RwDestroyClump(c);
    if (!ok) return false;

    Texture* sprites[3] = {make_texture("fuoco", kFireFrames, fire_texel), make_texture("colpo", kHitFrames, hit_texel),
                           make_texture("mirino", kCrosshairFrames, crosshair_texel)};
    for (Texture* t : sprites) {
        if (t == nullptr) {
            *error = "cannot make the sprite textures";
            return false;
        }
    }
    return demo_chunk_member(
        "spr.rwb",
        [&](Stream* s) {
            for (Texture* t : sprites)
                if (!RwWriteChunk(s, kRwChunkTEXU, t, kDemoTextureSetFlags)) return false;
            return true;
        },
        rwb, error);
}

void add_demo_monsters(DemoDrive& drive) {
    for (int kind = 0; kind < kDemoMonsterKinds; ++kind)
        demo_add_text_member(drive, kArchiveSup, kFrameFiles[kind], rwv_lines(demo_monster_frames(kind)));

    if (RwIsEngineOpen()) {
        drive.errors.push_back("monsters: the engine is already open");
        return;
    }
    int32_t status = 0;
    if (!RwOpenEngine("NullDevice", &status, 0, nullptr)) {
        drive.errors.push_back("monsters: the engine does not open (error " + std::to_string(RwTakeLastError()) + ")");
        if (RwIsEngineOpen()) RwCloseEngine();
        return;
    }
    g_rw_engine->device.textureWidth = kRez8TextureSize;
    g_rw_engine->device.textureHeight = kRez8TextureSize;
    std::vector<ArchiveMember> rwb;
    std::string error;
    if (demo_monster_members(&rwb, &error)) {
        for (ArchiveMember& m : rwb) demo_add_member(drive, kArchiveRwb, m.name, std::move(m.bytes));
    } else {
        drive.errors.push_back("monsters: " + error);
    }
    RwCloseEngine();
    RwTakeLastError();
}
