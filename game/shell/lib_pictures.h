// The archive reader's picture calls: a member found in its archive and
// handed to the graphics kit from the archive's file, with the number of
// bytes the kit may read (the member's size; for films the member's offset
// + 128, just past the film's header). Results as the reader's: 0, -1 on a
// DOS error, -2 when the member is not there, -3 when its type does not
// fit or the kit cannot show it. Flags are the kit's (kGfxKeepPalette,
// kGfxAtPosition); bit 2 is the reader's own and is cleared.
#pragma once

// A PCX member (type 1) on the kit's target.
int lib_show_pcx(const char* name, int flags, int handle);
// The same into the open off-screen page.
int lib_load_pcx_to_virtual_page(const char* name, int flags, int handle);
// A GIF member (type 2) on the kit's target.
int lib_show_gif(const char* name, int flags, int handle);
// Pixel runs (type 3) and packed pixel runs (type 4) of the entry's width
// (kits/graphics/pixel_runs.h says how the width is read).
int lib_show_pixel_runs(const char* name, int flags, int handle);
int lib_show_packed_pixel_runs(const char* name, int flags, int handle);
// A film member (type 5 FLI or 6 FLC): its first count frames, paced by the
// film's speed (the whole film when count is 0 or less).
int lib_play_flic(const char* name, int count, int flags, int handle);
// A member by its type: a PCX on the screen or, while an off-screen page
// is open, into it; a GIF or pixel-run image on the kit's target; a whole
// film. Plain data gives -3.
int lib_show_member(const char* name, int flags, int handle);
