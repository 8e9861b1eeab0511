// Helpers of the shape-script tests: scripts read from and written to
// memory, and a comparison of two clump hierarchies as far as a script
// keeps them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_vertex.h"
#include "engine/files/rw_shape_read.h"
#include "engine/files/rw_shape_write.h"

// Reads a script held in memory.
inline Clump* read_script(const std::string& text) {
    // fmemopen reads the string's own bytes in place, in read mode, so nothing is written to them;
    // text stays alive until the fclose below.
    FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!file) return nullptr;
    // A null result is passed straight to the caller, who reads the reason from RwTakeLastError.
    Clump* clump = RwReadShapeStream(file);
    std::fclose(file);
    return clump;
}

// The script the writer makes of a clump; empty when the writing fails.
inline std::string write_script(Clump* clump) {
    char* data = nullptr;
    size_t size = 0;
    // open_memstream allocates and grows data itself, and data and size are only settled once
    // fclose flushes the stream, so the string is built after it.
    FILE* file = open_memstream(&data, &size);
    if (!file) return {};
    // The writer reports success by a non-null return. Only then is the text kept, so a partial
    // script from a failed write comes back as the empty string.
    bool ok = RwWriteShapeStream(clump, file) != nullptr;
    std::fclose(file);
    std::string text = ok ? std::string(data, size) : std::string();
    // The buffer belongs to the caller of open_memstream and is freed whether or not the write
    // worked.
    std::free(data);
    return text;
}

// The same hierarchy as far as a script keeps it: matrices, tag, hints,
// alignment, vertices (positions and normals within 1e-6, texture
// coordinates exact), polygons with their tags and materials, children.
inline void expect_same_clump(Clump* a, Clump* b, const std::string& where) {
    ASSERT_NE(a, nullptr) << where;
    ASSERT_NE(b, nullptr) << where;
    // Each of the 16 entries of both the modelling and the joint matrix must agree within 1e-6.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            EXPECT_NEAR(a->modelling.m[r][c], b->modelling.m[r][c], 1e-6) << where << " modelling " << r << c;
            EXPECT_NEAR(a->joint.m[r][c], b->joint.m[r][c], 1e-6) << where << " joint " << r << c;
        }
    EXPECT_EQ(a->tag, b->tag) << where;
    EXPECT_EQ(a->hints, b->hints) << where;
    EXPECT_EQ(a->axis_alignment, b->axis_alignment) << where;
    // ASSERT returns from this call on a count mismatch, so the loop below never reads past the
    // shorter vertex list.
    ASSERT_EQ(RwGetClumpVertexCount(a), RwGetClumpVertexCount(b)) << where;
    // Vertex records are numbered from 1, as in script indices, so the loop runs from 1 to the
    // count inclusive.
    for (int32_t i = 1; i <= RwGetClumpVertexCount(a); i++) {
        const Vertex* va = RwGetVertexRecord(a->vertices, i);
        const Vertex* vb = RwGetVertexRecord(b->vertices, i);
        const std::string at = where + " vertex " + std::to_string(i);
        EXPECT_NEAR(va->position.x, vb->position.x, 1e-6) << at;
        EXPECT_NEAR(va->position.y, vb->position.y, 1e-6) << at;
        EXPECT_NEAR(va->position.z, vb->position.z, 1e-6) << at;
        // The normal-set bit must match, and the normals are compared only when it is set.
        EXPECT_EQ(va->flags & kRwVertexNormalSet, vb->flags & kRwVertexNormalSet) << at;
        if (va->flags & kRwVertexNormalSet) {
            EXPECT_NEAR(va->normal.x, vb->normal.x, 1e-6) << at;
            EXPECT_NEAR(va->normal.y, vb->normal.y, 1e-6) << at;
            EXPECT_NEAR(va->normal.z, vb->normal.z, 1e-6) << at;
        }
        // Texture coordinates are compared exactly, as stored values, not within a tolerance.
        EXPECT_EQ(va->u, vb->u) << at;
        EXPECT_EQ(va->v, vb->v) << at;
    }
    int32_t na = 0, nb = 0;
    Polygon** pa = RwSnapshotClumpPolygons(a, &na);
    Polygon** pb = RwSnapshotClumpPolygons(b, &nb);
    EXPECT_EQ(na, nb) << where;
    // A polygon count mismatch is only an EXPECT, so the loop walks the common prefix and still
    // reports differences in it.
    for (int32_t i = 0; i < na && i < nb; i++) {
        const std::string at = where + " polygon " + std::to_string(i);
        int32_t ia[kRwMaxPolygonVertices], ib[kRwMaxPolygonVertices];
        int32_t ca = RwGetPolygonVertexIndices(pa[i], ia), cb = RwGetPolygonVertexIndices(pb[i], ib);
        // Comparing the index lists as vectors shows a difference in corner count or in corner
        // order alike.
        EXPECT_EQ(std::vector<int32_t>(ia, ia + ca), std::vector<int32_t>(ib, ib + cb)) << at;
        EXPECT_EQ(RwGetPolygonTag(pa[i]), RwGetPolygonTag(pb[i])) << at;
        const Material* ma = pa[i]->material;
        const Material* mb = pb[i]->material;
        EXPECT_EQ(ma->render_kind, mb->render_kind) << at;
        EXPECT_EQ(ma->device_colour, mb->device_colour) << at;
        EXPECT_EQ(ma->opacity, mb->opacity) << at;
        EXPECT_EQ(ma->mode_bits, mb->mode_bits) << at;
        // The texture is compared by pointer, so both clumps must refer to the very same texture
        // object.
        EXPECT_EQ(ma->texture, mb->texture) << at;
        EXPECT_NEAR(ma->ambient, mb->ambient, 1e-6) << at;
        EXPECT_NEAR(ma->diffuse, mb->diffuse, 1e-6) << at;
        EXPECT_NEAR(ma->specular, mb->specular, 1e-6) << at;
    }
    std::free(pa);
    std::free(pb);
    // The child counts are asserted first, because the paired walk below stops at the shorter
    // sibling list and would otherwise hide a missing child.
    ASSERT_EQ(RwCountClumpChildren(a), RwCountClumpChildren(b)) << where;
    int k = 0;
    // Children are paired in sibling order and compared recursively. The label grows with each
    // level, e.g. "round trip child 0 child 0".
    for (Clump *ca = a->first_child, *cb = b->first_child; ca && cb; ca = ca->next_sibling, cb = cb->next_sibling)
        expect_same_clump(ca, cb, where + " child " + std::to_string(k++));
}
