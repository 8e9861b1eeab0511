/*
 * Loads a 32-bit LX driver into host memory. RwLxLoad checks the header signature and flags, then
 * place_objects copies each object's pages into one zeroed heap block. apply_fixups then patches
 * 32-bit words in those pages with addresses of host functions from kExports or of places in the
 * objects. Every read of the file goes through Bytes, and any failure unloads the whole module.
 * RwLxFindExport searches the name and entry tables in the image, so exports must be found before
 * RwLxDropImage frees it; the placed objects remain until RwLxUnload.
 */
#include "engine/core/rw_lx_loader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_raster.h"

namespace {

// Readers over a bounded byte range; any read past the end fails.
struct Bytes {
    // The first byte past the readable range is data + size.
    const uint8_t* data;
    size_t size;

    bool u8(size_t at, uint32_t* out) const {
        if (at >= size) return false;
        *out = data[at];
        return true;
    }
    bool u16(size_t at, uint32_t* out) const {
        // Testing at > size first keeps size - at from wrapping around.
        if (at > size || size - at < 2) return false;
        *out = data[at] | (data[at + 1] << 8);
        return true;
    }
    bool u32(size_t at, uint32_t* out) const {
        if (at > size || size - at < 4) return false;
        *out = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
        return true;
    }
};

// Writes a 32-bit value little-endian, the same byte order the Bytes readers use.
void store32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
    at[2] = static_cast<uint8_t>(v >> 16);
    at[3] = static_cast<uint8_t>(v >> 24);
}

// Keeps only the low 32 bits of a host pointer, since fixups patch 32-bit words.
uint32_t low32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Stand-ins for the run-time entries a driver imports that have no host
// counterpart; a DOS driver's code never runs here.
int host_int386(int, void*, void*) { return 0; }
// These entries do nothing and return 0.
int host_int386x(int, void*, void*, void*) { return 0; }
void host_segread(void*) {}
// Exported as data: the import resolves to this variable's address, not to a function.
unsigned short g_have_8087 = 3;
void host_getds() {}
double host_pow(double a, double b) { return std::pow(a, b); }
double host_log(double a) { return std::log(a); }
double host_sin(double a) { return std::sin(a); }
void* host_fmemset(void* p, int c, size_t n) { return std::memset(p, c, n); }
void host_fdc() {}
void host_chp() {}

// Maps import names to host addresses, and a null name ends the table. Several names share one
// host function, for example memset_ and _fmemset_, or pow_ and IF@DPOW. _fltused_ resolves to a
// null address, so its fixups store 0.
const LxExport kExports[] = {
    {"free_", reinterpret_cast<const void*>(&std::free)},
    {"malloc_", reinterpret_cast<const void*>(&std::malloc)},
    {"_fmemset_", reinterpret_cast<const void*>(&host_fmemset)},
    {"memset_", reinterpret_cast<const void*>(&host_fmemset)},
    {"int386x_", reinterpret_cast<const void*>(&host_int386x)},
    {"int386_", reinterpret_cast<const void*>(&host_int386)},
    {"segread_", reinterpret_cast<const void*>(&host_segread)},
    {"pow_", reinterpret_cast<const void*>(&host_pow)},
    {"realloc_", reinterpret_cast<const void*>(&std::realloc)},
    {"log_", reinterpret_cast<const void*>(&host_log)},
    {"memcpy_", reinterpret_cast<const void*>(&std::memcpy)},
    {"printf_", reinterpret_cast<const void*>(&std::printf)},
    {"RwDestroyRaster_", reinterpret_cast<const void*>(&RwDestroyRaster)},
    {"RwCreateRaster_", reinterpret_cast<const void*>(&RwCreateRaster)},
    {"RwDuplicateRaster_", reinterpret_cast<const void*>(&RwDuplicateRaster)},
    {"sin_", reinterpret_cast<const void*>(&host_sin)},
    {"strcmp_", reinterpret_cast<const void*>(&std::strcmp)},
    {"_fltused_", nullptr},
    {"__8087", &g_have_8087},
    {"__GETDS", reinterpret_cast<const void*>(&host_getds)},
    {"IF@DPOW", reinterpret_cast<const void*>(&host_pow)},
    {"__FDC", reinterpret_cast<const void*>(&host_fdc)},
    {"__CHP", reinterpret_cast<const void*>(&host_chp)},
    {nullptr, nullptr},
};

// Names in the file are length-prefixed and not NUL-terminated. So the lengths are compared first,
// then the bytes, over a linear scan.
const LxExport* find_import(const uint8_t* name, uint32_t length) {
    for (const LxExport* e = kExports; e->name; e++)
        if (std::strlen(e->name) == length && std::memcmp(e->name, name, length) == 0) return e;
    return nullptr;
}

// The name is printed one character at a time because it is not NUL-terminated.
void print_missing(const uint8_t* name, uint32_t length) {
    std::printf("Export '");
    for (uint32_t i = 0; i < length; i++) std::printf("%c", name[i]);
    std::printf("' not found\n");
}

// The bytes of an LX table from a header offset to the end of the image.
bool table(const LxModule* m, uint32_t field, uint8_t** start, size_t* size) {
    Bytes file{m->image, m->image_size};
    uint32_t offset;
    // field holds an offset relative to the LX header, not to the file.
    if (!file.u32(m->header + field, &offset)) return false;
    size_t at = m->header + offset;
    // The returned range runs to the end of the image, so reads through it are bounded by the
    // image, not by the table's own length.
    if (offset > m->image_size || at > m->image_size) return false;
    *start = m->image + at;
    *size = m->image_size - at;
    return true;
}

// The object and offset a fixup's source offset lands in.
bool source_fits(const LxModule* m, uint8_t* at) {
    // A 4-byte store is accepted only when all four bytes lie inside a single placed object.
    for (int i = 0; i < kLxMaxObjects; i++) {
        uint8_t* base = m->object_base[i];
        if (base && at >= base && at + 4 <= base + m->object_size[i]) return true;
    }
    return false;
}

// Makes two passes. The first sums object sizes rounded up to 4 bytes and allocates one zeroed
// block; the second copies each object's pages into it in order. For example, virtual sizes 5 and
// 8 need 8 + 8 + 4 = 20 bytes.
bool place_objects(LxModule* m) {
    Bytes file{m->image, m->image_size};
    size_t h = m->header;
    uint32_t shift, object_table, object_count, page_table, data_pages;
    if (!file.u32(h + 0x2c, &shift) || !file.u32(h + 0x40, &object_table) || !file.u32(h + 0x44, &object_count) ||
        !file.u32(h + 0x48, &page_table) || !file.u32(h + 0x80, &data_pages))
        return false;
    // Objects beyond kLxMaxObjects would overflow object_base, and a shift of 32 or more would be
    // undefined.
    if (object_count > kLxMaxObjects || shift > 31) return false;

    // The block holds 4 bytes beyond the objects themselves.
    uint64_t total = 4;
    for (uint32_t i = 0; i < object_count; i++) {
        uint32_t vsize;
        if (!file.u32(h + object_table + i * 24ull, &vsize)) return false;
        total += (static_cast<uint64_t>(vsize) + 3) & ~uint64_t{3};
    }
    // Loads needing more than 1 GiB are refused before anything is allocated.
    if (total > (uint64_t{1} << 30)) return false;
    m->objects_size = static_cast<size_t>(total);
    m->objects = static_cast<uint8_t*>(std::calloc(1, m->objects_size));
    if (!m->objects) return false;

    size_t at = 0;
    for (uint32_t i = 0; i < object_count; i++) {
        size_t entry = h + object_table + i * 24ull;
        uint32_t vsize, first_page, pages;
        if (!file.u32(entry, &vsize) || !file.u32(entry + 12, &first_page) || !file.u32(entry + 16, &pages)) return false;
        // For example, a virtual size of 5 takes 8 bytes.
        size_t size = (static_cast<size_t>(vsize) + 3) & ~size_t{3};
        m->object_base[i] = m->objects + at;
        m->object_size[i] = size;
        size_t filled = 0;
        for (uint32_t p = 0; p < pages; p++) {
            // Page numbers start at 1, so 0 or anything past page_count fails the load.
            uint64_t index = static_cast<uint64_t>(first_page) + p;   // 1-based
            if (index < 1 || index > m->page_count) return false;
            uint32_t data_offset, data_size, flags;
            size_t pe = h + page_table + (index - 1) * 8;
            if (!file.u32(pe, &data_offset) || !file.u16(pe + 4, &data_size) || !file.u16(pe + 6, &flags)) return false;
            // Only pages whose flags are 0 are accepted; any other page fails the load.
            if (flags != 0) return false;
            // The file offset is data_pages + (data_offset << shift). For example, 0x1000 + (3 <<
            // 12) gives 0x4000.
            uint64_t from = static_cast<uint64_t>(data_pages) + (static_cast<uint64_t>(data_offset) << shift);
            if (from > m->image_size || data_size > m->image_size - from) return false;
            // Whole pages must fit the object's own space.
            if (data_size > size - filled) return false;
            // Records where each page landed so apply_fixups can patch it. A short page leaves the
            // rest of the object zero from calloc.
            m->pages[index - 1] = m->objects + at + filled;
            std::memcpy(m->objects + at + filled, m->image + from, data_size);
            filled += data_size;
        }
        at += size;
    }
    return true;
}

// Reads each page's begin and end from the fixup page table, which has page_count + 1 entries, and
// decodes the records between them. The targets are an import name or an object and offset, and
// the sources are one offset or a list of offsets in that page.
bool apply_fixups(LxModule* m) {
    Bytes file{m->image, m->image_size};
    size_t h = m->header;
    uint32_t fixup_pages, fixup_records, import_names, object_count;
    if (!file.u32(h + 0x68, &fixup_pages) || !file.u32(h + 0x6c, &fixup_records) || !file.u32(h + 0x78, &import_names) ||
        !file.u32(h + 0x44, &object_count))
        return false;
    size_t records = h + fixup_records;
    for (uint32_t page = 0; page < m->page_count; page++) {
        uint32_t begin, end;
        if (!file.u32(h + fixup_pages + page * 4ull, &begin) || !file.u32(h + fixup_pages + page * 4ull + 4, &end)) return false;
        // Both ends must lie inside the image, with end not before begin.
        if (end < begin || records + end > m->image_size) return false;
        size_t at = records + begin;
        size_t stop = records + end;
        // rec is bounded at stop, so a truncated record fails instead of reading into the next
        // page's records.
        Bytes rec{m->image, stop};
        while (at < stop) {
            uint32_t source, flags;
            if (!rec.u8(at, &source) || !rec.u8(at + 1, &flags)) return false;
            at += 2;
            // A record with source bit 0x10 or target bit 0x20 fails the whole load.
            if ((source & 0x10) || (flags & 0x20)) return false;
            uint32_t list_count = 0, single = 0;
            // In the list form a count byte comes here and the offsets follow the target.
            // Otherwise one 16-bit offset comes here.
            bool list = (source & 0x20) != 0;
            if (list) {
                if (!rec.u8(at, &list_count)) return false;
                at += 1;
            } else {
                if (!rec.u16(at, &single)) return false;
                at += 2;
            }
            uint32_t value = 0;
            uint32_t a = 0, b = 0;
            // Target type 2 reads a 1- or 2-byte field (chosen by flag 0x40) that is not used. It
            // then reads a 2- or 4-byte offset (chosen by flag 0x10) into the import name table.
            if ((flags & 3) == 2) {
                if (!((flags & 0x40) ? rec.u16(at, &a) : rec.u8(at, &a))) return false;
                at += (flags & 0x40) ? 2 : 1;
                if (!((flags & 0x10) ? rec.u32(at, &b) : rec.u16(at, &b))) return false;
                at += (flags & 0x10) ? 4 : 2;
                size_t name_at = h + import_names + static_cast<uint64_t>(b);
                uint32_t length;
                // The length byte and every byte of the name must lie inside the image.
                if (!file.u8(name_at, &length) || name_at + 1 + length > m->image_size) return false;
                const LxExport* e = find_import(m->image + name_at + 1, length);
                // One unknown import prints its name and fails the load.
                if (!e) {
                    print_missing(m->image + name_at + 1, length);
                    return false;
                }
                value = low32(e->address);
            } else {
                // Other target types name a 1-based object number and an offset within it. An
                // offset equal to the object's size is still accepted.
                if (!((flags & 0x40) ? rec.u16(at, &a) : rec.u8(at, &a))) return false;
                at += (flags & 0x40) ? 2 : 1;
                if (!((flags & 0x10) ? rec.u32(at, &b) : rec.u16(at, &b))) return false;
                at += (flags & 0x10) ? 4 : 2;
                if (a < 1 || a > object_count || b > m->object_size[a - 1]) return false;
                value = low32(m->object_base[a - 1] + b);
            }
            // list_count is one byte, so at most 255 offsets are read.
            uint32_t offsets[256];
            uint32_t n = 1;
            offsets[0] = single;
            if (list) {
                n = list_count;
                for (uint32_t i = 0; i < n; i++) {
                    if (!rec.u16(at, &offsets[i])) return false;
                    at += 2;
                }
            }
            uint32_t kind = source & 0x0f;
            // Kinds other than 7 and 8 are reported and skipped. Their bytes are already consumed,
            // so decoding continues with the next record.
            if (kind != 7 && kind != 8) {
                std::printf("Not handling this fixup !\n");
                std::printf("Source %02x Target %02x\n", source, flags);
                continue;
            }
            // A page with no placed data has nothing to patch.
            if (!m->pages[page]) continue;
            for (uint32_t i = 0; i < n; i++) {
                // The offset is signed 16-bit.
                int16_t offset = static_cast<int16_t>(offsets[i]);
                if (offset < 0) continue;   // the tail of a fixup begun on the previous page
                uint8_t* where = m->pages[page] + offset;
                // Refuses a patch whose 4 bytes would leave every object.
                if (!source_fits(m, where)) return false;
                // Kind 7 stores the value itself. Kind 8 stores it relative to the end of the
                // 4-byte field: with the field at 0x1000 and the value 0x1100, it stores 0xFC.
                store32(where, kind == 7 ? value : value - (low32(where) + 4));
            }
        }
    }
    return true;
}

// Finds the name in the resident name table, where each entry is a length byte, the bytes and a
// 16-bit ordinal, and a length of 0 ends the table. It then walks the entry table's bundles to
// that ordinal. Only type 3 entries give an address.
void* lookup(const LxModule* m, const char* name) {
    uint8_t *name_table, *entry_table;
    size_t name_size, entry_size_total;
    if (!m->image || !table(m, 0x58, &name_table, &name_size) || !table(m, 0x5c, &entry_table, &entry_size_total))
        return nullptr;
    size_t length = std::strlen(name);
    Bytes names{name_table, name_size};
    uint32_t ordinal = 0;
    for (size_t at = 0;;) {
        uint32_t len;
        if (!names.u8(at, &len)) return nullptr;
        // The top bit of the length byte is masked off.
        len &= 0x7f;
        if (len == 0) return nullptr;
        uint32_t ord;
        if (!names.u16(at + 1 + len, &ord)) return nullptr;
        if (len == length && std::memcmp(name_table + at + 1, name, length) == 0) {
            ordinal = ord;
            break;
        }
        at += 1 + len + 2;
    }
    // Ordinal 0 never names an entry.
    if (ordinal == 0) return nullptr;
    Bytes entries{entry_table, entry_size_total};
    // Ordinals are counted from 1 across all bundles.
    uint32_t number = 1;
    for (size_t at = 0;;) {
        uint32_t count, type;
        if (!entries.u8(at, &count) || count == 0 || !entries.u8(at + 1, &type)) return nullptr;
        at += 2;
        if (type == 0) {
            // Type 0 bundles have no fields. An ordinal that falls inside one has no address.
            if (ordinal < number + count) return nullptr;
            number += count;
            continue;
        }
        uint32_t object;
        if (!entries.u16(at, &object)) return nullptr;
        at += 2;
        size_t entry_size;
        switch (type) {
        case 1: entry_size = 3; break;
        case 2: entry_size = 5; break;
        case 3: entry_size = 5; break;
        case 4: entry_size = 7; break;
        default: return nullptr;
        }
        if (ordinal < number + count) {
            // For example, with number 1, count 5, ordinal 3 and entry size 5, the entry starts 10
            // bytes in.
            size_t e = at + (ordinal - number) * entry_size;
            uint32_t offset;
            // The 32-bit offset follows one leading byte of the entry.
            if (type != 3 || !entries.u32(e + 1, &offset)) return nullptr;
            if (object < 1 || object > kLxMaxObjects || !m->object_base[object - 1]) return nullptr;
            if (offset >= m->object_size[object - 1]) return nullptr;
            return m->object_base[object - 1] + offset;
        }
        at += count * entry_size;
        number += count;
    }
}

}  // namespace

// The same table apply_fixups resolves imports against.
const LxExport* RwLxExportTable() { return kExports; }

// Takes ownership of image at once. Every failure path frees it, either directly or through
// RwLxUnload.
LxModule* RwLxLoad(uint8_t* image, size_t size) {
    auto* m = static_cast<LxModule*>(std::calloc(1, sizeof(LxModule)));
    if (!m) {
        std::free(image);
        return nullptr;
    }
    m->image = image;
    m->image_size = size;
    Bytes file{image, size};
    uint32_t header, flags, pages;
    // The LX header offset is read at 0x3c, and at least 0x84 header bytes must fit in the file.
    // The header must start with 'L', 'X', 0, 0, and its flags masked by 0x38000 must equal
    // 0x8000. A page count above the file size is refused.
    if (!file.u32(0x3c, &header) || header > size || size - header < 0x84 || image[header] != 'L' ||
        image[header + 1] != 'X' || image[header + 2] != 0 || image[header + 3] != 0 || !file.u32(header + 0x10, &flags) ||
        (flags & 0x38000) != 0x8000 || !file.u32(header + 0x14, &pages) || pages > size) {
        RwLxUnload(m);
        return nullptr;
    }
    m->header = header;
    m->page_count = pages;
    // Has page_count + 1 slots and is zeroed, so any page never placed stays null and apply_fixups
    // skips it.
    m->pages = static_cast<uint8_t**>(std::calloc(pages + 1, sizeof(uint8_t*)));
    if (!m->pages || !place_objects(m) || !apply_fixups(m)) {
        RwLxUnload(m);
        return nullptr;
    }
    return m;
}

// Tries the exact name, then the name with a trailing underscore. For the retry, names are cut to
// 39 characters by the 40-byte buffer.
void* RwLxFindExport(const LxModule* module, const char* name) {
    if (void* found = lookup(module, name)) return found;
    char longer[40];
    std::snprintf(longer, sizeof longer, "%s_", name);
    return lookup(module, longer);
}

// Afterwards lookup returns null because the image is gone, but the placed objects stay usable.
void RwLxDropImage(LxModule* module) {
    std::free(module->image);
    module->image = nullptr;
    module->image_size = 0;
    std::free(module->pages);
    module->pages = nullptr;
}

// A null module is ignored. The image, page map, object block and record are all freed.
void RwLxUnload(LxModule* module) {
    if (!module) return;
    RwLxDropImage(module);
    std::free(module->objects);
    std::free(module);
}
