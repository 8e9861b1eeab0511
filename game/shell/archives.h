// The table of the ten data archives of a play cycle and the two text
// slots through which text members are read line by line.
#pragma once

#include <cstdint>

enum ArchiveIndex {
    kArchiveSup = 0,   // fonts, palettes, catalogues, Idea templates, frame lists
    kArchiveIma = 1,   // full-screen and panel pictures
    kArchiveIde = 2,   // Idea pictures and textures
    kArchiveRwo = 3,   // 3D objects
    kArchiveRwb = 4,   // texture sets and sprites
    kArchivePaz = 5,   // patients and operation files
    kArchiveVsg0 = 6,  // room and apartment descriptions, 6 to 9
    kArchiveCount = 10,
};

// The scene archive of the play cycle (kArchiveVsg0 .. kArchiveVsg0 + 3),
// chosen when the cycle opens; room and apartment files come from it.
extern int16_t g_scene_archive;

// "sup.lib" ... "vsg3.lib".
const char* archive_name(int index);
// The DOS handle of an open archive, 0 when closed.
int archive_handle(int index);

// Opens all ten from "%c:\dalvek\lib\" on the data drive (fatal error 19
// with the archive's name when one fails), then clears both text slots.
void open_archives();
void close_archives();

// 1 when the archive holds the member, else 0.
int member_exists(const char* name, int archive);
// Writes the member to a file of the same name in the current directory
// (fatal error 6 when missing or not written, 18 when no buffer).
void extract_member(const char* name, int archive);

constexpr uint32_t kTextSlotSize = 50000;
constexpr int kTextSlotCount = 2;

// Reads a text member into slot 0 or 1 and rewinds it: fatal error 19
// "lib handle number" for another slot, 6 when the member is missing or
// unreadable, 18 when it does not fit the slot.
void load_text_file(const char* name, int archive, int slot);
// The next line of a slot, only bytes 32 to 127, at most max - 3 of them:
// 0 when a line was delivered, 1 at the end of the text (a last line
// without its line end is left in the buffer but not delivered).
int read_text_line(char* buffer, int slot, int max);
void clear_text_slots();
