// Clicks on the object under the pointer and drags of the object taken by
// a click: exhibit stands, pick-ups, the laboratory's objects, and the
// doors and drawers that open by up to 90 degrees, their angle kept in
// their tag.
#include <cstdio>

#include "engine/core/rw_clump.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_polygon.h"
#include "engine/core/rw_vector.h"
#include "game/shell/idea_records.h"
#include "game/shell/play_state.h"
#include "game/shell/sound.h"
#include "game/world/ideas/ideas.h"
#include "game/world/ideas/inventory.h"
#include "game/world/play/frame_loop.h"
#include "game/world/play/laboratory.h"
#include "game/world/rooms/apartments.h"
#include "game/world/rooms/archive_objects.h"
#include "game/world/rooms/openable_tags.h"
#include "game/world/rooms/pickups.h"
#include "game/world/rooms/room_builder.h"
#include "game/world/view/camera_modes.h"

namespace {

constexpr int32_t kMaxAngle = 90;
constexpr float kDrawerReach = 0.7f;    // a drawer at 90 is out by 0.7 of its width

int clamp_int(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// Destroys the clump and clears the pointer and grab references to it. The apartment's count of
// that pick-up is lowered when one is given.
void take_pickup(Clump* clump, int16_t* count) {
    play_effect(kEffectPickUp);
    RwDestroyClump(clump);
    g_pointer_clump = nullptr;
    if (g_grabbed_clump == clump) g_grabbed_clump = nullptr;
    if (count != nullptr) --*count;
}

// The selected Idea placed on the empty stand: its texture on the stand's
// face (polygon tag 0), the stand's tag and the room's exhibit state.
void place_on_stand(Clump* stand) {
    int idea = selected_idea();
    // Without a selected Idea the stand is left as it is.
    if (idea < 0) return;
    place_selected_idea();
    char name[24];
    // The texture file is named by the Idea's number; for example, number 42 gives "42.rwo".
    std::snprintf(name, sizeof name, "%d.rwo", static_cast<int>(g_ideas[idea].number));
    Texture* texture = load_idea_texture(name);
    if (Polygon* face = RwFindClumpPolygonByTag(stand, 0); face != nullptr && texture != nullptr)
        RwSetPolygonTexture(face, texture);
    RwSetClumpTag(stand, kExhibitTagBase + idea);
    // The room's exhibit state is written only for a room index inside 0..kApartmentRooms-1.
    if (g_current_apartment != nullptr && g_current_room >= 0 && g_current_room < kApartmentRooms)
        g_current_apartment->exhibit_state[g_current_room] = static_cast<int16_t>(idea);
    g_ideas[idea].placed = 1;
}

}  // namespace

int mouse_action(int32_t previous_buttons, int32_t buttons) {
    // The previous pass's two buttons, shifted one bit down, are or-ed with the current ones, so
    // each pair of passes maps to one index.
    int index = ((previous_buttons & (kSteeringButton | kActionButton)) >> 1) |
                (buttons & (kSteeringButton | kActionButton));
    // The action button newly down with the steering button unchanged
    // (up or down in both passes) clicks; held in both with the steering
    // button up drags.
    if (index == 8 || index == 11) return kMouseClick;
    if (index == 12) return kMouseDrag;
    return kMouseNothing;
}

void act_on_mouse() {
    switch (mouse_action(g_loop_mouse.previous_buttons, g_loop_mouse.buttons)) {
        case kMouseClick: click_clump(g_pointer_clump); break;
        // Drags by the pointer's horizontal move since the previous pass.
        case kMouseDrag: drag_grabbed_clump(g_loop_mouse.x - g_loop_mouse.previous_x); break;
        default: break;
    }
    // Once the action button is up, the grab always ends, whatever was done above.
    if (!(g_loop_mouse.buttons & kActionButton)) release_grabbed_clump();
}

void click_clump(Clump* clump) {
    if (clump == nullptr) return;
    int32_t tag = RwGetClumpTag(clump);
    // Negative tags are never clickable.
    if (tag < 0) return;
    ApartmentRecord* apartment = g_current_apartment;
    // Tags in the 5000s are exhibit stands; only an empty one takes the selected Idea, and only
    // when it can be placed.
    if (tag / 1000 == 5) {
        if (can_place_selected_idea() && tag % 1000 == kEmptyExhibit) place_on_stand(clump);
        return;
    }
    if (g_game_mode == kGameModeRooms && tag == kAmuletTag) {
        // At the ammunition maximum, the amulet stays where it lies.
        if (ammunition_below_max()) {
            add_ammunition();
            take_pickup(clump, apartment != nullptr ? &apartment->amulets : nullptr);
        }
        return;
    }
    if (g_game_mode == kGameModeRooms && tag == kGeigerTag) {
        if (scan_charges_below_max()) {
            add_scan_charge();
            take_pickup(clump, apartment != nullptr ? &apartment->geigers : nullptr);
        }
        return;
    }
    if (g_game_mode == kGameModeRooms && tag == kBonusTag) {
        // A time bonus is always taken, with no maximum checked.
        add_time_bonus();
        take_pickup(clump, apartment != nullptr ? &apartment->bonuses : nullptr);
        return;
    }
    // In the laboratory, only tags from kIrisDoorTag to kPatientsTag act, and nothing is grabbed
    // there.
    if (g_game_mode == kGameModeRooms && g_in_laboratory) {
        if (tag >= kIrisDoorTag && tag <= kPatientsTag) click_laboratory_object(clump, tag);
        return;
    }
    // Any other tagged clump is held for the drags that follow.
    g_grabbed_clump = clump;
}

void drag_grabbed_clump(int32_t dx) {
    Clump* clump = g_grabbed_clump;
    // Nothing moves while the weapon is ready or the pointer did not move sideways.
    if (clump == nullptr || g_weapon_mode || dx == 0) return;
    int32_t tag = RwGetClumpTag(clump);
    if (tag < 0) return;
    int angle = open_angle(tag);
    int kind = openable_kind(tag);
    int d = dx;
    int opened = angle;
    Matrix move;
    RwMakeIdentityMatrix(&move);
    switch (kind) {
        case kHingedOneWay:
            // The opening is angle - d, and the clamp keeps it within 0..90. Example: at angle 30,
            // dx 50 is clamped to 30 and closes it to 0, while dx -80 is clamped to -60 and opens
            // it to 90.
            d = clamp_int(d, angle - kMaxAngle, angle);
            opened = angle - d;
            if (d == 0) return;
            RwRotateMatrix(&move, 0.0f, 1.0f, 0.0f, static_cast<float>(d), kRwReplace);
            break;
        case kHingedOtherWay:
        case kHingedOtherWayToo:
            // The opening is angle + d, kept within 0..90. Example: at angle 30, dx 80 is clamped
            // to 60 and reaches 90.
            d = clamp_int(d, -angle, kMaxAngle - angle);
            opened = angle + d;
            if (d == 0) return;
            RwRotateMatrix(&move, 0.0f, 1.0f, 0.0f, static_cast<float>(d), kRwReplace);
            break;
        case kDrawer: {
            d = clamp_int(d, -angle, kMaxAngle - angle);
            opened = angle + d;
            if (d == 0) return;
            RwV3d low, high;
            RwGetClumpLocalBounds(clump, &low, &high);
            // The slide is in proportion to the clump's local width. Example: width 1.0 and d 45
            // give 45 x 1.0 / 90 x 0.7 = 0.35.
            float reach = static_cast<float>(d) * (high.x - low.x) / kMaxAngle * kDrawerReach;
            RwTranslateMatrix(&move, reach, 0.0f, 0.0f, kRwReplace);
            break;
        }
        default: return;
    }
    // Pre-concatenated, so the turn or slide happens in the clump's own frame.
    RwTransformClump(clump, &move, kRwPreConcat);
    // The new angle goes back into the tag, on top of the tag as built.
    RwSetClumpTag(clump, tag_as_built(tag) + opened * kOpenAngleUnit);
}
