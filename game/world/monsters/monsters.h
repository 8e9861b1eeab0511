// The monsters of the city: a spider ("ragno"), a snake ("serpe") and a
// dragon-fly ("libel"), one slot each. A roll every ten seconds may make one
// materialise near the player; it fades in, chases the player with its
// parts moving through their frames, and strikes when it reaches the
// player (the hit flash costs a fifth of the operation's maximum time).
// Their models come from "mos.rwb", their frames from "%s.rwv".
//
// The 70 Hz tick (tick_monsters) only counts steps, walks the speeds and
// fades; everything else runs in the main loop's periodic refresh.
//
// Ownership: load_monsters also reads the agent template, the body every
// wandering Idea is copied from (the seventh clump of "mos.rwb"), and
// free_monsters destroys it. The wandering Ideas only copy it: nothing else
// destroys g_agent_template.
#pragma once

#include <cstdint>

struct Clump;
struct Matrix;
struct QuarterRecord;

constexpr int kMonsterKinds = 3;
enum MonsterKind : int32_t { kSpider = 0, kSnake = 1, kDragonFly = 2 };
// The map screen and the shot read these too.
enum MonsterState : int32_t {
    kMonsterFree = 0,
    kMonsterChasing = 1,
    kMonsterAppearing = 2,
    kMonsterVanishing = 3,
};
// Every clump of a monster's body carries kMonsterTag + kind.
constexpr int32_t kMonsterTag = 9995;
constexpr int kMaxMonstersAlive = 2;

struct Monster {
    int32_t kind;            // always the slot's index
    QuarterRecord* quarter;  // where it materialised
    int32_t state;           // MonsterState
    Clump* body;
    Clump* shadow;
    float position[3];
    float speed;             // units a second, 3.0 .. 4.0
    float heading[3];        // unit vector in the ground plane
    float last_distance;     // to the player at the previous chase step
    float opacity;
    int32_t tick_counter;    // 0 .. 4
    int32_t steps_due;       // chase steps the tick has counted
    float size[3];           // of the body, measured at load
};

extern Monster g_monsters[kMonsterKinds];
// Slots not free.
extern int16_t g_monsters_alive;
// The speed about which the speeds walk: 3.0 + 0.1 x the operation's
// monster speed.
extern float g_monster_speed_threshold;

// "ragno", "serpe", "libel" (and "medus", a fourth name no slot uses).
const char* monster_name(int kind);

// Play-cycle set-up and tear-down: models, frame lists, sprites, the
// projectile and the agent template; the tick part is handed to the city's
// tick while they exist. Fatal error 18 when memory runs out, 6 when a file
// is missing; free_monsters also takes back a load that a fatal error
// stopped partway.
void load_monsters();
void free_monsters();

// 70 Hz, in the city with the clock running.
void tick_monsters();
// The periodic refresh's parts: the roll when its flag is due, the chase
// every pass in the city.
void roll_for_monster();
void chase_with_monsters();

// A monster of a free kind near the player, when the rules allow one.
void spawn_monster();
// Around the player, half a quarter's smaller side away, where no other
// chasing monster stands: 1 with the point, else 0.
int find_monster_spot(int kind, float* x, float* z);
// The quarter of g_city holding the point: the first row whose upper z,
// the first column whose upper x lies beyond it; a point on the city's far
// edge belongs to the last one.
QuarterRecord* find_monster_quarter(float x, float z);
// The speed's random walk about the threshold (one direction for all).
void walk_monster_speed(Monster& monster);

// At the end of the play cycle's loop: every monster leaves its scenes.
void remove_monsters();

// Every polygon of the body's hierarchy gets the opacity.
void set_monster_opacity(Clump* body, float opacity);
// The matrix of a body standing at the position, facing the heading.
void monster_frame(const float position[3], const float heading[3], Matrix* out);
