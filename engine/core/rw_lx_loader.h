// The loader of DOS drivers: 32-bit LX libraries behind a DOS stub. It
// places the objects in one heap block, applies the fixups (imports
// resolved by name against the functions the engine offers drivers), and
// finds exports by name. Everything read from the file is bounds-checked;
// a file that does not fit fails the load.
//
// Fixup values are 32-bit words: on this 64-bit host they hold the low 32
// bits of the addresses. The code cannot run here in any case.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kLxMaxObjects = 32;

struct LxModule {
    uint8_t* image;                   // the whole file; dropped after binding
    size_t image_size;
    size_t header;                    // offset of the LX header in the image
    uint8_t* objects;                 // all objects, in object order
    size_t objects_size;
    uint8_t* object_base[kLxMaxObjects];
    size_t object_size[kLxMaxObjects];
    uint8_t** pages;                  // where each module page was placed
    uint32_t page_count;
};

// Takes the file's bytes (malloc'd; owned by the module from now on, freed
// on failure). Null when the file is not an LX library or cannot be placed.
LxModule* RwLxLoad(uint8_t* image, size_t size);
// The address of an export, or null; tries name, then name + "_". Needs
// the file image (before RwLxDropImage).
void* RwLxFindExport(const LxModule* module, const char* name);
void RwLxDropImage(LxModule* module);
void RwLxUnload(LxModule* module);

// The functions the engine offers drivers, by import name; null ends it.
struct LxExport {
    const char* name;
    const void* address;
};
const LxExport* RwLxExportTable();
