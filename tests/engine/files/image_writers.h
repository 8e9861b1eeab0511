// Writers of small BMP and Sun raster files for the image tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BmpLayout {
    int32_t width = 0, height = 0;
    uint16_t bits = 8;
    uint32_t compression = 0;
    uint32_t colours_used = 0;
    bool os2 = false;
    std::vector<uint8_t> palette;   // r, g, b per entry, written as b, g, r (, 0)
    std::vector<uint8_t> pixels;    // the pixel data exactly as stored
    // Windows headers: 40, or the 108- and 124-byte ones today's tools
    // write, which carry red, green, blue and alpha masks; a 40-byte header
    // with bit fields (compression 3) is followed by the three colour masks.
    uint32_t info_size = 40;
    uint32_t masks[4] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
};

inline void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xffff);
    put16(v, x >> 16);
}
inline void put32be(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

inline std::vector<uint8_t> bmp_file(const BmpLayout& s) {
    size_t entries = s.palette.size() / 3;
    uint32_t info = s.os2 ? 12 : s.info_size;
    uint32_t after_header = !s.os2 && info == 40 && s.compression == 3 ? 12 : 0;
    uint32_t offset = 14 + info + after_header + static_cast<uint32_t>(entries * (s.os2 ? 3 : 4));
    std::vector<uint8_t> v = {'B', 'M'};
    put32(v, offset + static_cast<uint32_t>(s.pixels.size()));
    put32(v, 0);
    put32(v, offset);
    put32(v, info);
    if (s.os2) {
        put16(v, static_cast<uint32_t>(s.width));
        put16(v, static_cast<uint32_t>(s.height));
        put16(v, 1);
        put16(v, s.bits);
    } else {
        put32(v, static_cast<uint32_t>(s.width));
        put32(v, static_cast<uint32_t>(s.height));
        put16(v, 1);
        put16(v, s.bits);
        put32(v, s.compression);
        put32(v, static_cast<uint32_t>(s.pixels.size()));
        put32(v, 2835);
        put32(v, 2835);
        put32(v, s.colours_used);
        put32(v, 0);
        if (info > 40 || s.compression == 3)
            for (int m = 0; m < 3; m++) put32(v, s.masks[m]);
        if (info > 40) {
            put32(v, s.masks[3]);
            put32(v, 0x73524742);   // colour space "sRGB"
            while (v.size() < 14 + info) put32(v, 0);   // end points, gammas, intent, profile
            if (info == 124) v[14 + 108] = 4;            // intent: perceptual
        }
    }
    for (size_t i = 0; i < entries; i++) {
        v.push_back(s.palette[i * 3 + 2]);
        v.push_back(s.palette[i * 3 + 1]);
        v.push_back(s.palette[i * 3]);
        if (!s.os2) v.push_back(0);
    }
    v.insert(v.end(), s.pixels.begin(), s.pixels.end());
    return v;
}

struct SunLayout {
    uint32_t width = 0, height = 0, depth = 8;
    uint32_t type = 1, map_type = 0;
    std::vector<uint8_t> map;       // as stored: all reds, greens, blues (or greys)
    std::vector<uint8_t> data;      // as stored
};

inline std::vector<uint8_t> sun_file(const SunLayout& s) {
    std::vector<uint8_t> v = {0x59, 0xa6, 0x6a, 0x95};
    put32be(v, s.width);
    put32be(v, s.height);
    put32be(v, s.depth);
    put32be(v, static_cast<uint32_t>(s.data.size()));
    put32be(v, s.type);
    put32be(v, s.map_type);
    put32be(v, static_cast<uint32_t>(s.map.size()));
    v.insert(v.end(), s.map.begin(), s.map.end());
    v.insert(v.end(), s.data.begin(), s.data.end());
    return v;
}
