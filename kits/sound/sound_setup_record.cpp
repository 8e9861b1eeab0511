// The 24-byte sound-setup record and its file.
#include <cstring>
#include <vector>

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
    std::vector<uint8_t> bytes(kSoundSetupSize);
    snd_encode_setup(*setup, bytes.data());
    // An existing file is written over, not cut, as the original did: the
    // bytes past the record stay (the reader takes 24). The file is
    // replaced whole, so a crash never leaves a record half written.
    int old = dos_open(path, kDosRead);
    if (old >= 0) {
        bool read = dos_seek(old, kSoundSetupSize, kDosSeekSet) == kSoundSetupSize;
        uint8_t chunk[4096];
        int32_t got = 0;
        while (read && (got = dos_read(old, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        dos_close(old);
        if (!read || got < 0) return 1;
    }
    // A new file gets owner read, write and execute permission.
    return dos_replace_file(path, bytes.data(), static_cast<uint32_t>(bytes.size()), 0700) == 0 ? 0 : 1;
}
