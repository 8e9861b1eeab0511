/*
 * Handles palettes in three forms. JASC text palettes of 4-byte entries are parsed through a
 * line-reader callback. Plain text files hold 6-bit DAC triples. The DAC registers themselves are
 * read and written through the graphics kit. After the device palette or DAC changes,
 * g_standard_colours is looked up again: through the rendering device from float RGB values, or by
 * nearest match in the current DAC. Palettes can be saved to numbered slots and restored once
 * each, and three named palettes are kept in memory as read back from the DAC.
 */
#include "game/screen/palettes.h"

#include <cstring>

#include "engine/core/rw_camera.h"
#include "engine/core/rw_device.h"
#include "game/shell/archives.h"
#include "game/shell/fatal_error.h"
#include "kits/graphics/gfx_modes.h"
#include "platform/dos_files.h"

// Float components from 0 to 1, handed to the rendering device by resolve_standard_colours, in the
// same order as kStandardColourDac.
const float kStandardColourRgb[kStandardColourCount][3] = {
    {0.0f, 0.0f, 0.0f},       {0.0f, 0.0f, 0.666f},     {0.0f, 0.666f, 0.0f},     {0.0f, 0.666f, 0.666f},
    {0.666f, 0.0f, 0.0f},     {0.666f, 0.0f, 0.666f},   {0.666f, 0.333f, 0.0f},   {0.666f, 0.666f, 0.666f},
    {0.333f, 0.333f, 0.333f}, {0.333f, 0.333f, 1.0f},   {0.333f, 1.0f, 0.333f},   {0.333f, 1.0f, 1.0f},
    {1.0f, 0.333f, 0.333f},   {1.0f, 0.333f, 1.0f},     {1.0f, 1.0f, 0.333f},     {1.0f, 1.0f, 1.0f},
    {0.243f, 0.396f, 0.509f}, {0.611f, 0.611f, 0.807f}, {0.525f, 0.537f, 0.254f}, {0.058f, 0.058f, 0.015f},
    {0.913f, 0.854f, 0.717f}, {0.905f, 0.905f, 0.870f}, {0.486f, 0.498f, 0.368f}, {0.141f, 0.086f, 0.039f},
    {0.952f, 0.003f, 0.0f},
};

uint8_t g_vorn_palette[kPaletteBytes] = {};
uint8_t g_lab_palette[kPaletteBytes] = {};
uint8_t g_dalv_palette[kPaletteBytes] = {};

namespace {

// used is set on save and cleared on restore, so each save can be restored once.
struct PaletteSlot {
    uint8_t palette[kPaletteBytes];
    int16_t used;
};
PaletteSlot g_palette_slots[kPaletteSlotCount] = {};

// The same standard colours in 6-bit steps, for matching against the DAC.
constexpr uint8_t kStandardColourDac[kStandardColourCount][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},
    {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63},
    {63, 63, 21}, {63, 63, 63}, {16, 25, 33}, {39, 39, 52}, {34, 34, 16}, {4, 4, 1},    {58, 55, 46},
    {58, 58, 56}, {31, 32, 23}, {9, 0, 2},    {61, 0, 0},
};

constexpr int kJascLineMax = 80;

// A failed query reads as 0, so load_palette treats a device it cannot ask as one without a
// settable palette.
int32_t query_device(int32_t code) {
    int32_t answer = 0;
    if (!RwQueryDevice(code, &answer, sizeof answer)) return 0;
    return answer;
}

struct TextSlotSource {
    int slot;
};

// A line counts as read when read_text_line returns 0 for the slot held in the source.
bool next_text_slot_line(void* source, char* line, int max) {
    return read_text_line(line, static_cast<TextSlotSource*>(source)->slot, max) == 0;
}

// Strips CR and LF, so files with either line ending parse. A line longer than max - 1 characters
// comes back split over two calls.
bool next_file_line(void* source, char* line, int max) {
    if (std::fgets(line, max, static_cast<FILE*>(source)) == nullptr) return false;
    line[std::strcspn(line, "\r\n")] = '\0';
    return true;
}

}  // namespace

// The header must be "JASC-PAL", then "0100", then the entry count. The third byte of each 4-byte
// entry is filled; the fourth is not written. Each component is cast to a byte, so 300 becomes 44.
// A count of 0 returns 0, the same result as a failure.
int parse_jasc_palette(JascLineReader next_line, void* source, uint8_t* buffer, size_t size) {
    char line[kJascLineMax + 1];
    if (!next_line(source, line, kJascLineMax) || std::strncmp(line, "JASC-PAL", 8) != 0) return 0;
    if (!next_line(source, line, kJascLineMax) || std::strncmp(line, "0100", 4) != 0) return 0;
    int count = 0;
    if (!next_line(source, line, kJascLineMax) || std::sscanf(line, "%d", &count) != 1) return 0;
    // Entries are 4 bytes: the count must fit the buffer in bytes.
    if (count < 0 || count > kPaletteEntries || static_cast<size_t>(count) * kJascEntryBytes > size) return 0;
    for (int i = 0; i < count; ++i) {
        unsigned r, g, b;
        if (!next_line(source, line, kJascLineMax) || std::sscanf(line, "%u %u %u", &r, &g, &b) != 3) return 0;
        buffer[i * kJascEntryBytes + 0] = static_cast<uint8_t>(r);
        buffer[i * kJascEntryBytes + 1] = static_cast<uint8_t>(g);
        buffer[i * kJascEntryBytes + 2] = static_cast<uint8_t>(b);
    }
    return count;
}

int read_jasc_palette(const char* name, uint8_t* buffer, size_t size) {
    // Loads the named file from the sup archive into text slot 0, which the reader then reads line
    // by line.
    load_text_file(name, kArchiveSup, 0);
    TextSlotSource source{0};
    return parse_jasc_palette(next_text_slot_line, &source, buffer, size);
}

// Returns 0 when the file cannot be opened, the same as for a bad palette.
int read_jasc_palette_file(const char* path, uint8_t* buffer, size_t size) {
    FILE* file = dos_fopen(path, "rb");
    if (file == nullptr) return 0;
    int count = parse_jasc_palette(next_file_line, file, buffer, size);
    std::fclose(file);
    return count;
}

// Writes only the first three bytes of each 4-byte entry. Returns 1 only when the header, every
// entry and the close all succeed.
int write_jasc_palette_file(const char* path, const uint8_t* entries, int count) {
    if (count < 0 || count > kPaletteEntries) return 0;
    FILE* file = dos_fopen(path, "wb");
    if (file == nullptr) return 0;
    bool ok = std::fprintf(file, "JASC-PAL\n0100\n%d\n", count) > 0;
    for (int i = 0; i < count && ok; ++i) {
        const uint8_t* e = entries + i * kJascEntryBytes;
        ok = std::fprintf(file, "%u %u %u\n", e[0], e[1], e[2]) > 0;
    }
    ok = std::fclose(file) == 0 && ok;
    return ok ? 1 : 0;
}

// a, b and c are the bits for each channel, with at most 8 in all, so there are at most 256
// entries; capacity counts entries. Example: a = 3, b = 3, c = 2 makes 8 x 8 x 4 = 256 entries.
// Red steps through 0, 31, 63 and so on up to 223, because 255 * i / 8 never reaches 255.
int make_colour_cube_palette(uint8_t* buffer, int capacity, int a, int b, int c) {
    if (a < 0 || b < 0 || c < 0 || a + b + c > 8) return 0;
    int na = 1 << a, nb = 1 << b, nc = 1 << c;
    if (capacity < na * nb * nc) return 0;
    uint8_t* e = buffer;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            for (int k = 0; k < nc; ++k, e += kJascEntryBytes) {
                e[0] = static_cast<uint8_t>(255 * i / na);
                e[1] = static_cast<uint8_t>(255 * j / nb);
                e[2] = static_cast<uint8_t>(255 * k / nc);
            }
    return 1;
}

void load_palette(const char* name) {
    // Only a device that reports a settable palette is written. The standard colours are looked up
    // again in every case.
    if (query_device(kRwQueryPaletteSettable) != 0) {
        int32_t first = query_device(kRwQueryFirstPaletteEntry);
        int32_t last = query_device(kRwQueryLastPaletteEntry);
        // Zeroed, so entries the file does not fill go to the device as zeros.
        uint8_t entries[kPaletteEntries * kJascEntryBytes] = {};
        int count = read_jasc_palette(name, entries, sizeof entries);
        // room is the span of entries the device accepts, and the count written is clamped to it.
        int32_t room = last - first + 1;
        // A palette that set nothing leaves the device alone.
        if (count > 0 && room > 0) RwSetDevicePalette(first, count < room ? count : room, entries);
    }
    resolve_standard_colours();
}

// Reading stops at the first line without three integers, so later entries keep their old values.
// Each component keeps only its low 6 bits, so 70 becomes 6. A file that cannot be opened is a
// fatal error.
void read_text_palette(const char* path, uint8_t* palette) {
    FILE* file = dos_fopen(path, "r");
    if (file == nullptr) fatal_error(kErrorOpeningFile, path);
    for (int i = 0; i < kPaletteEntries; ++i) {
        int r, g, b;
        if (std::fscanf(file, "%d %d %d", &r, &g, &b) != 3) break;
        palette[i * 3 + 0] = static_cast<uint8_t>(r & 63);
        palette[i * 3 + 1] = static_cast<uint8_t>(g & 63);
        palette[i * 3 + 2] = static_cast<uint8_t>(b & 63);
    }
    std::fclose(file);
}

void write_text_palette(const char* path, const uint8_t* palette) {
    FILE* file = dos_fopen(path, "w");
    if (file == nullptr) fatal_error(kErrorOpeningFile, path);
    for (int i = 0; i < kPaletteEntries; ++i)
        std::fprintf(file, "%d %d %d\n", palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
    // A failed close is a fatal error as well, since buffered lines may not have been written.
    if (std::fclose(file) != 0) fatal_error(kErrorOpeningFile, path);
}

// Sets all DAC entries from 3-byte triples, then looks up the standard colours again so drawing
// uses indices valid for the new palette.
void set_palette(const uint8_t* palette) {
    GfxSetDacRegisters(0, kPaletteEntries, palette);
    resolve_standard_colours();
}

void get_palette(uint8_t* palette) { GfxGetDacRegisters(0, kPaletteEntries, palette); }

// Slot numbers out of range are ignored.
void save_palette_slot(int n) {
    if (n < 0 || n >= kPaletteSlotCount) return;
    get_palette(g_palette_slots[n].palette);
    g_palette_slots[n].used = 1;
}

void restore_palette_slot(int n) {
    // Restoring an unused slot, or one already restored, does nothing.
    if (n < 0 || n >= kPaletteSlotCount || !g_palette_slots[n].used) return;
    set_palette(g_palette_slots[n].palette);
    g_palette_slots[n].used = 0;
}

void clear_palette_slots() {
    for (PaletteSlot& slot : g_palette_slots) slot.used = 0;
}

void set_kept_palette(int kind) {
    // Only the Vorn and laboratory kinds are set; any other kind changes nothing.
    const uint8_t* palette = kind == kKeptVorn ? g_vorn_palette : kind == kKeptLaboratory ? g_lab_palette : nullptr;
    if (palette == nullptr) return;
    GfxSetDacRegisters(0, kPaletteEntries, palette);
    resolve_standard_colours();
}

// Each palette goes through load_palette, and the DAC is then read back as the kept copy. When the
// device cannot set palettes, the copy is whatever the DAC already held. After the loop the DAC
// holds the last one loaded.
void load_kept_palettes() {
    struct Kept {
        const char* name;
        uint8_t* palette;
    };
    const Kept kept[] = {{"vorn.pal", g_vorn_palette}, {"lab.pal", g_lab_palette}, {"dalv.pal", g_dalv_palette}};
    for (const Kept& k : kept) {
        load_palette(k.name);
        get_palette(k.palette);
    }
}

void resolve_standard_colours() {
    for (int i = 0; i < kStandardColourCount; ++i) {
        float rgb[3] = {kStandardColourRgb[i][0], kStandardColourRgb[i][1], kStandardColourRgb[i][2]};
        // The device's answer for each float triple is stored as that colour's index.
        g_standard_colours[i] = RwControlDevice(1011, 0, rgb, sizeof rgb);
    }
}

// Finds the entry closest to a 6-bit colour by the sum of absolute differences. Entry 255 is the
// starting best, and 0 to 254 replace it only when strictly closer. So a tie with 255 keeps 255,
// and other ties go to the lowest index.
int nearest_dac_colour(int r, int g, int b) {
    uint8_t dac[kPaletteBytes];
    get_palette(dac);
    auto distance = [&](int i) {
        auto diff = [](int x, int y) { return x > y ? x - y : y - x; };
        return diff(r, dac[i * 3]) + diff(g, dac[i * 3 + 1]) + diff(b, dac[i * 3 + 2]);
    };
    int best = 255;
    int best_distance = distance(255);
    for (int i = 0; i < 255; ++i) {
        int d = distance(i);
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

// Matches each standard colour's 6-bit triple against the current DAC instead of asking the
// rendering device.
void resolve_standard_colours_from_dac() {
    for (int i = 0; i < kStandardColourCount; ++i)
        g_standard_colours[i] =
            nearest_dac_colour(kStandardColourDac[i][0], kStandardColourDac[i][1], kStandardColourDac[i][2]);
}
