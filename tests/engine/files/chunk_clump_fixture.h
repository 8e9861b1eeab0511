// A textured clump hierarchy for the chunk-file tests, and a text of what a
// file keeps of a clump, to compare a clump read back with its original.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_pointer_array.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_vertex.h"
#include "tests/engine/files/chunk_test_support.h"

class ChunkClumpTest : public ChunkEngineTest {
protected:
    // A texture over a raster of the given frames, each texel its own value.
    static Texture* make_texture(const char* name, uint8_t seed, int frames = 1) {
        // Each frame is kTextureSize rows, and the frames are stacked in one raster.
        Raster* r = RwCreateRaster(kTextureSize, kTextureSize * frames);
        // Texel values are seed + 4y + x, truncated to 8 bits. Frames and textures therefore
        // differ, so pixels read back can be told apart.
        for (int y = 0; y < r->height; y++)
            for (int x = 0; x < r->width; x++) r->pixels[y * r->stride + x] = static_cast<uint8_t>(seed + y * 4 + x);
        Texture* t = RwCreateTextureFromRaster(r);
        // The texture is entered under the given name, so a clump read back can find it again by
        // that name.
        EXPECT_NE(RwAddTextureToDictionary(name, t), nullptr);
        return t;
    }

    // Every material shares green 0.5, blue 0.25, the same surface terms, light sampling 2 and
    // texture modes 2. Only red, opacity and the optional texture vary.
    static Material* make_material(float red, float opacity, Texture* texture) {
        Material* m = RwCreateMaterial();
        RwSetMaterialColor(m, red, 0.5f, 0.25f);
        RwSetMaterialOpacity(m, opacity);
        RwSetMaterialSurface(m, 0.25f, 0.5f, 0.75f);
        RwSetMaterialLightSampling(m, 2);
        RwSetMaterialTextureModes(m, 2);
        if (texture) RwSetMaterialTexture(m, texture);
        return m;
    }

    static Polygon* add(Clump* c, std::vector<int32_t> indices, Material* m, int32_t tag) {
        // Indices are the clump's 1-based vertex indices, and the count comes from the vector.
        Polygon* p = RwAddClumpPolygon(c, static_cast<int32_t>(indices.size()), indices.data());
        EXPECT_NE(p, nullptr);
        RwSetPolygonMaterial(p, m);
        RwSetPolygonTag(p, tag);
        return p;
    }

    // A house: a floor quad and a textured roof triangle, a child clump with
    // a triangle of its own, moved along x.
    Clump* make_clump() {
        // The two-frame texture is kept in the fixture so tests can compare it with what a file
        // brings back.
        wall = make_texture("wall", 10, 2);
        Material* plain = make_material(1.0f, 1.0f, nullptr);
        Material* textured = make_material(0.5f, 0.5f, wall);
        Clump* root = RwCreateClump(8, 4);
        RwAddClumpVertex(root, 0, 0, 0);
        RwAddClumpVertex(root, 1, 0, 0);
        RwAddClumpVertex(root, 1, 0, -1);
        RwAddClumpVertex(root, 0, 0, -1);
        RwAddClumpVertex(root, 0.5f, 1, -0.5f);
        add(root, {1, 2, 3, 4}, plain, 3000);
        add(root, {1, 2, 5}, textured, -5);
        // The loop covers the 8 box corners as well as the five vertices. Every record gets its
        // own u, v and shade[0], e.g. record 8 gets u = 256 + 8 * 4096 = 33024.
        for (int32_t i = 0; i < root->vertices->used; i++) {
            Vertex& v = root->vertices->vertices[i];
            v.u = 256 + i * 4096;
            v.v = 65280 - i * 1024;
            v.shade[0] = i * 65536;
            v.shade[2] = 3 * 32768;
        }
        // The floor is the first polygon added, so it is the first in the drawn list.
        Polygon* floor = static_cast<Polygon*>(root->drawn->items[0]);
        floor->facet_shade[1] = 7 * 65536;
        RwSetClumpTag(root, 42);
        RwSetClumpRelightRate(root, 0.5f);

        Clump* child = RwCreateClump(3, 1);
        RwAddClumpVertex(child, 0, 0, 0);
        RwAddClumpVertex(child, 0, 1, 0);
        RwAddClumpVertex(child, 0, 0, 1);
        add(child, {1, 2, 3}, plain, 9);
        RwSetClumpTag(child, 7);
        // The child is moved 2 along x, and describe shows this as its position.
        RwTranslateMatrix(&child->modelling, 2, 0, 0, kRwReplace);
        RwAddClumpChild(root, child);
        RwReleaseMaterial(plain);
        RwReleaseMaterial(textured);
        return root;
    }

    // What a clump is, as far as a file keeps it.
    static std::string describe(Clump* c, int32_t flags) {
        std::string out;
        char line[256];
        // The output holds only what the flags say a file keeps: tags with kRwChunkTags, u and v
        // with kRwChunkUV, and shades with kRwChunkShades.
        if (flags & kRwChunkTags) out += "tag " + std::to_string(c->tag) + " ";
        std::snprintf(line, sizeof line, "clump hints %u axis %d state %d relight %.3f\n", c->hints,
                      c->axis_alignment, c->state, RwGetClumpRelightRate(c));
        out += line;
        float e[16];
        RwGetMatrixElements(&c->modelling, e);
        // Elements 12 to 14 of the modelling matrix give its translation.
        std::snprintf(line, sizeof line, "position %.3f %.3f %.3f\n", e[12], e[13], e[14]);
        out += line;
        // The loop starts after the box corners, so only added vertices are listed.
        for (int32_t i = kRwBoxCorners; i < c->vertices->used; i++) {
            const Vertex& v = c->vertices->vertices[i];
            std::snprintf(line, sizeof line, "vertex %.3f %.3f %.3f", v.position.x, v.position.y, v.position.z);
            out += line;
            if (flags & kRwChunkUV) out += " uv " + std::to_string(v.u) + " " + std::to_string(v.v);
            if (flags & kRwChunkShades)
                out += " shade " + std::to_string(v.shade[0]) + " " + std::to_string(v.shade[2]);
            out += "\n";
        }
        for (int32_t i = 0; i < c->drawn->count; i++) {
            auto* p = static_cast<Polygon*>(c->drawn->items[i]);
            int32_t indices[kRwMaxPolygonVertices];
            int32_t n = RwGetPolygonVertexIndices(p, indices);
            out += "polygon";
            for (int k = 0; k < n; k++) out.append(" ").append(std::to_string(indices[k]));
            RwV3d colour{};
            RwGetMaterialColor(p->material, &colour);
            // "-" marks a material without a texture, and "(unnamed)" marks a texture whose name
            // is null.
            const char* name = p->material->texture ? RwGetTextureName(p->material->texture) : "-";
            if (flags & kRwChunkTags) out += " tag " + std::to_string(RwGetPolygonTag(p));
            std::snprintf(line, sizeof line, " kind %u colour %.3f %.3f opacity %.3f surface %.2f %.2f %.2f modes %u texture %s",
                          p->material->render_kind, colour.x, colour.y, RwGetMaterialOpacity(p->material),
                          p->material->ambient, p->material->diffuse, p->material->specular, p->material->mode_bits,
                          name ? name : "(unnamed)");
            out += line;
            if (flags & kRwChunkShades) out += " facet " + std::to_string(p->facet_shade[1]);
            out += "\n";
        }
        // Children follow their parent in sibling order, so the text also compares the hierarchy.
        for (Clump* child = c->first_child; child; child = child->next_sibling) out += describe(child, flags);
        return out;
    }

    Texture* wall = nullptr;
};
