// The stage-play scene's set-up on a stage built in code: the play map with
// its margin, the scroll axes, the time limit, the stage variables and the
// music, and what a restart puts back.
#include "scenes/stage/stage_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/requests.h"
#include "model/stage/stage.h"
#include "model/user/save_data.h"
#include "scenes/front_end/play_start.h"
#include "support/front_end_harness.h"
#include "support/scoped_database.h"
#include "support/stage_fixture.h"
#include "support/temp_folder.h"
#include "support/utf8.h"

namespace {

class StageSceneSetUp : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Harness.Started());
    cEdStage stage = MakeTestStage();
    g_LoadedStage = stage;
    g_PlayStage.CopyStartState(stage);
  }
  void TearDown() override {
    g_LoadedStage = cEdStage();
    g_PlayStage = cEdStage();
  }

  ScopedDatabase m_Database;
  FrontEndHarness m_Harness;
};

TEST_F(StageSceneSetUp, ThePlayMapHasAMarginOfTenCellsAndAPowerOfTwoPitch) {
  cStageScene scene;
  scene.SetStage(0, 1);
  const cEdStage& stage = g_LoadedStage;
  // 60 + 19 = 79 takes 7 bits: rows of 128 cells, 20 + 20 rows.
  EXPECT_EQ(scene.m_ScrollX.m_nShift, 7);
  EXPECT_EQ(scene.m_ScrollX.m_nPitch, 128);
  EXPECT_EQ(scene.m_ScrollY.m_nPitch, 40);
  EXPECT_EQ(scene.m_vPlayMap.size(), 128u * 40u);
  for (const cEdBlock& placed : stage.m_vPlacedBlocks) {
    const cMapCell& cell = scene.MapCell(placed.m_nCellX + 10, placed.m_nCellY + 10);
    EXPECT_EQ(cell.m_Block.m_nGraphicNo, placed.m_nGraphicNo);
    EXPECT_EQ(cell.m_Block.m_nCollision, placed.m_nCollision);
  }
  // The right limit names cell 50: the view ends after it.
  EXPECT_EQ(scene.m_ScrollX.m_nMax, 320 + 51 * 32);
  EXPECT_EQ(scene.m_ScrollX.m_nMin, 320);
  EXPECT_EQ(scene.m_ScrollY.m_nMax, (20 + 10) * 32);
  // Auto-scroll 15 tenths a frame over the 5 sub-steps of level 15.
  EXPECT_DOUBLE_EQ(scene.m_ScrollX.m_dSpeed, 1.5 / 5);
  EXPECT_EQ(scene.m_ScrollX.m_bAuto, 1);
}

TEST_F(StageSceneSetUp, CountersStartFreshAndTheTimeLimitIsTheStages) {
  cStageScene scene;
  scene.m_nEndRequest = 1;
  scene.m_nNextPart = 4;
  scene.SetStage(0, 1);
  EXPECT_EQ(scene.m_nTimeLeft, 120);
  EXPECT_EQ(scene.m_bTimeStop, 0);
  EXPECT_EQ(scene.m_vStageVar, std::vector<std::int32_t>(255, 0));
  EXPECT_EQ(scene.m_vGroupSwitch, std::vector<std::uint8_t>(60, 0));
  EXPECT_EQ(scene.m_nEndRequest, 0);
  EXPECT_EQ(scene.m_nNextPart, 0);
  // Two hit tests over five sub-steps: the first and the third.
  EXPECT_EQ(scene.m_vHitSchedule, (std::vector<std::int32_t>{1, 0, 1, 0, 0}));
  EXPECT_EQ(g_SceneManager.m_nFps, 50);
  // Screen-out rules: characters on, block characters and items off.
  EXPECT_EQ(scene.m_abScreenOutOn[0], 1);
  EXPECT_EQ(scene.m_abScreenOutOn[1], 0);
  EXPECT_EQ(scene.m_abScreenOutOn[2], 0);

  g_LoadedStage.m_bTimeLimit = 0;
  scene.SetStage(0, 0);
  EXPECT_EQ(scene.m_nTimeLeft, 999);
  EXPECT_EQ(scene.m_bTimeStop, 1);
}

TEST_F(StageSceneSetUp, ARestartTakesBackWhatPlayChangedInTheStage) {
  cStageScene scene;
  scene.SetStage(0, 1);
  g_LoadedStage.m_nTimeLimit = 5;
  g_LoadedStage.m_vBackgrounds.clear();
  g_LoadedStage.m_aScreenOut[SCREENOUT_CHARA].SetAll(0, 0, 0, 0, 0, 0, 0, 0);
  scene.SetStage(0, 0);
  EXPECT_EQ(scene.m_nTimeLeft, 5);  // no restore: the changed stage
  scene.SetStage(1, 0);
  EXPECT_EQ(scene.m_nTimeLeft, 120);
  EXPECT_EQ(g_LoadedStage.m_vBackgrounds.size(), MakeTestStage().m_vBackgrounds.size());
  EXPECT_EQ(scene.m_abScreenOutOn[0], 1);
}

TEST_F(StageSceneSetUp, MusicStartsOnceAndARestartKeepsWhatPlays) {
  g_LoadedStage.m_nBgm = g_PlayStage.m_nBgm = 0;
  cStageScene scene;
  EXPECT_EQ(g_SaveData.m_nStageBgm, 0);  // the constructor forgets what played
  scene.SetStage(0, 1);
  ASSERT_EQ(m_Harness.music, std::vector<int>{BGMREQ_STAGE});
  EXPECT_EQ(g_SaveData.m_bStageBgmLoop, 1);
  // A restart asks only when the stage's music is not the one playing
  // (the main window records what plays; here nothing does).
  scene.SetStage(1, 0);
  EXPECT_EQ(m_Harness.music.size(), 1u);
}

// Whether a start (first) or a restart (a retry, a new life) asks for the
// stage's music, by what plays: a start always, unless the keep-music
// switch keeps the same entry playing; a restart whenever something else
// plays.
TEST_F(StageSceneSetUp, EachStartAndRestartAsksForTheMusicUnlessTheStagesOwnPlays) {
  struct Case {
    const char* name;
    int first, keep, playing, stage;
    bool asks;
  };
  for (const Case& c : {Case{"start", 1, 0, 3, 3, true}, Case{"start, kept", 1, 1, 3, 3, false},
                        Case{"start, kept, other playing", 1, 1, 2, 3, true},
                        Case{"start, kept, none", 1, 1, 0, 0, true}, Case{"start, nothing playing", 1, 0, 0, 3, true},
                        Case{"restart", 0, 0, 3, 3, false}, Case{"restart, other playing", 0, 0, 2, 3, true},
                        Case{"restart, nothing playing", 0, 0, 0, 3, true},
                        Case{"restart, kept, other playing", 0, 1, 2, 3, true},
                        Case{"restart, kept", 0, 1, 3, 3, false}}) {
    g_LoadedStage.m_nBgm = g_PlayStage.m_nBgm = c.stage;
    g_LoadedStage.m_bBgmKeep = g_PlayStage.m_bBgmKeep = c.keep;
    cStageScene scene;
    g_SaveData.m_nStageBgm = c.playing;
    m_Harness.music.clear();
    scene.SetStage(1, c.first);
    EXPECT_EQ(m_Harness.music, c.asks ? std::vector<int>{BGMREQ_STAGE} : std::vector<int>{}) << c.name;
  }
}

// The stage's own pictures (the characters' special sheets, the swords,
// the effects) that cannot be read are each named in the error log, once
// for every surface that would have held them.
TEST_F(StageSceneSetUp, StagePicturesThatCannotBeReadAreNamedInTheErrorLog) {
  TempFolder folder;
  ScopedCurrentFolder current(folder.path());
  g_Database.m_vBmpCharaExc.resize(2);
  g_Database.m_vBmpCharaExc[1].m_strFile = "bmp\\exc.bmp";
  g_Database.m_vSwordType.resize(1);
  g_Database.m_vSwordType[0].m_strFileLeft = "bmp\\left.bmp";
  g_Database.m_vSwordType[0].m_strFileRight = "bmp\\right.bmp";
  g_Database.m_vEffect.resize(2);
  g_Database.m_vEffect[1].m_strName = "burst";
  g_Database.m_vEffect[1].m_strFile = "bmp\\burst.bmp";
  SetErrorLog(1, "EC_Game.txt");
  {
    cStageScene scene;
    scene.LoadCharaExcImages();
    scene.LoadSwordImages();
    scene.LoadEffectImages();
  }
  SetErrorLog(0, "EC_Game.txt");
  std::vector<std::string> failures;
  std::istringstream log(ReadTextFile(folder / "EC_Game.txt"));
  for (std::string line; std::getline(log, line);)
    if (line.find(Utf8(u8"読み込み失敗")) != std::string::npos) failures.push_back(line);
  const std::string exc = Utf8(u8"専用bmp bmp\\exc.bmp 読み込み失敗！");
  const std::string sword = Utf8(u8"ソード bmp\\left.bmp 読み込み失敗！");
  const std::string effect = Utf8(u8"エフェクト burst 読み込み失敗！");
  EXPECT_EQ(failures, (std::vector<std::string>{exc, exc, exc, exc, sword, sword, sword, sword, effect, effect}));
}

// A bitmap of 2 x 2 pixels, 24 bits a pixel.
std::string TinyBitmap() {
  std::string b = "BM";
  const auto put = [&b](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(54 + 16, 4), put(0, 4), put(54, 4);
  put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(24, 2), put(0, 4), put(16, 4), put(0, 4), put(0, 4), put(0, 4),
      put(0, 4);
  for (int row = 0; row < 2; ++row) b += std::string("\x10\x20\x30\x40\x50\x60\0\0", 8);
  return b;
}

// Entries naming one picture however spelt share its surface; entries
// naming one missing picture each write their line and get an empty
// surface of their own.
TEST_F(StageSceneSetUp, EntriesNamingOnePictureShareItAndEachNamingAMissingOneHasItsOwnEmptySurface) {
  TempFolder folder;
  ScopedCurrentFolder current(folder.path());
  std::filesystem::create_directories(folder / "bmp");
  WriteTextFile(folder / "bmp/here.bmp", TinyBitmap());
  g_Database.m_vBmpCharaExc.resize(5);
  const char* names[] = {"", "bmp\\gone.bmp", "bmp\\gone.bmp", "bmp\\here.bmp", ".\\Bmp\\HERE.bmp"};
  for (std::size_t i = 1; i < 5; ++i) g_Database.m_vBmpCharaExc[i].m_strFile = names[i];
  SetErrorLog(1, "EC_Game.txt");
  cStageScene scene;
  scene.LoadCharaExcImages();
  SetErrorLog(0, "EC_Game.txt");
  // Four numbers an entry: as it is and in system memory, each twice.
  ASSERT_EQ(g_vecCharaExcSlots.size(), 16u);
  std::vector<std::size_t> missing(g_vecCharaExcSlots.begin(), g_vecCharaExcSlots.begin() + 8);
  for (std::size_t slot : missing) EXPECT_EQ(g_vecCharaExcSD[slot].nWidth, 0);
  std::sort(missing.begin(), missing.end());
  EXPECT_EQ(std::unique(missing.begin(), missing.end()), missing.end());  // each its own
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t slot = g_vecCharaExcSlots[8 + k];
    EXPECT_EQ(g_vecCharaExcSlots[12 + k], slot);  // shared across spellings
    EXPECT_EQ(g_vecCharaExcSD[slot].nWidth, 2);
  }
  std::vector<std::string> failures;
  std::istringstream log(ReadTextFile(folder / "EC_Game.txt"));
  for (std::string line; std::getline(log, line);)
    if (line.find(Utf8(u8"読み込み失敗")) != std::string::npos) failures.push_back(line);
  const std::string gone = Utf8(u8"専用bmp bmp\\gone.bmp 読み込み失敗！");
  EXPECT_EQ(failures, std::vector<std::string>(8, gone));
}

TEST_F(StageSceneSetUp, TheSceneIsTheRunningStageWhileItExists) {
  {
    cStageScene scene;
    EXPECT_EQ(g_pStageScene, &scene);
  }
  EXPECT_EQ(g_pStageScene, nullptr);
}

TEST_F(StageSceneSetUp, LivesAreTakenUnlessUnlimitedOrAFreeStage) {
  cStageScene scene;
  struct Case {
    int lives, freeStage, result, after;
  };
  for (const Case& c : {Case{3, 0, 1, 2}, Case{1, 0, 1, 0}, Case{0, 0, 0, 0}, Case{UNLIMITED_LIVES, 0, 1, UNLIMITED_LIVES},
                        Case{0, 1, 1, 0}}) {
    cSaveData progress;
    progress.m_nLives = c.lives;
    g_bFreeStagePlay = c.freeStage;
    EXPECT_EQ(scene.TakeLife(progress), c.result) << c.lives;
    EXPECT_EQ(progress.m_nLives, c.after) << c.lives;
  }
  g_bFreeStagePlay = 0;
}

}  // namespace
