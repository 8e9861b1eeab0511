// Reading scenes, cameras and lights.
#include "engine/core/rw_error.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_chunk_body.h"

bool RwReadOtherChunkBody(uint32_t, ChunkBody&, void*, int32_t) {
    RwSetLastError(49);
    return false;
}

void RwDiscardReadObject(uint32_t, void*) {}
