// Shape-script statements of structure, geometry and transforms: each one
// reads its arguments and makes one modelling call.

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_polygon.h"
#include "engine/files/rw_file_path.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_model_level.h"
#include "engine/files/rw_primitive.h"
#include "engine/files/rw_shape_read.h"
#include "engine/files/rw_shape_statements.h"

namespace {

// Sized for the proto names that RwShapeProtoBegin and proto_instance read, counting the
// terminating byte.
constexpr int32_t kProtoNameBytes = 32;     // names of up to 31 characters
constexpr int32_t kIncludeNameBytes = 512;  // file names of up to 511
// This is the 100-byte buffer that RwShapeNextWord requires for each optional word.
constexpr int32_t kWordBytes = 100;

// Each value is a separate bit, so a list such as "container editable" can carry 1 and 4 together.
// The empty word with value 0 ends the table.
const RwShapeWord kHintWords[] = {{"container", 1}, {"hs", 2}, {"editable", 4}, {"", 0}};
// "off" is 1 rather than 0 because RwShapeChoice keeps 0 for failure. RwShapeTrace could not tell
// a chosen 0 from a bad word.
const RwShapeWord kTraceWords[] = {{"on", 2}, {"off", 1}, {"", 0}};
// "null" and "none" both give 1. No choice maps to 0, which would read as failure.
const RwShapeWord kAlignmentWords[] = {{"null", 1}, {"none", 1}, {"zorientx", 2}, {"zorienty", 3}, {"xyz", 4}, {"", 0}};

// The modelling call records its own error when it fails, so a false result only needs turning
// into kRwShapeFailed.
int32_t status(bool ok) { return ok ? kRwShapeGoOn : kRwShapeFailed; }

// The optional "tag t" behind a polygon's indices.
bool polygon_tag(FILE* file, int32_t* tag) {
    *tag = 0;
    char word[kWordBytes];
    while (RwShapeNextWord(file, word)) {
        if (!RwEqualIgnoringCase(word, "tag")) {
            RwShapeUnexpected(word);
            return false;
        }
        if (!RwShapeIntegers(file, tag, 1)) return false;
    }
    return true;
}

// indices must hold at least n entries. Indices and tag are read before any modelling call, so a
// bad value fails the line without adding a polygon.
int32_t add_polygon(FILE* file, int32_t n, int32_t* indices) {
    int32_t tag = 0;
    if (!RwShapeIntegers(file, indices, n) || !polygon_tag(file, &tag)) return kRwShapeFailed;
    if (RwPolygonExt(n, indices, tag)) return kRwShapeGoOn;
    // If RwPolygonExt failed and recorded an error, the line fails. If it failed with no error
    // recorded, the polygon is taken as the degenerate case below.
    if (RwPeekLastError()) return kRwShapeFailed;
    // Repeated indices left fewer than 3 corners: the polygon is passed
    // over like any other of fewer than 3 vertices.
    RwSetLastError(41, RwShapeLine());
    return kRwShapeGoOn;
}

// geometry chooses how RwAddModelPart attaches the included clump. Otherwise "include" and
// "includegeometry" read alike.
int32_t include(FILE* file, bool geometry) {
    char name[kIncludeNameBytes];
    if (!RwShapeName(file, name, sizeof name)) return kRwShapeFailed;
    // An include needs a current model level to attach to; without one the line fails with error
    // 39 before any file is opened.
    if (!RwGetCurrentLevel()) {
        RwSetLastError(39);
        return kRwShapeFailed;
    }
    // Cycles, depth and the count of files are checked as the file is read.
    Clump* part = RwReadShapeFile(name);
    // RwReadShapeFile has already recorded why the file gave no clump.
    if (!part) return kRwShapeFailed;
    if (!RwAddModelPart(part, geometry)) {
        // Nothing owns the part once attaching fails, so it is destroyed here.
        RwDestroyClump(part);
        return kRwShapeFailed;
    }
    return kRwShapeGoOn;
}

int32_t proto_instance(FILE* file, bool geometry) {
    char name[kProtoNameBytes];
    if (!RwShapeName(file, name, sizeof name)) return kRwShapeFailed;
    return status(geometry ? RwProtoInstanceGeometry(name) : RwProtoInstance(name));
}

// apply is RwSetHints, RwAddHint or RwRemoveHint. Error 54 is a word outside kHintWords and 59 an
// empty list.
int32_t hint_list(FILE* file, int32_t (*apply)(uint32_t bits)) {
    int32_t bits = 0;
    if (!RwShapeWordList(file, kHintWords, 54, 59, &bits)) return kRwShapeFailed;
    return status(apply(static_cast<uint32_t>(bits)));
}

// The four reals go to RwRotate or RwRotateJoint in the order written.
int32_t rotation(FILE* file, int32_t (*apply)(float, float, float, float)) {
    float r[4];
    if (!RwShapeReals(file, r, 4)) return kRwShapeFailed;
    return status(apply(r[0], r[1], r[2], r[3]));
}

int32_t matrix(FILE* file, int32_t (*apply)(const Matrix*)) {
    float e[16];
    // The 16 reals are taken in the element order of RwSetMatrixElements. The writer emits
    // RwGetMatrixElements in that order, so a written matrix reads back.
    if (!RwShapeReals(file, e, 16)) return kRwShapeFailed;
    Matrix m;
    RwSetMatrixElements(&m, e);
    return status(apply(&m));
}

}  // namespace

int32_t RwShapeModelBegin(FILE*) { return status(RwModelBegin()); }
int32_t RwShapeClumpBegin(FILE*) { return status(RwClumpBegin()); }

int32_t RwShapeProtoBegin(FILE* file) {
    char name[kProtoNameBytes];
    if (!RwShapeName(file, name, sizeof name)) return kRwShapeFailed;
    return status(RwProtoBegin(name));
}

// "uv u v" and "normal x y z" may follow the position in either order. A repeat overwrites the
// earlier values, and a null pointer tells RwVertexExt the part is absent.
int32_t RwShapeVertex(FILE* file) {
    float p[3], uv[2], normal[3];
    bool has_uv = false, has_normal = false;
    if (!RwShapeReals(file, p, 3)) return kRwShapeFailed;
    char word[kWordBytes];
    while (RwShapeNextWord(file, word)) {
        if (RwEqualIgnoringCase(word, "uv")) {
            if (!RwShapeReals(file, uv, 2)) return kRwShapeFailed;
            has_uv = true;
        } else if (RwEqualIgnoringCase(word, "normal")) {
            if (!RwShapeReals(file, normal, 3)) return kRwShapeFailed;
            has_normal = true;
        } else {
            return RwShapeUnexpected(word);
        }
    }
    // Any nonzero result from RwVertexExt counts as success.
    return status(RwVertexExt(p[0], p[1], p[2], has_uv ? uv : nullptr, has_normal ? normal : nullptr) != 0);
}

int32_t RwShapeTriangle(FILE* file) {
    int32_t indices[3];
    return add_polygon(file, 3, indices);
}

int32_t RwShapeQuad(FILE* file) {
    int32_t indices[4];
    return add_polygon(file, 4, indices);
}

int32_t RwShapePolygon(FILE* file) {
    int32_t n = 0;
    if (!RwShapeIntegers(file, &n, 1)) return kRwShapeFailed;
    // A polygon holds at most 255 vertices: its count is one byte.
    if (n < 3 || n > kRwMaxPolygonVertices) {
        RwSetLastError(n < 3 ? 41 : 42, RwShapeLine());
        return kRwShapeGoOn;
    }
    // Sized for the largest count allowed; only the first n entries are filled.
    int32_t indices[kRwMaxPolygonVertices];
    return add_polygon(file, n, indices);
}

int32_t RwShapeBlock(FILE* file) {
    float s[3];
    if (!RwShapeReals(file, s, 3)) return kRwShapeFailed;
    return status(RwBlock(s[0], s[1], s[2]));
}

int32_t RwShapeInclude(FILE* file) { return include(file, false); }
int32_t RwShapeIncludeGeometry(FILE* file) { return include(file, true); }
int32_t RwShapeProtoInstance(FILE* file) { return proto_instance(file, false); }
int32_t RwShapeProtoInstanceGeometry(FILE* file) { return proto_instance(file, true); }

int32_t RwShapeCylinder(FILE* file) {
    float r[3];
    int32_t n = 0;
    if (!RwShapeReals(file, r, 3) || !RwShapeIntegers(file, &n, 1)) return kRwShapeFailed;
    return status(RwCylinder(r[0], r[1], r[2], n));
}

int32_t RwShapeCone(FILE* file) {
    float r[2];
    int32_t n = 0;
    if (!RwShapeReals(file, r, 2) || !RwShapeIntegers(file, &n, 1)) return kRwShapeFailed;
    return status(RwCone(r[0], r[1], n));
}

int32_t RwShapeDisc(FILE* file) {
    float r[2];
    int32_t n = 0;
    if (!RwShapeReals(file, r, 2) || !RwShapeIntegers(file, &n, 1)) return kRwShapeFailed;
    return status(RwDisc(r[0], r[1], n));
}

int32_t RwShapeSphere(FILE* file) {
    float r = 0;
    int32_t level = 0;
    if (!RwShapeReals(file, &r, 1) || !RwShapeIntegers(file, &level, 1)) return kRwShapeFailed;
    return status(RwSphere(r, level));
}

int32_t RwShapeHemisphere(FILE* file) {
    float r = 0;
    int32_t level = 0;
    if (!RwShapeReals(file, &r, 1) || !RwShapeIntegers(file, &level, 1)) return kRwShapeFailed;
    return status(RwHemisphere(r, level));
}

int32_t RwShapeTag(FILE* file) {
    int32_t tag = 0;
    if (!RwShapeIntegers(file, &tag, 1)) return kRwShapeFailed;
    return status(RwSetTag(tag));
}

int32_t RwShapeTrace(FILE* file) {
    // An unknown word records 53. A valid choice is never 0, so 0 means the line failed.
    int32_t mode = RwShapeChoice(file, kTraceWords, 53);
    if (!mode) return kRwShapeFailed;
    RwSetTraceMode(mode);
    return kRwShapeGoOn;
}

int32_t RwShapeHints(FILE* file) { return hint_list(file, RwSetHints); }
int32_t RwShapeAddHint(FILE* file) { return hint_list(file, RwAddHint); }
int32_t RwShapeRemoveHint(FILE* file) { return hint_list(file, RwRemoveHint); }

int32_t RwShapeAxisAlignment(FILE* file) {
    // An unknown word records 55.
    int32_t mode = RwShapeChoice(file, kAlignmentWords, 55);
    if (!mode) return kRwShapeFailed;
    return status(RwSetAxisAlignment(mode));
}

int32_t RwShapeTransformBegin(FILE*) { return status(RwTransformBegin()); }
int32_t RwShapeTransformEnd(FILE*) { return status(RwTransformEnd()); }

int32_t RwShapeTranslate(FILE* file) {
    float v[3];
    if (!RwShapeReals(file, v, 3)) return kRwShapeFailed;
    return status(RwTranslate(v[0], v[1], v[2]));
}

int32_t RwShapeScale(FILE* file) {
    float v[3];
    if (!RwShapeReals(file, v, 3)) return kRwShapeFailed;
    return status(RwScale(v[0], v[1], v[2]));
}

int32_t RwShapeRotate(FILE* file) { return rotation(file, RwRotate); }
int32_t RwShapeIdentity(FILE*) { return status(RwIdentity()); }
int32_t RwShapeTransform(FILE* file) { return matrix(file, RwTransform); }
int32_t RwShapeJointTransformBegin(FILE*) { return status(RwJointTransformBegin()); }
int32_t RwShapeRotateJoint(FILE* file) { return rotation(file, RwRotateJoint); }
int32_t RwShapeIdentityJoint(FILE*) { return status(RwIdentityJoint()); }
int32_t RwShapeTransformJoint(FILE* file) { return matrix(file, RwTransformJoint); }
int32_t RwShapeJointTransformEnd(FILE*) { return status(RwJointTransformEnd()); }
int32_t RwShapeProtoEnd(FILE*) { return status(RwProtoEnd()); }

int32_t RwShapeClumpEnd(FILE*) {
    // Closes the current clump. A null result means RwClumpEnd failed and has recorded its error.
    Clump* clump = RwClumpEnd(nullptr);
    if (!clump) return kRwShapeFailed;
    ParseContext* pc = RwGetParseContext();
    // While pc->top is set, the closed clump is not the script's result and reading goes on.
    if (pc->top) return kRwShapeGoOn;
    // The outermost level of this script closed: its clump is the result,
    // and without a model the script is complete.
    if (pc->result) RwDestroyClump(pc->result);
    pc->result = clump;
    // Inside ModelBegin .. ModelEnd the script is complete only at ModelEnd.
    return pc->model_open ? kRwShapeGoOn : kRwShapeComplete;
}

// A closed model ends the script whatever follows it.
int32_t RwShapeModelEnd(FILE*) { return RwModelEnd() ? kRwShapeComplete : kRwShapeFailed; }
