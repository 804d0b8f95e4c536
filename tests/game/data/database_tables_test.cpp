// Frame tables derived from the animations and effects of the database.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/commands/command_workers.h"
#include "game/data/database_tables.h"
#include "game/effects/effect_play.h"
#include "game/effects/effect_run.h"
#include "game/objects/actor.h"
#include "model/database/database.h"
#include "model/definitions/command.h"
#include "support/definition_builders.h"
#include "support/scoped_database.h"
#include "support/temp_folder.h"
#include "support/test_actor.h"
#include "support/test_stage.h"

namespace {

cEdAnimeFrame Frame(int image, int duration, int hold) {
  cEdAnimeFrame frame;
  frame.m_nImage = image;
  frame.m_nDuration = duration;
  frame.m_bHold = hold;
  return frame;
}

cEdEffectFrame EffectFrame(int cell, int duration) {
  cEdEffectFrame frame;
  frame.m_nCell = cell;
  frame.m_nDuration = duration;
  return frame;
}

class DatabaseTablesTest : public ::testing::Test {
 protected:
  ScopedDatabase m_Database;
};

TEST_F(DatabaseTablesTest, DefaultAnimationsGiveALoopingNoneTableAndAnEndingTable) {
  ASSERT_EQ(g_AnimeFrameTables.size(), 2u);
  EXPECT_EQ(g_AnimeFrameTables[0], (FrameTable{{0, 0, 1}, {ANIME_LOOP, 0, 1}}));
  EXPECT_EQ(g_AnimeFrameTables[1], (FrameTable{{0, 6, 0}, {ANIME_END, 0, 0}}));
}

TEST_F(DatabaseTablesTest, AnimationRowsAreUninterruptibleFromTheFirstHeldFrameOn) {
  std::vector<cEdAnime>& anime = g_Database.m_vAnime;
  anime[0].m_vFrames = {Frame(3, 5, 0), Frame(4, 2, 1)};
  anime[1].m_vFrames = {Frame(10, 2, 0), Frame(11, 3, 1), Frame(12, 1, 0)};
  anime.resize(4);
  anime[2].m_vFrames.clear();
  anime[3].m_vFrames = {Frame(1, INT_MAX, 0), Frame(2, INT_MIN, 0)};
  BuildAnimeFrameTables(g_AnimeFrameTables);
  ASSERT_EQ(g_AnimeFrameTables.size(), 4u);
  EXPECT_EQ(g_AnimeFrameTables[0], (FrameTable{{3, 0, 1}, {4, 0, 1}, {ANIME_LOOP, 0, 1}}));
  EXPECT_EQ(g_AnimeFrameTables[1], (FrameTable{{10, 12, 0}, {11, 18, 1}, {12, 6, 1}, {ANIME_END, 0, 0}}));
  EXPECT_EQ(g_AnimeFrameTables[2], (FrameTable{{ANIME_END, 0, 0}}));
  EXPECT_EQ(g_AnimeFrameTables[3], (FrameTable{{1, INT_MAX, 0}, {2, INT_MIN, 0}, {ANIME_END, 0, 0}}));

  // An animation without frames ends at once, however often it is stepped.
  cAnimeSequencer seq;
  seq.Assign({g_AnimeFrameTables[2]});
  EXPECT_EQ(seq.Step(), ANIME_END);
  EXPECT_EQ(seq.Step(), ANIME_END);
}

TEST_F(DatabaseTablesTest, EffectTablesShowCellsAndNeverHoldRows) {
  std::vector<cEdEffect>& effects = g_Database.m_vEffect;
  effects[0].m_vFrames = {EffectFrame(2, 3)};
  effects[1].m_vFrames = {EffectFrame(3, 2), EffectFrame(4, 1)};
  m_Database.Rebuild();
  ASSERT_EQ(g_EffectFrameTables.size(), 2u);
  EXPECT_EQ(g_EffectFrameTables[0], (FrameTable{{2, 0, 1}, {ANIME_LOOP, 0, 1}}));
  EXPECT_EQ(g_EffectFrameTables[1], (FrameTable{{3, 12, 0}, {4, 6, 0}, {ANIME_END, 0, 0}}));
}

TEST_F(DatabaseTablesTest, ReversedCopiesAndTemplatesMatchTheEffectLists) {
  g_Database.m_vCharaEffect.resize(3);
  g_Database.m_vCharaEffect[0].m_nKind = CHARA_EFFECT_WAVE_V;
  g_Database.m_vScrEffect.resize(5);
  g_Database.FixFirstEntries();
  m_Database.Rebuild();
  EXPECT_EQ(g_Database.m_vCharaEffectRev.size(), 3u);
  EXPECT_EQ(g_Database.m_vCharaEffectRev[0].m_nKind, CHARA_EFFECT_NONE);
  EXPECT_EQ(g_CharaEffectRuns.size(), 3u);
  EXPECT_EQ(g_CharaEffectRunsRev.size(), 3u);
  EXPECT_EQ(g_Database.m_vScrEffectRev.size(), 5u);
  EXPECT_EQ(g_ScrEffectRuns.size(), 5u);
  EXPECT_EQ(g_ScrEffectRunsRev.size(), 5u);
}

// A second database loaded in one process, as the extreme-value sweep and
// the whole-project fuzzer load one project after another: each is read by
// the database's own loader and its tables built as start-up builds them,
// and the actors made afterwards play the second set's frames, not tables
// derived from the first.

// A database whose animation set 1, animation 1 and effect 1 show images
// from `first` on, saved into the current folder's data\database\ and read back
// with its tables built.
void LoadDatabaseShowing(int first) {
  g_Database.SetDefaults();
  cEdAnime shown;
  shown.m_vFrames.clear();
  for (int i = 0; i < 2; ++i) {
    cEdAnimeFrame frame;
    frame.m_nImage = first + i;
    frame.m_nDuration = 1;
    shown.m_vFrames.push_back(frame);
  }
  g_Database.m_vAnimeSet.resize(2);
  g_Database.m_vAnimeSet[1].m_vSlots.assign(ANIME_SLOT_COUNT, shown);
  g_Database.m_vAnime.resize(2);
  g_Database.m_vAnime[1] = shown;
  g_Database.m_vEffect.resize(2);
  g_Database.m_vEffect[1].m_vFrames = {EffectFrame(first, 1), EffectFrame(first + 1, 1)};
  ASSERT_EQ(g_Database.SaveAll(), 1);
  g_Database.SetDefaults();
  ASSERT_EQ(g_Database.LoadAll(), 1);
  BuildDatabaseTables();
}

// The first images an actor made now shows: its animation set's standing
// animation, an animation the play-animation command starts on it, and an
// effect played now.
std::vector<int> ShownImages() {
  TestActor actor;
  cEdChara def = CharaBuilder();
  def.m_nAnimeSet = 1;
  actor.SetUp(def, 5, 5);
  CommandBuilder play(CMD_PLAY_ANIME);
  play.Param(0, 1);
  ExecPlayAnime(&actor, play);
  cEffectPlay effect;
  effect.InitFromCommand(1, 0, 0, 32, 32, 0);
  return {actor.m_Anime.Step(), actor.m_Overlays.front().m_Anime.Step(), effect.m_Anime.Step()};
}

TEST(SecondDatabase, ActorsPlayTheFramesOfTheDatabaseLoadedLast) {
  TestStage stage;
  TempFolder first;
  TempFolder second;
  {
    ScopedCurrentFolder enter(first.path());
    LoadDatabaseShowing(100);
  }
  EXPECT_EQ(ShownImages(), (std::vector<int>{100, 100, 100}));
  {
    ScopedCurrentFolder enter(second.path());
    LoadDatabaseShowing(200);
  }
  EXPECT_EQ(ShownImages(), (std::vector<int>{200, 200, 200}));
}

}  // namespace
