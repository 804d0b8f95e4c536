// What a stage's start holds follows the bytes of the project's files, not
// the number of entries or objects that name them: the demo project with
// its database files rewritten, loaded and started as a stage file, the
// heap counted.
//   - Characters of one animation set share its tables, and a flow that
//     changes the set every frame asks for next to nothing.
//   - Effects and animation overlays playing one frame table share it.
//   - Character images, sword types and effects naming one bitmap decode it
//     once.
//   - The copies of placed characters and the placed items are measured
//     before they are made: a stage whose objects pass the memory limit is
//     refused with its box.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "counted_heap.h"
#include "game/stage/stage_play.h"
#include "model/database/anime.h"
#include "model/database/database.h"
#include "model/database/database_file.h"
#include "model/database/chara_image.h"
#include "model/database/effect.h"
#include "model/database/sword.h"
#include "model/definitions/command_codes.h"
#include "platform/main_thread.h"
#include "support/bitmap_file_builder.h"
#include "support/definition_builders.h"
#include "support/demo_harness_test.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"
#include "tools/make-demo/demo_stage_names.h"

namespace {

constexpr char kOutOfMemoryText[] = "メモリ不足により、ステージの初期設定に失敗しました！";

// A database file of the demo project, read, changed and written again.
template <class T>
void RewriteList(const char* name, const std::function<void(std::vector<T>&)>& change) {
  const std::string path = std::string("data\\database\\") + name;
  std::vector<T> list;
  ASSERT_EQ(LoadDatabaseFile(list, path.c_str()), 1) << name;
  change(list);
  const std::vector<std::uint8_t> bytes = SaveDatabaseBytes(list);
  WriteTextFile(std::filesystem::path("data/database") / name, std::string(bytes.begin(), bytes.end()));
}

// A road with eight walkers, each placement a definition of its own (the
// demo's inherit their values from the palette's walker).
cEdStage EightWalkers() {
  cEdStage stage = DemoRoad("walkers", "H..w.w.w.w.w.w.w.w.G");
  for (cEdChara& placed : stage.m_vPlacedCharas) std::fill(placed.m_vInheritFlag.begin(), placed.m_vInheritFlag.end(), 0);
  return stage;
}

class StageStartMemory : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo::WriteDemoImages(m_Folder.path(), error) && demo::WriteDemoData(m_Folder.path(), error)) << error;
    g_nDataVersion = DATA_VERSION;
  }
  void TearDown() override {
    m_pHarness.reset();
    SetPlayMapMemoryLimit(0);
  }

  // Boots the project (a new harness) and starts the stage; true when it
  // came to play.
  bool Start(const cEdStage& stage) {
    Boot();
    return Play(stage);
  }
  void Boot() {
    m_pHarness.reset();
    m_pHarness = std::make_unique<StageHarness>();
    ASSERT_TRUE(m_pHarness->Started()) << m_pHarness->Error();
    g_SystemData.m_bRecordReplay = 0;
  }
  // The stage refused at its start with the out-of-memory box alone.
  void ExpectRefusedWithBox(const cEdStage& stage) {
    EXPECT_FALSE(Start(stage));
    platform::RunMainThreadTasks();
    const auto shown = m_pHarness->Window().Device().Boxes().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(kOutOfMemoryText), std::string::npos);
  }
  bool Play(const cEdStage& stage) {
    EXPECT_TRUE(StageHarness::SaveStage(stage, demo::kFreeStageFile));
    if (!m_pHarness->StartStageFile(demo::kFreeStageFile)) return false;
    return m_pHarness->RunUntilState(STAGE_PLAY, 400);
  }
  // What booting the project and starting the stage leave held and asked
  // for, measured after a start that leaves the program's lasting
  // allocations made.
  struct sCounted {
    std::size_t held, asked;
  };
  sCounted CountStart(const cEdStage& stage) {
    if (!m_bWarm) {
      EXPECT_TRUE(Start(stage));
      m_bWarm = true;
    }
    m_pHarness.reset();
    const std::size_t before = counted_heap::BytesInUse();
    const counted_heap::cMark mark;
    EXPECT_TRUE(Start(stage));
    const std::size_t after = counted_heap::BytesInUse();
    return {after > before ? after - before : 0, mark.AskedSince()};
  }
  std::size_t HeldByStart(const cEdStage& stage) { return CountStart(stage).held; }
  cStageScene& Stage() { return *m_pHarness->Stage(); }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
  std::unique_ptr<StageHarness> m_pHarness;
  bool m_bWarm = false;
};

// Two sets of 65,536 empty slots (786 KB each in the file); the walkers
// play the first and change to the second and back every frame.
TEST_F(StageStartMemory, CharactersOfOneAnimationSetShareItsTables) {
  constexpr std::size_t kSlots = 65536;
  std::int16_t first = 0;
  RewriteList<cEdAnimeSet>("AnimeSet.dat", [&](std::vector<cEdAnimeSet>& sets) {
    first = static_cast<std::int16_t>(sets.size());
    cEdAnimeSet set = sets[0];
    set.m_vSlots.resize(kSlots);
    for (cEdAnime& slot : set.m_vSlots) slot.m_vFrames.clear();
    sets.insert(sets.end(), 2, set);
  });
  const std::size_t setFileBytes = std::filesystem::file_size("data/database/AnimeSet.dat") / 2;
  ASSERT_GT(setFileBytes, kSlots * 8);

  cEdStage stage = EightWalkers();
  const std::size_t heldByDemoSets = HeldByStart(stage);
  const cEdFlow changes = FlowBuilder(TRIGGER_ALWAYS)
                              .Command(CommandBuilder(CMD_CHANGE_BASE_ANIME_SET).Param(0, first + 1).Time(1))
                              .Command(CommandBuilder(CMD_CHANGE_BASE_ANIME_SET).Param(0, first).Time(1));
  int walkers = 0;
  for (cEdChara& placed : stage.m_vPlacedCharas) {
    if (placed.m_nControl != 1) continue;
    ++walkers;
    placed.m_nAnimeSet = first;
    placed.m_vFlow.push_back(changes);
  }
  ASSERT_EQ(walkers, 8);
  const std::size_t heldByLargeSet = HeldByStart(stage);
  // One set's tables, not one a walker.
  EXPECT_LE(heldByLargeSet, heldByDemoSets + 8 * setFileBytes);

  const counted_heap::cMark mark;
  std::vector<int> seen;
  for (int frame = 0; frame < 8; ++frame) {
    m_pHarness->Frame();
    for (const cCharacter& chara : Stage().m_CharacterList) seen.push_back(chara.m_Chara.m_nAnimeSet);
  }
  EXPECT_NE(std::find(seen.begin(), seen.end(), first), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), first + 1), seen.end());
  // The second set's tables, made once; every other change takes them.
  EXPECT_LE(mark.AskedSince(), 8 * setFileBytes);
}

// An effect and an animation of 65,536 frames each (768 KB of frame table
// each), played by eight walkers every frame: each table is made once.
TEST_F(StageStartMemory, EffectsAndOverlaysPlayingOneTableShareIt) {
  constexpr std::size_t kFrames = 65536;
  std::int16_t effect = 0, anime = 0;
  RewriteList<cEdEffect>("Effect.dat", [&](std::vector<cEdEffect>& list) {
    effect = static_cast<std::int16_t>(list.size());
    list.push_back(list.back());
    list.back().m_vFrames.assign(kFrames, cEdEffectFrame());
  });
  RewriteList<cEdAnime>("Anime.dat", [&](std::vector<cEdAnime>& list) {
    anime = static_cast<std::int16_t>(list.size());
    list.push_back(list.back());
    list.back().m_vFrames.assign(kFrames, cEdAnimeFrame());
  });
  cEdStage stage = EightWalkers();
  const cEdFlow plays = FlowBuilder(TRIGGER_ALWAYS)
                            .Command(CommandBuilder(CMD_PLAY_EFFECT).Param(0, effect).Param(6, 100).Time(1))
                            .Command(CommandBuilder(CMD_PLAY_ANIME).Param(0, anime).Time(1));
  for (cEdChara& placed : stage.m_vPlacedCharas) {
    if (placed.m_nControl == 1) placed.m_vFlow.push_back(plays);
  }
  ASSERT_TRUE(Start(stage));
  const counted_heap::cMark mark;
  for (int frame = 0; frame < 8; ++frame) m_pHarness->Frame();
  std::size_t overlays = 0;
  for (const cCharacter& chara : Stage().m_CharacterList) overlays += chara.m_Overlays.size();
  EXPECT_GE(Stage().m_EffectList.size(), 16u);
  EXPECT_GE(overlays, 16u);
  // The two tables once each, not one a play.
  EXPECT_LE(mark.AskedSince(), 4 * kFrames * sizeof(SEQFRAME));
}

// One 512 x 512 bitmap (768 KB) named by one entry of a list, then by 40.
TEST_F(StageStartMemory, EntriesNamingOneBitmapDecodeItOnce) {
  constexpr int kSide = 512;
  const std::vector<std::uint8_t> bitmap =
      BitmapFileBuilder(kSide, kSide, 24).Pixels(std::vector<std::uint32_t>(kSide * kSide, 0x336699)).Build();
  WriteTextFile("bmp/large.bmp", std::string(bitmap.begin(), bitmap.end()));
  const auto nameIt = [](std::size_t entries) {
    RewriteList<cEdBmpCharaExc>("Bmp_CharaExc.dat", [&](std::vector<cEdBmpCharaExc>& list) {
      list.resize(1);
      list.resize(1 + entries, list[0]);
      for (std::size_t i = 1; i < list.size(); ++i) list[i].m_strFile = "bmp\\large.bmp";
    });
    RewriteList<cEdSwordType>("SwordType.dat", [&](std::vector<cEdSwordType>& list) {
      list.resize(entries, list[0]);
      for (cEdSwordType& sword : list) sword.m_strFileLeft = sword.m_strFileRight = "bmp\\large.bmp";
    });
    RewriteList<cEdEffect>("Effect.dat", [&](std::vector<cEdEffect>& list) {
      list.resize(1);
      list.resize(1 + entries, list[0]);
      for (std::size_t i = 1; i < list.size(); ++i) list[i].m_strFile = "bmp\\large.bmp";
    });
  };
  nameIt(1);
  const std::size_t heldByOne = HeldByStart(EightWalkers());
  nameIt(40);
  const std::size_t heldByForty = HeldByStart(EightWalkers());
  // A decoded copy takes a megabyte; the 39 more entries take their numbers.
  EXPECT_LE(heldByForty, heldByOne + (std::size_t{1} << 20));
  EXPECT_EQ(g_vecCharaExcSlots.size(), 4u * 40);
}

// A damaged 512 x 512 bitmap (768 KB, its last row cut off) named by one
// entry of each list, then by 40: each number naming it fails and writes
// its line, and the file is read once, not once a number (160 numbers, 120
// MB read).
TEST_F(StageStartMemory, EntriesNamingOneDamagedBitmapReadItOnce) {
  constexpr int kSide = 512;
  std::vector<std::uint8_t> bitmap =
      BitmapFileBuilder(kSide, kSide, 24).Pixels(std::vector<std::uint32_t>(kSide * kSide, 0x336699)).Build();
  bitmap.resize(bitmap.size() - kSide * 3);
  const std::size_t fileBytes = bitmap.size();
  WriteTextFile("bmp/cut.bmp", std::string(bitmap.begin(), bitmap.end()));
  const auto nameIt = [](std::size_t entries) {
    RewriteList<cEdBmpCharaExc>("Bmp_CharaExc.dat", [&](std::vector<cEdBmpCharaExc>& list) {
      list.resize(1);
      list.resize(1 + entries, list[0]);
      for (std::size_t i = 1; i < list.size(); ++i) list[i].m_strFile = i % 2 ? "bmp\\cut.bmp" : ".\\BMP\\Cut.bmp";
    });
  };
  nameIt(1);
  const std::size_t askedByOne = CountStart(EightWalkers()).asked;
  nameIt(40);
  const std::size_t askedByForty = CountStart(EightWalkers()).asked;
  EXPECT_EQ(g_vecCharaExcSlots.size(), 4u * 40);
  for (std::size_t slot : g_vecCharaExcSlots) EXPECT_EQ(g_vecCharaExcSD[slot].nWidth, 0);
  EXPECT_LT(askedByForty, askedByOne + fileBytes);
}

// 100 placements of walkers with 31 more copies each: 3,200 characters of
// a stage file of some kilobytes. At the machine's limit they are made;
// at a limit that leaves less than what they took, the set-up is refused
// with its box before any is made.
TEST_F(StageStartMemory, PlacedCopiesAreMeasuredBeforeTheyAreMade) {
  cEdStage stage = EightWalkers();
  std::vector<cEdChara> walkers;
  for (const cEdChara& placed : stage.m_vPlacedCharas)
    if (placed.m_nControl == 1) walkers.push_back(placed);
  ASSERT_EQ(walkers.size(), 8u);
  for (std::size_t i = 8; i < 100; ++i) stage.m_vPlacedCharas.push_back(walkers[i % 8]);
  const sCounted oneEach = CountStart(stage);
  ASSERT_EQ(Stage().m_CharacterList.size(), 100u);
  for (cEdChara& placed : stage.m_vPlacedCharas)
    if (placed.m_nControl == 1) placed.m_nRepeat = 31;
  const std::size_t heldByCopies = HeldByStart(stage);
  ASSERT_EQ(Stage().m_CharacterList.size(), 3200u);
  const std::size_t map = Stage().m_vPlayMap.size() * sizeof(cMapCell);
  ASSERT_GT(heldByCopies, oneEach.held);
  const std::size_t copies = heldByCopies - oneEach.held;

  SetPlayMapMemoryLimit(map + copies);
  m_pHarness.reset();
  const counted_heap::cMark refused;
  ExpectRefusedWithBox(stage);
  EXPECT_TRUE(Stage().m_CharacterList.empty());
  // Refused before any copy is made: no more asked than for one a placement.
  EXPECT_LT(refused.AskedSince(), oneEach.asked + copies / 8);
}

// Eight placed coins, each with 4,096 commands of its own: at a limit that
// leaves less than they take, the set-up is refused with its box before
// any item is made.
TEST_F(StageStartMemory, PlacedItemsAreMeasuredBeforeTheyAreMade) {
  cEdStage stage = DemoRoad("coins", "H.c.c.c.c.c.c.c.c..G");
  std::size_t coins = 0;
  for (cEdItem& placed : stage.m_vPlacedItems) {
    if (placed.m_nCellX == stage.m_vPlacedItems.back().m_nCellX) continue;  // the goal
    std::fill(placed.m_vInheritFlag.begin(), placed.m_vInheritFlag.end(), 0);
    placed.m_vCommand.assign(4096, cEdCommand());
    ++coins;
  }
  ASSERT_EQ(coins, 8u);
  const std::size_t held = HeldByStart(stage);
  ASSERT_EQ(Stage().m_ItemList.size(), 9u);
  const std::size_t map = Stage().m_vPlayMap.size() * sizeof(cMapCell);
  ASSERT_GT(held, map + 8 * 4096 * sizeof(cEdCommand));

  SetPlayMapMemoryLimit(map + 4096 * sizeof(cEdCommand));
  m_pHarness.reset();
  ExpectRefusedWithBox(stage);
  EXPECT_TRUE(Stage().m_ItemList.empty());
}

}  // namespace
