#include "game/shell/lib_pictures.h"

#include "game/shell/lib_archive.h"
#include "kits/graphics/gfx_pages.h"
#include "kits/graphics/gfx_pcx.h"

namespace {

constexpr int kReaderFlag = 4;

using PcxCall = int (*)(int dos_handle, int flags, uint32_t byte_budget);

int show_pcx_member(const char* name, int flags, int handle, PcxCall call) {
    LibEntry entry;
    int32_t size = lib_find_member(name, handle, &entry);
    if (size < 0) return size;
    if (entry.type != kLibTypePcx) return kLibBadMember;
    // The member's size bounds what the decoder may read from the file.
    if (call(handle, flags & ~kReaderFlag, static_cast<uint32_t>(size)) != 0) return kLibBadMember;
    return kLibOk;
}

}  // namespace

int lib_show_pcx(const char* name, int flags, int handle) {
    return show_pcx_member(name, flags, handle, GfxImageShowPcx);
}

int lib_load_pcx_to_virtual_page(const char* name, int flags, int handle) {
    return show_pcx_member(name, flags, handle, GfxImageLoadPcxToVirtualPage);
}

int lib_show_member(const char* name, int flags, int handle) {
    LibEntry entry;
    int32_t size = lib_find_member(name, handle, &entry);
    if (size < 0) return size;
    if (entry.type != kLibTypePcx) return kLibBadMember;
    PcxCall call = GfxGetOpenVirtualPage() != 0 ? GfxImageLoadPcxToVirtualPage : GfxImageShowPcx;
    if (call(handle, flags & ~kReaderFlag, static_cast<uint32_t>(size)) != 0) return kLibBadMember;
    return kLibOk;
}
