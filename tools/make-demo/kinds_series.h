// The kinds project's series of two parts (kinds_project.h), its
// challenge's second stage and the settings it is played with: the first
// part keeps the hero's status and clears itself at once, the second takes
// the kept status over and loses its hero to a pit at once, so that a
// stage file's play of the first part carries every status group into the
// second, forgets them at the miss and starts the second again. The second
// part also removes what leaves the screen (characters, a block character,
// items), drops a placed item from a character, and has a background that
// scrolls itself down and one that is a plain fill. The challenge's second
// stage, in place of the demo's fort, loses its hero to a pit at once, so
// that the challenge, and that stage started from the command line, miss.
#pragma once

#include <vector>

#include "model/database/database.h"
#include "model/settings/system_data.h"
#include "tools/make-demo/demo_stage_names.h"
#include "tools/make-demo/demo_story_stages.h"

namespace demo {

// The parts, as the player names them: "-1" marks a series' first part.
inline constexpr const char* kKindsSeriesFirstFile = "data\\stg4\\series01-1.stg4_000";
inline constexpr const char* kKindsSeriesSecondFile = "data\\stg4\\series01-2.stg4_000";

std::vector<StoryStageFile> KindsSeriesFiles();

// The challenge's second stage: the demo's fort's file.
inline constexpr const char* kKindsChallengeMissFile = kFortStageFile;

std::vector<StoryStageFile> KindsChallengeFiles();

// The demo's settings as the kinds project changes them: every status group
// carried and forgotten at a death, dead characters kept on screen; and
// what the demo leaves the other way: the title's menu in text, not its
// picture, the lives not kept from one map stage to the next, and the
// story's ranking off (its keys on the map only hide a shown ranking).
void KindsSettings(cSystemData& settings);

}  // namespace demo
