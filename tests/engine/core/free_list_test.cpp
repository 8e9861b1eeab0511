/*
 * Tests the free-list allocator: checking and rounding of element sizes, carving blocks into
 * elements, reuse of returned elements, moving idle blocks to a spare pool that any list can carve
 * again, and the intrusive RwList. Each FreeListTest ends by freeing every free-list block, so the
 * block counts in the next test start from zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "engine/core/rw_free_list.h"
#include "engine/core/rw_list.h"
#include "tests/engine/core/engine_test_support.h"

namespace {

class FreeListTest : public ::testing::Test {
protected:
    void TearDown() override { RwFreeAllFreeListBlocks(); }
};

TEST_F(FreeListTest, SizesAreCheckedAndAligned) {
    // Zero bytes and sizes above kRwFreeListMaxElement are refused.
    EXPECT_EQ(RwCreateFreeList("x", 0), nullptr);
    EXPECT_EQ(RwCreateFreeList("x", kRwFreeListMaxElement + 1), nullptr);
    FreeList* small = RwCreateFreeList("x", 2);
    ASSERT_NE(small, nullptr);
    // Sizes round up to a multiple of 8: 2 gives 8, and 13 gives 16 below.
    EXPECT_EQ(RwGetFreeListElementSize(small), 8u);
    // A block holds 510 elements of 8 bytes.
    EXPECT_EQ(small->per_block, 510u);
    EXPECT_EQ(RwGetFreeListElementSize(RwCreateFreeList("y", 13)), 16u);
    EXPECT_EQ(RwGetFreeListElementSize(nullptr), 0u);
}

TEST_F(FreeListTest, CarvesBlocksAndReusesReturnedElements) {
    FreeList* list = RwCreateFreeList("big", 2043);   // one element a block
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->per_block, 1u);
    std::set<void*> seen;
    for (int i = 0; i < 3; i++) {
        void* e = RwAllocFromFreeList(list);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(seen.insert(e).second);
        EXPECT_EQ(list->block_count, static_cast<uint32_t>(i + 1));
    }
    EXPECT_EQ(RwGetFreeListStats().heap_blocks, 3u);

    FreeList* words = RwCreateFreeList("words", 16);
    void* a = RwAllocFromFreeList(words);
    // A single allocation carves a whole block, leaving per_block - 1 elements free.
    EXPECT_EQ(RwCountFreeListFree(words), words->per_block - 1);
    RwReturnToFreeList(words, a);
    EXPECT_EQ(words->in_use, 0u);
    // The element returned last is the first handed out again.
    EXPECT_EQ(RwAllocFromFreeList(words), a);
    RwReturnToFreeList(words, a);
    // Nothing in use: a further return changes nothing.
    RwReturnToFreeList(words, a);
    EXPECT_EQ(words->in_use, 0u);
    EXPECT_EQ(RwCountFreeListFree(words), words->per_block);
}

TEST_F(FreeListTest, IdleBlocksGoToTheSparePoolAndAreCarvedAgain) {
    FreeList* first = RwCreateFreeList("first", 64);
    void* e = RwAllocFromFreeList(first);
    RwReturnToFreeList(first, e);
    // A block with nothing in use leaves its list for the spare pool, taking its free elements
    // with it.
    RwReleaseIdleFreeListBlocks();
    EXPECT_EQ(RwGetFreeListStats().spare_blocks, 1u);
    EXPECT_EQ(first->block_count, 0u);
    EXPECT_EQ(RwCountFreeListFree(first), 0u);
    FreeList* second = RwCreateFreeList("second", 200);
    void* reused = RwAllocFromFreeList(second);
    EXPECT_EQ(reused, e);   // the same block, carved for another size
    EXPECT_EQ(RwGetFreeListStats().spare_blocks, 0u);
    EXPECT_EQ(RwGetFreeListStats().heap_blocks, 1u);
    // Writing all 200 bytes shows that the reused block holds the larger element.
    std::memset(reused, 0xab, 200);
}

TEST_F(FreeListTest, ElementsHoldTheirWholeSize) {
    FreeList* list = RwCreateFreeList("fill", 24);
    std::vector<uint8_t*> all;
    // Allocating 2 * per_block + 1 elements needs three blocks; the distinct fill value of each
    // element shows that no two elements overlap.
    for (uint32_t i = 0; i < list->per_block * 2 + 1; i++) {
        auto* e = static_cast<uint8_t*>(RwAllocFromFreeList(list));
        std::memset(e, static_cast<int>(i), 24);
        all.push_back(e);
    }
    for (uint32_t i = 0; i < all.size(); i++)
        for (int b = 0; b < 24; b++) ASSERT_EQ(all[i][b], static_cast<uint8_t>(i));
    EXPECT_EQ(list->block_count, 3u);
}

struct Node {
    // The link is embedded in the node, so the list stores pointers to the link fields.
    RwListNode link;
    int value;
};

TEST(ListTest, KeepsHeadTailAndCount) {
    Node n[4] = {{{}, 0}, {{}, 1}, {{}, 2}, {{}, 3}};
    RwList list, other;
    RwListAppend(&list, &n[1].link);
    RwListPush(&list, &n[0].link);
    RwListInsertAfter(&list, &n[1].link, &n[2].link);   // after the tail appends
    EXPECT_EQ(list.tail, &n[2].link);
    EXPECT_EQ(list.count, 3u);
    RwListAppend(&other, &n[3].link);
    // Joining moves other's nodes after the tail and leaves other empty.
    RwListJoin(&list, &other);
    EXPECT_EQ(other.count, 0u);
    EXPECT_EQ(list.tail, &n[3].link);
    EXPECT_EQ(RwListRemoveAfter(&list, &n[3].link), &n[0].link);   // given the tail: the head
    EXPECT_EQ(RwListRemoveAfter(&list, &n[2].link), &n[3].link);
    EXPECT_EQ(list.tail, &n[2].link);
    EXPECT_EQ(RwListPop(&list), &n[1].link);
    EXPECT_EQ(RwListPop(&list), &n[2].link);
    // Popping the last node clears the tail.
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(RwListPop(&list), nullptr);
    EXPECT_EQ(list.count, 0u);
}

}  // namespace
