/*
 * Decodes both pixel-run forms into a flat list of indexes, then shapes that list into rows of the
 * given width. It also encodes a flat pixel list into either form. Both decoders grow the list
 * only through append, which caps the total at kPixelRunMaxSide squared.
 */
#include "kits/graphics/pixel_runs.h"

#include <algorithm>

namespace {

constexpr size_t kMaxPixels = static_cast<size_t>(kPixelRunMaxSide) * kPixelRunMaxSide;

// Appends n copies of an index or n indexes, refusing an image that grows
// past what any width can hold.
bool append(std::vector<uint8_t>* pixels, const uint8_t* from, size_t n, bool repeat) {
    if (pixels->size() + n > kMaxPixels) return false;
    if (repeat) pixels->insert(pixels->end(), n, *from);
    else pixels->insert(pixels->end(), from, from + n);
    return true;
}

bool decode_runs(const uint8_t* data, size_t size, std::vector<uint8_t>* pixels) {
    if (size % 2 != 0) return false;
    for (size_t i = 0; i < size; i += 2) {
        // A count of 0 is a broken image, not an empty run.
        if (data[i] == 0) return false;
        if (!append(pixels, data + i + 1, data[i], true)) return false;
    }
    return true;
}

bool decode_packed(const uint8_t* data, size_t size, std::vector<uint8_t>* pixels) {
    size_t i = 0;
    while (i < size) {
        uint8_t control = data[i++];
        if (control == 128) continue;
        if (control < 128) {
            size_t n = static_cast<size_t>(control) + 1;
            // A literal stretch is control + 1 bytes long, and it must lie whole inside the data.
            if (size - i < n || !append(pixels, data + i, n, false)) return false;
            i += n;
        } else {
            // For a repeat, control 129 gives 128 copies and 255 gives 2. The repeated byte itself
            // must be present.
            if (i >= size || !append(pixels, data + i, 257 - static_cast<size_t>(control), true)) return false;
            ++i;
        }
    }
    return true;
}

}  // namespace

bool pixel_runs_decode(const uint8_t* data, size_t size, int width, PixelRunForm form, PixelRunImage* image) {
    *image = PixelRunImage();
    if (width < 1 || width > kPixelRunMaxSide) return false;
    std::vector<uint8_t> pixels;
    bool ok = form == PixelRunForm::kRuns ? decode_runs(data, size, &pixels) : decode_packed(data, size, &pixels);
    if (!ok || pixels.empty()) return false;
    // The height rounds up: 10 pixels at width 4 make 3 rows. filled stays 10, and the last two
    // pixels are padded with 0.
    size_t rows = (pixels.size() + static_cast<size_t>(width) - 1) / static_cast<size_t>(width);
    if (rows > static_cast<size_t>(kPixelRunMaxSide)) return false;
    image->width = width;
    image->height = static_cast<int>(rows);
    image->filled = pixels.size();
    pixels.resize(rows * static_cast<size_t>(width), 0);
    image->pixels = std::move(pixels);
    return true;
}

std::vector<uint8_t> pixel_runs_encode(const uint8_t* pixels, size_t count, PixelRunForm form) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < 255 && pixels[i + run] == pixels[i]) ++run;
        if (form == PixelRunForm::kRuns) {
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(pixels[i]);
            i += run;
            continue;
        }
        // A run of three or more becomes a repeat of at most 128, which is control 129.
        if (run >= 3) {
            run = std::min<size_t>(run, 128);
            out.push_back(static_cast<uint8_t>(257 - run));
            out.push_back(pixels[i]);
            i += run;
            continue;
        }
        // A stretch as it stands, up to the next run of three.
        size_t n = 0;
        while (i + n < count && n < 128) {
            if (i + n + 2 < count && pixels[i + n] == pixels[i + n + 1] && pixels[i + n] == pixels[i + n + 2]) break;
            ++n;
        }
        // Runs of two stay inside the literal stretch. n is at least 1 here, because a run of
        // three at i would have been taken above, so the control is 0 to 127.
        out.push_back(static_cast<uint8_t>(n - 1));
        out.insert(out.end(), pixels + i, pixels + i + n);
        i += n;
    }
    return out;
}
