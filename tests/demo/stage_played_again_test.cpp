// A stage played again after a clear starts as the stage started, not as
// the play before left it: a play that switches the automatic scroll on,
// changes its speed or hides a background layer, then clears, is followed
// by a play that is the same frame for frame. Played headless on the demo
// project:
//
// - a replay of such a play, which plays over through the result (its file
//   is read again for every loop);
// - a series' first stage started directly, as from the command line, which
//   is played again on its own after each clear, and the replay of such a
//   later play, saved with F2 from the play after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/input_script.h"
#include "model/definitions/command.h"
#include "model/definitions/command_codes.h"
#include "model/definitions/condition.h"
#include "model/record/code_names.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"
#include "scenes/stage/stage_scene.h"
#include "support/demo_harness_test.h"
#include "support/scoped_dialog_script.h"
#include "support/stage_harness.h"
#include "tools/make-demo/demo_flows.h"
#include "tools/make-demo/demo_stage_names.h"
#include "tools/make-demo/demo_stages.h"
#include "tools/make-demo/demo_story_commands.h"

namespace fs = std::filesystem;

namespace {

// Tenths of a pixel a frame: the stage's speed, and the speed a flow sets.
constexpr int kStartScrollSpeed = 10;
constexpr int kChangedScrollSpeed = 25;
// Walks right to the goal, changing the stage with V on the way.
constexpr const char* kPressVScript = "1 RIGHT down\n8 V down\n10 V up\n";

struct StageChange {
  const char* name;
  bool scrollsAtStart;  // the stage scrolls by itself from its start
  cEdCommand (*command)();
};

void PrintTo(const StageChange& change, std::ostream* os) { *os << change.name; }

const StageChange kChanges[] = {
    {"AutoScrollSwitchedOn", false,
     [] { return demo::Status2(demo::kInFlow, STATUS_TARGET_SYSTEM, SYSTEM2_AUTO_SCROLL_X, 1); }},
    {"AutoScrollSpeedChanged", true,
     [] {
       return demo::StatusOp(demo::kInFlow, STATUS_TARGET_SYSTEM, SYSTEM_STATUS_SCROLL_X, STATUSOP_SET,
                             kChangedScrollSpeed);
     }},
    {"BackgroundLayerHidden", false,
     [] {
       return demo::Command(demo::kInFlow, {CMD_CHANGE_BACKGROUND, ICMD_CHANGE_BACKGROUND}, {1, BGACTION_HIDE});
     }},
};

// Ground of 30 cells with the goal a dozen cells right of the hero, whose
// button 4 makes the change; the result passes by itself.
cEdStage ChangingRoad(const StageChange& change) {
  std::vector<std::string> rows(12, std::string(30, '.'));
  rows.insert(rows.end(), {"B.H..........G...............B", std::string(30, '#'), std::string(30, '#')});
  cEdStage stage = demo::BuildStage({"もう一度", rows, demo::eGoalKind::LastPart});
  stage.m_bSkipResult = 1;
  stage.m_bAutoScrollX = change.scrollsAtStart ? 1 : 0;
  stage.m_nAutoScrollSpeedX = kStartScrollSpeed;
  cEdChara& hero = stage.m_vPaletteCharas.at(demo::CHARA_HERO);
  hero.m_vInheritFlag.at(CHARA_INHERIT_GROUPS - 1) = 0;  // the flows are its own
  hero.m_vFlow.push_back(demo::KeyFlow({kKeyButton4}, false, {change.command()}));
  return stage;
}

class StagePlayedAgainTest : public DemoHarnessTest, public testing::WithParamInterface<StageChange> {
 protected:
  // The stage's state digest with the stage settings that play changes.
  std::string FrameDigest() {
    const cEdStage& stage = g_LoadedStage;
    std::string digest = Harness().Digest() + " scroll " + std::to_string(stage.m_bAutoScrollX) + ' ' +
                         std::to_string(stage.m_nAutoScrollSpeedX) + ' ' + std::to_string(stage.m_bAutoScrollY) +
                         ' ' + std::to_string(stage.m_nAutoScrollSpeedY) + " shown";
    for (const cEdBackground& layer : stage.m_vBackgrounds) digest += ' ' + std::to_string(layer.m_bShow);
    return digest;
  }

  // Frames from the start of a play until it ends; the digest of each
  // frame that ended in play, by its stage frame number.
  std::map<int, std::string> PlayOnce(bool bScripted) {
    std::map<int, std::string> digests;
    EXPECT_TRUE(Harness().RunUntilState(STAGE_PLAY, 600));
    if (bScripted) {
      EXPECT_TRUE(Harness().SetInput(kPressVScript));
    }
    digests[Stage().m_nFrameCount] = FrameDigest();
    for (int i = 0; i < 600 && Stage().m_nState == STAGE_PLAY; ++i) {
      Harness().Frame();
      if (Stage().m_nState == STAGE_PLAY) digests[Stage().m_nFrameCount] = FrameDigest();
    }
    EXPECT_EQ(Stage().m_nState, STAGE_RESULT) << "the play did not end in a clear";
    return digests;
  }

  // The play after the clear saves the one before it (F2) as `name`; a new
  // run of the player starts the replay.
  void ReplayThePlayBefore(const std::string& name) {
    ASSERT_TRUE(Harness().RunUntilState(STAGE_PLAY, 600));
    const ScopedDialogScript dialogs("save user_data/rpl4/" + name + "\n");
    Harness().Press("F2");
    ASSERT_TRUE(fs::exists("user_data/rpl4/" + name + ".rpl4_566"));
    m_Harness.reset();
    m_Harness = std::make_unique<StageHarness>();
    ASSERT_TRUE(Harness().StartReplay("user_data\\rpl4\\" + name + ".rpl4_566"));
  }

  // The play changed the stage on the way.
  void ExpectChanged(const std::map<int, std::string>& play) {
    ASSERT_GT(play.size(), 30u);
    const std::string first = play.begin()->second, last = play.rbegin()->second;
    EXPECT_NE(first.substr(first.find(" scroll ")), last.substr(last.find(" scroll "))) << last;
  }
};

TEST_P(StagePlayedAgainTest, AReplayEndingInAClearPlaysItsSecondLoopAsItsFirst) {
  Save(ChangingRoad(GetParam()), demo::kFreeStageFile);
  g_SystemData.m_bRecordReplay = 1;
  ASSERT_TRUE(Harness().StartStageFile(demo::kFreeStageFile));
  const std::map<int, std::string> recorded = PlayOnce(true);
  ExpectChanged(recorded);
  ASSERT_NO_FATAL_FAILURE(ReplayThePlayBefore("again"));
  const std::map<int, std::string> first = PlayOnce(false);
  EXPECT_EQ(first, recorded);
  EXPECT_EQ(PlayOnce(false), first);
}

TEST_P(StagePlayedAgainTest, ASeriesStageStartedDirectlyPlaysAgainAsItStarted) {
  const char* file = "data\\stg4\\again-1.stg4_000";
  Save(ChangingRoad(GetParam()), file);
  ASSERT_TRUE(Harness().StartStageDirectly(file));
  const std::map<int, std::string> first = PlayOnce(true);
  ExpectChanged(first);
  for (int again = 1; again <= 2; ++again) {
    SCOPED_TRACE(again);
    EXPECT_EQ(PlayOnce(true), first);
  }
}

TEST_P(StagePlayedAgainTest, ASeriesStageStartedDirectlyIsReplayedAsItsThirdPlayWent) {
  const char* file = "data\\stg4\\again-1.stg4_000";
  Save(ChangingRoad(GetParam()), file);
  g_SystemData.m_bRecordReplay = 1;
  ASSERT_TRUE(Harness().StartStageDirectly(file));
  PlayOnce(true);
  PlayOnce(true);
  const std::map<int, std::string> third = PlayOnce(true);
  ExpectChanged(third);
  ASSERT_NO_FATAL_FAILURE(ReplayThePlayBefore("third"));
  EXPECT_EQ(PlayOnce(false), third);
}

INSTANTIATE_TEST_SUITE_P(Changes, StagePlayedAgainTest, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
