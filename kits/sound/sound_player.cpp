/*
 * Plays a module on the mixer's music voices one tick at a time. player_tick reads the current
 * row's events on the row's first tick (play_row), applies the running effects on the other ticks
 * (play_effects), then moves on by row and order through seek_order. Each PlayerChannel holds a
 * channel's sample, its pitch as a period, its volume and panning, and the remembered effect
 * parameters. update_voice turns that state into the step, volume and panning of the voice with
 * the same number. player_start must come before any tick; player_stop, or the song's end, stops
 * the voices and takes them out of the music group.
 */
#include "kits/sound/sound_player.h"

#include <algorithm>
#include <cmath>

namespace {

// These bounds keep the division in update_voice away from zero and make pitch slides stop at a
// limit.
constexpr int kMinPeriod = 64;
constexpr int kMaxPeriod = 65535;

// Half a sine cycle in 32 steps, peaking at 255; wave() negates it for the second half.
constexpr uint8_t kSine[32] = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212,
                               224, 235, 244, 250, 253, 255, 253, 250, 244, 235, 224,
                               212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

// Gives the waveform for a position in a 64-step cycle. Positions 0 to 31 give the table's values
// and 32 to 63 the same values negated, so 16 gives 255 and 48 gives -255.
int wave(int position) {
    int v = kSine[position & 31];
    return (position & 32) ? -v : v;
}

int clamp_period(int period) { return std::clamp(period, kMinPeriod, kMaxPeriod); }

// Fields that the flag byte does not carry, or that hold out-of-range values, keep their none
// markers.
struct RowEvent {
    int channel;
    int note;     // 0 none
    int sample;   // 0 none
    int volume;   // -1 none
    int command;  // -1 none
    int param;
};

// Reads one event at *at; false at the row's end (or the block's).
bool read_event(const DsmPattern* pattern, uint32_t* at, RowEvent* e) {
    const uint8_t* d = pattern->data;
    uint32_t n = pattern->size;
    if (*at >= n) return false;
    uint8_t f = d[(*at)++];
    if (f == 0) return false;
    // The flag byte's high bits say which fields follow, and its low nibble is the channel. For
    // example 0x93 is channel 3 with a note (1 byte) and a command with its parameter (2 bytes),
    // so 3 bytes must remain.
    uint32_t need = ((f & 0x80) ? 1 : 0) + ((f & 0x40) ? 1 : 0) + ((f & 0x20) ? 1 : 0) + ((f & 0x10) ? 2 : 0);
    // A truncated event moves the cursor to the end, so this row and every later row read as
    // empty.
    if (n - *at < need) {
        *at = n;
        return false;
    }
    *e = RowEvent{f & 0x0F, 0, 0, -1, -1, 0};
    // Notes above 96, volumes above 64 and commands above 15 are consumed but dropped, so the
    // bytes after them still line up.
    if (f & 0x80) {
        uint8_t note = d[(*at)++];
        if (note <= 96) e->note = note;
    }
    if (f & 0x40) e->sample = d[(*at)++];
    if (f & 0x20) {
        uint8_t volume = d[(*at)++];
        if (volume <= 64) e->volume = volume;
    }
    if (f & 0x10) {
        uint8_t command = d[(*at)++];
        uint8_t param = d[(*at)++];
        if (command <= 15) {
            e->command = command;
            e->param = param;
        }
    }
    return true;
}

// Byte offset of a row in a pattern block (past its u16 length).
uint32_t row_offset(const DsmPattern* pattern, int row) {
    // Rows are not indexed, so reaching row n means reading through every event of the n rows
    // before it. When the data runs out first, the offset is the block's end and the row plays as
    // empty.
    uint32_t at = 2;
    RowEvent e;
    for (int r = 0; r < row && at < pattern->size; ++r) {
        while (read_event(pattern, &at, &e)) {
        }
    }
    return at;
}

const DsmPattern* current_pattern(const ModulePlayer* p) {
    const DsmModule* m = p->module;
    int number = m->orders[p->order];
    // An order naming a pattern past pattern_count, or a module without a pattern table, gives
    // null; a table entry may also be none, and play_row checks for that.
    if (number >= m->pattern_count || !m->patterns) return nullptr;
    return m->patterns[number];
}

// Settles on the first playable order from `order` on; false when the song
// has ended.
bool seek_order(ModulePlayer* p, int order) {
    const DsmModule* m = p->module;
    int length = std::min<int>(m->song_length, kDsmMaxOrders);
    // The limit on tries ends the walk when no order names an existing pattern. For example, with
    // length 3, orders 5, 0, 1 and two patterns, starting at 0 skips order 0 and settles on order
    // 1.
    for (int tries = 0; tries <= length + 1; ++tries) {
        if (order >= length) {
            if (m->restart_position >= length) return false;
            order = m->restart_position;
        }
        if (m->orders[order] < m->pattern_count) {
            p->order = order;
            return true;
        }
        ++order;
    }
    return false;
}

// Sends one channel's state with this tick's offsets. Frequency is rate x 1712 / period, so 8363
// Hz at period 856 gives 16726 Hz; arpeggio semitones then scale it by 2^(n/12). Pitch is set only
// once the channel has a sample and a period, while volume and panning are sent on every call.
void update_voice(ModulePlayer* p, Mixer* mixer, int ch, int period_delta, int volume_delta, int semitones) {
    PlayerChannel& c = p->channels[ch];
    if (c.sample && c.period > 0) {
        double period = clamp_period(c.period + period_delta);
        double hz = static_cast<double>(c.sample->rate) * kReferencePeriod / period;
        if (semitones) hz *= std::exp2(semitones / 12.0);
        mixer_set_step(mixer, ch, mixer_step_for(mixer, static_cast<uint64_t>(hz * 4294967296.0)));
    }
    mixer_set_volume(mixer, ch, std::clamp(c.volume + volume_delta, 0, 64));
    mixer_set_panning(mixer, ch, c.panning);
}

// Slides up by the high nibble, or, when that is zero, down by the low nibble, clamped to 0..64:
// 0x30 adds 3 and 0x04 takes 4 away.
void slide_volume(PlayerChannel& c, int param) {
    int up = param >> 4, down = param & 0x0F;
    c.volume = std::clamp(up ? c.volume + up : c.volume - down, 0, 64);
}

// Moves porta_speed Amiga units (x 4 quarter units) per call and stops on the target. From 1712
// toward 1616 at speed 8 it goes 1680, 1648, then 1616.
void porta_toward(PlayerChannel& c) {
    if (!c.target_period || !c.period) return;
    if (c.period < c.target_period) c.period = std::min(c.period + c.porta_speed * 4, c.target_period);
    else if (c.period > c.target_period) c.period = std::max(c.period - c.porta_speed * 4, c.target_period);
}

// Does nothing on a channel without a sample. Setting the target to the new pitch keeps a leftover
// portamento from pulling the note away.
void trigger(ModulePlayer* p, Mixer* mixer, int ch, int note, uint32_t offset) {
    PlayerChannel& c = p->channels[ch];
    if (!c.sample) return;
    c.period = player_note_period(note);
    c.target_period = c.period;
    c.vibrato_position = 0;
    c.tremolo_position = 0;
    // The new note starts at its own level, not gliding from the old one's.
    mixer_set_volume(mixer, ch, c.volume);
    mixer_set_panning(mixer, ch, c.panning);
    mixer_start(mixer, ch, c.sample, offset);
}

// An out-of-range number or an empty entry leaves the channel's sample and volume unchanged.
void take_sample(ModulePlayer* p, PlayerChannel& c, int number) {
    const DsmModule* m = p->module;
    if (number < 1 || number > m->samples_read || !m->samples) return;
    const DsmSample* s = m->samples[number - 1];
    if (!s) return;
    c.sample = s;
    c.volume = std::min<int>(s->volume, 64);
}

// The row's first tick: events and the commands that act once.
void play_row(ModulePlayer* p, Mixer* mixer) {
    const DsmModule* m = p->module;
    for (PlayerChannel& c : p->channels) {
        // Clearing every channel's command keeps a channel with no event this row from repeating
        // the last row's effect.
        c.command = -1;
        c.param = 0;
        c.delayed_note = 0;
    }
    const DsmPattern* pattern = current_pattern(p);
    bool has_rows = pattern && pattern->data;
    uint32_t at = has_rows ? row_offset(pattern, p->row) : 0;
    RowEvent e;
    while (has_rows && read_event(pattern, &at, &e)) {
        if (e.channel >= m->channel_count) continue;
        PlayerChannel& c = p->channels[e.channel];
        int ch = e.channel;
        c.command = e.command;
        c.param = e.param;
        int x = e.param >> 4, y = e.param & 0x0F;
        // EDy with y > 0 stores the note, sample and volume and skips the rest of the event;
        // play_effects applies them at tick y.
        if (e.command == 0xE && x == 0xD && y > 0) {
            c.delayed_note = e.note;
            c.delayed_sample = e.sample;
            c.delayed_volume = e.volume;
            continue;
        }
        // The sample is taken first, so a volume byte in the same event overrides the sample's
        // default volume.
        if (e.sample) take_sample(p, c, e.sample);
        if (e.volume >= 0) c.volume = e.volume;
        bool porta = e.command == 0x3 || e.command == 0x5;
        if (e.note) {
            // With 3xx or 5xx, the note only sets the target while a note is sounding; otherwise
            // it starts normally.
            if (porta && c.period > 0) {
                c.target_period = player_note_period(e.note);
            } else {
                uint32_t offset = 0;
                // A nonzero parameter is remembered, and the offset counts 256-byte steps: 920
                // starts 0x20 x 256 = 8192 bytes in, and 900 reuses the last offset.
                if (e.command == 0x9) {
                    if (e.param) c.offset = e.param;
                    offset = static_cast<uint32_t>(c.offset) * 256;
                }
                trigger(p, mixer, ch, e.note, offset);
            }
        }
        switch (e.command) {
            case 0x1: if (e.param) c.porta_up = e.param; break;
            case 0x2: if (e.param) c.porta_down = e.param; break;
            case 0x3: if (e.param) c.porta_speed = e.param; break;
            case 0x4:
                if (x) c.vibrato_speed = x;
                if (y) c.vibrato_depth = y;
                break;
            case 0x7:
                if (x) c.tremolo_speed = x;
                if (y) c.tremolo_depth = y;
                break;
            case 0x8: c.panning = std::min(e.param, 128); break;
            case 0xA: if (e.param) c.volume_slide = e.param; break;
            // The jump lands on row 0 unless a break has already set the row. A break later in the
            // same row replaces it, so Bxx and Dxy together go to order xx at the break's row.
            case 0xB: p->next_order = e.param; if (p->next_row < 0) p->next_row = 0; break;
            case 0xC: c.volume = std::min(e.param, 64); break;
            case 0xD: {
                // The two nibbles are decimal digits, so 0x32 is row 32, while 0x64 gives 64 and
                // goes to row 0.
                int row = x * 10 + y;
                p->next_row = row < kDsmRowsPerPattern ? row : 0;
                break;
            }
            case 0xE:
                // Fine slides act once, here, and only on a sounding note.
                if (x == 0x1) c.period = c.period ? clamp_period(c.period - y * 4) : 0;
                if (x == 0x2) c.period = c.period ? clamp_period(c.period + y * 4) : 0;
                if (x == 0xA) c.volume = std::min(c.volume + y, 64);
                if (x == 0xB) c.volume = std::max(c.volume - y, 0);
                // EC0 cuts at once; ECy with y > 0 waits for tick y in play_effects.
                if (x == 0xC && y == 0) c.volume = 0;
                break;
            case 0xF:
                // A new speed already applies to this row, because player_tick compares the tick
                // with speed afterwards: F03 ends the row after 3 ticks.
                if (e.param >= 32) p->tempo = e.param;
                else if (e.param > 0) p->speed = e.param;
                break;
            default: break;
        }
    }
    // A row starts from the plain pitch and volume: vibrato, tremolo and
    // arpeggio of the row before leave nothing behind.
    for (int ch = 0; ch < m->channel_count && ch < kDsmMaxChannels; ++ch) update_voice(p, mixer, ch, 0, 0, 0);
}

// The other ticks of a row: the running effects.
void play_effects(ModulePlayer* p, Mixer* mixer) {
    const DsmModule* m = p->module;
    for (int ch = 0; ch < m->channel_count; ++ch) {
        PlayerChannel& c = p->channels[ch];
        int x = c.param >> 4, y = c.param & 0x0F;
        int period_delta = 0, volume_delta = 0, semitones = 0;
        switch (c.command) {
            case 0x0:
                // The arpeggio repeats every three ticks: with 037 at speed 6, ticks 1 to 5 add
                // +3, +7, +0, +3, +7 semitones.
                if (c.param) semitones = (p->tick % 3 == 1) ? x : (p->tick % 3 == 2) ? y : 0;
                break;
            case 0x1: if (c.period) c.period = clamp_period(c.period - c.porta_up * 4); break;
            case 0x2: if (c.period) c.period = clamp_period(c.period + c.porta_down * 4); break;
            case 0x3: porta_toward(c); break;
            // 5xy and 6xy use the speed and depth remembered from earlier 3xx and 4xy commands;
            // their own parameter is the volume slide.
            case 0x5: porta_toward(c); slide_volume(c, c.param); break;
            case 0x4:
            case 0x6:
                c.vibrato_position = (c.vibrato_position + c.vibrato_speed) & 63;
                // The offset only reaches update_voice and is not stored. At full swing with depth
                // 15 it is 255 x 15 >> 5 = 119 quarter units.
                period_delta = (wave(c.vibrato_position) * c.vibrato_depth) >> 5;
                if (c.command == 0x6) slide_volume(c, c.param);
                break;
            case 0x7:
                c.tremolo_position = (c.tremolo_position + c.tremolo_speed) & 63;
                // At full swing with depth 15 this is 255 x 15 >> 6 = 59 volume steps, clamped in
                // update_voice.
                volume_delta = (wave(c.tremolo_position) * c.tremolo_depth) >> 6;
                break;
            // Uses the remembered parameter, so A00 repeats the last slide.
            case 0xA: slide_volume(c, c.volume_slide); break;
            case 0xE:
                // Restarts the sample from byte 0 at ticks y, 2y and so on, but only on a channel
                // whose note has sounded.
                if (x == 0x9 && y > 0 && p->tick % y == 0 && c.period) {
                    mixer_start(mixer, ch, c.sample, 0);
                }
                if (x == 0xC && p->tick == y) c.volume = 0;
                if (x == 0xD && p->tick == y) {
                    // The sample comes before the note, so the new sample plays. The volume byte
                    // comes after it, so it beats the sample's default, and update_voice below
                    // sends it on this same tick.
                    if (c.delayed_sample) take_sample(p, c, c.delayed_sample);
                    if (c.delayed_note) trigger(p, mixer, ch, c.delayed_note, 0);
                    if (c.delayed_volume >= 0) c.volume = c.delayed_volume;
                }
                break;
            default: break;
        }
        // Channels without a command this row keep what the row's start set.
        if (c.command >= 0) update_voice(p, mixer, ch, period_delta, volume_delta, semitones);
    }
}

// Stops the module's voices and takes them out of the music group; it does nothing when no module
// was ever started.
void silence(ModulePlayer* p, Mixer* mixer) {
    if (!p->module) return;
    for (int ch = 0; ch < p->module->channel_count; ++ch) {
        mixer_stop(mixer, ch);
        mixer_set_music_voice(mixer, ch, false);
    }
}

}  // namespace

// The period is 1712 x 2^((49 - note) / 12), rounded and clamped: note 61 gives 856 and note 37
// gives 3424.
int player_note_period(int note) {
    double period = kReferencePeriod * std::exp2((kReferenceNote - note) / 12.0);
    return clamp_period(static_cast<int>(std::lround(period)));
}

void player_start(ModulePlayer* player, Mixer* mixer, const DsmModule* module) {
    // Stopping a player that is still playing reads its old module, so that module must still be
    // valid.
    player_stop(player, mixer);
    *player = ModulePlayer{};
    player->module = module;
    player->speed = module->initial_speed ? module->initial_speed : 6;
    player->tempo = module->initial_tempo >= 32 ? module->initial_tempo : 125;
    int channels = std::min<int>(module->channel_count, kDsmMaxChannels);
    for (int ch = 0; ch < channels; ++ch) {
        int pan = module->pan[ch];
        // Pan bytes above 128 are taken as centre; each voice is stopped, put in the music group
        // and panned before the first row.
        player->channels[ch].panning = pan <= 128 ? pan : 64;
        mixer_stop(mixer, ch);
        mixer_set_music_voice(mixer, ch, true);
        mixer_set_panning(mixer, ch, player->channels[ch].panning);
    }
    player->playing = seek_order(player, module->start_position);
    // silence also takes the voices back out of the music group.
    if (!player->playing) silence(player, mixer);
}

void player_stop(ModulePlayer* player, Mixer* mixer) {
    // A song that ended inside player_tick was already silenced there.
    if (player->playing) silence(player, mixer);
    player->playing = false;
}

void player_tick(ModulePlayer* p, Mixer* mixer) {
    if (!p->playing) return;
    if (p->tick == 0) play_row(p, mixer);
    else play_effects(p, mixer);
    // At speed 6, ticks 0 to 5 make up one row.
    if (++p->tick < p->speed) return;
    p->tick = 0;
    int order = p->order, row = p->row + 1;
    // A pending jump or break takes priority over the plain advance: Bxx goes to order xx, and a
    // break alone goes to the next order at its row. Both are then cleared. Without either, row 64
    // wraps to row 0 of the next order.
    if (p->next_order >= 0 || p->next_row >= 0) {
        order = p->next_order >= 0 ? p->next_order : p->order + 1;
        row = std::max(p->next_row, 0);
        p->next_order = p->next_row = -1;
    } else if (row >= kDsmRowsPerPattern) {
        row = 0;
        order = p->order + 1;
    }
    p->row = row;
    // Every order change and every row 0, including a jump to the current order, goes through
    // seek_order. That skips missing patterns and, at the song's end, wraps to the restart
    // position or stops.
    if (order != p->order || row == 0) {
        if (!seek_order(p, order)) {
            player_stop(p, mixer);
            return;
        }
    }
}
