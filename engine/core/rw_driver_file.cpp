/*
 * Finds, lists and loads device driver files along a search path built from RWDEVICEPATH, the
 * current directory and PATH. for_each_element walks that path and gives each element with a
 * trailing backslash, both for the listing and for loading a relative name. A load reads the whole
 * file, opens an ELF file with dlopen on its host path, and hands any other file to the LX loader.
 * RwDriverFile records which kind was loaded, and entry lookup, image dropping and unloading act
 * on that kind.
 */
#include "engine/core/rw_driver_file.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/rw_lx_loader.h"
#include "engine/files/rw_file_path.h"
#include "platform/dos_files.h"

namespace {

constexpr size_t kElementMax = 1023;

// Appends text and tail together or not at all, and the strict < keeps room for the terminator:
// with size 16, 3 characters held and 12 to add, it fits.
void append_if_fits(char* out, size_t size, const char* text, const char* tail) {
    size_t have = std::strlen(out);
    size_t add = std::strlen(text) + std::strlen(tail);
    if (have + add < size) {
        std::strcat(out, text);
        std::strcat(out, tail);
    }
}

// Calls fn with each non-empty element of the search path, cut to 1023
// characters, until it returns true.
template <typename Fn>
bool for_each_element(Fn fn) {
    char path[kRwDriverPathMax];
    RwBuildDriverSearchPath(path, sizeof path);
    for (const char* p = path; *p;) {
        size_t len = std::strcspn(p, ";");
        // Empty elements, as between ";;", are skipped.
        if (len > 0) {
            std::string element(p, len > kElementMax ? kElementMax : len);
            if (element.back() != '\\') element += '\\';
            if (fn(element)) return true;
        }
        p += len;
        if (*p == ';') p++;
    }
    return false;
}

bool read_whole(const char* dos_name, uint8_t** data, size_t* size) {
    FILE* f = dos_fopen(dos_name, "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long length = ok ? std::ftell(f) : -1;
    ok = length >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    // An empty file still gets a one-byte buffer, so success never returns a null buffer; size is
    // then 0.
    uint8_t* buffer = ok ? static_cast<uint8_t*>(std::malloc(length > 0 ? static_cast<size_t>(length) : 1)) : nullptr;
    if (buffer && length > 0 && std::fread(buffer, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
        std::free(buffer);
        buffer = nullptr;
    }
    std::fclose(f);
    if (!buffer) return false;
    *data = buffer;
    *size = static_cast<size_t>(length);
    return true;
}

bool is_elf(const uint8_t* data, size_t size) {
    return size >= 4 && data[0] == 0x7f && data[1] == 'E' && data[2] == 'L' && data[3] == 'F';
}

}  // namespace

char* RwBuildDriverSearchPath(char* out, size_t size) {
    if (size == 0) return out;
    out[0] = '\0';
    if (const char* device_path = std::getenv("RWDEVICEPATH")) append_if_fits(out, size, device_path, ";");
    // "." places the current directory between the two variables.
    if (size - std::strlen(out) >= 4) std::strcat(out, ".;");
    if (const char* path = std::getenv("PATH")) append_if_fits(out, size, path, ";");
    return out;
}

char* RwListDrivers() {
    std::string list;
    bool any = false;
    for_each_element([&](const std::string& element) {
        std::string pattern = element + "REZ*.rwd";
        DosFindData find;
        // The lambda returns false, so every element is searched, and a name found in two elements
        // is listed twice.
        for (int r = dos_find_first(pattern.c_str(), 0, &find); r == 0; r = dos_find_next(&find)) {
            // The name ends at the first space or dot, so "REZVGA.RWD" gives "REZVGA".
            std::string name = find.name.substr(0, find.name.find_first_of(" ."));
            if (any) list += ';';
            list += name;
            any = true;
        }
        // The search is closed after every element, including when the first find fails.
        dos_find_close(&find);
        return false;
    });
    if (!any) return nullptr;
    // The caller frees this text with free.
    char* text = static_cast<char*>(std::malloc(list.size() + 1));
    if (text) std::memcpy(text, list.c_str(), list.size() + 1);
    return text;
}

RwDriverFile* RwLoadDriver(const char* name) {
    if (!name) return nullptr;
    std::string file;
    if (RwIsAbsolutePath(name)) {
        file = name;
        size_t slash = file.find_last_of('\\');
        // The extension test looks only past the last backslash, so "C:\DRV.X\REZVGA" still gets
        // ".rwd" added.
        if (file.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) file += ".rwd";
        if (RwCheckFileAccess(file.c_str(), 4) != 0) return nullptr;
    } else {
        // The first element that holds an accessible name + ".rwd" is used.
        bool found = for_each_element([&](const std::string& element) {
            std::string candidate = element + name + ".rwd";
            if (RwCheckFileAccess(candidate.c_str(), 4) != 0) return false;
            file = candidate;
            return true;
        });
        if (!found) return nullptr;
    }
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!read_whole(file.c_str(), &data, &size)) return nullptr;
    auto* driver = static_cast<RwDriverFile*>(std::calloc(1, sizeof(RwDriverFile)));
    if (!driver) {
        std::free(data);
        return nullptr;
    }
    // For a host driver, the bytes are read only to test the ELF magic; dlopen maps the file
    // itself from its host path, and RTLD_NOW makes an unresolved symbol fail the load here.
    if (is_elf(data, size)) {
        std::free(data);
        std::string host;
        if (dos_resolve(file.c_str(), &host)) driver->native = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!driver->native) {
            std::free(driver);
            return nullptr;
        }
        return driver;
    }
    driver->lx = RwLxLoad(data, size);
    if (!driver->lx) {
        std::free(driver);
        return nullptr;
    }
    return driver;
}

void* RwFindDriverEntry(RwDriverFile* driver, const char* name) {
    if (!driver) return nullptr;
    if (driver->native) {
        // When the plain name is missing, the name with a trailing underscore is tried.
        if (void* entry = dlsym(driver->native, name)) return entry;
        std::string longer = std::string(name) + "_";
        return dlsym(driver->native, longer.c_str());
    }
    return driver->lx ? RwLxFindExport(driver->lx, name) : nullptr;
}

bool RwDriverIsNative(const RwDriverFile* driver) { return driver && driver->native; }

int32_t RwDropDriverImage(RwDriverFile* driver) {
    // Only an LX driver has an image to drop; the result is 1 in every case.
    if (driver && driver->lx) RwLxDropImage(driver->lx);
    return 1;
}

int32_t RwUnloadDriver(RwDriverFile* driver) {
    if (!driver) return 1;
    if (driver->native) dlclose(driver->native);
    RwLxUnload(driver->lx);
    std::free(driver);
    return 1;
}
