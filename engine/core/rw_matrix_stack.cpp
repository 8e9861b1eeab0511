/*
 * Keeps matrix stacks as records on a free list, each with a heap array of matrix pointers whose
 * filled entries form a prefix from entry 0. A push raises the top and copies the matrix below
 * into the new slot, reusing any matrix left there by an earlier push. A pop only lowers the top.
 * RwOpenMatrixStacks must run first: it makes the free list and the two engine stacks that the
 * wrappers at the end use.
 */
#include "engine/core/rw_matrix_stack.h"

#include <cstdlib>
#include <initializer_list>

#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"

namespace {

constexpr int32_t kEngineStackSize = 16;

FreeList* g_stacks = nullptr;
MatrixStack* g_modelling = nullptr;
MatrixStack* g_transform = nullptr;

}  // namespace

int32_t RwOpenMatrixStacks() {
    // An open that failed part-way left the stacks of the last open behind;
    // their matrices go with the free-list blocks at the next close.
    for (MatrixStack* stack : {g_modelling, g_transform})
        if (stack) std::free(stack->entries);
    g_modelling = g_transform = nullptr;
    g_stacks = RwCreateFreeList("matrixstacklist", sizeof(MatrixStack));
    if (!g_stacks) {
        RwSetLastError(3, sizeof(MatrixStack));
        return 0;
    }
    g_modelling = RwCreateMatrixStack(kEngineStackSize);
    if (!g_modelling) return 0;
    g_transform = RwCreateMatrixStack(kEngineStackSize);
    return g_transform ? 1 : 0;
}

// The stacks go before the free list because destroying a stack hands its record back to that
// list.
int32_t RwCloseMatrixStacks() {
    if (g_transform) RwDestroyMatrixStack(g_transform);
    if (g_modelling) RwDestroyMatrixStack(g_modelling);
    g_transform = g_modelling = nullptr;
    RwDestroyFreeList(g_stacks);
    g_stacks = nullptr;
    return 1;
}

MatrixStack* RwCreateMatrixStack(int32_t n) {
    if (n < 1) {
        RwSetLastError(11);
        return nullptr;
    }
    // With no free list open, this is reported as the same error 3 as a failed allocation.
    auto* stack = g_stacks ? static_cast<MatrixStack*>(RwAllocFromFreeList(g_stacks)) : nullptr;
    if (!stack) {
        RwSetLastError(3, sizeof(MatrixStack));
        return nullptr;
    }
    // calloc leaves every entry above 0 null, which destroy and release rely on to find the end of
    // the filled entries.
    stack->entries = static_cast<Matrix**>(std::calloc(static_cast<size_t>(n), sizeof(Matrix*)));
    if (!stack->entries) {
        RwSetLastError(3, static_cast<size_t>(n) * sizeof(Matrix*));
        RwReturnToFreeList(g_stacks, stack);
        return nullptr;
    }
    stack->capacity = n;
    stack->top = 0;
    stack->entries[0] = RwCreateMatrix();
    if (!stack->entries[0]) {
        std::free(stack->entries);
        RwReturnToFreeList(g_stacks, stack);
        return nullptr;
    }
    return stack;
}

MatrixStack* RwDestroyMatrixStack(MatrixStack* stack) {
    // Stops at the first null entry because the filled entries form a prefix, so matrices kept
    // above the top are freed too.
    for (int32_t i = 0; i < stack->capacity && stack->entries[i]; i++) RwDestroyMatrix(stack->entries[i]);
    std::free(stack->entries);
    stack->entries = nullptr;
    RwReturnToFreeList(g_stacks, stack);
    return stack;
}

Matrix* RwPushMatrixStack(MatrixStack* stack) {
    stack->top++;
    // Example: capacity 16 and top 15 make top 16, so the array grows by 8 to 24 entries.
    if (stack->top >= stack->capacity) {
        // Grow by half, and by one at least, so a stack of 1 can grow too.
        int32_t grow = stack->capacity / 2 > 0 ? stack->capacity / 2 : 1;
        int32_t capacity = stack->capacity + grow;
        size_t bytes = static_cast<size_t>(capacity) * sizeof(Matrix*);
        auto* entries = static_cast<Matrix**>(std::realloc(stack->entries, bytes));
        // On failure realloc leaves the old array in place, so only the top needs undoing.
        if (!entries) {
            stack->top--;
            RwSetLastError(3, bytes);
            return nullptr;
        }
        // realloc does not zero the new slots; nulling them keeps the prefix rule.
        for (int32_t i = stack->capacity; i < capacity; i++) entries[i] = nullptr;
        stack->entries = entries;
        stack->capacity = capacity;
    }
    Matrix* below = stack->entries[stack->top - 1];
    // A matrix left above the top by an earlier pop is reused instead of allocating a new one.
    if (Matrix* m = stack->entries[stack->top]) {
        RwCopyMatrixFast(below, m);
        return m;
    }
    Matrix* m = RwDuplicateMatrix(below);
    if (!m) {
        stack->top--;
        return nullptr;
    }
    stack->entries[stack->top] = m;
    return m;
}

Matrix* RwPopMatrixStack(MatrixStack* stack) {
    if (stack->top > 0) stack->top--;
    return stack->entries[stack->top];
}

Matrix* RwGetMatrixStackTop(const MatrixStack* stack) { return stack->entries[stack->top]; }
int32_t RwGetMatrixStackDepth(const MatrixStack* stack) { return stack->top; }
// Entry 0 counts, so a stack at depth 0 holds one matrix.
int32_t RwGetMatrixStackCount(const MatrixStack* stack) { return stack->top + 1; }

MatrixStack* RwReleaseMatrixStackSpare(MatrixStack* stack) {
    // Frees from just above the top up to the first null, so the filled entries still form a
    // prefix.
    for (int32_t i = stack->top + 1; i < stack->capacity && stack->entries[i]; i++) {
        RwDestroyMatrix(stack->entries[i]);
        stack->entries[i] = nullptr;
    }
    return stack;
}

// These act on the engine stacks made by RwOpenMatrixStacks and need that open to have succeeded.
Matrix* RwPushModellingStack() { return RwPushMatrixStack(g_modelling); }
Matrix* RwPopModellingStack() { return RwPopMatrixStack(g_modelling); }
Matrix* RwGetModellingStackTop() { return RwGetMatrixStackTop(g_modelling); }
int32_t RwGetModellingStackDepth() { return RwGetMatrixStackDepth(g_modelling); }
Matrix* RwPushTransformStack() { return RwPushMatrixStack(g_transform); }
Matrix* RwPopTransformStack() { return RwPopMatrixStack(g_transform); }
Matrix* RwGetTransformStackTop() { return RwGetMatrixStackTop(g_transform); }
