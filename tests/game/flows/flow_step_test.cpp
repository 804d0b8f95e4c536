/*
 * Tests how an actor's flows run their commands step by step, how flow-control commands act on
 * other flows, and how deletion, removal by ID, lead-in overlays and actor copying keep flow
 * instances tied to their definitions. The FlowTest fixture builds flows from definitions with
 * BuildFlows, and FlowCommandRecorder records each run of the listed command types as a letter for
 * its position in its flow, which Take hands back and clears. A flow must be started with Start
 * before Step, which returns 1 in the step where the flow finishes. StepFlows steps all of an
 * actor's flows, and a deletion takes effect only at EndFlowStep.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/report.h"
#include "game/flows/flow_instance.h"
#include "game/objects/actor.h"
#include "model/database/database.h"
#include "model/definitions/command.h"
#include "support/definition_builders.h"
#include "support/flow_command_recorder.h"
#include "support/temp_folder.h"
#include "support/test_actor.h"
#include "support/test_stage.h"

namespace {

// A recorded command: blocking or no-wait, lasting so many sub-steps.
struct TimedCommand {
  // True lets the next command start in the same step instead of waiting for this one to end.
  bool bNoWait;
  // Written straight into m_nTotalFrames after the build, so it counts sub-steps directly and
  // skips the conversion from stored time.
  int nFrames;
};

// m_Stage is declared before m_Actor, so the stage exists before the actor and outlives it.
class FlowTest : public testing::Test {
 protected:
  // InitCommon must come before BuildFlows. The actor is then made the scene's current actor so
  // that commands run against it.
  void Build(const std::vector<cEdFlow>& flows) {
    m_Actor.InitCommon(nullptr, 0, 0, 0);
    // Hit points above zero keep StepFlows from ending the actor's flows as if it had died.
    m_Actor.m_nHp = 10;
    m_Actor.BuildFlows(flows, 0, false, 0);
    g_pStageScene->m_pCurActor = &m_Actor;
  }
  // One flow of recorded commands with the given durations.
  cFlowInstance& BuildTimed(const std::vector<TimedCommand>& commands) {
    // Every command is CMD_STOP_MOVE, one of the recorded types, so each one's runs show up as its
    // letter.
    FlowBuilder flow(TRIGGER_NONE);
    for (const TimedCommand& c : commands) {
      CommandBuilder command(CMD_STOP_MOVE);
      if (c.bNoWait) command.NoWait();
      flow.Command(command);
    }
    Build({flow});
    cFlowInstance& instance = m_Actor.m_vFlows[0];
    // Index i of m_vCommands matches the i-th definition command, so each duration lands on its
    // own command after the build.
    for (std::size_t i = 0; i < commands.size(); ++i) instance.m_vCommands[i].m_nTotalFrames = commands[i].nFrames;
    return instance;
  }

  TestStage m_Stage;
  TestActor m_Actor;
  // Only these three command types are recorded; flow-control and wait commands leave no letter.
  FlowCommandRecorder m_Recorder{{CMD_STOP_MOVE, CMD_MOVE_STRAIGHT, CMD_STATUS_OPERATION}};
};

struct StepCase {
  const char* name;
  std::vector<TimedCommand> commands;
  // The commands that ran in each step; the flow finishes in the last.
  std::vector<std::string> steps;
};

// Runs the fixture once per StepCase.
class FlowSteps : public FlowTest, public testing::WithParamInterface<StepCase> {};

TEST_P(FlowSteps, CommandsRunInTheirSteps) {
  const StepCase& c = GetParam();
  cFlowInstance& flow = BuildTimed(c.commands);
  flow.Start();
  for (std::size_t step = 0; step < c.steps.size(); ++step) {
    // Only the final step may report the flow finished; every earlier one must return 0.
    const bool last = step + 1 == c.steps.size();
    EXPECT_EQ(flow.Step(), last ? 1 : 0) << "step " << step + 1;
    EXPECT_EQ(FlowCommandRecorder::Take(), c.steps[step]) << "step " << step + 1;
  }
  // The first step leaves m_nFrames at 0, so after 10 steps it reads 9.
  EXPECT_EQ(flow.m_nFrames, static_cast<int>(c.steps.size()) - 1);
}

// Example NoWaitOutlivesTheBlockingBesideIt: no-wait A of 3 and blocking B of 1 run in step 1,
// then B ends and C of 2 runs beside A in steps 2 and 3, where both end. In
// LastNoWaitOfNoDuration, the final no-wait command of 0 ends the flow in step 1 and cuts off A
// with time left.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowSteps,
    testing::Values(
        // The flow ends with its last command; the no-wait one is cut off.
        StepCase{"NoWaitAlongsideBlocking", {{true, 30}, {false, 10}}, std::vector<std::string>(10, "AB")},
        StepCase{"BlockingOfNoDurationTakesOneStep", {{false, 0}, {false, 2}}, {"A", "B", "B"}},
        StepCase{"NoWaitChainStartsInOneStep", {{true, 0}, {true, 0}, {false, 1}}, {"ABC"}},
        StepCase{"NoWaitOutlivesTheBlockingBesideIt", {{true, 3}, {false, 1}, {false, 2}}, {"AB", "AC", "AC"}},
        StepCase{"LastNoWaitRunsToItsEnd", {{false, 1}, {true, 3}}, {"A", "B", "B", "B"}},
        StepCase{"OnlyANoWait", {{true, 2}}, {"A", "A"}},
        StepCase{"LastNoWaitOfNoDuration", {{true, 5}, {true, 0}}, {"AB"}}),
    [](const auto& info) { return std::string(info.param.name); });

// No-wait A of 30 beside blocking B of 2: the flow ends in step 2 with A still holding 28.
TEST_F(FlowTest, FinishingCutsOffNoWaitCommandsThroughStop) {
  cFlowInstance& flow = BuildTimed({{true, 30}, {false, 2}});
  flow.Start();
  EXPECT_EQ(flow.Step(), 0);
  EXPECT_EQ(flow.Step(), 1);
  EXPECT_EQ(flow.m_vCommands[0].m_nRemainFrames, 28);
  // Stop clears the running flag and the remaining sub-steps of the command that was cut off.
  flow.Stop(m_Actor);
  EXPECT_EQ(flow.m_bRunning, 0);
  EXPECT_EQ(flow.m_vCommands[0].m_nRemainFrames, 0);
  // Started again, every command runs from its beginning.
  flow.Start();
  // Discards whatever was recorded before, so the next check sees only the first step.
  FlowCommandRecorder::Take();
  EXPECT_EQ(flow.Step(), 0);
  // A was reset to 30 on the restart and lost one to the first step.
  EXPECT_EQ(flow.m_vCommands[0].m_nRemainFrames, 29);
  EXPECT_EQ(FlowCommandRecorder::Take(), "AB");
}

TEST_F(FlowTest, DurationsAreTenthsOfASecondInSubSteps) {
  // The third value sets the sub-steps per display frame, here 3.
  TestStage stage({20, 15, 3});
  Build({FlowBuilder(TRIGGER_NONE).Command(CommandBuilder(CMD_STOP_MOVE).Time(1))});
  cFlowInstance& flow = m_Actor.m_vFlows[0];
  flow.Start();
  // Starts at 1 so that the final Step, the one that returns 1, is counted too.
  int steps = 1;
  while (flow.Step() == 0) ++steps;
  EXPECT_EQ(steps, 18);  // 6 display frames of 3 sub-steps
}

// Reset restores the remaining count from the total and clears per-run fields, but keeps values
// prepared when the flows were built.
TEST_F(FlowTest, ResetClearsTheScratchOfEachRun) {
  cFlowInstance& flow = BuildTimed({{false, 2}});
  cCommandInstance& command = flow.m_vCommands[0];
  command.m_nCount = 5;
  command.m_bStarted = 1;
  command.m_dPhaseX = 1.5;
  command.m_dMoveSpeed = 2.5;  // prepared when the flows were built: kept
  command.Reset();
  EXPECT_EQ(command.m_nRemainFrames, 2);
  EXPECT_EQ(command.m_nCount, 0);
  EXPECT_EQ(command.m_bStarted, 0);
  EXPECT_EQ(command.m_dPhaseX, 0);
  EXPECT_EQ(command.m_dMoveSpeed, 2.5);
}

TEST_F(FlowTest, MoveTimingNeverDividesByZero) {
  CommandBuilder bySpeed(CMD_MOVE_STRAIGHT);
  bySpeed.Move().m_nTiming = 2;
  bySpeed.Move().m_nDistance = 4;
  CommandBuilder byTime(CMD_MOVE_STRAIGHT);
  byTime.Move().m_nTiming = 1;
  byTime.Move().m_nDistance = 4;
  // One instance serves both calls. m_nTotalFrames is set to 0 between them, so the second call
  // sees no duration.
  cCommandInstance instance;
  instance.m_nTotalFrames = 12;
  instance.ResolveMoveTiming(bySpeed, 0);  // speed 0: the duration stays
  EXPECT_EQ(instance.m_nTotalFrames, 12);
  instance.m_nTotalFrames = 0;
  instance.ResolveMoveTiming(byTime, 0);  // no duration: the distance in one sub-step
  EXPECT_DOUBLE_EQ(instance.m_dMoveSpeed, 64);
}

// A command acts max(1, duration) times, its duration from the stored time
// or from a move's distance over its speed: a move timed at the most
// negative duration (distance and coefficient -32768 on copy 41, speed 1
// at speed level 10: INT_MIN sub-steps) acts once; its first act's
// decrement wrapped it to 2^31 - 1 acts.
TEST_F(FlowTest, ACommandActsMaxOfOneAndItsDurationTimes) {
  struct Case {
    const char* name;
    int speedLevel;
    CommandBuilder command;
    int acts;
  };
  CommandBuilder mostNegative(CMD_MOVE_STRAIGHT);
  mostNegative.Move().m_nTiming = 2;
  mostNegative.Move().m_nDistance = -32768;
  mostNegative.Move().m_nDistanceCoef = -32768;
  mostNegative.Move().m_nSpeed = 1;
  CommandBuilder shortMove(CMD_MOVE_STRAIGHT);  // 3 pixels at 1 pixel a sub-step
  shortMove.Move().m_nTiming = 2;
  shortMove.Move().m_nDistance = 3;
  shortMove.Move().m_nDistanceUnit = 1;
  shortMove.Move().m_nSpeed = 10;
  // A copy of shortMove with the distance negated, giving a duration of -3 sub-steps that must
  // still act once.
  CommandBuilder backwards = shortMove;
  backwards.Move().m_nDistance = -3;
  // A time of a tenth at one sub-step per frame gives 6 acts, one per display frame. Times of 0
  // and below fall back to a single act.
  const Case cases[] = {
      {"a move timed at INT_MIN", 10, mostNegative, 1},
      {"a move of 3 sub-steps", 1, shortMove, 3},
      {"a move of -3 sub-steps", 1, backwards, 1},
      {"a time of a tenth", 1, CommandBuilder(CMD_STOP_MOVE).Time(1), 6},
      {"a time of 0", 1, CommandBuilder(CMD_STOP_MOVE).Time(0), 1},
      {"a time of -1", 1, CommandBuilder(CMD_STOP_MOVE).Time(-1), 1},
      {"the most negative time", 10, CommandBuilder(CMD_STOP_MOVE).Time(-32768), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own stage with its own sub-step count, and the actor is rebuilt under it.
    TestStage stage({20, 15, c.speedLevel});
    m_Actor.InitCommon(nullptr, 0, 0, 41);
    m_Actor.m_nHp = 10;
    m_Actor.BuildFlows({FlowBuilder(TRIGGER_NONE).Command(c.command)}, 0, false, 0);
    g_pStageScene->m_pCurActor = &m_Actor;
    cFlowInstance& flow = m_Actor.m_vFlows[0];
    flow.Start();
    // Drops anything Start recorded, so the letters count only acts made in steps.
    FlowCommandRecorder::Take();
    int steps = 1;
    while (flow.Step() == 0 && steps < 1000) ++steps;
    EXPECT_EQ(FlowCommandRecorder::Take(), std::string(static_cast<std::size_t>(c.acts), 'A'));
    // Each step makes exactly one act, so the step count must equal the number of letters.
    EXPECT_EQ(steps, c.acts);
  }
}

// A before-stage-start flow runs at once inside Start and leaves no flow running afterwards.
TEST_F(FlowTest, BeforeStageStartRunsOnlyItsNoWaitCommandsFromFlowControlOn) {
  Build({FlowBuilder(TRIGGER_BEFORE_STAGE_START)
             .Command(CommandBuilder(CMD_MOVE_STRAIGHT).NoWait())         // A: a movement: skipped
             .Command(CommandBuilder(CMD_STATUS_OPERATION).NoWait())      // B
             .Command(CommandBuilder(CMD_STATUS_OPERATION))               // C: blocking: skipped
             .Command(CommandBuilder(CMD_STATUS_OPERATION).Time(2).NoWait())});  // D: runs once all the same
  cFlowInstance& flow = m_Actor.m_vFlows[0];
  flow.Start();
  EXPECT_EQ(FlowCommandRecorder::Take(), "BD");
  EXPECT_EQ(flow.m_bRunning, 0);
  // m_bDone marks which commands the instant run carried out: B and D, but not the blocking C.
  EXPECT_EQ(flow.m_vCommands[1].m_bDone, 1);
  EXPECT_EQ(flow.m_vCommands[2].m_bDone, 0);
  EXPECT_EQ(flow.m_vCommands[3].m_bDone, 1);
  EXPECT_EQ(flow.m_vCommands[3].m_nRemainFrames, 0);
}

// Builds a no-wait flow-control command. The cases below show operations 0 restart, 1 end, 2
// pause, 3 resume, 4 delete and 5 stop for good, and targets 0 itself, 1 the other flows, and 2
// the flows with the ID in nId.
CommandBuilder ControlCommand(int nOp, int nTarget, int nId = 0) {
  CommandBuilder command(CMD_FLOW_CONTROL);
  command.NoWait().Param(0, nOp).Param(1, nTarget).Param(2, nId);
  return command;
}

TEST_F(FlowTest, AFlowThatStartsItselfDuringItsInstantRunIsRefusedAndReported) {
  TempFolder folder;
  ScopedCurrentFolder enter(folder.path());
  // The report is opened inside the temporary folder, so the refusals are written where the test
  // reads them back.
  ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
  // One restarts itself; two more restart each other by ID.
  Build({FlowBuilder(TRIGGER_BEFORE_STAGE_START)
             .Command(ControlCommand(0, 0))
             .Command(CommandBuilder(CMD_STATUS_OPERATION).NoWait()),
         FlowBuilder(TRIGGER_BEFORE_STAGE_START).Id(1).Command(ControlCommand(0, 2, 2)),
         FlowBuilder(TRIGGER_BEFORE_STAGE_START).Id(2).Command(ControlCommand(0, 2, 1))});
  // Flow 0's first command restarts flow 0 while its instant run is under way. The run is refused
  // and aborted before the recorded B.
  m_Actor.m_vFlows[0].Start();
  EXPECT_EQ(FlowCommandRecorder::Take(), "");  // the restart aborted the run
  EXPECT_EQ(m_Actor.m_vFlows[0].m_bRunning, 0);
  // Flow 2 starts the flow with ID 1, which in turn starts ID 2. The second start is refused.
  m_Actor.m_vFlows[2].Start();
  // Once the runs are over, no flow may still be marked as being in an instant run.
  for (const cFlowInstance& flow : m_Actor.m_vFlows) EXPECT_EQ(flow.m_bInstantRun, 0);
  EXPECT_EQ(m_Actor.m_vFlows[2].m_bRunning, 0);
  const std::string report = ReadTextFile(folder / "Report_Game.txt");
  EXPECT_NE(report.find("flow 0 started again during its own run before the stage start"), std::string::npos)
      << report;
  EXPECT_NE(report.find("flow 2 started again"), std::string::npos) << report;
}

TEST_F(FlowTest, AnInstantRunStartedFromAStepLeavesTheSteppedFlowCurrent) {
  // Flow 0 starts the before-stage-start flow with ID 3 in the middle of its own step.
  Build({FlowBuilder(TRIGGER_NONE)
             .Command(ControlCommand(0, 2, 3))
             .Command(CommandBuilder(CMD_STOP_MOVE).NoWait())
             .Command(CommandBuilder(CMD_STOP_MOVE)),
         FlowBuilder(TRIGGER_BEFORE_STAGE_START).Id(3).Command(CommandBuilder(CMD_STATUS_OPERATION).NoWait())});
  cFlowInstance& flow = m_Actor.m_vFlows[0];
  flow.Start();
  EXPECT_EQ(flow.Step(), 1);
  // The instant run ran its command, and the stepped flow went on with its own.
  EXPECT_EQ(FlowCommandRecorder::Take(), "ABC");
  // After the nested instant run, the stage's current flow must again be the flow being stepped.
  EXPECT_EQ(m_Stage.m_pCurFlow, &flow);
}

// Flow 0 runs a flow-control command then a recorded one in the same step;
// flows 1 and 2 (ID 2) and flow 0 (ID 1) are running.
struct ControlCase {
  const char* name;
  int nOp, nTarget, nId;
  bool bAborted;                   // the recorded command of flow 0 did not run
  std::vector<std::string> states;  // per flow: R running, - stopped, P paused, G for good, D deleted
};

class FlowControl : public FlowTest, public testing::WithParamInterface<ControlCase> {};

// Checked in this order, so a deleted flow reads D and a flow stopped for good reads G even while
// still running.
std::string StateOf(const cFlowInstance& flow) {
  if (flow.m_bDelete) return "D";
  if (flow.m_bStoppedForGood) return "G";
  if (flow.m_bPaused) return "P";
  return flow.m_bRunning ? "R" : "-";
}

TEST_P(FlowControl, ActsOnItsTargetsAndAbortsTheRunningFlowWhenHit) {
  const ControlCase& c = GetParam();
  Build({FlowBuilder(TRIGGER_NONE)
             .Id(1)
             .Command(ControlCommand(c.nOp, c.nTarget, c.nId))
             .Command(CommandBuilder(CMD_STOP_MOVE).Time(1)),
         FlowBuilder(TRIGGER_NONE).Id(2).Command(CommandBuilder(CMD_WAIT).Time(1)),
         FlowBuilder(TRIGGER_NONE).Id(2).Command(CommandBuilder(CMD_WAIT).Time(1))});
  for (cFlowInstance& flow : m_Actor.m_vFlows) flow.Start();
  // Resuming needs a paused target, so flow 1 is paused first.
  if (c.nOp == 3) m_Actor.m_vFlows[1].Pause();
  // The flow's second command lasts a tenth, so even an unaborted step leaves the flow unfinished
  // and Step returns 0.
  EXPECT_EQ(m_Actor.m_vFlows[0].Step(), 0);
  EXPECT_EQ(FlowCommandRecorder::Take(), c.bAborted ? "" : "B");
  std::vector<std::string> states;
  for (const cFlowInstance& flow : m_Actor.m_vFlows) states.push_back(StateOf(flow));
  EXPECT_EQ(states, c.states);
  // Only the delete operation marks the actor as having a flow to delete.
  EXPECT_EQ(m_Actor.m_bFlowDeleted, c.nOp == 4 ? 1 : 0);
}

// EndByOwnId ends the flows with ID 1, which includes flow 0 itself, so flow 0 is stopped and
// aborted. NoFlowHasIdZero matches nothing and leaves everything as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowControl,
    testing::Values(ControlCase{"RestartItself", 0, 0, 0, true, {"R", "R", "R"}},
                    ControlCase{"EndItself", 1, 0, 0, true, {"-", "R", "R"}},
                    ControlCase{"PauseItself", 2, 0, 0, true, {"P", "R", "R"}},
                    ControlCase{"ResumeOthers", 3, 1, 0, false, {"R", "R", "R"}},
                    ControlCase{"DeleteItself", 4, 0, 0, true, {"D", "R", "R"}},
                    ControlCase{"StopItselfForGood", 5, 0, 0, true, {"G", "R", "R"}},
                    ControlCase{"EndOthers", 1, 1, 0, false, {"R", "-", "-"}},
                    ControlCase{"PauseById", 2, 2, 2, false, {"R", "P", "P"}},
                    ControlCase{"EndByOwnId", 1, 2, 1, true, {"-", "R", "R"}},
                    ControlCase{"NoFlowHasIdZero", 1, 2, 0, false, {"R", "R", "R"}},
                    ControlCase{"UnknownOperation", 9, 0, 0, false, {"R", "R", "R"}},
                    ControlCase{"UnknownTarget", 1, 3, 0, false, {"R", "R", "R"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the serial is set, as it is what ties an overlay to the flow that started it.
sOverlayAnime OverlayOf(int nSerial) {
  sOverlayAnime overlay;
  overlay.nSerial = nSerial;
  return overlay;
}

TEST_F(FlowTest, DeletionWaitsForTheEndOfTheFlowStep) {
  Build({FlowBuilder(TRIGGER_NONE).Group(3).Command(ControlCommand(4, 0)),
         FlowBuilder(TRIGGER_NONE).Command(CommandBuilder(CMD_STOP_MOVE).Time(1))});
  for (cFlowInstance& flow : m_Actor.m_vFlows) flow.Start();
  const int deletedSerial = m_Actor.m_vFlows[0].m_nSerial;
  const int keptSerial = m_Actor.m_vFlows[1].m_nSerial;
  // One overlay per flow, linked by serial, to check that only the deleted flow's overlay goes.
  m_Actor.m_Overlays = {OverlayOf(deletedSerial), OverlayOf(keptSerial)};

  // Flow 0 deletes itself, flow 1 records its A, and StepFlows still returns 0.
  EXPECT_EQ(m_Actor.StepFlows(false, true), 0);
  // Both flows were stepped; the deleted one is still there.
  ASSERT_EQ(m_Actor.m_vFlows.size(), 2u);
  EXPECT_EQ(FlowCommandRecorder::Take(), "A");
  EXPECT_EQ(m_Actor.m_vFlows[0].m_bDelete, 1);

  // EndFlowStep removes the deleted flow and its definition, renumbers the rest and repoints them
  // into the shortened definition list, drops the deleted flow's overlays and clears the deletion
  // flag.
  m_Actor.EndFlowStep();
  ASSERT_EQ(m_Actor.m_vFlows.size(), 1u);
  ASSERT_EQ(m_Actor.m_Chara.m_vFlow.size(), 1u);
  const cFlowInstance& kept = m_Actor.m_vFlows[0];
  EXPECT_EQ(kept.m_nSerial, keptSerial);
  EXPECT_EQ(kept.m_nIndex, 0);
  EXPECT_EQ(kept.m_pFlow, &m_Actor.m_Chara.m_vFlow[0]);
  EXPECT_EQ(kept.m_vCommands[0].m_pCommand, &m_Actor.m_Chara.m_vFlow[0].m_vCommand[0]);
  ASSERT_EQ(m_Actor.m_Overlays.size(), 1u);
  EXPECT_EQ(m_Actor.m_Overlays.front().nSerial, keptSerial);
  EXPECT_EQ(m_Actor.m_bFlowDeleted, 0);
  // The deleted flow's group was freed as it stopped.
  EXPECT_EQ(m_Actor.m_vGroupStopped[3], 0);
  EXPECT_EQ(m_Actor.m_bGroupStopped, 0);
}

TEST_F(FlowTest, RemovingByIdExaminesTheMovedUpFlowAgain) {
  // Three flows share ID 1, two of them adjacent. When index 2 is removed, index 3 moves up into
  // its place and must still be checked.
  Build({FlowBuilder(TRIGGER_NONE).Id(1).Command(CommandBuilder(CMD_WAIT)),
         FlowBuilder(TRIGGER_NONE).Id(2).Command(CommandBuilder(CMD_WAIT)),
         FlowBuilder(TRIGGER_NONE).Id(1).Command(CommandBuilder(CMD_WAIT)),
         FlowBuilder(TRIGGER_NONE).Id(1).Command(CommandBuilder(CMD_WAIT)),
         FlowBuilder(TRIGGER_NONE).Id(3).Command(CommandBuilder(CMD_WAIT))});
  EXPECT_EQ(m_Actor.RemoveFlowsById(1), 0);
  ASSERT_EQ(m_Actor.m_vFlows.size(), 2u);
  EXPECT_EQ(m_Actor.m_vFlows[0].m_pFlow->m_nId, 2);
  EXPECT_EQ(m_Actor.m_vFlows[1].m_pFlow->m_nId, 3);
  // The surviving ID 3 flow is renumbered to its new position.
  EXPECT_EQ(m_Actor.m_vFlows[1].m_nIndex, 1);
  // Returns -1 when no flow has the ID.
  EXPECT_EQ(m_Actor.RemoveFlowsById(7), -1);
  EXPECT_EQ(m_Actor.RemoveFlowsById(3), 1);
  m_Actor.m_Overlays = {OverlayOf(99)};
  // With 0, the remaining flow of ID 2 is removed too, along with its definition and the overlay
  // of serial 99.
  EXPECT_EQ(m_Actor.RemoveFlowsById(0), 0);
  EXPECT_TRUE(m_Actor.m_vFlows.empty());
  EXPECT_TRUE(m_Actor.m_Chara.m_vFlow.empty());
  EXPECT_TRUE(m_Actor.m_Overlays.empty());
}

TEST_F(FlowTest, StepFlowsStopsEmptyFlowsAndEndsWhenTheActorDies) {
  // Flow 0 has no commands, flow 2 is a death flow, and flow 3 is stopped for good below.
  Build({FlowBuilder(TRIGGER_NONE),
         FlowBuilder(TRIGGER_NONE).Command(CommandBuilder(CMD_STOP_MOVE).Time(1)),
         FlowBuilder(TRIGGER_DEATH).Command(CommandBuilder(CMD_STOP_MOVE).Time(1)),
         FlowBuilder(TRIGGER_NONE).Command(CommandBuilder(CMD_STOP_MOVE).Time(1))});
  for (cFlowInstance& flow : m_Actor.m_vFlows) flow.Start();
  m_Actor.m_vFlows[3].StopForGood(m_Actor);
  EXPECT_EQ(m_Actor.StepFlows(true, true), 0);  // only the death flow
  // The flow without commands is stopped by the step even though only death flows ran.
  EXPECT_EQ(m_Actor.m_vFlows[0].m_bRunning, 0);
  EXPECT_EQ(FlowCommandRecorder::Take(), "A");
  // With no hit points left, StepFlows returns 1 after stepping one non-death flow.
  m_Actor.m_nHp = 0;
  EXPECT_EQ(m_Actor.StepFlows(false, true), 1);  // ends after the first flow that is not a death flow
  EXPECT_EQ(FlowCommandRecorder::Take(), "A");
  m_Actor.m_nHp = 5;
  // A vanishing actor also ends the step when the second argument is true.
  m_Actor.m_bVanish = 1;
  EXPECT_EQ(m_Actor.StepFlows(false, true), 1);
  EXPECT_EQ(m_Actor.StepFlows(false, false), 0);  // the hero does not vanish
}

TEST_F(FlowTest, LeadInRequestsStartOverlaysAtTheirStep) {
  cEdAnime anime;
  anime.m_vFrames.resize(3);
  for (cEdAnimeFrame& frame : anime.m_vFrames) frame.m_nDuration = 1;  // 6 frames each
  anime.m_vFrames[0].m_nImage = 10;
  anime.m_vFrames[1].m_nImage = 11;
  anime.m_vFrames[2].m_nImage = 12;
  anime.m_vFrames[2].m_bHold = 1;
  g_Database.m_vAnime.resize(2);
  g_Database.m_vAnime[1] = anime;
  // Rebuilt after changing g_Database, so the stage sees animation 1.
  m_Stage.RebuildDatabaseTables();
  cFlowInstance& flow = BuildTimed({{false, 20}});
  // The first request is due at step 0 and carries priority 1, delay 4 and value 3. The second is
  // due at step 2.
  flow.m_vAnimeRequests = {ANIMEREQ{0, 1, 8, 4, 3, 1}, ANIMEREQ{2, 1, 0, 12, 1, 0}};
  flow.Start();
  m_Actor.StartAnimeRequests();
  ASSERT_EQ(m_Actor.m_Overlays.size(), 1u);
  sOverlayAnime& overlay = m_Actor.m_Overlays.front();
  EXPECT_EQ(overlay.nSerial, flow.m_nSerial);
  EXPECT_EQ(overlay.bPriority, 1);
  EXPECT_EQ(overlay.nDelay, 4);
  EXPECT_EQ(overlay.nValue, 3);
  // The 8 skipped frames overrun the first frame: the next step shows the
  // second frame from its start, whatever the overrun.
  EXPECT_EQ(overlay.m_Anime.GetFrame(), 10);
  EXPECT_EQ(overlay.m_Anime.Step(), 11);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(overlay.m_Anime.Step(), 11);
  // The second frame shows for 6 steps, then the hold frame begins.
  EXPECT_EQ(overlay.m_Anime.Step(), 12);
  // The hold frame lasts 6 + 3 - 1 frames.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(overlay.m_Anime.Step(), 12);
  EXPECT_EQ(overlay.m_Anime.Step(), ANIME_END);

  // Nothing due at step 1; the second request at step 2, not while paused.
  flow.m_nFrames = 1;
  m_Actor.StartAnimeRequests();
  EXPECT_EQ(m_Actor.m_Overlays.size(), 1u);
  flow.m_nFrames = 2;
  // A paused flow starts none of its due requests; after Resume, the request at step 2 is started.
  flow.Pause();
  m_Actor.StartAnimeRequests();
  EXPECT_EQ(m_Actor.m_Overlays.size(), 1u);
  flow.Resume();
  m_Actor.StartAnimeRequests();
  EXPECT_EQ(m_Actor.m_Overlays.size(), 2u);
}

TEST_F(FlowTest, AFlowStoppedForGoodStartsNoLeadInAnyMore) {
  // A lead-in of one tenth before the stop frame.
  cEdAnime anime;
  anime.m_vFrames.resize(2);
  anime.m_vFrames[0].m_nDuration = 1;
  anime.m_vFrames[1].m_bHold = 1;
  g_Database.m_vAnime.resize(2);
  g_Database.m_vAnime[1] = anime;
  m_Stage.RebuildDatabaseTables();
  // Both lead-ins are due at step 0; the first flow stops itself for good
  // in its first step, which also ends the lead-in it started, and stays
  // running with a command still to come.
  Build({FlowBuilder(TRIGGER_NONE)
             .Command(ControlCommand(5, 0).Anime(1))
             .Command(CommandBuilder(CMD_WAIT).Time(1)),
         FlowBuilder(TRIGGER_NONE).Command(CommandBuilder(CMD_WAIT).Time(1).Anime(1))});
  for (cFlowInstance& flow : m_Actor.m_vFlows) flow.Start();
  // 100 full steps, each ended with EndFlowStep, to check that a stopped-for-good flow never
  // starts its lead-in again.
  for (int step = 0; step < 100; ++step) {
    EXPECT_EQ(m_Actor.StepFlows(false, true), 0);
    m_Actor.EndFlowStep();
  }
  EXPECT_EQ(m_Actor.m_vFlows[0].m_bStoppedForGood, 1);
  // The flow stopped for good keeps its running flag, with its wait command still to come, while
  // the other flow has finished.
  EXPECT_EQ(m_Actor.m_vFlows[0].m_bRunning, 1);
  EXPECT_EQ(m_Actor.m_vFlows[1].m_bRunning, 0);
  // The other flow's lead-in alone, started once.
  ASSERT_EQ(m_Actor.m_Overlays.size(), 1u);
  EXPECT_EQ(m_Actor.m_Overlays.front().nSerial, m_Actor.m_vFlows[1].m_nSerial);
}

TEST_F(FlowTest, ACopiedActorsFlowsPointIntoItsOwnDefinition) {
  Build({FlowBuilder(TRIGGER_NONE).Id(4).Command(CommandBuilder(CMD_WAIT))});
  TestActor copy;
  copy.InitCommon(nullptr, 0, 0, 0);
  // The copy must own its definition: instance and command pointers point into copy.m_Chara, not
  // into m_Actor's.
  copy.CopyActorFrom(m_Actor);
  ASSERT_EQ(copy.m_vFlows.size(), 1u);
  EXPECT_EQ(copy.m_vFlows[0].m_pFlow, &copy.m_Chara.m_vFlow[0]);
  EXPECT_EQ(copy.m_vFlows[0].m_vCommands[0].m_pCommand, &copy.m_Chara.m_vFlow[0].m_vCommand[0]);
}

}  // namespace
