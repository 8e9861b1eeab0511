// The room builder: one room file "st%05d.vsg" of the play cycle's scene
// archive turned into the 3D content of a room scene. A shell clump (floor,
// ceiling, walls with real door openings, door reveals, skirting) with the
// pictures, exhibit stand and carpets as its children; wall, floor and
// hanging objects from rwo.lib as clumps of their own; point lights; and
// for the apartment's entrance a door leaf, the portal.
//
// Room coordinates: the floor runs from corner 0 (0, 0) over 1 (0, Z) and
// 2 (X, Z) to 3 (X, 0) in (x, z), y up. Wall w runs from corner w to corner
// (w + 1) % 4; a distance along a wall is measured from its first corner.
#pragma once

#include <cstdint>

struct Clump;
struct Matrix;
struct Polygon;
struct Scene;

constexpr int kRoomWalls = 4;
constexpr int kDoorsPerWall = 4;

// Tags the builder gives.
constexpr int32_t kWalkableTag = 3000;      // floor and carpet polygons
constexpr int32_t kCeilingTag = 3001;       // ceiling polygon
constexpr int32_t kExhibitTagBase = 5000;   // exhibit stand clump: 5000 + its state
constexpr int16_t kEmptyExhibit = 200;      // the state of a stand waiting for its Idea
constexpr int32_t kPortalTag = 40000;       // the entrance's door leaf

// Reads the room file and fills the scene; the room's far corner (x0 + X,
// z0 + Z) goes to far_x and far_z. idea: the Idea whose room this is (-1
// none); exhibit_state: 200 or the Idea placed; neighbour_wall1: the room
// beyond wall 1 (-1 none: a door there is the entrance). Fatal error 6 when
// the file is missing, 18 "light" when a light cannot be made.
void build_room(int16_t number, Scene* scene, float x0, float z0, float* far_x, float* far_z, int16_t idea,
                int16_t exhibit_state, int16_t neighbour_wall1);

// The entrance door leaf of a door from a to b on wall 1 (at z = wall_z),
// door height h, added to the scene at the room offset.
Clump* build_portal(float a, float b, float wall_z, float h, Scene* scene, float x0, float z0, float wall_z_again);

// An object of rwo.lib by its catalogue name, the extension from its first
// "." replaced by ".rwo" (the catalogue is left as it is); recoloured when
// colour is given, then hinted. Null when absent.
Clump* load_room_object(const char* catalogue_name, const float* colour);

// The frame of things hung on wall w of a room X by Z: local x points into
// the room, local z runs along the wall from its first corner.
void room_wall_frame(int wall, float x, float z, Matrix* out);
// The (x, z) points at distances a and b along wall w.
void door_corner_points(int wall, float a, float b, float x, float z, float start[2], float end[2]);

// Scene and hierarchy walk callbacks.
Polygon* set_polygon_colour_from_vector(Polygon* polygon, void* colour);
Clump* recolour_tagged_clump(Clump* clump, void* colour);
Clump* set_room_object_hints(Clump* clump);
Polygon* set_polygon_foreshorten(Polygon* polygon);
// The wall number on the parts of a wall object that pick-ups may hide
// behind; read back with room_object_wall.
Clump* attach_room_user_data(Clump* clump, int32_t value);
int32_t room_object_wall(const Clump* clump);
