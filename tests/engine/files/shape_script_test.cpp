/*
 * Tests the shape-script reader and writer: scripts read from memory, from fixture files found
 * along the shape path and through includes, and clumps written back as script text.
 * ShapeScriptTest records the depths of the modelling, joint and material stacks and the number of
 * parse contexts at SetUp. expect_state_kept compares them after each read or write, so every
 * error path is also checked for leaving the engine as it found it. ShapeFixtureTest maps a drive
 * letter onto the source tree's fixtures folder. ShapeRoundTripTest builds a clump with most
 * things a script holds, writes it, reads it back and compares the two with expect_same_clump.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_clump_vertex.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_matrix_stack.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_raster.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_texture_coords.h"
#include "engine/core/rw_vertex.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_shape_path.h"
#include "engine/files/rw_shape_read.h"
#include "engine/files/rw_shape_write.h"
#include "platform/dos_files.h"
#include "tests/engine/files/chunk_clump_fixture.h"
#include "tests/engine/files/shape_script_support.h"

namespace {

class ShapeScriptTest : public ChunkClumpTest {
protected:
    void SetUp() override {
        ChunkClumpTest::SetUp();
        // before_ is taken after the base fixture's SetUp, so whatever the base builds counts as
        // the starting state.
        before_ = depths();
    }
    void TearDown() override {
        // The shape path is emptied so that a path set by one test does not carry into the next.
        RwSetShapePath("", 1);
        ChunkClumpTest::TearDown();
    }

    // The four counters are compared together through the defaulted ==. A push left open on any of
    // the three stacks, or a parse context not released, changes one of them.
    struct Depths {
        int32_t modelling, joint, material, contexts;
        bool operator==(const Depths&) const = default;
    };
    static Depths depths() {
        return {RwGetModellingStackDepth(), RwGetMatrixStackDepth(RwGetJointStack()), RwGetMaterialStackDepth(),
                RwCountParseContexts()};
    }
    // Whatever a script did, the engine's stacks are as they were.
    void expect_state_kept(const std::string& where) {
        EXPECT_EQ(depths(), before_) << where;
        // building must be back at 0, so no clump is left half-built by a script that stopped
        // inside clumpbegin.
        EXPECT_EQ(g_rw_engine->building, 0) << where;
    }

    static std::string in_clump(const std::string& body) {
        // Gives the statement three vertices, numbered 1 to 3, to refer to. For example,
        // in_clump("triangle 1 2 9") names a vertex that does not exist.
        return "clumpbegin\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n" + body + "\nclumpend\n";
    }
    static RwV3d colour_of(const Polygon* p) {
        RwV3d c{};
        RwGetMaterialColor(p->material, &c);
        return c;
    }
    static std::vector<Polygon*> polygons(Clump* c) {
        int32_t n = 0;
        Polygon** p = RwSnapshotClumpPolygons(c, &n);
        // A negative count is treated as empty so the vector gets a valid range, and the snapshot
        // array is freed once copied.
        std::vector<Polygon*> out(p, p + (n > 0 ? n : 0));
        std::free(p);
        return out;
    }

    Depths before_{};
};

TEST_F(ShapeScriptTest, KeywordsInAnyCase) {
    // The same one-triangle clump is spelled three ways: lower case; upper case with no final line
    // feed; and mixed case with comments, a blank line, a tab, leading spaces, a CR LF ending and
    // the Ext forms of vertex and triangle.
    for (const char* script : {
             "clumpbegin\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\ntriangle 1 2 3\nclumpend\n",
             "CLUMPBEGIN\nVERTEX 0 0 0\nVERTEX 1 0 0\nVERTEX 0 1 0\nTRIANGLE 1 2 3\nCLUMPEND",
             "# a comment, then a blank line\n\nClumpBegin\n\tVertex 0 0 0 # the origin\n  vErTeX 1 0 0\r\n"
             "VertexExt 0 1 0\nTriangleExt 1 2 3\nClumpEnd\n",
         }) {
        Clump* c = read_script(script);
        ASSERT_NE(c, nullptr) << script << " error " << RwTakeLastError();
        EXPECT_EQ(RwGetClumpVertexCount(c), 3) << script;
        EXPECT_EQ(RwGetClumpPolygonCount(c), 1) << script;
        // Success must leave no error behind, not only return a clump.
        EXPECT_EQ(RwTakeLastError(), 0) << script;
        RwDestroyClump(c);
        expect_state_kept(script);
    }
}

TEST_F(ShapeScriptTest, ErrorsStopTheScriptOrSkipTheStatement) {
    // Builds a 256-corner polygon with indices 1 2 3 1 2 3 and so on. Its case expects 42 and the
    // script still completes, so only that statement is passed over.
    std::string big_polygon = "polygon 256";
    for (int i = 0; i < 256; i++) big_polygon.append(" ").append(std::to_string(i % 3 + 1));
    struct Case {
        std::string script;
        int32_t error;
        // Whether a clump comes back despite the error: false for errors that stop the script,
        // true for statements that are skipped.
        bool completes;
    };
    // Each case gives the script, the code RwTakeLastError must return and whether a clump comes
    // back. The last case shows that transform, joint-transform and material pushes a script
    // leaves open are undone when it ends.
    const Case cases[] = {
        {"clumpbegin\nvertex 0 0 0\n", 5, false},               // no clumpend: the file ends first
        {in_clump("vortex 1 2 3"), 4, false},
        {in_clump("vertex 1 2 3 colour 1"), 4, false},
        {in_clump("vertex 1 2"), 5, false},
        {in_clump("vertex 1 2 #3"), 5, false},
        {in_clump("triangle 1 2 3 tag"), 5, false},
        {in_clump("triangle 1 2 3 7"), 4, false},
        {in_clump("triangle 1 2 9"), 25, false},                 // the modelling call's own error
        {in_clump("polygon 2 1 2"), 41, true},                   // passed over, the script goes on
        {in_clump(big_polygon), 42, true},
        {in_clump("triangle 1 1 2"), 41, true},                  // fewer than 3 corners left
        {in_clump("hints null hs"), 54, false},
        {in_clump("hints hs null"), 54, false},
        {in_clump("hints"), 59, false},
        {in_clump("texturemodes lit shiny"), 58, false},
        {in_clump("addtexturemode # none"), 60, false},
        {in_clump("materialmodes single"), 73, false},
        {in_clump("removematerialmode"), 74, false},
        {in_clump("trace maybe"), 53, false},
        {in_clump("trace"), 5, false},
        {in_clump("axisalignment diagonal"), 55, false},
        {in_clump("geometrysampling dots"), 28, false},
        {in_clump("lightsampling notlit"), 30, false},
        {in_clump("texturedithering sometimes"), 68, false},
        {in_clump("texturegammacorrection auto"), 69, false},
        {in_clump("surface intrinsic"), 5, false},               // only "Intrinsic" as written
        {in_clump("texture \"a b\" glow c"), 4, false},
        {in_clump("include missing.rws"), 13, false},
        {"vertex 0 0 0\n", 39, false},
        {"modelbegin\nmodelend\n", 40, false},
        {"modelbegin\nclumpbegin\nmodelend\n", 35, false},
        {"clumpbegin\nclumpend\nnot read at all\n", 0, true},   // complete at its clumpend
        {"modelbegin\nclumpbegin\nclumpend\nclumpbegin\nclumpend\nmodelend\n", 0, true},
        // Pushes the script leaves open end with it.
        {"transformbegin\njointtransformbegin\nmaterialbegin\nclumpbegin\nclumpend\n", 0, true},
    };
    // Every case, even one that stops the script halfway, must leave the stacks and parse contexts
    // as they were.
    for (const Case& c : cases) {
        Clump* clump = read_script(c.script);
        EXPECT_EQ(RwTakeLastError(), c.error) << c.script;
        EXPECT_EQ(clump != nullptr, c.completes) << c.script;
        if (clump) RwDestroyClump(clump);
        expect_state_kept(c.script);
    }
}

// A statement cut short by the end of the file is the same fault whether or
// not the file's last line ends with a line feed.
TEST_F(ShapeScriptTest, AWordMissingAtTheEndOfTheFileGivesOneErrorWithOrWithoutTheLastLineFeed) {
    struct Case {
        const char* statement;
        int32_t error;
    };
    // Each statement lacks a word or value it needs. Most give 5, but hints, texturemodes and
    // materialmodes with nothing after them give codes of their own.
    const Case cases[] = {
        {"trace", 5},
        {"axisalignment", 5},
        {"geometrysampling", 5},
        {"lightsampling", 5},
        {"texturedithering", 5},
        {"texturegammacorrection", 5},
        {"surface", 5},
        {"surface 0.5", 5},
        {"texture", 5},
        {"texture a mask", 5},
        {"include", 5},
        {"protobegin", 5},
        {"protoinstance", 5},
        {"triangle 1 2 3 tag", 5},
        {"vertex 0 0 0 uv", 5},
        {"color 1 1", 5},
        {"hints", 59},
        {"texturemodes", 60},
        {"materialmodes", 74},
    };
    const std::string head = "clumpbegin\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";
    for (const Case& c : cases)
        for (const char* end : {"", "\n"}) {
            const std::string script = head + c.statement + end;
            Clump* clump = read_script(script);
            EXPECT_EQ(clump, nullptr) << script;
            EXPECT_EQ(RwTakeLastError(), c.error) << script;
            expect_state_kept(script);
        }
}

// uv and normal may follow a vertex in either order and in any case, a repeated uv keeps the last
// one, triangle and quad take a tag (negative too), and hints words are ORed together.
TEST_F(ShapeScriptTest, AStatementLineTakesItsPartsInAnyOrder) {
    Clump* c = read_script(
        "clumpbegin\n"
        "vertex 0 0 0 uv 0.5 0.25 normal 0 1 0\n"
        "VertexExt 1 0 0 Normal 0 0 1 UV 1 2\n"
        "vertex 0 1 0 uv 0 0 uv 0.75 0.75   # the last one given counts\n"
        "TriangleExt 1 2 3 Tag 7\n"
        "quad 1 2 3 2 tag -2\n"
        "hints hs editable\n"
        "axisalignment ZOrientY\n"
        "tag 42\n"
        "clumpend\n");
    ASSERT_NE(c, nullptr) << RwTakeLastError();
    const Vertex* v1 = RwGetVertexRecord(c->vertices, 1);
    const Vertex* v2 = RwGetVertexRecord(c->vertices, 2);
    const Vertex* v3 = RwGetVertexRecord(c->vertices, 3);
    EXPECT_EQ(v1->u, RwEncodeTextureCoordinate(0.5f));
    EXPECT_EQ(v1->v, RwEncodeTextureCoordinate(0.25f));
    EXPECT_TRUE(v1->flags & kRwVertexNormalSet);
    EXPECT_FLOAT_EQ(v1->normal.y, 1.0f);
    EXPECT_EQ(v2->v, RwEncodeTextureCoordinate(2.0f));
    EXPECT_FLOAT_EQ(v2->normal.z, 1.0f);
    EXPECT_EQ(v3->u, RwEncodeTextureCoordinate(0.75f));
    // Vertex 3 gets u 0.75 from its second uv and has no normal, since none is given.
    EXPECT_FALSE(v3->flags & kRwVertexNormalSet);
    std::vector<Polygon*> p = polygons(c);
    // The quad repeats vertex 2 but still has three distinct corners, so it is kept as the second
    // polygon.
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(RwGetPolygonTag(p[0]), 7);
    EXPECT_EQ(RwGetPolygonTag(p[1]), -2);
    EXPECT_EQ(c->hints, kRwHintHs | kRwHintEditable);
    EXPECT_EQ(c->axis_alignment, kRwAlignZOrientY);
    EXPECT_EQ(c->tag, 42);
    RwDestroyClump(c);
}

TEST_F(ShapeScriptTest, SurfaceTakesItsFirstWordFromTheNextLines) {
    // A bare surface line takes its three values from the next line that is not a comment. The
    // later "surface Intrinsic" leaves them unchanged, so both triangles carry 0.25, 0.5 and 0.75.
    Clump* c = read_script(in_clump(
        "surface\n"
        "# the values follow\n"
        "   0.25 0.5 0.75\n"
        "triangle 1 2 3\n"
        "surface Intrinsic\n"
        "triangle 1 3 2\n"));
    ASSERT_NE(c, nullptr) << RwTakeLastError();
    for (Polygon* p : polygons(c)) {
        EXPECT_FLOAT_EQ(p->material->ambient, 0.25f);
        EXPECT_FLOAT_EQ(p->material->diffuse, 0.5f);
        EXPECT_FLOAT_EQ(p->material->specular, 0.75f);
    }
    RwDestroyClump(c);
}

TEST_F(ShapeScriptTest, SettingsLastAsLongAsTheScript) {
    // Trace and dithering are set to 1 and the gamma setting is remembered. Each script changes
    // them, yet after the read all three must be back as before, both for a bare clump and for one
    // inside a model.
    RwSetTraceMode(1);
    RwSetTextureDithering(1);
    const int32_t gamma = RwGetTextureGammaCorrection();
    for (const std::string& script :
         {in_clump("trace ON\ntexturedithering auto\ntexturegammacorrection off"),
          "modelbegin\n" + in_clump("trace on\ntexturedithering off") + "modelend\n"}) {
        Clump* c = read_script(script);
        ASSERT_NE(c, nullptr) << script << " error " << RwTakeLastError();
        EXPECT_EQ(RwGetTraceMode(), 1) << script;
        EXPECT_EQ(RwGetTextureDithering(), 1) << script;
        EXPECT_EQ(RwGetTextureGammaCorrection(), gamma) << script;
        RwDestroyClump(c);
    }
}

// The hand-written scripts of the fixtures folder, found along the shape path.
class ShapeFixtureTest : public ShapeScriptTest {
protected:
    void SetUp() override {
        ShapeScriptTest::SetUp();
        // Drive 19 is mapped to the fixtures folder, and the shape path points at it so scripts
        // are found by bare name. A texture named "sign" is made for sign.rws to use.
        dos_map_drive(kDrive, DALVEK_TEST_SOURCE_DIR "/fixtures");
        RwSetShapePath("S:", 1);
        make_texture("sign", 1);
    }
    void TearDown() override {
        // The drive is unmapped before the base TearDown empties the shape path.
        dos_map_drive(kDrive, "");
        ShapeScriptTest::TearDown();
    }
    static constexpr int kDrive = 19;   // S:

    Clump* read(const char* name) {
        Clump* c = RwReadShapeFile(name);
        // EXPECT rather than ASSERT, so the state check still runs after a failed read; each test
        // asserts on the returned clump itself.
        EXPECT_NE(c, nullptr) << name << " error " << RwTakeLastError();
        expect_state_kept(name);
        return c;
    }
};

TEST_F(ShapeFixtureTest, BlockHouse) {
    Clump* house = read("house.rws");
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->tag, 7000);
    EXPECT_EQ(RwGetClumpVertexCount(house), 6 + 8);   // the roof's own, then the block's
    std::vector<Polygon*> p = polygons(house);
    ASSERT_EQ(p.size(), 4u + 6u);
    // Colours are compared within 1/256 because they come back in steps of that size: the write
    // test below expects 1.0 to print as 0.996094, which is 255/256.
    EXPECT_NEAR(colour_of(p[0]).x, 0.6f, 1.0f / 256);
    EXPECT_NEAR(colour_of(p[4]).x, 0.8f, 1.0f / 256);
    EXPECT_FLOAT_EQ(p[4]->material->diffuse, 0.6f);
    RwV3d low{}, high{};
    RwGetClumpLocalBounds(house, &low, &high);
    EXPECT_FLOAT_EQ(low.y, -0.75f);
    EXPECT_FLOAT_EQ(high.y, 1.75f);
    RwDestroyClump(house);
}

TEST_F(ShapeFixtureTest, TexturedSignWithCoordinates) {
    Clump* sign = read("sign.rws");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(RwGetClumpVertexCount(sign), 4 + 12);
    std::vector<Polygon*> p = polygons(sign);
    ASSERT_EQ(p.size(), 1u + 6u);
    EXPECT_STREQ(RwGetTextureName(p[0]->material->texture), "sign");
    EXPECT_EQ(p[0]->material->mode_bits, kRwTextureLit | kRwTextureForeshorten | kRwDoubleSided);
    EXPECT_EQ(RwGetPolygonTag(p[0]), 8000);
    // Vertices 1 to 4 carry the sign's image: u is 1 for vertices 2 and 3, v is 1 for vertices 1
    // and 2, giving (0,1), (1,1), (1,0), (0,0). Only vertices 3 and 4 have normals set.
    for (int32_t i = 1; i <= 4; i++) {
        const Vertex* v = RwGetVertexRecord(sign->vertices, i);
        EXPECT_EQ(v->u, RwEncodeTextureCoordinate(i == 2 || i == 3 ? 1.0f : 0.0f)) << i;
        EXPECT_EQ(v->v, RwEncodeTextureCoordinate(i <= 2 ? 1.0f : 0.0f)) << i;
        EXPECT_EQ((v->flags & kRwVertexNormalSet) != 0, i >= 3) << i;
    }
    // The second polygon has no texture and lacks the double-sided bit that the sign's face has.
    EXPECT_EQ(p[1]->material->texture, nullptr);
    EXPECT_EQ(p[1]->material->mode_bits, kRwTextureLit | kRwTextureForeshorten);
    RwDestroyClump(sign);
}

TEST_F(ShapeFixtureTest, ClumpWithChildrenAndTags) {
    Clump* lamp = read("lamp.rws");
    ASSERT_NE(lamp, nullptr);
    Clump* arm = lamp->first_child;
    ASSERT_NE(arm, nullptr);
    Clump* shade = arm->first_child;
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(RwCountClumpChildren(lamp), 1);
    EXPECT_EQ(RwCountClumpChildren(shade), 0);
    EXPECT_EQ(lamp->tag, 4300);
    EXPECT_EQ(arm->tag, 4301);
    EXPECT_EQ(shade->tag, 4302);
    EXPECT_EQ(RwGetClumpPolygonCount(lamp), 8 + 8);
    EXPECT_EQ(RwGetClumpPolygonCount(arm), 6);
    EXPECT_EQ(RwGetClumpPolygonCount(shade), 16);
    EXPECT_FLOAT_EQ(arm->modelling.m[3][1], 0.05f);
    // The arm's joint matrix must have cos 20° ≈ 0.93969 as its first diagonal entry, while the
    // shade's joint stays the identity.
    const float c20 = std::cos(20.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(arm->joint.m[0][0], c20, 1e-6);
    EXPECT_FLOAT_EQ(shade->modelling.m[3][1], 0.8f);
    EXPECT_TRUE(RwIsMatrixIdentity(&shade->joint));
    RwDestroyClump(lamp);
}

TEST_F(ShapeFixtureTest, IncludesKeepOrTakeTheMaterial) {
    Clump* street = read("street.rws");
    ASSERT_NE(street, nullptr);
    // Two copies of the house: 2 × 14 vertices and 2 × 10 polygons. The first roof keeps red 0.6,
    // while all ten polygons of the second copy, roof included, have red 0.5.
    EXPECT_EQ(RwGetClumpVertexCount(street), 2 * 14);
    std::vector<Polygon*> p = polygons(street);
    ASSERT_EQ(p.size(), 2u * 10u);
    EXPECT_NEAR(colour_of(p[0]).x, 0.6f, 1.0f / 256);    // the first house's roof, its own red
    for (size_t i = 10; i < 20; i++) EXPECT_NEAR(colour_of(p[i]).x, 0.5f, 1.0f / 256) << i;
    RwV3d low{}, high{};
    RwGetClumpLocalBounds(street, &low, &high);
    EXPECT_FLOAT_EQ(low.x, -3.1f);
    EXPECT_FLOAT_EQ(high.x, 3.1f);
    RwDestroyClump(street);
}

TEST_F(ShapeScriptTest, AnIncludeOfAScriptStillBeingReadFailsItsLine) {
    TempDrive drive;
    RwSetShapePath("T:\\", 1);
    drive.write_text("a.rws", "clumpbegin\ninclude b.rws\nclumpend\n");
    drive.write_text("b.rws", "clumpbegin\ninclude a.rws\nclumpend\n");
    drive.write_text("self.rws", "clumpbegin\ninclude SELF.RWS\nclumpend\n");  // the same file by another name
    // d.rws includes itself, so its first include already closes a cycle.
    drive.write_text("d.rws", "clumpbegin\ninclude d.rws\ninclude d.rws\nclumpend\n");
    // Each chain (a to b and back, self under another case, d to itself) fails as a whole with 5
    // and no clump.
    for (const char* name : {"a.rws", "self.rws", "d.rws"}) {
        EXPECT_EQ(RwReadShapeFile(name), nullptr) << name;
        EXPECT_EQ(RwTakeLastError(), 5) << name;
        expect_state_kept(name);
    }
    // The outermost script read from a stream of its own is in the chain too.
    FILE* file = dos_fopen("T:\\self.rws", "r");
    ASSERT_NE(file, nullptr);
    // self.rws is read here through a stream, not RwReadShapeFile, yet its include of SELF.RWS
    // must still be refused.
    EXPECT_EQ(RwReadShapeStream(file), nullptr);
    std::fclose(file);
    EXPECT_EQ(RwTakeLastError(), 5);
    expect_state_kept("stream");
}

TEST_F(ShapeScriptTest, IncludesNestAtMost32Deep) {
    TempDrive drive;
    RwSetShapePath("T:\\", 1);
    // A chain of 32 includes is read; one more is refused.
    for (int depth : {32, 33}) {
        // At depth 32, c0 to c31 each include the next and c32 holds the triangle. At depth 33,
        // the second pass overwrites c32 with one more include and puts the triangle in c33, which
        // must be refused.
        for (int i = 0; i < depth; i++)
            drive.write_text(std::string("c").append(std::to_string(i)).append(".rws"),
                             std::string("clumpbegin\ninclude c")
                                 .append(std::to_string(i + 1))
                                 .append(".rws\nclumpend\n"));
        drive.write_text(std::string("c").append(std::to_string(depth)).append(".rws"), in_clump("triangle 1 2 3"));
        Clump* c = RwReadShapeFile("c0.rws");
        EXPECT_EQ(RwTakeLastError(), depth == 32 ? 0 : 5);
        EXPECT_EQ(c != nullptr, depth == 32);
        if (c) {
            EXPECT_EQ(RwGetClumpPolygonCount(c), 1);
            RwDestroyClump(c);
        }
        expect_state_kept("chain");
    }
}

// A file may be included again and again as long as no cycle closes; only
// a number of included files no real model comes near stops a script.
TEST_F(ShapeScriptTest, AFileIncludedManyTimesWithoutACycleIsRead) {
    TempDrive drive;
    RwSetShapePath("T:\\", 1);
    drive.write_text("one.rws", in_clump("triangle 1 2 3"));
    std::string many = "clumpbegin\n";
    // The same file is included 1100 times in a row, directly and one level down. The clump read
    // back must report 1100 polygons, one per include.
    for (int i = 0; i < 1100; i++) many += "include one.rws\n";
    drive.write_text("many.rws", many + "clumpend\n");
    drive.write_text("top.rws", "clumpbegin\ninclude many.rws\nclumpend\n");
    for (const char* name : {"many.rws", "top.rws"}) {
        Clump* c = RwReadShapeFile(name);
        EXPECT_EQ(RwTakeLastError(), 0) << name;
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(RwGetClumpPolygonCount(c), 1100) << name;
        RwDestroyClump(c);
        expect_state_kept(name);
    }
    // Each level includes the next twice: 2 + 4 + ... + 2^14 files, past the bound.
    drive.write_text("empty.rws", "clumpbegin\nclumpend\n");
    constexpr int kLevels = 14;
    // 2 + 4 + ... + 2^14 = 2^15 - 2 = 32766 included files. The static_assert keeps this above
    // kRwMaxShapeIncludedFiles if that bound ever changes.
    static_assert((2 << kLevels) - 2 > kRwMaxShapeIncludedFiles);
    // p0 to p13 each include the next file twice, and p13 includes empty.rws twice, so the file
    // count doubles at every level without closing a cycle.
    for (int i = 0; i < kLevels; i++) {
        const std::string next =
            i + 1 == kLevels ? "empty.rws" : std::string("p").append(std::to_string(i + 1)).append(".rws");
        drive.write_text(std::string("p").append(std::to_string(i)).append(".rws"),
                         "clumpbegin\ninclude " + next + "\ninclude " + next + "\nclumpend\n");
    }
    // No cycle closes, yet the read fails with 5 once the number of included files passes the
    // bound.
    EXPECT_EQ(RwReadShapeFile("p0.rws"), nullptr);
    EXPECT_EQ(RwTakeLastError(), 5);
    expect_state_kept("doubling");
}

// A small clump written: the exact text.
TEST_F(ShapeScriptTest, WritesEachLevelAsTheReaderTakesIt) {
    // Built with the modelling calls directly. The expected text shows the writer first listing
    // the default material in full, then writing only what changes between polygons: the colour
    // before the first triangle and the diffuse before the quad.
    ASSERT_EQ(RwClumpBegin(), 1);
    RwSetColor(1.0f, 0.5f, 0.25f);
    RwVertex(0, 0, 0);
    RwVertex(1.5f, 0, 0);
    RwVertex(0, -2, 0);
    RwVertex(0, 0, 0.125f);
    RwTriangleExt(1, 2, 3, 7);
    RwTriangle(1, 3, 4);
    RwSetDiffuse(0.5f);
    RwQuad(1, 2, 3, 4);
    Clump* c = RwClumpEnd(nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(write_script(c),
              "ModelBegin\n"
              "  TransformBegin\n"
              "    Identity\n"
              "    JointTransformBegin\n"
              "      IdentityJoint\n"
              "      ClumpBegin\n"
              "        Color 0.000000 0.000000 0.000000\n"
              "        Surface 0.000000 0.000000 0.000000\n"
              "        Opacity 1.000000\n"
              "        LightSampling Facet\n"
              "        GeometrySampling Solid\n"
              "        TextureModes Lit\n"
              "        MaterialModes NULL\n"
              "        Texture NULL\n"
              "\n"
              "\n"
              "        Vertex  0.000000  0.000000  0.000000\n"
              "        Vertex  1.500000  0.000000  0.000000\n"
              "        Vertex  0.000000 -2.000000  0.000000\n"
              "        Vertex  0.000000  0.000000  0.125000\n"
              "\n"
              "        Color 0.996094 0.500000 0.250000\n"
              "        TriangleExt 1 2 3 Tag 7\n"
              "        Triangle 1 3 4\n"
              "        Diffuse 0.500000\n"
              "        Quad 1 2 3 4\n"
              "      ClumpEnd\n"
              "    JointTransformEnd\n"
              "  TransformEnd\n"
              "ModelEnd\n");
    // The state is checked before the clump is destroyed, so any push made by the writer must
    // already be undone.
    expect_state_kept("write");
    RwDestroyClump(c);
}

TEST_F(ShapeScriptTest, WriterFailuresLeaveTheMaterialStackAsFound) {
    // The first child's first drawn polygon gets a material whose texture was made from a raster
    // and never named.
    Clump* c = make_clump();
    // A texture that is in no dictionary has no name to be found by.
    Texture* loose = RwCreateTextureFromRaster(RwCreateRaster(kTextureSize, kTextureSize));
    Material* m = RwCreateMaterial();
    RwSetMaterialTexture(m, loose);
    RwSetPolygonMaterial(static_cast<Polygon*>(c->first_child->drawn->items[0]), m);
    RwReleaseMaterial(m);
    // The empty text marks a failed write with 93, and the material stack must be as found even
    // though writing stopped partway.
    EXPECT_EQ(write_script(c), "");
    EXPECT_EQ(RwTakeLastError(), 93);
    expect_state_kept("unnamed texture");

    // A file that refuses writes.
    FILE* read_only = std::tmpfile();
    // freopen with a null name reopens the same temporary file read-only, so the writer's output
    // fails, with code 6.
    FILE* reopened = std::freopen(nullptr, "r", read_only);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(RwWriteShapeStream(c, reopened), nullptr);
    EXPECT_EQ(RwTakeLastError(), 6);
    expect_state_kept("read-only file");
    std::fclose(reopened);

    // A null clump is refused with 1, and a path on drive Q: that cannot be opened gives 14 and a
    // result of 0.
    EXPECT_EQ(RwWriteShapeStream(nullptr, stdout), nullptr);
    EXPECT_EQ(RwTakeLastError(), 1);
    EXPECT_EQ(RwWriteShapeFile("Q:\\no\\such\\drive.rws", c), 0);
    EXPECT_EQ(RwTakeLastError(), 14);
    RwDestroyClump(c);
    // The loose texture is destroyed last, after the clump whose material points to it.
    RwDestroyTexture(loose);
}

// A clump with every kind of thing a script holds, for the round trips.
class ShapeRoundTripTest : public ShapeScriptTest {
protected:
    Clump* make_rich_clump() {
        Clump* c = make_clump();
        // The texture name contains quotes and a space, so it must survive the writer's quoting
        // and the reader's parsing.
        Texture* named = make_texture("a \"quoted\" name", 40);
        Material* m = make_material(0.6f, 0.25f, named);
        RwSetMaterialModes(m, kRwDoubleSided);
        RwSetMaterialGeometrySampling(m, kRwWireFrame);
        RwSetPolygonMaterial(static_cast<Polygon*>(c->drawn->items[0]), m);
        RwReleaseMaterial(m);
        RwV3d up{0, 1, 0};
        RwSetVertexNormal(c, 2, &up);
        // The second uv, 31.5, lies well outside 0 to 1, and the joint rotation of 33 degrees
        // about (1, 1, 0) fills several matrix entries.
        RwSetVertexUV(c, 3, 0.999f, 31.5f);
        RwSetClumpHints(c, kRwHintContainer | kRwHintEditable);
        RwSetClumpAxisAlignment(c, kRwAlignXyz);
        RwRotateMatrix(&c->joint, 1, 1, 0, 33, kRwReplace);
        Clump* child = c->first_child;
        RwRotateMatrix(&child->modelling, 0, 0, 1, -70, kRwPreConcat);
        RwScaleMatrix(&child->modelling, 1, 2, 3, kRwPostConcat);
        // The grandchild has three vertices, including small and non-round coordinates, and one
        // triangle that reuses the material of the clump's second drawn polygon.
        Clump* grandchild = RwCreateClump(3, 1);
        RwAddClumpVertex(grandchild, -1e-4f, 123.456f, 7);
        RwAddClumpVertex(grandchild, 1, 1, 1);
        RwAddClumpVertex(grandchild, 2, 0, 1);
        add(grandchild, {3, 2, 1}, static_cast<Polygon*>(c->drawn->items[1])->material, 0);
        RwSetClumpAxisAlignment(grandchild, kRwAlignZOrientX);
        // Attached under the child, this gives three levels for the recursive comparison.
        RwAddClumpChild(child, grandchild);
        return c;
    }
};

TEST_F(ShapeRoundTripTest, WrittenScriptReadsBackTheSameHierarchy) {
    Clump* original = make_rich_clump();
    std::string script = write_script(original);
    ASSERT_FALSE(script.empty()) << RwTakeLastError();
    Clump* back = read_script(script);
    ASSERT_NE(back, nullptr) << RwTakeLastError() << "\n" << script;
    expect_same_clump(original, back, "round trip");
    // Written again, it is the same text.
    EXPECT_EQ(write_script(back), script);
    expect_state_kept("round trip");
    RwDestroyClump(back);
    RwDestroyClump(original);
}

TEST_F(ShapeRoundTripTest, ThroughFilesAlongTheShapePath) {
    TempDrive drive;
    RwSetShapePath("T:", 1);
    Clump* original = make_rich_clump();
    // Written with a full path, then read by an upper-case bare name through the shape path "T:".
    ASSERT_EQ(RwWriteShapeFile("T:\\rich.rws", original), 1) << RwTakeLastError();
    Clump* back = RwReadShapeFile("RICH.RWS");
    ASSERT_NE(back, nullptr) << RwTakeLastError();
    expect_same_clump(original, back, "file");
    RwDestroyClump(back);
    RwDestroyClump(original);
}

// Sets a locale whose decimal separator is a comma: an installed one, else
// one compiled beside the test's files from the system's locale sources.
class CommaLocale {
public:
    // Installed locales are tried first. Otherwise de_DE is compiled with localedef into a folder
    // under the build directory, and LOCPATH is pointed there.
    CommaLocale() {
        if (try_names()) return;
        std::string folder = DALVEK_BINARY_DIR "/locales";
        std::string make = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" + folder +
                           "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(make.c_str()) == 0) {
            setenv("LOCPATH", folder.c_str(), 1);
            if (try_names()) return;
        }
        // With no comma locale found, the C locale is set and active stays false, so the test
        // skips.
        std::setlocale(LC_ALL, "C");
    }
    bool try_names() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "it_IT.UTF-8",
                                 "it_IT.utf8", "nl_NL.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8"}) {
            // setlocale can succeed with a locale whose decimal point is not a comma, so the
            // separator is checked as well.
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
                active = true;
                return true;
            }
        }
        return false;
    }
    // The C locale is put back whichever way the constructor ended.
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    // Copying is deleted so that only one object restores the locale.
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool active = false;
};

TEST_F(ShapeRoundTripTest, ScriptWrittenUnderADecimalCommaLocaleReadsBack) {
    CommaLocale comma;
    if (!comma.active) GTEST_SKIP() << "no locale with a decimal comma is installed";
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    // Confirms that printf now prints a comma, so a writer that followed the locale would show it.
    ASSERT_STREQ(printed, "0,5");   // the locale is in force
    Clump* original = make_rich_clump();
    std::string script = write_script(original);
    // The expected opacity line must appear with a dot, even though printf in this locale prints a
    // comma.
    EXPECT_NE(script.find("Opacity 0.250000"), std::string::npos);
    Clump* back = read_script(script);
    ASSERT_NE(back, nullptr) << RwTakeLastError();
    expect_same_clump(original, back, "comma locale");
    RwDestroyClump(back);
    RwDestroyClump(original);
}

}  // namespace
