/*
 * Hands out fixed-size elements from free chains carved out of 4088-byte blocks. When a list's
 * chain is empty, an allocation takes a block from the global spare pool or the heap. It links
 * that block onto the list's block chain through its last 8 bytes and threads all the block's
 * elements into the free chain through their first word. Returned elements go back on that chain;
 * a list's blocks pass to the spare pool only when nothing of it is in use, and go back to the
 * heap only when everything is freed.
 */
#include "engine/core/rw_free_list.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/rw_error.h"

namespace {

RwList g_lists;
uint8_t* g_spare = nullptr;      // idle blocks linked through their first word
uint32_t g_spare_count = 0;
// Only heap allocations count; reusing a spare block adds nothing.
uint32_t g_heap_blocks = 0;

// The link word sits at offset 4080, past every element, since per_block x element_size never
// exceeds 4080.
uint8_t*& block_link(uint8_t* block) {
    return *reinterpret_cast<uint8_t**>(block + kRwFreeListBlockLink);
}

void*& element_link(void* element) { return *static_cast<void**>(element); }

// Valid because link is FreeList's first member.
FreeList* list_of(RwListNode* node) { return reinterpret_cast<FreeList*>(node); }

}  // namespace

FreeList* RwCreateFreeList(const char* name, uint32_t element_size) {
    if (element_size < 1 || element_size > kRwFreeListMaxElement) return nullptr;
    // Rounds up to a multiple of 8: 12 becomes 16, so 4080 / 16 = 255 elements fit a block.
    element_size = (element_size + kRwFreeListAlign - 1) & ~(kRwFreeListAlign - 1);
    auto* list = static_cast<FreeList*>(std::malloc(sizeof(FreeList)));
    if (!list) return nullptr;
    list->name = name;
    list->element_size = element_size;
    list->per_block = kRwFreeListBlockLink / element_size;
    list->free_chain = nullptr;
    list->in_use = 0;
    list->block_chain = nullptr;
    list->block_count = 0;
    RwListAppend(&g_lists, &list->link);
    return list;
}

void* RwAllocFromFreeList(FreeList* list) {
    if (!list->free_chain) {
        uint8_t* block;
        if (g_spare) {
            block = g_spare;
            // A spare block's pool link is in its first word and must be read before the elements
            // overwrite it.
            g_spare = *reinterpret_cast<uint8_t**>(block);
            g_spare_count--;
        } else {
            block = static_cast<uint8_t*>(std::malloc(kRwFreeListBlockBytes));
            if (!block) {
                RwSetLastError(3, kRwFreeListBlockBytes);
                return nullptr;
            }
            g_heap_blocks++;
        }
        block_link(block) = list->block_chain;
        list->block_chain = block;
        list->block_count++;
        // Links elements in address order with the last one null, so allocations start at the
        // block's beginning.
        for (uint32_t k = 0; k < list->per_block; k++) {
            void* element = block + k * list->element_size;
            element_link(element) = k + 1 < list->per_block ? block + (k + 1) * list->element_size : nullptr;
        }
        list->free_chain = block;
    }
    void* element = list->free_chain;
    list->free_chain = element_link(element);
    list->in_use++;
    return element;
}

void RwReturnToFreeList(FreeList* list, void* element) {
    if (list->in_use == 0) return;
    element_link(element) = list->free_chain;
    list->free_chain = element;
    list->in_use--;
}

void RwDestroyFreeList(FreeList*) {}

void RwReleaseIdleFreeListBlocks() {
    for (RwListNode* node = g_lists.head; node; node = node->next) {
        FreeList* list = list_of(node);
        // A list with any element in use keeps all its blocks, since any of them may hold a live
        // element; an idle list's record stays registered.
        if (list->in_use != 0) continue;
        while (list->block_chain) {
            uint8_t* block = list->block_chain;
            list->block_chain = block_link(block);
            *reinterpret_cast<uint8_t**>(block) = g_spare;
            g_spare = block;
            g_spare_count++;
        }
        list->block_count = 0;
        list->free_chain = nullptr;
    }
}

void RwFreeAllFreeListBlocks() {
    // Every FreeList record is freed as well, so list pointers held by modules are invalid
    // afterwards.
    while (RwListNode* node = RwListPop(&g_lists)) {
        FreeList* list = list_of(node);
        while (list->block_chain) {
            uint8_t* block = list->block_chain;
            list->block_chain = block_link(block);
            std::free(block);
        }
        std::free(list);
    }
    while (g_spare) {
        uint8_t* block = g_spare;
        g_spare = *reinterpret_cast<uint8_t**>(block);
        std::free(block);
    }
    g_spare_count = 0;
    g_heap_blocks = 0;
}

uint32_t RwGetFreeListElementSize(const FreeList* list) { return list ? list->element_size : 0; }

uint32_t RwCountFreeListFree(const FreeList* list) {
    uint32_t n = 0;
    // Counts by walking the chain, so the cost grows with the number free.
    for (void* e = list->free_chain; e; e = element_link(e)) n++;
    return n;
}

RwFreeListStats RwGetFreeListStats() { return {g_lists.count, g_spare_count, g_heap_blocks}; }
