// The game's sound layer: the card from "SNDSETUP.CFG", the two music
// modules and twelve effects loaded once a run, one music at a time,
// effects on voices of their own, one master volume, the fade at exit.
#pragma once

#include <cstdint>

constexpr int kMusicCount = 2;   // 0 laboratory, 1 city
constexpr int kEffectCount = 12;
constexpr int kEffectVoiceVolume = 50;  // of 64
constexpr int kStartMasterVolume = 127;

enum EffectId {
    kEffectShot = 0,           // the shot; an Idea placed
    kEffectExplosion = 1,
    kEffectIdeaAppears = 2,
    kEffectIdeaVanishes = 3,   // or is caught
    kEffectPickUp = 4,         // or an Idea taken into the inventory
    kEffectImpact = 5,         // loaded; no event plays it
    kEffectIdeaSolved = 6,
    kEffectMonsterAppears = 7,
    kEffectMonsterStrikes = 8,
    kEffectMonsterNear = 9,
    kEffectMonsterGone = 10,
    kEffectLabDoor = 11,
};

extern int16_t g_music_on;    // key M
extern int16_t g_effects_on;  // key F

// Once a run; fatal error 15 for the setup or the card, 16 for a file.
void start_sound();
// The exit handler: fades out, frees everything, shuts the kit down.
void stop_sound();

void play_effect(int n);
void stop_effect(int n);

void play_music(int n);
void stop_music();
void stop_and_forget_music();
// -1 none, else 0 or 1.
int current_music();

void set_master_volume(int v);
void change_master_volume(int delta);
int get_master_volume();
