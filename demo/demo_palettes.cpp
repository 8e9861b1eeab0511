/*
 * Builds the demo's three palettes and stores them as JASC-PAL text members of the sup archive.
 * demo_palette_rgb fills each palette: the standard colours first, then every ramp of the chosen
 * palette shaded from black through its hue toward white. The DAC form and the JASC lines are both
 * derived from it, and demo_ramp_index fixes where each shade lands.
 */
#include "demo/demo_palettes.h"

#include <cmath>

#include "game/screen/palettes.h"
#include "game/shell/archives.h"

namespace {

struct Hue {
    float r, g, b;
};

// Ramp hues of each palette; ramp 0 is grey everywhere. The city's ramp 4
// is wood, whose light end gives the creams of the apartments.
constexpr Hue kRamps[3][kDemoRampCount] = {
    {{1, 1, 1}, {0.25f, 0.45f, 0.9f}, {0.2f, 0.8f, 0.85f}, {0.3f, 0.8f, 0.3f}, {0.62f, 0.4f, 0.22f},
     {0.9f, 0.25f, 0.2f}, {0.6f, 0.35f, 0.85f}},
    {{1, 1, 1}, {0.55f, 0.35f, 0.2f}, {0.95f, 0.55f, 0.15f}, {0.35f, 0.7f, 0.35f}, {0.3f, 0.45f, 0.8f},
     {0.85f, 0.2f, 0.15f}, {0.95f, 0.85f, 0.3f}},
    {{1, 1, 1}, {0.5f, 0.25f, 0.75f}, {0.2f, 0.3f, 0.85f}, {0.85f, 0.3f, 0.7f}, {0.9f, 0.7f, 0.2f},
     {0.85f, 0.15f, 0.15f}, {0.2f, 0.65f, 0.65f}},
};

// Clamps to 0..1 before scaling and rounds to nearest; for example 0.5 gives lround(127.5) = 128.
uint8_t to_byte(float v) {
    if (v < 0.0f) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

// Seven ramps of 33 shades after the 25 standard colours end exactly at entry 255; ramp 6 shade 32
// gives 25 + 198 + 32 = 255.
int demo_ramp_index(int ramp, int shade) { return kDemoFirstRamp + ramp * kDemoRampShades + shade; }

uint8_t demo_ramp_entry(int ramp, int shade) {
    // Only the shade is clamped, not the ramp.
    return static_cast<uint8_t>(demo_ramp_index(ramp, shade < 0 ? 0 : shade > kDemoRampShades - 1 ? kDemoRampShades - 1 : shade));
}

std::vector<uint8_t> demo_palette_rgb(DemoPalette which) {
    std::vector<uint8_t> rgb(768, 0);
    for (int i = 0; i < kStandardColourCount; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = to_byte(kStandardColourRgb[i][c]);
    for (int ramp = 0; ramp < kDemoRampCount; ++ramp) {
        const Hue& hue = kRamps[which][ramp];
        for (int shade = 0; shade < kDemoRampShades; ++shade) {
            // Black up to the full hue over the first two thirds, then
            // toward white.
            float t = static_cast<float>(shade) / (kDemoRampShades - 1);
            // Shade 16 gives t = 0.5 and up = 0.75 with no white.
            float up = t < 0.667f ? t / 0.667f : 1.0f;
            // At shade 32, white is about 0.75, so the lightest shade closes three quarters of the
            // gap to white; a channel of 0.25 ends near 0.81, byte 207.
            float white = t < 0.667f ? 0.0f : (t - 0.667f) / 0.333f * 0.75f;
            int i = demo_ramp_index(ramp, shade);
            rgb[i * 3 + 0] = to_byte(hue.r * up + (1.0f - hue.r) * white);
            rgb[i * 3 + 1] = to_byte(hue.g * up + (1.0f - hue.g) * white);
            rgb[i * 3 + 2] = to_byte(hue.b * up + (1.0f - hue.b) * white);
        }
    }
    return rgb;
}

std::vector<uint8_t> demo_palette_dac(DemoPalette which) {
    std::vector<uint8_t> dac = demo_palette_rgb(which);
    // Shifting right by 2 maps 0..255 onto the DAC's 0..63.
    for (uint8_t& v : dac) v = static_cast<uint8_t>(v >> 2);
    return dac;
}

std::vector<std::string> jasc_palette_lines(const std::vector<uint8_t>& rgb) {
    std::vector<std::string> lines = {"JASC-PAL", "0100", std::to_string(rgb.size() / 3)};
    // Any trailing partial triple is skipped.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        lines.push_back(std::to_string(rgb[i]) + " " + std::to_string(rgb[i + 1]) + " " + std::to_string(rgb[i + 2]));
    return lines;
}

void add_demo_palettes(DemoDrive& drive) {
    demo_add_text_member(drive, kArchiveSup, "vorn.pal", jasc_palette_lines(demo_palette_rgb(kDemoVorn)));
    demo_add_text_member(drive, kArchiveSup, "lab.pal", jasc_palette_lines(demo_palette_rgb(kDemoLab)));
    demo_add_text_member(drive, kArchiveSup, "dalv.pal", jasc_palette_lines(demo_palette_rgb(kDemoDalv)));
}
