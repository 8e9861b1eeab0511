/*
 * Shows archive members through the graphics kit. Each public call first finds the member with
 * lib_find_member, which leaves the archive's file at the member's first byte, and checks its
 * type. It then clears the reader's flag bit and hands the handle and byte count to the kit. Any
 * kit failure comes back as kLibBadMember, and lookup errors pass through unchanged.
 */
#include "game/shell/lib_pictures.h"

#include <climits>

#include "game/shell/lib_archive.h"
#include "kits/graphics/gfx_flic.h"
#include "kits/graphics/gfx_images.h"
#include "kits/graphics/gfx_pages.h"
#include "kits/graphics/gfx_pcx.h"

namespace {

// Bit 2 (value 4) is the reader's own; every public call clears it before the kit sees the flags.
constexpr int kReaderFlag = 4;
// A film's frames start this many bytes past the member's offset, after its header.
constexpr uint32_t kFilmHeaderBytes = 128;

// Any non-zero kit result becomes kLibBadMember; zero becomes kLibOk.
int kit_result(int result) { return result != 0 ? kLibBadMember : kLibOk; }

// Each shows a member already found, the archive's file at its first byte.
int show_pcx(const LibEntry& entry, int flags, int handle) {
    // While an off-screen page is open, the PCX is loaded into it; otherwise it is shown on the
    // kit's target.
    auto call = GfxGetOpenVirtualPage() != 0 ? GfxImageLoadPcxToVirtualPage : GfxImageShowPcx;
    return kit_result(call(handle, flags, entry.size));
}

int show_gif(const LibEntry& entry, int flags, int handle) {
    return kit_result(GfxImageShowGif(handle, flags, entry.size));
}

int show_pixel_runs(const LibEntry& entry, int flags, int handle) {
    // Types 3 and 4 share this path; the kit also gets the entry's width.
    auto call = entry.type == kLibTypePixelRuns ? GfxImageShowPixelRuns : GfxImageShowPackedPixelRuns;
    return kit_result(call(handle, flags, entry.size, entry.width));
}

int play_film(const LibEntry& entry, int count, int flags, int handle) {
    // Refuses an offset whose +128 would wrap past 32 bits, e.g. offset 0xFFFFFFA0 gives
    // kLibBadMember.
    if (entry.offset > UINT32_MAX - kFilmHeaderBytes) return kLibBadMember;
    GfxFlic* film = GfxOpenFlicMember(handle, entry.offset + kFilmHeaderBytes, entry.size);
    if (film == nullptr) return kLibBadMember;
    // A count of 0 or less asks for INT_MAX frames, the whole film; the film is closed before a
    // negative result is mapped to failure.
    int shown = GfxPlayFlicFrames(film, count > 0 ? count : INT_MAX, flags);
    GfxCloseFlic(film);
    return shown < 0 ? kLibBadMember : kLibOk;
}

// Finds the member; kLibOk when it is of one of the types.
int find_typed(const char* name, int handle, LibEntry* entry, uint8_t type, uint8_t other_type) {
    int32_t size = lib_find_member(name, handle, entry);
    if (size < 0) return size;
    // Two types let FLI and FLC share one lookup; single-type callers pass the same type twice. A
    // member of another type gives kLibBadMember.
    return entry->type == type || entry->type == other_type ? kLibOk : kLibBadMember;
}

}  // namespace

int lib_show_pcx(const char* name, int flags, int handle) {
    LibEntry entry;
    int found = find_typed(name, handle, &entry, kLibTypePcx, kLibTypePcx);
    // Unlike lib_show_member, this always shows on the kit's target, even while an off-screen page
    // is open.
    return found != kLibOk ? found : kit_result(GfxImageShowPcx(handle, flags & ~kReaderFlag, entry.size));
}

int lib_load_pcx_to_virtual_page(const char* name, int flags, int handle) {
    LibEntry entry;
    int found = find_typed(name, handle, &entry, kLibTypePcx, kLibTypePcx);
    return found != kLibOk ? found : kit_result(GfxImageLoadPcxToVirtualPage(handle, flags & ~kReaderFlag, entry.size));
}

int lib_show_gif(const char* name, int flags, int handle) {
    LibEntry entry;
    int found = find_typed(name, handle, &entry, kLibTypeGif, kLibTypeGif);
    return found != kLibOk ? found : show_gif(entry, flags & ~kReaderFlag, handle);
}

int lib_show_pixel_runs(const char* name, int flags, int handle) {
    LibEntry entry;
    int found = find_typed(name, handle, &entry, kLibTypePixelRuns, kLibTypePixelRuns);
    return found != kLibOk ? found : show_pixel_runs(entry, flags & ~kReaderFlag, handle);
}

int lib_show_packed_pixel_runs(const char* name, int flags, int handle) {
    LibEntry entry;
    int found = find_typed(name, handle, &entry, kLibTypePackedPixelRuns, kLibTypePackedPixelRuns);
    return found != kLibOk ? found : show_pixel_runs(entry, flags & ~kReaderFlag, handle);
}

int lib_play_flic(const char* name, int count, int flags, int handle) {
    LibEntry entry;
    int found = find_typed(name, handle, &entry, kLibTypeFli, kLibTypeFlc);
    return found != kLibOk ? found : play_film(entry, count, flags & ~kReaderFlag, handle);
}

int lib_show_member(const char* name, int flags, int handle) {
    LibEntry entry;
    // Any type is found here; the switch picks the route, and a type outside 1 to 6 gives
    // kLibBadMember.
    int32_t size = lib_find_member(name, handle, &entry);
    if (size < 0) return size;
    flags &= ~kReaderFlag;
    switch (entry.type) {
    case kLibTypePcx: return show_pcx(entry, flags, handle);
    case kLibTypeGif: return show_gif(entry, flags, handle);
    case kLibTypePixelRuns:
    case kLibTypePackedPixelRuns: return show_pixel_runs(entry, flags, handle);
    case kLibTypeFli:
    // Count 0 plays the whole film.
    case kLibTypeFlc: return play_film(entry, 0, flags, handle);
    default: return kLibBadMember;
    }
}
