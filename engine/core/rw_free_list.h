// Named free lists: every fixed-size engine record comes from one. Elements
// are carved from shared 4088-byte heap blocks; a block's last 8 bytes link
// it to the list's previous block. Blocks are freed only when the engine
// closes (RwFreeAllFreeListBlocks).
//
// On this 64-bit host elements are rounded up to a multiple of 8 bytes (so
// records holding pointers stay aligned and a free element can hold its
// link), and 4080 bytes of a block hold elements.
#pragma once

#include <cstdint>

#include "engine/core/rw_list.h"

constexpr uint32_t kRwFreeListBlockBytes = 4088;
constexpr uint32_t kRwFreeListBlockLink = 4080;      // offset of the block link
constexpr uint32_t kRwFreeListMaxElement = kRwFreeListBlockLink;
constexpr uint32_t kRwFreeListAlign = 8;

struct FreeList {
    RwListNode link;         // in the engine-wide list of free lists
    const char* name;        // not copied
    uint32_t element_size;
    uint32_t per_block;
    void* free_chain;        // a free element's first word links the next
    uint32_t in_use;
    uint8_t* block_chain;    // most recent block of this list
    uint32_t block_count;
};

// Null when the size is below 1 or above the largest element, or when the
// record cannot be had (no error recorded).
FreeList* RwCreateFreeList(const char* name, uint32_t element_size);
// An element (contents undefined) or null with error 3.
void* RwAllocFromFreeList(FreeList* list);
// Pushes the element back; nothing when no element is in use.
void RwReturnToFreeList(FreeList* list, void* element);
// Does nothing: blocks are freed when the engine closes.
void RwDestroyFreeList(FreeList* list);
// Every list with nothing in use gives its blocks to the spare pool.
void RwReleaseIdleFreeListBlocks();
// Frees every block, spare block and FreeList record.
void RwFreeAllFreeListBlocks();
uint32_t RwGetFreeListElementSize(const FreeList* list);   // 0 for none
uint32_t RwCountFreeListFree(const FreeList* list);

// Book-keeping counts, for tests and diagnostics.
struct RwFreeListStats {
    uint32_t lists;          // FreeList records
    uint32_t spare_blocks;   // idle blocks in the spare pool
    uint32_t heap_blocks;    // blocks ever taken from the heap since the last free-all
};
RwFreeListStats RwGetFreeListStats();
