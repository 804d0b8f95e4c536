// Loading the stage to be played: the loader thread, the newest version,
// the start state, damaged files, what inheritance copies and the pause
// wait record.
#include "model/stage/stage_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/close_request.h"
#include "base/report.h"
#include "base/thread.h"
#include "model/record/held_bytes.h"
#include "model/stage/common_palette.h"
#include "model/stage/stage.h"
#include "platform/files.h"
#include "platform/text.h"
#include "stage_file_bytes.h"
#include "support/definition_builders.h"
#include "support/scoped_message_boxes.h"
#include "support/stage_fixture.h"
#include "support/temp_folder.h"
#include "support/utf8.h"

namespace {

// Each test starts from fresh globals (data version, common palette, loaded and play stage) inside
// a temporary folder that is made the current folder, so the relative paths data\\stg4\\...
// resolve inside it; message boxes are captured by m_Boxes instead of being shown.
class StageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nDataVersion = DATA_VERSION;
    g_CommonPalette = cEdCommonPalette();
    g_LoadedStage = cEdStage();
    g_PlayStage = cEdStage();
    // The loader is given relative paths under data\\stg4, so that folder must exist under the
    // current folder that m_Current sets.
    std::filesystem::create_directories(m_Folder / "data" / "stg4");
    // Report() reads this file back, so tests can check that a failure's message was also written
    // to the report.
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    // Close requests are counted across the process; clearing them here lets CloseRequestCount()
    // see only this test's requests.
    ResetCloseRequests();
  }
  // The message pump and the read memory limit are process-wide settings that some tests change;
  // they are reset here so they do not carry into the next test.
  void TearDown() override {
    SetStageLoadMessagePump(nullptr);
    SetStageReadMemoryLimit(0);
  }

  void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomic(m_Folder / "data" / "stg4" / name, bytes));
  }
  std::string Report() const {
    std::ifstream in(m_Folder / "Report_Game.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Members are built in declaration order: the folder exists before m_Current switches into it.
  // They are destroyed in reverse, so the current folder is restored before the folder is removed.
  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
  ScopedMessageBoxes m_Boxes;
};

// A placed character record of the given data version, as it stands in a
// stage file of that version.
std::vector<std::uint8_t> HeroRecord(std::uint32_t version) {
  // A placed character with control 0 and graphic 1; the version-built files need it because a
  // stage without a hero is refused (see the "hero" case below).
  cEdChara hero;
  hero.m_nControl = 0;
  hero.m_nGraphicNo = 1;
  // SaveBytes writes the layout of g_nDataVersion, so the global is switched for this one call and
  // set back straight after.
  g_nDataVersion = version;
  std::vector<std::uint8_t> bytes = hero.SaveBytes();
  g_nDataVersion = DATA_VERSION;
  // The leading 4-byte word is dropped because StageFile writes its own 0 word before each placed
  // record.
  bytes.erase(bytes.begin(), bytes.begin() + 4);
  return bytes;
}

TEST_F(StageLoaderTest, StageRoundTripsThroughTheLoaderAndTheStartStateRestoresIt) {
  cEdStage stage = MakeTestStage();
  const std::vector<std::uint8_t> saved = stage.SaveBytes();
  WriteFile("test.stg4_000", saved);

  // Mode 0 loads exactly the path given; the third argument receives the start state.
  ASSERT_EQ(LoadStageFile("data\\stg4\\test.stg4_000", 0, &g_PlayStage), 1) << Report();
  EXPECT_EQ(g_LoadedStage.SaveBytes(), saved);
  EXPECT_EQ(g_LoadedStage.m_strPath, "data\\stg4\\test.stg4_000");
  EXPECT_EQ(g_LoadedStage.m_bLoaded, 1);
  EXPECT_EQ(g_LoadedStage.m_nSubSteps, 5);  // speed level 15

  // The start state: the settings without the objects.
  EXPECT_EQ(g_PlayStage.m_nAutoScrollSpeedX, 15);
  // The start state keeps the name, both background layers, both stage strings and the ranking
  // flags, while every palette and placed list is empty.
  EXPECT_EQ(g_PlayStage.m_strName.str(), stage.m_strName.str());
  EXPECT_EQ(g_PlayStage.m_vBackgrounds.size(), 2u);
  EXPECT_EQ(g_PlayStage.m_vStageStrings.size(), 2u);
  EXPECT_EQ(g_PlayStage.m_vRankingFlags, stage.m_vRankingFlags);
  EXPECT_TRUE(g_PlayStage.m_vPlacedBlocks.empty());
  EXPECT_TRUE(g_PlayStage.m_vPlacedCharas.empty());
  EXPECT_TRUE(g_PlayStage.m_vPlacedItems.empty());
  EXPECT_TRUE(g_PlayStage.m_vPaletteBlocks.empty());
  EXPECT_TRUE(g_PlayStage.m_vPaletteCharas.empty());
  EXPECT_TRUE(g_PlayStage.m_vPaletteItems.empty());

  // Play changes the running stage; a replay still stores the start state,
  // and a restart copies it back.
  g_LoadedStage.m_bAutoScrollX = 0;
  g_LoadedStage.m_nAutoScrollSpeedX = -30;
  g_LoadedStage.m_nTimeLimit = 9;
  g_LoadedStage.m_vBackgrounds[1].m_dOffsetX = 80;
  g_LoadedStage.m_aScreenOut[SCREENOUT_ITEM].SetAll(1, 1, 1, 1, 2, 2, 2, 2);
  g_LoadedStage.m_vRankingFlags.assign(5, 0);
  g_LoadedStage.SetSpeedLevel(2);
  // The replay starts with the version word, like a saved file, so its bytes can match the saved
  // file exactly. It matches because SaveForReplay writes the start state, not the changed running
  // stage.
  cDataWriter replay;
  replay.WriteU32(DATA_VERSION);
  g_LoadedStage.SaveForReplay(replay, g_PlayStage);
  EXPECT_EQ(replay.Bytes(), saved);
  // Copying the start state back must restore every field changed above, so the stage saves to the
  // original bytes again.
  g_LoadedStage.CopyStartState(g_PlayStage);
  EXPECT_EQ(g_LoadedStage.SaveBytes(), saved);
}

TEST_F(StageLoaderTest, TheCallersMessagesAreServedOnItsOwnThread) {
  WriteFile("test.stg4_000", MakeTestStage().SaveBytes());
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> turns{0};
  std::atomic<bool> otherThread{false};
  // The pump returns true to keep loading. The load itself runs on the loader thread, but the test
  // expects every call of the pump to come on the thread that called LoadStageFile.
  SetStageLoadMessagePump([&] {
    ++turns;
    if (std::this_thread::get_id() != caller) otherThread = true;
    return true;
  });
  EXPECT_EQ(LoadStageFile("data\\stg4\\test.stg4_000", 0, &g_PlayStage), 1);
  EXPECT_GE(turns.load(), 1);
  EXPECT_FALSE(otherThread.load());
}

TEST_F(StageLoaderTest, QuitWhileLoadingEndsTheLoadAndKeepsTheStage) {
  WriteFile("test.stg4_000", MakeTestStage().SaveBytes());
  const std::vector<std::uint8_t> before = g_LoadedStage.SaveBytes();
  // A pump that returns false stands for a quit request: the load returns 0 and g_LoadedStage
  // keeps its earlier bytes.
  SetStageLoadMessagePump([] { return false; });
  EXPECT_EQ(LoadStageFile("data\\stg4\\test.stg4_000", 0, &g_PlayStage), 0);
  EXPECT_EQ(g_LoadedStage.SaveBytes(), before);
}

TEST_F(StageLoaderTest, NewestVersionIsTheHighestSuffix) {
  // The suffixes are written out of order. "010" is the highest, so the newest file is chosen by
  // the suffix's value and not by the order of writing. other.stg4_999 is ignored because its base
  // name differs.
  for (const char* suffix : {"000", "002", "010", "009"}) {
    cEdStage stage = MakeTestStage();
    stage.m_strName = suffix;
    WriteFile(std::string("test.stg4_") + suffix, stage.SaveBytes());
  }
  WriteFile("other.stg4_999", MakeTestStage().SaveBytes());

  // Mode 1 takes a path without a suffix and loads the file with the highest numbered suffix.
  ASSERT_EQ(LoadStageFile("data\\stg4\\test.stg4", 1, &g_PlayStage), 1) << Report();
  EXPECT_EQ(g_LoadedStage.m_strName, "010");
  EXPECT_EQ(g_LoadedStage.m_strPath, "data\\stg4\\test.stg4_010");

  // No numbered file at all: 0, quietly.
  EXPECT_EQ(LoadStageFile("data\\stg4\\none.stg4", 1, &g_PlayStage), 0);
  EXPECT_TRUE(m_Boxes.Shown().empty());
  EXPECT_EQ(g_LoadedStage.m_strName, "010");
}

TEST_F(StageLoaderTest, EndMarkerVersions) {
  struct Case {
    std::uint32_t version;
    bool marker;
    std::uint32_t value;
    int result;
  };
  // Version 172 has no marker, 173 writes one that is not compared, and from 174 on any value
  // other than STAGE_END_MARKER fails as a damaged file.
  const Case cases[] = {
      {172, false, 0, 1},          // no marker: read to the end
      {173, true, 42, 1},          // a marker that is not checked
      {174, true, 42, 0},          // checked from 174 on
      {174, true, STAGE_END_MARKER, 1},
      {DATA_VERSION, true, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.value);
    m_Boxes.Clear();
    ResetCloseRequests();
    stage_bytes::Options options;
    // The hero record is built in the same version as the file, so the placed list matches the
    // layout the loader expects.
    options.placedCharas = {HeroRecord(c.version)};
    options.endMarker = c.marker;
    options.marker = c.value;
    WriteFile("old.stg4_000", stage_bytes::StageFile(c.version, options));
    // Clearing the stage first means the name check can pass only through this load.
    g_LoadedStage = cEdStage();
    EXPECT_EQ(LoadStageFile("data\\stg4\\old.stg4_000", 0, &g_PlayStage), c.result) << Report();
    if (c.result == 1) {
      EXPECT_EQ(g_LoadedStage.m_strName, "old stage");
      EXPECT_TRUE(m_Boxes.Shown().empty());
    } else {
      // A damaged file shows exactly one box and asks once to close.
      ASSERT_EQ(m_Boxes.Shown().size(), 1u);
      EXPECT_EQ(m_Boxes.Shown()[0].text, "ステージファイル data\\stg4\\old.stg4_000 が破損しています！");
      EXPECT_EQ(CloseRequestCount(), 1);
    }
  }
}

TEST_F(StageLoaderTest, AnOlderFileKeepsNoSettingOfTheStageBefore) {
  cEdStage modern = MakeTestStage();
  // All four switches of the character rule are set to 1, so a leftover value from this stage
  // would show up after the older load.
  modern.m_aScreenOut[SCREENOUT_CHARA].SetAll(1, 1, 1, 1, 0, 0, 0, 0);
  WriteFile("modern.stg4_000", modern.SaveBytes());
  ASSERT_EQ(LoadStageFile("data\\stg4\\modern.stg4_000", 0, &g_PlayStage), 1);

  // Version 124 stores only the left switch of each rule.
  stage_bytes::Options options;
  options.placedCharas = {HeroRecord(124)};
  // Three flags instead of the default five, so the count is read from the file.
  options.rankingFlags = {1, 1, 1};
  WriteFile("ancient.stg4_000", stage_bytes::StageFile(124, options));
  ASSERT_EQ(LoadStageFile("data\\stg4\\ancient.stg4_000", 0, &g_PlayStage), 1) << Report();
  // Version 124 writes each rule as its left switch followed by four values. The right, top and
  // bottom switches come out 0 in both stages, not as the 1s of the modern stage.
  for (cEdStage* stage : {&g_LoadedStage, &g_PlayStage}) {
    const cEdScreenOutRule& rule = stage->m_aScreenOut[SCREENOUT_CHARA];
    EXPECT_EQ(rule.m_bLeft, 1);
    EXPECT_EQ(rule.m_bRight, 0);
    EXPECT_EQ(rule.m_bTop, 0);
    EXPECT_EQ(rule.m_bBottom, 0);
  }
}

TEST_F(StageLoaderTest, ADamagedFileChangesNothing) {
  cEdStage good = MakeTestStage();
  WriteFile("good.stg4_000", good.SaveBytes());
  ASSERT_EQ(LoadStageFile("data\\stg4\\good.stg4_000", 0, &g_PlayStage), 1);
  const std::vector<std::uint8_t> loaded = g_LoadedStage.SaveBytes();
  const std::vector<std::uint8_t> start = g_PlayStage.SaveBytes();

  const std::vector<std::uint8_t> bytes = MakeTestStage().SaveBytes();
  // The ranking flags' count follows the fields and the name.
  const std::size_t rankingCount = 4 + 4 + 416 + 4 + 4 + good.m_strName.size() + 1;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
    bool close;
  };
  std::vector<Case> cases;
  {
    // The first half of the file plus its last four bytes: the end marker still matches, so the
    // failure is a read that runs short. That gives the read-failure message and no close request.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    cut.insert(cut.end(), bytes.end() - 4, bytes.end());  // the marker is intact
    cases.push_back({"cut", cut, "ステージファイル data\\stg4\\bad.stg4_000 の読み込みに失敗しました！", false});
  }
  {
    std::vector<std::uint8_t> badCount = bytes;
    // Writes FF FF FF 7F over the ranking count, a count far larger than the file can hold. It
    // fails like the cut file, without a close request.
    badCount[rankingCount] = 0xFF;
    badCount[rankingCount + 1] = 0xFF;
    badCount[rankingCount + 2] = 0xFF;
    badCount[rankingCount + 3] = 0x7F;
    cases.push_back({"count", badCount, "ステージファイル data\\stg4\\bad.stg4_000 の読み込みに失敗しました！", false});
  }
  {
    std::vector<std::uint8_t> badMarker = bytes;
    // Flipping one bit of the last byte breaks the end marker, which is reported as a damaged file
    // and asks to close.
    badMarker.back() ^= 0x40;
    cases.push_back({"marker", badMarker, "ステージファイル data\\stg4\\bad.stg4_000 が破損しています！", true});
  }
  {
    // Six bytes are too few for the file's header, and this is also treated as damage that asks to
    // close.
    std::vector<std::uint8_t> tooShort(bytes.begin(), bytes.begin() + 6);
    cases.push_back({"short", tooShort, "ステージファイル data\\stg4\\bad.stg4_000 が破損しています！", true});
  }
  {
    cEdStage noHero = MakeTestStage();
    // Removing the first placed character leaves a stage that is read in full but refused as
    // unplayable.
    noHero.m_vPlacedCharas.erase(noHero.m_vPlacedCharas.begin());
    cases.push_back({"hero", noHero.SaveBytes(), "主人公が配置されていないのでプレイできません！", true});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_Boxes.Clear();
    ResetCloseRequests();
    // The report is opened again for each case so that case's message can be looked up in it.
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    WriteFile("bad.stg4_000", c.bytes);
    EXPECT_EQ(LoadStageFile("data\\stg4\\bad.stg4_000", 0, &g_PlayStage), 0);
    // A failed load of any kind leaves the loaded stage, the start state and the earlier path
    // exactly as the good load left them.
    EXPECT_EQ(g_LoadedStage.SaveBytes(), loaded);
    EXPECT_EQ(g_PlayStage.SaveBytes(), start);
    EXPECT_EQ(g_LoadedStage.m_strPath, "data\\stg4\\good.stg4_000");
    ASSERT_EQ(m_Boxes.Shown().size(), 1u);
    EXPECT_EQ(m_Boxes.Shown()[0].text, c.message);
    // The box gets the message text as written, but the report holds it converted from CP932 to
    // UTF-8.
    EXPECT_NE(Report().find(platform::Cp932ToUtf8(c.message)), std::string::npos) << Report();
    EXPECT_EQ(CloseRequestCount(), c.close ? 1 : 0);
  }

  // A file that does not exist fails the same way as an unreadable one.
  m_Boxes.Clear();
  // A missing file still shows one box and keeps the earlier stage.
  EXPECT_EQ(LoadStageFile("data\\stg4\\missing.stg4_000", 0, &g_PlayStage), 0);
  ASSERT_EQ(m_Boxes.Shown().size(), 1u);
  EXPECT_EQ(g_LoadedStage.SaveBytes(), loaded);
}

// Placed characters that inherit the flows of one palette character with
// many take a copy each: the read measures what inheritance copies against
// its bound before the copy is made, and past it the stage is refused as
// out of memory and the stage before stays.
TEST_F(StageLoaderTest, WhatInheritanceCopiesIsMeasuredBeforeItIsMade) {
  cEdStage stage = MakeTestStage();
  cEdChara& parent = stage.m_vPaletteCharas.back();
  // 2000 flows make each inherited copy large enough for the memory bound to matter.
  parent.m_vFlow.assign(2000, FlowBuilder(TRIGGER_ALWAYS).Command(CommandBuilder(CMD_WAIT).Time(15)));
  cEdChara child;
  child.m_nInheritKind = PALETTE_STAGE;
  child.m_nInheritIndex = static_cast<std::int16_t>(stage.m_vPaletteCharas.size() - 1);
  child.m_vInheritFlag.assign(CHARA_INHERIT_GROUPS, 0);
  // Only the last inherit group is set, so each heir copies just the parent's flows.
  child.m_vInheritFlag.back() = 1;  // the flows
  constexpr std::size_t kChildren = 16;
  stage.m_vPlacedCharas.insert(stage.m_vPlacedCharas.end(), kChildren, child);
  WriteFile("heirs.stg4_000", stage.SaveBytes());
  // The per-heir allowance used for the bounds below is twice the parent's held bytes.
  const std::size_t copy = 2 * HeldBytes(parent);

  ASSERT_EQ(LoadStageFile("data\\stg4\\heirs.stg4_000", 0, &g_PlayStage), 1) << Report();
  // The last placed character is one of the heirs; it holds 2000 flows only if inheritance copied
  // them.
  EXPECT_EQ(g_LoadedStage.m_vPlacedCharas.back().m_vFlow.size(), 2000u);
  const std::vector<std::uint8_t> before = g_LoadedStage.SaveBytes();

  // Room for half the heirs' copies (and the palette's own entries').
  SetStageReadMemoryLimit(copy * kChildren / 2);
  EXPECT_EQ(LoadStageFile("data\\stg4\\heirs.stg4_000", 0, &g_PlayStage), 0);
  EXPECT_NE(Report().find(kNotEnoughMemory), std::string::npos) << Report();
  EXPECT_EQ(g_LoadedStage.SaveBytes(), before);
  // Room for all of them.
  SetStageReadMemoryLimit(copy * (kChildren + 4));
  EXPECT_EQ(LoadStageFile("data\\stg4\\heirs.stg4_000", 0, &g_PlayStage), 1) << Report();
}

TEST_F(StageLoaderTest, ModalWaitRecord) {
  struct Case {
    int kind, waitKey, frames, flag;
    std::int32_t delay;
  };
  // Only kind 1 with a key wait and flag 0 gets a delay, 10. Setting the flag, using frames
  // instead of the key, or using kinds 3 and 4 leaves the delay at 0.
  const Case cases[] = {{1, 1, 0, 0, 10}, {1, 1, 0, 1, 0}, {1, 0, 30, 0, 0},
                        {3, 1, 0, 0, 0},  {4, 0, 30, 0, 0}};
  for (const Case& c : cases) {
    const cModalWait wait = SetModalWait(c.kind, c.waitKey, c.frames, c.flag);
    EXPECT_EQ(wait.nKind, c.kind);
    EXPECT_EQ(wait.nDelay, c.delay);
    EXPECT_EQ(wait.bWaitKey, c.waitKey);
    EXPECT_EQ(wait.nFrames, c.frames);
  }
}

}  // namespace
