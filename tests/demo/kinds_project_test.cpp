// The kinds project (tools/make-demo/kinds_project.h): it holds the demo's
// files byte for byte and adds its stages and bitmaps; its stages load and
// play to their clears with keys held, the first within a short play; they hold every command, condition
// and trigger kind, every status operation, warp mode, shot pattern and
// movement and floor effect, every variable of the expression language,
// every status read by a condition, every coordinate kind of a move to a
// point; its bitmaps read as the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "game/data/project_data.h"
#include "game/expressions/expression_token.h"
#include "model/database/database.h"
#include "model/database/effect_kinds.h"
#include "model/definitions/item_command.h"
#include "model/settings/paths.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"
#include "model/user/save_data.h"
#include "platform/bitmap_file.h"
#include "scenes/stage/stage_scene.h"
#include "support/scoped_message_boxes.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"
#include "tools/make-demo/demo_data.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/kinds_bitmaps.h"
#include "tools/make-demo/kinds_project.h"
#include "tools/make-demo/kinds_series.h"

namespace fs = std::filesystem;
using platform::DecodeBitmapFile;
using platform::DecodedBitmap;
using platform::RGBQUAD;

namespace {

std::map<std::string, std::vector<char>> FilesOf(const fs::path& root) {
  std::map<std::string, std::vector<char>> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), root).generic_string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

std::string Generic(std::string path) {
  for (char& c : path) c = c == '\\' ? '/' : c;
  return path;
}

// The polls of the sweep's play of a stage.
constexpr int kShortPlayPolls = 300;

class KindsProjectTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo::WriteKindsProject(m_Folder.path(), error)) << error;
  }
  // Starts the stage file `path` in `harness` and runs it into its play.
  static void StartPlaying(StageHarness& harness, const char* path) {
    ASSERT_TRUE(harness.Started()) << harness.Error();
    ASSERT_TRUE(harness.StartStageFile(path));
    ASSERT_TRUE(harness.RunUntilState(STAGE_PLAY, 400));
  }
  TempFolder m_Folder;
};

// The demo's files byte for byte but System.dat, which holds the demo's
// settings as KindsSettings changes them, and the challenge's second stage.
TEST_F(KindsProjectTest, HoldsTheDemosFilesAndAddsItsStagesAndBitmaps) {
  TempFolder plain;
  std::string error;
  ASSERT_TRUE(demo::WriteDemoImages(plain.path(), error) && demo::WriteDemoData(plain.path(), error)) << error;
  const std::string settingsPath = Generic(g_astrFilePath[PATH_SYSTEM]);
  std::map<std::string, std::vector<char>> kinds = FilesOf(m_Folder.path());
  for (const auto& [path, bytes] : FilesOf(plain.path())) {
    ASSERT_TRUE(kinds.contains(path)) << path;
    if (path != settingsPath && path != Generic(demo::kKindsChallengeMissFile)) {
      EXPECT_TRUE(kinds[path] == bytes) << path << " differs from the demo's";
    }
    kinds.erase(path);
  }
  cSystemData demoSettings, kindsSettings;
  {
    const ScopedCurrentFolder current(plain.path());
    ASSERT_NE(demoSettings.LoadFile(g_astrFilePath[PATH_SYSTEM]), 0);
  }
  const ScopedCurrentFolder current(m_Folder.path());
  ASSERT_NE(kindsSettings.LoadFile(g_astrFilePath[PATH_SYSTEM]), 0);
  EXPECT_NE(demoSettings.SaveBytes(), kindsSettings.SaveBytes());
  demo::KindsSettings(demoSettings);
  EXPECT_EQ(demoSettings.SaveBytes(), kindsSettings.SaveBytes());
  std::set<std::string> added;
  for (const auto& entry : kinds) added.insert(entry.first);
  std::set<std::string> expected = {Generic(demo::kKindsStageFile), Generic(demo::kKindsClearStageFile),
                                    Generic(demo::kKindsEntriesStageFile), Generic(demo::kKindsSeriesFirstFile),
                                    Generic(demo::kKindsSeriesSecondFile)};
  for (const demo::DemoFile& bitmap : demo::KindsBitmaps()) expected.insert(Generic(bitmap.name));
  EXPECT_EQ(added, expected);
}

// Every kind the stages hold, by what it is a kind of.
struct Kinds {
  std::set<int> flowCommands, itemCommands, conditions, triggers, statusOps, warps, patterns, moves, floors;
  std::set<int> systemStatusOps;
  std::set<int> pointCoords;  // of the straight moves to a point
  std::set<int> statusReads;  // target * 100 + status, of conditions whose left side is the status
  std::string code;           // the code commands' texts
};

void AddFlows(const std::vector<cEdFlow>& flows, Kinds& kinds);

void AddCommands(const std::vector<cEdCommand>& commands, Kinds& kinds) {
  for (const cEdCommand& command : commands) {
    (command.m_nSet == COMMAND_SET_FLOW ? kinds.flowCommands : kinds.itemCommands).insert(command.m_nKind);
    if (command.m_nKind == CMD_STATUS_OPERATION && command.m_nSet == COMMAND_SET_FLOW && command.m_vParam.at(0) == 0) {
      const int op = command.m_vParam.at(4) * 10 + command.m_vParam.at(5);
      (command.m_vParam.at(3) == STATUS_TARGET_SYSTEM ? kinds.systemStatusOps : kinds.statusOps).insert(op);
    }
    if (command.m_nKind == CMD_WARP && command.m_pMove) {
      kinds.warps.insert(command.m_pMove->m_nPositionMode * 10 + command.m_pMove->m_nCoordKind);
    }
    if (command.m_nKind == CMD_MOVE_STRAIGHT && command.m_pMove && command.m_pMove->m_nPositionMode == 1) {
      kinds.pointCoords.insert(command.m_pMove->m_nCoordKind);
    }
    if (command.m_nKind == CMD_RUN_CODE) kinds.code += command.m_strText.str() + "\n";
    if (command.m_nKind == CMD_SHOT && command.m_pShot) {
      kinds.patterns.insert(command.m_pShot->m_nPattern);
      kinds.moves.insert(command.m_pShot->m_nMoveKind);
    }
    AddFlows(command.m_vFlow, kinds);
  }
}

void AddFlows(const std::vector<cEdFlow>& flows, Kinds& kinds) {
  for (const cEdFlow& flow : flows) {
    kinds.triggers.insert(flow.m_nTrigger);
    for (const cEdCondition& condition : flow.m_vCondition) {
      kinds.conditions.insert(condition.m_nKind);
      if (condition.m_nKind == COND_STATUS && condition.m_nLeftKind == 0) {
        kinds.statusReads.insert(condition.m_nTarget * 100 + condition.m_nStatus);
      }
    }
    AddCommands(flow.m_vCommand, kinds);
  }
}

std::set<int> Range(int first, int end) {
  std::set<int> all;
  for (int k = first; k < end; ++k) all.insert(k);
  return all;
}

TEST_F(KindsProjectTest, ItsStagesHoldEveryKind) {
  const ScopedCurrentFolder current(m_Folder.path());
  const ScopedMessageBoxes boxes;
  std::string error;
  ASSERT_TRUE(LoadProjectData(error)) << error;
  Kinds kinds;
  std::set<std::string> shownBitmaps;
  for (const char* path : {demo::kKindsStageFile, demo::kKindsClearStageFile}) {
    cEdStage stage;
    ASSERT_NE(stage.LoadFile(path), 0) << path;
    // The scene draws no more layers than it has image slots.
    EXPECT_LE(stage.m_vBackgrounds.size(), static_cast<std::size_t>(kBackgroundSlots)) << path;
    for (const cEdBackground& layer : stage.m_vBackgrounds) shownBitmaps.insert(layer.m_strImage);
    for (const cEdChara& chara : stage.m_vPaletteCharas) AddFlows(chara.m_vFlow, kinds);
    for (const cEdItem& item : stage.m_vPaletteItems) AddCommands(item.m_vCommand, kinds);
    for (const cEdBlock& block : stage.m_vPaletteBlocks) kinds.floors.insert(block.m_nEffect);
    EXPECT_NE(stage.m_bKeepStatus, 0) << path;
    EXPECT_NE(stage.m_bTakeOverStatus, 0) << path;
  }
  // Every bitmap is drawn where the stages play (a bitmap no stage shows is
  // never loaded).
  std::set<std::string> bitmaps;
  for (const demo::DemoFile& bitmap : demo::KindsBitmaps()) bitmaps.insert(bitmap.name);
  EXPECT_EQ(shownBitmaps, bitmaps);
  EXPECT_EQ(kinds.flowCommands, Range(CMD_WAIT, FLOW_COMMAND_COUNT));
  EXPECT_EQ(kinds.itemCommands, Range(ICMD_CHANGE_FLOW, ITEM_COMMAND_COUNT));
  EXPECT_EQ(kinds.conditions, Range(COND_COMMON_VAR, COND_DISTANCE + 1));
  EXPECT_EQ(kinds.triggers, Range(TRIGGER_ALWAYS, FLOW_TRIGGER_COUNT));
  std::set<int> statusOps, systemOps, warps;
  for (int op = STATUSOP_SET; op <= STATUSOP_PERCENT; ++op) {
    for (int status = CHARA_STATUS_VARIABLE; status <= CHARA_STATUS_SCORE; ++status) statusOps.insert(status * 10 + op);
    for (int status = SYSTEM_STATUS_TIME; status <= SYSTEM_STATUS_LIVES; ++status) systemOps.insert(status * 10 + op);
  }
  for (int mode = WARP_BY_DIRECTION; mode <= WARP_TO_COORDINATES; ++mode) {
    for (int coord = WARPCOORD_RELATIVE; coord <= WARPCOORD_SCREEN; ++coord) warps.insert(mode * 10 + coord);
  }
  EXPECT_EQ(kinds.statusOps, statusOps);
  EXPECT_EQ(kinds.systemStatusOps, systemOps);
  EXPECT_EQ(kinds.warps, warps);
  EXPECT_EQ(kinds.patterns, Range(0, SHOT_PATTERN_COUNT));
  EXPECT_EQ(kinds.moves, Range(0, SHOT_MOVE_COUNT));
  EXPECT_EQ(kinds.floors, Range(FLOOR_NONE, FLOOR_MOVE_RIGHT + 1));
  EXPECT_EQ(kinds.pointCoords, Range(0, 4));
  std::set<int> statusReads;
  for (int status = CHARA_STATUS_VARIABLE; status <= CHARA_STATUS_SCORE; ++status) {
    statusReads.insert(STATUS_TARGET_SELF * 100 + status);
  }
  for (int status = SYSTEM_STATUS_TIME; status <= SYSTEM_STATUS_LIVES; ++status) {
    statusReads.insert(STATUS_TARGET_SYSTEM * 100 + status);
  }
  EXPECT_TRUE(std::includes(kinds.statusReads.begin(), kinds.statusReads.end(), statusReads.begin(), statusReads.end()));
  // Every stored variable (not the character's own v1 to v8) and every
  // system variable, each named in a code.
  std::vector<std::string> names(g_astrExprCharaVar + CHARA_VAR_HP, g_astrExprCharaVar + CHARA_VAR_GETSC + 1);
  names.insert(names.end(), g_astrExprSysVar, g_astrExprSysVar + SYS_VAR_LIFE + 1);
  for (const std::string& name : names) {
    EXPECT_TRUE(std::regex_search(kinds.code, std::regex("\\b" + name + "\\b"))) << name;
  }
}

TEST_F(KindsProjectTest, ItsStagesPlayToTheirClears) {
  const ScopedCurrentFolder current(m_Folder.path());
  const ScopedMessageBoxes boxes;
  for (const char* path : {demo::kKindsStageFile, demo::kKindsClearStageFile}) {
    SCOPED_TRACE(path);
    StageHarness harness;
    ASSERT_NO_FATAL_FAILURE(StartPlaying(harness, path));
    ASSERT_TRUE(harness.SetInput("1 RIGHT down\n20 Z down\n32 Z up\n40 X down\n42 X up\n90 RIGHT up\n"));
    EXPECT_TRUE(harness.RunUntilState(STAGE_RESULT, 400)) << "state " << harness.Stage()->m_nState;
  }
}

// The challenge's second stage loses its hero at once and starts again.
TEST_F(KindsProjectTest, ItsChallengesSecondStageMissesAtOnce) {
  const ScopedCurrentFolder current(m_Folder.path());
  const ScopedMessageBoxes boxes;
  StageHarness harness;
  ASSERT_NO_FATAL_FAILURE(StartPlaying(harness, demo::kKindsChallengeMissFile));
  EXPECT_TRUE(harness.RunUntilState(STAGE_START, 300)) << "state " << harness.Stage()->m_nState;
}

// The first stage clears itself (after its exhibitors' commands, the
// summons among them) within a play of the length the sweep gives a stage:
// polls of the input, the polls of the game's waits counted, a close
// ending the play. Waits that held the play on most of its frames left
// the summons unplayed.
TEST_F(KindsProjectTest, ItsFirstStageClearsWithinAShortPlay) {
  const ScopedCurrentFolder current(m_Folder.path());
  const ScopedMessageBoxes boxes;
  StageHarness harness;
  ASSERT_NO_FATAL_FAILURE(StartPlaying(harness, demo::kKindsStageFile));
  std::string input = "1 RIGHT down\n";
  for (int poll = kShortPlayPolls; poll <= kShortPlayPolls + 100; poll += 10) input += std::to_string(poll) + " close\n";
  ASSERT_TRUE(harness.SetInput(input));
  for (int i = 0; i < kShortPlayPolls && harness.Stage() && harness.Stage()->m_nState == STAGE_PLAY; ++i) {
    harness.Frame();
  }
  ASSERT_NE(harness.Stage(), nullptr);
  EXPECT_NE(harness.Stage()->m_nState, STAGE_PLAY) << "frame " << harness.Stage()->m_nFrameCount;
  EXPECT_EQ(harness.Stage()->m_bQuit, 0);
}

// The entries stage runs every screen effect and character effect of the
// database after the first (the "none" entry), each by the flow command
// that starts it, within a play of the length the sweep gives a stage.
TEST_F(KindsProjectTest, ItsEntriesStageRunsEveryScreenAndCharacterEffect) {
  const ScopedCurrentFolder current(m_Folder.path());
  const ScopedMessageBoxes boxes;
  StageHarness harness;
  ASSERT_NO_FATAL_FAILURE(StartPlaying(harness, demo::kKindsEntriesStageFile));
  std::set<int> screen, chara;
  for (int i = 0; i < kShortPlayPolls && harness.Stage() && harness.Stage()->m_nState == STAGE_PLAY; ++i) {
    harness.Frame();
    if (harness.Stage()->m_ScreenEffect.nIndex != 0) screen.insert(harness.Stage()->m_ScreenEffect.nIndex);
    for (const cCharacter& one : harness.Stage()->m_CharacterList) {
      if (one.m_CharaEffect.nIndex != 0) chara.insert(one.m_CharaEffect.nIndex);
    }
  }
  std::set<int> screenEntries, charaEntries;
  for (int i = 1; i < static_cast<int>(g_Database.m_vScrEffect.size()); ++i) screenEntries.insert(i);
  for (int i = 1; i < static_cast<int>(g_Database.m_vCharaEffect.size()); ++i) charaEntries.insert(i);
  EXPECT_EQ(screenEntries.size(), static_cast<std::size_t>(SCR_EFFECT_KIND_COUNT - 1));
  EXPECT_EQ(screen, screenEntries);
  EXPECT_EQ(chara, charaEntries);
}

// In play, not as the stage starts, another character vanishes one
// bystander and takes the other's HP: within a few frames both have left
// the stage.
TEST_F(KindsProjectTest, ItsBystandersAreTakenAwayInPlay) {
  const ScopedCurrentFolder current(m_Folder.path());
  const ScopedMessageBoxes boxes;
  StageHarness harness;
  ASSERT_NO_FATAL_FAILURE(StartPlaying(harness, demo::kKindsStageFile));
  const auto find = [&harness](const std::string& name) -> const cCharacter* {
    for (const cCharacter& chara : harness.Stage()->m_CharacterList) {
      if (chara.m_Chara.m_strName == name) return &chara;
    }
    return nullptr;
  };
  ASSERT_NE(find("vanished"), nullptr);
  ASSERT_NE(find("killed"), nullptr);
  for (int i = 0; i < 10; ++i) harness.Frame();
  EXPECT_EQ(find("vanished"), nullptr);
  EXPECT_EQ(find("killed"), nullptr);
}

// The second stage's and the series' first part's heroes are their own,
// with the body boxes the demo's hero does not use.
TEST_F(KindsProjectTest, ItsHeroesHaveTheOtherBodyBoxes) {
  const ScopedCurrentFolder current(m_Folder.path());
  const ScopedMessageBoxes boxes;
  const std::pair<const char*, int> cases[] = {{demo::kKindsClearStageFile, HIT_RANGE_CHARA_VS_SHOT},
                                               {demo::kKindsSeriesFirstFile, HIT_RANGE_SHOT_VS_CHARA}};
  for (const auto& [path, range] : cases) {
    SCOPED_TRACE(path);
    StageHarness harness;
    ASSERT_NO_FATAL_FAILURE(StartPlaying(harness, path));
    ASSERT_NE(harness.Stage()->m_pHero, nullptr);
    EXPECT_EQ(harness.Stage()->m_pHero->m_Chara.m_nHitRange, range);
  }
}

// The series' first part, played from its file, clears at once into the
// second with every status group kept; the second takes them over, loses
// its hero to its pit, forgets them and starts again.
TEST_F(KindsProjectTest, ItsSeriesCarriesTheStatusIntoItsSecondPartUntilAMiss) {
  const ScopedCurrentFolder current(m_Folder.path());
  const ScopedMessageBoxes boxes;
  StageHarness harness;
  ASSERT_TRUE(harness.Started()) << harness.Error();
  ASSERT_TRUE(harness.StartStageFile(demo::kKindsSeriesFirstFile));
  std::string decides;
  for (int frame = 1; frame < 2000; frame += 20) decides += std::to_string(frame) + " Z down\n" +
                                                            std::to_string(frame + 2) + " Z up\n";
  ASSERT_TRUE(harness.SetInput(decides));
  const auto second = [] { return g_LoadedStage.m_strPath.find("series01-2") != std::string::npos; };
  for (int i = 0; i < 1500 && !(second() && harness.Stage() && harness.Stage()->m_nState == STAGE_PLAY); ++i) {
    harness.Frame();
  }
  ASSERT_TRUE(second()) << g_LoadedStage.m_strPath;
  ASSERT_EQ(harness.Stage()->m_nState, STAGE_PLAY);
  EXPECT_NE(g_SaveData.m_bCarried, 0);
  EXPECT_EQ(g_SaveData.m_vCarryStored, decltype(g_SaveData.m_vCarryStored)(CARRY_GROUP_COUNT, 1));
  // The time left at the first part's clear is the second's limit.
  EXPECT_GT(g_LoadedStage.m_nTimeLimit, 0);
  const int lives = g_SaveData.m_nLives;
  ASSERT_TRUE(harness.RunUntilState(STAGE_START, 600)) << "state " << harness.Stage()->m_nState;
  EXPECT_EQ(g_SaveData.m_vCarryStored, decltype(g_SaveData.m_vCarryStored)(CARRY_GROUP_COUNT, 0));
  EXPECT_TRUE(lives == UNLIMITED_LIVES || g_SaveData.m_nLives == lives - 1) << lives;
  EXPECT_TRUE(second());
}

// A pixel's colour, whatever the depth.
RGBQUAD ColourAt(const DecodedBitmap& bitmap, int x, int y) {
  const std::uint8_t* row = bitmap.Row(y);
  const auto masked = [](std::uint32_t value, std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
    const std::uint32_t top = mask == 0 ? 0 : mask;
    return static_cast<std::uint8_t>(top == 0 ? 0 : ((value >> shift) & top) * 255 / top);
  };
  switch (bitmap.bitsPerPixel) {
    case 4: return bitmap.colours.at(static_cast<std::size_t>(row[x / 2] >> (x % 2 == 0 ? 4 : 0) & 0x0F));
    case 8: return bitmap.colours.at(row[x]);
    case 16: {
      const std::uint32_t value = static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
      return {masked(value, bitmap.blueMask), masked(value, bitmap.greenMask), masked(value, bitmap.redMask), 0};
    }
    default: {
      const int step = bitmap.bitsPerPixel / 8;
      return {row[step * x], row[step * x + 1], row[step * x + 2], 0};
    }
  }
}

TEST_F(KindsProjectTest, ItsBitmapsReadAsOnePicture) {
  const std::vector<demo::DemoFile> bitmaps = demo::KindsBitmaps();
  DecodedBitmap reference;
  std::string error;
  const auto whole = std::find_if(bitmaps.begin(), bitmaps.end(),
                                  [](const demo::DemoFile& file) { return file.name == "bmp\\Kinds32.bmp"; });
  ASSERT_NE(whole, bitmaps.end());
  ASSERT_TRUE(DecodeBitmapFile(whole->bytes, reference, error)) << error;
  for (const demo::DemoFile& file : bitmaps) {
    SCOPED_TRACE(file.name);
    DecodedBitmap bitmap;
    ASSERT_TRUE(DecodeBitmapFile(file.bytes, bitmap, error)) << error;
    ASSERT_EQ(bitmap.width, reference.width);
    ASSERT_EQ(bitmap.height, reference.height);
    if (bitmap.bitsPerPixel == 1) continue;  // two colours of sixteen
    // 16 bits keep the top five or six bits of a channel.
    const int tolerance = bitmap.bitsPerPixel == 16 ? 8 : 0;
    int differing = 0;
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x) {
        const RGBQUAD a = ColourAt(bitmap, x, y), b = ColourAt(reference, x, y);
        differing += std::abs(a.rgbRed - b.rgbRed) > tolerance || std::abs(a.rgbGreen - b.rgbGreen) > tolerance ||
                     std::abs(a.rgbBlue - b.rgbBlue) > tolerance;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
