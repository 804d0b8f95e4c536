// A stage set-up that stops half-way (a damaged stage whose character drops
// an item of an empty placed-item list, a replay that cannot be read again
// for its restart) asks the program to close, and the half-built scene runs
// no frame of play while the close comes: its state stays where it was.
#include <gtest/gtest.h>

#include <memory>

#include "base/close_request.h"
#include "model/stage/stage.h"
#include "scenes/front_end/play_start.h"
#include "scenes/stage/stage_scene.h"
#include "support/front_end_harness.h"
#include "support/scoped_database.h"
#include "support/stage_fixture.h"
#include "support/temp_folder.h"

namespace {

// A stage scene that counts its fade-in frames (state 0).
class CountingStage : public cStageScene {
 public:
  void FadeIn() override {
    ++m_nFadeIns;
    cStageScene::FadeIn();
  }
  int m_nFadeIns = 0;
};

class StageSetUpStops : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Harness.Started());
    g_LoadedStage = MakeTestStage();
    g_LoadedStage.m_vBackgrounds.clear();  // no picture to load
    g_PlayStage.CopyStartState(g_LoadedStage);
    // The stage's own pictures are already loaded.
    g_SceneManager.m_nPrevScene = SCENE_STAGE;
    ResetCloseRequests();
  }
  void TearDown() override {
    m_pScene.reset();
    g_LoadedStage = cEdStage();
    g_PlayStage = cEdStage();
  }
  // Frames of the scene; true when its state and play counters stayed.
  bool FramesChangeNothing(int frames) {
    const int state = m_pScene->m_nState;
    const int playFrames = m_pScene->m_nPlayFrames;
    for (int i = 0; i < frames; ++i) m_pScene->Frame();
    return m_pScene->m_nState == state && m_pScene->m_nPlayFrames == playFrames && m_pScene->m_nFrameCount == 0;
  }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Enter{m_Folder.path()};
  ScopedDatabase m_Database;
  FrontEndHarness m_Harness;
  std::unique_ptr<CountingStage> m_pScene;
};

TEST_F(StageSetUpStops, ADropItemOfAnEmptyPlacedItemListStopsTheEntry) {
  g_LoadedStage.m_vPlacedItems.clear();
  g_PlayStage.CopyStartState(g_LoadedStage);
  m_pScene = std::make_unique<CountingStage>();
  m_pScene->Frame();  // Enter
  EXPECT_GE(CloseRequestCount(), 1);
  EXPECT_TRUE(ClosedForError());
  // It stopped at the characters: the hero was placed, no character made.
  EXPECT_NE(m_pScene->m_pHero, nullptr);
  EXPECT_TRUE(m_pScene->m_CharacterList.empty());
  EXPECT_TRUE(FramesChangeNothing(40));
  EXPECT_EQ(m_pScene->m_nFadeIns, 0);
}

TEST_F(StageSetUpStops, AReplayThatCannotBeReadAgainStopsItsRestart) {
  g_SceneManager.m_nPlayStart = TITLE_REPLAY;
  g_LoadedStage.m_strPath = "replay\\gone.rep";
  m_pScene = std::make_unique<CountingStage>();
  m_pScene->SetStage(0, 1);
  ASSERT_NE(m_pScene->m_pHero, nullptr);
  m_pScene->m_nState = STAGE_PLAY;
  ASSERT_EQ(CloseRequestCount(), 0);

  m_pScene->SetStage(1, 1);
  EXPECT_GE(CloseRequestCount(), 1);
  EXPECT_TRUE(ClosedForError());
  EXPECT_EQ(m_pScene->m_pHero, nullptr);
  EXPECT_TRUE(FramesChangeNothing(40));
}

}  // namespace
