// The shape-script writer. Each clump level is a TransformBegin ..
// TransformEnd block holding its modelling and joint matrices and a
// ClumpBegin .. ClumpEnd body: the whole current material, the clump's
// settings, its vertices, its polygons with the material changes each one
// needs, then its children as nested levels.
#include "engine/files/rw_shape_write.h"

#include <cstdlib>
#include <string>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_material.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_texture.h"
#include "engine/core/rw_texture_coords.h"
#include "engine/core/rw_vertex.h"
#include "engine/files/rw_model.h"
#include "engine/files/rw_script_numbers.h"
#include "platform/dos_files.h"

namespace {

// Each nesting step indents by two spaces. A level's body sits three steps in, inside
// TransformBegin, JointTransformBegin and ClumpBegin.
constexpr int kStep = 2;   // indentation per nesting

// The script goes out a line at a time. The first write that fails records
// error 6; nothing is written after it.
struct ScriptOut {
    FILE* file;
    // Becomes false at the first failure. From then on put writes nothing, and the writers stop
    // early where they check it.
    bool ok;
};

void put(ScriptOut& out, const std::string& text) {
    // Later lines are dropped, so the first failure's error stays the one recorded.
    if (!out.ok) return;
    if (std::fputs(text.c_str(), out.file) < 0) {
        RwSetLastError(6);
        out.ok = false;
    }
}

// Any other failure ends the writing with its own error.
bool fail(ScriptOut& out, int32_t code) {
    RwSetLastError(code);
    out.ok = false;
    return false;
}

std::string pad(int n) { return std::string(static_cast<size_t>(n), ' '); }

// space_sign is passed through to RwFormatScriptReal. Only vertex positions ask for it.
std::string real(float value, bool space_sign = false) {
    char text[kRwScriptNumberBytes];
    RwFormatScriptReal(text, value, space_sign);
    return text;
}

std::string integer(int32_t value) {
    char text[kRwScriptNumberBytes];
    RwFormatScriptInteger(text, value);
    return text;
}

// The reader truncates some values into 16.16 words (colour channels,
// texture coordinates). Of the six-decimal texts near value, the nearest
// that reads back into the same word is written.
std::string exact_real(float value, int32_t word, int32_t (*encode)(float)) {
    std::string nearest = real(value);
    // The value is scaled to millionths. Values outside ±1e12 are left to the plain text, so the
    // conversion to long long and the digit split below stay in range.
    double micro = static_cast<double>(value) * 1e6;
    if (!(micro > -1e12 && micro < 1e12)) return nearest;
    // Rounds half away from zero: 0.5 gives 500000 and -0.0000015 gives -2.
    long long base = static_cast<long long>(micro >= 0 ? micro + 0.5 : micro - 0.5);
    // Texts up to four millionths away are tried nearest first, so the first one that reads back
    // to word is the closest such text.
    for (long long step : {0LL, 1LL, -1LL, 2LL, -2LL, 3LL, -3LL, 4LL, -4LL}) {
        long long m = base + step;
        unsigned long long magnitude = static_cast<unsigned long long>(m < 0 ? -m : m);
        char decimals[8];
        decimals[6] = '\0';
        unsigned long long d = magnitude % 1000000;
        // The low six digits become zero-padded decimals and the rest the whole part. m = -1234567
        // gives "-1.234567", and m = -5 gives "-0.000005".
        for (int k = 5; k >= 0; k--, d /= 10) decimals[k] = static_cast<char>('0' + d % 10);
        // Appended piece by piece: GCC 12 at -O3 takes "-" + std::string for
        // an overlapping copy (-Wrestrict).
        std::string text = m < 0 ? "-" : "";
        text += std::to_string(magnitude / 1000000);
        text += '.';
        text += decimals;
        float back = 0;
        if (RwParseScriptReal(text.c_str(), &back) && encode(back) == word) return text;
    }
    // When none of the nine texts reads back to word, the plain formatted text is written.
    return nearest;
}

// A name as one token: in double quotes, with '"' and '\' escaped.
std::string quoted(const char* name) {
    std::string text = "\"";
    for (const char* c = name; *c; c++) {
        if (*c == '"' || *c == '\\') text += '\\';
        text += *c;
    }
    return text + "\"";
}

// One leading space and name for each table bit set in bits, in table order. Bits outside the
// table are left out, and no bits gives an empty string.
std::string words(uint32_t bits, const char* const* names, const uint32_t* values, int count) {
    std::string text;
    for (int i = 0; i < count; i++)
        if (bits & values[i]) text += std::string(" ") + names[i];
    return text;
}

const char* const kHintNames[] = {"Container", "HS", "Editable"};
const uint32_t kHintBits[] = {kRwHintContainer, kRwHintHs, kRwHintEditable};
const char* const kTextureModeNames[] = {"Lit", "Foreshorten", "Filter"};
const uint32_t kTextureModeBits[] = {kRwTextureLit, kRwTextureForeshorten, kRwTextureFilter};
const char* const kMaterialModeNames[] = {"Double"};
const uint32_t kMaterialModeBits[] = {kRwDoubleSided};

std::string texture_mode_words(int32_t bits) {
    return words(static_cast<uint32_t>(bits), kTextureModeNames, kTextureModeBits, 3);
}
std::string material_mode_words(int32_t bits) {
    return words(static_cast<uint32_t>(bits), kMaterialModeNames, kMaterialModeBits, 1);
}

void write_matrix(ScriptOut& out, int indent, const Matrix* m, const char* identity, const char* transform) {
    // An identity matrix is written as the single keyword, without its elements.
    if (m->identity) {
        put(out, pad(indent) + identity + "\n");
        return;
    }
    float e[16];
    RwGetMatrixElements(m, e);
    std::string line = pad(indent) + transform;
    for (float value : e) {
        line += ' ';
        line += real(value);
    }
    // A non-identity matrix is followed by a blank line.
    put(out, line + "\n\n");
}

std::string colour_text(const Material* m) {
    RwV3d c{};
    RwGetMaterialColor(m, &c);
    int32_t rgb[3] = {0, 0, 0};
    const DeviceTable& device = g_rw_engine->device;
    // The material's device colour is turned back into three words so each channel's text reads
    // back to the same word. Without deviceToColor every channel is compared against 0.
    if (device.deviceToColor) device.deviceToColor(m->device_colour, rgb);
    return exact_real(c.x, rgb[0], RwColourToFixed) + " " + exact_real(c.y, rgb[1], RwColourToFixed) + " " +
           exact_real(c.z, rgb[2], RwColourToFixed);
}

// The material's statements: all of them without a reference, else those
// that differ from it (the reference then takes the material's look).
bool write_material(ScriptOut& out, int indent, const Material* m, Material* reference) {
    const std::string at = pad(indent);
    int32_t light = RwGetMaterialLightSampling(m);
    int32_t geometry = RwGetMaterialGeometrySampling(m);
    const char* light_word = light == kRwFacet ? "Facet" : light == kRwVertexLit ? "Vertex" : nullptr;
    const char* geometry_word = geometry == kRwPointCloud ? "PointCloud"
                                : geometry == kRwWireFrame ? "WireFrame"
                                : geometry == kRwSolid     ? "Solid"
                                                           : nullptr;
    // Sampling values outside the known ones fail with 29 or 27 before any of the material's lines
    // is written.
    if (!light_word) return fail(out, 29);
    if (!geometry_word) return fail(out, 27);
    Texture* texture = RwGetMaterialTexture(m);
    const char* texture_name = texture ? RwGetTextureName(texture) : nullptr;
    // A texture is found again by its name only.
    if (texture && !texture_name) return fail(out, 93);

    const std::string colour = colour_text(m);
    float a = RwGetMaterialAmbient(m), d = RwGetMaterialDiffuse(m), s = RwGetMaterialSpecular(m);
    int32_t texture_modes = RwGetMaterialTextureModes(m);
    int32_t material_modes = RwGetMaterialModes(m);
    const std::string texture_line =
        at + "Texture " + (texture ? quoted(texture_name) : std::string("NULL")) + "\n";

    // Without a reference, every setting is written, so the script need not depend on the reader's
    // starting material.
    if (!reference) {
        put(out, at + "Color " + colour + "\n");
        put(out, at + "Surface " + real(a) + " " + real(d) + " " + real(s) + "\n");
        put(out, at + "Opacity " + real(RwGetMaterialOpacity(m)) + "\n");
        put(out, at + "LightSampling " + light_word + "\n");
        put(out, at + "GeometrySampling " + geometry_word + "\n");
        put(out, at + "TextureModes" + (texture_modes ? texture_mode_words(texture_modes) : " NULL") + "\n");
        put(out, at + "MaterialModes" + (material_modes ? material_mode_words(material_modes) : " NULL") + "\n");
        put(out, texture_line);
        return out.ok;
    }

    // Colours are compared by their written text, so a colour that would write the same words is
    // not repeated.
    if (colour != colour_text(reference)) put(out, at + "Color " + colour + "\n");
    bool new_a = a != RwGetMaterialAmbient(reference), new_d = d != RwGetMaterialDiffuse(reference),
         new_s = s != RwGetMaterialSpecular(reference);
    // Surface is written only when all three values changed; otherwise each changed value gets its
    // own line.
    if (new_a && new_d && new_s) {
        put(out, at + "Surface " + real(a) + " " + real(d) + " " + real(s) + "\n");
    } else {
        if (new_a) put(out, at + "Ambient " + real(a) + "\n");
        if (new_d) put(out, at + "Diffuse " + real(d) + "\n");
        if (new_s) put(out, at + "Specular " + real(s) + "\n");
    }
    if (RwGetMaterialOpacity(m) != RwGetMaterialOpacity(reference))
        put(out, at + "Opacity " + real(RwGetMaterialOpacity(m)) + "\n");
    if (light != RwGetMaterialLightSampling(reference)) put(out, at + "LightSampling " + light_word + "\n");
    if (geometry != RwGetMaterialGeometrySampling(reference)) put(out, at + "GeometrySampling " + geometry_word + "\n");
    int32_t old_modes = RwGetMaterialTextureModes(reference);
    // Removals come before additions. A reference with Lit and Filter and a material with Lit and
    // Foreshorten give "RemoveTextureMode Filter" then "AddTextureMode Foreshorten".
    if (old_modes & ~texture_modes)
        put(out, at + "RemoveTextureMode" + texture_mode_words(old_modes & ~texture_modes) + "\n");
    if (texture_modes & ~old_modes)
        put(out, at + "AddTextureMode" + texture_mode_words(texture_modes & ~old_modes) + "\n");
    old_modes = RwGetMaterialModes(reference);
    if (old_modes & ~material_modes)
        put(out, at + "RemoveMaterialMode" + material_mode_words(old_modes & ~material_modes) + "\n");
    if (material_modes & ~old_modes)
        put(out, at + "AddMaterialMode" + material_mode_words(material_modes & ~old_modes) + "\n");
    // Textures are compared by pointer, not by name.
    if (texture != RwGetMaterialTexture(reference)) put(out, texture_line);
    // The reference takes the material's look, so the next polygon's changes are measured against
    // what the reader will then hold as current.
    RwCopyMaterial(m, reference);
    return out.ok;
}

void write_settings(ScriptOut& out, int indent, const Clump* clump) {
    const std::string at = pad(indent);
    // A tag of 0 is not written.
    if (clump->tag != 0) put(out, at + "Tag " + integer(clump->tag) + "\n");
    uint32_t hints = RwGetClumpHints(clump);
    uint32_t defaults = RwGetDefaultClumpHints();
    // Hints are written as changes from the defaults. Defaults Container and a clump with HS give
    // "RemoveHint Container" then "AddHint HS".
    if (defaults & ~hints) put(out, at + "RemoveHint" + words(defaults & ~hints, kHintNames, kHintBits, 3) + "\n");
    if (hints & ~defaults) put(out, at + "AddHint" + words(hints & ~defaults, kHintNames, kHintBits, 3) + "\n");
    // Alignments other than these three write no line.
    switch (RwGetClumpAxisAlignment(clump)) {
    case kRwAlignZOrientX: put(out, at + "AxisAlignment ZOrientX\n"); break;
    case kRwAlignZOrientY: put(out, at + "AxisAlignment ZOrientY\n"); break;
    case kRwAlignXyz: put(out, at + "AxisAlignment XYZ\n"); break;
    default: break;
    }
    put(out, "\n");
}

// Texture coordinates within what the reader takes (0 .. 32).
std::string uv_text(int32_t word) {
    // A word that decodes outside 0 .. 32 is written from the clamped value. exact_real still
    // tries to match the original word.
    float value = RwDecodeTextureCoordinate(word);
    if (value < 0.0f) value = 0.0f;
    if (value > 32.0f) value = 32.0f;
    return exact_real(value, word, RwEncodeTextureCoordinate);
}

void write_vertices(ScriptOut& out, int indent, const Clump* clump) {
    const VertexTable* table = clump->vertices;
    // Slots below kRwBoxCorners are not written. Writing also stops once output has failed.
    for (int32_t slot = kRwBoxCorners; slot < table->used && out.ok; slot++) {
        const Vertex& v = table->vertices[slot];
        bool normal = v.flags & kRwVertexNormalSet;
        // Coordinates a new vertex already holds need no writing.
        bool uv = v.u != kRwNewVertexCoordinate || v.v != kRwNewVertexCoordinate;
        // The Ext form is used only when a normal or texture coordinates must follow the position.
        std::string line = pad(indent) + (normal || uv ? "VertexExt" : "Vertex") + " " + real(v.position.x, true) +
                           " " + real(v.position.y, true) + " " + real(v.position.z, true);
        if (normal) line += " Normal " + real(v.normal.x) + " " + real(v.normal.y) + " " + real(v.normal.z);
        if (uv) line += " UV " + uv_text(v.u) + " " + uv_text(v.v);
        put(out, line + "\n");
    }
    put(out, "\n");
}

bool write_polygon(ScriptOut& out, int indent, const Polygon* p) {
    int32_t indices[kRwMaxPolygonVertices];
    int32_t n = RwGetPolygonVertexIndices(p, indices);
    // A polygon with fewer than 3 indices ends the writing with error 41.
    if (n < 3) return fail(out, 41);
    int32_t tag = RwGetPolygonTag(p);
    std::string line = pad(indent);
    // A nonzero tag selects the Ext form of the keyword and appends "Tag t". A polygon other than
    // a triangle or quad also carries its vertex count.
    const char* ext = tag ? "Ext" : "";
    if (n == 3) line += std::string("Triangle") + ext;
    else if (n == 4) line += std::string("Quad") + ext;
    else line += std::string("Polygon") + ext + " " + integer(n);
    for (int32_t k = 0; k < n; k++) {
        line += ' ';
        line += integer(indices[k]);
    }
    if (tag) line += " Tag " + integer(tag);
    put(out, line + "\n");
    return out.ok;
}

// Steps 5 to 8 of a level: material, settings, vertices, polygons.
bool write_body(ScriptOut& out, int indent, Clump* clump) {
    // The whole current material is written first. Each polygon then writes only its differences
    // from an unshared reference, which write_material updates after each polygon.
    if (!write_material(out, indent, RwGetCurrentMaterial(), nullptr)) return false;
    put(out, "\n");
    write_settings(out, indent, clump);
    write_vertices(out, indent, clump);
    int32_t count = 0;
    Polygon** polygons = RwSnapshotClumpPolygons(clump, &count);
    // A negative count means the snapshot failed; no error is recorded here.
    if (count < 0) {
        out.ok = false;
        return false;
    }
    for (int32_t i = 0; i < count && out.ok; i++) {
        Material* reference = RwUnshareCurrentMaterial();
        if (!write_material(out, indent, polygons[i]->material, reference)) break;
        write_polygon(out, indent, polygons[i]);
    }
    // The snapshot array is released with free whether or not every polygon was written.
    std::free(polygons);
    return out.ok;
}

bool write_level(ScriptOut& out, int indent, Clump* clump) {
    put(out, pad(indent) + "TransformBegin\n");
    write_matrix(out, indent + kStep, &clump->modelling, "Identity", "Transform");
    put(out, pad(indent + kStep) + "JointTransformBegin\n");
    write_matrix(out, indent + 2 * kStep, &clump->joint, "IdentityJoint", "TransformJoint");
    put(out, pad(indent + 2 * kStep) + "ClumpBegin\n");
    // Once output has failed, no material is pushed and no body is written.
    if (!out.ok) return false;
    // The material stack's top is the reference for the material changes;
    // it is popped whatever happens.
    if (!RwMaterialBegin()) {
        out.ok = false;
        return false;
    }
    write_body(out, indent + 3 * kStep, clump);
    // Popped before the children, so each child pushes from the same material top its parent
    // started from.
    RwMaterialEnd();
    // Children nest three steps deeper, inside this level's ClumpBegin .. ClumpEnd.
    for (Clump* child = clump->first_child; child && out.ok; child = child->next_sibling)
        write_level(out, indent + 3 * kStep, child);
    // The closing lines are still attempted after a child fails, but put drops them once out.ok is
    // false.
    put(out, pad(indent + 2 * kStep) + "ClumpEnd\n");
    put(out, pad(indent + kStep) + "JointTransformEnd\n");
    put(out, pad(indent) + "TransformEnd\n");
    return out.ok;
}

}  // namespace

Clump* RwWriteShapeStream(Clump* clump, FILE* file) {
    // A null clump or file records error 1 and nothing is written.
    if (!clump || !file) {
        RwSetLastError(1);
        return nullptr;
    }
    ScriptOut out{file, true};
    put(out, "ModelBegin\n");
    if (out.ok) write_level(out, kStep, clump);
    put(out, "ModelEnd\n");
    // A failed flush counts as a failed write (error 6) even when every fputs succeeded.
    if (out.ok && std::fflush(file) != 0) {
        RwSetLastError(6);
        out.ok = false;
    }
    return out.ok ? clump : nullptr;
}

// Returns 1 when the script was written and the file closed, else 0 with the error recorded.
int32_t RwWriteShapeFile(const char* name, Clump* clump) {
    if (!name || !clump) {
        RwSetLastError(1);
        return 0;
    }
    FILE* file = dos_fopen(name, "w");
    if (!file) {
        RwSetLastError(14, name);
        return 0;
    }
    bool written = RwWriteShapeStream(clump, file) != nullptr;
    // A failed close records 12 and returns 0 even when writing succeeded.
    if (std::fclose(file) != 0) {
        RwSetLastError(12);
        return 0;
    }
    return written ? 1 : 0;
}
