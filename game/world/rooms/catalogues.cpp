#include "game/world/rooms/catalogues.h"

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "game/shell/archives.h"

CatalogueEntry g_wall_textures[kCatalogueSlots];
CatalogueEntry g_floor_textures[kCatalogueSlots];
CatalogueEntry g_ceiling_textures[kCatalogueSlots];
CatalogueEntry g_picture_textures[kCatalogueSlots];
DoubleNameEntry g_carpets[kCatalogueSlots];
ObjectNameEntry g_wall_objects_low[kCatalogueSlots];
ObjectNameEntry g_wall_objects_high[kCatalogueSlots];
ObjectNameEntry g_floor_objects[kCatalogueSlots];
ObjectNameEntry g_hanging_objects[kCatalogueSlots];
BuildingModelEntry g_building_models[kBuildingModelSlots];
CatalogueEntry g_ground_textures[kCatalogueSlots];
DoubleNameEntry g_tree_kinds[kTreeKindSlots];
int32_t g_tree_kind_count = 0;

namespace {

constexpr int kLineMax = 100;  // at most 97 characters a line
constexpr int kTextSlot = 0;
constexpr int kMaxFields = 12;

// One "%s" or "%f" field of a line after its leading number: where it goes
// in the entry and, for a name, the size of its field.
struct Field {
    bool is_name;
    size_t offset;
    size_t size;
};

struct CatalogueFile {
    const char* name;
    void* table;
    size_t entry_size;
    int slots;
    const Field* fields;
    int field_count;
};

#define NAME(type, member) Field{true, offsetof(type, member), sizeof(type::member)}
#define VALUE(type, member) Field{false, offsetof(type, member), sizeof(float)}

const Field kEntryFields[] = {NAME(CatalogueEntry, name), VALUE(CatalogueEntry, first), VALUE(CatalogueEntry, second)};
const Field kDoubleNameFields[] = {NAME(DoubleNameEntry, first_name), NAME(DoubleNameEntry, second_name),
                                   VALUE(DoubleNameEntry, first), VALUE(DoubleNameEntry, second)};
const Field kObjectFields[] = {NAME(ObjectNameEntry, name)};

constexpr size_t part_offset(int k, size_t member) {
    return offsetof(BuildingModelEntry, parts) + static_cast<size_t>(k) * sizeof(CatalogueEntry) + member;
}
constexpr Field part_name(int k) {
    return {true, part_offset(k, offsetof(CatalogueEntry, name)), sizeof(CatalogueEntry::name)};
}
constexpr Field part_value(int k, size_t member) { return {false, part_offset(k, member), sizeof(float)}; }
constexpr size_t kFirst = offsetof(CatalogueEntry, first);
constexpr size_t kSecond = offsetof(CatalogueEntry, second);
const Field kBuildingModelFields[] = {
    part_name(0), part_value(0, kFirst), part_value(0, kSecond), part_name(1), part_value(1, kFirst), part_value(1, kSecond),
    part_name(2), part_value(2, kFirst), part_value(2, kSecond), part_name(3), part_value(3, kFirst), part_value(3, kSecond),
};
#undef VALUE
#undef NAME

template <typename T, size_t N, size_t F>
CatalogueFile file(const char* name, T (&table)[N], const Field (&fields)[F]) {
    return {name, table, sizeof(T), static_cast<int>(N), fields, static_cast<int>(F)};
}

// The scanner follows sscanf with "%d" then the fields: blanks before each
// field are skipped, and scanning stops at the first field that fails.
struct ScannedLine {
    int count;  // fields scanned after the leading number
    char names[kMaxFields][kLineMax];
    float values[kMaxFields];
};

const char* skip_blanks(const char* p) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// The leading "%d"; false when the line does not start with a number.
bool scan_number(const char*& p, long* number) {
    p = skip_blanks(p);
    char* end = nullptr;
    *number = std::strtol(p, &end, 10);
    if (end == p) return false;
    p = end;
    return true;
}

void scan_fields(const char* p, const CatalogueFile& file, ScannedLine* out) {
    out->count = 0;
    for (int i = 0; i < file.field_count; ++i) {
        p = skip_blanks(p);
        if (*p == '\0') return;
        if (file.fields[i].is_name) {
            size_t length = 0;
            while (p[length] != '\0' && !std::isspace(static_cast<unsigned char>(p[length]))) ++length;
            std::memcpy(out->names[i], p, length);  // a line is shorter than kLineMax
            out->names[i][length] = '\0';
            p += length;
        } else {
            char* end = nullptr;
            out->values[i] = std::strtof(p, &end);
            if (end == p) return;
            p = end;
        }
        out->count = i + 1;
    }
}

// Writes the scanned fields into the entry; the others keep their contents.
// A name that does not fit its field leaves the whole entry as it was
// (false).
bool store_fields(const CatalogueFile& file, const ScannedLine& line, unsigned char* entry) {
    for (int i = 0; i < line.count; ++i)
        if (file.fields[i].is_name && std::strlen(line.names[i]) >= file.fields[i].size) return false;
    for (int i = 0; i < line.count; ++i) {
        const Field& field = file.fields[i];
        if (field.is_name) {
            std::memset(entry + field.offset, 0, field.size);
            std::memcpy(entry + field.offset, line.names[i], std::strlen(line.names[i]));
        } else {
            std::memcpy(entry + field.offset, &line.values[i], sizeof(float));
        }
    }
    return true;
}

unsigned char* entry_at(const CatalogueFile& file, int index) {
    return static_cast<unsigned char*>(file.table) + static_cast<size_t>(index) * file.entry_size;
}

// Keyed files: the leading number picks the entry, in any order; a number
// outside the table skips the line.
void read_keyed_catalogue(const CatalogueFile& file) {
    load_text_file(file.name, kArchiveSup, kTextSlot);
    char line[kLineMax];
    ScannedLine scanned;
    for (;;) {
        // The text that comes with the end of the member is a line too.
        int at_end = read_text_line(line, kTextSlot, kLineMax);
        const char* p = line;
        long number = 0;
        if (scan_number(p, &number) && number >= 0 && number < file.slots) {
            scan_fields(p, file, &scanned);
            store_fields(file, scanned, entry_at(file, static_cast<int>(number)));
        }
        if (at_end) break;
    }
}

// alb.inf: every line that starts with a digit takes the next entry; its
// own number is read and not used.
void read_tree_kinds(const CatalogueFile& file) {
    load_text_file(file.name, kArchiveSup, kTextSlot);
    g_tree_kind_count = 0;
    char line[kLineMax];
    ScannedLine scanned;
    while (read_text_line(line, kTextSlot, kLineMax) == 0) {
        if (!std::isdigit(static_cast<unsigned char>(line[0])) || g_tree_kind_count >= file.slots) continue;
        const char* p = line;
        long unused = 0;
        scan_number(p, &unused);
        scan_fields(p, file, &scanned);
        if (store_fields(file, scanned, entry_at(file, g_tree_kind_count))) ++g_tree_kind_count;
    }
}

}  // namespace

void read_catalogues() {
    const CatalogueFile keyed[] = {
        file("par.inf", g_wall_textures, kEntryFields),
        file("pav.inf", g_floor_textures, kEntryFields),
        file("sof.inf", g_ceiling_textures, kEntryFields),
        file("qua.inf", g_picture_textures, kEntryFields),
        file("tap.inf", g_carpets, kDoubleNameFields),
        file("opp.inf", g_wall_objects_low, kObjectFields),
        file("opa.inf", g_wall_objects_high, kObjectFields),
        file("ogp.inf", g_floor_objects, kObjectFields),
        file("ogs.inf", g_hanging_objects, kObjectFields),
        file("pmo.inf", g_building_models, kBuildingModelFields),
        file("ter.inf", g_ground_textures, kEntryFields),
    };
    for (const CatalogueFile& catalogue : keyed) read_keyed_catalogue(catalogue);
    read_tree_kinds(file("alb.inf", g_tree_kinds, kDoubleNameFields));
}
