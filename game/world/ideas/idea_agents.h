// The wandering Ideas: up to ten glowing bodies with shadows that appear at
// a free spot of a random quarter, fade in, drift and turn through the
// streets, blink, and after their lifetime fade out and go back to the
// Idea pool; the player catches one by coming within 2.0 of it with room
// in the inventory. The 70 Hz tick only counts and fades; the main loop's
// refresh does the engine work.
#pragma once

#include <cstdint>

#include "game/screen/tick.h"  // kIdeaAgentSlots

struct Camera;
struct Clump;
struct QuarterRecord;

enum AgentState : int32_t {
    kAgentFree = 0,
    kAgentWandering = 1,
    kAgentAppearing = 2,
    kAgentVanishing = 3,
};

constexpr int32_t kAgentTagBase = 6000;  // + the slot
constexpr float kAgentHeight = 1.7f;
constexpr float kCatchDistance = 2.0f;

struct IdeaAgent {
    int16_t idea;
    int32_t state;            // AgentState
    Clump* body;
    Clump* shadow;
    QuarterRecord* quarter;   // where it appeared
    float position[3];
    float previous[3];
    float velocity[3];        // units a move; y stays 0
    float heading;            // degrees, 0..360
    float turn_rate;          // degrees a second
    int16_t life;             // seconds left while wandering
    int16_t moved;            // a move is due
    float opacity;
    int16_t blink;            // black while set
};

extern IdeaAgent g_idea_agents[kIdeaAgentSlots];
// Seconds until the next spawn.
extern int16_t g_agent_spawn_countdown;
// The probe looking straight down at kerbs and monument bases.
extern Camera* g_sonar_camera;
// The body every wandering Idea is a copy of: the seventh clump of
// "mos.rwb", read with the monsters' models and owned by them
// (game/world/monsters/monsters.h); the agents only copy it and never
// destroy it.
extern Clump* g_agent_template;

// A value of the operation scaled by 0.6 .. 1.4 in steps of 0.1, in whole
// numbers.
int scaled_agent_value(int base);

// Each play cycle's set-up: slots free, the countdown set, the probe
// camera made (fatal error 18 "sonar"). The tick part is handed to the
// city's tick.
void reset_idea_agents();
// Cycle tear-down: the agents and the probe camera (not the body they are
// copied from: that is the monsters').
void free_idea_agents();
// 70 Hz, in the city: countdown, life, heading, fades.
void tick_idea_agents();
// Every main-loop pass in the city.
void update_idea_agents();
// Leaving the play cycle's loop: every agent goes.
void destroy_idea_agents();
void spawn_idea_agent();
// 1 when a kerb or monument base lies under the point.
int agent_probe_blocked(float x, float z);
