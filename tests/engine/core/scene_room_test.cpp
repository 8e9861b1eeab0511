// A furnished room end to end: the room is a container, its furniture is
// placed by modelling matrices. Rendered through the recording driver the
// room comes first and the furniture in an order no piece drawn later is
// hidden behind; picks at screen points agree with a ray cast against
// every face.
#include <cmath>
#include <optional>

#include "engine/core/rw_pick.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"
#include "tests/engine/core/scene_test_support.h"

namespace {

struct Piece {
    int32_t tag;
    RwV3d size;
    RwV3d at;   // centre of its footprint on the floor... and its height's middle
};

const Piece kFurniture[] = {
    {1, {2.0f, 0.8f, 1.2f}, {0.0f, 0.4f, -2.0f}},     // table
    {2, {0.5f, 1.0f, 0.5f}, {1.8f, 0.5f, -2.2f}},     // chair
    {3, {1.0f, 2.0f, 0.6f}, {-4.0f, 1.0f, -5.2f}},    // cabinet
    {4, {2.0f, 0.6f, 3.0f}, {3.5f, 0.3f, -4.0f}},     // bed
    {5, {0.3f, 1.5f, 0.3f}, {-2.5f, 0.75f, -1.0f}},   // lamp
};
constexpr RwV3d kEye = {0.5f, 1.6f, 4.5f};

struct Hit {
    Clump* clump;
    Polygon* polygon;
    RwV3d point;
};

class RoomSceneTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene_ = RwCreateScene();
        room_ = make_box({-6, 0, -6}, {6, 3, 6}, 100, true);
        RwAddClumpHints(room_, kRwHintContainer);
        RwAddClumpToScene(scene_, room_);
        clumps_.push_back(room_);
        for (const Piece& p : kFurniture) {
            Clump* c = make_box({-p.size.x / 2, -p.size.y / 2, -p.size.z / 2}, {p.size.x / 2, p.size.y / 2, p.size.z / 2},
                                p.tag);
            Matrix m;
            RwMakeIdentityMatrix(&m);
            RwTranslateMatrix(&m, p.at.x, p.at.y, p.at.z, kRwReplace);
            RwTransformClump(c, &m, kRwReplace);
            RwAddClumpToScene(scene_, c);
            clumps_.push_back(c);
        }
        camera_ = make_camera(320, 240, kEye, {0, 0.6f, -2});
    }

    // The ray through a point of the viewport in pixels (pixel centres at
    // x + 0.5), as the camera's pixel ray makes it.
    void ray_at(float x, float y, RwV3d* origin, RwV3d* direction) const {
        const Matrix& m = camera_->matrix;
        const RwV3d right = {-m.m[0][0], -m.m[0][1], -m.m[0][2]};
        const RwV3d up = {m.m[1][0], m.m[1][1], m.m[1][2]};
        const RwV3d at = {m.m[2][0], m.m[2][1], m.m[2][2]};
        const float vw = 320, vh = 240;
        const float tx = (2 * x - vw) / (vw * camera_->inverse_view_window[0]);
        const float ty = (vh - 2 * y) / (vh * camera_->inverse_view_window[1]);
        *origin = {m.m[3][0], m.m[3][1], m.m[3][2]};
        *direction = {at.x + tx * right.x + ty * up.x, at.y + tx * right.y + ty * up.y, at.z + tx * right.z + ty * up.z};
    }

    // The nearest front face the ray meets.
    std::optional<Hit> cast(float x, float y) const {
        RwV3d o, d;
        ray_at(x, y, &o, &d);
        std::optional<Hit> best;
        float best_t = 1e30f;
        for (Clump* c : clumps_) {
            Matrix world;
            RwGetClumpWorldMatrix(c, &world);
            for (int32_t i = 0; i < c->drawn->count; i++) {
                auto* p = static_cast<Polygon*>(c->drawn->items[i]);
                RwV3d v[4];
                for (int k = 0; k < 4; k++) {
                    v[k] = p->vertices[k]->position;
                    RwTransformPoint(&v[k], &world);
                }
                RwV3d e1, e2, n;
                RwSubtractVectors(&v[1], &v[0], &e1);
                RwSubtractVectors(&v[2], &v[1], &e2);
                RwComputeCrossProduct(&e1, &e2, &n);
                const float facing = RwDotProduct(&d, &n);
                if (facing >= 0) continue;
                RwV3d to;
                RwSubtractVectors(&v[0], &o, &to);
                const float t = RwDotProduct(&to, &n) / facing;
                if (t <= 0 || t >= best_t) continue;
                RwV3d q;
                RwAddScaledVector(&o, &d, t, &q);
                bool inside = true;
                for (int k = 0; k < 4 && inside; k++) {
                    RwV3d edge, rel, cross;
                    RwSubtractVectors(&v[(k + 1) % 4], &v[k], &edge);
                    RwSubtractVectors(&q, &v[k], &rel);
                    RwComputeCrossProduct(&edge, &rel, &cross);
                    inside = RwDotProduct(&cross, &n) >= 0;
                }
                if (!inside) continue;
                best_t = t;
                best = Hit{c, p, q};
            }
        }
        return best;
    }

    // The face the whole pixel shows, when one face covers all of it.
    std::optional<Hit> cast_pixel(int32_t x, int32_t y) const {
        std::optional<Hit> centre = cast(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        if (!centre) return centre;
        for (float dx : {0.0f, 1.0f})
            for (float dy : {0.0f, 1.0f}) {
                std::optional<Hit> corner = cast(static_cast<float>(x) + dx, static_cast<float>(y) + dy);
                if (!corner || corner->polygon != centre->polygon) return std::nullopt;
            }
        return centre;
    }

    Scene* scene_ = nullptr;
    Clump* room_ = nullptr;
    Camera* camera_ = nullptr;
    std::vector<Clump*> clumps_;
};

const Piece* piece_of(int32_t tag) {
    for (const Piece& p : kFurniture)
        if (p.tag == tag) return &p;
    return nullptr;
}

// Whether a plane separates the two pieces with the eye on the side of
// the one drawn later, so that the earlier cannot hide any of it.
bool may_draw_before(const Piece& earlier, const Piece& later) {
    const float eye[3] = {kEye.x, kEye.y, kEye.z};
    const float a_at[3] = {earlier.at.x, earlier.at.y, earlier.at.z}, a_size[3] = {earlier.size.x, earlier.size.y, earlier.size.z};
    const float b_at[3] = {later.at.x, later.at.y, later.at.z}, b_size[3] = {later.size.x, later.size.y, later.size.z};
    for (int k = 0; k < 3; k++) {
        const float a_lo = a_at[k] - a_size[k] / 2, a_hi = a_at[k] + a_size[k] / 2;
        const float b_lo = b_at[k] - b_size[k] / 2, b_hi = b_at[k] + b_size[k] / 2;
        if (a_hi <= b_lo && eye[k] > a_hi) return true;
        if (b_hi <= a_lo && eye[k] < a_lo) return true;
    }
    return false;
}

TEST_F(RoomSceneTest, TheRoomComesFirstAndNoPieceIsDrawnOverOneInFrontOfIt) {
    render(scene_, camera_);
    const std::vector<int32_t> tags = drawn_tags();
    ASSERT_GE(tags.size(), 5u);
    EXPECT_EQ(tags[0], 100);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), 100), 1);
    for (size_t i = 1; i < tags.size(); i++) {
        EXPECT_EQ(std::count(tags.begin(), tags.end(), tags[i]), 1);
        for (size_t j = i + 1; j < tags.size(); j++)
            EXPECT_TRUE(may_draw_before(*piece_of(tags[i]), *piece_of(tags[j]))) << tags[i] << " before " << tags[j];
    }
    for (const DrawnPolygon& d : drawn_polygons()) EXPECT_FALSE(d.sorted);

    // From the other corner the order still holds.
    place_camera(camera_, {-5, 2.5f, -5.5f}, {2, 0, 0});
    render(scene_, camera_);
    const std::vector<int32_t> back = drawn_tags();
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back[0], 100);
}

TEST_F(RoomSceneTest, PicksAtTenScreenPointsFindTheFaceARayCastFinds) {
    // Pixels the ray cast answers without doubt, five on furniture and
    // five on the room, different faces first.
    struct Candidate {
        int32_t x, y;
        Hit hit;
    };
    std::vector<Candidate> candidates;
    for (int32_t y = 8; y < 240; y += 23)
        for (int32_t x = 5; x < 320; x += 17)
            if (std::optional<Hit> hit = cast_pixel(x, y)) candidates.push_back({x, y, *hit});
    std::vector<std::pair<int32_t, int32_t>> points;
    for (bool on_room : {false, true}) {
        std::vector<const Candidate*> chosen;
        for (bool distinct : {true, false})
            for (const Candidate& c : candidates) {
                if ((c.hit.clump == room_) != on_room || chosen.size() == 5) continue;
                const bool seen = std::any_of(chosen.begin(), chosen.end(), [&](const Candidate* k) {
                    return distinct ? k->hit.polygon == c.hit.polygon : k == &c;
                });
                if (!seen) chosen.push_back(&c);
            }
        ASSERT_EQ(chosen.size(), 5u);
        for (const Candidate* c : chosen) points.emplace_back(c->x, c->y);
    }

    for (const auto& [x, y] : points) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const Hit expected = *cast_pixel(x, y);
        PickRecord record{};
        ASSERT_EQ(RwPickInScene(scene_, x, y, camera_, &record), &record);
        ASSERT_EQ(record.found, 1);
        EXPECT_EQ(record.clump, expected.clump);
        EXPECT_EQ(record.polygon, expected.polygon);
        EXPECT_NEAR(record.point.x, expected.point.x, 0.05f);
        EXPECT_NEAR(record.point.y, expected.point.y, 0.05f);
        EXPECT_NEAR(record.point.z, expected.point.z, 0.05f);
    }
    EXPECT_EQ(RwGetSceneWalk(), 0);
    EXPECT_EQ(scene_->waiting_count, 0);
}

}  // namespace
