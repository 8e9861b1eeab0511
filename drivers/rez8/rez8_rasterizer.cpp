#include "drivers/rez8/rez8_rasterizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "drivers/rez8/rez8_driver.h"
#include "drivers/rez8/rez8_palette.h"

namespace {

// Interpolated values: the shade, the texel position (divided by z when
// perspective-correct), 1 / z and the device depth.
enum { kShadeValue, kUValue, kVValue, kWValue, kDepthValue, kValues };

struct Prepared {
    int32_t x, y;
    double a[kValues];
};

struct Crossing {
    int32_t column;   // first pixel whose centre is at or right of the edge
    double x;         // the edge's x in pixels, for interpolation
    double a[kValues];
};

constexpr int32_t kHalf = 0x8000;
constexpr int32_t kOne = 0x10000;
constexpr int32_t kTextureMask = kRez8TextureSize - 1;
constexpr int kTextureShift = std::countr_zero(static_cast<uint32_t>(kRez8TextureSize));
constexpr int32_t kMaxShade = (kRez8ShadeLevels << 16) - 1;
constexpr double kSmallTexels = 16384.0;

// Four lanes of the perspective divide.
using Floats = float __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(16)));
using Words = uint32_t __attribute__((vector_size(16)));

// Bit k set where lane k of a comparison's result is true.
int lane_bits(Ints lanes) {
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(lanes)));
#else
    return (lanes[0] & 1) | (lanes[1] & 2) | (lanes[2] & 4) | (lanes[3] & 8);
#endif
}

// ceil(n / d) for d > 0.
int64_t ceil_div(int64_t n, int64_t d) {
    int64_t q = n / d;
    return (n % d != 0 && n > 0) ? q + 1 : q;
}

// The first row or column whose pixel centre lies at or after a 16.16
// position.
int32_t first_centre(int32_t position) { return static_cast<int32_t>(ceil_div(int64_t{position} - kHalf, kOne)); }

// floor(n / d) for d > 0.
int64_t floor_div(int64_t n, int64_t d) {
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// One edge p -> q (p above q) crossing the centre lines of successive rows.
// The column is ceil(n / divisor) for n = (p.x - 1/2) dy + (centre - p.y) dx,
// kept as quotient and remainder, so that stepping gives exactly what a
// fresh division would: an edge shared by two polygons crosses every row
// at the same column in both.
template <unsigned kUsed>
struct EdgeWalk {
    Crossing c;
    int64_t divisor, remainder;   // n = column x divisor - remainder, 0 <= remainder < divisor
    int64_t whole, part;          // n grows by whole x divisor + part a row, 0 <= part < divisor
    double x_step;
    double a_step[kValues];

    void start(const Prepared& p, const Prepared& q, int32_t row) {
        int64_t dy = int64_t{q.y} - p.y, dx = int64_t{q.x} - p.x;
        int64_t centre = int64_t{row} * kOne + kHalf;
        divisor = dy * kOne;
        int64_t n = (int64_t{p.x} - kHalf) * dy + (centre - p.y) * dx;
        int64_t column = ceil_div(n, divisor);
        remainder = column * divisor - n;
        c.column = static_cast<int32_t>(column);
        whole = floor_div(dx * kOne, divisor);
        part = dx * kOne - whole * divisor;
        double t = static_cast<double>(centre - p.y) / static_cast<double>(dy);
        double row_t = static_cast<double>(kOne) / static_cast<double>(dy);
        c.x = (static_cast<double>(p.x) + t * static_cast<double>(dx)) / kOne;
        x_step = static_cast<double>(dx) / static_cast<double>(dy);
#pragma GCC unroll 8
        for (int k = 0; k < kValues; ++k) {
            if (!(kUsed & (1u << k))) continue;
            c.a[k] = p.a[k] + t * (q.a[k] - p.a[k]);
            a_step[k] = row_t * (q.a[k] - p.a[k]);
        }
    }

    void next() {
        c.column += static_cast<int32_t>(whole);
        remainder -= part;
        if (remainder < 0) {
            remainder += divisor;
            ++c.column;
        }
        c.x += x_step;
#pragma GCC unroll 8
        for (int k = 0; k < kValues; ++k)
            if (kUsed & (1u << k)) c.a[k] += a_step[k];
    }
};

// "Nothing drawn" over [from, to), four entries a store.
void fill_empty(int32_t* from, int32_t* to) {
    const Ints empty = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    for (; to - from >= 4; from += 4) std::memcpy(from, &empty, sizeof empty);
    for (; from < to; ++from) *from = INT32_MIN;
}

// Makes the depths of viewport row y, columns [c0, c1), valid: columns not
// drawn over yet in this region start as "nothing drawn". The valid columns
// of a row stay one run, the hull of what was drawn there.
void widen_depth(const Rez8Target& target, ptrdiff_t ry, int32_t x0, int32_t x1);

inline void ready_depth(const Rez8Target& target, int32_t y, int32_t c0, int32_t c1) {
    if (target.depth_lo == nullptr) return;
    const ptrdiff_t ry = target.origin_y + y;
    const int32_t x0 = target.origin_x + c0, x1 = target.origin_x + c1;
    if (x0 < target.depth_lo[ry] || x1 > target.depth_hi[ry]) widen_depth(target, ry, x0, x1);
}

// The rest of ready_depth: raster row ry, columns [x0, x1).
void widen_depth(const Rez8Target& target, ptrdiff_t ry, int32_t x0, int32_t x1) {
    int32_t& lo = target.depth_lo[ry];
    int32_t& hi = target.depth_hi[ry];
    int32_t* row = target.depth + ry * target.depth_stride;
    if (lo >= hi) {
        fill_empty(row + x0, row + x1);
        lo = x0;
        hi = x1;
        return;
    }
    if (x0 < lo) {
        fill_empty(row + x0, row + lo);
        lo = x0;
    }
    if (x1 > hi) {
        fill_empty(row + hi, row + x1);
        hi = x1;
    }
}

int32_t to_fixed(double value) {
    value *= kOne;
    if (!(value > -1073741824.0)) return -1073741824;   // also NaN
    if (value > 1073741824.0) return 1073741824;
    return static_cast<int32_t>(value);
}

int64_t to_depth(double value) {
    if (!(value > 0.0)) return 0;
    if (value > 2147483647.0) return 2147483647;
    return static_cast<int64_t>(value);
}

// Walks the rows of a polygon convex in y and hands each row's span to the
// spanner: columns [left.column, right.column).
template <class Spanner>
void walk(const Rez8Target& target, const Prepared* v, int n, Spanner& spanner) {
    int top = 0, bottom = 0;
    for (int i = 1; i < n; ++i) {
        if (v[i].y < v[top].y) top = i;
        if (v[i].y > v[bottom].y) bottom = i;
    }
    int32_t row0 = std::max(first_centre(v[top].y), target.clip_y0);
    int32_t row1 = std::min(first_centre(v[bottom].y), target.clip_y1);
    // The neighbours of a corner, going round either way.
    auto after = [n](int i) { return i + 1 == n ? 0 : i + 1; };
    auto before = [n](int i) { return i == 0 ? n - 1 : i - 1; };
    int a = top, b = top;
    int a_edge = -1, b_edge = -1;   // the edges the walks are on
    EdgeWalk<Spanner::kUsed> ea, eb;
    for (int32_t row = row0; row < row1; ++row) {
        int32_t centre = row * kOne + kHalf;
        // Each chain's edge is the one whose lower end lies below the centre.
        int a_next = after(a);
        while (a != bottom && v[a_next].y <= centre) {
            a = a_next;
            a_next = after(a);
        }
        int b_next = before(b);
        while (b != bottom && v[b_next].y <= centre) {
            b = b_next;
            b_next = before(b);
        }
        if (a == bottom || b == bottom) {
            a_edge = b_edge = -1;
            continue;
        }
        if (a != a_edge) {
            ea.start(v[a], v[a_next], row);
            a_edge = a;
        } else {
            ea.next();
        }
        if (b != b_edge) {
            eb.start(v[b], v[b_next], row);
            b_edge = b;
        } else {
            eb.next();
        }
        const Crossing* left = &ea.c;
        const Crossing* right = &eb.c;
        if (right->column < left->column || (right->column == left->column && right->x < left->x))
            std::swap(left, right);
        if (left->column < right->column) spanner.span(row, *left, *right);
    }
}

template <bool kGouraud, bool kTexture, bool kPerspective, bool kLit, bool kBlend, bool kDepth, bool kTies>
struct Spanner {
    // The interpolated values the spans read; the others are not stepped.
    static constexpr unsigned kUsed = (kGouraud ? 1u << kShadeValue : 0) |
                                      (kTexture ? 1u << kUValue | 1u << kVValue : 0) |
                                      (kTexture && kPerspective ? 1u << kWValue : 0) | (kDepth ? 1u << kDepthValue : 0);
    const Rez8Target& target;
    const Rez8Style& style;
    const uint8_t* shades;      // the 32 shade tables, one after another
    const uint8_t* flat_table;  // the shade table of the flat level
    uint8_t flat_colour;        // untextured, flat: the shaded colour
    // Every corner's texel position well inside the fast road's range and
    // 1 / z well above 0: each span's ends, lying between the corners',
    // pass its check without making it.
    bool small_texels;

    void span(int32_t row, const Crossing& left, const Crossing& right) {
        int32_t c0 = std::max(left.column, target.clip_x0);
        int32_t c1 = std::min(right.column, target.clip_x1);
        if (c0 >= c1) return;
        const int count = c1 - c0;
        uint8_t* const out =
            target.pixels + static_cast<ptrdiff_t>(target.origin_y + row) * target.stride + target.origin_x + c0;

        if constexpr (!kGouraud && !kTexture && !kBlend && !kDepth) {
            std::memset(out, flat_colour, static_cast<size_t>(count));
            return;
        }

        double width = right.x - left.x;
        double inverse = width > 1e-9 ? 1.0 / width : 0.0;
        double offset = c0 + 0.5 - left.x;
        double step[kValues] = {}, start[kValues] = {};
#pragma GCC unroll 8
        for (int k = 0; k < kValues; ++k) {
            if (!(kUsed & (1u << k))) continue;
            step[k] = (right.a[k] - left.a[k]) * inverse;
            start[k] = left.a[k] + offset * step[k];
        }

        // Locals, so that the writes to the raster cannot make the compiler
        // read them again for every pixel.
        const uint8_t* const texels = style.texels;
        const ptrdiff_t texel_stride = style.texel_stride;
        const uint8_t* const blend = style.blend;
        const uint8_t* const shade_tables = shades;
        const uint8_t* const lit_table = flat_table;
        const uint8_t plain_colour = flat_colour;
        const uint8_t surface = style.colour;
        if constexpr (kDepth) ready_depth(target, row, c0, c1);
        int32_t* const depth_row =
            kDepth ? target.depth + static_cast<ptrdiff_t>(target.origin_y + row) * target.depth_stride + target.origin_x + c0
                   : nullptr;

        // Shades: the first and last pixel's values clamped, so that every
        // pixel between reads an existing table.
        uint32_t shade = 0, shade_step = 0;
        if constexpr (kGouraud) {
            int32_t first = std::clamp(to_fixed(start[kShadeValue]), 0, kMaxShade);
            int32_t last = std::clamp(to_fixed(start[kShadeValue] + (count - 1) * step[kShadeValue]), 0, kMaxShade);
            shade = static_cast<uint32_t>(first);
            shade_step = static_cast<uint32_t>(count > 1 ? (last - first) / (count - 1) : 0);
        }
        int64_t depth = 0, depth_step = 0;
        if constexpr (kDepth) {
            depth = to_depth(start[kDepthValue]);
            depth_step = static_cast<int64_t>(step[kDepthValue]);
        }

        // The depth test comes first: a hidden pixel costs no texel.
        auto visible = [&](int i) {
            if constexpr (kDepth && kTies) return depth >= depth_row[i] && depth != INT32_MIN;
            else if constexpr (kDepth) return depth > depth_row[i];
            else return true;
        };
        // A texel's colour at a shade.
        auto texel_colour = [&](uint32_t texel, uint32_t at_shade) -> uint8_t {
            if constexpr (kLit && kGouraud) return shade_tables[((at_shade >> 16) << 8) | texel];
            else if constexpr (kLit) return lit_table[texel];
            else return static_cast<uint8_t>(texel);
        };
        auto put_texel = [&](int i, uint8_t texel) {
            uint8_t colour;
            if constexpr (kTexture) {
                if (texel == 0) return;   // see-through
                colour = texel_colour(texel, shade);
            } else {
                if constexpr (kGouraud) colour = shade_tables[((shade >> 16) << 8) | surface];
                else colour = plain_colour;
            }
            if constexpr (kDepth && !kBlend) depth_row[i] = static_cast<int32_t>(depth);
            if constexpr (kBlend) colour = blend[(colour << 8) | out[i]];
            out[i] = colour;
        };
        auto put = [&](int i, uint32_t u, uint32_t v) {
            if (!visible(i)) return;
            uint8_t texel = 0;
            if constexpr (kTexture) texel = texels[((v >> 16) & kTextureMask) * texel_stride + ((u >> 16) & kTextureMask)];
            put_texel(i, texel);
        };
        auto advance = [&] {
            if constexpr (kGouraud) shade += shade_step;
            if constexpr (kDepth) depth += depth_step;
        };

        // The single-precision road of a perspective span: u / z, v / z
        // and 1 / z from their values at the span's start and their steps,
        // four pixels at a time, each through the very operations it would
        // take alone, so every texel is the same.
        auto perspective_run = [&](auto packed) {
            constexpr bool kPacked = decltype(packed)::value;
            const float uw = static_cast<float>(start[kUValue]), vw = static_cast<float>(start[kVValue]);
            const float w = static_cast<float>(start[kWValue]);
            const float duw = static_cast<float>(step[kUValue]), dvw = static_cast<float>(step[kVValue]);
            const float dw = static_cast<float>(step[kWValue]);
            const int32_t row_bytes = static_cast<int32_t>(texel_stride);
            const Ints stride = {row_bytes, row_bytes, row_bytes, row_bytes};
            // The pixel numbers as floats; whole numbers this small step
            // by 4 exactly.
            Floats fi = {0.0f, 1.0f, 2.0f, 3.0f};
            auto offsets = [&] {
                const Floats z = 65536.0f / (w + fi * dw);
                const Ints u = __builtin_convertvector((uw + fi * duw) * z, Ints);
                const Ints v = __builtin_convertvector((vw + fi * dvw) * z, Ints);
                if constexpr (kPacked) return (((v >> 16) & kTextureMask) << kTextureShift) + ((u >> 16) & kTextureMask);
                else return ((v >> 16) & kTextureMask) * stride + ((u >> 16) & kTextureMask);
            };
            int i0 = 0;
            if constexpr (kDepth && !kBlend) {
                // Where every depth of the span fits a depth entry, four
                // are tested at once: four hidden pixels cost one compare,
                // four shown with solid texels two stores.
                bool fits = depth_step > -(int64_t{1} << 33) && depth_step < (int64_t{1} << 33);
                if (fits) {
                    // Nor at "nothing drawn": the ends bound the rest.
                    const int64_t last = depth + (count - 1) * depth_step;
                    fits = last > INT32_MIN && last <= INT32_MAX;
                }
                if (fits) {
                    // Entries wrap as they step; the true values fit.
                    const uint32_t d0 = static_cast<uint32_t>(depth), ds = static_cast<uint32_t>(depth_step);
                    Words d = {d0, d0 + ds, d0 + 2 * ds, d0 + 3 * ds};
                    const uint32_t ds4 = 4 * ds;
                    for (; i0 + 4 <= count; i0 += 4, d += ds4, fi += 4.0f) {
                        Ints held;
                        std::memcpy(&held, depth_row + i0, sizeof held);
                        int shown;
                        if constexpr (kTies) shown = lane_bits(held > reinterpret_cast<Ints>(d)) ^ 15;
                        else shown = lane_bits(reinterpret_cast<Ints>(d) > held);
                        if (shown == 0) {
                            if constexpr (kGouraud) shade += 4 * shade_step;
                            continue;
                        }
                        const Words offset = reinterpret_cast<Words>(offsets());
                        const uint32_t t0 = texels[offset[0]], t1 = texels[offset[1]];
                        const uint32_t t2 = texels[offset[2]], t3 = texels[offset[3]];
                        uint8_t* const o = out + i0;
                        if (shown == 15 && t0 * t1 * t2 * t3 != 0) {
                            std::memcpy(depth_row + i0, &d, sizeof d);
                            o[0] = texel_colour(t0, shade);
                            o[1] = texel_colour(t1, shade + shade_step);
                            o[2] = texel_colour(t2, shade + 2 * shade_step);
                            o[3] = texel_colour(t3, shade + 3 * shade_step);
                        } else {
                            int32_t* const z = depth_row + i0;
                            if ((shown & 1) && t0 != 0) {
                                z[0] = static_cast<int32_t>(d[0]);
                                o[0] = texel_colour(t0, shade);
                            }
                            if ((shown & 2) && t1 != 0) {
                                z[1] = static_cast<int32_t>(d[1]);
                                o[1] = texel_colour(t1, shade + shade_step);
                            }
                            if ((shown & 4) && t2 != 0) {
                                z[2] = static_cast<int32_t>(d[2]);
                                o[2] = texel_colour(t2, shade + 2 * shade_step);
                            }
                            if ((shown & 8) && t3 != 0) {
                                z[3] = static_cast<int32_t>(d[3]);
                                o[3] = texel_colour(t3, shade + 3 * shade_step);
                            }
                        }
                        if constexpr (kGouraud) shade += 4 * shade_step;
                    }
                    depth += i0 * depth_step;
                }
            }
            for (; i0 + 4 <= count; i0 += 4, fi += 4.0f) {
                const Ints offset = offsets();
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) {
                    if (visible(i0 + k)) put_texel(i0 + k, texels[offset[k]]);
                    advance();
                }
            }
            if (i0 < count) {
                const Ints offset = offsets();
                for (int k = 0; i0 + k < count; ++k) {
                    if (visible(i0 + k)) put_texel(i0 + k, texels[offset[k]]);
                    advance();
                }
            }
        };

        if constexpr (kTexture && kPerspective) {
            // u / z, v / z and 1 / z run linearly along the span; a divide
            // at every pixel makes u and v exact. While 1 / z stays above 0
            // over the span, u and v are monotonic along it, so its ends
            // bound them: within range, single precision holds texel
            // positions to far better than a texel and every conversion is
            // defined. Other spans (and short ones, where checking costs
            // more than it saves) take the guarded double-precision road.
            bool fast = count > 4;
            if (fast && !small_texels) {
                double w_last = start[kWValue] + (count - 1) * step[kWValue];
                fast = start[kWValue] > 1e-9 && w_last > 1e-9;
                if (fast) {
                    // Each end's u and v within range, multiplied out
                    // rather than divided: 1 / z is above 0 there.
                    const double first = kSmallTexels * start[kWValue], last = kSmallTexels * w_last;
                    const double ends[4][2] = {{start[kUValue], first},
                                               {start[kVValue], first},
                                               {start[kUValue] + (count - 1) * step[kUValue], last},
                                               {start[kVValue] + (count - 1) * step[kVValue], last}};
                    for (const auto& e : ends) fast = fast && e[0] > -e[1] && e[0] < e[1];
                }
            }
            if (fast) {
                // Texture rows as wide as the texture are a shift apart.
                if (texel_stride == kRez8TextureSize) perspective_run(std::true_type{});
                else perspective_run(std::false_type{});
            } else {
                double uw = start[kUValue], vw = start[kVValue], w = start[kWValue];
                for (int i = 0; i < count; ++i) {
                    double z = 1.0 / w;
                    put(i, static_cast<uint32_t>(to_fixed(uw * z)), static_cast<uint32_t>(to_fixed(vw * z)));
                    uw += step[kUValue];
                    vw += step[kVValue];
                    w += step[kWValue];
                    advance();
                }
            }
        } else {
            uint32_t u = 0, v = 0, du = 0, dv = 0;
            if constexpr (kTexture) {
                u = static_cast<uint32_t>(to_fixed(start[kUValue]));
                v = static_cast<uint32_t>(to_fixed(start[kVValue]));
                du = static_cast<uint32_t>(to_fixed(step[kUValue]));
                dv = static_cast<uint32_t>(to_fixed(step[kVValue]));
            }
            for (int i = 0; i < count; ++i) {
                put(i, u, v);
                if constexpr (kTexture) {
                    u += du;
                    v += dv;
                }
                advance();
            }
        }
    }
};

using FillFn = void (*)(const Rez8Target&, const Prepared*, int, const Rez8Style&, bool);

template <size_t kFlags>
void fill_with(const Rez8Target& target, const Prepared* v, int n, const Rez8Style& style, bool small_texels) {
    constexpr bool kGouraud = kFlags & 1, kTexture = kFlags & 2, kPerspective = kFlags & 4;
    constexpr bool kLit = kFlags & 8, kBlend = kFlags & 16, kDepth = kFlags & 32, kTies = kFlags & 64;
    const uint8_t* shades = rez8_shade_table(0);
    int level = std::clamp(style.flat_level, 0, kRez8ShadeLevels - 1);
    Spanner<kGouraud, kTexture, kPerspective, kLit, kBlend, kDepth, kTies> spanner{
        target, style, shades, shades + (level << 8), shades[(level << 8) | style.colour], small_texels};
    walk(target, v, n, spanner);
}

template <size_t kAdded, size_t... kFlags>
constexpr std::array<FillFn, sizeof...(kFlags)> make_fills(std::index_sequence<kFlags...>) {
    return {&fill_with<kFlags | kAdded>...};
}

constexpr auto kFills = make_fills<0>(std::make_index_sequence<64>());
// Depth-tested opaque fills where ties draw: by the first four flags.
constexpr auto kTieFills = make_fills<32 | 64>(std::make_index_sequence<16>());

bool in_range(const Rez8Vertex& v) {
    constexpr int32_t kLimit = kRez8CoordinateLimit * kOne;
    return v.x > -kLimit && v.x < kLimit && v.y > -kLimit && v.y < kLimit;
}

// Colour and depth of one pixel of an outline or a point.
void plot(const Rez8Target& target, const Rez8Style& style, int32_t x, int32_t y, int32_t shade, int64_t depth) {
    if (x < target.clip_x0 || x >= target.clip_x1 || y < target.clip_y0 || y >= target.clip_y1) return;
    int level = style.gouraud ? rez8_shade_level(shade) : std::clamp(style.flat_level, 0, kRez8ShadeLevels - 1);
    uint8_t colour = rez8_shade_table(level)[style.colour];
    ptrdiff_t rx = target.origin_x + x, ry = target.origin_y + y;
    uint8_t* out = target.pixels + ry * target.stride + rx;
    if (style.depth_test) {
        ready_depth(target, y, x, x + 1);
        int32_t* z = target.depth + ry * target.depth_stride + rx;
        if (depth <= *z) return;
        if (style.blend == nullptr) *z = static_cast<int32_t>(depth);
    }
    if (style.blend != nullptr) colour = style.blend[(colour << 8) | *out];
    *out = colour;
}

void draw_segment(const Rez8Target& target, const Rez8Style& style, const Rez8Vertex& a, const Rez8Vertex& b) {
    int32_t x0 = a.x >> 16, y0 = a.y >> 16, x1 = b.x >> 16, y1 = b.y >> 16;
    int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t steps = std::max(dx, dy);
    int32_t error = dx - dy;
    for (int32_t i = 0; i < steps; ++i) {
        double t = static_cast<double>(i) / steps;
        int32_t shade = static_cast<int32_t>(a.shade + t * (static_cast<double>(b.shade) - a.shade));
        int64_t depth = static_cast<int64_t>(a.depth + t * (static_cast<double>(b.depth) - a.depth));
        plot(target, style, x0, y0, shade, depth);
        int32_t twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x0 += sx;
        }
        if (twice < dx) {
            error += dx;
            y0 += sy;
        }
    }
}

}  // namespace

void rez8_fill_polygon(const Rez8Target& target, const Rez8Vertex* vertices, int count, const Rez8Style& style) {
    if (count < 3 || count > 255) return;
    bool textured = style.texels != nullptr;
    bool lit = !textured || style.lit;
    bool perspective = textured && style.perspective;
    Prepared prepared[255];
    for (int i = 0; i < count; ++i) {
        const Rez8Vertex& v = vertices[i];
        if (!in_range(v)) return;
        if (perspective && !(v.z > 1e-6f)) perspective = false;
        Prepared& p = prepared[i];
        p.x = v.x;
        p.y = v.y;
        p.a[kShadeValue] = std::clamp(v.shade, 0, 31 << 16) / 65536.0;
        p.a[kUValue] = v.u / 65536.0 * kRez8TextureSize;
        p.a[kVValue] = v.v / 65536.0 * kRez8TextureSize;
        p.a[kWValue] = 1.0;
        p.a[kDepthValue] = v.depth;
    }
    // Margins far wider than any rounding between corners and spans.
    constexpr double kSafeTexels = kSmallTexels - 256.0, kSafeW = 1e-6;
    bool small_texels = perspective;
    if (perspective) {
        for (int i = 0; i < count; ++i) {
            double w = 1.0 / vertices[i].z;
            const double u = prepared[i].a[kUValue], v = prepared[i].a[kVValue];
            small_texels = small_texels && w > kSafeW && u > -kSafeTexels && u < kSafeTexels && v > -kSafeTexels &&
                           v < kSafeTexels;
            prepared[i].a[kWValue] = w;
            prepared[i].a[kUValue] *= w;
            prepared[i].a[kVValue] *= w;
        }
    }
    size_t flags = 0;
    if (style.gouraud && lit) flags |= 1;
    if (textured) flags |= 2;
    if (perspective) flags |= 4;
    if (textured && style.lit) flags |= 8;
    if (style.blend != nullptr) flags |= 16;
    if (style.depth_test && target.depth != nullptr) flags |= 32;
    if (style.depth_ties && (flags & 32) && !(flags & 16)) kTieFills[flags & 15](target, prepared, count, style, small_texels);
    else kFills[flags](target, prepared, count, style, small_texels);
}

void rez8_draw_outline(const Rez8Target& target, const Rez8Vertex* vertices, int count, const Rez8Style& style) {
    if (count < 2) return;
    for (int i = 0; i < count; ++i)
        if (!in_range(vertices[i])) return;
    Rez8Style plain = style;
    if (target.depth == nullptr) plain.depth_test = false;
    int segments = count == 2 ? 1 : count;
    for (int i = 0; i < segments; ++i) draw_segment(target, plain, vertices[i], vertices[(i + 1) % count]);
}

void rez8_draw_points(const Rez8Target& target, const Rez8Vertex* vertices, int count, const Rez8Style& style) {
    Rez8Style plain = style;
    if (target.depth == nullptr) plain.depth_test = false;
    for (int i = 0; i < count; ++i) {
        const Rez8Vertex& v = vertices[i];
        if (!in_range(v)) continue;
        plot(target, plain, v.x >> 16, v.y >> 16, v.shade, v.depth);
    }
}
