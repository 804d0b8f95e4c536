// The world map driven frame by frame: walking (edges, walls, chips,
// points whose events are all disabled), stage entries opened by the decide
// button or by stepping on them, the yes/no prompt and where it leaves the
// hero, the automatic entry as the map opens, the progress a stage starts
// with, auto-saving after a stage, the ranking keys, and stage files that
// cannot be read.
#include "scenes/front_end/world_map_scene.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "base/report.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/device_recovery.h"
#include "graphics/image_table.h"
#include "model/stage/stage.h"
#include "model/user/ranking.h"
#include "platform/files.h"
#include "platform/video/pixel_buffer.h"
#include "support/front_end_harness.h"
#include "support/front_end_pictures.h"
#include "support/ranking_keys.h"
#include "support/stage_fixture.h"
#include "support/temp_folder.h"
#include "support/thread_cpu_time.h"
#include "support/xrgb_pixels.h"

namespace {

constexpr int kOpenChip = 5, kBlockedChip = 0;

// The test map: open ground everywhere (20 x 15) but a blocked chip at
// (5, 6), and these points.
constexpr int kWallX = 4, kWallY = 7;                  // a wall event on open ground
constexpr int kOrdinaryX = 6, kOrdinaryY = 7;          // its only event is disabled
constexpr int kClosedChipX = 5, kClosedChipY = 6;      // disabled event on the blocked chip
constexpr int kManualX = 5, kManualY = 8;              // stage "one", decide only, switch 1
constexpr int kAutomaticX = 7, kAutomaticY = 7;        // stage "two", stepped on, switch 2
constexpr int kMissingX = 9, kMissingY = 7;            // a stage file that is not there, switch 3
constexpr int kManualPoint = 3;                        // index of the manual entry's point

cEdMapEvent StageEntry(int nSwitch, int bManual, const char* file) {
  cEdMapEvent event;
  event.m_nKind = cEdMapEvent::KIND_STAGE;
  event.m_nStage = nSwitch;
  event.m_bManual = bManual;
  event.m_strCaption = "STAGE";
  event.m_strStageFile = file;
  return event;
}

cEdMapPoint Point(int x, int y, cEdMapEvent event) {
  cEdMapPoint point;
  point.m_nX = x;
  point.m_nY = y;
  point.m_vEvents = {event};
  return point;
}

cEdWorldMap TestMap() {
  cEdWorldMap map;
  map.m_vGrid.assign(map.m_vGrid.size(), kOpenChip);
  map.m_vGrid[static_cast<std::size_t>(map.GridIndex(kClosedChipX, kClosedChipY))] = kBlockedChip;
  cEdMapEvent wall;
  wall.m_nKind = cEdMapEvent::KIND_BLOCKED;
  cEdMapEvent disabled = StageEntry(9, 0, "data\\stg4\\one.stg4_000");
  disabled.m_nFlag = 50;
  map.m_vPoints = {Point(kWallX, kWallY, wall), Point(kOrdinaryX, kOrdinaryY, disabled),
                   Point(kClosedChipX, kClosedChipY, disabled),
                   Point(kManualX, kManualY, StageEntry(1, 1, "data\\stg4\\one.stg4_000")),
                   Point(kAutomaticX, kAutomaticY, StageEntry(2, 0, "data\\stg4\\two.stg4_000")),
                   Point(kMissingX, kMissingY, StageEntry(3, 0, "data\\stg4\\missing.stg4_000"))};
  map.Validate();
  return map;
}

class WorldMapSceneTest : public testing::Test {
 protected:
  explicit WorldMapSceneTest(const GraphicsMode& mode = kGraphicsModes[3]) : m_Harness(mode) {}
  void SetUp() override {
    ASSERT_TRUE(m_Harness.Started());
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    WriteFrontEndPictures(m_Folder.path());
    std::filesystem::create_directories(m_Folder / "user_data" / "story");
    std::filesystem::create_directories(m_Folder / "data" / "stg4");
    for (const char* name : {"one.stg4_000", "two.stg4_000"})
      ASSERT_TRUE(platform::WriteFileAtomic(m_Folder / "data" / "stg4" / name, MakeTestStage().SaveBytes()));
    RegisterWorldMapScene();
    g_SaveSlots.assign(STORY_SLOT_COUNT, cSaveSlot());
    g_WorldMap = TestMap();
  }
  void TearDown() override {
    g_WorldMap = cEdWorldMap();
    g_RankingSet.Reset();
  }

  // The map opens with the hero on (x, y), coming from `from`, and fades in.
  void Open(int x, int y, int from = SCENE_STORYMENU) {
    g_SaveData.m_nMapX = x;
    g_SaveData.m_nMapY = y;
    g_SceneManager.m_nPrevScene = from;
    m_Harness.Start(SCENE_WORLDMAP);
    m_Harness.Idle(kFrontEndFadeFrames);
  }
  cWorldMapScene& Map() { return *static_cast<cWorldMapScene*>(g_SceneManager.Scene(SCENE_WORLDMAP)); }
  int State() { return Map().m_nState; }
  static CURSORPOS Hero() { return *g_MenuCursor.Current(); }
  static std::pair<int, int> Cell() { return {Hero().nCol, Hero().nRow}; }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
  FrontEndHarness m_Harness;
  ScopedMessageBoxes& m_Boxes = m_Harness.Device().Boxes();
};

class WorldMapSceneOnDirect3D : public WorldMapSceneTest {
 protected:
  WorldMapSceneOnDirect3D() : WorldMapSceneTest(GraphicsModeNamed("D3D32")) {}
  static std::vector<std::uint32_t> Screen() {
    return XrgbPixels(g_sdBackBuffer.lpDT->lpSurface->Pixels(), nullptr);
  }
};

TEST_F(WorldMapSceneTest, TheHeroWalksOneCellAKeyAndNotOntoWallsBlockedChipsOrOffTheMap) {
  struct Case {
    const char* what;
    int x, y, keys;
    int toX, toY, facing;
  };
  const Case cases[] = {
      {"right onto a point whose events are disabled", 5, 7, CURSOR_RIGHT, kOrdinaryX, kOrdinaryY, FACING_RIGHT},
      {"left against a wall event", 5, 7, CURSOR_LEFT, 5, 7, FACING_LEFT},
      {"up against a blocked chip", 5, 7, CURSOR_UP, 5, 7, FACING_UP},
      {"left at the left edge", 0, 3, CURSOR_LEFT, 0, 3, FACING_LEFT},
      {"up at the top edge", 2, 0, CURSOR_UP, 2, 0, FACING_UP},
      {"down at the bottom edge", 2, 14, CURSOR_DOWN, 2, 14, FACING_DOWN},
      {"right at the right edge", 19, 2, CURSOR_RIGHT, 19, 2, FACING_RIGHT},
      {"left wins over right and up", 12, 12, CURSOR_LEFT | CURSOR_RIGHT | CURSOR_UP, 11, 12, FACING_LEFT},
      {"up wins over down", 12, 12, CURSOR_UP | CURSOR_DOWN, 12, 11, FACING_UP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.x, c.y);
    ASSERT_EQ(State(), 1);
    m_Harness.Press(c.keys);
    EXPECT_EQ(Cell(), std::make_pair(c.toX, c.toY));
    EXPECT_EQ(Map().m_nFacing, c.facing);
    EXPECT_EQ(Hero().nX, cWorldMapScene::kHeroX);
    EXPECT_EQ(Hero().nY, cWorldMapScene::kHeroY);
    EXPECT_EQ(Map().m_nViewX, c.toX - 9);
    EXPECT_EQ(Map().m_nViewY, c.toY - 7);
    // The cell before the step is kept for a stage given up.
    EXPECT_EQ(std::make_pair(g_SaveData.m_nMapReturnX, g_SaveData.m_nMapReturnY), std::make_pair(c.x, c.y));
    EXPECT_EQ(State(), 1);
  }
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(WorldMapSceneTest, AManualEntryOpensItsPromptOnDecideAndNoKeepsTheHeroOnIt) {
  Open(kManualX, kManualY - 1);
  m_Harness.Press(CURSOR_DOWN);
  EXPECT_EQ(State(), 1);  // waits for the decide button
  EXPECT_EQ(g_SaveData.m_strStagePath, "data\\stg4\\one.");
  m_Harness.sounds.clear();

  m_Harness.Press(0, MENU_DECIDE);
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(g_MenuCursor.Stack().size(), 2u);
  EXPECT_EQ(Hero().nRow, 1);  // the prompt starts on "do not"
  EXPECT_EQ(std::make_pair(g_SaveData.m_nMapX, g_SaveData.m_nMapY), std::make_pair(kManualX, kManualY));
  m_Harness.Press(0, MENU_DECIDE);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(Cell(), std::make_pair(kManualX, kManualY));
  EXPECT_EQ(g_MenuCursor.Stack().size(), 1u);
  EXPECT_EQ(m_Harness.sounds, (std::vector<int>{1, 1}));

  // The prompt again; cancel closes it the same way.
  m_Harness.Press(0, MENU_DECIDE);
  m_Harness.Press(0, MENU_CANCEL);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(Cell(), std::make_pair(kManualX, kManualY));
  EXPECT_EQ(g_SceneManager.m_nScene, SCENE_WORLDMAP);
}

TEST_F(WorldMapSceneTest, YesStartsTheStageWithItsProgress) {
  struct Case {
    int keepLives, infinite, lives;
    int startLives;
  };
  const Case cases[] = {
      {1, 1, 3, UNLIMITED_LIVES},
      {1, 0, 3, 4},  // the lives left and the one being played
      {0, 0, 3, 5},  // the story's start lives
      {1, 0, INT_MAX, INT_MAX},  // a count: one more than the most stops there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "keep " << c.keepLives << " infinite " << c.infinite);
    g_SystemData.m_bKeepLives = c.keepLives;
    g_SystemData.m_vInfiniteLives.at(PLAY_STORY) = c.infinite;
    g_SystemData.m_vStartLives.at(PLAY_STORY) = 5;
    g_SaveData.m_nLives = c.lives;
    g_SaveData.m_nSeriesNo = 7;
    Open(kManualX, kManualY - 1);
    m_Harness.Press(CURSOR_DOWN);
    m_Harness.Press(0, MENU_DECIDE);
    m_Harness.Press(CURSOR_UP);
    m_Harness.Press(0, MENU_DECIDE);
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(m_Harness.RunUntilSceneChanges(), SCENE_STAGE);
    EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_WORLDMAP);
    EXPECT_EQ(g_SaveData.m_strStagePath, "data\\stg4\\one.");
    EXPECT_EQ(g_SaveData.m_nStageNo, 1);
    EXPECT_EQ(g_SaveData.m_nSeriesNo, 1);
    EXPECT_EQ(g_SaveData.m_nStartLives, c.startLives);
    EXPECT_EQ(g_SaveData.m_nMapEntry, kManualPoint);
    EXPECT_EQ(g_SaveData.m_nMapPoint, FACING_DOWN);
    EXPECT_EQ(std::make_pair(g_SaveData.m_nMapX, g_SaveData.m_nMapY), std::make_pair(kManualX, kManualY));
    EXPECT_EQ(g_LoadedStage.m_strName.str(), MakeTestStage().m_strName.str());
    EXPECT_EQ(g_MenuCursor.Stack().size(), 1u);
  }
}

TEST_F(WorldMapSceneTest, AClearedEntryIgnoresDecideUnlessItMayBePlayedAgain) {
  g_SaveData.m_vSwitches[1] = 1;
  Open(kManualX, kManualY);
  m_Harness.Press(0, MENU_DECIDE);
  EXPECT_EQ(State(), 1);

  g_WorldMap.m_vPoints[kManualPoint].m_vEvents[0].m_bReplayable = 1;
  Open(kManualX, kManualY);
  m_Harness.Press(0, MENU_DECIDE);
  EXPECT_EQ(State(), 2);
}

TEST_F(WorldMapSceneTest, SteppingOnAnEntryOpensThePromptAtOnceAndNoStepsBack) {
  Open(kAutomaticX - 1, kAutomaticY);
  m_Harness.Frame(CURSOR_RIGHT);
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(Cell().first, 0);  // the prompt's cursor
  m_Harness.Frame();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    m_Harness.Press(0, MENU_DECIDE);  // "do not"
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(Cell(), std::make_pair(kAutomaticX - 1, kAutomaticY));
    // The prompt's cursor is gone from the stack, not left under the hero.
    EXPECT_EQ(g_MenuCursor.Stack().size(), 1u);
    m_Harness.Idle(2);
    EXPECT_EQ(State(), 1);
    m_Harness.Frame(CURSOR_RIGHT);
    EXPECT_EQ(State(), 2);
    m_Harness.Frame();
  }
}

TEST_F(WorldMapSceneTest, AnUnclearedEntryUnderTheHeroStartsAsTheMapOpensExceptFromTheStoryMenu) {
  struct Case {
    const char* what;
    int x, y, from, cleared;
    int state;  // once the fade has ended
  };
  const Case cases[] = {
      {"automatic entry from the title", kAutomaticX, kAutomaticY, SCENE_TITLE, 0, 3},
      {"manual entry back from a stage", kManualX, kManualY, SCENE_STAGE, 0, 3},
      {"cleared entry", kManualX, kManualY, SCENE_TITLE, 1, 1},
      {"from the story menu", kManualX, kManualY, SCENE_STORYMENU, 0, 1},
      // The entry that does not wait prompts in the first frame of the map.
      {"automatic entry from the story menu", kAutomaticX, kAutomaticY, SCENE_STORYMENU, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_SaveData.m_vSwitches[1] = g_SaveData.m_vSwitches[2] = c.cleared;
    Open(c.x, c.y, c.from);
    m_Harness.Frame();
    EXPECT_EQ(State(), c.state);
    if (c.state == 3) {
      EXPECT_EQ(g_SceneManager.m_nNextScene, SCENE_STAGE);
      EXPECT_EQ(std::make_pair(g_SaveData.m_nMapReturnX, g_SaveData.m_nMapReturnY), std::make_pair(c.x, c.y));
    }
  }
}

TEST_F(WorldMapSceneTest, BackFromAStageGivenUpTheHeroStepsOffItsEntry) {
  struct Case {
    int cleared;
    std::pair<int, int> cell;
  };
  for (const Case& c : {Case{0, {kAutomaticX - 1, kAutomaticY}}, Case{1, {kAutomaticX, kAutomaticY}}}) {
    SCOPED_TRACE(c.cleared);
    g_SaveData.m_vSwitches[2] = c.cleared;
    g_SaveData.m_bGaveUp = 1;
    g_SaveData.m_nMapReturnX = kAutomaticX - 1;
    g_SaveData.m_nMapReturnY = kAutomaticY;
    Open(kAutomaticX, kAutomaticY, SCENE_STAGE);
    EXPECT_EQ(g_SaveData.m_bGaveUp, 0);
    EXPECT_EQ(Cell(), c.cell);
    EXPECT_EQ(Map().m_nViewX, c.cell.first - 9);
  }
}

// A new story whose map starts on an uncleared entry that does not wait for
// the decide button: the stage starts as the map opens, is given up, and the
// hero is back on the entry. Each "no" keeps the prompt closed while he stays
// there; cancel then reaches the story menu, and the prompt opens again once
// he has left the cell and come back.
TEST_F(WorldMapSceneTest, AnEntryAnsweredNoStaysClosedUntilTheHeroLeavesItsCell) {
  struct Case {
    const char* what;
    int buttons;  // the "no"
  };
  for (const Case& c : {Case{"decide on do not", MENU_DECIDE}, Case{"cancel", MENU_CANCEL}}) {
    SCOPED_TRACE(c.what);
    g_SaveData.m_vSwitches[2] = 0;
    Open(kAutomaticX, kAutomaticY, SCENE_TITLE);
    m_Harness.Frame();
    ASSERT_EQ(State(), 3);  // the stage starts from the entry's own cell
    g_SaveData.m_bGaveUp = 1;  // as the continue menu's give-up leaves it
    Open(kAutomaticX, kAutomaticY, SCENE_STAGE);
    EXPECT_EQ(Cell(), std::make_pair(kAutomaticX, kAutomaticY));
    m_Harness.Frame();
    EXPECT_EQ(State(), 2);  // the prompt once
    m_Harness.Frame();
    m_Harness.Press(0, c.buttons);
    EXPECT_EQ(Cell(), std::make_pair(kAutomaticX, kAutomaticY));
    for (int frame = 0; frame < 60; ++frame) {
      ASSERT_EQ(State(), 1) << "frame " << frame;
      m_Harness.Frame();
    }
    // The decide button still opens it on purpose.
    m_Harness.Press(0, MENU_DECIDE);
    EXPECT_EQ(State(), 2);
    m_Harness.Press(0, MENU_CANCEL);
    ASSERT_EQ(State(), 1);

    m_Harness.Frame(CURSOR_LEFT);
    m_Harness.Frame();
    EXPECT_EQ(State(), 1);
    m_Harness.Frame(CURSOR_RIGHT);
    EXPECT_EQ(State(), 2);
    m_Harness.Frame();
    m_Harness.Press(0, MENU_CANCEL);
    ASSERT_EQ(State(), 1);

    m_Harness.Press(0, MENU_CANCEL);
    EXPECT_EQ(m_Harness.RunUntilSceneChanges(kFrontEndFadeFrames + 1), SCENE_STORYMENU);
  }
}

// A map of a million points away from the hero: each step looks its cell up
// and draws the view again, with the work of the points on the screen, not
// of every point (each walked them all: 30 to 50 ms a frame).
TEST_F(WorldMapSceneTest, AStepsWorkFollowsThePointsOnTheScreenNotAllOfTheMap) {
  const auto walkSeconds = [this](int farPoints) {
    cEdWorldMap map = TestMap();
    map.SetSize(256, 256);
    map.m_vGrid.assign(map.m_vGrid.size(), kOpenChip);
    cEdMapPoint far = Point(200, 200, StageEntry(4, 0, "data\\stg4\\one.stg4_000"));
    map.m_vPoints.insert(map.m_vPoints.end(), static_cast<std::size_t>(farPoints), far);
    map.Validate();
    g_WorldMap = std::move(map);
    Open(12, 9);
    const double start = ThreadCpuSeconds();
    for (int step = 0; step < 10; ++step) {
      m_Harness.Frame(CURSOR_RIGHT);
      EXPECT_EQ(Cell(), std::make_pair(13, 9));
      m_Harness.Frame(CURSOR_LEFT);
      EXPECT_EQ(Cell(), std::make_pair(12, 9));
    }
    return (ThreadCpuSeconds() - start) / 20;
  };
  const double clean = walkSeconds(0);
  const double crowded = walkSeconds(1'000'000);
  EXPECT_LT(crowded, 2 * clean + 0.001);
}

TEST_F(WorldMapSceneTest, AStageFileThatCannotBeReadKeepsThePromptClosableOrEndsAnAutomaticEntry) {
  Open(kMissingX - 1, kMissingY);
  m_Harness.Frame(CURSOR_RIGHT);
  m_Harness.Frame();  // loads
  ASSERT_EQ(m_Boxes.Shown().size(), 1u);
  EXPECT_NE(m_Boxes.Shown()[0].text.find("data\\stg4\\missing.stg4_000"), std::string::npos);
  m_Harness.Press(CURSOR_UP);
  m_Harness.Press(0, MENU_DECIDE);  // yes, but there is no stage
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(Cell(), std::make_pair(kMissingX - 1, kMissingY));
  EXPECT_EQ(CloseRequestCount(), 0);

  Open(kMissingX, kMissingY, SCENE_TITLE);
  m_Harness.Frame();
  EXPECT_EQ(m_Boxes.Shown().size(), 2u);
  EXPECT_EQ(CloseRequestCount(), 1);
  EXPECT_EQ(g_SceneManager.m_nScene, SCENE_WORLDMAP);
}

// An event's stage file name is read as far as a path's room, as the
// pictures' names are: the stage's key and its file are looked up, and the
// error box names it, by its first kPathSize - 1 bytes.
TEST_F(WorldMapSceneTest, AStageFileNameIsReadAsFarAsAPathsRoom) {
  std::string name = "data\\stg4\\missing.stg4_000";
  name.append(std::size_t{1} << 20, 'x');
  g_WorldMap.m_vPoints.back().m_vEvents[0].m_strStageFile = name;
  Open(kMissingX - 1, kMissingY);
  m_Harness.Frame(CURSOR_RIGHT);
  m_Harness.Frame();  // loads
  ASSERT_EQ(m_Boxes.Shown().size(), 1u);
  EXPECT_EQ(m_Boxes.Shown()[0].text.find(name.substr(0, kPathSize - 1) + " が"), std::string("ステージファイル ").size());
  EXPECT_EQ(g_SaveData.m_strStagePath, "data\\stg4\\missing.");
}

TEST_F(WorldMapSceneTest, BackFromAStageTheProgressIsAutoSavedIntoTheSlotInUse) {
  struct Case {
    int autoSave, slot, from;
    bool saved;
  };
  const Case cases[] = {
      {1, 2, SCENE_STAGE, true},
      {0, 2, SCENE_STAGE, false},
      {1, 2, SCENE_STORYMENU, false},
      {1, -1, SCENE_STAGE, false},  // no slot yet: nothing, and no error
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.autoSave << " " << c.slot << " " << c.from);
    std::filesystem::remove(m_Folder / "user_data" / "story" / "Story03.dat");
    g_SaveData.m_bAutoSave = c.autoSave;
    g_SaveData.m_nSaveSlot = c.slot;
    Open(3, 3, c.from);
    EXPECT_EQ(std::filesystem::exists(m_Folder / "user_data" / "story" / "Story03.dat"), c.saved);
    if (!c.saved) continue;
    cSaveData saved;
    ASSERT_EQ(saved.LoadStory(2), 1);
    EXPECT_EQ(std::make_pair(saved.m_nMapX, saved.m_nMapY), std::make_pair(3, 3));
  }
  EXPECT_TRUE(m_Boxes.Shown().empty());
}

// A story save whose stored slot is none of the 99 continues with no slot:
// back from a stage nothing is auto-saved and nothing reported, where the
// last slot is saved into.
TEST_F(WorldMapSceneTest, AStoredSlotOutsideTheSlotsIsNotAutoSavedInto) {
  const std::filesystem::path story = m_Folder / "user_data" / "story";
  struct Case {
    std::int32_t stored;
    bool saved;
  };
  for (const Case c : {Case{98, true}, Case{99, false}, Case{INT_MAX, false}, Case{-2, false}, Case{INT_MIN, false}}) {
    SCOPED_TRACE(c.stored);
    std::filesystem::remove_all(story);
    std::filesystem::create_directories(story);
    cSaveData stored;
    stored.m_bAutoSave = 1;
    ASSERT_EQ(stored.SaveStory(0), 1);
    // The slot is the 25th field, after the data version and the field count.
    std::string bytes = ReadTextFile(story / "Story01.dat");
    std::memcpy(&bytes[8 + 24 * 4], &c.stored, sizeof c.stored);
    WriteTextFile(story / "Story01.dat", bytes);
    ASSERT_EQ(g_SaveData.LoadStory(0), 1);
    Open(3, 3, SCENE_STAGE);
    EXPECT_EQ(std::filesystem::exists(story / "Story99.dat"), c.saved);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(story), std::filesystem::directory_iterator()),
              c.saved ? 2 : 1);
  }
  EXPECT_TRUE(m_Boxes.Shown().empty());
}

TEST_F(WorldMapSceneTest, CancelOpensTheStoryMenuWithThePositionKept) {
  Open(12, 9);
  m_Harness.Press(CURSOR_LEFT);
  m_Harness.sounds.clear();
  m_Harness.Press(0, MENU_CANCEL);
  EXPECT_EQ(m_Harness.sounds, std::vector<int>{4});
  EXPECT_EQ(m_Harness.RunUntilSceneChanges(), SCENE_STORYMENU);
  EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_WORLDMAP);
  EXPECT_EQ(std::make_pair(g_SaveData.m_nMapX, g_SaveData.m_nMapY), std::make_pair(11, 9));
  EXPECT_EQ(g_SaveData.m_nMapPoint, FACING_LEFT);
  EXPECT_EQ(m_Harness.music, std::vector<int>{BGMREQ_MAP});
}

TEST_F(WorldMapSceneTest, OnAnEntryTheRankingKeysShowTheStagesRankingAndStepItsKind) {
  ASSERT_NO_FATAL_FAILURE(StoreStageRanking(PLAY_STORY, {1, 0, 1, 0, 0}, "data\\stg4\\one."));

  Open(kManualX, kManualY - 1);
  m_Harness.Press(0, MENU_RANKING_SHOW);  // off an entry: nothing
  EXPECT_EQ(g_SaveData.m_bShowRanking, 0);
  m_Harness.Press(CURSOR_DOWN);
  EXPECT_EQ(g_RankingSet.m_vLists[0].m_vEntries[0].m_strName, kStoredRankingName);
  ExpectRankingKeysShowAndStepTheKind(m_Harness, PLAY_STORY, 2);
}

// Every entry on the screen shows its icon's row of the event sheet: the
// left picture until its stage is cleared, the right one after.
TEST_F(WorldMapSceneTest, EachEntryShowsItsIconClearedOnTheRightOnceItsStageIsCleared) {
  g_WorldMap.m_vPoints[3].m_vEvents[0].m_nIcon = 1;  // the manual entry
  g_WorldMap.m_vPoints[4].m_vEvents[0].m_nIcon = 2;  // the automatic entry
  g_WorldMap.m_vPoints[5].m_vEvents[0].m_nIcon = 0;  // the missing stage
  struct Entry {
    int x, y, stage, icon;
  };
  const Entry entries[] = {{kManualX, kManualY, 1, 1}, {kAutomaticX, kAutomaticY, 2, 2}, {kMissingX, kMissingY, 3, 0}};
  for (int cleared : {0b101, 0b010}) {  // each stage once cleared, once not
    for (int stage = 1; stage <= 3; ++stage) g_SaveData.m_vSwitches[stage] = (cleared >> (stage - 1)) & 1;
    Open(12, 12, SCENE_TITLE);
    m_Harness.Frame();
    const platform::PixelBuffer& screen = g_sdBackBuffer.lpDDraw->lpDDS->Pixels();
    const platform::PixelBuffer& icons = g_SurfaceTable[IMAGE_WORLD_EVENT].lpDDraw->lpDDS->Pixels();
    const cWorldMapScene& map = Map();
    for (const Entry& e : entries) {
      const bool isCleared = ((cleared >> (e.stage - 1)) & 1) != 0;
      const int x = 32 * (e.x - map.m_nViewX), y = 32 * (e.y - map.m_nViewY);
      int differing = 0;
      for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 32; ++column)
          if (screen.ReadArgb(x + column, y + row) !=
              icons.ReadArgb((isCleared ? 32 : 0) + column, 32 * e.icon + row))
            ++differing;
      EXPECT_EQ(differing, 0) << "stage " << e.stage << (isCleared ? " cleared" : " not cleared");
    }
  }
}

// Tile and icon numbers of a damaged WorldMap.dat: their source rows wrap
// as 32-bit ints (and lie off the images), and the map is drawn.
TEST_F(WorldMapSceneTest, TileAndIconRowsAtTheEndsOfIntWrap) {
  for (const int stored : {INT_MAX, INT_MIN}) {
    g_WorldMap.m_vChips.at(kOpenChip).m_nGraphic = stored;
    g_WorldMap.m_vPoints[3].m_vEvents[0].m_nIcon = stored;
    Open(kManualX, kManualY - 1, SCENE_TITLE);
    m_Harness.Frame();
    EXPECT_EQ(State(), 1) << stored;
    EXPECT_TRUE(m_Boxes.Shown().empty()) << stored;
  }
}

TEST_F(WorldMapSceneTest, TheHeroShowsEachOfItsTwoPicturesForFortyFrames) {
  Open(12, 12);
  // The colour at the hero's centre, frame by frame, as runs of equal colours.
  std::vector<std::pair<std::uint32_t, int>> runs;
  for (int frame = 0; frame < 200; ++frame) {
    m_Harness.Frame();
    const std::vector<std::uint32_t> xrgb = XrgbPixels(g_sdBackBuffer.lpDDraw->lpDDS->Pixels(), nullptr);
    const std::uint32_t colour =
        xrgb.at(static_cast<std::size_t>(640 * (cWorldMapScene::kHeroY + 16) + cWorldMapScene::kHeroX + 16));
    if (runs.empty() || runs.back().first != colour) runs.push_back({colour, 0});
    ++runs.back().second;
  }
  ASSERT_GE(runs.size(), 4u);
  EXPECT_NE(runs[1].first, runs[2].first);
  EXPECT_EQ(runs[1].first, runs[3].first);
  for (std::size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i].second, cWorldMapScene::kHeroFrameLength) << i;
}

// The walk goes on where it was when the map opens again: 10 draws into its
// second picture, the map is left and opened again, and its fade's 10 draws
// still show the second picture, which then lasts 20 draws more.
TEST_F(WorldMapSceneTest, TheHerosWalkGoesOnAcrossOpeningsOfTheMap) {
  const auto heroColour = [] {
    return g_sdBackBuffer.lpDDraw->lpDDS->Pixels().ReadArgb(cWorldMapScene::kHeroX + 16, cWorldMapScene::kHeroY + 16);
  };
  Open(12, 12);
  const platform::PixelBuffer& sheet = g_SurfaceTable[IMAGE_ACCESSORY].lpDDraw->lpDDS->Pixels();
  const std::uint32_t first = sheet.ReadArgb(16, 64 + 16);  // facing down
  const std::uint32_t second = sheet.ReadArgb(32 + 16, 64 + 16);
  ASSERT_NE(first, second);
  // Up to the first draw of the second picture. The fade shows the still
  // picture of its first step, so the walk is watched from the first frame
  // drawn after it (the counter goes on from wherever an earlier opening of
  // the map left it).
  std::uint32_t before = 0;
  for (int frame = 0; frame < 3 * cWorldMapScene::kHeroFrameLength; ++frame) {
    m_Harness.Frame();
    if (before == first && heroColour() == second) break;
    before = heroColour();
  }
  ASSERT_EQ(heroColour(), second);
  m_Harness.Idle(9);

  Open(12, 12);
  EXPECT_EQ(heroColour(), second);
  int secondDraws = 0;
  for (; secondDraws < 2 * cWorldMapScene::kHeroFrameLength && heroColour() == second; ++secondDraws)
    m_Harness.Frame();
  EXPECT_EQ(secondDraws, 21);  // the frame shown, then 20 draws more
}

// The hero shows the two pictures of the way it last walked: down from
// (0, 64) of the accessory sheet, up from (64, 64), left from (64, 96),
// right from (0, 96), the second picture 32 to the right of the first.
TEST_F(WorldMapSceneTest, TheHeroShowsThePicturesOfTheWayItFaces) {
  struct Case {
    const char* name;
    int keys, sx, sy;
  };
  for (const Case& c : {Case{"down", CURSOR_DOWN, 0, 64}, Case{"up", CURSOR_UP, 64, 64},
                        Case{"left", CURSOR_LEFT, 64, 96}, Case{"right", CURSOR_RIGHT, 0, 96}}) {
    Open(12, 12);
    m_Harness.Press(c.keys);
    const platform::PixelBuffer& sheet = g_SurfaceTable[IMAGE_ACCESSORY].lpDDraw->lpDDS->Pixels();
    const std::set<std::uint32_t> pictures = {sheet.ReadArgb(c.sx + 16, c.sy + 16),
                                              sheet.ReadArgb(c.sx + 32 + 16, c.sy + 16)};
    std::set<std::uint32_t> shown;
    for (int frame = 0; frame < 2 * cWorldMapScene::kHeroFrameLength; ++frame) {
      m_Harness.Frame();
      shown.insert(g_sdBackBuffer.lpDDraw->lpDDS->Pixels().ReadArgb(cWorldMapScene::kHeroX + 16,
                                                                   cWorldMapScene::kHeroY + 16));
    }
    EXPECT_EQ(shown, pictures) << c.name;
  }
}

TEST_F(WorldMapSceneOnDirect3D, TheMapIsDrawnAgainWhenADeviceRecoveryMadeItsSurfaceEmpty) {
  Open(12, 12);
  m_Harness.Frame();
  DDSURFACEDATA& map = g_SurfaceTable[IMAGE_WORLD_MAP];
  // The map's own surface, not the screen: the hero's steps alternate by a
  // counter that runs on from scene to scene.
  const auto mapPixels = [&map] {
    return map.lpDT && map.lpDT->lpSurface ? XrgbPixels(map.lpDT->lpSurface->Pixels(), nullptr)
                                           : std::vector<std::uint32_t>{};
  };
  const std::vector<std::uint32_t> before = mapPixels();
  ASSERT_FALSE(before.empty());

  lpDevice->SimulateLoss();
  lpDevice->AllowReset();
  ASSERT_EQ(DDRestoreSurface(), 1);
  ASSERT_EQ(map.lpDT->bRecreated, 1);
  EXPECT_NE(mapPixels(), before);  // made again, empty
  m_Harness.Frame();
  EXPECT_EQ(map.lpDT->bRecreated, 0);
  EXPECT_EQ(mapPixels(), before);
}

}  // namespace
