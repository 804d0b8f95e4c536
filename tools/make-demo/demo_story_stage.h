// What the story stages after the first are made of: a stage drawn as the
// other stages are (demo_stages.h), whose own palette entries stand at the
// cells of their letters, and the friendly characters that live there.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/definitions/block.h"
#include "model/definitions/chara.h"
#include "model/definitions/flow.h"
#include "model/definitions/item.h"
#include "model/stage/stage.h"
#include "tools/make-demo/demo_stages.h"

namespace demo {

// A stage layout whose rows may also hold the letters of the stage's own
// entries; each entry is added to the stage palette and placed at every
// cell of its letter.
struct StoryStagePlan {
  StageLayout layout;
  std::vector<std::pair<char, cEdBlock>> blocks;
  std::vector<std::pair<char, cEdChara>> charas;
  std::vector<std::pair<char, cEdItem>> items;
};

// Throws std::invalid_argument as BuildStage does, and when a letter is
// given twice or is one of the common cells.
cEdStage BuildStoryStage(const StoryStagePlan& plan);

// A character of the hero's team that does no harm and cannot be hurt by
// the hero's shots; it turns to face the way it goes.
cEdChara Friend(const char* name, std::uint8_t graphicKind, std::int16_t graphic);

// A flow that runs once, when the hero first comes within `halfBlocks`
// (in a circle round it): its commands, then a stop of itself for good.
cEdFlow WhenHeroNear(int halfBlocks, std::initializer_list<cEdCommand> commands);

// A flow that runs before the stage starts: its commands run at once (the
// set-up runs only commands that do not wait).
cEdFlow AtStageStart(std::initializer_list<cEdCommand> commands);

// The distance condition "the hero is within `halfBlocks`", in a
// circle round the character.
cEdCondition HeroWithin(int halfBlocks);

// Flow control: the running flow stops for good.
cEdCommand StopThisFlow();

}  // namespace demo
