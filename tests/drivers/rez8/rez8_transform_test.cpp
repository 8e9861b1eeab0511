// transformVertices against the engine's own definitions: camera space by
// the matrix, clip codes, and screen positions and depths equal to those the
// pipeline's projector gives the vertices clipping makes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "drivers/rez8/rez8_driver.h"
#include "engine/core/rw_camera_update.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_pipeline.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vertex.h"

namespace {

// A turn about y, a tilt about x and a shift, then into the normalised
// space of the projection (a view window of 1 x 1 under perspective, of
// 5 x 5 under parallel projection), written out.
Matrix view_matrix(int32_t projection) {
    const float c = std::cos(0.4f), s = std::sin(0.4f), ct = std::cos(0.2f), st = std::sin(0.2f);
    const float rows[4][3] = {{c, s * st, -s * ct}, {0.0f, ct, st}, {s, -c * st, c * ct}, {0.6f, 0.4f, 3.0f}};
    Matrix m{};
    for (int r = 0; r < 4; ++r) {
        const float* v = rows[r];
        if (projection == kRwPerspective) {
            m.m[r][0] = 0.5f * v[0] + 0.5f * v[2];
            m.m[r][1] = -0.5f * v[1] + 0.5f * v[2];
        } else {
            m.m[r][0] = 0.1f * v[0] + (r == 3 ? 0.5f : 0.0f);
            m.m[r][1] = -0.1f * v[1] + (r == 3 ? 0.5f : 0.0f);
        }
        m.m[r][2] = v[2];
    }
    m.m[3][3] = 1.0f;
    return m;
}

}  // namespace

TEST(Rez8Transform, ScreenPositionsDepthsAndClipCodesAgreeWithTheEnginesProjector) {
    DeviceTable table{};
    rez8_driver_init(&table);
    for (int32_t projection : {kRwPerspective, kRwParallel}) {
        Camera camera{};
        camera.projection = projection;
        camera.projection_scale[0] = 400 * 65536.0f;
        camera.projection_scale[1] = 300 * 65536.0f;
        camera.near_clip = 0.5f;
        camera.far_clip = 40.0f;
        RwSetCameraDepthRange(&camera, 0.5f, 40.0f);
        Matrix m = view_matrix(projection);

        std::vector<Vertex> vertices;
        for (int i = 0; i < 343; ++i) {
            Vertex v{};
            v.position = {-6.0f + 2.0f * (i % 7), -6.0f + 2.0f * (i / 7 % 7), -3.5f + 7.0f * (i / 49)};
            v.flags = 0xC0;
            vertices.push_back(v);
        }
        table.transformVertices(vertices.data(), static_cast<int32_t>(vertices.size()), &m, &camera, 2);

        Material material{};
        material.mode_bits = kRwDoubleSided;
        Polygon* polygon = static_cast<Polygon*>(std::calloc(1, sizeof(Polygon) + 3 * sizeof(Vertex*)));
        polygon->material = &material;
        polygon->vertex_count = 3;
        g_rw_engine->current_camera = &camera;
        RwSetPipelineDrawOperation(nullptr);
        int inside = 0;
        for (const Vertex& v : vertices) {
            const RwV3d& p = v.position;
            double x = double{p.x} * m.m[0][0] + double{p.y} * m.m[1][0] + double{p.z} * m.m[2][0] + m.m[3][0];
            double z = double{p.x} * m.m[0][2] + double{p.y} * m.m[1][2] + double{p.z} * m.m[2][2] + m.m[3][2];
            EXPECT_NEAR(v.camera_position.x, x, 1e-5);
            EXPECT_NEAR(v.camera_position.z, z, 1e-5);
            const RwV3d& c = v.camera_position;
            uint8_t code = RwVertexClipCode(&camera, c.x, c.y, c.z);
            ASSERT_EQ(v.flags, 0xC0 | code);
            if (code != 0) continue;
            ++inside;
            // The projector computes what it finds marked as made by
            // clipping; 0x03 takes it down its general formulas.
            Vertex copy = v;
            copy.flags = 0x03;
            copy.screen_x = copy.screen_y = copy.depth = -1;
            polygon->vertices[0] = polygon->vertices[1] = polygon->vertices[2] = &copy;
            if (projection == kRwPerspective) RwProjectPerspectivePolygon(polygon);
            else RwProjectParallelPolygon(polygon);
            EXPECT_EQ(copy.screen_x, v.screen_x);
            EXPECT_EQ(copy.screen_y, v.screen_y);
            EXPECT_EQ(copy.depth, v.depth);
            EXPECT_GE(v.screen_x, 0);
            EXPECT_LE(v.screen_x, 400 * 65536);
            EXPECT_GE(v.depth, kRwDepthFar);
            EXPECT_LE(v.depth, kRwDepthNear);
        }
        EXPECT_GT(inside, 20) << "the grid must reach into the view";
        g_rw_engine->current_camera = nullptr;
        std::free(polygon);

        // Mode 1 clears the clip bits and keeps the two upper flags.
        Vertex outside{};
        outside.position = {0.0f, 0.0f, -100.0f};
        outside.flags = 0xFF;
        table.transformVertices(&outside, 1, &m, &camera, 1);
        EXPECT_EQ(outside.flags, 0xC0);
    }
}

// Runs are transformed four vertices at a time: every field, saturated
// screen positions and depths included, is what one vertex alone gets.
TEST(Rez8Transform, VerticesInARunGetWhatEachGetsAlone) {
    DeviceTable table{};
    rez8_driver_init(&table);
    for (int32_t projection : {kRwPerspective, kRwParallel}) {
        Camera camera{};
        camera.projection = projection;
        camera.projection_scale[0] = 640 * 65536.0f;
        camera.projection_scale[1] = 480 * 65536.0f;
        camera.near_clip = 0.05f;
        camera.far_clip = 200.0f;
        RwSetCameraDepthRange(&camera, 0.05f, 200.0f);
        Matrix m = view_matrix(projection);
        // On the camera's plane, behind it, nearly on it, far off to the
        // side and beyond every range.
        const RwV3d positions[] = {{0.0f, 0.0f, -3.0f / std::cos(0.2f) / std::cos(0.4f)},
                                   {1.0f, 2.0f, -50.0f},   {0.3f, 0.2f, 1e-3f},  {1e6f, -1e6f, 2.0f},
                                   {-1e30f, 1e30f, 1e30f}, {2.0f, 1.0f, 10.0f},  {0.0f, 0.0f, 1e-30f},
                                   {5.0f, -5.0f, 300.0f},  {1e-20f, 1e20f, 0.5f}};
        std::vector<Vertex> run;
        for (const RwV3d& p : positions) {
            Vertex v{};
            v.position = p;
            v.flags = 0x40;
            run.push_back(v);
        }
        for (int32_t mode : {1, 2}) {
            std::vector<Vertex> together = run;
            table.transformVertices(together.data(), static_cast<int32_t>(together.size()), &m, &camera, mode);
            for (size_t i = 0; i < run.size(); ++i) {
                Vertex alone = run[i];
                table.transformVertices(&alone, 1, &m, &camera, mode);
                SCOPED_TRACE(i);
                EXPECT_EQ(std::memcmp(&alone.camera_position, &together[i].camera_position, sizeof(RwV3d)), 0);
                EXPECT_EQ(alone.screen_x, together[i].screen_x);
                EXPECT_EQ(alone.screen_y, together[i].screen_y);
                EXPECT_EQ(alone.depth, together[i].depth);
                EXPECT_EQ(alone.flags, together[i].flags);
            }
        }
    }
}
