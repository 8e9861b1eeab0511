/*
 * Manages textures, each owning a raster that holds one or more animation frames stacked
 * vertically at the device's texture height, and a stack of dictionaries that name them. Textures
 * and dictionaries come from two free lists made when the module opens, and while it is open the
 * stack keeps a bottom dictionary that popping never removes. Loading by name searches the stack
 * from the top, then reads the image file, wraps it in a texture and enters it in the top
 * dictionary under its base name. A texture records its dictionary and is found there by linear
 * search; destroying it removes that entry and destroys its raster. Load flags set by the mode
 * functions live outside the module's open state and are passed to every image read.
 */
#include "engine/core/rw_texture.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/core/rw_engine.h"
#include "engine/core/rw_error.h"
#include "engine/core/rw_free_list.h"
#include "engine/core/rw_raster.h"
#include "engine/files/rw_image_file.h"

namespace {

// Slots a new dictionary starts with; entry arrays and the stack grow by half again when full, so
// 8 becomes 12, then 18.
constexpr int32_t kFirstDictionaryCapacity = 8;
// Stack slots after open, growing 4, 6, 9.
constexpr int32_t kFirstStackCapacity = 4;
// Flags restored whenever a mode setter leaves index mode; kIndexModeFlags replaces them wholesale
// on entering it.
constexpr int32_t kDefaultLoadFlags = 0x15;
constexpr int32_t kIndexModeFlags = kRwLoadIndices;

// Null while the module is closed, which makes RwCreateTexture fail with error 3.
FreeList* g_textures = nullptr;
FreeList* g_dictionaries = nullptr;
// Index 0 is the bottom dictionary, g_stack_count - 1 the top.
TextureDictionary** g_stack = nullptr;
int32_t g_stack_capacity = 0;
int32_t g_stack_count = 0;

// Process-wide: they outlive engine closes.
int32_t g_search_mode = 2;
// Passed to RwReadTextureRaster on every load; the mode setters below rewrite its bits.
int32_t g_load_flags = kDefaultLoadFlags;

// Raises error 1 for a null argument; the public calls use it before touching any pointer.
bool null_check(const void* p) {
    if (p) return true;
    RwSetLastError(1);
    return false;
}

// Integer growth by half: 4 gives 6, 8 gives 12.
int32_t grown_capacity(int32_t capacity) { return capacity + capacity / 2; }

char* copy_text(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

// Rows in one frame, read from the device's texture height.
int32_t frame_height() { return g_rw_engine->device.textureHeight; }

// Frame pixels start frame * stride * frame height bytes in; frame 2, stride 256, height 64 gives
// 32768. A raster without pixels gives none.
void select_frame(Texture* t) {
    const Raster* r = t->raster;
    t->frame_pixels = r->pixels ? r->pixels + static_cast<ptrdiff_t>(t->frame) * r->stride * frame_height() : nullptr;
}

// Installed as the raster frame hook while the module is open; it recomputes the owner's frame
// pointer only if it still has a raster.
void reselect_frame(Texture* owner) {
    if (owner->raster) select_frame(owner);
}

// Both the block and its entry array must be obtained; if the array fails, the block goes back to
// the free list so nothing is held.
TextureDictionary* create_dictionary() {
    auto* d = g_dictionaries ? static_cast<TextureDictionary*>(RwAllocFromFreeList(g_dictionaries)) : nullptr;
    if (!d) {
        RwSetLastError(3, sizeof(TextureDictionary));
        return nullptr;
    }
    d->entries = static_cast<TextureDictionaryEntry*>(std::malloc(kFirstDictionaryCapacity * sizeof(TextureDictionaryEntry)));
    if (!d->entries) {
        RwSetLastError(3, kFirstDictionaryCapacity * sizeof(TextureDictionaryEntry));
        RwReturnToFreeList(g_dictionaries, d);
        return nullptr;
    }
    d->capacity = kFirstDictionaryCapacity;
    d->count = 0;
    return d;
}

// Destroys the dictionary with its textures; false when one of them would
// not go.
bool destroy_dictionary(TextureDictionary* d) {
    // Each texture's dictionary link is cleared before it is destroyed, so RwDestroyTexture skips
    // its own entry removal and does not shift the array this loop walks; a failure is noted and
    // the loop goes on.
    bool ok = true;
    for (int32_t i = 0; i < d->count; i++) {
        std::free(d->entries[i].name);
        Texture* t = d->entries[i].texture;
        t->dictionary = nullptr;
        if (!RwDestroyTexture(t)) ok = false;
    }
    std::free(d->entries);
    RwReturnToFreeList(g_dictionaries, d);
    return ok;
}

// Match by pointer; -1 when the texture is not entered.
int32_t find_entry(const TextureDictionary* d, const Texture* t) {
    for (int32_t i = 0; i < d->count; i++)
        if (d->entries[i].texture == t) return i;
    return -1;
}

// The first entry whose name equals the base name.
Texture* find_in(const TextureDictionary* d, const char* base) {
    // Unnamed entries are skipped, so they can never be found by name; names compare without
    // regard to ASCII case.
    for (int32_t i = 0; i < d->count; i++)
        if (d->entries[i].name && RwTextureNamesEqual(d->entries[i].name, base)) return d->entries[i].texture;
    return nullptr;
}

// Dictionaries searched by name: the top one, or all from the top down.
int32_t lowest_searched() { return g_search_mode == 1 ? g_stack_count - 1 : 0; }

// Search works on the base name, so a directory path or extension does not matter; walking down
// from the top means a texture in a higher dictionary hides a same-named one below. With three
// dictionaries, mode 1 looks only at index 2, mode 2 at 2, 1 and 0.
Texture* search(const char* name) {
    char base[kRwTextureNameBytes];
    RwTextureBaseName(name, base);
    // The i >= 0 test covers an empty stack, where lowest_searched gives -1 in mode 1.
    for (int32_t i = g_stack_count - 1; i >= lowest_searched() && i >= 0; i--)
        if (Texture* t = find_in(g_stack[i], base)) return t;
    return nullptr;
}

// Appends an entry under a copy of the name (which may be none).
bool append_entry(TextureDictionary* d, const char* name, Texture* t) {
    // The name is copied before the array grows, and the copy is freed if growth fails, so any
    // failure leaves the dictionary as it was.
    char* copy = nullptr;
    if (name) {
        copy = copy_text(name);
        if (!copy) {
            RwSetLastError(3);
            return false;
        }
    }
    if (d->count >= d->capacity) {
        int32_t capacity = grown_capacity(d->capacity);
        auto* grown = static_cast<TextureDictionaryEntry*>(
            std::realloc(d->entries, static_cast<size_t>(capacity) * sizeof(TextureDictionaryEntry)));
        if (!grown) {
            RwSetLastError(3, static_cast<size_t>(capacity) * sizeof(TextureDictionaryEntry));
            std::free(copy);
            return false;
        }
        d->entries = grown;
        d->capacity = capacity;
    }
    // Entry and texture are linked both ways; find_entry and the name calls rely on
    // texture->dictionary.
    d->entries[d->count++] = {copy, t};
    t->dictionary = d;
    return true;
}

// Steps 2 and 3 of loading by name: the image at the device's texture size.
Raster* read_texture_raster(const char* name) {
    // Read with the current load flags.
    Raster* raster = RwReadTextureRaster(name, g_load_flags);
    if (!raster) return nullptr;
    const DeviceTable& device = g_rw_engine->device;
    // Width must equal the device texture width exactly, and height must hold at least one whole
    // frame: height 100 at texture height 64 passes, giving one frame.
    if (raster->width != device.textureWidth) {
        RwDestroyRaster(raster);
        RwSetLastError(22);
        return nullptr;
    }
    // The test on textureHeight keeps the division from dividing by zero.
    if (device.textureHeight <= 0 || raster->height / device.textureHeight < 1) {
        RwDestroyRaster(raster);
        RwSetLastError(23);
        return nullptr;
    }
    return raster;
}

// On failure the raster is destroyed unless it has an owner, so callers never clean it up.
Texture* texture_over(Raster* raster) {
    Texture* t = RwCreateTexture();
    if (!t) {
        RwDestroyRaster(raster);
        return nullptr;
    }
    // Can still fail here, for instance on a depth other than the device's, which
    // read_texture_raster does not check.
    if (!RwSetTextureRaster(t, raster)) {
        RwDestroyTexture(t);
        if (raster->owner == nullptr) RwDestroyRaster(raster);
        return nullptr;
    }
    return t;
}

// Depths above 24, and any unlisted depth, step 4 bytes.
int bytes_per_pixel(int32_t depth) {
    switch (depth) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    default: return 4;
    }
}

// A mask texel counts as dark when its first byte is under 128 at 8 bits, its low 5 bits under 16
// at 15 or 16 bits, and otherwise its second byte is under 128.
bool dark(const uint8_t* p, int32_t depth) {
    if (depth == 8) return p[0] < 128;
    if (depth == 15 || depth == 16) return (p[0] & 0x1F) < 16;
    return p[1] < 128;
}

// Cleared texels at 24 bits are 3 bytes like every depth above 16 but 32.
int cleared_bytes(int32_t depth) {
    if (depth == 8) return 1;
    if (depth == 15 || depth == 16) return 2;
    if (depth == 32) return 4;
    return 3;
}

// The for-each protocol: the pending error is set aside, a callback that
// leaves one pending stops the walk.
template <typename Call>
int32_t for_all(bool have_callback, Call call) {
    // A null callback is error 1 and nothing is walked.
    if (!have_callback) {
        RwSetLastError(1);
        return 0;
    }
    // The count covers exactly the dictionaries walked below, so the snapshot has room for every
    // pointer; with none, success returns before the error state is touched.
    int32_t count = RwCountTextures();
    if (count == 0) return 1;
    // Callbacks run over a copy of the pointers, so entries a callback adds or moves do not change
    // which textures are visited.
    auto* snapshot = static_cast<Texture**>(std::malloc(static_cast<size_t>(count) * sizeof(Texture*)));
    if (!snapshot) {
        RwSetLastError(3);
        return 0;
    }
    int32_t n = 0;
    for (int32_t i = g_stack_count - 1; i >= lowest_searched() && i >= 0; i--)
        for (int32_t k = 0; k < g_stack[i]->count; k++) snapshot[n++] = g_stack[i]->entries[k].texture;
    // A pending error is taken out before any callback, so only errors that callbacks raise stop
    // the walk; if one was held it is restored at the end.
    int32_t held = RwTakeLastError();
    int32_t held_raw = RwGetRawLastError();
    int32_t result = 1;
    for (int32_t i = 0; i < n; i++) {
        call(snapshot[i]);
        // The first callback that leaves an error pending makes the result 0 and the rest are
        // skipped.
        if (RwPeekLastError()) {
            result = 0;
            break;
        }
    }
    std::free(snapshot);
    if (held) RwRestoreLastError(held_raw);
    return result;
}

}  // namespace

int32_t RwOpenTextureModule() {
    // An open that failed part-way left its array behind; its dictionaries
    // went with the free-list blocks.
    std::free(g_stack);
    g_stack = nullptr;
    g_stack_capacity = g_stack_count = 0;
    // Both free lists must exist before the bottom dictionary is made, since create_dictionary
    // draws from g_dictionaries.
    g_dictionaries = RwCreateFreeList("texturedictlist", sizeof(TextureDictionary));
    g_textures = RwCreateFreeList("texturelist", sizeof(Texture));
    if (!g_dictionaries || !g_textures) {
        RwSetLastError(3, sizeof(Texture));
        return 0;
    }
    g_stack = static_cast<TextureDictionary**>(std::calloc(kFirstStackCapacity, sizeof(TextureDictionary*)));
    if (!g_stack) {
        RwSetLastError(3, kFirstStackCapacity * sizeof(TextureDictionary*));
        return 0;
    }
    g_stack_capacity = kFirstStackCapacity;
    // This bottom dictionary is the one RwPopTextureDictionary refuses to pop.
    TextureDictionary* bottom = create_dictionary();
    if (!bottom) {
        std::free(g_stack);
        g_stack = nullptr;
        g_stack_capacity = 0;
        return 0;
    }
    g_stack[g_stack_count++] = bottom;
    // The hook is in place only while the module is open; close removes it before the free lists
    // go.
    RwSetRasterFrameHook(reselect_frame);
    return 1;
}

// Dictionaries go from top to bottom, destroying each entered texture; the result is 1 even if
// some of those destructions fail.
int32_t RwCloseTextureModule() {
    while (g_stack_count > 0) destroy_dictionary(g_stack[--g_stack_count]);
    std::free(g_stack);
    g_stack = nullptr;
    g_stack_capacity = 0;
    RwSetRasterFrameHook(nullptr);
    RwDestroyFreeList(g_textures);
    RwDestroyFreeList(g_dictionaries);
    g_textures = g_dictionaries = nullptr;
    return 1;
}

// A new texture has no raster and is in no dictionary until RwSetTextureRaster and
// RwAddTextureToDictionary give it them.
Texture* RwCreateTexture() {
    auto* t = g_textures ? static_cast<Texture*>(RwAllocFromFreeList(g_textures)) : nullptr;
    if (!t) {
        RwSetLastError(3, sizeof(Texture));
        return nullptr;
    }
    *t = Texture{nullptr, nullptr, 0, 0, 1, nullptr, nullptr};
    return t;
}

// If the raster is refused the new texture is destroyed, but the raster stays with the caller,
// unlike the file path through texture_over.
Texture* RwCreateTextureFromRaster(Raster* raster) {
    if (!null_check(raster)) return nullptr;
    Texture* t = RwCreateTexture();
    if (!t) return nullptr;
    if (!RwSetTextureRaster(t, raster)) {
        RwDestroyTexture(t);
        return nullptr;
    }
    return t;
}

// The texture is not entered in any dictionary, unlike RwFindOrLoadTexture.
Texture* RwCreateTextureFromFile(const char* name) {
    if (!null_check(name)) return nullptr;
    Raster* raster = read_texture_raster(name);
    return raster ? texture_over(raster) : nullptr;
}

// A raster belongs to at most one texture, and handing a texture its own raster again succeeds
// without change. Width, whole frames and depth are checked before the old raster is touched, so a
// refusal leaves the texture as it was. Height 256 at texture height 64 gives 4 frames, starting
// at frame 0.
Texture* RwSetTextureRaster(Texture* texture, Raster* raster) {
    if (!null_check(texture) || !null_check(raster)) return nullptr;
    if (raster->owner) {
        if (raster->owner == texture) return texture;
        RwSetLastError(67);
        return nullptr;
    }
    const DeviceTable& device = g_rw_engine->device;
    if (raster->width != device.textureWidth) {
        RwSetLastError(22, raster->width);
        return nullptr;
    }
    if (device.textureHeight <= 0 || raster->height / device.textureHeight < 1) {
        RwSetLastError(23, raster->height);
        return nullptr;
    }
    if (raster->depth != device.depth) {
        RwSetLastError(24, raster->depth);
        return nullptr;
    }
    // The old raster is released from this texture before it is destroyed.
    if (Raster* old = texture->raster) {
        old->owner = nullptr;
        RwDestroyRaster(old);
    }
    raster->owner = texture;
    texture->raster = raster;
    texture->frame_count = raster->height / device.textureHeight;
    texture->frame = 0;
    texture->frame_pixels = raster->pixels;
    return texture;
}

Raster* RwGetTextureRaster(const Texture* texture) { return null_check(texture) ? texture->raster : nullptr; }
// A null texture gives -1 for frame and frame count, 0 for step.
int32_t RwGetTextureFrame(const Texture* texture) { return null_check(texture) ? texture->frame : -1; }
int32_t RwGetTextureFrameCount(const Texture* texture) { return null_check(texture) ? texture->frame_count : -1; }
int32_t RwGetTextureFrameStep(const Texture* texture) { return null_check(texture) ? texture->frame_step : 0; }
void* RwGetTextureUserData(const Texture* texture) { return null_check(texture) ? texture->user_data : nullptr; }

Texture* RwSetTextureUserData(Texture* texture, void* data) {
    if (!null_check(texture)) return nullptr;
    texture->user_data = data;
    return texture;
}

// The position shifts down whenever an earlier entry of the same dictionary is destroyed.
int32_t RwGetTextureDictionaryIndex(const Texture* texture) {
    if (!null_check(texture)) return -1;
    return texture->dictionary ? find_entry(texture->dictionary, texture) : -1;
}

// Valid frames run from 0 to frame_count - 1; without a raster this is error 107, out of range
// error 20.
Texture* RwSetTextureFrame(Texture* texture, int32_t frame) {
    if (!null_check(texture)) return nullptr;
    if (!texture->raster) {
        RwSetLastError(107);
        return nullptr;
    }
    if (frame < 0 || frame >= texture->frame_count) {
        RwSetLastError(20, frame);
        return nullptr;
    }
    texture->frame = frame;
    // Frames lie a frame's rows apart, each row the raster's stride long.
    select_frame(texture);
    return texture;
}

// The sum is taken in 64 bits so frame plus step cannot overflow, and negative steps wrap: frame
// 1, step -3, 4 frames gives -2 % 4 = -2, plus 4 is frame 2.
Texture* RwAdvanceTextureFrame(Texture* texture) {
    if (!null_check(texture)) return nullptr;
    if (!texture->raster) {
        RwSetLastError(107);
        return nullptr;
    }
    // Guards the modulo against a zero frame count.
    if (texture->frame_count <= 0) return texture;
    int32_t frame = static_cast<int32_t>((static_cast<int64_t>(texture->frame) + texture->frame_step) % texture->frame_count);
    if (frame < 0) frame += texture->frame_count;
    return RwSetTextureFrame(texture, frame);
}

Texture* RwSetTextureFrameStep(Texture* texture, int32_t step) {
    if (!null_check(texture)) return nullptr;
    texture->frame_step = step;
    return texture;
}

// The entry is removed by shifting later ones down, keeping their order; a texture missing from
// its own dictionary still loses its raster and block, but the result is 0.
int32_t RwDestroyTexture(Texture* texture) {
    if (!null_check(texture)) return 0;
    int32_t result = 1;
    if (TextureDictionary* d = texture->dictionary) {
        int32_t i = find_entry(d, texture);
        if (i < 0) {
            result = 0;
        } else {
            std::free(d->entries[i].name);
            std::memmove(&d->entries[i], &d->entries[i + 1], static_cast<size_t>(d->count - i - 1) * sizeof(TextureDictionaryEntry));
            d->count--;
        }
    }
    if (Raster* r = texture->raster) {
        r->owner = nullptr;
        if (!RwDestroyRaster(r)) result = 0;
    }
    RwReturnToFreeList(g_textures, texture);
    return result;
}

// The mask must match the raster's width and height, but its depth may differ, each side stepping
// by its own pixel size. Every row of the raster is processed, so all frames are masked; at 16
// bits a mask texel whose low 5 bits are 10 clears the texel.
Texture* RwMaskTexture(Texture* texture, const Raster* mask) {
    if (!null_check(texture) || !null_check(mask)) return nullptr;
    Raster* r = texture->raster;
    if (!r) {
        RwSetLastError(107);
        return nullptr;
    }
    if (!r->pixels || !mask->pixels) {
        RwSetLastError(1);
        return nullptr;
    }
    if (mask->width != r->width || mask->height != r->height) {
        RwSetLastError(63);
        return nullptr;
    }
    int mask_step = bytes_per_pixel(mask->depth);
    int texel_step = bytes_per_pixel(r->depth);
    int cleared = cleared_bytes(r->depth);
    for (int32_t y = 0; y < r->height; y++) {
        const uint8_t* m = mask->pixels + static_cast<ptrdiff_t>(y) * mask->stride;
        uint8_t* t = r->pixels + static_cast<ptrdiff_t>(y) * r->stride;
        for (int32_t x = 0; x < r->width; x++)
            if (dark(m + x * mask_step, mask->depth)) std::memset(t + x * texel_step, 0, static_cast<size_t>(cleared));
    }
    r->flags |= kRwRasterPixelsTaken;
    return texture;
}

// The dictionary is made first; if the stack cannot grow it is destroyed again, so the stack is
// unchanged on failure.
int32_t RwPushTextureDictionary() {
    TextureDictionary* d = create_dictionary();
    if (!d) return 0;
    if (g_stack_count >= g_stack_capacity) {
        int32_t capacity = grown_capacity(g_stack_capacity);
        auto* grown = static_cast<TextureDictionary**>(std::realloc(g_stack, static_cast<size_t>(capacity) * sizeof(TextureDictionary*)));
        if (!grown) {
            destroy_dictionary(d);
            RwSetLastError(3, static_cast<size_t>(capacity) * sizeof(TextureDictionary*));
            return 0;
        }
        g_stack = grown;
        g_stack_capacity = capacity;
    }
    g_stack[g_stack_count++] = d;
    return 1;
}

// Popping with only the bottom dictionary left is error 34; a pop destroys every texture in the
// popped dictionary.
int32_t RwPopTextureDictionary() {
    if (g_stack_count <= 1) {
        RwSetLastError(34);
        return 0;
    }
    return destroy_dictionary(g_stack[--g_stack_count]) ? 1 : 0;
}

TextureDictionary* RwGetTopTextureDictionary() { return g_stack_count > 0 ? g_stack[g_stack_count - 1] : nullptr; }

// Counts pushed dictionaries above the bottom, so 0 right after open.
int32_t RwGetTextureDictionaryDepth() { return g_stack_count > 0 ? g_stack_count - 1 : 0; }

// Mode 1 limits name searches, counts and for-each walks to the top dictionary; mode 2 takes the
// whole stack.
int32_t RwSetTextureSearchMode(int32_t mode) {
    if (mode != 1 && mode != 2) {
        RwSetLastError(47);
        return 0;
    }
    g_search_mode = mode;
    return 1;
}

int32_t RwGetTextureSearchMode() { return g_search_mode; }

// For a texture already entered this only renames it, and only if its entry already has a name. A
// new texture goes into the top dictionary, refused with error 102 when its base name is already
// there; the entry keeps a copy of the name as passed.
Texture* RwAddTextureToDictionary(const char* name, Texture* texture) {
    if (!null_check(texture)) return nullptr;
    if (TextureDictionary* d = texture->dictionary) {
        // Already entered: a change of name.
        if (!null_check(name)) return nullptr;
        int32_t i = find_entry(d, texture);
        if (i < 0) {
            RwSetLastError(103);
            return nullptr;
        }
        if (!d->entries[i].name) {
            RwSetLastError(102);
            return nullptr;
        }
        char* copy = copy_text(name);
        if (!copy) {
            RwSetLastError(3);
            return nullptr;
        }
        std::free(d->entries[i].name);
        d->entries[i].name = copy;
        return texture;
    }
    TextureDictionary* top = RwGetTopTextureDictionary();
    if (!top) {
        RwSetLastError(1);
        return nullptr;
    }
    if (name) {
        char base[kRwTextureNameBytes];
        if (find_in(top, RwTextureBaseName(name, base))) {
            RwSetLastError(102);
            return nullptr;
        }
    }
    return append_entry(top, name, texture) ? texture : nullptr;
}

// Looks only in the top dictionary whatever the search mode, and sets no error for a null name or
// a miss.
Texture* RwFindTextureByName(const char* name) {
    if (!name) return nullptr;
    TextureDictionary* top = RwGetTopTextureDictionary();
    if (!top) return nullptr;
    char base[kRwTextureNameBytes];
    return find_in(top, RwTextureBaseName(name, base));
}

// Order: search the stack, read the file, wrap it, enter it in the top dictionary under its base
// name, so "maps\Wall.BMP" is stored as "Wall". If it cannot be entered, the texture is destroyed
// along with its raster.
Texture* RwFindOrLoadTexture(const char* name) {
    if (!null_check(name)) return nullptr;
    if (Texture* found = search(name)) return found;
    Raster* raster = read_texture_raster(name);
    if (!raster) return nullptr;
    Texture* t = texture_over(raster);
    if (!t) return nullptr;
    char base[kRwTextureNameBytes];
    TextureDictionary* top = RwGetTopTextureDictionary();
    if (!top || !append_entry(top, RwTextureBaseName(name, base), t)) {
        if (!top) RwSetLastError(1);
        RwDestroyTexture(t);
        return nullptr;
    }
    return t;
}

// Points into the dictionary entry, so it is freed by a rename or by destroying the texture; a
// texture in no dictionary gives none without an error.
const char* RwGetTextureName(const Texture* texture) {
    if (!null_check(texture) || !texture->dictionary) return nullptr;
    int32_t i = find_entry(texture->dictionary, texture);
    if (i < 0) {
        RwSetLastError(103);
        return nullptr;
    }
    return texture->dictionary->entries[i].name;
}

// At most size - 1 characters are copied and the buffer always ends in a terminator: size 4 and
// name "brick" give "bri". An unnamed entry gives an empty string.
char* RwCopyTextureName(const Texture* texture, char* buffer, int32_t size) {
    if (!null_check(texture) || !null_check(buffer)) return nullptr;
    if (size < 1) {
        RwSetLastError(71);
        return nullptr;
    }
    if (!texture->dictionary) return nullptr;
    int32_t i = find_entry(texture->dictionary, texture);
    if (i < 0) {
        RwSetLastError(103);
        return nullptr;
    }
    const char* name = texture->dictionary->entries[i].name;
    std::strncpy(buffer, name ? name : "", static_cast<size_t>(size));
    buffer[size - 1] = '\0';
    return buffer;
}

// Counts only the dictionaries the search mode reaches.
int32_t RwCountTextures() {
    int32_t count = 0;
    for (int32_t i = g_stack_count - 1; i >= lowest_searched() && i >= 0; i--) count += g_stack[i]->count;
    return count;
}

// Each variant wraps its callback and extra value in a lambda and differs only in that value's
// type.
int32_t RwForAllTextures(RwTextureCallback callback) {
    return for_all(callback != nullptr, [&](Texture* t) { callback(t); });
}
int32_t RwForAllTexturesWithInt(RwTextureCallbackInt callback, int32_t value) {
    return for_all(callback != nullptr, [&](Texture* t) { callback(t, value); });
}
int32_t RwForAllTexturesWithLong(RwTextureCallbackLong callback, int32_t value) {
    return for_all(callback != nullptr, [&](Texture* t) { callback(t, value); });
}
int32_t RwForAllTexturesWithPointer(RwTextureCallbackPointer callback, void* value) {
    return for_all(callback != nullptr, [&](Texture* t) { callback(t, value); });
}
int32_t RwForAllTexturesWithFloat(RwTextureCallbackFloat callback, float value) {
    return for_all(callback != nullptr, [&](Texture* t) { callback(t, value); });
}

// The base name follows the last backslash, else a drive prefix such as "C:", loses only its last
// extension and is cut to kRwTextureNameBytes - 1 characters: "C:\tex\brick.old.bmp" gives
// "brick.old". A leading dot is kept, so ".bmp" stays whole. out must hold kRwTextureNameBytes
// bytes.
char* RwTextureBaseName(const char* name, char* out) {
    const char* start = std::strrchr(name, '\\');
    if (start) start++;
    else if (name[0] && name[1] == ':') start = name + 2;
    else start = name;
    size_t length = std::strlen(start);
    const char* dot = std::strrchr(start, '.');
    if (dot && dot > start) length = static_cast<size_t>(dot - start);
    if (length > kRwTextureNameBytes - 1) length = kRwTextureNameBytes - 1;
    std::memcpy(out, start, length);
    out[length] = '\0';
    return out;
}

// Stops at the first mismatch or at a terminator both strings share.
bool RwTextureNamesEqual(const char* a, const char* b) {
    auto upper = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; };
    for (;; a++, b++) {
        if (upper(static_cast<unsigned char>(*a)) != upper(static_cast<unsigned char>(*b))) return false;
        if (*a == '\0') return true;
    }
}

int32_t RwGetTextureLoadFlags() { return g_load_flags; }
// Not checked; the mode getters read whatever bits result.
void RwSetTextureLoadFlags(int32_t flags) { g_load_flags = flags; }

// Mode 1 is index mode, on while kRwLoadIndices is set.
int32_t RwGetTextureIndexMode() { return (g_load_flags & kRwLoadIndices) ? 1 : 2; }

int32_t RwSetTextureIndexMode(int32_t mode) {
    if (mode != 1 && mode != 2) {
        RwSetLastError(46);
        return 0;
    }
    if (mode == RwGetTextureIndexMode()) return 1;
    // Switching replaces every flag: entering index mode drops all the other bits, leaving it
    // restores the defaults.
    g_load_flags = mode == 1 ? kIndexModeFlags : kDefaultLoadFlags;
    return 1;
}

int32_t RwGetTexturePaletteOffsetMode() { return (g_load_flags & kRwLoadPaletteOffset) ? 2 : 1; }

int32_t RwSetTexturePaletteOffsetMode(int32_t mode) {
    if (mode != 1 && mode != 2) {
        RwSetLastError(46);
        return 0;
    }
    if (mode == RwGetTexturePaletteOffsetMode()) return 1;
    if (mode == 1) {
        g_load_flags &= ~kRwLoadPaletteOffset;
    } else {
        // Palette offsets need index mode, so that mode's flags are set first.
        if (!(g_load_flags & kRwLoadIndices)) g_load_flags = kIndexModeFlags;
        g_load_flags |= kRwLoadPaletteOffset;
    }
    return 1;
}

int32_t RwGetTextureGammaCorrection() { return (g_load_flags & kRwLoadGamma) ? 2 : 1; }

int32_t RwSetTextureGammaCorrection(int32_t mode) {
    if (mode == 2) {
        // Gamma correction leaves index mode by restoring the defaults first.
        if (g_load_flags & kRwLoadIndices) g_load_flags = kDefaultLoadFlags;
        g_load_flags |= kRwLoadGamma;
    } else if (mode == 1) {
        g_load_flags &= ~kRwLoadGamma;
    } else {
        RwSetLastError(46);
        return 0;
    }
    return 1;
}

int32_t RwGetTextureDithering() {
    // The first dither bit is checked before the true-colour one; with neither set the mode is 2.
    if (g_load_flags & kRwLoadDither) return 1;
    if (g_load_flags & kRwLoadDitherTrueColour) return 3;
    return 2;
}

int32_t RwSetTextureDithering(int32_t mode) {
    if (mode < 1 || mode > 3) {
        RwSetLastError(62);
        return 0;
    }
    // Modes 1 and 3 leave index mode; then both dither bits are cleared and at most one is set
    // again.
    if (mode != 2 && (g_load_flags & kRwLoadIndices)) g_load_flags = kDefaultLoadFlags;
    g_load_flags &= ~(kRwLoadDither | kRwLoadDitherTrueColour);
    if (mode == 1) g_load_flags |= kRwLoadDither;
    if (mode == 3) g_load_flags |= kRwLoadDitherTrueColour;
    return 1;
}
