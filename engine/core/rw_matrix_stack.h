// Matrix stacks: the modelling stack and the transform stack the engine
// keeps (16 entries each), and any stack an application makes. Entries
// above the top keep their matrices for reuse; a full stack grows by half.
#pragma once

#include <cstdint>

#include "engine/core/rw_matrix.h"

struct MatrixStack {
    Matrix** entries;   // heap; entry 0 always exists, empty entries null
    int32_t capacity;
    int32_t top;
};

// The stack module's part of the matrix module open and close.
int32_t RwOpenMatrixStacks();
int32_t RwCloseMatrixStacks();

// Capacity n (at least 1, else error 11); entry 0 a new identity.
MatrixStack* RwCreateMatrixStack(int32_t n);
MatrixStack* RwDestroyMatrixStack(MatrixStack* stack);
// The new top, a copy of the entry below; null with error 3.
Matrix* RwPushMatrixStack(MatrixStack* stack);
// The new top; a pop at 0 stays at 0.
Matrix* RwPopMatrixStack(MatrixStack* stack);
Matrix* RwGetMatrixStackTop(const MatrixStack* stack);
int32_t RwGetMatrixStackDepth(const MatrixStack* stack);
int32_t RwGetMatrixStackCount(const MatrixStack* stack);
// Gives back the matrices kept above the top.
MatrixStack* RwReleaseMatrixStackSpare(MatrixStack* stack);

Matrix* RwPushModellingStack();
Matrix* RwPopModellingStack();
Matrix* RwGetModellingStackTop();
int32_t RwGetModellingStackDepth();
Matrix* RwPushTransformStack();
Matrix* RwPopTransformStack();
Matrix* RwGetTransformStackTop();
