// The challenge's stage list driven frame by frame: how many stages it
// lists, the progress a chosen stage starts with, a stage file that cannot
// be read, the ranking of the stage under the cursor, the row it reopens
// on, cancel, and a progress with fewer records than stages listed.
#include "scenes/front_end/stage_select_scene.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "base/report.h"
#include "model/stage/stage.h"
#include "model/user/ranking.h"
#include "platform/files.h"
#include "support/front_end_harness.h"
#include "support/front_end_pictures.h"
#include "support/ranking_keys.h"
#include "support/stage_fixture.h"
#include "support/temp_folder.h"

namespace {

// Each test runs in its own temporary folder, which holds the front-end pictures and the test
// stage saved as the files of challenge stages 1, 2 and 4. The challenge starts with 12 stages,
// all open, and one empty progress record for each.
class StageSelectSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Harness.Started());
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    WriteFrontEndPictures(m_Folder.path());
    std::filesystem::create_directories(m_Folder / "user_data" / "challenge");
    // The folders are made first because the stage files below are written into data/stg4.
    std::filesystem::create_directories(m_Folder / "data" / "stg4");
    // Stages 1, 2 and 4 exist; 3 does not.
    for (const char* name : {"c01-1.stg4_000", "c02-1.stg4_002", "c04-1.stg4_000"})
      ASSERT_TRUE(platform::WriteFileAtomic(m_Folder / "data" / "stg4" / name, MakeTestStage().SaveBytes()));
    // The scene is registered here so that Open can start it by its id.
    RegisterStageSelectScene();
    g_SceneManager.m_nPlayMode = PLAY_CHALLENGE;
    g_SystemData.m_nChallengeStages = 12;
    g_SystemData.m_bChallengeAllOpen = 1;
    g_SaveData.m_vChallenge.assign(12, cSaveIntPair());
  }
  // Moving the cursor loads rankings into the global set, so the set is reset to keep one test's
  // tables out of the next.
  void TearDown() override { g_RankingSet.Reset(); }

  // Idling through the fade leaves the list in state 1, where it takes input. The sounds are
  // cleared so a test sees only those from its own presses.
  void Open() {
    m_Harness.Start(SCENE_STAGESELECT);
    m_Harness.Idle(kFrontEndFadeFrames);
    ASSERT_EQ(State(), 1);
    m_Harness.sounds.clear();
  }
  // The manager owns the scene. The cast holds because SetUp registered this id as a
  // cStageSelectScene.
  cStageSelectScene& List() { return *static_cast<cStageSelectScene*>(g_SceneManager.Scene(SCENE_STAGESELECT)); }
  int State() { return List().m_nState; }
  static int Row() { return g_MenuCursor.Current()->nRow; }

  // m_Current is declared after m_Folder, so it enters the folder after the folder exists and
  // leaves it before the folder is removed.
  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
  FrontEndHarness m_Harness;
};

// Worked cases: all 12 open with top 5 gives 12 stages and 12 - 5 = 7 rows; 40 stages cap the rows
// at 10; when not all are open, the count is the open stages, so 15 open with top 4 leaves 11,
// capped at 10 rows.
TEST_F(StageSelectSceneTest, TheListHoldsEveryStageWhenAllAreOpenElseTheUnlockedOnesTenAtATime) {
  struct Case {
    int allOpen, stages, open, top;
    int count, rows;
  };
  const Case cases[] = {
      {1, 12, 1, 5, 12, 7},
      {1, 40, 1, 0, 40, 10},
      {0, 40, 1, 0, 1, 1},
      {0, 40, 3, 0, 3, 3},
      {0, 40, 15, 4, 15, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.allOpen << " " << c.stages << " " << c.open << " " << c.top);
    g_SystemData.m_bChallengeAllOpen = c.allOpen;
    g_SystemData.m_nChallengeStages = c.stages;
    g_SaveData.m_nOpenStages = c.open;
    // A fresh scene per case, since UpdateCounts reads the globals set just above.
    cStageSelectScene list;
    list.m_nTop = c.top;
    list.UpdateCounts();
    EXPECT_EQ(list.m_nStageCount, c.count);
    EXPECT_EQ(list.m_nRows, c.rows);
  }
}

TEST_F(StageSelectSceneTest, DecideStartsTheStageOfTheRowWithTheChallengesLives) {
  struct Case {
    int infinite;
    int startLives, lives;
  };
  // With unlimited lives both values are UNLIMITED_LIVES; otherwise the start lives are 4 and the
  // stage starts with one fewer, 3.
  const Case cases[] = {{1, UNLIMITED_LIVES, UNLIMITED_LIVES}, {0, 4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.infinite);
    g_SystemData.m_bChallengeAllOpen = 0;
    // Only two stages are open, so the second down press cannot leave row 1.
    g_SaveData.m_nOpenStages = 2;
    g_SystemData.m_vInfiniteLives.at(PLAY_CHALLENGE) = c.infinite;
    g_SystemData.m_vStartLives.at(PLAY_CHALLENGE) = 4;
    // The remembered row and top are reset so the list opens on the first row.
    g_SceneManager.m_nStageSelectRow = g_SceneManager.m_nStageSelectTop = 0;
    Open();
    m_Harness.Press(CURSOR_DOWN);
    m_Harness.Press(CURSOR_DOWN);  // the last open stage stays
    EXPECT_EQ(Row(), 1);
    m_Harness.sounds.clear();
    m_Harness.Press(0, MENU_DECIDE);
    EXPECT_EQ(m_Harness.sounds, std::vector<int>{1});
    EXPECT_EQ(m_Harness.RunUntilSceneChanges(), SCENE_STAGE);
    EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_STAGESELECT);
    EXPECT_EQ(g_LoadedStage.m_strPath, "data\\stg4\\c02-1.stg4_002");  // the newest version
    // The stage path ends at the stage number, so it names the stage and not one version of its
    // file.
    EXPECT_EQ(g_SaveData.m_strStagePath, "data\\stg4\\c02.");
    EXPECT_EQ(g_SaveData.m_nStageNo, 2);
    EXPECT_EQ(g_SaveData.m_nSeriesNo, 1);
    EXPECT_EQ(g_SaveData.m_bSeries, 1);
    EXPECT_EQ(g_SaveData.m_nStartLives, c.startLives);
    EXPECT_EQ(g_SaveData.m_nLives, c.lives);
    EXPECT_EQ(g_SceneManager.m_nStageSelectRow, 1);
    // Starting the stage leaves only one level on the cursor stack.
    EXPECT_EQ(g_MenuCursor.Stack().size(), 1u);
  }
}

TEST_F(StageSelectSceneTest, AStageThatCannotBeReadLeavesTheListAsItWas) {
  Open();
  // Two presses reach row 2, which is stage 3, and no file exists for it.
  m_Harness.Press(CURSOR_DOWN);
  m_Harness.Press(CURSOR_DOWN);
  const CURSORPOS before = *g_MenuCursor.Current();
  m_Harness.sounds.clear();
  m_Harness.Press(0, MENU_DECIDE);
  EXPECT_EQ(m_Harness.sounds, std::vector<int>{3});
  ASSERT_EQ(m_Harness.Device().Boxes().Shown().size(), 1u);
  EXPECT_NE(m_Harness.Device().Boxes().Shown()[0].text.find("data\\stg4\\c03-1.stg4"), std::string::npos);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(*g_MenuCursor.Current(), before);
  m_Harness.Idle(3);
  EXPECT_EQ(g_SceneManager.m_nScene, SCENE_STAGESELECT);
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(StageSelectSceneTest, MovingTheCursorReadsThatStagesRankingAndTheRankingKeysSwitchIt) {
  // Only stage 2 gets a stored ranking, so row 0 shows empty tables until the cursor moves onto
  // row 1.
  ASSERT_NO_FATAL_FAILURE(StoreStageRanking(PLAY_CHALLENGE, {1, 1, 0, 0, 0}, "data\\stg4\\c02."));

  Open();
  EXPECT_EQ(g_RankingSet.m_vLists[0].m_vEntries[0].m_bUsed, 0);
  m_Harness.Press(CURSOR_DOWN);
  EXPECT_EQ(g_RankingSet.m_vLists[0].m_vEntries[0].m_strName, kStoredRankingName);
  EXPECT_EQ(g_SaveData.m_strStagePath, "data\\stg4\\c02.");
  m_Harness.Press(CURSOR_DOWN);  // no ranking file: empty tables
  EXPECT_EQ(g_RankingSet.m_vLists[0].m_vEntries[0].m_bUsed, 0);

  ExpectRankingKeysShowAndStepTheKind(m_Harness, PLAY_CHALLENGE, 1);
}

// Row 11 with top 5 gives 12 - 5 = 7 rows, with the cursor 11 - 5 = 6 rows below the top; hence
// kListY + 32 * 6.
TEST_F(StageSelectSceneTest, TheListReopensOnTheRowAndTopOfTheLastStageStarted) {
  g_SceneManager.m_nStageSelectRow = 11;
  g_SceneManager.m_nStageSelectTop = 5;
  Open();
  EXPECT_EQ(Row(), 11);
  EXPECT_EQ(List().m_nTop, 5);
  EXPECT_EQ(List().m_nRows, 7);
  m_Harness.Frame();
  EXPECT_EQ(g_MenuCursor.Current()->nY, cStageSelectScene::kListY + 32 * 6);
  EXPECT_EQ(g_SaveData.m_strStagePath, "data\\stg4\\c12.");
  m_Harness.Press(CURSOR_DOWN);  // the last stage stays
  EXPECT_EQ(Row(), 11);
}

// Challenge.dat read with no stage open (or a count below 0, which its
// validation leaves), the list reopening at the top kept from a stage
// started down the list: no row, and decide starts nothing.
TEST_F(StageSelectSceneTest, AListWithNoStageOpenShowsNoRowAndDecideStartsNothing) {
  // A stage 12 file lets the last row start, so that after 11 presses the list keeps a top of 2.
  ASSERT_TRUE(platform::WriteFileAtomic(m_Folder / "data" / "stg4" / "c12-1.stg4_000", MakeTestStage().SaveBytes()));
  g_SystemData.m_bChallengeAllOpen = 0;
  g_SaveData.m_nOpenStages = 12;
  Open();
  for (int i = 0; i < 11; ++i) m_Harness.Press(CURSOR_DOWN);
  m_Harness.Press(0, MENU_DECIDE);
  ASSERT_EQ(m_Harness.RunUntilSceneChanges(), SCENE_STAGE);
  ASSERT_EQ(g_SceneManager.m_nStageSelectTop, 2);

  // Each count goes through SaveChallenge and LoadChallenge, and m_nStageNo is cleared so that a
  // decide which starts nothing leaves it at 0. With top 2 kept and no stages, the rows can fall
  // below 0.
  for (const int open : {0, -1, INT_MIN}) {
    SCOPED_TRACE(open);
    cSaveData stored;
    stored.m_nOpenStages = open;
    ASSERT_EQ(stored.SaveChallenge(), 1);
    ASSERT_EQ(g_SaveData.LoadChallenge(), 1);
    g_SaveData.m_nStageNo = 0;
    Open();
    EXPECT_EQ(List().m_nStageCount, 0);
    EXPECT_LE(List().m_nRows, 0);
    m_Harness.Press(0, MENU_DECIDE);
    m_Harness.Idle(kFrontEndFadeFrames + 2);
    EXPECT_EQ(g_SceneManager.m_nScene, SCENE_STAGESELECT);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(m_Harness.sounds, std::vector<int>{});
    EXPECT_EQ(g_SaveData.m_nStageNo, 0);
    m_Harness.Press(0, MENU_CANCEL);
    EXPECT_EQ(m_Harness.RunUntilSceneChanges(), SCENE_TITLE);
  }
}

// Cancel plays sound 2 and asks for the select music as the title opens.
TEST_F(StageSelectSceneTest, CancelGoesBackToTheTitle) {
  Open();
  m_Harness.Press(0, MENU_CANCEL);
  EXPECT_EQ(m_Harness.sounds, std::vector<int>{2});
  EXPECT_EQ(m_Harness.RunUntilSceneChanges(), SCENE_TITLE);
  EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_STAGESELECT);
  EXPECT_EQ(m_Harness.music, std::vector<int>{BGMREQ_SELECT});
}

// Only three records exist for twelve listed stages, with best scores shown; reaching row 11 draws
// the rows past the records without a close request.
TEST_F(StageSelectSceneTest, AProgressWithFewerRecordsThanStagesListedIsDrawnWithoutClosing) {
  g_SystemData.m_bSelectShowBest = 1;
  g_SaveData.m_vChallenge.assign(3, cSaveIntPair());
  g_SaveData.m_vChallenge[2].m_bCleared = 1;
  g_SaveData.m_vChallenge[2].m_nBest = 500;
  Open();
  for (int i = 0; i < 11; ++i) m_Harness.Press(CURSOR_DOWN);
  EXPECT_EQ(Row(), 11);
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
