/*
 * Builds the kinds project's two-part series, the stage that takes the challenge's second place,
 * and the settings they are played with. In the first part a friend clears the part a tenth of a
 * second in, so play passes straight into the second part, which takes over the status the first
 * one kept. The second part and the miss stage each stand the hero over a two-cell gap in the
 * floor, on both floor rows. Each stage is made by BuildStoryStage and then adjusted field by
 * field.
 */
#include "tools/make-demo/kinds_series.h"

#include <cstdint>
#include <string>

#include "model/user/save_data.h"
#include "tools/make-demo/demo_entries.h"
#include "tools/make-demo/demo_flows.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/demo_story_stage.h"
#include "tools/make-demo/kinds_bitmaps.h"
#include "tools/make-demo/kinds_stages.h"

namespace demo {

namespace {

// Set on the first part alone, after BuildStoryStage, so it overrides whatever limit the build
// gave.
constexpr std::int32_t kSeriesTimeLimit = 300;

cEdStage FirstPart() {
  cEdChara clearer = Friend("series clear", 1, kHeroGraphic);
  // The one-tenth wait lets the part start before it clears itself; NEXTPART_FOLLOWING passes play
  // on to the series' next part.
  clearer.m_vFlow.push_back(
      MakeFlow(TRIGGER_ALWAYS, {FlowCommand(CMD_WAIT, 1), FlowCommand(CMD_STAGE_CLEAR, 0, {NEXTPART_FOLLOWING})}));
  // There is no H cell: the 'z' entry is a copy of the common hero whose hit range is shots
  // against characters and which turns flying on and off at stage start.
  StoryStagePlan plan{{"series first",
                       {
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "B..................B",
                           "B..................B",
                           "Bz....n............B",
                           "####################",
                           "####################",
                       },
                       eGoalKind::NextPart},
                      {},
                      {{'z', KindsHero(HIT_RANGE_SHOT_VS_CHARA)}, {'n', clearer}},
                      {}};
  cEdStage stage = BuildStoryStage(plan);
  // Pairs with the second part's m_bTakeOverStatus: what this part keeps at its clear is what that
  // part starts with.
  stage.m_bKeepStatus = 1;
  stage.m_nTimeLimit = kSeriesTimeLimit;
  return stage;
}

cEdStage SecondPart() {
  cEdChara carrier = Friend("carrier", 1, kHeroGraphic);
  cEdChara wall = Friend("block character", 1, kHeroGraphic);
  // Made a block character after Friend, so it keeps the friend's team and harmlessness.
  wall.m_bBlockChara = 1;
  // The hero stands over a pit.
  StoryStagePlan plan{{"series second",
                       {
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "B.........c........B",
                           "B.....x............B",
                           "BH.......v.........B",
                           "#..#################",
                           "#..#################",
                       },
                       eGoalKind::NextPart},
                      {},
                      {{'x', carrier}, {'v', wall}},
                      {}};
  cEdStage stage = BuildStoryStage(plan);
  stage.m_bTakeOverStatus = 1;
  stage.m_nTimeLimit = 0;  // no limit of its own: the first part's time left is taken over
  // The carrier holds the coin, the only placed item.
  for (cEdChara& placed : stage.m_vPlacedCharas) {
    // Index 0 of m_vPlacedItems, the coin's slot; every placed character named "carrier" gets it.
    if (placed.m_strName == "carrier") placed.m_nDropItem = 0;
  }
  // All eight values of each of the three rules are set to 1, for characters, block characters and
  // items alike.
  for (int rule : {SCREENOUT_CHARA, SCREENOUT_BLOCK_CHARA, SCREENOUT_ITEM}) {
    stage.m_aScreenOut[static_cast<std::size_t>(rule)].SetAll(1, 1, 1, 1, 1, 1, 1, 1);
  }
  // The layers BuildStoryStage gave are dropped for two: the first kinds bitmap scrolling itself
  // on Y at speed 0.5, then a plain fill of colour 20.
  stage.m_vBackgrounds.clear();
  cEdBackground falling;
  falling.m_strImage = KindsBitmaps().front().name;
  falling.m_bAutoY = 1;
  falling.m_dSpeedY = 0.5;
  cEdBackground fill;
  fill.m_bFill = 1;
  fill.m_nFillColour = 20;
  stage.m_vBackgrounds = {falling, fill};
  return stage;
}

// The hero stands over a pit: lost at once, and again after each start.
cEdStage ChallengeMiss() {
  // Its goal kind is LastPart where the series' parts use NextPart, and it has no entries of its
  // own, so the fall is all that happens.
  StoryStagePlan plan{{"challenge miss",
                       {
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "....................",
                           "B..................B",
                           "B..................B",
                           "BH.................B",
                           "#..#################",
                           "#..#################",
                       },
                       eGoalKind::LastPart},
                      {},
                      {},
                      {}};
  return BuildStoryStage(plan);
}

}  // namespace

std::vector<StoryStageFile> KindsChallengeFiles() { return {{kKindsChallengeMissFile, ChallengeMiss()}}; }

std::vector<StoryStageFile> KindsSeriesFiles() {
  return {{kKindsSeriesFirstFile, FirstPart()}, {kKindsSeriesSecondFile, SecondPart()}};
}

void KindsSettings(cSystemData& settings) {
  // assign resizes both lists to exactly CARRY_GROUP_COUNT entries, all 1, whatever size they had
  // before.
  settings.m_vCarryFlags.assign(CARRY_GROUP_COUNT, 1);
  settings.m_vResetFlags.assign(CARRY_GROUP_COUNT, 1);
  settings.m_bKeepDeadCharas = 1;
  settings.m_bTitlePicture = 0;
  settings.m_bKeepLives = 0;
  // at throws std::out_of_range if the ranking list has no PLAY_STORY entry.
  settings.m_vRanking.at(PLAY_STORY).m_bEnabled = 0;
}

}  // namespace demo
