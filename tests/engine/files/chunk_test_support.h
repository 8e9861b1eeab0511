// Helpers of the chunk-file tests: an engine on the null device with a small
// texture size, memory streams in and out, and a byte builder for chunk
// files made by hand.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/files/rw_chunk.h"
#include "engine/files/rw_stream.h"
#include "tests/engine/core/engine_test_support.h"

// Big-endian words and chunks, built by hand.
class ChunkBytes {
public:
    ChunkBytes& word(uint32_t w) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
        return *this;
    }
    ChunkBytes& words(std::initializer_list<uint32_t> ws) {
        for (uint32_t w : ws) word(w);
        return *this;
    }
    ChunkBytes& real(float f) { return word(std::bit_cast<uint32_t>(f)); }
    ChunkBytes& reals(std::initializer_list<float> fs) {
        for (float f : fs) real(f);
        return *this;
    }
    ChunkBytes& raw(const std::vector<uint8_t>& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    ChunkBytes& chunk(uint32_t id, const ChunkBytes& body) { return word(id).word(static_cast<uint32_t>(body.bytes.size())).raw(body.bytes); }
    ChunkBytes& strt(std::initializer_list<uint32_t> ws) { return chunk(kRwChunkSTRT, ChunkBytes().words(ws)); }
    ChunkBytes& text(const std::string& s) {
        ChunkBytes body;
        if (!s.empty()) {
            body.bytes.assign(s.begin(), s.end());
            do body.bytes.push_back(0);
            while (body.bytes.size() % 4);
        }
        return chunk(kRwChunkSTNG, body);
    }
    std::vector<uint8_t> bytes;
};

// An engine on the null device whose textures are 4 x 4 texels a frame.
class ChunkEngineTest : public EngineTest {
protected:
    static constexpr int32_t kTextureSize = 4;

    void SetUp() override {
        EngineTest::SetUp();
        open_null_engine();
        g_rw_engine->device.textureWidth = kTextureSize;
        g_rw_engine->device.textureHeight = kTextureSize;
    }

    // Everything one call writes into a fresh memory stream.
    template <typename Write>
    static std::vector<uint8_t> written(Write write) {
        Stream* s = RwOpenStream(kRwStreamMemory, kRwStreamWrite, nullptr);
        EXPECT_NE(s, nullptr);
        write(s);
        StreamBlock block{};
        EXPECT_EQ(RwCloseStream(s, &block), 1);
        std::vector<uint8_t> out(block.data, block.data + block.size);
        std::free(block.data);
        return out;
    }

    static std::vector<uint8_t> write_chunk(uint32_t id, const void* object, int32_t flags) {
        return written([&](Stream* s) { EXPECT_EQ(RwWriteChunk(s, id, object, flags), 1) << RwPeekLastError(); });
    }

    // A reading stream over bytes the test keeps alive.
    struct Reader {
        explicit Reader(const std::vector<uint8_t>& bytes)
            : block{const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())},
              stream(RwOpenStream(kRwStreamMemory, kRwStreamRead, &block)) {}
        ~Reader() { RwCloseStream(stream, nullptr); }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        StreamBlock block;
        Stream* stream;
    };

    // Finds and reads the first chunk of the id.
    static int32_t read_first(const std::vector<uint8_t>& bytes, uint32_t id, void* out, int32_t argument) {
        Reader r(bytes);
        return RwFindChunk(r.stream, id) && RwReadChunk(r.stream, id, out, argument);
    }
};
