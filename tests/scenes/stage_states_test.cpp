// The stage scene's states on a stage set up in code: the pause menu and its
// rows, the result and how it is left, the continue menu, the game over,
// the end of a play (tally, extra lives, ranking positions), the scene
// that follows it, the death display's end, the fade out, a close during a
// wait and the game wait's time.
#include "scenes/stage/stage_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>

#include "base/close_request.h"
#include "base/requests.h"
#include "base/thread.h"
#include "game/commands/command_workers.h"
#include "graphics/blit.h"
#include "graphics/image_table.h"
#include "graphics/surface.h"
#include "model/database/effect_kinds.h"
#include "model/definitions/command.h"
#include "model/definitions/command_codes.h"
#include "model/definitions/condition.h"
#include "model/record/code_names.h"
#include "model/record/play_flags.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"
#include "model/user/options.h"
#include "model/user/ranking.h"
#include "model/user/replay.h"
#include "model/user/save_data.h"
#include "platform/frame_mailbox.h"
#include "platform/keyboard.h"
#include "platform/video/pixel_buffer.h"
#include "platform/thread_messages.h"
#include "scenes/front_end/menu_cursor.h"
#include "scenes/front_end/play_start.h"
#include "support/definition_builders.h"
#include "support/front_end_harness.h"
#include "support/scoped_database.h"
#include "support/scoped_virtual_clock.h"
#include "support/stage_fixture.h"
#include "support/temp_folder.h"

namespace {

class StageStates : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Harness.Started());
    m_SavedSystem = g_SystemData;
    m_SavedProgress = g_SaveData;
    std::filesystem::create_directories(m_Folder.path() / "user_data" / "challenge");
    g_LoadedStage = MakeTestStage();
    g_PlayStage.CopyStartState(g_LoadedStage);
    g_bActive = 1;
    m_pScene = std::make_unique<cStageScene>();
    m_pScene->SetStage(0, 1);
    m_Harness.sounds.clear();
  }
  void TearDown() override {
    platform::ReleaseAllKeys();
    m_pScene.reset();
    g_LoadedStage = cEdStage();
    g_PlayStage = cEdStage();
    g_bFreeStagePlay = 0;
    g_bTestPlay = 0;
    g_bActive = 0;
    g_RankingSet.Reset();
    // The next test starts from the settings, progress and play mode this
    // one started from, whatever it changed.
    g_SystemData = m_SavedSystem;
    g_SaveData = m_SavedProgress;
    g_SceneManager.m_nPlayStart = 0;
    g_SceneManager.m_nPlayMode = 0;
  }
  // One frame of the scene's current state with these buttons.
  void Frame(int buttons = 0, int dir = 0) {
    g_InputStates[0].wDir = static_cast<std::uint16_t>(dir);
    g_InputStates[0].wButton = static_cast<std::uint16_t>(buttons);
    m_pScene->Frame();
  }
  // The stage set up anew with this flow for a flying hero of 10 hit
  // points, from its first play frame; the sounds asked for so far
  // forgotten.
  // The same with a hero whose flow empties its hit points every frame.
  void PlayWithHeroDyingAtOnce() {
    PlayWithHeroFlow(FlowBuilder(TRIGGER_ALWAYS)
                         .Command(CommandBuilder(CMD_STATUS_OPERATION)
                                      .Param(3, STATUS_TARGET_SELF)
                                      .Param(4, CHARA_STATUS_HP)
                                      .Param(5, STATUSOP_SET)
                                      .Param(7, 0)));
  }
  void PlayWithHeroFlow(const cEdFlow& flow) {
    cEdChara& hero = g_LoadedStage.m_vPlacedCharas.at(static_cast<std::size_t>(g_LoadedStage.FindHero()));
    hero.m_nMaxHP = 10;
    hero.m_nFlying = 1;
    hero.m_vFlow = {flow};
    g_PlayStage.CopyStartState(g_LoadedStage);
    m_pScene->SetStage(0, 1);
    m_pScene->m_nState = STAGE_PLAY;
    m_Harness.sounds.clear();
  }
  // Frames while the stage plays, at most limit; the frames run.
  int FramesWhilePlaying(int limit) {
    int frames = 0;
    for (; frames < limit && m_pScene->m_nState == STAGE_PLAY; ++frames) Frame();
    return frames;
  }
  // Pauses from the state given with SPACE.
  void PauseFrom(int state, int step) {
    m_pScene->m_nState = state;
    m_pScene->m_nStep = step;
    platform::PressVirtualKey(platform::VK_SPACE);
    m_pScene->m_nPauseState = -1;
    ASSERT_TRUE(m_pScene->CheckPauseKey());
    platform::ReleaseVirtualKey(platform::VK_SPACE);
    m_pScene->m_nStep = 0;
    m_pScene->m_nState = STAGE_PAUSE;
  }

  cSystemData m_SavedSystem;
  cSaveData m_SavedProgress;
  TempFolder m_Folder;
  ScopedCurrentFolder m_Enter{m_Folder.path()};
  ScopedVirtualClock m_Clock;
  ScopedDatabase m_Database;
  FrontEndHarness m_Harness;
  std::unique_ptr<cStageScene> m_pScene;
};

TEST_F(StageStates, ThePauseMenuHasItsRetryRowWhereThePlayModeOffersIt) {
  struct Case {
    int playStart, playMode, storyRetry, cleared, rows;
  };
  const Case cases[] = {
      {TITLE_REPLAY, PLAY_REPLAY, 1, 1, 2},        // a replay never retries
      {TITLE_STAGEFILE, PLAY_FREESTAGE, 0, 0, 3},  // a stage file always can
      {TITLE_NEWGAME, PLAY_STORY, 1, 1, 3},        // a story stage cleared before
      {TITLE_NEWGAME, PLAY_STORY, 1, 0, 2},
      {TITLE_NEWGAME, PLAY_STORY, 0, 1, 2},
  };
  for (const Case& c : cases) {
    g_SceneManager.m_nPlayStart = c.playStart;
    g_SceneManager.m_nPlayMode = c.playMode;
    g_SystemData.m_bStoryPauseRetry = c.storyRetry;
    g_SaveData.m_nStageNo = 7;
    g_SaveData.m_vSwitches[7] = c.cleared;
    EXPECT_EQ(m_pScene->PauseMenuRows(), c.rows) << c.playStart << " " << c.playMode << " " << c.cleared;
  }
}

// The pause menu's box stands where its three rows centre it, also when the
// retry row is not offered: a longest retry text moves it either way.
TEST_F(StageStates, ThePauseMenuKeepsTheLeftEdgeOfItsThreeRows) {
  struct Case {
    const char *quit, *resume, *retry;
    int playMode, rows, left;
  };
  const Case cases[] = {
      {"AB", "C", "ABCDEFGH", PLAY_FREESTAGE, 3, 320 - 72},  // the retry text is the longest
      {"AB", "C", "ABCDEFGH", PLAY_STORY, 2, 320 - 72},
      {"ABCDEFGH", "C", "AB", PLAY_STORY, 2, 320 - 72},      // the quit text is
      {"AB", "ABCDEF", "ABCDEFG", PLAY_STORY, 2, 320 - 64},  // the hidden row by one character
  };
  for (const Case& c : cases) {
    g_SystemData.m_vTexts[19] = c.quit;
    g_SystemData.m_vTexts[20] = c.resume;
    g_SystemData.m_vTexts[21] = c.retry;
    g_SceneManager.m_nPlayStart = c.playMode == PLAY_STORY ? TITLE_NEWGAME : TITLE_STAGEFILE;
    g_SceneManager.m_nPlayMode = c.playMode;
    g_SystemData.m_bStoryPauseRetry = 0;
    ASSERT_EQ(m_pScene->PauseMenuRows(), c.rows);
    PauseFrom(STAGE_PLAY, 0);
    Frame();
    EXPECT_EQ(g_MenuCursor.Current()->nX, c.left) << c.quit << " " << c.resume << " " << c.retry << " " << c.rows;
  }
}

TEST_F(StageStates, ResumingReturnsToTheStateAndStepThatWerePausedAndHoldsTheButtons) {
  g_SceneManager.m_nPlayMode = PLAY_FREESTAGE;  // three rows
  PauseFrom(STAGE_RESULT, 1);
  Frame();
  EXPECT_EQ(g_MenuCursor.Current()->nRow, 1);  // the cursor starts on resume
  Frame(MENU_DECIDE);
  EXPECT_EQ(m_pScene->m_nState, STAGE_RESULT);
  EXPECT_EQ(m_pScene->m_nStep, 1);
  EXPECT_EQ(m_pScene->m_bHoldButtons, 1);

  // Cancel leaves a two-row menu at step 0.
  g_SceneManager.m_nPlayMode = PLAY_STORY;
  g_SystemData.m_bStoryPauseRetry = 0;
  PauseFrom(STAGE_GAMEOVER, 1);
  Frame();
  Frame(MENU_CANCEL);
  EXPECT_EQ(m_pScene->m_nState, STAGE_GAMEOVER);
  EXPECT_EQ(m_pScene->m_nStep, 0);
  EXPECT_EQ(m_Harness.sounds, (std::vector<int>{4, 1, 4, 2}));
}

TEST_F(StageStates, QuittingGoesToTheTitleOrClosesADirectStart) {
  g_SceneManager.m_nPlayStart = TITLE_CHALLENGE;
  PauseFrom(STAGE_PLAY, 0);
  Frame();
  Frame(0, CURSOR_UP);  // from resume up to quit
  Frame(MENU_DECIDE);
  EXPECT_EQ(m_pScene->m_nState, STAGE_FADEOUT);
  EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_TITLE);
  EXPECT_EQ(g_MenuCursor.Current()->nRow, TITLE_CHALLENGE);
  EXPECT_EQ(CloseRequestCount(), 0);

  g_bFreeStagePlay = 1;
  PauseFrom(STAGE_PLAY, 0);
  Frame();
  Frame(0, CURSOR_UP);
  Frame(MENU_DECIDE);
  EXPECT_EQ(CloseRequestCount(), 1);
}

TEST_F(StageStates, RetryFromThePauseMenuRestartsTheStageAtItsBanners) {
  g_SceneManager.m_nPlayMode = PLAY_FREESTAGE;
  m_pScene->m_nTimeLeft = 3;
  PauseFrom(STAGE_PLAY, 0);
  Frame();
  Frame(0, CURSOR_DOWN);
  Frame(MENU_DECIDE);
  EXPECT_EQ(m_pScene->m_nState, STAGE_START);
  EXPECT_EQ(m_pScene->m_nTimeLeft, 120);  // set up anew
}

// The start banners drawn from the banner sheet, picture for picture: a
// replay opens with the replay banner (second row) and no stage banners; a
// stage with its first banner shows the stage banner (first row) with the
// series part's digit, then its second banner; each stands 80 frames.
TEST_F(StageStates, TheStartShowsTheReplayBannerOrTheStagesBannersEightyFramesEach) {
  constexpr int kBannerSheet = 51;
  DDSURFACEDATA& sheet = g_SurfaceTable[kBannerSheet];
  ASSERT_TRUE(DDCreateSurface(&sheet, 320, 160, 1, 0, 0, 0, 0));
  DDFillRectPal(&sheet, 0, 0, 320, 160, 90);
  for (int x = 0; x < 160; x += 8) {
    DDFillRectPal(&sheet, x, 0, 8, 32, 100 + x / 8);   // the stage banner
    DDFillRectPal(&sheet, x, 32, 8, 32, 130 + x / 8);  // the replay banner
  }
  DDFillRectPal(&sheet, 160, 0, 80, 32, 160);                              // the second banner
  for (int d = 0; d < 10; ++d) DDFillRectPal(&sheet, 32 * d, 128, 32, 32, 170 + d);  // digits
  const platform::PixelBuffer& screen = g_sdBackBuffer.lpDDraw->lpDDS->Pixels();
  const platform::PixelBuffer& banners = sheet.lpDDraw->lpDDS->Pixels();
  // Whether the screen's rectangle is the sheet's, pixel for pixel.
  const auto shows = [&](int x, int y, int w, int sx, int sy) {
    for (int row = 0; row < 32; ++row)
      for (int column = 0; column < w; ++column)
        if (screen.ReadArgb(x + column, y + row) != banners.ReadArgb(sx + column, sy + row)) return false;
    return true;
  };
  struct Case {
    const char* name;
    int playStart, first, second;
    std::vector<std::pair<int, int>> shown;  // (frames, banner: 0 stage, 1 replay, 2 second)
  };
  for (const Case& c : {Case{"replay", TITLE_REPLAY, 1, 1, {{80, 1}}},
                        Case{"replay of a stage without banners", TITLE_REPLAY, 0, 0, {{80, 1}}},
                        Case{"both banners", TITLE_NEWGAME, 1, 1, {{80, 0}, {80, 2}}},
                        Case{"first banner", TITLE_CHALLENGE, 1, 0, {{80, 0}}},
                        Case{"second banner", TITLE_STAGEFILE, 0, 1, {{80, 2}}}, Case{"none", TITLE_NEWGAME, 0, 0, {}}}) {
    g_SceneManager.m_nPlayStart = c.playStart;
    g_LoadedStage.m_bStartBanner = c.first;
    g_LoadedStage.m_bStartBanner2 = c.second;
    g_SaveData.m_nSeriesNo = 3;
    m_pScene->m_nBannerCount = m_pScene->m_nBanner2Count = 0;
    std::vector<std::pair<int, int>> shown;
    for (int frame = 0; frame < 300; ++frame) {
      DDFillRectPal(&g_sdBackBuffer, 0, 0, 640, 480, 0);
      if (!m_pScene->DrawStartBanner()) break;
      int banner = -1;
      if (shows(256, 224, 128, 0, 0) && shows(384, 224, 32, 3 * 32, 128)) banner = 0;
      if (shows(256, 224, 128, 0, 32) && !shows(384, 224, 32, 3 * 32, 128)) banner = 1;
      if (shows(280, 224, 80, 160, 0)) banner = 2;
      if (shown.empty() || shown.back().second != banner) shown.push_back({0, banner});
      ++shown.back().first;
    }
    EXPECT_EQ(shown, c.shown) << c.name;
  }
  g_SceneManager.m_nPlayStart = TITLE_NEWGAME;
  DDReleaseSurface(&sheet);
}

// Without the clear banner the result can be left after its first frame;
// with it the banner needs 50 frames (4 a frame up to 200). Auto result
// ends by itself in the frame after.
TEST_F(StageStates, TheResultIsLeftOnceItsBannerHasStood) {
  struct Case {
    int clearBanner, autoResult, framesToStand;
  };
  for (const Case c : {Case{0, 0, 1}, Case{1, 0, 50}, Case{1, 1, 50}}) {
    g_LoadedStage.m_bClearBanner = c.clearBanner;
    g_LoadedStage.m_bSkipResult = c.autoResult;
    g_SceneManager.m_nPlayStart = TITLE_STAGEFILE;
    m_pScene->m_nState = STAGE_RESULT;
    m_pScene->m_nStep = 0;
    Frame(MENU_DECIDE);  // too early: ignored
    int frames = 1;
    while (m_pScene->m_nBannerCount < 200 && frames < 100) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToStand) << c.clearBanner << c.autoResult;
    EXPECT_EQ(m_pScene->m_nState, STAGE_RESULT);
    if (!c.autoResult) Frame();  // decide released
    EXPECT_EQ(m_pScene->m_nState, STAGE_RESULT);
    Frame(c.autoResult ? 0 : MENU_DECIDE);
    EXPECT_EQ(m_pScene->m_nState, STAGE_FADEOUT);
    EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_STAGE);  // a stage file is played again
  }
}

TEST_F(StageStates, TheContinueMenuRetriesOrGivesUpForTheMap) {
  g_SceneManager.m_nPlayStart = TITLE_CONTINUE;
  m_pScene->m_nState = STAGE_CONTINUE;
  m_pScene->m_nStep = 0;
  Frame();
  Frame(MENU_CANCEL);  // there is no cancel
  Frame();
  EXPECT_EQ(m_pScene->m_nState, STAGE_CONTINUE);
  Frame(MENU_DECIDE);
  EXPECT_EQ(m_pScene->m_nState, STAGE_START);

  m_pScene->m_nState = STAGE_CONTINUE;
  m_pScene->m_nStep = 0;
  Frame();
  Frame(0, CURSOR_DOWN);
  Frame(MENU_DECIDE);
  EXPECT_EQ(m_pScene->m_nState, STAGE_FADEOUT);
  EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_WORLDMAP);
  EXPECT_EQ(g_SaveData.m_bGaveUp, 1);
}

TEST_F(StageStates, GameOverPausesOnSpaceAndLeavesForTheTitleOnDecide) {
  m_pScene->m_nState = STAGE_GAMEOVER;
  platform::PressVirtualKey(platform::VK_SPACE);
  Frame();
  platform::ReleaseVirtualKey(platform::VK_SPACE);
  EXPECT_EQ(m_pScene->m_nState, STAGE_PAUSE);
  m_pScene->m_nState = STAGE_GAMEOVER;
  Frame(MENU_DECIDE);
  EXPECT_EQ(m_pScene->m_nState, STAGE_FADEOUT);
  EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_TITLE);
}

// The extra lives of the stage's real end: the hero's flow scores and
// clears the stage. Each life given is shown by the pause loop for 30
// frames with sound 15; lives stop at 99, and a step past them shows
// nothing (a step of 100 over 999,999 points held the game 83 minutes for
// no life); lives above 99 stay, unlimited lives get none, nor does a step
// of 0. A life is given for each multiple of the step that the running
// total passes, not for each step of the stage's own score.
TEST_F(StageStates, TheEndOfAStageShowsEachExtraLifeItGives) {
  struct Case {
    int lives, step, score, shown, after;
    int total = 0;  // before the stage
  };
  const Case cases[] = {
      {2, 10000, 30500, 3, 5},     {98, 10000, 30500, 1, 99},
      {99, 100, 999999, 0, 99},    {90, 1, 999999, 9, 99},
      {150, 1, 999999, 0, 150},    {UNLIMITED_LIVES, 100, 999999, 0, UNLIMITED_LIVES},
      {2, 0, 999999, 0, 2},        {0, 1000, 999, 0, 0},
      {2, 10000, 1000, 1, 3, 9500},    // 9,500 to 10,500
      {2, 10000, 10001, 2, 4, 9999},   // 9,999 to 20,000
      {2, 10000, 400, 0, 2, 9500},     // 9,500 to 9,900
      {2, 10000, 9000, 0, 2, 10500},   // 10,500 to 19,500
  };
  g_SystemData.m_bExtraLifeByScore = 1;
  for (const Case& c : cases) {
    g_SystemData.m_nExtraLifeScore = c.step;
    g_SaveData.m_nLives = c.lives;
    g_SaveData.m_nTotalScore = c.total;
    PlayWithHeroFlow(FlowBuilder(TRIGGER_ALWAYS)
                         .Command(CommandBuilder(CMD_STATUS_OPERATION)
                                      .Param(3, STATUS_TARGET_SYSTEM)
                                      .Param(4, SYSTEM_STATUS_SCORE)
                                      .Param(5, STATUSOP_SET)
                                      .Param(7, c.score))
                         .Command(CommandBuilder(CMD_STAGE_CLEAR).Param(0, NEXTPART_WORLD_CLEAR)));
    const std::uint64_t presented = platform::TheFrameMailbox().Sequence();
    const int frames = FramesWhilePlaying(3);
    const std::uint64_t held = platform::TheFrameMailbox().Sequence() - presented;
    EXPECT_EQ(m_pScene->m_nState, STAGE_RESULT) << c.lives << " " << c.step;
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(g_SaveData.m_nTotalScore, c.total + c.score);
    EXPECT_EQ(g_SaveData.m_nLives, c.after) << c.lives << " " << c.step << " " << c.total;
    // A row that held the game too long stops the test before the next.
    ASSERT_EQ(std::count(m_Harness.sounds.begin(), m_Harness.sounds.end(), 15), c.shown) << c.lives << " " << c.step;
    // Each pop-up holds the game 30 frames; a few more frames may be
    // presented around the waits (seen in shuffled runs), never another
    // pop-up's worth.
    ASSERT_GE(held, 30u * static_cast<unsigned>(c.shown)) << c.lives << " " << c.step;
    ASSERT_LT(held, 30u * static_cast<unsigned>(c.shown + 1)) << c.lives << " " << c.step;
    EXPECT_TRUE(m_pScene->m_MessageList.empty());  // each pop-up went with its wait
  }
}

TEST_F(StageStates, TheTallyAddsTheTotalsAndFindsTheRankingPositions) {
  g_SceneManager.m_bUseRanking = 1;
  g_SceneManager.m_nPlayMode = PLAY_CHALLENGE;
  g_SystemData.m_vRanking[PLAY_CHALLENGE].m_vKinds = {1, 1, 1, 0, 0};
  // The stage ranks kinds 0, 2 and 3: kinds 0 and 2 are ranked.
  g_SaveData.m_nScore = 500;
  m_pScene->m_nPlayTime = 4321;
  m_pScene->EndStage();
  EXPECT_EQ(g_SaveData.m_nTotalTimeLeft, 120);  // the stage has a limit
  EXPECT_EQ(g_SaveData.m_nTotalClearTime, 4321);
  ASSERT_NE(m_pScene->m_pHero, nullptr);
  const int hp = m_pScene->m_pHero->m_nHp, sp = m_pScene->m_pHero->m_nSp;
  EXPECT_EQ(m_pScene->m_vRankValue, (std::vector<std::int32_t>{500, 120, 4321, hp, sp}));
  EXPECT_EQ(m_pScene->m_vRankPosition, (std::vector<std::int32_t>{0, -1, 0, -1, -1}));
  EXPECT_EQ(m_pScene->m_bNewRecord, 1);

  // A ranking set that lost tables ranks the missing kinds nowhere.
  g_RankingSet.m_vLists.resize(1);
  m_pScene->EndStage();
  EXPECT_EQ(m_pScene->m_vRankPosition, (std::vector<std::int32_t>{0, -1, -1, -1, -1}));

  // A test play from the editor tallies but ranks nowhere.
  g_bTestPlay = 1;
  m_pScene->EndStage();
  g_bTestPlay = 0;
  EXPECT_EQ(m_pScene->m_vRankValue[0], 1500);
  EXPECT_EQ(m_pScene->m_vRankPosition, (std::vector<std::int32_t>(5, -1)));
  EXPECT_EQ(m_pScene->m_bNewRecord, 0);

  // A stage without a time limit (its time stopped) adds no time left.
  const int timeLeft = g_SaveData.m_nTotalTimeLeft;
  m_pScene->m_bTimeStop = 1;
  m_pScene->EndStage();
  EXPECT_EQ(g_SaveData.m_nTotalTimeLeft, timeLeft);
}

// Totals carried over a series are counts: two stages of 2,000,000,000
// hit points (and a score as large) stop at INT_MAX, as do totals a story
// save carried near it.
TEST_F(StageStates, TheTotalsOfASeriesStopAtTheIntRange) {
  ASSERT_NE(m_pScene->m_pHero, nullptr);
  cActor& hero = *m_pScene->m_pHero;
  hero.m_Chara.m_nMaxHP = 2000000000;
  hero.m_Chara.m_nMaxSP = 2000000000;
  hero.AddHp(2000000000, true, false);
  hero.AddSp(2000000000, false);
  ASSERT_EQ(hero.m_nHp, 2000000000);
  ASSERT_EQ(hero.m_nSp, 2000000000);
  g_SaveData.m_nTotalScore = g_SaveData.m_nTotalHP = g_SaveData.m_nTotalSP = 0;
  g_SaveData.m_nTotalTimeLeft = g_SaveData.m_nTotalClearTime = INT_MAX - 1;
  m_pScene->m_nPlayTime = 4321;
  for (int stage = 1; stage <= 2; ++stage) {
    g_SaveData.m_nScore = 2000000000;
    m_pScene->EndStage();
  }
  EXPECT_EQ(g_SaveData.m_nTotalScore, INT_MAX);
  EXPECT_EQ(g_SaveData.m_nTotalHP, INT_MAX);
  EXPECT_EQ(g_SaveData.m_nTotalSP, INT_MAX);
  EXPECT_EQ(g_SaveData.m_nTotalTimeLeft, INT_MAX);
  EXPECT_EQ(g_SaveData.m_nTotalClearTime, INT_MAX);
}

// The result of a replay plays it again from the progress its stage
// started with: the total score, the lives and the variables.
TEST_F(StageStates, AReplaysResultReturnsToTheProgressOfTheStagesStart) {
  g_SceneManager.m_nPlayStart = TITLE_REPLAY;
  g_SaveData.m_nTotalScore = 700;
  g_SaveData.m_nLives = 3;
  g_SaveData.m_vVariables.assign(4, 0);
  g_SaveData.m_vVariables[2] = 11;
  g_SaveData.TakeStageSnapshot();
  g_SaveData.m_nTotalScore = 2200;
  g_SaveData.m_nLives = 1;
  g_SaveData.m_vVariables[2] = 99;
  EXPECT_EQ(m_pScene->DecideNextScene(), SCENE_STAGE);
  EXPECT_EQ(g_SaveData.m_nTotalScore, 700);
  EXPECT_EQ(g_SaveData.m_nLives, 3);
  EXPECT_EQ(g_SaveData.m_vVariables[2], 11);
}

// The running total and the four other totals of a progress.
std::vector<std::int32_t> Totals(const cSaveData& progress) {
  return {progress.m_nTotalScore, progress.m_nTotalTimeLeft, progress.m_nTotalClearTime, progress.m_nTotalHP,
          progress.m_nTotalSP};
}

// A replay tallies only its own play: the totals of the play before it,
// which its file's progress holds as the recording started, are set to 0
// when the replay is set up and again when it starts over after its log
// has run out (which reads that progress from the file again).
TEST_F(StageStates, AReplayAfterAPlayWithTotalsStartsItsOwnFromZero) {
  std::filesystem::create_directories(m_Folder.path() / "user_data" / "rpl4");
  const char* path = "user_data\\rpl4\\totals.rpl4_566";
  g_SystemData.m_bRecordReplay = 1;
  g_SceneManager.m_nPlayStart = TITLE_STAGEFILE;
  g_SceneManager.m_nPlayMode = PLAY_FREESTAGE;
  // A hero with SP, so that every total counts.
  g_LoadedStage.m_vPlacedCharas.at(static_cast<std::size_t>(g_LoadedStage.FindHero())).m_nMaxSP = 7;
  // A play of 30 frames scoring 500, cleared.
  const auto playAndClear = [&] {
    m_pScene->SetStage(0, 1);
    m_pScene->m_nState = STAGE_PLAY;
    for (int frame = 0; frame < 30; ++frame) Frame();
    g_SaveData.m_nScore = 500;
    m_pScene->EndStage();
  };
  playAndClear();
  const std::vector<std::int32_t> before = Totals(g_SaveData);
  ASSERT_EQ(std::count(before.begin(), before.end(), 0), 0);
  // The next play starts on those totals and is saved as the replay.
  playAndClear();
  ASSERT_EQ(Totals(g_ReplaySaveData), before);
  ASSERT_EQ(g_ReplayLog.SaveReplay(path, g_LoadedStage, g_PlayStage, g_ReplaySaveData), 1);

  g_SceneManager.m_nPlayStart = TITLE_REPLAY;
  g_SceneManager.m_nPlayMode = PLAY_REPLAY;
  ASSERT_EQ(g_ReplayLog.LoadReplay(path, g_LoadedStage, g_PlayStage, g_SaveData), 1);
  g_LoadedStage.m_strPath = path;
  ASSERT_EQ(Totals(g_SaveData), before);
  const std::vector<std::int32_t> zero(5, 0);
  m_pScene->SetStage(0, 1);
  EXPECT_EQ(Totals(g_SaveData), zero);
  m_pScene->m_nState = STAGE_PLAY;
  int frames = 0;
  while (m_pScene->m_nState == STAGE_PLAY && frames < 100) {
    Frame();
    ++frames;
  }
  ASSERT_EQ(m_pScene->m_nState, STAGE_START) << "the log ran out and the replay started over";
  EXPECT_EQ(Totals(g_SaveData), zero);
}

TEST_F(StageStates, TheNextSceneFollowsThePlayStart) {
  g_SaveData.m_nSeriesNo = 3;
  struct Case {
    int playStart, scene;
  };
  for (const Case c : {Case{TITLE_NEWGAME, SCENE_WORLDMAP}, Case{TITLE_CHALLENGE, SCENE_STAGESELECT},
                       Case{TITLE_STAGEFILE, SCENE_STAGE}, Case{TITLE_REPLAY, SCENE_STAGE}, Case{9, SCENE_STAGESELECT}}) {
    g_SceneManager.m_nPlayStart = c.playStart;
    EXPECT_EQ(m_pScene->DecideNextScene(), c.scene) << c.playStart;
    EXPECT_EQ(g_SaveData.m_nSeriesNo, 3);
  }
}

// A challenge clear records the stage (only one that has a record) and
// opens the next.
TEST_F(StageStates, AChallengeClearRecordsOnlyAStageThatHasARecord) {
  g_SceneManager.m_nPlayStart = TITLE_CHALLENGE;
  g_SystemData.m_nChallengeStages = 3;
  g_SaveData.m_vChallenge.assign(3, cSaveIntPair());
  g_SaveData.m_nOpenStages = 1;
  g_SaveData.m_nTotalScore = 800;
  g_SaveData.m_nStageNo = 1;
  EXPECT_EQ(m_pScene->DecideNextScene(), SCENE_STAGESELECT);
  EXPECT_EQ(g_SaveData.m_vChallenge[0].m_bCleared, 1);
  EXPECT_EQ(g_SaveData.m_vChallenge[0].m_nBest, 800);
  EXPECT_EQ(g_SaveData.m_nBestTotal, 800);
  EXPECT_EQ(g_SaveData.m_nOpenStages, 2);

  g_SaveData.m_nStageNo = 9;  // no such record: record 0 stays as it is
  g_SaveData.m_nTotalScore = 5000;
  m_pScene->DecideNextScene();
  EXPECT_EQ(g_SaveData.m_vChallenge[0].m_nBest, 800);
  EXPECT_EQ(g_SaveData.m_nOpenStages, 2);
}

// The sum of the challenge's bests is a count that stops at the int range,
// from stored bests and totals of any value; the clear writes it to
// Challenge.dat.
TEST_F(StageStates, TheSumOfTheChallengeBestsStopsAtTheIntRange) {
  g_SceneManager.m_nPlayStart = TITLE_CHALLENGE;
  g_SystemData.m_nChallengeStages = 2;
  struct Case {
    std::int32_t storedSum, storedBest, total, sum;
  };
  const Case cases[] = {
      {0, INT_MIN, 100, INT_MAX},               // a stored best of INT_MIN
      {INT_MAX - 100, 0, 100, INT_MAX},         // at the top
      {INT_MAX - 100, 0, 101, INT_MAX},         // past it
      {INT_MAX - 100, 0, 99, INT_MAX - 1},      // below it
      {INT_MAX, INT_MIN, INT_MAX, INT_MAX},     // the stored sum already there
      {INT_MIN, 0, 5, INT_MIN + 5},             // a stored sum at the bottom climbs
      {INT_MIN, INT_MIN, -1, -1},              // a step of INT_MAX from the bottom
  };
  for (const Case& c : cases) {
    cSaveData stored;
    stored.Validate();  // the two records
    stored.m_nBestTotal = c.storedSum;
    stored.m_vChallenge[0].m_nBest = c.storedBest;
    ASSERT_EQ(stored.SaveChallenge(), 1);
    ASSERT_EQ(g_SaveData.LoadChallenge(), 1);
    g_SaveData.m_nStageNo = 1;
    g_SaveData.m_nTotalScore = c.total;
    m_pScene->DecideNextScene();
    cSaveData written;
    ASSERT_EQ(written.LoadChallenge(), 1);
    EXPECT_EQ(written.m_nBestTotal, c.sum) << c.storedSum << " " << c.storedBest << " " << c.total;
    EXPECT_EQ(written.m_vChallenge[0].m_nBest, c.total);
  }

  // Two stages cleared at the capped tally.
  ASSERT_EQ(cSaveData().SaveChallenge(), 1);
  ASSERT_EQ(g_SaveData.LoadChallenge(), 1);
  for (const int stage : {1, 2}) {
    g_SaveData.m_nStageNo = stage;
    g_SaveData.m_nTotalScore = INT_MAX;
    m_pScene->DecideNextScene();
  }
  cSaveData written;
  ASSERT_EQ(written.LoadChallenge(), 1);
  EXPECT_EQ(written.m_nBestTotal, INT_MAX);
}

// A story clear sets the stage's switch; a stage number without one is a
// bad index, reported and closing the program, and no other switch is set.
TEST_F(StageStates, AStoryClearSetsItsSwitchOrReportsABadIndex) {
  g_SceneManager.m_nPlayStart = TITLE_NEWGAME;
  struct Case {
    int stage;
    bool bad;
  };
  for (const Case c : {Case{0, false}, Case{999, false}, Case{1000, true}, Case{-1, true}, Case{INT_MIN, true}}) {
    ResetCloseRequests();
    g_SaveData.m_vSwitches.assign(SWITCH_COUNT, 0);
    g_SaveData.m_nStageNo = c.stage;
    EXPECT_EQ(m_pScene->DecideNextScene(), SCENE_WORLDMAP);
    const std::vector<std::int32_t> set = g_SaveData.m_vSwitches;
    EXPECT_EQ(std::count(set.begin(), set.end(), 1), c.bad ? 0 : 1) << c.stage;
    if (!c.bad) {
      EXPECT_EQ(set[static_cast<std::size_t>(c.stage)], 1);
    }
    EXPECT_EQ(ClosedForError(), c.bad) << c.stage;
  }
  ResetCloseRequests();
}

// A story clear records the stage's best; the sum of the bests, read from
// a story slot, stops at the int range both ways: a new negative best near
// the bottom, a best raised by more than the range at the top.
TEST_F(StageStates, TheSumOfTheStoryBestsStopsAtTheIntRangeBothWays) {
  g_SceneManager.m_nPlayStart = TITLE_NEWGAME;
  std::filesystem::create_directories(m_Folder.path() / "user_data" / "story");
  g_SaveSlots.assign(STORY_SLOT_COUNT, cSaveSlot());
  struct Case {
    std::int32_t storedSum;
    bool played;  // the stage has a stored best
    std::int32_t storedBest, total;
    std::int32_t sum, best;
  };
  const Case cases[] = {
      {INT_MIN + 10, false, 0, -100, INT_MIN, -100},       // past the bottom
      {INT_MIN + 10, false, 0, -10, INT_MIN, -10},         // at it
      {INT_MIN + 10, false, 0, -9, INT_MIN + 1, -9},       // above it
      {INT_MIN, false, 0, INT_MIN, INT_MIN, INT_MIN},
      {INT_MIN, true, -200, -100, INT_MIN + 100, -100},    // a better negative best climbs
      {INT_MAX - 10, false, 0, 100, INT_MAX, 100},         // past the top
      {INT_MAX - 10, true, INT_MIN, INT_MAX, INT_MAX, INT_MAX},
      {-50, true, -200, -300, -50, -200},                  // not better: nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.storedSum << " " << c.storedBest << " " << c.total);
    cSaveData stored;
    stored.m_nBestTotal = c.storedSum;
    if (c.played) {
      cStageBest best;
      best.m_strStage = "data\\stg4\\w01.";
      best.m_nBest = c.storedBest;
      stored.m_vStageBests.push_back(best);
    }
    ASSERT_EQ(stored.SaveStory(0), 1);
    ASSERT_EQ(g_SaveData.LoadStory(0), 1);
    g_SaveData.m_strStagePath = "data\\stg4\\w01.";
    g_SaveData.m_nStageNo = 1;
    g_SaveData.m_nTotalScore = c.total;
    EXPECT_EQ(m_pScene->DecideNextScene(), SCENE_WORLDMAP);
    EXPECT_EQ(g_SaveData.m_nBestTotal, c.sum);
    EXPECT_EQ(g_SaveData.GetStageBest("data\\stg4\\w01."), c.best);
  }
}

TEST_F(StageStates, RegisteringEntersTheNameOnceAndShowsTheTableUntilDecide) {
  g_SceneManager.m_bUseRanking = 1;
  g_SceneManager.m_nPlayMode = PLAY_CHALLENGE;
  g_OptionData.m_nRankingMode = RANKING_MANUAL_ENTER_NAME;
  g_SaveData.m_strName = "abc";
  m_Harness.nameEntry = [&] { m_pScene->m_strRankName = "XYZ"; };
  m_pScene->m_bNewRecord = 1;
  m_pScene->m_vRankPosition = {0, -1, -1, -1, -1};
  m_pScene->m_vRankValue = {700, 0, 0, 0, 0};
  g_SaveData.m_strStagePath = "stage.";
  // The ranking display ends at once: a close asked for it.
  platform::PostThreadMessage(platform::GetCurrentThreadId(), platform::WM_QUIT, 0, 0);
  m_pScene->RegisterRanking();
  platform::MSG left;
  while (platform::PeekMessage(&left, platform::PM_REMOVE)) {
  }
  EXPECT_EQ(m_Harness.nameEntries, 1);
  EXPECT_EQ(g_SaveData.m_strName, "XYZ");
  EXPECT_EQ(g_RankingSet.m_vLists[0].m_vEntries[0].m_strName, "XYZ");
  EXPECT_EQ(g_RankingSet.m_vLists[0].m_vEntries[0].m_nValue, 700);
  EXPECT_EQ(m_pScene->m_bRankingRegistered, 1);
  EXPECT_TRUE(std::filesystem::exists(m_Folder.path() / "user_data" / "challenge" / "stage.rkg"));
  m_pScene->RegisterRanking();  // a second time does nothing
  EXPECT_EQ(m_Harness.nameEntries, 1);
}

// A name stored in the progress or the options enters the rankings as far
// as the longest ranking name, so that the file saved holds every table and
// reads back.
TEST_F(StageStates, RegisteringTakesAStoredNameAsFarAsTheLongestRankingName) {
  g_SceneManager.m_bUseRanking = 1;
  g_SceneManager.m_nPlayMode = PLAY_CHALLENGE;
  g_SaveData.m_strStagePath = "stage.";
  const std::string kanji = "\x8c\xea";  // one double-byte character
  const std::string bound(kLongestRankingName, 'a');
  const struct {
    const char* kind;
    int mode;
    std::string stored;
    std::string ranked;
  } cases[] = {
      {"typed, a short name", RANKING_MANUAL_ENTER_NAME, "abc", "abc"},
      {"typed, a name at the bound", RANKING_AUTO_ENTER_NAME, bound, bound},
      {"typed, a name of 1 MiB", RANKING_MANUAL_ENTER_NAME, std::string(std::size_t{1} << 20, 'b'),
       std::string(kLongestRankingName, 'b')},
      {"the options' name of 1 MiB", RANKING_AUTO_FIXED_NAME, std::string(std::size_t{1} << 20, 'c'),
       std::string(kLongestRankingName, 'c')},
      {"a character across the bound is left out", RANKING_MANUAL_FIXED_NAME,
       std::string(kLongestRankingName - 1, 'd') + kanji, std::string(kLongestRankingName - 1, 'd')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    g_OptionData.m_nRankingMode = c.mode;
    const bool typed = c.mode == RANKING_MANUAL_ENTER_NAME || c.mode == RANKING_AUTO_ENTER_NAME;
    g_RankingSet.Reset();
    m_pScene = std::make_unique<cStageScene>();
    m_pScene->SetStage(0, 1);
    if (typed) {
      g_SaveData.m_strName = c.stored;
    } else {
      g_OptionData.m_strName = c.stored;
    }
    m_pScene->m_bNewRecord = 1;
    m_pScene->m_vRankPosition = {0, 0, 0, 0, 0};
    m_pScene->m_vRankValue = {700, 70, 7, 1, 1};
    platform::PostThreadMessage(platform::GetCurrentThreadId(), platform::WM_QUIT, 0, 0);
    m_pScene->RegisterRanking();
    platform::MSG left;
    while (platform::PeekMessage(&left, platform::PM_REMOVE)) {
    }
    for (const cRankingList& list : g_RankingSet.m_vLists) EXPECT_EQ(list.m_vEntries.at(0).m_strName, c.ranked);
    if (typed) {
      EXPECT_EQ(g_SaveData.m_strName.str(), c.ranked);
    }
    cRankingSet saved;
    ASSERT_EQ(LoadStageRanking(saved, PLAY_CHALLENGE, "stage."), 1);
    EXPECT_EQ(saved.m_vLists.at(4).m_vEntries.at(0).m_strName, c.ranked);
  }
  g_OptionData.m_strName = "aaa";
}

}  // namespace

namespace {

// What follows the hero's death display, decided in the frame it ends: a
// replay starts over without a life taken; no life left is the game over
// (also in story play with the continue menu); story play with the continue
// menu asks; otherwise the stage starts again. A life lost on a stage that
// takes the carried status in forgets the carried groups the project resets
// (here the hit points), and only those.
TEST_F(StageStates, TheEndOfTheHerosDeathDisplayDecidesWhatFollows) {
  struct Case {
    int playStart, playMode, storyContinue, lives, carryIn, state, livesAfter;
    bool hpForgotten;
  };
  const Case cases[] = {
      {TITLE_REPLAY, PLAY_REPLAY, 0, 0, 1, STAGE_START, 0, false},
      {TITLE_NEWGAME, PLAY_STORY, 1, 0, 1, STAGE_GAMEOVER, 0, false},
      {TITLE_NEWGAME, PLAY_STORY, 1, 2, 1, STAGE_CONTINUE, 1, true},
      {TITLE_NEWGAME, PLAY_STORY, 0, 2, 0, STAGE_START, 1, false},
      {TITLE_NEWGAME, PLAY_STORY, 0, 2, 1, STAGE_START, 1, true},
      {TITLE_CHALLENGE, PLAY_CHALLENGE, 1, 2, 0, STAGE_START, 1, false},
  };
  const cSystemData savedSystem = g_SystemData;
  g_SystemData.m_vResetFlags.assign(CARRY_GROUP_COUNT, 0);
  g_SystemData.m_vResetFlags[CARRY_HP] = 1;
  for (const Case& c : cases) {
    g_LoadedStage.m_bTakeOverStatus = g_PlayStage.m_bTakeOverStatus = c.carryIn;
    g_SaveData.m_vCarryStored.assign(CARRY_GROUP_COUNT, 1);
    g_SceneManager.m_nPlayStart = c.playStart;
    g_SceneManager.m_nPlayMode = c.playMode;
    g_SystemData.m_bStoryContinue = c.storyContinue;
    g_SaveData.m_nLives = c.lives;
    g_SaveData.TakeStageSnapshot();
    m_pScene->SetStage(0, 0);
    m_pScene->m_nState = STAGE_PLAY;
    ASSERT_NE(m_pScene->m_pHero, nullptr);
    // Without a death effect the hero's display lasts a second of frames.
    m_pScene->m_pHero->m_bDying = 1;
    int frames = 0;
    while (m_pScene->m_nState == STAGE_PLAY && frames < 100) {
      m_pScene->Draw(1, 0, 1, 1);
      ++frames;
    }
    EXPECT_EQ(frames, g_LoadedStage.m_nFps + 1);
    EXPECT_EQ(m_pScene->m_nState, c.state) << c.playStart << " " << c.lives;
    EXPECT_EQ(g_SaveData.m_nLives, c.livesAfter) << c.playStart << " " << c.lives;
    std::vector<std::int32_t> stored(CARRY_GROUP_COUNT, 1);
    if (c.hpForgotten) stored[CARRY_HP] = 0;
    EXPECT_EQ(g_SaveData.m_vCarryStored, stored) << c.playStart << " " << c.lives << " " << c.carryIn;
  }
  g_SystemData = savedSystem;
}

// Every way back to the stage's start after a play that set its variables
// (a miss with lives left, the continue menu's retry, the pause menu's
// retry) starts them as the stage's start did: all 0.
TEST_F(StageStates, AMissAndARetryStartTheStageVariablesAsAtTheStagesStart) {
  struct Case {
    const char* name;
    int playMode, storyContinue;
    bool miss;  // the hero's flow empties its hit points as well
  };
  const Case cases[] = {
      {"a miss with lives left", PLAY_STORY, 0, true},
      {"the continue menu's retry", PLAY_STORY, 1, true},
      {"the pause menu's retry", PLAY_FREESTAGE, 0, false},
  };
  const cSystemData savedSystem = g_SystemData;
  const cEdStage stage = g_LoadedStage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_LoadedStage = stage;
    cEdChara& hero = g_LoadedStage.m_vPlacedCharas.at(static_cast<std::size_t>(g_LoadedStage.FindHero()));
    CommandBuilder setVariable(CMD_STATUS_OPERATION);
    setVariable.Param(0, 1).Param(1, 1).Param(2, 3).Param(5, STATUSOP_SET).Param(7, 77).NoWait();
    FlowBuilder flow(TRIGGER_ALWAYS);
    flow.Command(setVariable);
    if (c.miss) {
      CommandBuilder emptyHp(CMD_STATUS_OPERATION);
      emptyHp.Param(3, STATUS_TARGET_SELF).Param(4, CHARA_STATUS_HP).Param(5, STATUSOP_SET).Param(7, 0).NoWait();
      flow.Command(emptyHp);
    }
    hero.m_vFlow = {static_cast<const cEdFlow&>(flow)};
    g_PlayStage.CopyStartState(g_LoadedStage);
    g_SceneManager.m_nPlayStart = TITLE_NEWGAME;
    g_SceneManager.m_nPlayMode = c.playMode;
    g_SystemData.m_bStoryContinue = c.storyContinue;
    g_SaveData.m_nLives = 3;
    g_SaveData.TakeStageSnapshot();
    m_pScene->SetStage(0, 1);
    const std::vector<std::int32_t> atStart = m_pScene->m_vStageVar;
    ASSERT_EQ(atStart, std::vector<std::int32_t>(kStageVarCount, 0));
    m_pScene->m_nState = STAGE_PLAY;
    Frame();
    ASSERT_EQ(m_pScene->m_vStageVar.at(3), 77);
    if (c.miss) {
      for (int frames = 0; frames < 200 && m_pScene->m_nState == STAGE_PLAY; ++frames) Frame();
      ASSERT_EQ(m_pScene->m_nState, c.storyContinue ? STAGE_CONTINUE : STAGE_START);
      if (c.storyContinue) {
        Frame();
        Frame(MENU_DECIDE);
        ASSERT_EQ(m_pScene->m_nState, STAGE_START);
      }
    } else {
      PauseFrom(STAGE_PLAY, 0);
      Frame();
      Frame(0, CURSOR_DOWN);
      Frame(MENU_DECIDE);
      ASSERT_EQ(m_pScene->m_nState, STAGE_START);
    }
    EXPECT_EQ(m_pScene->m_vStageVar, atStart);
  }
  g_SystemData = savedSystem;
}

// A hero without a death effect shows its death for a second of the
// stage's frames, and for no more than 1000 frames whatever rate the stage
// stores (at INT_MAX the count wrapped before it ended; at 2^26 it ran 67
// million frames); a rate of 0 or below ends it with its first frame.
// Played: the hero's flow takes its hit points (that frame stops early and
// draws nothing), the display follows, and its end brings the retry, or the
// game over without a life left.
TEST_F(StageStates, AHerosDeathEndsAtAnyStoredFrameRate) {
  struct Case {
    int fps, lives, shown, state;  // shown: frames of the death display
  };
  const Case cases[] = {
      {50, 1, 51, STAGE_START},         {60, 0, 61, STAGE_GAMEOVER},     {1000, 1, 1001, STAGE_START},
      {1001, 0, 1001, STAGE_GAMEOVER},  {1 << 26, 1, 1001, STAGE_START}, {INT_MAX, 0, 1001, STAGE_GAMEOVER},
      {0, 1, 1, STAGE_START},           {-60, 0, 1, STAGE_GAMEOVER},     {INT_MIN, 1, 1, STAGE_START},
  };
  g_SceneManager.m_nPlayStart = TITLE_NEWGAME;
  g_SceneManager.m_nPlayMode = PLAY_STORY;
  g_SystemData.m_bStoryContinue = 0;
  for (const Case& c : cases) {
    g_LoadedStage.m_nFps = c.fps;
    g_SaveData.m_nLives = c.lives;
    PlayWithHeroDyingAtOnce();
    ASSERT_EQ(g_SceneManager.m_nFps, c.fps);
    EXPECT_EQ(FramesWhilePlaying(2000), 1 + c.shown) << c.fps;
    EXPECT_EQ(m_pScene->m_nState, c.state) << c.fps;
    EXPECT_EQ(g_SaveData.m_nLives, c.lives == 0 ? 0 : c.lives - 1) << c.fps;
  }
}

// A hero whose death effect's value cannot move (the colour change's own
// defaults, a zoom from 32 to 32) shows it for its run time, then the
// second of frames, and reaches its miss: it stayed dying for ever.
TEST_F(StageStates, AHerosDeathEffectThatCannotMoveEndsAfterItsRunTime) {
  struct Case {
    const char* name;
    int kind;
    int time, start, end;
    int shown;  // frames of the death display
  };
  const Case cases[] = {
      {"the colour change's defaults", CHARA_EFFECT_COLOR, 10, 1, 1, 61 + 61},
      {"a zoom from 32 to 32", CHARA_EFFECT_ZOOM, 5, 32, 32, 31 + 61},
      {"a zoom moving a pixel a frame beside them", CHARA_EFFECT_ZOOM, 5, 32, 62, 31 + 61},
  };
  g_SceneManager.m_nPlayStart = TITLE_NEWGAME;
  g_SceneManager.m_nPlayMode = PLAY_STORY;
  g_SystemData.m_bStoryContinue = 0;
  g_LoadedStage.m_nFps = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cEdCharaEffect effect;
    effect.m_nKind = c.kind;
    effect.m_anParam[0] = c.time;
    effect.m_anParam[1] = c.start;
    effect.m_anParam[2] = c.end;
    g_Database.m_vCharaEffect.push_back(effect);
    m_Database.Rebuild();
    g_LoadedStage.m_vPlacedCharas.at(static_cast<std::size_t>(g_LoadedStage.FindHero())).m_nDeathEffect =
        static_cast<std::int16_t>(g_Database.m_vCharaEffect.size() - 1);
    g_SaveData.m_nLives = 2;
    PlayWithHeroDyingAtOnce();
    EXPECT_EQ(FramesWhilePlaying(2000), 1 + c.shown);
    EXPECT_EQ(m_pScene->m_nState, STAGE_START);
    EXPECT_EQ(g_SaveData.m_nLives, 1);
  }
}

// With priority layers, a hero whose definition names a layer past the last
// is drawn in the last one's turn, so its death display ends and the play
// goes on to what follows it.
TEST_F(StageStates, AHeroOfALayerPastTheLastEndsItsDeathDisplay) {
  g_LoadedStage.m_bPriorityLayers = 1;
  g_SceneManager.m_nPlayStart = TITLE_NEWGAME;
  g_SceneManager.m_nPlayMode = PLAY_STORY;
  g_SaveData.m_nLives = 0;
  for (int layer : {3, 7, 8, 255}) {
    g_LoadedStage.m_vPlacedCharas.at(static_cast<std::size_t>(g_LoadedStage.FindHero())).m_nLayer =
        static_cast<std::uint8_t>(layer);
    m_pScene->SetStage(0, 0);
    m_pScene->m_nState = STAGE_PLAY;
    m_pScene->m_pHero->m_bDying = 1;
    int frames = 0;
    while (m_pScene->m_nState == STAGE_PLAY && frames < 100) {
      m_pScene->Draw(1, 0, 1, 1);
      ++frames;
    }
    EXPECT_EQ(m_pScene->m_nState, STAGE_GAMEOVER) << layer;
    EXPECT_EQ(frames, g_LoadedStage.m_nFps + 1) << layer;
  }
}

}  // namespace

namespace {

// The fade out hands over to the next scene and makes the scene enter anew
// when it comes back; a stage file played on its own is read again, and
// one that cannot be read any more closes the program.
TEST_F(StageStates, LeavingHandsOverAndReadsAStageFileAgain) {
  g_SceneManager.m_nPlayStart = TITLE_STAGEFILE;
  g_SceneManager.m_nNextScene = SCENE_STAGE;
  g_LoadedStage.m_strPath = "data\\stg4\\gone.stg4_000";
  m_pScene->m_nState = STAGE_FADEOUT;
  int frames = 0;
  while (m_pScene->m_nState == STAGE_FADEOUT && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(m_pScene->m_nState, SCENE_STATE_ENTER);
  EXPECT_EQ(g_SceneManager.m_nScene, SCENE_STAGE);
  EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_STAGE);
  EXPECT_EQ(g_SceneManager.m_nFps, 60);
  EXPECT_EQ(CloseRequestCount(), 1);
}

}  // namespace

namespace {

// A close while the pause loop waits for a key: the main window raises the
// quit flag and posts the loop's quit (here from another thread, as it
// does); without that post the loop ends itself two seconds after it saw
// the flag. Either way the program is asked to close once the loop has
// returned.
TEST_F(StageStates, ACloseEndsAKeyWaitAndClosesTheProgram) {
  for (const bool postQuit : {true, false}) {
    ResetCloseRequests();
    m_pScene->m_bQuit = 0;
    m_pScene->m_Wait = {1, 0, 1, 0};  // a message waiting for decide
    std::thread closer([&] {
      while (!thPause.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      m_pScene->m_bQuit = 1;
      if (postQuit) platform::PostThreadMessage(thPause.ThreadId(), platform::WM_QUIT, 0, 0);
    });
    m_pScene->RunModalWait();
    closer.join();
    EXPECT_FALSE(thPause.IsRunning());
    EXPECT_EQ(CloseRequestCount(), 1) << postQuit;
    platform::MSG left;
    while (platform::PeekMessage(&left, platform::PM_REMOVE)) {
    }
  }
}

// The game wait command holds the game for its time in tenths of a second,
// showing the stage each frame; a time of 0 or less is over at once, even
// at the ends of int that a stored parameter can hold.
TEST_F(StageStates, TheGameWaitShowsTheStageForItsTimeAndANegativeTimeNotAtAll) {
  struct Case {
    int tenths, frames;
  };
  const Case cases[] = {{1, 6}, {3, 18}, {0, 0}, {-1, 0}, {INT_MIN + 1, 0}, {INT_MIN, 0}};
  std::atomic<int> presented{0};
  cSceneManager::SetPresentedHook([&presented] { ++presented; });
  for (const Case& c : cases) {
    presented = 0;
    ExecGameWait(nullptr, CommandBuilder(CMD_GAME_WAIT).Param(0, c.tenths));
    EXPECT_EQ(presented, c.frames) << c.tenths;
    EXPECT_TRUE(m_pScene->m_MessageList.empty()) << c.tenths;
  }
  cSceneManager::SetPresentedHook(nullptr);
}

}  // namespace
