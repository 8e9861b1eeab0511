// Textures over rasters (an animated texture is a vertical strip of frames
// of the device's texture size) and the stack of texture dictionaries that
// hold them by name.
#pragma once

#include <cstdint>

struct Raster;
struct TextureDictionary;

struct Texture {
    TextureDictionary* dictionary;   // none while in no dictionary
    uint8_t* frame_pixels;           // first pixel of the current frame
    int32_t frame_count;             // raster height / textureHeight
    int32_t frame;
    int32_t frame_step;
    Raster* raster;                  // owned; its owner points back here
    void* user_data;
};

struct TextureDictionaryEntry {
    char* name;                      // the dictionary's own copy, or none
    Texture* texture;
};

struct TextureDictionary {
    TextureDictionaryEntry* entries; // in order of entry
    int32_t capacity;
    int32_t count;
};

// Longest base name a lookup forms; longer ones are cut.
constexpr int kRwTextureNameBytes = 128;

int32_t RwOpenTextureModule();
int32_t RwCloseTextureModule();

Texture* RwCreateTexture();
Texture* RwCreateTextureFromRaster(Raster* raster);
// Reads the image along the shape path with the current load flags; the
// texture is in no dictionary.
Texture* RwCreateTextureFromFile(const char* name);
Texture* RwSetTextureRaster(Texture* texture, Raster* raster);
Raster* RwGetTextureRaster(const Texture* texture);
int32_t RwGetTextureFrame(const Texture* texture);        // -1 for none
int32_t RwGetTextureFrameCount(const Texture* texture);   // -1 for none
int32_t RwGetTextureFrameStep(const Texture* texture);
void* RwGetTextureUserData(const Texture* texture);
Texture* RwSetTextureUserData(Texture* texture, void* data);
// Position of the texture's entry in its dictionary, -1 when not listed.
int32_t RwGetTextureDictionaryIndex(const Texture* texture);
Texture* RwSetTextureFrame(Texture* texture, int32_t frame);
Texture* RwAdvanceTextureFrame(Texture* texture);
Texture* RwSetTextureFrameStep(Texture* texture, int32_t step);
// 1, or 0 when its dictionary did not list it or the raster would not go;
// the texture is gone either way.
int32_t RwDestroyTexture(Texture* texture);
// Clears every texel (all frames) whose mask texel is dark.
Texture* RwMaskTexture(Texture* texture, const Raster* mask);

// The dictionary stack; index 0 is the bottom, never popped.
int32_t RwPushTextureDictionary();
int32_t RwPopTextureDictionary();
TextureDictionary* RwGetTopTextureDictionary();
int32_t RwGetTextureDictionaryDepth();                    // dictionaries above the bottom
// 1 top only, 2 all from the top down.
int32_t RwSetTextureSearchMode(int32_t mode);
int32_t RwGetTextureSearchMode();
Texture* RwAddTextureToDictionary(const char* name, Texture* texture);
// The top dictionary only, whatever the search mode; no error when absent.
Texture* RwFindTextureByName(const char* name);
// Searches, else loads the image file into the top dictionary.
Texture* RwFindOrLoadTexture(const char* name);
const char* RwGetTextureName(const Texture* texture);
char* RwCopyTextureName(const Texture* texture, char* buffer, int32_t size);
int32_t RwCountTextures();

// Callbacks' results are ignored; an error they leave pending stops the walk.
using RwTextureCallback = Texture* (*)(Texture* texture);
using RwTextureCallbackInt = Texture* (*)(Texture* texture, int32_t value);
using RwTextureCallbackLong = Texture* (*)(Texture* texture, int32_t value);
using RwTextureCallbackPointer = Texture* (*)(Texture* texture, void* value);
using RwTextureCallbackFloat = Texture* (*)(Texture* texture, float value);
int32_t RwForAllTextures(RwTextureCallback callback);
int32_t RwForAllTexturesWithInt(RwTextureCallbackInt callback, int32_t value);
int32_t RwForAllTexturesWithLong(RwTextureCallbackLong callback, int32_t value);
int32_t RwForAllTexturesWithPointer(RwTextureCallbackPointer callback, void* value);
int32_t RwForAllTexturesWithFloat(RwTextureCallbackFloat callback, float value);

// The base name a lookup compares: after the last '\' (or the drive), cut
// before the last dot unless that dot starts it. out holds
// kRwTextureNameBytes.
char* RwTextureBaseName(const char* name, char* out);
// Equal ignoring the case of a..z.
bool RwTextureNamesEqual(const char* a, const char* b);

// Load flags: process-wide, kept across engine closes.
int32_t RwGetTextureLoadFlags();
void RwSetTextureLoadFlags(int32_t flags);                // for saving and restoring
int32_t RwGetTextureIndexMode();
int32_t RwSetTextureIndexMode(int32_t mode);
int32_t RwGetTexturePaletteOffsetMode();
int32_t RwSetTexturePaletteOffsetMode(int32_t mode);
int32_t RwGetTextureGammaCorrection();
int32_t RwSetTextureGammaCorrection(int32_t mode);
int32_t RwGetTextureDithering();
int32_t RwSetTextureDithering(int32_t mode);
