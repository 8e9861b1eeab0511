// The shape-script reader: the keyword table, the line loop and the
// argument readers the statements share. The statements themselves are in
// rw_shape_read_geometry.cpp and rw_shape_read_material.cpp.
#include "engine/files/rw_shape_read.h"

#include <cstring>

#include "engine/core/rw_error.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix_stack.h"
#include "engine/files/rw_file_path.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_script_tokens.h"
#include "engine/files/rw_shape_path.h"
#include "engine/files/rw_shape_statements.h"
#include "platform/dos_files.h"

namespace {

// The longest keyword, "texturegammacorrection", has 22 characters and fits with room to spare.
constexpr int kKeywordBytes = 28;
// Longer first words are cut to 24 characters; since no keyword exceeds 22, a cut word never
// matches one and is reported unexpected.
constexpr int kFirstTokenBytes = 25;   // a keyword is read up to 24 characters
// Matches the 100-byte buffer RwScanTokens fills for "%s".
constexpr int kWordBytes = 100;

struct Keyword {
    char name[kKeywordBytes];
    RwShapeStatement routine;
};

// Searched in this order; the empty entry ends it.
const Keyword kKeywords[] = {
    {"modelbegin", RwShapeModelBegin},
    {"clumpbegin", RwShapeClumpBegin},
    {"protobegin", RwShapeProtoBegin},
    {"vertex", RwShapeVertex},
    {"vertexext", RwShapeVertex},
    {"triangle", RwShapeTriangle},
    {"triangleext", RwShapeTriangle},
    {"quad", RwShapeQuad},
    {"quadext", RwShapeQuad},
    {"polygon", RwShapePolygon},
    {"polygonext", RwShapePolygon},
    {"block", RwShapeBlock},
    {"include", RwShapeInclude},
    {"includegeometry", RwShapeIncludeGeometry},
    {"protoinstance", RwShapeProtoInstance},
    {"protoinstancegeometry", RwShapeProtoInstanceGeometry},
    {"cylinder", RwShapeCylinder},
    {"cone", RwShapeCone},
    {"disc", RwShapeDisc},
    {"sphere", RwShapeSphere},
    {"hemisphere", RwShapeHemisphere},
    {"tag", RwShapeTag},
    {"trace", RwShapeTrace},
    {"hints", RwShapeHints},
    {"addhint", RwShapeAddHint},
    {"removehint", RwShapeRemoveHint},
    {"axisalignment", RwShapeAxisAlignment},
    {"materialbegin", RwShapeMaterialBegin},
    {"color", RwShapeColor},
    {"ambient", RwShapeAmbient},
    {"diffuse", RwShapeDiffuse},
    {"specular", RwShapeSpecular},
    {"surface", RwShapeSurface},
    {"geometrysampling", RwShapeGeometrySampling},
    {"lightsampling", RwShapeLightSampling},
    {"texture", RwShapeTexture},
    {"textureext", RwShapeTexture},
    {"texturemode", RwShapeTextureModes},
    {"texturemodes", RwShapeTextureModes},
    {"addtexturemode", RwShapeAddTextureMode},
    {"removetexturemode", RwShapeRemoveTextureMode},
    {"materialmode", RwShapeMaterialModes},
    {"materialmodes", RwShapeMaterialModes},
    {"addmaterialmode", RwShapeAddMaterialMode},
    {"removematerialmode", RwShapeRemoveMaterialMode},
    {"opacity", RwShapeOpacity},
    {"texturedithering", RwShapeTextureDithering},
    {"texturegammacorrection", RwShapeTextureGammaCorrection},
    {"materialend", RwShapeMaterialEnd},
    {"transformbegin", RwShapeTransformBegin},
    {"translate", RwShapeTranslate},
    {"scale", RwShapeScale},
    {"rotate", RwShapeRotate},
    {"identity", RwShapeIdentity},
    {"transform", RwShapeTransform},
    {"transformend", RwShapeTransformEnd},
    {"jointtransformbegin", RwShapeJointTransformBegin},
    {"rotatejoint", RwShapeRotateJoint},
    {"identityjoint", RwShapeIdentityJoint},
    {"transformjoint", RwShapeTransformJoint},
    {"jointtransformend", RwShapeJointTransformEnd},
    {"protoend", RwShapeProtoEnd},
    {"clumpend", RwShapeClumpEnd},
    {"modelend", RwShapeModelEnd},
    {"", nullptr},
};

// Adding or removing a keyword means updating this count.
static_assert(sizeof kKeywords / sizeof kKeywords[0] == 65, "64 keywords and the end");

// A linear exact match on the lowered token, first entry first. Aliases such as "vertexext" simply
// share a routine.
const Keyword* find_keyword(const char* token) {
    for (const Keyword* k = kKeywords; k->name[0]; k++)
        if (std::strcmp(k->name, token) == 0) return k;
    return nullptr;
}

void to_lower(char* s) {
    for (; *s; s++)
        if (*s >= 'A' && *s <= 'Z') *s = static_cast<char>(*s - 'A' + 'a');
}

// The rest of the line, its line feed included.
void skip_line(FILE* file) {
    int c;
    do c = std::fgetc(file);
    while (c != '\n' && c != EOF);
}

// The table ends at a zero value, so 0 cannot be a word's value and also means "not found"; words
// are compared ignoring case.
int32_t lookup(const RwShapeWord* table, const char* word) {
    for (const RwShapeWord* w = table; w->value; w++)
        if (RwEqualIgnoringCase(w->word, word)) return w->value;
    return 0;
}

// The scripts being read, outermost first, and how many files the
// outermost one has had included in all. A script read from memory has no
// identity and is never found again here.
struct OpenScript {
    bool known;
    DosFileIdentity identity;
};
// The outermost script plus kRwMaxShapeIncludeDepth nested includes.
OpenScript g_open_scripts[kRwMaxShapeIncludeDepth + 1];
int32_t g_open_count = 0;
int32_t g_included_files = 0;

// Takes the script into the chain of open ones; an include that would
// cycle, nest too deep or read too many files fails the including line.
bool enter_script(FILE* file) {
    OpenScript script{};
    script.known = dos_stream_identity(file, &script.identity);
    // Each outermost read starts its include count again from zero.
    if (g_open_count == 0) {
        g_included_files = 0;
    } else {
        bool cycle = false;
        for (int32_t i = 0; i < g_open_count && script.known; i++)
            cycle = cycle || (g_open_scripts[i].known && g_open_scripts[i].identity == script.identity);
        // g_open_count > kRwMaxShapeIncludeDepth means every slot is already filled. The file
        // count covers the whole outermost read, not only the current nesting.
        if (cycle || g_open_count > kRwMaxShapeIncludeDepth || g_included_files >= kRwMaxShapeIncludedFiles) {
            RwShapeMissing();
            return false;
        }
        g_included_files++;
    }
    g_open_scripts[g_open_count++] = script;
    return true;
}

// Must follow every successful enter_script exactly once, or the chain and the cycle test drift.
void leave_script() { g_open_count--; }

// The depths of the three stacks a script pushes on.
struct StackDepths {
    int32_t modelling, joint, material;
};

// Taken before the script runs, so restore_depths can pop whatever it left pushed.
StackDepths stack_depths() {
    return {RwGetModellingStackDepth(), RwGetMatrixStackDepth(RwGetJointStack()), RwGetMaterialStackDepth()};
}

// A script's pushes end with it, whether or not it closed them itself.
void restore_depths(const StackDepths& d) {
    while (RwGetModellingStackDepth() > d.modelling) RwPopModellingStack();
    while (RwGetMatrixStackDepth(RwGetJointStack()) > d.joint) RwPopMatrixStack(RwGetJointStack());
    while (RwGetMaterialStackDepth() > d.material) RwPopMaterial();
}

}  // namespace

// Reports 0 when no parse context is open.
int32_t RwShapeLine() {
    ParseContext* pc = RwGetParseContext();
    return pc ? pc->line : 0;
}

// Error 5 with the current line. It returns kRwShapeFailed so a statement can end with return
// RwShapeMissing().
int32_t RwShapeMissing() {
    RwSetLastError(5, RwShapeLine());
    return kRwShapeFailed;
}

int32_t RwShapeUnexpected(const char* token) {
    RwSetLastError(4, token, RwShapeLine());
    return kRwShapeFailed;
}

// One token per value, each checked. On a failure the values before it have already been written.
bool RwShapeReals(FILE* file, float* out, int32_t n) {
    for (int32_t i = 0; i < n; i++)
        if (RwScanTokens(file, "%f", &out[i]) != 1) {
            RwShapeMissing();
            return false;
        }
    return true;
}

bool RwShapeIntegers(FILE* file, int32_t* out, int32_t n) {
    for (int32_t i = 0; i < n; i++)
        if (RwScanTokens(file, "%d", &out[i]) != 1) {
            RwShapeMissing();
            return false;
        }
    return true;
}

// Only a nonempty token counts; an empty one at a line feed or the file's end is reported missing.
bool RwShapeName(FILE* file, char* buffer, int32_t size) {
    if (RwReadToken(file, buffer, size) == 1) return true;
    RwShapeMissing();
    return false;
}

// A '#' token, or an empty one at a line feed, ends a word list like the line end itself.
bool RwShapeNextWord(FILE* file, char* buffer) {
    return RwReadToken(file, buffer, kWordBytes) == 1 && buffer[0] != '#';
}

// Returns 0 for an unknown word after recording bad_word with the word and line; a missing word
// returns RwShapeMissing's status instead.
int32_t RwShapeChoice(FILE* file, const RwShapeWord* table, int32_t bad_word) {
    char word[kWordBytes];
    // At the very end of a file without its last line feed the scan counts
    // the empty word as read: it is as missing as before a line feed.
    if (RwScanTokens(file, "%s", word) != 1 || word[0] == '\0') return RwShapeMissing();
    int32_t value = lookup(table, word);
    if (!value) RwSetLastError(bad_word, word, RwShapeLine());
    return value;
}

// Either one "null", giving 0, or known words ORed together: "a b" gives a | b, while "null a" and
// "a null" are both refused.
bool RwShapeWordList(FILE* file, const RwShapeWord* table, int32_t bad_word, int32_t missing_word, int32_t* bits) {
    char word[kWordBytes];
    if (!RwShapeNextWord(file, word)) {
        RwSetLastError(missing_word, RwShapeLine());
        return false;
    }
    bool null = RwEqualIgnoringCase(word, "null");
    int32_t value = 0;
    do {
        int32_t one = null ? 0 : lookup(table, word);
        if (!null && !one) {
            RwSetLastError(bad_word, word, RwShapeLine());
            return false;
        }
        value |= one;
        // Words are read to the line end or a comment; each is looked up before the next is read.
        if (!RwShapeNextWord(file, word)) break;
        // "null" stands alone.
        if (null || RwEqualIgnoringCase(word, "null")) {
            RwSetLastError(bad_word, word, RwShapeLine());
            return false;
        }
    } while (true);
    *bits = value;
    return true;
}

Clump* RwReadShapeStream(FILE* file) {
    if (!file) {
        RwSetLastError(1);
        return nullptr;
    }
    // Entered before the context is pushed, so a refused include has nothing else to undo.
    if (!enter_script(file)) return nullptr;
    ParseContext* pc = RwPushParseContext();
    if (!pc) {
        leave_script();
        return nullptr;
    }
    // Depths are taken after the context push, which touches none of these three stacks in the
    // code shown.
    StackDepths depths = stack_depths();
    pc->line = 0;
    int32_t status = kRwShapeGoOn;
    while (status == kRwShapeGoOn) {
        pc->line++;
        char token[kFirstTokenBytes];
        // The file ending with nothing read fails with error 5: a script must reach a statement
        // that stops the loop, such as its end keyword.
        int32_t read = RwReadToken(file, token, sizeof token);
        if (read < 0) {
            status = RwShapeMissing();
            break;
        }
        // Blank lines and lines starting with a '#' token run no statement, but still count as
        // lines.
        if (read > 0 && token[0] != '#') {
            to_lower(token);
            const Keyword* keyword = find_keyword(token);
            if (!keyword) {
                status = RwShapeUnexpected(token);
                break;
            }
            // The routine reads its own arguments and returns kRwShapeGoOn to continue, or another
            // status to stop.
            status = keyword->routine(file);
        }
        // Anything behind a statement's arguments, a comment say, is passed over.
        if (status == kRwShapeGoOn) skip_line(file);
    }
    Clump* result = nullptr;
    // A failure unwinds what the context built. Otherwise the context's clump is returned, and a
    // null one records error 40.
    if (status == kRwShapeFailed) {
        RwUnwindParseContext(pc);
        RwPopParseContext();
    } else {
        if (!pc->result) RwSetLastError(40);
        result = RwPopParseContext();
    }
    // Stacks are restored before the script leaves the open chain, so an outer script resumes at
    // its own depths.
    restore_depths(depths);
    leave_script();
    return result;
}

Clump* RwReadShapeFile(const char* name) {
    if (!name) {
        RwSetLastError(1);
        return nullptr;
    }
    // found points into the path module's storage, so it is used for the open and the error before
    // any nested include can overwrite it.
    const char* found = RwFindShapeFile(name);
    if (!found) {
        RwSetLastError(13, name);
        return nullptr;
    }
    FILE* file = dos_fopen(found, "r");
    if (!file) {
        RwSetLastError(14, found);
        return nullptr;
    }
    Clump* clump = RwReadShapeStream(file);
    // RwReadShapeStream never closes the stream; the file is closed here whether or not the read
    // succeeded.
    std::fclose(file);
    return clump;
}
