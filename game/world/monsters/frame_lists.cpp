/*
 * Parses a monster's frame file into per-part arrays of matrices and lets the engine step each
 * part through them. load_frame_list reads the file line by line through parse_line, turns each
 * transform's twelve numbers into a matrix with make_matrix, and stores it with store_frame.
 * store_frame keeps the matrices in the FrameList held as the part's clump user data, creating the
 * list on first use. select_frame is run over a body's hierarchy to move every part on.
 * free_frame_lists must run before the body is destroyed, since the lists are heap blocks
 * reachable only through that user data.
 */
#include "game/world/monsters/frame_lists.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_clump.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"

namespace {

constexpr int kMatrixValues = 12;

// A line as the file's readers compared it: without case.
void lower_case(char* text) {
    // Only ASCII capitals change; every other byte stays as it is.
    for (; *text != '\0'; ++text)
        if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

bool starts_with(const char* text, const char* word) { return std::strncmp(text, word, std::strlen(word)) == 0; }

// The next number after blanks, as scanf's conversions take it; false
// when none stands there.
template <typename T>
bool next_number(const char** cursor, T* out) {
    const char* p = *cursor;
    while (*p == ' ') ++p;
    // std::from_chars takes no leading plus sign, so it is skipped here. Only spaces, not tabs,
    // count as blanks.
    if (*p == '+') ++p;
    const char* end = p + std::strlen(p);
    std::from_chars_result result = std::from_chars(p, end, *out);
    if (result.ec != std::errc() || result.ptr == p) return false;
    *cursor = result.ptr;
    return true;
}

struct TransformLine {
    int32_t tag;
    float values[kMatrixValues];
};

enum class LineKind { kNeither, kFrame, kTransform };

// Reports which kind of line it was and fills frame or transform. A transform with fewer than
// twelve numbers, or with any non-finite one, counts as neither, which ends the reading.
LineKind parse_line(char* line, int32_t* frame, TransformLine* transform) {
    lower_case(line);
    const char* p = line;
    if (starts_with(line, "transform")) {
        p += std::strlen("transform");
        if (!next_number(&p, &transform->tag)) return LineKind::kNeither;
        for (float& value : transform->values) {
            // A matrix of infinities or not-a-numbers would poison every
            // vertex it moves.
            if (!next_number(&p, &value) || !std::isfinite(value)) return LineKind::kNeither;
        }
        return LineKind::kTransform;
    }
    if (starts_with(line, "frame")) {
        p += std::strlen("frame");
        return next_number(&p, frame) ? LineKind::kFrame : LineKind::kNeither;
    }
    return LineKind::kNeither;
}

// The twelve values are four rows of three. Each row gets a fourth column of 0, except the last
// row, the position, which gets 1: values 9..11 land at elements 12..14 and element 15 is 1.
void make_matrix(const float values[kMatrixValues], Matrix* out) {
    float elements[16];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) elements[row * 4 + column] = values[row * 3 + column];
        elements[row * 4 + 3] = row == 3 ? 1.0f : 0.0f;
    }
    RwSetMatrixElements(out, elements);
    out->identity = 0;
}

// The part's list, made with no frames when it has none yet.
FrameList* list_of(Clump* part) {
    auto* list = static_cast<FrameList*>(RwGetClumpUserData(part));
    if (list != nullptr) return list;
    list = static_cast<FrameList*>(std::calloc(1, sizeof(FrameList)));
    if (list == nullptr) fatal_error(kErrorMemory, "frame");
    RwSetClumpUserData(part, list);
    return list;
}

// Frame n of the part becomes the matrix; the frames between the list's
// end and n repeat the last one (the part's own matrix when it has none).
void store_frame(Clump* part, int32_t n, const Matrix& matrix) {
    // With count 2 and n = 5, the array grows to 6 matrices, slots 2 to 4 copy matrix 1, and count
    // becomes 6. The caller keeps n below kMaxFrames, so n + 1 still fits count's 16 bits.
    FrameList* list = list_of(part);
    if (n >= list->count) {
        size_t bytes = sizeof(Matrix) * static_cast<size_t>(n + 1);
        auto* grown = static_cast<Matrix*>(std::realloc(list->matrices, bytes));
        if (grown == nullptr) fatal_error(kErrorMemory, list->matrices == nullptr ? "frame->franme" : "frame->frame");
        list->matrices = grown;
        Matrix previous;
        if (list->count > 0) {
            previous = list->matrices[list->count - 1];
        } else {
            RwGetClumpModellingMatrix(part, &previous);
        }
        for (int32_t gap = list->count; gap < n; ++gap) list->matrices[gap] = previous;
        list->count = static_cast<int16_t>(n + 1);
    }
    list->matrices[n] = matrix;
}

Clump* free_list(Clump* clump) {
    auto* list = static_cast<FrameList*>(RwGetClumpUserData(clump));
    if (list != nullptr) {
        std::free(list->matrices);
        std::free(list);
        RwSetClumpUserData(clump, nullptr);
    }
    return clump;
}

}  // namespace

void load_frame_list(Clump* body, const char* name) {
    char member[32];
    std::snprintf(member, sizeof member, "%s.rwv", name);
    load_text_file(member, kArchiveSup, 0);

    char line[kFrameLineMax];
    int32_t frame = -1;  // transforms before any frame line have nowhere to go
    // Reading goes on while read_text_line returns 0.
    while (read_text_line(line, 0, kFrameLineMax) == 0) {
        TransformLine transform;
        int32_t number = 0;
        LineKind kind = parse_line(line, &number, &transform);
        if (kind == LineKind::kNeither) break;
        if (kind == LineKind::kFrame) {
            // An out-of-range frame number sets frame to -1, so the transforms under it are
            // skipped.
            frame = number >= 0 && number < kMaxFrames ? number : -1;
            continue;
        }
        if (frame < 0) continue;
        // The part is found by the tag it was read with, so this must run before load_monsters
        // retags the hierarchy.
        Clump* part = RwFindClumpByTag(body, transform.tag);
        if (part == nullptr) continue;
        Matrix matrix;
        make_matrix(transform.values, &matrix);
        store_frame(part, frame, matrix);
    }
}

void free_frame_lists(Clump* body) {
    if (body != nullptr) RwForAllClumpsInHierarchy(body, free_list);
}

Clump* select_frame(Clump* clump, int32_t n) {
    auto* list = static_cast<FrameList*>(RwGetClumpUserData(clump));
    if (list == nullptr || list->count <= 0) return clump;
    int32_t count = list->count;
    // The sum is taken in 64 bits, and a negative remainder is wrapped. With count 4, current 3
    // and n = 2 the frame is 1; with current 0 and n = -1 it is 3.
    int32_t next = static_cast<int32_t>((static_cast<int64_t>(n) + list->current) % count);
    if (next < 0) next += count;
    list->current = static_cast<int16_t>(next);
    RwTransformClump(clump, &list->matrices[next], kRwReplace);
    return clump;
}
