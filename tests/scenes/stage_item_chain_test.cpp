// Items whose commands get items, taken by the hero on a stage: the gotten
// items' commands run at once, in a chain as deep as eight items; an item
// that gets itself stops at that depth, and at the frame's budget of runs
// inside other runs however many times it gets itself, with one report line
// for each of the two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/report.h"
#include "game/stage/instant_work.h"
#include "model/definitions/item_command.h"
#include "support/definition_builders.h"
#include "support/play_stage.h"
#include "support/temp_folder.h"
#include "support/thread_cpu_time.h"

namespace {

constexpr int kStagePalette = 1;

// Stage palette item n counts its runs into stage variable n, then gets the
// stage palette items named, in turn.
cEdItem CountingItem(int n, const std::vector<int>& gets) {
  cEdItem item = ItemBuilder().Graphic(1);
  const std::string variable = "S" + std::to_string(n);
  item.m_vCommand = {ItemCommand(ICMD_RUN_CODE, {}, variable + " = " + variable + " + 1")};
  for (int next : gets) item.m_vCommand.push_back(ItemCommand(ICMD_GET_ITEM, {kStagePalette, next}));
  return item;
}

class StageItemChain : public PlayStageTest {
 protected:
  // The stage set up anew with these stage palette items (item n + 1 gets
  // the items of gets[n]) and a copy of item 1 placed under the hero, then
  // one frame played: the hero takes it. The item lines of the report and
  // the budget's.
  int TakeFirstItem(const std::vector<std::vector<int>>& gets) {
    EXPECT_EQ(OpenReport("Report_Game.txt"), 1);
    g_LoadedStage.m_vPaletteItems.assign(1, cEdItem());
    for (std::size_t n = 0; n < gets.size(); ++n) {
      g_LoadedStage.m_vPaletteItems.push_back(CountingItem(static_cast<int>(n) + 1, gets[n]));
    }
    cEdItem placed = g_LoadedStage.m_vPaletteItems.at(1);
    placed.m_nPickup = PICKUP_ONCE;
    placed.m_nCellX = 3;
    placed.m_nCellY = 13;
    g_LoadedStage.m_vPlacedItems = {placed};
    g_PlayStage.CopyStartState(g_LoadedStage);
    Scene().SetStage(0, 1);
    Scene().m_nState = STAGE_PLAY;
    Scene().Play();
    EXPECT_TRUE(Scene().m_ItemList.empty()) << "the item was not taken";
    const std::string report = ReadTextFile(m_Folder.path() / "Report_Game.txt");
    int lines = 0;
    for (const char* cause : {"item commands ", "commands run at once inside other runs"}) {
      for (std::size_t at = report.find(cause); at != std::string::npos; at = report.find(cause, at + 1)) ++lines;
    }
    return lines;
  }
  // Stage variables 1 to n: the runs of items 1 to n.
  std::vector<int> Runs(std::size_t n) const {
    return {m_Scene->m_vStageVar.begin() + 1, m_Scene->m_vStageVar.begin() + 1 + static_cast<std::ptrdiff_t>(n)};
  }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Enter{m_Folder.path()};
};

// An item getting itself k times ran 1 + k + ... + k^7 times (21,845 at 4,
// about 1.1e7 at 10) with a report line for every refused ninth level: the
// pick-up stops at the frame's budget of runs inside its first, and each
// cause is reported once.
TEST_F(StageItemChain, AnItemThatGetsItselfStopsWithinTheFramesBudget) {
  struct Case {
    int gets, runs, lines;
  };
  constexpr int kAll = 1 + cInstantWork::kInnerRunsPerFrame;
  // Twice: all 255 runs of the full depth.
  for (const Case c : {Case{1, 8, 1}, Case{2, 255, 1}, Case{4, kAll, 2}, Case{10, kAll, 2}}) {
    const double start = ThreadCpuSeconds();
    const int lines = TakeFirstItem({std::vector<int>(static_cast<std::size_t>(c.gets), 1)});
    ASSERT_EQ(Runs(1), std::vector<int>{c.runs}) << c.gets;
    ASSERT_EQ(lines, c.lines) << c.gets;
    EXPECT_LT(ThreadCpuSeconds() - start, 2.0) << c.gets;
  }
}

// Items getting other items run as they did: a chain of eight runs whole;
// the ninth item of a longer one is refused, reported once; an item getting
// two others runs both, the second after the first's whole chain.
TEST_F(StageItemChain, ItemsGettingOtherItemsRunInFullWithinTheBounds) {
  struct Case {
    std::vector<std::vector<int>> gets;
    std::vector<int> runs;
    int lines;
  };
  const Case cases[] = {
      {{{2}, {3}, {4}, {5}, {6}, {7}, {8}, {}}, {1, 1, 1, 1, 1, 1, 1, 1}, 0},
      {{{2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {}}, {1, 1, 1, 1, 1, 1, 1, 1, 0}, 1},
      {{{2, 3}, {3}, {}}, {1, 1, 2}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TakeFirstItem(c.gets), c.lines) << c.gets.size();
    EXPECT_EQ(Runs(c.gets.size()), c.runs) << c.gets.size();
  }
}

}  // namespace
