// What a stage holds. A stage whose play map does not fit in memory: every
// set-up (the entry's, a retry's, a replay restart's) says so in its box,
// asks the program to close and stops there; the scene plays no frame on
// the missing map. Once with the allocation made to fail, once with a real
// oversized map in a child process whose address space is limited. The
// play map and the placed copies are measured together; the objects that
// summons make in play pass the stage's door: what one command makes is
// bounded, and the stage stops in order at the play's memory limit.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "base/report.h"
#include "game/commands/command_workers.h"
#include "game/commands/flow_executors.h"
#include "game/flows/flow_instance.h"
#include "game/stage/stage_play.h"
#include "model/definitions/command.h"
#include "model/stage/palette_scope.h"
#include "platform/system_info.h"
#include "support/bitmap_file_builder.h"
#include "support/definition_builders.h"
#include "support/temp_folder.h"

#include "platform/main_thread.h"
#include "support/play_stage.h"

namespace {

constexpr char kOutOfMemoryText[] = "メモリ不足により、ステージの初期設定に失敗しました！";
constexpr char kShortOfMemoryText[] = "メモリが不足しています！";
constexpr char kCommandFullLine[] = "A command makes more objects than one command may";

// A stage scene whose play map runs out of memory while m_bFail is set.
class FailingMapScene : public cStageScene {
 public:
  void BuildPlayMap() override {
    if (m_bFail) throw std::bad_alloc();
    cStageScene::BuildPlayMap();
  }
  bool m_bFail = false;
};

struct SetUpCase {
  const char* name;
  int bRestore, bFirst;
};

class StageSetUpMemoryTest : public PlayStageTest, public testing::WithParamInterface<SetUpCase> {};

TEST_P(StageSetUpMemoryTest, TheSetUpStopsWithItsBoxAndTheProgramCloses) {
  const SetUpCase& c = GetParam();
  FailingMapScene scene;
  scene.SetStage(0, 1);
  ASSERT_TRUE(m_Window.Device().Boxes().Shown().empty());
  const int closes = m_Window.programCloses;

  scene.m_bFail = true;
  scene.SetStage(c.bRestore, c.bFirst);
  platform::RunMainThreadTasks();
  ASSERT_EQ(m_Window.Device().Boxes().Shown().size(), 1u);
  EXPECT_NE(m_Window.Device().Boxes().Shown()[0].text.find(kOutOfMemoryText), std::string::npos);
  EXPECT_EQ(m_Window.programCloses, closes + 1);
  // Set-up stopped before the hero and the characters: nothing to play.
  EXPECT_TRUE(scene.m_vPlayMap.empty());
  EXPECT_TRUE(scene.m_CharacterList.empty());
  const int state = scene.m_nState;
  for (int frame = 0; frame < 3; ++frame) scene.Frame();
  EXPECT_EQ(scene.m_nState, state);
  EXPECT_EQ(scene.m_nFrameCount, 0);
}

INSTANTIATE_TEST_SUITE_P(EverySetUp, StageSetUpMemoryTest,
                         testing::Values(SetUpCase{"Entry", 0, 1}, SetUpCase{"Retry", 1, 0},
                                         SetUpCase{"ReplayRestart", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The play map is measured before it is made: a map past the limit takes
// the same way out, without taking the memory. The largest map the loader
// admits (about 11.5 GB) is past the ceiling on any machine; a small map is
// past a limit the test sets, and within it once the limit is the machine's.
class StagePlayMapLimit : public PlayStageTest {
 protected:
  void TearDown() override {
    SetPlayMapMemoryLimit(0);
    PlayStageTest::TearDown();
  }
  // Sets up a stage of the given cells; true when it came to its hero.
  bool SetUpStageOf(int width, int height) {
    g_LoadedStage.m_nWidth = width;
    g_LoadedStage.m_nHeight = height;
    m_Window.Device().Boxes().Clear();
    cStageScene scene;
    scene.SetStage(0, 1);
    platform::RunMainThreadTasks();
    const auto& shown = m_Window.Device().Boxes().Shown();
    const bool refused = shown.size() == 1 && shown[0].text.find(kOutOfMemoryText) != std::string::npos;
    EXPECT_EQ(refused, scene.m_vPlayMap.empty());
    return !refused && scene.m_pHero != nullptr;
  }
};

TEST_F(StagePlayMapLimit, AMapPastTheLimitIsRefusedBeforeItIsMade) {
  const std::uint64_t before = platform::PeakResidentBytes();
  const std::clock_t started = std::clock();
  EXPECT_FALSE(SetUpStageOf(8000, 8000));
  EXPECT_LT(static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC, 1.0);
  EXPECT_LT(platform::PeakResidentBytes() - before, std::uint64_t{64} << 20);

  // 100 x 100 cells: 128 x 120 cells of play map, some megabytes.
  SetPlayMapMemoryLimit(std::size_t{1} << 20);
  EXPECT_FALSE(SetUpStageOf(100, 100));
  SetPlayMapMemoryLimit(0);
  EXPECT_TRUE(SetUpStageOf(100, 100));
  EXPECT_GE(PlayMapMemoryLimit(), std::size_t{1} << 20);
  EXPECT_LE(PlayMapMemoryLimit(), kLargestPlayMapBytes);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// The largest map the loader admits (8,000 cells a side, about 9.5 GB of
// play map) in a child limited to 2 GB of address space: the box, no crash.
TEST_F(PlayStageTest, AnOversizedStageInALimitedChildFailsInAnOrderlyWay) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer ends the process on a failed allocation instead of throwing";
  g_LoadedStage.m_nWidth = g_LoadedStage.m_nHeight = 8000;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlim_t limit = rlim_t{2} << 30;
    const rlimit address{limit, limit};
    if (setrlimit(RLIMIT_AS, &address) != 0) _exit(10);
    cStageScene scene;
    scene.SetStage(0, 1);
    const bool boxed = m_Window.Device().Boxes().Shown().size() == 1 &&
                       m_Window.Device().Boxes().Shown()[0].text.find(kOutOfMemoryText) != std::string::npos;
    _exit(boxed && scene.m_vPlayMap.empty() ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child did not end by itself";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A stage of two walkers placed with 127 more copies each: what the set-up
// measures is the play map and the copies together. At that sum the stage
// is set up; one byte less refuses it with the box, though the map and
// the copies each fit alone.
class PlacedCopiesBesideTheMap : public PlayStageTest {
 protected:
  void AdjustStage(cEdStage& stage) override {
    cEdChara walker = CharacterDef(1);
    walker.m_nCellX = 20;
    walker.m_nCellY = 13;
    walker.m_nRepeat = 127;
    stage.m_vPlacedCharas.push_back(walker);
    walker.m_nCellX = 22;
    stage.m_vPlacedCharas.push_back(walker);
  }
  void TearDown() override {
    SetPlayMapMemoryLimit(0);
    PlayStageTest::TearDown();
  }
};

TEST_F(PlacedCopiesBesideTheMap, TheMapAndTheCopiesAreMeasuredTogether) {
  const std::size_t both = Scene().m_Objects.Held();
  const std::size_t map = Scene().PlayMapBytes();
  ASSERT_EQ(Scene().m_CharacterList.size(), 256u);
  // Each alone fits in a limit one byte short of the two.
  ASSERT_GT(map, 0u);
  ASSERT_GT(both - map, map);
  for (const auto& [limit, refused] : {std::pair{both - 1, true}, std::pair{both, false}, std::pair{both + 1, false}}) {
    SCOPED_TRACE(limit - both);
    m_Window.Device().Boxes().Clear();
    SetPlayMapMemoryLimit(limit);
    Scene().SetStage(1, 0);
    platform::RunMainThreadTasks();
    const auto& shown = m_Window.Device().Boxes().Shown();
    EXPECT_EQ(shown.size() == 1 && shown[0].text.find(kOutOfMemoryText) != std::string::npos, refused);
    EXPECT_EQ(Scene().m_CharacterList.empty(), refused);
  }
}

// Summons through their commands, from a character at stage cell (10, 7)
// facing right, of the common palette's entry 1: a column of items or
// characters in front of it.
class SummonedObjectsTest : public PlayStageTest {
 protected:
  void SetUp() override {
    PlayStageTest::SetUp();
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    g_CommonPalette.m_vItems.resize(2);
    g_CommonPalette.m_vItems[1].m_nGraphicNo = 4;
    g_CommonPalette.m_vCharas.resize(2);
    g_CommonPalette.m_vCharas[1] = CharacterDef(1);
    m_pShooter = &AddCharacter(CharacterDef(1), 10, 7);
    m_pShooter->m_nFacing = 1;
    m_pShooter->m_Chara.m_nFlying = 1;
  }
  void TearDown() override {
    SetPlayMapMemoryLimit(0);
    PlayStageTest::TearDown();
  }
  std::string Report() const { return ReadTextFile(m_Folder.path() / "Report_Game.txt"); }
  // One summon command of nCount points in a column, run as a flow runs it.
  void Summon(int nKind, int nCount, int nPattern = PATTERN_STRAIGHT_A) {
    cEdCommand command;
    command.m_nKind = static_cast<std::uint8_t>(nKind);
    command.m_pShot = cEdShot::Create();
    cEdShot& shot = *command.m_pShot;
    shot.m_nPattern = static_cast<std::uint8_t>(nPattern);
    shot.m_nShotCount = static_cast<std::uint8_t>(nCount);
    shot.m_nSize = 1;
    shot.m_nDirection = SHOTDIR_FRONT;
    shot.m_nSummonIndex = 1;
    shot.m_anPatternParam[1] = 50;
    shot.m_anPatternParam[2] = 1;
    cCommandInstance instance;
    instance.m_pCommand = &command;
    if (nKind == CMD_SUMMON_ITEM) FlowCmdSummonItem(m_pShooter, instance);
    else FlowCmdSummonCharacter(m_pShooter, instance);
  }
  std::size_t Occurrences(const std::string& part) const {
    const std::string text = Report();
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Enter{m_Folder.path()};
  const cPaletteScope m_Palettes{nullptr, nullptr};
  cCharacter* m_pShooter = nullptr;
};

// Items that copy thousands of commands each: one command makes what its
// budget holds, whatever its formation asks, with one report line.
TEST_F(SummonedObjectsTest, OneCommandMakesTheItemsItsBudgetHolds) {
  cEdItem& heavy = g_CommonPalette.m_vItems[1];
  heavy.m_vCommand.assign(kCommandObjectBytes / 6 / 4 / sizeof(cEdCommand), cEdCommand());
  const std::size_t budget = kCommandObjectBytes / MadeObjectBytes<cItem>(heavy);
  ASSERT_EQ(budget, 5u);
  const std::size_t before = Scene().m_ItemList.size();
  // A column of 255 reaches outside the stage: the points there count
  // too, as their items are made before their place is known.
  for (const std::size_t asked : {budget - 1, budget, budget + 1, std::size_t{255}}) {
    SCOPED_TRACE(asked);
    Scene().m_ItemList.resize(before);
    Summon(CMD_SUMMON_ITEM, static_cast<int>(asked));
    if (asked <= budget + 1) {
      EXPECT_EQ(Scene().m_ItemList.size() - before, std::min(asked, budget));
    }
    EXPECT_LE(Scene().m_ItemList.size() - before, budget);
    // Once a stage play.
    EXPECT_EQ(Occurrences(kCommandFullLine), asked > budget ? 1u : 0u);
  }
}

// 16 rows of 50 points, each a character with 127 more copies: 102,400
// characters asked (95 s and 481 MB before); the command makes what its
// budget holds.
TEST_F(SummonedObjectsTest, OneCommandMakesTheCharactersItsBudgetHolds) {
  g_CommonPalette.m_vCharas[1].m_nRepeat = 127;
  m_pShooter->SetTarget(m_Scene->m_pHero);
  const std::size_t budget = kCommandObjectBytes / MadeObjectBytes<cCharacter>(g_CommonPalette.m_vCharas[1]);
  const std::size_t before = Scene().m_CharacterList.size();
  const std::clock_t started = std::clock();
  Summon(CMD_SUMMON_CHARACTER, 16, PATTERN_LIGHTNING);
  EXPECT_LT(static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC, 10.0);
  EXPECT_GT(Scene().m_CharacterList.size(), before);
  EXPECT_LE(Scene().m_CharacterList.size() - before, budget);
  EXPECT_EQ(Occurrences(kCommandFullLine), 1u);
}

// At the play's memory limit the stage stops in order: the objects that
// fit are made, the next is refused with the out-of-memory box and the
// program closes; what goes gives its bytes back.
TEST_F(SummonedObjectsTest, TheStageStopsInOrderAtThePlaysMemoryLimit) {
  const std::size_t item = MadeObjectBytes<cItem>(g_CommonPalette.m_vItems[1]);
  for (const auto& [extra, made] : {std::pair{-1, 2u}, std::pair{0, 3u}, std::pair{1, 3u}}) {
    SCOPED_TRACE(extra);
    SetPlayMapMemoryLimit(0);
    Scene().SetStage(1, 0);
    const std::size_t setUp = Scene().m_Objects.Held();
    SetPlayMapMemoryLimit(setUp + 3 * item + static_cast<std::size_t>(static_cast<std::ptrdiff_t>(extra)));
    m_Window.Device().Boxes().Clear();
    Scene().SetStage(1, 0);
    ASSERT_TRUE(m_Window.Device().Boxes().Shown().empty());
    ASSERT_EQ(Scene().m_Objects.Held(), setUp);
    m_pShooter = &AddCharacter(CharacterDef(1), 10, 7);
    m_pShooter->m_nFacing = 1;
    const int closes = m_Window.programCloses;
    const std::size_t before = Scene().m_ItemList.size();
    Summon(CMD_SUMMON_ITEM, 4);
    platform::RunMainThreadTasks();
    EXPECT_EQ(Scene().m_ItemList.size() - before, made);
    const auto& shown = m_Window.Device().Boxes().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(kShortOfMemoryText), std::string::npos);
    EXPECT_EQ(m_Window.programCloses, closes + 1);
    // The stage made no more once it stopped.
    Summon(CMD_SUMMON_ITEM, 1);
    EXPECT_EQ(Scene().m_ItemList.size() - before, made);
    EXPECT_EQ(shown.size(), 1u);
    // What the summons made is given back as it goes.
    Scene().m_ItemList.resize(before);
    EXPECT_EQ(Scene().m_Objects.Held(), setUp);
  }
}

// A picture, a message window or an overlay animation shown every frame
// (an always-flow's command without an ID) adds one each time. Each holds
// its part of the stage's budget while it is shown: at the play's memory
// limit the next stops the program in order, a picture with the box of
// one that did not load, the others with the out-of-memory box.
struct ShownCase {
  const char* name;
  std::function<void(cActor&)> show;
  std::function<std::size_t(cStageScene&)> count;
  const char* box;
};

// Database picture 1, a file of 64 x 32 pixels.
void WritePicture() {
  std::ofstream("pic.bmp", std::ios::binary) << [] {
    const std::vector<std::uint8_t> bytes = BitmapFileBuilder(64, 32, 8).Colours({{0, 0, 0, 0}, {255, 255, 255, 0}}).Build();
    return std::string(bytes.begin(), bytes.end());
  }();
  g_Database.m_vPicture.resize(3);
  g_Database.m_vPicture[1].m_strFile = "pic.bmp";
  g_Database.m_vPicture[2].m_strFile = ".\\PIC.bmp";
}

TEST_F(SummonedObjectsTest, WhatIsShownEveryFrameStopsInOrderAtThePlaysMemoryLimit) {
  WritePicture();
  const ShownCase cases[] = {
      {"picture",
       [](cActor& actor) { ExecShowPicture(&actor, CommandBuilder(CMD_SHOW_PICTURE).Param(0, 1).Param(7, 100)); },
       [](cStageScene& scene) { return scene.m_PictureList.size(); }, "pic.bmp 読み込み失敗！"},
      {"message window",
       [](cActor& actor) { ExecMessage(&actor, CommandBuilder(CMD_MESSAGE).Text("shown").Param(6, 1), 0); },
       [](cStageScene& scene) { return scene.m_MessageList.size(); }, kShortOfMemoryText},
      {"overlay", [](cActor& actor) { ExecPlayAnime(&actor, CommandBuilder(CMD_PLAY_ANIME)); },
       [](cStageScene& scene) { return scene.m_pHero->m_Overlays.size(); }, kShortOfMemoryText},
  };
  for (const ShownCase& c : cases) {
    for (const int extra : {-1, 0, 1}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(extra));
      // What one takes, as the door measures it.
      SetPlayMapMemoryLimit(0);
      Scene().SetStage(1, 0);
      const std::size_t setUp = Scene().m_Objects.Held();
      c.show(*Scene().m_pHero);
      ASSERT_EQ(c.count(Scene()), 1u);
      const std::size_t one = Scene().m_Objects.Held() - setUp;
      ASSERT_GT(one, 0u);

      SetPlayMapMemoryLimit(setUp + 2 * one + static_cast<std::size_t>(static_cast<std::ptrdiff_t>(extra)));
      m_Window.Device().Boxes().Clear();
      Scene().SetStage(1, 0);
      ASSERT_TRUE(m_Window.Device().Boxes().Shown().empty());
      ASSERT_EQ(Scene().m_Objects.Held(), setUp);
      const int closes = m_Window.programCloses;
      for (int frame = 0; frame < 4; ++frame) c.show(*Scene().m_pHero);
      platform::RunMainThreadTasks();
      EXPECT_EQ(c.count(Scene()), extra < 0 ? 1u : 2u);
      const auto& shown = m_Window.Device().Boxes().Shown();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].text.find(c.box), std::string::npos);
      EXPECT_EQ(m_Window.programCloses, closes + 1);
    }
  }
}

// The pictures of one file share its surface, whichever entry names it
// however spelt: shown every frame, a picture adds no surface; the surface
// goes with the last that shows it.
TEST_F(SummonedObjectsTest, PicturesOfOneFileShareItsSurface) {
  WritePicture();
  cActor& hero = *Scene().m_pHero;
  for (int frame = 0; frame < 100; ++frame)
    ExecShowPicture(&hero, CommandBuilder(CMD_SHOW_PICTURE).Param(0, 1 + frame % 2).Param(7, 100));
  ExecShowPicture(&hero, CommandBuilder(CMD_SHOW_PICTURE).Param(0, 1).Param(7, 100).Param(12, 1).Param(13, 7));
  EXPECT_EQ(Scene().m_PictureList.size(), 101u);
  EXPECT_EQ(g_lstPictureSD.size(), 1u);
  EXPECT_TRUE(m_Window.Device().Boxes().Shown().empty());
  // Every picture without an ID goes; the one with an ID keeps the surface.
  ExecShowPicture(&hero, CommandBuilder(CMD_SHOW_PICTURE).Param(0, 0));
  ExecShowPicture(&hero, CommandBuilder(CMD_SHOW_PICTURE).Param(0, 1).Param(7, 100).Param(12, 1).Param(13, 8));
  ExecShowPicture(&hero, CommandBuilder(CMD_SHOW_PICTURE).Param(0, 0).Param(12, 1).Param(13, 7));
  EXPECT_EQ(Scene().m_PictureList.size(), 1u);
  ASSERT_EQ(g_lstPictureSD.size(), 1u);
  EXPECT_EQ(g_vPictureSurfaceAt.size(), 1u);
  EXPECT_EQ(g_vPictureSurfaceAt[0], &g_lstPictureSD.front());
  ExecShowPicture(&hero, CommandBuilder(CMD_SHOW_PICTURE).Param(0, 0).Param(12, 1).Param(13, 8));
  EXPECT_TRUE(g_lstPictureSD.empty());
  EXPECT_TRUE(g_vPictureSurfaceAt.empty());
}

}  // namespace
