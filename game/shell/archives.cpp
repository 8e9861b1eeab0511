/*
 * Opens the ten data archives and keeps their handles in a table indexed by ArchiveIndex, with 0
 * marking a closed one. Members can be tested for, copied out to a file, or loaded whole into one
 * of two fixed text slots. read_text_line walks a slot from its position, handing out one line of
 * printable bytes per call until the size or a 0xFF ends the text.
 */
#include "game/shell/archives.h"

#include <cstdio>
#include <memory>
#include <new>

#include "game/shell/fatal_error.h"
#include "game/shell/lib_archive.h"
#include "game/shell/setup_files.h"
#include "platform/dos_files.h"

namespace {

const char* const kArchiveNames[kArchiveCount] = {
    "sup.lib", "ima.lib", "ide.lib", "rwo.lib", "rwb.lib",
    "paz.lib", "vsg0.lib", "vsg1.lib", "vsg2.lib", "vsg3.lib",
};

int g_handles[kArchiveCount];

struct TextSlot {
    uint8_t buffer[kTextSlotSize];
    uint32_t size;
    uint32_t position;
};
TextSlot g_slots[kTextSlotCount];

TextSlot& checked_slot(int slot) {
    if (slot < 0 || slot >= kTextSlotCount) fatal_error(kErrorLibrary, "lib handle number");
    return g_slots[slot];
}

bool is_text_byte(uint8_t c) { return c >= 32 && c <= 127; }

}  // namespace

int16_t g_scene_archive = kArchiveVsg0;

const char* archive_name(int index) {
    return index >= 0 && index < kArchiveCount ? kArchiveNames[index] : "";
}

int archive_handle(int index) { return index >= 0 && index < kArchiveCount ? g_handles[index] : 0; }

void open_archives() {
    for (int i = 0; i < kArchiveCount; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "%c:\\dalvek\\lib\\%s", get_data_drive(), kArchiveNames[i]);
        g_handles[i] = lib_open(path);
        if (g_handles[i] == 0) fatal_error(kErrorLibrary, kArchiveNames[i]);
    }
    clear_text_slots();
}

void close_archives() {
    for (int i = 0; i < kArchiveCount; ++i) {
        // Zeroing after the close lets a second close_archives skip it and lets archive_handle
        // report it closed.
        if (g_handles[i] != 0) lib_close(g_handles[i]);
        g_handles[i] = 0;
    }
}

int member_exists(const char* name, int archive) {
    int handle = archive_handle(archive);
    if (handle == 0) return 0;
    return lib_find_member(name, handle) >= 0 ? 1 : 0;
}

void extract_member(const char* name, int archive) {
    int handle = archive_handle(archive);
    // A closed archive is treated like a missing member: both end in kErrorOpeningFile.
    int32_t size = handle != 0 ? lib_find_member(name, handle) : kLibNotFound;
    if (size < 0) fatal_error(kErrorOpeningFile, name);

    // A zero-size member still gets a one-byte buffer, and then an empty file is written.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
    if (!buffer) fatal_error(kErrorMemory, "lib file buffer");
    if (lib_read_member(name, buffer.get(), handle) != kLibOk) fatal_error(kErrorOpeningFile, name);

    int out = dos_create(name);
    if (out < 0) fatal_error(kErrorOpeningFile, name);
    int32_t written = dos_write(out, buffer.get(), static_cast<uint32_t>(size));
    dos_close(out);
    // The file is closed before the size check, so a short write still releases the DOS handle.
    if (written != size) fatal_error(kErrorOpeningFile, name);
}

void load_text_file(const char* name, int archive, int slot) {
    TextSlot& text = checked_slot(slot);
    int handle = archive_handle(archive);
    int32_t size = handle != 0 ? lib_find_member(name, handle) : kLibNotFound;
    if (size < 0) fatal_error(kErrorOpeningFile, name);
    // A member larger than the slot is refused rather than copied past it.
    if (static_cast<uint32_t>(size) > kTextSlotSize) fatal_error(kErrorMemory, name);
    if (lib_read_member(name, text.buffer, handle) != kLibOk) fatal_error(kErrorOpeningFile, name);
    text.size = static_cast<uint32_t>(size);
    text.position = 0;
}

int read_text_line(char* buffer, int slot, int max) {
    TextSlot& text = checked_slot(slot);
    int length = 0;
    buffer[0] = '\0';
    for (;;) {
        // The end of the member, or a 0xFF anywhere, ends the text.
        if (text.position >= text.size || text.buffer[text.position] == 0xFF) {
            ++text.position;
            return 1;
        }
        uint8_t c = text.buffer[text.position];
        if (is_text_byte(c)) {
            // Keeps at most max - 3 characters and drops the rest of an over-long line while still
            // consuming it: with max 80, 77 are kept.
            if (length < max - 3) {
                buffer[length++] = static_cast<char>(c);
                buffer[length] = '\0';
            }
            ++text.position;
            continue;
        }
        // Any other byte ends the line; the run of such bytes after it is
        // skipped up to the next line's first byte (a 0xFF stays to end the
        // text on the next call).
        while (text.position + 1 < text.size && !is_text_byte(text.buffer[text.position + 1]) &&
               text.buffer[text.position + 1] != 0xFF)
            ++text.position;
        // Step onto the next line's first byte. In "AB\r\nCD" the CR ends the line, the loop skips
        // the LF, and the next call starts at C.
        ++text.position;
        return 0;
    }
}

void clear_text_slots() {
    for (TextSlot& slot : g_slots) {
        // Only size and position are reset, so reading a cleared slot reports the end of the text
        // at once.
        slot.size = 0;
        slot.position = 0;
    }
}
