// The 24-byte sound-setup record and its file.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kits/sound/sound_kit.h"
#include "platform/dos_files.h"

void snd_encode_setup(const SoundSetup& setup, uint8_t out[kSoundSetupSize]) {
    out[0] = setup.card_id;
    out[1] = setup.mode;
    out[2] = static_cast<uint8_t>(setup.port & 0xFF);
    out[3] = static_cast<uint8_t>(setup.port >> 8);
    out[4] = setup.irq;
    out[5] = setup.dma;
    out[6] = static_cast<uint8_t>(setup.rate & 0xFF);
    out[7] = static_cast<uint8_t>(setup.rate >> 8);
    std::memcpy(out + 8, setup.driver_name, 16);
}

void snd_decode_setup(const uint8_t in[kSoundSetupSize], SoundSetup* setup) {
    setup->card_id = in[0];
    setup->mode = in[1];
    setup->port = static_cast<uint16_t>(in[2] | (in[3] << 8));
    setup->irq = in[4];
    setup->dma = in[5];
    setup->rate = static_cast<uint16_t>(in[6] | (in[7] << 8));
    std::memcpy(setup->driver_name, in + 8, 16);
}

int snd_load_setup(SoundSetup* setup, const char* path) {
    int handle = dos_open(path, kDosRead);
    if (handle < 0) return 1;
    uint8_t bytes[kSoundSetupSize];
    int32_t got = dos_read(handle, bytes, kSoundSetupSize);
    dos_close(handle);
    if (got != kSoundSetupSize) return 1;
    snd_decode_setup(bytes, setup);
    return 0;
}

int snd_save_setup(const SoundSetup* setup, const char* path) {
    std::string host;
    if (!dos_resolve(path, &host)) return 1;
    // Created with owner rwx as the original did; an existing file is not
    // truncated, so bytes past the record stay (the reader takes 24).
    int fd = ::open(host.c_str(), O_WRONLY | O_CREAT, 0700);
    if (fd < 0) return 1;
    uint8_t bytes[kSoundSetupSize];
    snd_encode_setup(*setup, bytes);
    ssize_t put = ::write(fd, bytes, kSoundSetupSize);
    int closed = ::close(fd);
    return (put == kSoundSetupSize && closed == 0) ? 0 : 1;
}
