// Shape-script statements of the current material and the texture settings.
#include <cstring>

#include "engine/core/rw_error.h"
#include "engine/core/rw_texture.h"
#include "engine/files/rw_file_path.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_script_numbers.h"
#include "engine/files/rw_script_tokens.h"
#include "engine/files/rw_shape_statements.h"

namespace {

constexpr int32_t kTextureNameBytes = 1023;   // names of up to 1022 characters
constexpr int32_t kWordBytes = 100;
constexpr int32_t kScriptWordBytes = 256;

// Each mode is a separate bit ("lit foreshorten" is 1 and 2) so a word list can combine them. The
// empty word with value 0 ends every table.
const RwShapeWord kTextureModeWords[] = {{"lit", 1}, {"foreshorten", 2}, {"filter", 4}, {"", 0}};
// "double" has the value 8.
const RwShapeWord kMaterialModeWords[] = {{"double", 8}, {"", 0}};
const RwShapeWord kGeometryWords[] = {{"pointcloud", 1}, {"wireframe", 2}, {"solid", 4}, {"", 0}};
const RwShapeWord kLightWords[] = {{"facet", 1}, {"vertex", 2}, {"", 0}};
// No choice in these tables is 0, because RwShapeChoice returns 0 for a missing or unknown word.
const RwShapeWord kDitheringWords[] = {{"on", 1}, {"off", 2}, {"auto", 3}, {"", 0}};
const RwShapeWord kGammaWords[] = {{"on", 2}, {"off", 1}, {"", 0}};

// The setter records its own error on failure, so only the status is mapped here.
int32_t status(bool ok) { return ok ? kRwShapeGoOn : kRwShapeFailed; }

int32_t one_real(FILE* file, int32_t (*apply)(float)) {
    float value = 0;
    if (!RwShapeReals(file, &value, 1)) return kRwShapeFailed;
    return status(apply(value));
}

// bad and missing are the error codes for a word not in table and for an empty list. Texture modes
// use 58 and 60, material modes 73 and 74.
int32_t mode_list(FILE* file, const RwShapeWord* table, int32_t bad, int32_t missing, int32_t (*apply)(int32_t)) {
    int32_t bits = 0;
    if (!RwShapeWordList(file, table, bad, missing, &bits)) return kRwShapeFailed;
    return status(apply(bits));
}

// Unlike mode_list this takes exactly one word. RwShapeChoice has already recorded error 5 or bad
// when it returns 0.
int32_t choice(FILE* file, const RwShapeWord* table, int32_t bad, int32_t (*apply)(int32_t)) {
    int32_t value = RwShapeChoice(file, table, bad);
    if (!value) return kRwShapeFailed;
    return status(apply(value));
}

int32_t texture_modes(FILE* file, int32_t (*apply)(int32_t)) {
    return mode_list(file, kTextureModeWords, 58, 60, apply);
}

int32_t material_modes(FILE* file, int32_t (*apply)(int32_t)) {
    return mode_list(file, kMaterialModeWords, 73, 74, apply);
}

}  // namespace

int32_t RwShapeMaterialBegin(FILE*) { return status(RwMaterialBegin()); }
int32_t RwShapeMaterialEnd(FILE*) { return status(RwMaterialEnd()); }

int32_t RwShapeColor(FILE* file) {
    float c[3];
    if (!RwShapeReals(file, c, 3)) return kRwShapeFailed;
    return status(RwSetColor(c[0], c[1], c[2]));
}

int32_t RwShapeAmbient(FILE* file) { return one_real(file, RwSetAmbient); }
int32_t RwShapeDiffuse(FILE* file) { return one_real(file, RwSetDiffuse); }
int32_t RwShapeSpecular(FILE* file) { return one_real(file, RwSetSpecular); }
int32_t RwShapeOpacity(FILE* file) { return one_real(file, RwSetOpacity); }

int32_t RwShapeSurface(FILE* file) {
    // The first word may stand on a following line; comments are passed over.
    char word[kScriptWordBytes];
    // No word at all is error 5.
    if (!RwReadScriptWord(file, word)) return RwShapeMissing();
    // "Intrinsic" is compared with case respected, unlike the other keywords. It leaves the
    // surface unchanged and the line succeeds.
    if (std::strcmp(word, "Intrinsic") == 0) return kRwShapeGoOn;
    float s[3];
    // Otherwise the first word must already be the first real. "Surface 0.2 0.6 0.1" gives
    // RwSetSurface(0.2, 0.6, 0.1).
    if (!RwParseScriptReal(word, &s[0])) return RwShapeMissing();
    if (!RwShapeReals(file, &s[1], 2)) return kRwShapeFailed;
    return status(RwSetSurface(s[0], s[1], s[2]));
}

// Errors 28 and 30 record a word outside the geometry or light table.
int32_t RwShapeGeometrySampling(FILE* file) { return choice(file, kGeometryWords, 28, RwSetGeometrySampling); }
int32_t RwShapeLightSampling(FILE* file) { return choice(file, kLightWords, 30, RwSetLightSampling); }

int32_t RwShapeTexture(FILE* file) {
    char name[kTextureNameBytes];
    if (!RwShapeName(file, name, sizeof name)) return kRwShapeFailed;
    // "null", in any case, clears the material's texture instead of naming one.
    if (RwEqualIgnoringCase(name, "null")) return status(RwSetTexture(nullptr));
    char mask[kTextureNameBytes];
    bool has_mask = false;
    char word[kWordBytes];
    // Any number of "mask m" pairs may follow and the last one wins. Any other word fails the line
    // with error 4.
    while (RwShapeNextWord(file, word)) {
        if (!RwEqualIgnoringCase(word, "mask")) return RwShapeUnexpected(word);
        if (!RwShapeName(file, mask, sizeof mask)) return kRwShapeFailed;
        has_mask = true;
    }
    return status(RwSetTextureExt(name, has_mask ? mask : nullptr));
}

int32_t RwShapeTextureModes(FILE* file) { return texture_modes(file, RwSetTextureModes); }
int32_t RwShapeAddTextureMode(FILE* file) { return texture_modes(file, RwAddTextureMode); }
int32_t RwShapeRemoveTextureMode(FILE* file) { return texture_modes(file, RwRemoveTextureMode); }
int32_t RwShapeMaterialModes(FILE* file) { return material_modes(file, RwSetCurrentMaterialModes); }
int32_t RwShapeAddMaterialMode(FILE* file) { return material_modes(file, RwAddCurrentMaterialMode); }
int32_t RwShapeRemoveMaterialMode(FILE* file) { return material_modes(file, RwRemoveCurrentMaterialMode); }

// Errors 68 and 69 record a word outside the dithering or gamma table.
int32_t RwShapeTextureDithering(FILE* file) { return choice(file, kDitheringWords, 68, RwSetTextureDithering); }
int32_t RwShapeTextureGammaCorrection(FILE* file) { return choice(file, kGammaWords, 69, RwSetTextureGammaCorrection); }
