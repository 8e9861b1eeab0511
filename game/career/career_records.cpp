#include "game/career/career_records.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/career/text_scrambler.h"
#include "game/shell/fatal_error.h"
#include "platform/dos_files.h"

SurgeonRecord g_surgeons[kRegisterSlots];
HallOfFameEntry g_hall_of_fame[kHallOfFameRows];
int16_t g_register_count = 0;
int16_t g_current_surgeon = -1;
int16_t g_hall_of_fame_count = 0;

namespace {

const char kRegisterFile[] = "albo.dat";
const char kHallOfFameFile[] = "hiscore.dat";
const char kExportFile[] = "hiscore2.dat";

// Longest lines read, in characters.
constexpr int kNameLineMax = 79;
constexpr int kStatusLineMax = 139;
constexpr int kNumberLineMax = 79;

// A career file that cannot be read or saved ends the game with fatal error
// 6, whose message names neither the file nor the reason: both go to stderr
// first. A save that fails during an operation fails once more when the
// closing play cycle saves the register: that repeats nothing new.
[[noreturn]] void career_file_failed(const char* name, const char* what, int error) {
    static std::string last_report;
    std::string host;
    if (!dos_resolve(name, &host)) host = name;
    std::string report = "vorn: " + host + ": " + what + ": " + std::strerror(error) + "\n";
    if (report != last_report) std::fputs(report.c_str(), stderr);
    last_report = report;
    fatal_error(kErrorOpeningFile, name);
}

// A career file read through the DOS file services, so that a read error
// is told from the end of the file: it is fatal error 6, as taking it for
// the end would load a register cut short and save it over the good file.
struct CareerFile {
    const char* name;
    int handle;
    int32_t length;
    int32_t at;
    uint8_t buffer[512];
};

// The next byte, or -1 at the end of the file.
int next_byte(CareerFile* file) {
    if (file->at == file->length) {
        file->length = dos_read(file->handle, file->buffer, sizeof file->buffer);
        file->at = 0;
        if (file->length < 0) {
            int error = errno;
            dos_close(file->handle);
            career_file_failed(file->name, "cannot be read", error);
        }
        if (file->length == 0) return -1;
    }
    return file->buffer[file->at++];
}

// One line of a career file: CR LF or LF; a last line without its end is
// taken too. At most max characters are kept and the rest of a longer line
// is dropped, so a damaged file cannot shift the records after it. False at
// the end of the file.
bool read_file_line(CareerFile* file, char* buffer, int max) {
    int length = 0;
    int c = next_byte(file);
    if (c < 0) return false;
    while (c >= 0 && c != '\n') {
        if (length < max) buffer[length++] = static_cast<char>(c);
        c = next_byte(file);
    }
    if (length > 0 && buffer[length - 1] == '\r') --length;
    buffer[length] = '\0';
    return true;
}

void copy_name(char* to, size_t size, const char* from) {
    std::snprintf(to, size, "%.*s", kSurgeonNameMax, from);
}

int16_t clamp_level(long level) {
    // The level names a row of the level-name table.
    if (level < kStudent) return kStudent;
    if (level > kGuru) return kGuru;
    return static_cast<int16_t>(level);
}

// Opens a file of the current directory for reading, creating it empty when
// it does not exist: false after creating it.
bool open_or_create(const char* name, CareerFile* file) {
    if (dos_access(name) != 0) {
        int created = dos_create(name);
        if (created < 0) career_file_failed(name, "cannot be created", errno);
        dos_close(created);
        return false;
    }
    file->name = name;
    file->handle = dos_open(name, kDosRead);
    file->length = 0;
    file->at = 0;
    if (file->handle < 0) career_file_failed(name, "cannot be read", errno);
    return true;
}

// A career file is replaced whole and durably, so that neither a failed
// write nor a crash costs the saved career.
void replace_file(const char* name, const std::string& text) {
    if (dos_replace_file(name, text.data(), static_cast<uint32_t>(text.size())) != 0)
        career_file_failed(name, "cannot be saved", errno);
}

// Scrambles the line in place and adds it with the DOS line end.
void add_scrambled_line(std::string* text, char* line, int kind) {
    scramble_text(line, kind);
    *text += line;
    *text += "\r\n";
}

// A hall-of-fame position counts only while it lies within the table and
// its row still holds the surgeon's name: the file may have been replaced.
bool holds_row(const SurgeonRecord& surgeon, int position, int count) {
    if (position < 1 || position > count) return false;
    return std::strncmp(g_hall_of_fame[position - 1].name, surgeon.name, kSurgeonNameMax) == 0;
}

// The registered surgeon other than `except` that holds the row, or -1.
int owner_of_row(int position, int count, int except) {
    for (int slot = 0; slot < kRegisterSlots; ++slot) {
        const SurgeonRecord& other = g_surgeons[slot];
        if (slot != except && other.in_use && other.hall_of_fame_position == position &&
            holds_row(other, position, count))
            return slot;
    }
    return -1;
}

}  // namespace

void clear_surgeon_record(int slot) {
    if (slot < 0 || slot >= kRegisterSlots) return;
    SurgeonRecord& record = g_surgeons[slot];
    std::memset(&record, 0, sizeof record);
    record.level = kStudent;
}

void clear_register() {
    for (int slot = 0; slot < kRegisterSlots; ++slot) clear_surgeon_record(slot);
}

int current_surgeon_slot() {
    int slot = g_current_surgeon;
    return slot >= 0 && slot < kRegisterSlots && g_surgeons[slot].in_use ? slot : -1;
}

void load_register() {
    // The register is saved after every change, the first time only after
    // a whole operation: a game folder that cannot take it (read-only, or a
    // read-only register) is told now, before that operation is lost.
    if (dos_check_replace_file(kRegisterFile) != 0) career_file_failed(kRegisterFile, "cannot be saved", errno);

    // The file holds only the surgeons in use, so their slots change from
    // load to load: the current surgeon is kept by name and found again.
    char current_name[sizeof g_surgeons[0].name] = {};
    int current = current_surgeon_slot();
    if (current >= 0) std::memcpy(current_name, g_surgeons[current].name, sizeof current_name);
    g_current_surgeon = -1;

    clear_register();
    g_register_count = 0;

    CareerFile file;
    if (!open_or_create(kRegisterFile, &file)) return;

    char name[kNameLineMax + 1];
    char status[kStatusLineMax + 1];
    char money[kNumberLineMax + 1];
    char counters[kNumberLineMax + 1];
    while (g_register_count < kRegisterSlots) {
        // A record cut short at the end of the file is ignored.
        if (!read_file_line(&file, name, kNameLineMax) || !read_file_line(&file, status, kStatusLineMax) ||
            !read_file_line(&file, money, kNumberLineMax) || !read_file_line(&file, counters, kNumberLineMax))
            break;
        unscramble_text(name, kScrambleName);
        unscramble_text(status, kScrambleNumbers);
        unscramble_text(money, kScrambleMoney);
        unscramble_text(counters, kScrambleName);

        SurgeonRecord& record = g_surgeons[g_register_count];
        copy_name(record.name, sizeof record.name, name);
        record.in_use = 1;

        // Entry i is the number written at character 2i ("%d " each).
        size_t status_length = std::strlen(status);
        for (int i = 0; i < kPatientStatusEntries; ++i) {
            size_t at = static_cast<size_t>(2 * i);
            record.status[i] = at < status_length ? static_cast<int16_t>(std::strtol(status + at, nullptr, 10)) : 0;
        }

        int value = 0;
        if (std::sscanf(money, "%d", &value) == 1) record.money = value;

        int v[9];
        int scanned = std::sscanf(counters, "%d %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                                  &v[6], &v[7], &v[8]);
        int16_t* fields[9] = {&record.level,      &record.operated,        &record.survived,
                              &record.level_survived, &record.died,        &record.level_died,
                              &record.award_candidate, &record.award_streak, &record.hall_of_fame_position};
        for (int i = 0; i < scanned && i < 9; ++i) *fields[i] = static_cast<int16_t>(v[i]);
        record.level = clamp_level(record.level);
        if (record.hall_of_fame_position < 0 || record.hall_of_fame_position > kHallOfFameRows)
            record.hall_of_fame_position = 0;

        if (current >= 0 && std::strncmp(record.name, current_name, kSurgeonNameMax) == 0)
            g_current_surgeon = g_register_count;
        ++g_register_count;
    }
    dos_close(file.handle);
}

void save_register() {
    std::string text;
    char line[kStatusLineMax + 8];
    for (const SurgeonRecord& record : g_surgeons) {
        if (!record.in_use) continue;

        std::snprintf(line, sizeof line, "%.*s", kSurgeonNameMax, record.name);
        add_scrambled_line(&text, line, kScrambleName);

        size_t length = 0;
        line[0] = '\0';
        for (int16_t status : record.status) {
            int written = std::snprintf(line + length, sizeof line - length, "%d ", status);
            if (written < 0 || static_cast<size_t>(written) >= sizeof line - length) break;
            length += static_cast<size_t>(written);
        }
        add_scrambled_line(&text, line, kScrambleNumbers);

        std::snprintf(line, sizeof line, "%d", record.money);
        add_scrambled_line(&text, line, kScrambleMoney);

        std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d %d %d", record.level, record.operated,
                      record.survived, record.level_survived, record.died, record.level_died,
                      record.award_candidate, record.award_streak, record.hall_of_fame_position);
        add_scrambled_line(&text, line, kScrambleName);
    }
    replace_file(kRegisterFile, text);
}

int load_hall_of_fame() {
    CareerFile file;
    if (!open_or_create(kHallOfFameFile, &file)) return 0;

    char name[kNameLineMax + 1];
    char numbers[kNumberLineMax + 1];
    int rows = 0;
    // A lone name line at the end is ignored.
    while (rows < kHallOfFameRows && read_file_line(&file, name, kNameLineMax) &&
           read_file_line(&file, numbers, kNumberLineMax)) {
        unscramble_text(name, kScrambleName);
        unscramble_text(numbers, kScrambleNumbers);
        HallOfFameEntry& row = g_hall_of_fame[rows];
        copy_name(row.name, sizeof row.name, name);
        int level = kStudent;
        int money = 0;
        std::sscanf(numbers, "%d %d", &level, &money);
        row.level = clamp_level(level);
        row.money = money;
        ++rows;
    }
    dos_close(file.handle);
    return rows;
}

void save_hall_of_fame(int count) {
    if (count < 0) count = 0;
    if (count > kHallOfFameRows) count = kHallOfFameRows;
    std::string text;
    char line[kNumberLineMax + 1];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%.*s", kSurgeonNameMax, g_hall_of_fame[i].name);
        add_scrambled_line(&text, line, kScrambleName);
        std::snprintf(line, sizeof line, "%d %d", g_hall_of_fame[i].level, g_hall_of_fame[i].money);
        add_scrambled_line(&text, line, kScrambleNumbers);
    }
    replace_file(kHallOfFameFile, text);
}

int update_hall_of_fame() {
    int current = g_current_surgeon;
    if (current < 0 || current >= kRegisterSlots || !g_surgeons[current].in_use) return 0;
    SurgeonRecord& surgeon = g_surgeons[current];

    int count = load_hall_of_fame();
    g_hall_of_fame_count = static_cast<int16_t>(count);

    int row = surgeon.hall_of_fame_position;
    if (!holds_row(surgeon, row, count)) {
        row = 0;
        surgeon.hall_of_fame_position = 0;
    }

    if (row > 0) {
        HallOfFameEntry& entry = g_hall_of_fame[row - 1];
        if (surgeon.money <= entry.money) return 0;
        entry.money = surgeon.money;
        entry.level = surgeon.level;
    } else {
        if (count >= kHallOfFameRows) {
            if (surgeon.money <= g_hall_of_fame[kHallOfFameRows - 1].money) return 0;
            int evicted = owner_of_row(kHallOfFameRows, count, current);
            if (evicted >= 0) g_surgeons[evicted].hall_of_fame_position = 0;
            count = kHallOfFameRows;
        } else {
            ++count;
            g_hall_of_fame_count = static_cast<int16_t>(count);
        }
        HallOfFameEntry& entry = g_hall_of_fame[count - 1];
        std::memset(&entry, 0, sizeof entry);
        copy_name(entry.name, sizeof entry.name, surgeon.name);
        entry.money = surgeon.money;
        entry.level = surgeon.level;
        row = count;
        surgeon.hall_of_fame_position = static_cast<int16_t>(row);
    }

    // Up past every richer-than-us row above; equal money never passes.
    while (row > 1 && g_hall_of_fame[row - 2].money < g_hall_of_fame[row - 1].money) {
        int above = owner_of_row(row - 1, count, current);
        HallOfFameEntry moved = g_hall_of_fame[row - 2];
        g_hall_of_fame[row - 2] = g_hall_of_fame[row - 1];
        g_hall_of_fame[row - 1] = moved;
        if (above >= 0) g_surgeons[above].hall_of_fame_position = static_cast<int16_t>(row);
        --row;
        surgeon.hall_of_fame_position = static_cast<int16_t>(row);
    }
    return 1;
}

void export_hall_of_fame() {
    CareerFile in{kHallOfFameFile, dos_open(kHallOfFameFile, kDosRead), 0, 0, {}};
    if (in.handle < 0) career_file_failed(kHallOfFameFile, "cannot be read", errno);
    std::string text;
    char line[kNameLineMax + 1];
    for (int n = 0; read_file_line(&in, line, kNameLineMax); ++n)
        add_scrambled_line(&text, line, n % 2 == 0 ? kScrambleName : kScrambleNumbers);
    dos_close(in.handle);
    replace_file(kExportFile, text);
}
