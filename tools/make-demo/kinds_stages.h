// The stages of the kinds project (kinds_project.h): what the demo's own
// stages use only in part or not at all, shown at once where the hero
// starts, so that a play of a few hundred frames with any keys meets all
// of it: every flow command kind, every item command kind, every condition
// kind with every status, target, operator and operand kind, every status
// operation on every status of each subject, every warp mode and
// coordinate kind, every shot pattern with every movement, a sword of every
// type, summons of every kind and mode, every floor effect, every flow
// trigger; every variable of the expression language, every status read
// by a condition, moves to a point of every coordinate kind, a harmless
// foe the hero touches; the stage keeps the hero's status
// for the next part and takes over what the part before kept; its
// backgrounds are the bitmaps of kinds_bitmaps.h. The first stage ends itself (a flow clears it), the
// second as its hero takes the clearing item it starts on. A third runs,
// in turn, every entry of the database lists that a flow command starts
// by its index (screen and character effects, effects, pictures, sets of
// animations, animations), which no demo stage's play runs.
#pragma once

#include <cstdint>
#include <vector>

#include "model/database/database.h"
#include "tools/make-demo/demo_story_stages.h"

namespace demo {

// The demo's hero as a stage's own entry (the common cell 'H' places the
// shared one) with its body box of `hitRange`; it flies and lands again as
// the stage starts, so that its boxes are set for flying under that range.
cEdChara KindsHero(std::uint8_t hitRange);

// Throws std::runtime_error when the database lacks an entry they show.
std::vector<StoryStageFile> KindsStageFiles(const cDatabase& database);

}  // namespace demo
