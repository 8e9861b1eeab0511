// The DSM music module reader: a RIFF file of form "DSMF" whose chunks
// are one "SONG" header, "INST" samples and "PATT" pattern blocks. Errors
// go to the sound kit's error code (1 bad format, 2 open, 3 read or seek,
// 4 memory, 5 the card did not take a sample); nothing is left allocated.
//
// Every chunk is read within its own bounds and reading goes on from the
// chunk's end, whatever its body held.
#pragma once

#include <cstdint>

#include "kits/sound/sound_module.h"

constexpr uint32_t kDsmSongSize = 192;
constexpr uint32_t kDsmSampleHeaderSize = 64;

// From a DOS file handle of a file of `size` bytes, positioned at its start.
DsmModule* dsm_read(int handle, int64_t size);
// Opens, reads and closes a DOS path.
DsmModule* dsm_load(const char* path);

// One "INST" body at the handle's position; the handle is left anywhere in
// the body.
DsmSample* dsm_read_sample(int handle, uint32_t chunk_length);
// One "PATT" body.
DsmPattern* dsm_read_pattern(int handle, uint32_t chunk_length);

void dsm_free_sample(DsmSample* sample);
void dsm_free_pattern(DsmPattern* pattern);
// Frees every sample and pattern in the tables, the tables and the module
// (the kit's snd_free_module stops it first when it plays).
void dsm_free_module(DsmModule* module);
