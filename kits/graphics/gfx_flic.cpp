/*
 * Plays FLI/FLC films from a DOS file one frame at a time. A GfxFlic holds the handle, the parsed
 * header, the film's byte range in the file and the picture decoded so far. rewind puts the next
 * frame number and offset at the first frame and clears the picture. decode_next reads one frame
 * chunk into the reusable chunk buffer and applies it to that picture. show copies the picture
 * onto the kit's target and loads any pending colours. Each decode works on the picture the
 * previous one left, so skipping frames still decodes them and only playing shows them.
 */
#include "kits/graphics/gfx_flic.h"

#include <algorithm>
#include <vector>

#include "kits/graphics/gfx_draw.h"
#include "kits/graphics/gfx_modes.h"
#include "kits/graphics/gfx_pages.h"
#include "kits/graphics/gfx_pcx.h"
#include "kits/graphics/gfx_surface.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/timer.h"

// State of one open film. next_frame and next_offset advance together in decode_next, and only
// rewind sets them back.
struct GfxFlic {
    int handle = -1;
    bool owns_handle = true;  // false for a film inside an archive's file
    FlicHeader header;
    int64_t start = 0;        // file offset of the film's header
    int64_t file_length = 0;  // file offset where the film's bytes end
    int next_frame = 0;       // 0-based number of the frame to show next
    int64_t next_offset = 0;  // file offset of its chunk
    // The picture, its palette and its palette_changed flag, kept from one frame to the next.
    FlicImage image;
    // Holds the current frame chunk; it is resized for each frame and reused.
    std::vector<uint8_t> chunk;
};

namespace {

// A frame larger than a raw copy of the picture plus its colours and
// generous slack is not believed.
uint64_t max_frame_bytes(const FlicHeader& h) { return uint64_t{h.width} * h.height * 2 + 64 * 1024; }

// Parses the header found at start. kGfxReadError when the seek lands elsewhere or the read fails;
// kGfxBadImage when the bytes read, possibly fewer than a whole header, do not parse.
int read_header(int handle, int64_t start, FlicHeader* header) {
    uint8_t bytes[kFlicHeaderSize];
    if (dos_seek(handle, start, kDosSeekSet) != start) return kGfxReadError;
    int32_t got = dos_read(handle, bytes, sizeof bytes);
    if (got < 0) return kGfxReadError;
    if (!flic_parse_header(bytes, static_cast<size_t>(got), header)) return kGfxBadImage;
    return 0;
}

// Reads and applies the next frame chunk; prefix chunks are passed over.
// 1 when a frame was decoded, 0 at the end, or a negative error.
int decode_next(GfxFlic* film) {
    // The loop repeats only to step over prefix chunks.
    for (;;) {
        if (film->next_frame >= film->header.frames) return 0;
        // Not even a frame header fits in what remains of the film.
        if (film->file_length - film->next_offset < static_cast<int64_t>(kFlicFrameHeaderSize)) return kGfxBadImage;
        uint8_t head[kFlicFrameHeaderSize];
        if (dos_seek(film->handle, film->next_offset, kDosSeekSet) != film->next_offset) return kGfxReadError;
        if (dos_read(film->handle, head, sizeof head) != static_cast<int32_t>(sizeof head)) return kGfxReadError;
        // The size and type are little-endian fields at the start of the frame header, and size
        // counts that header as well.
        uint32_t size = static_cast<uint32_t>(head[0]) | (static_cast<uint32_t>(head[1]) << 8) |
                        (static_cast<uint32_t>(head[2]) << 16) | (static_cast<uint32_t>(head[3]) << 24);
        uint16_t type = static_cast<uint16_t>(head[4] | (head[5] << 8));
        // The chunk must hold at least its own header and must end within the film's bytes, so
        // next_offset never passes file_length.
        if (size < kFlicFrameHeaderSize || size > film->file_length - film->next_offset) return kGfxBadImage;
        // A prefix chunk moves the offset but does not count as a frame.
        if (type == kFlicPrefixType) {
            film->next_offset += size;
            continue;
        }
        // For example, a 320 x 200 film allows 320 * 200 * 2 + 65536 = 193536 bytes.
        if (size > max_frame_bytes(film->header)) return kGfxBadImage;
        film->chunk.resize(size);
        // The header already read goes in front so the decoder sees the whole chunk. The file
        // already stands just past the header, so only the rest is read.
        std::copy(head, head + kFlicFrameHeaderSize, film->chunk.begin());
        uint32_t rest = size - static_cast<uint32_t>(kFlicFrameHeaderSize);
        if (rest > 0 && dos_read(film->handle, film->chunk.data() + kFlicFrameHeaderSize, rest) != static_cast<int32_t>(rest))
            return kGfxReadError;
        // The offset and frame number move only after a successful decode, so an error leaves the
        // film at the same frame.
        if (!flic_decode_frame(film->chunk.data(), size, &film->image)) return kGfxBadImage;
        film->next_offset += size;
        ++film->next_frame;
        return 1;
    }
}

// Starts over at the first frame with a freshly initialised picture, since later frames build on
// earlier ones.
void rewind(GfxFlic* film) {
    film->next_frame = 0;
    film->next_offset = film->start + film->header.first_frame;
    flic_image_init(&film->image, film->header.width, film->header.height);
}

void show(GfxFlic* film, int flags) {
    GfxSurface target = gfx_target();
    GfxSurface picture;
    picture.pixels = film->image.pixels.data();
    picture.width = film->image.width;
    picture.height = film->image.height;
    int x = (flags & kGfxAtPosition) ? GfxGetX() : 0;
    int y = (flags & kGfxAtPosition) ? GfxGetY() : 0;
    // gfx_copy_rect takes the bottom row of the destination, hence y + height - 1 for a picture
    // whose top row is at y; it also clips to the target.
    gfx_copy_rect(picture, target, 0, 0, picture.width - 1, picture.height - 1, x, y + picture.height - 1);
    // Colours of frames skipped since the last one shown count as well.
    if (!(flags & kGfxKeepPalette) && film->image.palette_changed) GfxSetDacRegisters(0, 256, film->image.palette);
    // This is cleared even when kGfxKeepPalette holds the colours back, so a later show does not
    // load them either.
    film->image.palette_changed = false;
}

}  // namespace

int GfxReadFlicHeader(const char* path, FlicHeader* header) {
    int handle = dos_open(path, kDosRead);
    if (handle < 0) return kGfxReadError;
    // The handle is closed on every path after a successful open.
    int result = read_header(handle, 0, header);
    dos_close(handle);
    return result;
}

GfxFlic* GfxOpenFlic(const char* path) {
    int handle = dos_open(path, kDosRead);
    if (handle < 0) return nullptr;
    auto* film = new GfxFlic;
    film->handle = handle;
    film->file_length = dos_file_length(handle);
    // first_frame must not exceed the file length, which keeps the offset that rewind sets inside
    // the file.
    if (film->file_length < 0 || read_header(handle, 0, &film->header) != 0 ||
        film->header.first_frame > film->file_length) {
        // The film owns this handle, so closing it releases both the film and the file.
        GfxCloseFlic(film);
        return nullptr;
    }
    rewind(film);
    return film;
}

GfxFlic* GfxOpenFlicMember(int dos_handle, uint32_t byte_budget, uint32_t member_size) {
    if (dos_handle < 0 || byte_budget < kFlicHeaderSize || member_size < kFlicHeaderSize) return nullptr;
    auto* film = new GfxFlic;
    film->handle = dos_handle;
    film->owns_handle = false;
    // The budget stands just past the header, at the frames of a film
    // whose first frame follows its header.
    film->start = static_cast<int64_t>(byte_budget) - static_cast<int64_t>(kFlicHeaderSize);
    // For example, a member at offset 1000 comes with byte_budget 1128, so start is 1000. With
    // member_size 5000 the film ends at 6000, or earlier if the file ends first.
    int64_t length = dos_file_length(dos_handle);
    film->file_length = std::min<int64_t>(length, film->start + member_size);
    if (length < 0 || read_header(dos_handle, film->start, &film->header) != 0 ||
        film->header.first_frame > film->file_length - film->start) {
        // owns_handle is false, so the archive's handle stays open.
        GfxCloseFlic(film);
        return nullptr;
    }
    rewind(film);
    return film;
}

void GfxGetFlicSize(const GfxFlic* film, int* width, int* height) {
    *width = film != nullptr ? film->header.width : 0;
    *height = film != nullptr ? film->header.height : 0;
}

int GfxSkipFlicFrames(GfxFlic* film, int count) {
    if (film == nullptr) return kGfxBadImage;
    if (count < 0) {
        rewind(film);
        return 0;
    }
    // Decoded frames still update the picture and any palette change, which the next shown frame
    // then carries. Reaching the end early is not an error.
    for (int i = 0; i < count; ++i) {
        int result = decode_next(film);
        if (result < 0) return result;
        if (result == 0) break;
    }
    return 0;
}

int GfxPlayFlicFrames(GfxFlic* film, int count, int flags) {
    if (film == nullptr) return kGfxBadImage;
    int shown = 0;
    // Due times are counted from this start, not from when each frame finishes, so a slow decode
    // shortens the next wait instead of delaying the whole film. For example, with frame_us 70000
    // the third frame is due 140 ms after the first.
    uint64_t due = clock_now_us();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            // No wait for a frame that is not there.
            if (film->next_frame >= film->header.frames) break;
            due += film->header.frame_us();
            while (clock_now_us() < due) {
                platform_wake_by(due);
                platform_idle();
            }
        }
        int result = decode_next(film);
        // An error is returned even when frames were already shown before it.
        if (result < 0) return result;
        if (result == 0) break;
        show(film, flags);
        ++shown;
    }
    return shown;
}

void GfxCloseFlic(GfxFlic* film) {
    if (film == nullptr) return;
    // A member film's handle belongs to the archive and is left open.
    if (film->handle >= 0 && film->owns_handle) dos_close(film->handle);
    delete film;
}

// The palette belongs to the film and lasts until the film is closed.
const uint8_t* GfxGetFlicPalette(const GfxFlic* film) { return film != nullptr ? film->image.palette : nullptr; }
