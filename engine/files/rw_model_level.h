// Inside the modelling interface: the open clump level the calls add to.
#pragma once

struct Clump;
struct CreationContext;

// The top level of the top parse context, or none.
CreationContext* RwGetCurrentLevel();
// Merges the top level's entries into one clump, releases the level and
// makes the clump the last child of the enclosing level's clump (when one
// is open). None on failure, with the level released all the same.
Clump* RwMergeCurrentLevel();
