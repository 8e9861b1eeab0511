// Writes small LX libraries behind a DOS stub for the loader tests: one
// page per object, fixup records given raw per page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Each object becomes one page of its own, in order; build() lays out the MZ stub, the LX header,
// the tables and then the page data, recording each table's offset from the start of the LX
// header.
struct LxBuilder {
    struct Object {
        std::vector<uint8_t> data;   // the object's one page
        // Written as the first dword of the object's table entry.
        uint32_t virtual_size;
    };
    struct Name {
        std::string name;
        uint16_t ordinal;
    };
    std::vector<Object> objects;
    // Indexed by page; pages past the end of this vector get no records.
    std::vector<std::vector<uint8_t>> fixups;   // records of each page
    std::vector<Name> resident_names;
    // Starts as the single 0 byte that ends an entry table; export_entry replaces that terminator
    // on each call.
    std::vector<uint8_t> entry_table{0};
    std::vector<std::string> imports;           // the import procedure name table
    uint32_t module_flags = 0x8000;
    uint16_t page_flags = 0;
    int32_t page_offset_bias = 0;               // added to every page's data offset

    // Little-endian, low byte first; only the low 16 bits of x are written.
    static void put16(std::vector<uint8_t>& v, uint32_t x) {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(x >> 8));
    }
    static void put32(std::vector<uint8_t>& v, uint32_t x) {
        put16(v, x & 0xffff);
        put16(v, x >> 16);
    }
    // Offset of an import's length byte in the import procedure name table.
    uint32_t import_offset(size_t index) const {
        // Each earlier name takes one length byte plus its characters: for imports {"ab", "c"},
        // index 1 gives 3.
        uint32_t at = 0;
        for (size_t i = 0; i < index; i++) at += 1 + static_cast<uint32_t>(imports[i].size());
        return at;
    }
    // A 32-bit entry point (bundle type 3) of object (1-based) at offset.
    void export_entry(const std::string& name, uint16_t object, uint32_t offset) {
        // Ordinals follow resident-name order from 1, so the Nth export gets ordinal N.
        uint16_t ordinal = static_cast<uint16_t>(resident_names.size() + 1);
        resident_names.push_back({name, ordinal});
        // Each call appends a bundle of one entry: the old terminator is dropped, then count 1,
        // type 3, the 16-bit object number, a flags byte, the 32-bit offset and a new terminator.
        entry_table.pop_back();
        entry_table.push_back(1);
        entry_table.push_back(3);
        put16(entry_table, object);
        entry_table.push_back(0);
        put32(entry_table, offset);
        entry_table.push_back(0);
    }

    std::vector<uint8_t> build() const {
        // The LX header follows a 0x80-byte stub and is 0xb0 bytes long; every table offset below
        // counts from the header's start.
        constexpr uint32_t kHeader = 0x80;
        constexpr uint32_t kHeaderSize = 0xb0;
        uint32_t pages = static_cast<uint32_t>(objects.size());
        std::vector<uint8_t> tables;
        uint32_t object_table = kHeaderSize;
        // One object-table entry per object: virtual size, zero base and flags, page index i + 1
        // (1-based), page count 1 and a zero reserved field.
        for (uint32_t i = 0; i < pages; i++) {
            put32(tables, objects[i].virtual_size);
            put32(tables, 0);
            put32(tables, 0);
            put32(tables, i + 1);
            put32(tables, 1);
            put32(tables, 0);
        }
        uint32_t page_table = kHeaderSize + static_cast<uint32_t>(tables.size());
        // data_at walks the page data in object order; the bias is added as a signed 32-bit value
        // before it is stored.
        uint32_t data_at = 0;
        for (uint32_t i = 0; i < pages; i++) {
            put32(tables, static_cast<uint32_t>(static_cast<int32_t>(data_at) + page_offset_bias));
            put16(tables, static_cast<uint32_t>(objects[i].data.size()));
            put16(tables, page_flags);
            data_at += static_cast<uint32_t>(objects[i].data.size());
        }
        // Resident names are each a length byte, the characters and the ordinal, and the table
        // ends with a zero length byte.
        uint32_t names = kHeaderSize + static_cast<uint32_t>(tables.size());
        for (const Name& n : resident_names) {
            tables.push_back(static_cast<uint8_t>(n.name.size()));
            tables.insert(tables.end(), n.name.begin(), n.name.end());
            put16(tables, n.ordinal);
        }
        tables.push_back(0);
        uint32_t entries = kHeaderSize + static_cast<uint32_t>(tables.size());
        tables.insert(tables.end(), entry_table.begin(), entry_table.end());
        uint32_t fixup_pages = kHeaderSize + static_cast<uint32_t>(tables.size());
        uint32_t at = 0;
        // The fixup page table has one more entry than there are pages, so entry i + 1 minus entry
        // i is page i's record length; with no records every entry is 0.
        for (uint32_t i = 0; i <= pages; i++) {
            put32(tables, at);
            if (i < pages && i < fixups.size()) at += static_cast<uint32_t>(fixups[i].size());
        }
        uint32_t fixup_records = kHeaderSize + static_cast<uint32_t>(tables.size());
        for (uint32_t i = 0; i < pages && i < fixups.size(); i++) tables.insert(tables.end(), fixups[i].begin(), fixups[i].end());
        // Import names are stored as length-prefixed strings with no terminator, matching
        // import_offset.
        uint32_t import_table = kHeaderSize + static_cast<uint32_t>(tables.size());
        for (const std::string& s : imports) {
            tables.push_back(static_cast<uint8_t>(s.size()));
            tables.insert(tables.end(), s.begin(), s.end());
        }

        // The stub sets only 'MZ' and, at 0x3c, the header offset 0x80; the rest stays zero.
        std::vector<uint8_t> file(kHeader, 0);
        file[0] = 'M';
        file[1] = 'Z';
        file[0x3c] = kHeader;
        std::vector<uint8_t> header(kHeaderSize, 0);
        header[0] = 'L';
        header[1] = 'X';
        // Writes a little-endian dword at an offset inside the LX header.
        auto set32 = [&](uint32_t offset, uint32_t v) {
            for (int b = 0; b < 4; b++) header[offset + b] = static_cast<uint8_t>(v >> (8 * b));
        };
        set32(0x10, module_flags);
        set32(0x14, pages);
        set32(0x40, object_table);
        set32(0x44, static_cast<uint32_t>(objects.size()));
        set32(0x48, page_table);
        set32(0x58, names);
        set32(0x5c, entries);
        set32(0x68, fixup_pages);
        set32(0x6c, fixup_records);
        set32(0x78, import_table);
        // This field holds the absolute file offset of the page data, which comes after the stub,
        // the header and all tables.
        set32(0x80, kHeader + kHeaderSize + static_cast<uint32_t>(tables.size()));
        file.insert(file.end(), header.begin(), header.end());
        file.insert(file.end(), tables.begin(), tables.end());
        // Pages follow in object order, matching the unbiased offsets accumulated in the page
        // table.
        for (const Object& o : objects) file.insert(file.end(), o.data.begin(), o.data.end());
        return file;
    }
};
