/*
 * Keeps an 8-bit copy of the VGA DAC and, from that copy, builds lazily the lookup tables the
 * driver draws through: shade tables, a 32-per-side cube of nearest indexes, one blend table per
 * opacity step and a device-colour cache. All of this state lives in one file-level struct.
 * rez8_palette_refresh compares the DAC with the copy and, on a change, only marks the tables
 * stale, so their buffers are kept and refilled on next use. Every getter first makes sure the
 * palette has been read. Blend tables read their colours through the cube, which is built on the
 * first blend request.
 */
#include "drivers/rez8/rez8_palette.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "drivers/rez8/rez8_driver.h"
#include "platform/vga_screen.h"

namespace {

constexpr int kOpacitySteps = 64;   // opacity bytes are multiples of 4 below 255
constexpr int kCubeSide = 32;       // 5 bits a channel for blend results
constexpr int kCacheSize = 1024;

struct CachedColour {
    // Bit 31 is set in every stored key, so a cleared slot matches no colour, black included.
    uint32_t key;    // the device colour with bit 31 set, 0 when empty
    uint8_t index;
};

struct PaletteState {
    bool valid = false;
    uint8_t dac[768] = {};
    uint8_t rgb[256][3] = {};
    bool shades_ready = false;
    uint8_t shades[kRez8ShadeLevels][256] = {};
    uint8_t* cube = nullptr;                 // kCubeSide^3 entries, made on demand
    bool cube_ready = false;
    uint8_t* blends[kOpacitySteps] = {};     // 64 KiB each, made on demand
    bool blend_ready[kOpacitySteps] = {};
    CachedColour cache[kCacheSize] = {};
    uint32_t shade_builds = 0;
};

PaletteState g;

// Marks tables stale without freeing them; blend and cube buffers are reused when rebuilt.
void forget_tables() {
    g.shades_ready = false;
    g.cube_ready = false;
    for (bool& ready : g.blend_ready) ready = false;
    std::memset(g.cache, 0, sizeof g.cache);
}

void ensure_palette() {
    if (!g.valid) rez8_palette_refresh();
}

void build_shades() {
    ensure_palette();
    for (int level = 0; level < kRez8ShadeLevels; ++level) {
        for (int c = 0; c < 256; ++c) {
            // Rounds to nearest, e.g. red 200 at level 16 gives (3200 + 15) / 31 = 103.
            int r = (g.rgb[c][0] * level + 15) / 31;
            int gr = (g.rgb[c][1] * level + 15) / 31;
            int b = (g.rgb[c][2] * level + 15) / 31;
            g.shades[level][c] = static_cast<uint8_t>(rez8_nearest_index(r, gr, b));
        }
    }
    g.shades_ready = true;
    ++g.shade_builds;
}

bool build_cube() {
    if (g.cube == nullptr) {
        g.cube = static_cast<uint8_t*>(std::malloc(kCubeSide * kCubeSide * kCubeSide));
        if (g.cube == nullptr) return false;
    }
    int i = 0;
    // Each cell is matched at its centre, e.g. cell 25 at 25 x 8 + 4 = 204.
    for (int r = 0; r < kCubeSide; ++r)
        for (int gr = 0; gr < kCubeSide; ++gr)
            for (int b = 0; b < kCubeSide; ++b)
                g.cube[i++] = static_cast<uint8_t>(rez8_nearest_index(r * 8 + 4, gr * 8 + 4, b * 8 + 4));
    g.cube_ready = true;
    return true;
}

}  // namespace

bool rez8_palette_refresh() {
    const uint8_t* dac = vga_dac();
    // Returns false when the DAC equals the copy, so callers can skip work and the tables stay
    // valid.
    if (g.valid && std::memcmp(dac, g.dac, sizeof g.dac) == 0) return false;
    std::memcpy(g.dac, dac, sizeof g.dac);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) g.rgb[i][c] = vga_dac_to_8bit(g.dac[i * 3 + c]);
    g.valid = true;
    forget_tables();
    return true;
}

void rez8_palette_release() {
    std::free(g.cube);
    g.cube = nullptr;
    for (uint8_t*& table : g.blends) {
        std::free(table);
        table = nullptr;
    }
    // Clearing valid makes the next getter reread the DAC.
    g.valid = false;
    forget_tables();
}

const uint8_t* rez8_palette_rgb(int index) {
    ensure_palette();
    return g.rgb[index & 255];
}

int rez8_nearest_index(int red, int green, int blue) {
    ensure_palette();
    int best = 0;
    int32_t best_distance = INT32_MAX;
    for (int i = 0; i < 256; ++i) {
        int32_t dr = g.rgb[i][0] - red, dg = g.rgb[i][1] - green, db = g.rgb[i][2] - blue;
        int32_t distance = dr * dr + dg * dg + db * db;
        // Strict less-than keeps the lowest index on a tie; an exact match ends the search early.
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return best;
}

uint32_t rez8_pack_colour(const int32_t* rgb) {
    uint32_t packed = 0;
    for (int c = 0; c < 3; ++c) {
        int32_t value = rgb[c] < 0 ? 0 : (rgb[c] > 65535 ? 65535 : rgb[c]);
        // Keeps each channel's high byte, e.g. 32768 becomes 128 and anything above 65535 becomes
        // 255.
        packed = (packed << 8) | static_cast<uint32_t>(value >> 8);
    }
    return packed;
}

void rez8_unpack_colour(uint32_t value, int32_t* rgb) {
    rgb[0] = static_cast<int32_t>((value >> 16) & 0xff) * 257;
    rgb[1] = static_cast<int32_t>((value >> 8) & 0xff) * 257;
    rgb[2] = static_cast<int32_t>(value & 0xff) * 257;
}

uint8_t rez8_device_colour_index(uint32_t device_colour) {
    ensure_palette();
    uint32_t colour = device_colour & 0xffffff;
    uint32_t key = colour | 0x80000000u;
    // Direct-mapped: a colour hashing to an occupied slot overwrites it.
    CachedColour& slot = g.cache[(colour ^ (colour >> 10) ^ (colour >> 20)) % kCacheSize];
    if (slot.key != key) {
        slot.key = key;
        slot.index = static_cast<uint8_t>(
            rez8_nearest_index(static_cast<int>(colour >> 16), static_cast<int>((colour >> 8) & 0xff),
                               static_cast<int>(colour & 0xff)));
    }
    return slot.index;
}

const uint8_t* rez8_shade_table(int level) {
    if (!g.shades_ready) build_shades();
    return g.shades[level < 0 ? 0 : (level >= kRez8ShadeLevels ? kRez8ShadeLevels - 1 : level)];
}

const uint8_t* rez8_blend_table(int opacity) {
    ensure_palette();
    // Clamping to 254 means 255 shares the last step; e.g. opacity 200 gives step 50, weight a =
    // 200.
    int step = (opacity < 0 ? 0 : (opacity > 254 ? 254 : opacity)) >> 2;
    if (g.blend_ready[step]) return g.blends[step];
    if (!g.cube_ready && !build_cube()) return nullptr;
    if (g.blends[step] == nullptr) {
        g.blends[step] = static_cast<uint8_t*>(std::malloc(256 * 256));
        if (g.blends[step] == nullptr) return nullptr;
    }
    int a = step << 2;
    uint8_t* table = g.blends[step];
    for (int source = 0; source < 256; ++source) {
        for (int behind = 0; behind < 256; ++behind) {
            int mix[3];
            // Weights a and 256 - a sum to 256; adding 128 rounds before the shift.
            for (int c = 0; c < 3; ++c) mix[c] = (g.rgb[source][c] * a + g.rgb[behind][c] * (256 - a) + 128) >> 8;
            // Each channel's top five bits pick the cube cell, e.g. 200 >> 3 = 25.
            table[(source << 8) | behind] = g.cube[((mix[0] >> 3) << 10) | ((mix[1] >> 3) << 5) | (mix[2] >> 3)];
        }
    }
    g.blend_ready[step] = true;
    return table;
}

uint32_t rez8_shade_table_builds() { return g.shade_builds; }
