// The music module player: walks a module's orders and patterns tick by
// tick and drives the mixer's music voices (voice n plays channel n).
//
// How a module plays (the conventions of the period's trackers):
// - Time: a row lasts `speed` ticks; a tick lasts 2.5 / tempo seconds
//   (tempo in beats per minute, 125 gives 50 ticks a second). A module that
//   gives speed 0 starts at 6, a tempo below 32 starts at 125.
// - Order: playing starts at the start position; after the last order it
//   goes on at the restart position when that is below the song length,
//   else it stops; orders naming a pattern that does not exist are skipped.
// - Notes 1 to 96: note n is octave (n - 1) / 12, semitone (n - 1) % 12,
//   1 being C-0. C-4 (note 49) plays a sample at its own rate. Pitch is
//   kept as a period in quarter Amiga units: 1712 at C-4, doubling an
//   octave down; frequency = rate x 1712 / period.
// - A sample number (1-based) picks the channel's sample and resets its
//   volume to the sample's default; a note without one plays the channel's
//   last sample. A volume byte (0 to 64) sets the channel's volume.
// - Channel panning starts from the module's pan byte: 0 left, 64 centre,
//   128 right; larger values are taken as centre.
// - Commands (hex digits; "per tick" means on every tick but the row's
//   first; a parameter of 0 reuses the last one where marked *):
//     0xy arpeggio: note, +x, +y semitones in turn, tick by tick
//     1xx* slide pitch up by xx Amiga units per tick
//     2xx* slide pitch down by xx per tick
//     3xx* portamento to the row's note (which does not restart) by xx per tick
//     4xy* vibrato: speed x (64 steps a cycle), depth y; sine
//     5xy  portamento on, with volume slide xy
//     6xy  vibrato on, with volume slide xy
//     7xy* tremolo: speed x, depth y
//     8xx  panning 0 (left) to 128 (right); above 128 taken as 128
//     9xx* start the row's note xx x 256 bytes into the sample
//     Axy* volume slide: up x per tick, or when x is 0 down y per tick
//     Bxx  jump to order xx after this row
//     Cxx  volume xx (above 64 taken as 64)
//     Dxy  break to row x x 10 + y of the next order (above 63: row 0)
//     E1y  fine slide up y once; E2y fine slide down y once
//     E9y  retrigger the note every y ticks
//     EAy  fine volume up y once; EBy fine volume down y once
//     ECy  cut the note (volume 0) at tick y
//     EDy  delay the row's note to tick y
//     Fxx  xx 1 to 31: speed (ticks per row); 32 to 255: tempo; 0 ignored
//   Other commands and sub-commands are read and ignored.
#pragma once

#include <cstdint>

#include "kits/sound/sound_mixer.h"
#include "kits/sound/sound_module.h"

struct PlayerChannel {
    const DsmSample* sample = nullptr;
    int volume = 0;          // 0 to 64
    int panning = 64;        // 0 to 128
    int period = 0;          // 0 when no note sounds yet
    int target_period = 0;
    int command = -1;        // of the current row, -1 none
    int param = 0;
    int porta_up = 0, porta_down = 0, porta_speed = 0;
    int vibrato_speed = 0, vibrato_depth = 0, vibrato_position = 0;
    int tremolo_speed = 0, tremolo_depth = 0, tremolo_position = 0;
    int volume_slide = 0;
    int offset = 0;
    // A delayed note waiting for its tick.
    int delayed_note = 0, delayed_sample = 0, delayed_volume = -1;
};

struct ModulePlayer {
    const DsmModule* module = nullptr;
    bool playing = false;
    int order = 0;
    int row = 0;
    int tick = 0;
    int speed = 6;
    int tempo = 125;
    int next_order = -1;  // a pending jump, -1 none
    int next_row = -1;    // a pending break, -1 none
    PlayerChannel channels[kDsmMaxChannels];
};

constexpr int kReferenceNote = 49;     // C-4
constexpr int kReferencePeriod = 1712;

int player_note_period(int note);

// Starts a module on the mixer's music voices (0 to channels - 1).
void player_start(ModulePlayer* player, Mixer* mixer, const DsmModule* module);
// Stops playing and silences the music voices.
void player_stop(ModulePlayer* player, Mixer* mixer);
// Plays one tick: the row's events on its first tick, the running effects
// on the others, then moves on.
void player_tick(ModulePlayer* player, Mixer* mixer);
