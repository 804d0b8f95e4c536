// The frame's budget of instant work on a stage: command lists run at once
// inside other runs (stage-start flows started by a flow-control command,
// items gotten by a command) take from one budget a frame, whatever their
// kind; past it the further runs are refused with one report line, and the
// next frame has the whole budget again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/report.h"
#include "game/stage/instant_work.h"
#include "model/definitions/command_codes.h"
#include "model/definitions/item_command.h"
#include "support/definition_builders.h"
#include "support/play_stage.h"
#include "support/temp_folder.h"
#include "support/thread_cpu_time.h"

namespace {

constexpr int kBudget = cInstantWork::kInnerRunsPerFrame;
constexpr const char* kBudgetLine = "commands run at once inside other runs 256 times in one frame";

CommandBuilder Count(int nVariable) {
  const std::string variable = "S" + std::to_string(nVariable);
  CommandBuilder command(CMD_RUN_CODE);
  command.Text(variable + " = " + variable + " + 1").NoWait();
  return command;
}

CommandBuilder StartFlows(int nTarget, int nId = 0) {
  CommandBuilder command(CMD_FLOW_CONTROL);
  command.NoWait().Param(0, FLOWOP_START).Param(1, nTarget).Param(2, nId);
  return command;
}

// A flow that fires before the stage starts and starts flow 1 n times.
cEdFlow Starter(int n) {
  FlowBuilder flow(TRIGGER_BEFORE_STAGE_START);
  for (int i = 0; i < n; ++i) flow.Command(StartFlows(FLOWTARGET_BY_ID, 1));
  return flow;
}

class StageInstantWork : public PlayStageTest {
 protected:
  // The stage set up anew with these flows on the hero (their stage-start
  // flows run); true when the report has the budget's line.
  bool StartStage(const std::vector<cEdFlow>& flows) {
    EXPECT_EQ(OpenReport("Report_Game.txt"), 1);
    g_LoadedStage.m_vPlacedCharas.at(static_cast<std::size_t>(g_LoadedStage.FindHero())).m_vFlow = flows;
    g_PlayStage.CopyStartState(g_LoadedStage);
    Scene().SetStage(0, 1);
    Scene().m_nState = STAGE_PLAY;
    return BudgetLines() == 1;
  }
  int BudgetLines() const {
    const std::string report = ReadTextFile(m_Folder.path() / "Report_Game.txt");
    int lines = 0;
    for (std::size_t at = report.find(kBudgetLine); at != std::string::npos; at = report.find(kBudgetLine, at + 1))
      ++lines;
    return lines;
  }
  int Var(int n) const { return m_Scene->m_vStageVar.at(static_cast<std::size_t>(n)); }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Enter{m_Folder.path()};
};

// One stage-start flow starts another n times: each start is a run inside
// a run, and runs up to the budget.
TEST_F(StageInstantWork, FlowsStartedInsideARunStopAtTheFramesBudget) {
  struct Case {
    int starts, runs;
    bool reported;
  };
  for (const Case c : {Case{kBudget - 1, kBudget - 1, false}, Case{kBudget, kBudget, false},
                       Case{kBudget + 1, kBudget, true}, Case{3 * kBudget, kBudget, true}}) {
    const bool reported =
        StartStage({Starter(c.starts), FlowBuilder(TRIGGER_BEFORE_STAGE_START).Id(1).Command(Count(1))});
    EXPECT_EQ(Var(1), c.runs) << c.starts;
    EXPECT_EQ(reported, c.reported) << c.starts;
  }
}

// Flows and the items their commands get take from the same budget: each
// started flow gets an item, two runs inside the first.
TEST_F(StageInstantWork, FlowsAndItemsShareOneBudget) {
  cEdItem item = ItemBuilder().Graphic(1);
  item.m_vCommand = {ItemCommand(ICMD_RUN_CODE, {}, "S2 = S2 + 1")};
  g_LoadedStage.m_vPaletteItems = {cEdItem(), item};
  const cEdFlow gets = FlowBuilder(TRIGGER_BEFORE_STAGE_START)
                           .Id(1)
                           .Command(Count(1))
                           .Command(CommandBuilder(CMD_GET_ITEM).NoWait().Param(0, ITEMPALETTE_STAGE).Param(1, 1));
  struct Case {
    int starts, flowRuns, itemRuns;
    bool reported;
  };
  for (const Case c : {Case{kBudget / 2, kBudget / 2, kBudget / 2, false},
                       Case{kBudget / 2 + 1, kBudget / 2, kBudget / 2, true}}) {
    EXPECT_EQ(StartStage({Starter(c.starts), gets}), c.reported) << c.starts;
    EXPECT_EQ(Var(1), c.flowRuns) << c.starts;
    EXPECT_EQ(Var(2), c.itemRuns) << c.starts;
  }
}

// Stage-start flows that each start all the others ran 1 + 7R(7) = 13,700
// times for 8 flows (4.4 s and 6.2 MB of report in the Debug build): the
// budget stops them at its size, with a report of bounded length.
TEST_F(StageInstantWork, StageStartFlowsStartingEachOtherStopAtTheBudget) {
  std::vector<cEdFlow> flows;
  for (int i = 0; i < 8; ++i) {
    flows.push_back(FlowBuilder(TRIGGER_BEFORE_STAGE_START).Command(Count(1)).Command(StartFlows(FLOWTARGET_OTHERS)));
  }
  const double start = ThreadCpuSeconds();
  EXPECT_TRUE(StartStage(flows));
  const double seconds = ThreadCpuSeconds() - start;
  // The 8 fired by the trigger, and the budget's runs inside them.
  EXPECT_LE(Var(1), 8 + kBudget);
  EXPECT_LT(seconds, 1.0);
  // The refused starts of flows in the chain: one cause, a bounded report.
  const std::string report = ReadTextFile(m_Folder.path() / "Report_Game.txt");
  int refused = 0;
  for (std::size_t at = report.find("started again"); at != std::string::npos; at = report.find("started again", at + 1))
    ++refused;
  EXPECT_EQ(refused, kLinesPerCause);
}

// Every play frame has the whole budget again: the hero's always-flow
// starts the starter once a frame.
TEST_F(StageInstantWork, EachFrameHasTheWholeBudget) {
  const cEdFlow always = FlowBuilder(TRIGGER_ALWAYS).Command(StartFlows(FLOWTARGET_BY_ID, 2));
  struct Case {
    int starts, runsPerFrame;
  };
  for (const Case c : {Case{kBudget - 1, kBudget - 1}, Case{kBudget, kBudget}, Case{kBudget + 1, kBudget}}) {
    cEdFlow starter = Starter(c.starts);
    starter.m_nId = 2;
    StartStage({always, starter, FlowBuilder(TRIGGER_BEFORE_STAGE_START).Id(1).Command(Count(1))});
    const int atStart = Var(1);
    Scene().Play();
    EXPECT_EQ(Var(1) - atStart, c.runsPerFrame) << c.starts;
    Scene().Play();
    EXPECT_EQ(Var(1) - atStart, 2 * c.runsPerFrame) << c.starts;
  }
}

}  // namespace
