// Writes the seed corpus of every fuzz target from the demo data drive:
//   make_fuzz_seeds <demo drive folder> <seeds folder>
// Each target gets a folder of its own name holding inputs in its own
// layout: the drive's files and archive members where it has them, files
// our own writers make from them (career files, text palettes, images),
// and texts for the settings and paths that live outside the drive.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/career/career_records.h"
#include "game/screen/palettes.h"
#include "kits/graphics/pcx_image.h"
#include "kits/sound/sound_kit.h"
#include "platform/dos_files.h"
#include "tests/engine/core/lx_builder.h"
#include "tests/engine/files/image_writers.h"
#include "tools/setup/general_setup_file.h"
#include "tools/setup/sound_cards.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Set once by main before any seed is made: the demo drive folder read from and the seeds folder
// written to.
fs::path g_drive;
fs::path g_seeds;
// Any failure only sets this flag; the run goes on writing what it can, and main turns the flag
// into exit status 1.
bool g_failed = false;

void fail(const std::string& message) {
    std::fprintf(stderr, "make_fuzz_seeds: %s\n", message.c_str());
    g_failed = true;
}

// A file that cannot be opened is reported and read as no bytes, so callers go on with an empty
// seed.
Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Parts are separated by one byte, zero by default, which is where the fuzz targets split their
// inputs. An empty part still gets its separator: {{}, x} gives 0 followed by x.
Bytes join(const std::vector<Bytes>& parts, uint8_t between = 0) {
    Bytes out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back(between);
        out.insert(out.end(), parts[i].begin(), parts[i].end());
    }
    return out;
}

// The result is one mode byte followed by rest without its first skip bytes. If skip is not below
// rest's size, only the mode byte is left.
Bytes prefixed(uint8_t first, const Bytes& rest, size_t skip = 0) {
    Bytes out{first};
    if (skip < rest.size()) out.insert(out.end(), rest.begin() + static_cast<long>(skip), rest.end());
    return out;
}

// Seeds go to <seeds>/<target>/<name>, with folders created as needed and any older file of that
// name overwritten.
void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::path folder = g_seeds / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + (folder / name).string());
}

// A member of an archive of the drive: its bytes and its entry's type and
// width.
struct Member {
    Bytes bytes;
    uint8_t type = 0;
    uint16_t width = 0;
};

// The members of one archive of the drive by upper-case name, read by the
// directory chain of the archive format.
std::map<std::string, Member> members(const std::string& archive) {
    Bytes lib = read_file(g_drive / "dalvek" / "lib" / archive);
    std::map<std::string, Member> out;
    // A little-endian 32-bit read. Callers only pass positions whose four bytes lie inside the
    // 24-byte entry already checked to fit in lib.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(lib[at] | lib[at + 1] << 8 | lib[at + 2] << 16 | static_cast<uint32_t>(lib[at + 3]) << 24);
    };
    // An entry whose first byte is 0xFF links to the next directory block through its offset
    // field. A link of zero, or a block with no link, ends the walk. The limit of 64 blocks ends a
    // chain that loops back on itself.
    for (size_t block = 0, blocks = 0; blocks < 64; ++blocks) {
        size_t next = 0;
        // A block holds at most 33 entries of 24 bytes (792 bytes). An entry holds a name of up to
        // 12 bytes, then offset and size at 12 and 16, type at 20 and width at 22. A link past the
        // end of the file reads no entries and ends the walk.
        for (size_t entry = block; entry + 24 <= lib.size() && entry < block + 792; entry += 24) {
            if (lib[entry] == 0xFF) {
                next = u32(entry + 12);
                break;
            }
            std::string name(reinterpret_cast<const char*>(&lib[entry]), strnlen(reinterpret_cast<const char*>(&lib[entry]), 12));
            uint32_t offset = u32(entry + 12), size = u32(entry + 16);
            // The sum is taken in 64 bits so a large offset cannot wrap. For example, offset
            // 0xFFFFFFF0 plus size 0x20 is refused instead of wrapping to 0x10.
            if (uint64_t{offset} + size > lib.size()) {
                fail(archive + ": " + name + " reaches past the archive");
                continue;
            }
            // A name seen twice keeps its later entry.
            out[name] = Member{Bytes(lib.begin() + offset, lib.begin() + offset + size), lib[entry + 20],
                               static_cast<uint16_t>(lib[entry + 22] | lib[entry + 23] << 8)};
        }
        if (next == 0) break;
        block = next;
    }
    return out;
}

// A missing member is reported and taken as empty, so the seed that uses it is still written, but
// the run ends with failure.
Bytes member(const std::map<std::string, Member>& archive, const std::string& name) {
    auto found = archive.find(name);
    if (found == archive.end()) {
        fail("no member " + name);
        return {};
    }
    return found->second.bytes;
}

// A text with some of its words (runs between blanks and line ends)
// replaced.
Bytes renumbered(const Bytes& text, const std::map<std::string, std::string>& words) {
    // Only whole words that match a key exactly are replaced. Blanks, tabs and line ends are
    // copied as they are. With the rooms map, "ST 20\r\n" becomes "ST 8\r\n".
    Bytes out;
    std::string word;
    auto flush = [&] {
        auto found = words.find(word);
        const std::string& put = found != words.end() ? found->second : word;
        out.insert(out.end(), put.begin(), put.end());
        word.clear();
    };
    for (uint8_t c : text) {
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            flush();
            out.push_back(c);
        } else {
            word.push_back(static_cast<char>(c));
        }
    }
    // Writes out the last word when the text does not end in a separator.
    flush();
    return out;
}

// Every file of a drive folder with an extension, by file name.
std::map<std::string, Bytes> files(const std::string& folder, const std::string& extension) {
    // Only the folder itself is listed, not its subfolders. The extension must match exactly, dot
    // included and in the same case. The order of iteration does not matter, because the map sorts
    // entries by name.
    std::map<std::string, Bytes> out;
    for (const fs::directory_entry& entry : fs::directory_iterator(g_drive / folder))
        if (entry.path().extension() == extension) out[entry.path().filename().string()] = read_file(entry.path());
    return out;
}

// A host folder as drive C:, for the game's own writers.
struct Scratch {
    fs::path path;
    // Each Scratch maps drive 3 (C:) to a new temporary folder, so the game's writers, which take
    // C: paths, write there. A folder that cannot be made aborts the run.
    Scratch() {
        char pattern[] = "/tmp/dalvek-seeds-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        path = pattern;
        dos_map_drive(3, path.string());
        dos_set_drive(3);
    }
    // The folder is deleted with everything the writers put in it. Callers must read the results
    // back before the Scratch goes out of scope.
    ~Scratch() { fs::remove_all(path); }
};

// A picture of the drive as the image files the engine reads: a 64 x 48
// crop of it, 8-bit with its palette and 24-bit, as BMP and Sun raster.
struct Images {
    std::vector<std::pair<std::string, Bytes>> bmp, sun;
};

Images images_from(const Bytes& pcx) {
    Images out;
    PcxImage picture;
    uint8_t palette[768] = {};
    // Both the pixels and the palette must decode. Otherwise no images are made, and the loops
    // over bmp and sun write nothing.
    if (!pcx_decode(pcx.data(), pcx.size(), &picture) || !pcx_read_palette(pcx.data(), pcx.size(), palette)) {
        fail("the picture for the images does not decode");
        return out;
    }
    // The picture is cropped from its top-left corner. A 320 x 200 picture gives 64 x 48, while a
    // 40-wide one keeps its 40.
    const int w = std::min(picture.width, 64), h = std::min(picture.height, 48);
    // Indexes into the full source picture using its own width, so the crop needs no copy.
    auto pixel = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * picture.width + x]; };
    // BMP rows are padded to a multiple of four bytes. At width 64 that is 64 and 192 bytes; at
    // width 5 it would be 8 and 16.
    const size_t row8 = (static_cast<size_t>(w) + 3) & ~size_t{3}, row24 = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};

    BmpLayout indexed;
    indexed.width = w;
    indexed.height = h;
    indexed.bits = 8;
    indexed.palette.assign(palette, palette + 768);
    // The 24-bit image copies the size of the 8-bit one, carries no palette, and gets its own
    // pixel rows in the loop below.
    BmpLayout colour = indexed;
    colour.bits = 24;
    colour.palette.clear();
    for (int y = h - 1; y >= 0; --y) {  // rows bottom-up
        Bytes row(row8, 0), rgb(row24, 0);
        for (int x = 0; x < w; ++x) {
            row[x] = pixel(x, y);
            for (int c = 0; c < 3; ++c) rgb[x * 3 + c] = palette[pixel(x, y) * 3 + 2 - c];  // blue, green, red
        }
        indexed.pixels.insert(indexed.pixels.end(), row.begin(), row.end());
        colour.pixels.insert(colour.pixels.end(), rgb.begin(), rgb.end());
    }
    BmpLayout os2 = indexed;
    os2.os2 = true;
    out.bmp = {{"indexed.bmp", bmp_file(indexed)}, {"colour.bmp", bmp_file(colour)}, {"os2.bmp", bmp_file(os2)}};

    SunLayout mapped;
    mapped.width = static_cast<uint32_t>(w);
    mapped.height = static_cast<uint32_t>(h);
    mapped.map_type = 1;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) mapped.map.push_back(palette[i * 3 + c]);
    SunLayout encoded = mapped, rgb = mapped;
    encoded.type = 2;
    rgb.type = 3;
    rgb.depth = 24;
    rgb.map_type = 0;
    rgb.map.clear();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t p = pixel(x, y);
            mapped.data.push_back(p);
            // Byte-encoded: 0x80 as 0x80 0, runs of four or more as 0x80 n v.
            if (p == 0x80) {
                encoded.data.insert(encoded.data.end(), {0x80, 0});
            } else if (x == 0 || p != pixel(x - 1, y)) {
                int run = 1;
                while (x + run < w && pixel(x + run, y) == p && run < 256) ++run;
                if (run >= 4) encoded.data.insert(encoded.data.end(), {0x80, static_cast<uint8_t>(run - 1), p});
                else encoded.data.insert(encoded.data.end(), static_cast<size_t>(run), p);
            }
            // Sun 24-bit data keeps the palette's red-green-blue order, unlike the blue-green-red
            // of the BMP above.
            for (int c = 0; c < 3; ++c) rgb.data.push_back(palette[p * 3 + c]);
        }
        // The 8-bit Sun rows are padded to an even length, so a 5-wide row gets one trailing zero.
        if (w % 2 == 1) {
            mapped.data.push_back(0);
            encoded.data.push_back(0);
        }
    }
    out.sun = {{"mapped.ras", sun_file(mapped)}, {"encoded.ras", sun_file(encoded)}, {"rgb.ras", sun_file(rgb)}};
    return out;
}

// A DOS driver file as the loader takes them: two objects, an import by
// name, internal and self-relative fixups, and the entry.
Bytes dos_driver() {
    LxBuilder lx;
    // The second object is eight bytes with a size of eight; the first has 16 bytes and a size of
    // 32.
    lx.objects.push_back({Bytes(16, 0xcc), 32});
    lx.objects.push_back({{1, 2, 3, 4, 5, 6, 7, 8}, 8});
    lx.imports = {"memcpy_", "malloc_"};
    Bytes records = {0x07, 0x00, 0x00, 0x00, 0x02, 0x04, 0x00};
    records.insert(records.end(), {0x07, 0x02, 0x04, 0x00, 0x01});
    // Appends the offset of the second import, "malloc_", to the fixup records of the first
    // object. The second object gets an empty record list.
    LxBuilder::put16(records, lx.import_offset(1));
    records.insert(records.end(), {0x08, 0x00, 0x08, 0x00, 0x02, 0x00, 0x00});
    lx.fixups = {records, {}};
    lx.export_entry("_rwdev", 1, 12);
    return lx.build();
}

// The career files as the game writes them, for surgeons and rows given.
std::pair<Bytes, Bytes> career_files(int surgeons, int rows) {
    Scratch scratch;
    // Surgeon slot s gets money 700 x (s + 1). The hall of fame lists surgeons from richest to
    // poorest, so each slot's position is its 1-based hall row.
    clear_register();
    for (int slot = 0; slot < surgeons; ++slot) {
        SurgeonRecord& s = g_surgeons[slot];
        s.in_use = 1;
        std::snprintf(s.name, sizeof s.name, "Surgeon %c", 'A' + slot);
        s.money = 700 * (slot + 1);
        s.level = static_cast<int16_t>(kStudent + slot % 4);
        s.operated = static_cast<int16_t>(slot + 2);
        s.survived = static_cast<int16_t>(slot + 1);
        s.died = 1;
        s.status[slot + 1] = kPatientSurvived;
        s.status[slot + 2] = kPatientDied;
        // With rows = 2: slot 0 (A) gets position 2, slot 1 (B) gets position 1, and slot 2 and
        // later get 0, which keeps them out of the hall.
        s.hall_of_fame_position = static_cast<int16_t>(slot < rows ? rows - slot : 0);
    }
    for (int row = 0; row < rows; ++row) {
        // Row r is surgeon 'A' + rows − 1 − r. With rows = 2, row 0 is "Surgeon B" at 1400 and row
        // 1 is "Surgeon A" at 700, matching the slots above.
        std::snprintf(g_hall_of_fame[row].name, sizeof g_hall_of_fame[row].name, "Surgeon %c", 'A' + rows - 1 - row);
        g_hall_of_fame[row].money = 700 * (rows - row);
        g_hall_of_fame[row].level = kProfessor;
    }
    save_register();
    save_hall_of_fame(rows);
    // Both files are read before scratch is destroyed on return.
    return {read_file(scratch.path / "albo.dat"), read_file(scratch.path / "hiscore.dat")};
}

// A JASC palette as the text palette the game writes of it.
Bytes text_palette(const Bytes& jasc) {
    Scratch scratch;
    std::ofstream(scratch.path / "in.pal", std::ios::binary).write(reinterpret_cast<const char*>(jasc.data()),
                                                                   static_cast<std::streamsize>(jasc.size()));
    uint8_t entries[256 * 4] = {};
    // Entries come back four bytes each. Only the first three of each are used, shifted down from
    // 8 to 6 bits: 255 becomes 63 and 128 becomes 32.
    int count = read_jasc_palette_file("C:\\IN.PAL", entries, sizeof entries);
    // On failure the run continues, and an all-zero palette is written in place of the unread one.
    if (count <= 0) fail("a palette of the drive does not read");
    uint8_t palette[768] = {};
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) palette[i * 3 + c] = static_cast<uint8_t>(entries[i * 4 + c] >> 2);
    write_text_palette("C:\\OUT.PAL", palette);
    return read_file(scratch.path / "OUT.PAL");
}

void archives_and_members() {
    const auto sup = members("sup.lib"), ima = members("ima.lib"), paz = members("paz.lib");
    const auto rwo = members("rwo.lib"), rwb = members("rwb.lib"), vsg = members("vsg0.lib");

    // Whole archives are large; the bigger ones come cut short, which is an
    // archive too (its members past the cut are refused).
    seed("lib_archive", "sup.lib", read_file(g_drive / "dalvek" / "lib" / "sup.lib"));
    for (const char* lib : {"rwb.lib", "vsg0.lib", "ima.lib"}) {
        Bytes bytes = read_file(g_drive / "dalvek" / "lib" / lib);
        // Any archive shorter than 32768 bytes is kept whole.
        bytes.resize(std::min<size_t>(bytes.size(), 32768));
        seed("lib_archive", lib, bytes);
    }

    for (const auto& [name, m] : sup) {
        // A name with no dot has npos + 1 = 0 as its start, so the whole name is taken and matches
        // neither extension.
        std::string extension = name.substr(name.find('.') + 1);
        if (extension == "FGF") seed("fgf_font", name, m.bytes);
        if (extension == "PAL") {
            seed("jasc_palette", name, m.bytes);
            seed("text_palette", name, text_palette(m.bytes));
        }
    }
    static const char* const kCatalogues[] = {"PAR.INF", "PAV.INF", "SOF.INF", "QUA.INF", "TAP.INF", "OPP.INF",
                                              "OPA.INF", "OGP.INF", "OGS.INF", "PMO.INF", "TER.INF", "ALB.INF"};
    // Each city seed is the same twelve catalogues plus that city's 1MON file, zero-separated, in
    // this order.
    for (int city = 0; city < 4; ++city) {
        std::vector<Bytes> parts;
        for (const char* name : kCatalogues) parts.push_back(member(sup, name));
        parts.push_back(member(sup, "1MON" + std::to_string(city) + ".INF"));
        seed("catalogues", "city" + std::to_string(city), join(parts));
    }
    seed("idea_templates", "IDEE.INF", member(sup, "IDEE.INF"));
    for (const char* name : {"RAGNO.RWV", "SERPE.RWV", "LIBEL.RWV"}) seed("frame_list", name, member(sup, name));

    // Each difficulty seed is the patient catalogue followed by one difficulty file.
    for (const char* diff : {"DIFF-1.CFG", "DIFF0.CFG", "DIFF7.CFG", "DIFF45.CFG"})
        seed("operation_config", diff, join({member(paz, "PAZIENTI.INF"), member(paz, diff)}));

    // An apartment of the drive and two of its rooms, renumbered as the
    // target names its rooms (8 and 9), with the picture catalogue.
    const std::map<std::string, std::string> rooms = {{"20", "8"}, {"21", "9"}, {"22", "9"}};
    seed("room_files", "AP00001.VSG",
         join({renumbered(member(vsg, "AP00001.VSG"), rooms), member(vsg, "ST00020.VSG"), member(vsg, "ST00021.VSG"),
               member(sup, "QUA.INF")}));
    seed("room_files", "AP00000.VSG",
         join({member(vsg, "AP00000.VSG"), member(vsg, "ST00008.VSG"), member(vsg, "ST00010.VSG"), member(sup, "QUA.INF")}));

    for (const char* name : {"VOLUME.PCX", "BUSS.PCX", "H1.PCX", "DALVEK.PCX"}) seed("pcx_image", name, member(ima, name));
    seed("pcx_image", "PAZ01.PCX", member(paz, "PAZ01.PCX"));
    // Members are sorted by their entry type. Types 3 and 4 get their entry's width put in front
    // as two little-endian bytes: a width of 320 becomes 0x40 0x01.
    for (const auto& [name, m] : ima) {
        if (m.type == 2) seed("gif_image", name, m.bytes);
        if (m.type == 3 || m.type == 4) {
            Bytes width = {static_cast<uint8_t>(m.width), static_cast<uint8_t>(m.width >> 8)};
            width.insert(width.end(), m.bytes.begin(), m.bytes.end());
            seed("pixel_runs", name, width);
        }
    }

    int clumps = 0;
    for (const auto& [name, m] : rwo)
        if (m.bytes.size() <= 16384 && clumps++ < 12) seed("chunk_file", name, prefixed(1, m.bytes));  // clumps
    for (const auto& [name, m] : rwb) {
        // The cursor archive goes only to its own target and is never seeded as a chunk file.
        if (name == "CUR.RWB") {
            seed("cursor_shapes", name, m.bytes);
            continue;
        }
        if (m.bytes.size() > 16384) continue;
        seed("chunk_file", name, prefixed(0, m.bytes));            // a texture set, names looked up
        seed("chunk_file", name + ".stored", prefixed(2, m.bytes));  // with its stored rasters
    }

    Images images = images_from(member(ima, "VOLUME.PCX"));
    for (const auto& [name, bytes] : images.bmp) {
        // The bmp_image and sun_raster seeds take a mode byte in place of the file's leading
        // signature bytes (two for BMP, four for Sun). The image_file seeds keep the whole file
        // behind their flag byte.
        seed("bmp_image", name, prefixed(0, bytes, 2));
        seed("bmp_image", name + ".fit", prefixed(1, bytes, 2));
        seed("image_file", name, prefixed(2 << 6, bytes));                    // found as IMG.bmp
        seed("image_file", name + ".fit", prefixed(0x04, bytes));             // IMG as named, fitted
    }
    for (const auto& [name, bytes] : images.sun) {
        seed("sun_raster", name, prefixed(0, bytes, 4));
        seed("sun_raster", name + ".fit", prefixed(1, bytes, 4));
        seed("image_file", name, prefixed(1 << 6, bytes));                    // found as IMG.ras
        seed("image_file", name + ".indices", prefixed((1 << 6) | 0x08, bytes));
    }
}

void drive_files() {
    for (const auto& [name, bytes] : files("dalvek/snd", ".dsm")) seed("dsm_module", name, bytes);
    seed("dsm_module", "testmus.dsm", read_file(g_drive / "dalvek" / "testmus.dsm"));
    // As with the chunk files, samples over 16 KiB are skipped to keep the corpus small.
    for (const auto& [name, bytes] : files("dalvek/snd", ".wav"))
        if (bytes.size() <= 16384) seed("wav_sample", name, bytes);
    seed("wav_sample", "test1.wav", read_file(g_drive / "dalvek" / "test1.wav"));
    for (const auto& [name, bytes] : files("dalvek/fli", ".flc")) seed("flic_film", name, bytes);

    Bytes general = read_file(g_drive / "dalvek" / "gensetup.cfg");
    seed("general_setup", "gensetup.cfg", general);
    seed("gensetup_read", "gensetup.cfg", general);
    // Makes two generated settings texts, one from the arguments (0, 0, 0) and one from (1, 10,
    // 1), each given to both setup targets.
    for (int input = 0; input <= 1; ++input) {
        std::string text = format_general_setup(input, 10 * input, static_cast<int16_t>(input));
        seed("general_setup", "input" + std::to_string(input), bytes_of(text));
        seed("gensetup_read", "input" + std::to_string(input), bytes_of(text));
    }

    seed("sound_setup", "sndsetup.cfg", read_file(g_drive / "dalvek" / "sndsetup.cfg"));
    // Makes one encoded record for each row of the card table, using that card's default port, IRQ
    // and DMA.
    for (int row = 0; row < kSoundCardCount; ++row) {
        const SoundCardEntry& card = kSoundCardTable[row];
        SoundSetup setup{};
        setup.card_id = card.card_id;
        setup.mode = card.mode;
        setup.port = card.default_port;
        setup.irq = static_cast<uint8_t>(card.default_irq);
        setup.dma = static_cast<uint8_t>(card.default_dma);
        // A card whose table rate is zero is given 44100.
        setup.rate = card.max_rate != 0 ? card.max_rate : 44100;
        std::snprintf(setup.driver_name, sizeof setup.driver_name, "%s", card.driver);
        Bytes record(kSoundSetupSize);
        snd_encode_setup(setup, record.data());
        seed("sound_setup", "card" + std::to_string(row), record);
    }

    // Makes three registers: an empty one, three surgeons with two hall rows, and twelve surgeons
    // with ten rows.
    for (auto [surgeons, rows] : {std::pair{0, 0}, std::pair{3, 2}, std::pair{12, 10}}) {
        auto [albo, hiscore] = career_files(surgeons, rows);
        seed("career_files", "register" + std::to_string(surgeons), join({albo, hiscore}));
    }
    // The register part is empty here, so the seed is a zero byte followed by the drive's
    // hall-of-fame file.
    seed("career_files", "demo", join({{}, read_file(g_drive / "dalvek" / "hiscore.dat")}));

    // Paths of the drive's own files, as DOS names them.
    int n = 0;
    // Entry k (counting from 0) is seeded as path(k+1) when k is a multiple of 3, and is
    // upper-cased when k % 4 == 1. Entry 9 is the first seed to be upper-cased. The listing order
    // is up to the file system, so which files become seeds can vary.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(g_drive / "dalvek")) {
        std::string path = "D:\\" + fs::relative(entry.path(), g_drive).string();
        for (char& c : path)
            if (c == '/') c = '\\';
        if (n % 4 == 1)
            for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (n++ % 3 == 0) seed("dos_path", "path" + std::to_string(n), bytes_of(path));
    }
    seed("dos_path", "wild", bytes_of("D:\\DALVEK\\LIB\\*.LIB"));
    seed("dos_path", "up", bytes_of("..\\..\\dalvek\\.\\snd\\..\\LIB\\SUP.LIB"));

    seed("lx_driver", "driver.rwd", dos_driver());

    // One script file serves both the script reader target and the token target.
    Bytes script = read_file(g_drive / "dalvek" / "lib" / "geiger.rws");
    seed("shape_script", "geiger.rws", script);
    seed("script_tokens", "geiger.rws", script);
}

// Inputs for the settings, paths and texts that do not live on the drive.
void texts() {
    seed("blaster_env", "sb16", bytes_of("A220 I5 D1 H5 P330 T6"));
    seed("blaster_env", "sbpro", bytes_of("A240 I7 D3 T4"));
    seed("blaster_env", "gus", bytes_of("240,3,3,11,5"));

    seed("input_script", "keys", bytes_of("# a short run\nat 500 press ESC\nat 600 release ESC\nat 1s tap ENTER\n"
                                          "at 2s type \"Y\\\"es\"\nat 2.5s capture\n"));
    seed("input_script", "pointer", bytes_of("at 3s mouse 320 240\nat 3s button 1 down\nat 3.1s button 1 up\n"
                                             "at 4s joystick -1 0.5 1\nat 5 tap 72\n"));

    seed("script_tokens", "box", bytes_of("# a box\nmodelbegin\nclumpbegin\n vertex 0 0 0 uv 0.5 0.25\n"
                                          " vertex 1 0 0\n vertex 1 1 0\n color 1.0 0.5 0\n polygon 3 1 2 3\n"
                                          " texture \"brick\"\n protoinstance \"door\"\nclumpend\nmodelend\n"));

    seed("install_target", "default", bytes_of("C:\\DALVEK"));
    seed("install_target", "deep", bytes_of("c:\\games\\dos\\dalvek\\"));
    seed("install_target", "other", bytes_of("E:\\DALVEK"));

    // Joins values with zero bytes, the layout the targets split their input back into. In each
    // search_paths seed, the four values are the device path, PATH, the driver name and the shape
    // path, in that order.
    auto values = [](const std::vector<std::string>& texts) {
        std::vector<Bytes> parts;
        for (const std::string& text : texts) parts.push_back(bytes_of(text));
        return join(parts);
    };
    seed("search_paths", "paths", values({"C:\\DRV\\SUB;\\DRV", "\\usr\\bin;.;C:\\DRV", "REZLX", "C:\\SHAPES"}));
    // The first value is empty but present, so the device path variable is set to nothing rather
    // than removed.
    seed("search_paths", "device", values({"", "C:\\DRV", "C:\\DRV\\REZLX.RWD", "SHAPES;"}));

    seed("dalvek_settings", "test", values({"1", "820454400", "2.5", "0", "C/tmp"}));
    seed("dalvek_settings", "late", values({"0", "253402300799", "600", "1", "D."}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <demo drive folder> <seeds folder>\n");
        return 2;
    }
    g_drive = argv[1];
    g_seeds = argv[2];
    // Old seeds are removed first, so no seed from an earlier run is left behind.
    fs::remove_all(g_seeds);
    archives_and_members();
    drive_files();
    texts();
    // Returns 1 if any file failed to read or write, even though every other seed was still
    // written.
    return g_failed ? 1 : 0;
}
