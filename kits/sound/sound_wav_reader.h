// WAV effects: PCM, 8- or 16-bit, mono or stereo, any rate. Chunks other
// than "fmt " and "data" are skipped; everything is bounded by the file's
// length (a "data" chunk that claims more than the file holds is taken as
// far as the file goes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kits/sound/sound_module.h"

// Builds a sample (not yet uploaded) from a whole file's bytes; none with
// the kit's error code set (1 bad format, 4 memory).
DsmSample* wav_parse(const uint8_t* bytes, size_t size, const char* file_name);
// Reads a DOS path whole and parses it (2 open, 3 read errors).
DsmSample* wav_load(const char* path);
