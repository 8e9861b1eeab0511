#include "platform/audio_output.h"

#include <SDL.h>
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/held_stderr.h"
#include "platform/test_mode.h"
#include "platform/test_output.h"

namespace {

AudioSink g_sink = kAudioNowhere;
AudioFormat g_format{};
SDL_AudioDeviceID g_device = 0;
FILE* g_capture = nullptr;
uint32_t g_capture_bytes = 0;

void put_u16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put_u32(uint8_t* p, uint32_t v) {
    put_u16(p, v & 0xFFFF);
    put_u16(p + 2, v >> 16);
}

constexpr const char* kWhat = "audio capture";
std::string g_capture_path;

// A capture that can take no more is closed where it stands and reported
// (the run's exit code says so too); what it holds is still a whole WAV
// file of the sound up to there, as far as the disk took it.
void cut_capture_short(const char* reason) {
    char text[200];
    std::snprintf(text, sizeof text, "cut short after %u bytes of sound: %s", g_capture_bytes, reason);
    std::fclose(g_capture);
    g_capture = nullptr;
    test_output_failed(kWhat, g_capture_path.c_str(), text);
}

void write_capture_header() {
    if (g_capture == nullptr) return;
    uint8_t h[44];
    uint32_t block = static_cast<uint32_t>(g_format.channels * g_format.bits / 8);
    std::memcpy(h, "RIFF", 4);
    put_u32(h + 4, 36 + g_capture_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_u32(h + 16, 16);
    put_u16(h + 20, 1);
    put_u16(h + 22, static_cast<uint32_t>(g_format.channels));
    put_u32(h + 24, static_cast<uint32_t>(g_format.rate));
    put_u32(h + 28, static_cast<uint32_t>(g_format.rate) * block);
    put_u16(h + 32, block);
    put_u16(h + 34, static_cast<uint32_t>(g_format.bits));
    std::memcpy(h + 36, "data", 4);
    put_u32(h + 40, g_capture_bytes);
    errno = 0;
    if (std::fseek(g_capture, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, g_capture) != sizeof h ||
        std::fseek(g_capture, 0, SEEK_END) != 0)
        cut_capture_short(errno != 0 ? std::strerror(errno) : "a write failed");
}

bool g_warned_no_device = false;

int open_device() {
    // The back ends SDL tries each report their failure; kept back unless
    // a device opens after all.
    HeldStderr probing;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return -1;
    SDL_AudioSpec want{};
    want.freq = g_format.rate;
    want.format = g_format.bits == 16 ? AUDIO_S16LSB : AUDIO_U8;
    want.channels = static_cast<Uint8>(g_format.channels);
    want.samples = 1024;
    want.callback = nullptr;  // fed by queueing from the poll
    SDL_AudioSpec have{};
    // The format is fixed: SDL converts to whatever the host device takes.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (g_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    probing.show();
    SDL_PauseAudioDevice(g_device, 0);
    return 0;
}

}  // namespace

int audio_open(const AudioFormat& format, bool silent) {
    audio_close();
    g_format = format;
    if (silent) return 0;
    if (test_mode_enabled()) {
        const char* path = std::getenv("DALVEK_AUDIO_CAPTURE");
        if (!path || !*path) return 0;
        // Only a plain file: the header is written again over its start,
        // and a FIFO would block the game once nobody read it.
        g_capture = test_output_open(kWhat, path);
        if (!g_capture) return -1;
        g_capture_path = path;
        g_capture_bytes = 0;
        write_capture_header();
        g_sink = kAudioCapture;
        return 0;
    }
    // The card is ours: a host without an audio device still has it, and
    // it plays into nothing.
    if (open_device() != 0) {
        if (!g_warned_no_device)
            std::fprintf(stderr, "%s: no audio device (%s); the sound card plays silently\n",
                         program_invocation_short_name, SDL_GetError());
        g_warned_no_device = true;
        return 0;
    }
    g_sink = kAudioDevice;
    return 0;
}

void audio_close() {
    if (g_sink == kAudioDevice) {
        SDL_CloseAudioDevice(g_device);
        g_device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (g_sink == kAudioCapture && g_capture != nullptr) {
        write_capture_header();
        if (g_capture != nullptr) test_output_close(g_capture, kWhat, g_capture_path.c_str());
        g_capture = nullptr;
    }
    g_sink = kAudioNowhere;
}

AudioSink audio_sink() { return g_sink; }

uint32_t audio_queued_frames() {
    if (g_sink != kAudioDevice) return 0;
    uint32_t frame = static_cast<uint32_t>(g_format.channels * g_format.bits / 8);
    return SDL_GetQueuedAudioSize(g_device) / frame;
}

void audio_write(const uint8_t* bytes, size_t count) {
    if (count == 0) return;
    if (g_sink == kAudioDevice) {
        SDL_QueueAudio(g_device, bytes, static_cast<Uint32>(count));
    } else if (g_sink == kAudioCapture && g_capture != nullptr) {
        // A WAV file holds at most 4 GiB of data; past that the capture stops.
        if (count > 0xFFFFFFF0u - g_capture_bytes) {
            cut_capture_short("a WAV file holds no more");
            return;
        }
        errno = 0;
        if (std::fwrite(bytes, 1, count, g_capture) != count) {
            cut_capture_short(errno != 0 ? std::strerror(errno) : "a write failed");
            return;
        }
        g_capture_bytes += static_cast<uint32_t>(count);
        write_capture_header();
    }
}
