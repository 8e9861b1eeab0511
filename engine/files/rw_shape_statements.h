// Inside the shape-script reader: the statement routines of the keyword
// table and the argument readers they share. A routine reads its own
// arguments from the statement's line and returns a status: 1 go on, 2 the
// script is complete, 0 failure (an error recorded).
#pragma once

#include <cstdint>
#include <cstdio>

enum : int32_t { kRwShapeFailed = 0, kRwShapeGoOn = 1, kRwShapeComplete = 2 };

using RwShapeStatement = int32_t (*)(FILE* file);

// A word offered as a choice and its value; tables end with value 0.
struct RwShapeWord {
    const char* word;
    int32_t value;
};

// Error 5 (a value missing or unreadable) or 4 (a word not expected here),
// with the line of the script being read; both return kRwShapeFailed.
int32_t RwShapeMissing();
int32_t RwShapeUnexpected(const char* token);
// The line number of the script being read.
int32_t RwShapeLine();

// n reals or integers from the line; false (error 5 recorded) when one is
// missing or is not a number.
bool RwShapeReals(FILE* file, float* out, int32_t n);
bool RwShapeIntegers(FILE* file, int32_t* out, int32_t n);
// A name of at most size - 1 characters; false (error 5) when the line
// has none.
bool RwShapeName(FILE* file, char* buffer, int32_t size);
// The next optional word of the statement into a buffer of 100 bytes:
// false when the statement's words end (the end of the line, of the file,
// or a comment).
bool RwShapeNextWord(FILE* file, char* buffer);
// One word that must be one of the table's (case ignored): its value, or
// 0 with error 5 when there is none and with bad_word when it is another.
int32_t RwShapeChoice(FILE* file, const RwShapeWord* table, int32_t bad_word);
// One or more words of the table, or "null" alone (value 0), up to the end
// of the line or a comment. False with missing_word for an empty list,
// with bad_word for a word not in the table.
bool RwShapeWordList(FILE* file, const RwShapeWord* table, int32_t bad_word, int32_t missing_word, int32_t* bits);

// Geometry, structure and transforms (rw_shape_read_geometry.cpp).
int32_t RwShapeModelBegin(FILE* file);
int32_t RwShapeClumpBegin(FILE* file);
int32_t RwShapeProtoBegin(FILE* file);
int32_t RwShapeVertex(FILE* file);
int32_t RwShapeTriangle(FILE* file);
int32_t RwShapeQuad(FILE* file);
int32_t RwShapePolygon(FILE* file);
int32_t RwShapeBlock(FILE* file);
int32_t RwShapeInclude(FILE* file);
int32_t RwShapeIncludeGeometry(FILE* file);
int32_t RwShapeProtoInstance(FILE* file);
int32_t RwShapeProtoInstanceGeometry(FILE* file);
int32_t RwShapeCylinder(FILE* file);
int32_t RwShapeCone(FILE* file);
int32_t RwShapeDisc(FILE* file);
int32_t RwShapeSphere(FILE* file);
int32_t RwShapeHemisphere(FILE* file);
int32_t RwShapeTag(FILE* file);
int32_t RwShapeTrace(FILE* file);
int32_t RwShapeHints(FILE* file);
int32_t RwShapeAddHint(FILE* file);
int32_t RwShapeRemoveHint(FILE* file);
int32_t RwShapeAxisAlignment(FILE* file);
int32_t RwShapeTransformBegin(FILE* file);
int32_t RwShapeTranslate(FILE* file);
int32_t RwShapeScale(FILE* file);
int32_t RwShapeRotate(FILE* file);
int32_t RwShapeIdentity(FILE* file);
int32_t RwShapeTransform(FILE* file);
int32_t RwShapeTransformEnd(FILE* file);
int32_t RwShapeJointTransformBegin(FILE* file);
int32_t RwShapeRotateJoint(FILE* file);
int32_t RwShapeIdentityJoint(FILE* file);
int32_t RwShapeTransformJoint(FILE* file);
int32_t RwShapeJointTransformEnd(FILE* file);
int32_t RwShapeProtoEnd(FILE* file);
int32_t RwShapeClumpEnd(FILE* file);
int32_t RwShapeModelEnd(FILE* file);

// Materials and texture settings (rw_shape_read_material.cpp).
int32_t RwShapeMaterialBegin(FILE* file);
int32_t RwShapeColor(FILE* file);
int32_t RwShapeAmbient(FILE* file);
int32_t RwShapeDiffuse(FILE* file);
int32_t RwShapeSpecular(FILE* file);
int32_t RwShapeSurface(FILE* file);
int32_t RwShapeGeometrySampling(FILE* file);
int32_t RwShapeLightSampling(FILE* file);
int32_t RwShapeTexture(FILE* file);
int32_t RwShapeTextureModes(FILE* file);
int32_t RwShapeAddTextureMode(FILE* file);
int32_t RwShapeRemoveTextureMode(FILE* file);
int32_t RwShapeMaterialModes(FILE* file);
int32_t RwShapeAddMaterialMode(FILE* file);
int32_t RwShapeRemoveMaterialMode(FILE* file);
int32_t RwShapeOpacity(FILE* file);
int32_t RwShapeTextureDithering(FILE* file);
int32_t RwShapeTextureGammaCorrection(FILE* file);
int32_t RwShapeMaterialEnd(FILE* file);
