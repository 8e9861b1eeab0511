#include "game/world/city/city_apartments.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/shell/fatal_error.h"
#include "game/shell/operation_config.h"
#include "game/shell/utility.h"
#include "game/world/city/city_ideas.h"
#include "game/world/city/city_layout.h"
#include "game/world/rooms/apartments.h"
#include "platform/run_time.h"

int16_t g_idea_pool[kIdeaTableSize] = {};
int16_t g_idea_pool_taken = 0;

namespace {

constexpr int kFirstApartment = 1;
constexpr int kLastApartment = 1000;
constexpr int kRandRange = kRtRandMax + 1;
// Draws before a loop that finds nothing gives up: apartments without
// rooms in a row, or strips that are all taken.
constexpr int kMaxFruitlessDraws = 10000;

// rand() x n / 32768: 0 .. n - 1.
int draw_below(int n) { return static_cast<int>(static_cast<int64_t>(rt_rand()) * n / kRandRange); }

[[noreturn]] void no_place_for(const ApartmentRecord* apartment) {
    char name[24];
    std::snprintf(name, sizeof name, "ap%05d.vsg", apartment != nullptr ? static_cast<int>(apartment->file_number) : 0);
    fatal_error(kErrorOpeningFile, name);
}

struct RoomEntry {
    ApartmentRecord* apartment;
    int16_t room;
};

std::vector<BuildingRecord*> building_list(QuarterRecord* quarter) {
    std::vector<BuildingRecord*> list;
    for (BuildingRecord* b = quarter->buildings; b != nullptr; b = b->next) list.push_back(b);
    return list;
}

// A room divisor of 0 (or less) would divide by 0: every Idea a room.
int rooms_wanted(int ideas) {
    float divisor = g_operation_config.room_divisor;
    if (!(divisor > 0.0f)) return ideas;
    return static_cast<int>(static_cast<float>(ideas) / divisor);
}

// The sides of a quarter's buildings: each can take one apartment's door.
int building_sides(const QuarterRecord* quarter) {
    int sides = 0;
    if (quarter != nullptr)
        for (const BuildingRecord* b = quarter->buildings; b != nullptr; b = b->next) sides += 4;
    return sides;
}

// Apartments drawn until the quarter has the rooms it wants (and at least
// one a quarter's Idea, whatever the divisor says). A small room divisor
// may want more apartments than the quarter has building sides for their
// doors (one a side): past those, only the Ideas' rooms are still drawn.
void gather_apartments(int ideas, int sides, std::vector<ApartmentRecord*>* apartments,
                       std::vector<RoomEntry>* rooms) {
    int wanted = rooms_wanted(ideas);
    int empty_in_a_row = 0;
    while ((wanted > 0 && static_cast<int>(apartments->size()) < sides) || static_cast<int>(rooms->size()) < ideas) {
        ApartmentRecord* apartment = load_apartment_record(random_int(kFirstApartment, kLastApartment));
        if (apartment->room_count <= 0) {
            // An apartment without rooms houses nothing and would keep the
            // loop going for ever.
            if (++empty_in_a_row >= kMaxFruitlessDraws) no_place_for(apartment);
            free_apartment_record(apartment);
            continue;
        }
        empty_in_a_row = 0;
        apartments->push_back(apartment);
        for (int16_t r = 0; r < apartment->room_count; ++r) rooms->push_back({apartment, r});
        wanted -= apartment->room_count;
    }
}

void record_candidate(std::vector<DoorCandidate>* candidates, int building, int side, int position) {
    candidates->push_back({static_cast<int16_t>(building), static_cast<int16_t>(side), static_cast<int16_t>(position)});
}

// A side that holds an apartment's door takes no other: a second '2'
// would take the first apartment's place in the building.
bool holds_door(const char* facade) { return std::strchr(facade, '2') != nullptr; }

// The first '0' strip a door candidate may take on a side without a door,
// in list order; false when there is none.
bool first_free_strip(const std::vector<BuildingRecord*>& buildings, int* building, int* side, int* position) {
    for (size_t b = 0; b < buildings.size(); ++b)
        for (int s = 0; s < 4; ++s) {
            const char* facade = buildings[b]->facades[s];
            int length = static_cast<int>(std::strlen(facade));
            if (length == 0 || holds_door(facade)) continue;
            // The strips the parity rule can give: the middle, and for an
            // even middle the one before it.
            int half = length / 2;
            for (int p : {half - 1, half}) {
                if (p < 0 || p >= length || (p != half && half % 2 != 0) || facade[p] != '0') continue;
                *building = static_cast<int>(b);
                *side = s;
                *position = p;
                return true;
            }
        }
    return false;
}

// Step 3's draw: a '0' strip of a side without a door becomes a
// candidate; false when no such strip is left.
bool draw_candidate(const std::vector<BuildingRecord*>& buildings, std::vector<DoorCandidate>* candidates) {
    const int count = static_cast<int>(buildings.size());
    for (int tries = 0; tries < kMaxFruitlessDraws; ++tries) {
        int b = draw_below(count);
        int side = draw_below(4);
        char* facade = buildings[static_cast<size_t>(b)]->facades[side];
        int position = door_strip(static_cast<int>(std::strlen(facade)), false);
        if (position >= 0 && facade[position] == '0' && !holds_door(facade)) {
            facade[position] = '1';
            record_candidate(candidates, b, side, position);
            return true;
        }
    }
    // The draws kept missing: the first free strip, if any.
    int b = 0, side = 0, position = 0;
    if (!first_free_strip(buildings, &b, &side, &position)) return false;
    buildings[static_cast<size_t>(b)]->facades[side][position] = '1';
    record_candidate(candidates, b, side, position);
    return true;
}

}  // namespace

int door_strip(int length, bool middle_only) {
    if (length <= 0) return -1;
    int half = length / 2;
    int position = half;
    if (!middle_only && half % 2 == 0) position = random_int(half - 1, half);
    // A facade of one strip would give -1.
    if (position < 0) position = 0;
    if (position >= length) position = length - 1;
    return position;
}

void place_apartment_doors(int count, ApartmentRecord** apartments, QuarterRecord* quarter) {
    if (quarter == nullptr || quarter->buildings == nullptr) return;
    std::vector<BuildingRecord*> buildings = building_list(quarter);
    const int building_count = static_cast<int>(buildings.size());
    float divisor = g_operation_config.door_divisor;
    int from_apartments = divisor > 0.0f ? static_cast<int>(static_cast<float>(count) / divisor) : count;
    int wanted = from_apartments > building_count ? from_apartments : building_count;

    std::vector<DoorCandidate> candidates;
    for (int b = 0; b < building_count; ++b) {
        BuildingRecord* building = buildings[static_cast<size_t>(b)];
        for (char* facade : building->facades) std::memset(facade, '0', std::strlen(facade));
        int side = draw_below(4);
        bool middle = draw_below(2) != 0;
        char* facade = building->facades[side];
        int position = door_strip(static_cast<int>(std::strlen(facade)), middle);
        if (position >= 0) {
            facade[position] = '1';
            record_candidate(&candidates, b, side, position);
        }
        --wanted;
    }
    // Candidates past the strips the facades offer cannot be drawn: the
    // apartments make do with those there are.
    while (wanted > 0 && draw_candidate(buildings, &candidates)) --wanted;

    for (int a = count - 1; a >= 0; --a) {
        ApartmentRecord* apartment = apartments[a];
        // More apartments than candidates left: draw more, on sides without
        // a door, while there are such sides.
        if (candidates.empty() && !draw_candidate(buildings, &candidates)) no_place_for(apartment);
        int pick = draw_below(static_cast<int>(candidates.size()));
        DoorCandidate chosen = candidates[static_cast<size_t>(pick)];
        BuildingRecord* building = buildings[static_cast<size_t>(chosen.building)];
        building->facades[chosen.side][chosen.position] = '2';
        building->apartments[chosen.side] = apartment;
        int s = chosen.side, t = (s + 1) % 4;
        apartment->door_x = building->corner[0] + 0.5f * (building->offsets[s][0] + building->offsets[t][0]);
        apartment->door_z = building->corner[1] + 0.5f * (building->offsets[s][1] + building->offsets[t][1]);
        // A building side holds one door: its other candidates go.
        std::vector<DoorCandidate> left;
        for (const DoorCandidate& c : candidates)
            if (c.building != chosen.building || c.side != chosen.side) left.push_back(c);
        candidates.swap(left);
    }
}

void place_city_apartments() {
    set_up_ideas();
    for (int i = 0; i < kIdeaTableSize; ++i) g_idea_pool[i] = static_cast<int16_t>(i);
    g_idea_pool_taken = 0;
    CityRecord* city = g_city;
    if (city == nullptr) return;

    for (int row = 0; row < kQuartersPerSide; ++row)
        for (int column = 0; column < kQuartersPerSide; ++column) {
            QuarterRecord* quarter = city->quarters[row][column];
            int ideas = g_quarter_idea_count[row][column];
            std::vector<ApartmentRecord*> apartments;
            std::vector<RoomEntry> rooms;
            if (ideas > 0) gather_apartments(ideas, building_sides(quarter), &apartments, &rooms);
            if (!apartments.empty()) {
                // Without buildings nothing could take a door.
                if (quarter == nullptr || quarter->buildings == nullptr) no_place_for(apartments[0]);
                place_apartment_doors(static_cast<int>(apartments.size()), apartments.data(), quarter);
            }
            for (int i = 0; i < g_idea_count; ++i) {
                IdeaRecord& idea = g_ideas[i];
                if (idea.quarter_row != row || idea.quarter_column != column || rooms.empty()) continue;
                int r = draw_below(static_cast<int>(rooms.size()));
                RoomEntry entry = rooms[static_cast<size_t>(r)];
                entry.apartment->room_idea[entry.room] = static_cast<int16_t>(i);
                entry.apartment->exhibit_state[entry.room] = 200;
                idea.apartment = entry.apartment;
                idea.room = entry.room;
                rooms.erase(rooms.begin() + r);
            }
        }

    std::free(city->apartments);
    city->apartments = nullptr;
    city->apartment_count = 0;
    for (auto& row : city->quarters)
        for (QuarterRecord* quarter : row) {
            if (quarter == nullptr) continue;
            for (BuildingRecord* b = quarter->buildings; b != nullptr; b = b->next)
                for (ApartmentRecord* apartment : b->apartments) {
                    if (apartment == nullptr) continue;
                    size_t size = sizeof(ApartmentRecord*) * static_cast<size_t>(city->apartment_count + 1);
                    auto* grown = static_cast<ApartmentRecord**>(std::realloc(city->apartments, size));
                    if (grown == nullptr) fatal_error(kErrorMemory, "Citta pApts");
                    city->apartments = grown;
                    city->apartments[city->apartment_count++] = apartment;
                }
        }

    const int count = city->apartment_count;
    if (count == 0) return;
    const OperationConfig& config = g_operation_config;
    for (int i = 0; i < config.amulet_count; ++i) ++city->apartments[draw_below(count)]->amulets;
    for (int i = 0; i < config.geiger_count; ++i) ++city->apartments[draw_below(count)]->geigers;
    for (int i = 0; i < config.bonus_count; ++i) ++city->apartments[draw_below(count)]->bonuses;
}

int take_pool_idea() {
    int free_entries = g_idea_count - g_idea_pool_taken;
    if (free_entries <= 0) return -1;
    int p = draw_below(free_entries);
    int idea = g_idea_pool[p];
    for (int i = p; i + 1 < free_entries; ++i) g_idea_pool[i] = g_idea_pool[i + 1];
    ++g_idea_pool_taken;
    return idea;
}

void return_pool_idea(int idea) {
    if (g_idea_pool_taken <= 0 || idea < 0 || idea >= g_idea_count) return;
    g_idea_pool[g_idea_count - g_idea_pool_taken] = static_cast<int16_t>(idea);
    --g_idea_pool_taken;
}

int pool_size() { return g_idea_count - g_idea_pool_taken; }
