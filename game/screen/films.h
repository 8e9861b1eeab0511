// FLI and FLC films played full frame by frame with their own pacing,
// through an off-screen page onto the screen.
#pragma once

// Plays a film file with its top-left corner at (x, y), clipped to the
// current video mode. Frames per second above 0 pace it; Esc ends it when
// allowed; the keys every screen shares (help, volume, music, effects)
// work while it runs. It ends after the frame numbered last (counted from
// 0) or at the end of the film. Width and height, when both are above 0, set the part
// of each frame shown; else the film's own size. The film's colour chunks
// are loaded into the DAC as they come, so a film that follows a fade to
// black brings its own palette; frames without colours keep the DAC.
// Fatal error 1 with the name when the film cannot be opened or its frames
// cannot be read, 9 "fli buffer" or "fli handle" for its page.
void play_film(const char* name, int x, int y, int esc_allowed, int frames_per_second, int first_frame,
               int last_frame, int width, int height);
// "fli\prova1.flc" and "fli\prova2.flc" to their ends.
void play_film_pair(int x, int y, int frames_per_second);

// The frame counter a film reached when it ended (the last frame shown).
int last_film_frame();
