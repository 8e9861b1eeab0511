// Where mixed sound goes: the host's audio device (SDL), a capture file in
// test mode, or nowhere.
//
// In test mode no device is opened. DALVEK_AUDIO_CAPTURE=<host file> makes
// the output a PCM WAV file in the card's format, holding every frame mixed
// from the kit's start to its shutdown; its header is kept up to date after
// every write, so the file is whole even if the program dies. Only a plain
// file is taken; a capture that cannot be opened or written whole is
// reported, naming the file (test_output.h).
#pragma once

#include <cstddef>
#include <cstdint>

struct AudioFormat {
    int rate;      // Hz
    int channels;  // 1 or 2
    int bits;      // 8 (unsigned) or 16 (signed)
};

enum AudioSink { kAudioNowhere, kAudioDevice, kAudioCapture };

// Opens the output for a card (silent: no output wanted, card 0). 0, or -1
// when the capture file cannot be opened (reported on stderr). A host audio device that cannot
// be opened leaves the output nowhere, after one warning on stderr a run.
int audio_open(const AudioFormat& format, bool silent);
void audio_close();
AudioSink audio_sink();
// Frames handed to the device and not yet played (0 for other sinks).
uint32_t audio_queued_frames();
// Hands whole frames on; the device copies them.
void audio_write(const uint8_t* bytes, size_t count);
