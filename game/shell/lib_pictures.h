// The archive reader's picture calls: a member found in its archive and
// handed to the graphics kit from the archive's file. Results as the
// reader's: 0, -1 on a DOS error, -2 when the member is not there, -3 when
// its type does not fit or the kit cannot show it.
#pragma once

// A PCX member (type 1) on the kit's target at the kit's flags (bit 2 is
// the reader's own and is cleared).
int lib_show_pcx(const char* name, int flags, int handle);
// The same into the open off-screen page.
int lib_load_pcx_to_virtual_page(const char* name, int flags, int handle);
// A member by its type: a PCX on the screen or, while an off-screen page
// is open, into it. The kit decodes no GIF, pixel-run or in-archive film
// members, so those give -3.
int lib_show_member(const char* name, int flags, int handle);
