/*
 * Tests the movement commands a flow runs on one actor. Each test builds a test actor at stage
 * cell (5, 5) whose only flow holds a single command, then runs it frame by frame through
 * DispatchFlowCommand. After each frame it checks what the command left behind: speeds,
 * acceleration, facing, pins and the instance's counters. Warp cases call ExecWarp directly, so
 * its return value can be checked too. The tests call PlaceTarget only after Build, and they read
 * every speed right after a Run, because each Run first zeroes the speeds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/commands/command_workers.h"
#include "game/commands/flow_command_table.h"
#include "game/core/numeric.h"
#include "game/flows/flow_instance.h"
#include "game/objects/actor.h"
#include "model/definitions/command.h"
#include "model/definitions/move.h"
#include "support/definition_builders.h"
#include "support/test_actor.h"
#include "support/test_stage.h"

namespace {

// The share of each axis in a unit diagonal, so a diagonal move at 2 pixels gives 2 * kC on each
// axis.
constexpr double kC = kInvSqrt2;

// An actor that records its jumps.
class JumpingActor : public TestActor {
 public:
  // Records the instance instead of jumping, so a test can count the calls and see which instance
  // made them.
  void Jump(cCommandInstance* pInst) override { m_vJumps.push_back(pInst); }
  std::vector<cCommandInstance*> m_vJumps;
};

// A test actor at stage cell (5, 5) with one flow of one command; each Run
// clears the actor's speeds and runs one frame of the command, so the
// speeds afterwards are what the command added.
class MovementTest : public testing::Test {
 protected:
  // Sets the actor up afresh with the given flying flag, facing and fixed-facing flag, rebuilds
  // its single flow and refreshes its screen rectangle. It points the stage's current actor and
  // flow at it and resets the command instance. The returned reference lives inside
  // actor.m_vFlows, so the loop tests take a new reference from each Build rather than keep an old
  // one.
  cCommandInstance& Build(const cEdCommand& command, int nFacing = 0, int nFlying = 0, int nFixedFacing = 1) {
    actor.SetUp(CharaBuilder().Flying(nFlying), 5, 5);
    actor.m_nFacing = nFacing;
    actor.m_Chara.m_bFixedFacing = static_cast<std::uint8_t>(nFixedFacing);
    actor.BuildFlows({FlowBuilder(TRIGGER_NONE).Command(command)}, nFacing, false, 0);
    actor.UpdateScreenRect();
    stage.m_pCurActor = &actor;
    stage.m_pCurFlow = &actor.m_vFlows[0];
    cCommandInstance& inst = actor.m_vFlows[0].m_vCommands[0];
    inst.Reset();
    return inst;
  }
  // Only the speeds are cleared, so acceleration, pins and the instance's own counters carry over
  // from one Run to the next, just as they do between frames.
  void Run(cCommandInstance& inst) {
    actor.m_dVX = actor.m_dVY = 0;
    DispatchFlowCommand(&actor, inst);
  }
  // A target at stage cell (column, row), facing left.
  void PlaceTarget(int nColumn, int nRow) {
    // The target's screen rectangle is refreshed before it becomes the actor's target, so commands
    // that aim at it see its current position.
    target.SetUp(CharaBuilder(), nColumn, nRow, 2);
    target.UpdateScreenRect();
    actor.SetTarget(&target);
  }

  TestStage stage;
  JumpingActor actor;
  TestActor target;
};

// Speed 20 tenths of a pixel per frame: 2 pixels per sub-step at one sub-step a frame.
CommandBuilder Straight(int nDirection) {
  // Time 10 gives the command a duration. The direction is narrowed to the byte the move
  // definition stores.
  CommandBuilder command(CMD_MOVE_STRAIGHT);
  command.Time(10);
  command.Move().m_nSpeed = 20;
  command.Move().m_nDirection = static_cast<std::uint8_t>(nDirection);
  return command;
}

// One straight-move case: the move direction, the actor's facing (0 left, 1 right), its flying and
// fixed-facing flags, and the flow's trigger key. It also holds the speeds and the facing expected
// after one frame.
struct DirectionCase {
  const char* name;
  int direction, facing, flying, fixedFacing, triggerKey;
  double vx, vy;
  int facingAfter;
};

class StraightByDirection : public MovementTest, public testing::WithParamInterface<DirectionCase> {};

// The trigger key is set on the flow after Build, because Build rebuilds the flows.
TEST_P(StraightByDirection, VelocityAndFacing) {
  const DirectionCase& c = GetParam();
  cCommandInstance& inst = Build(Straight(c.direction), c.facing, c.flying, c.fixedFacing);
  actor.m_vFlows[0].m_nTriggerKey = c.triggerKey;
  Run(inst);
  EXPECT_NEAR(actor.m_dVX, c.vx, 1e-12);
  EXPECT_NEAR(actor.m_dVY, c.vy, 1e-12);
  EXPECT_EQ(actor.m_nFacing, c.facingAfter);
}

// Examples: FlyerUp gives vy -2, since screen y grows downward. A walker moving up gets no speed
// at all, and a walker moving down-right keeps only 2 * kC of horizontal speed. Front and back
// follow the facing: facing right, front is +2 and back is -2, and a fixed facing stays 1. With a
// free facing, moving left turns the actor to facing 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StraightByDirection,
    testing::Values(
        DirectionCase{"WalkerUpGetsNothing", MOVEDIR_UP, 0, 0, 0, 0, 0, 0, 0},
        DirectionCase{"FlyerUp", MOVEDIR_UP, 0, 1, 1, 0, 0, -2, 0},
        DirectionCase{"FrontFacingRight", MOVEDIR_FRONT, 1, 0, 1, 0, 2, 0, 1},
        DirectionCase{"BackFacingRight", MOVEDIR_BACK, 1, 0, 1, 0, -2, 0, 1},
        DirectionCase{"FrontYFacingRightFlies", MOVEDIR_FRONT_Y, 1, 1, 1, 0, 0, 2, 1},
        DirectionCase{"FlyerUpLeft", MOVEDIR_UP_LEFT, 0, 1, 1, 0, -2 * kC, -2 * kC, 0},
        DirectionCase{"WalkerDiagonalKeepsItsHorizontalPart", MOVEDIR_DOWN_RIGHT, 0, 0, 1, 0, 2 * kC, 0, 0},
        DirectionCase{"FixedFacingLeavesTheFacing", MOVEDIR_LEFT, 1, 0, 1, 0, -2, 0, 1},
        DirectionCase{"FreeFacingTurnsTowardTheMotion", MOVEDIR_LEFT, 1, 0, 0, 0, -2, 0, 0},
        DirectionCase{"InputUpLeftWalksLeft", MOVEDIR_INPUT, 1, 0, 1, 5, -2, 0, 1},
        DirectionCase{"InputUpLeftFliesDiagonally", MOVEDIR_INPUT, 1, 1, 1, 5, -2 * kC, -2 * kC, 1},
        DirectionCase{"InputNoKeyMovesForward", MOVEDIR_INPUT, 1, 0, 1, 0, 2, 0, 1},
        DirectionCase{"InputAnyKeyMovesNowhere", MOVEDIR_INPUT, 1, 0, 1, 9, 0, 0, 1}),
    [](const testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

// Each of the eight compass directions of a straight move, as given and
// turned by an angle of 90 degrees (a quarter turn clockwise on the screen),
// for a flyer (both parts) and a walker (the horizontal part only); a free
// facing turns toward the direction's horizontal side.
TEST_F(MovementTest, StraightMovesInEachOfTheEightDirectionsAndTurnedByAnAngle) {
  // One compass direction: its unit vector and the facing a free-facing actor takes from it,
  // starting from facing left.
  struct Compass {
    int direction;
    double ux, uy;
    int facingAfter;  // from facing left
  };
  // Listed clockwise from left, so stepping one entry forward turns the direction by 45 degrees.
  const Compass kCompass[] = {
      {MOVEDIR_LEFT, -1, 0, 0},       {MOVEDIR_UP_LEFT, -kC, -kC, 0},  {MOVEDIR_UP, 0, -1, 0},
      {MOVEDIR_UP_RIGHT, kC, -kC, 1}, {MOVEDIR_RIGHT, 1, 0, 1},        {MOVEDIR_DOWN_RIGHT, kC, kC, 1},
      {MOVEDIR_DOWN, 0, 1, 0},        {MOVEDIR_DOWN_LEFT, -kC, kC, 0},
  };
  for (int i = 0; i < 8; ++i) {
    const Compass& as = kCompass[i];
    for (const int angle : {0, 90}) {
      // An angle of 90 moves two entries forward: LEFT (entry 0) goes UP (entry 2), so a flyer
      // gets (0, -2) and a walker gets nothing.
      const Compass& goes = kCompass[(i + angle / 45) % 8];
      for (const int flying : {0, 1}) {
        SCOPED_TRACE("direction " + std::to_string(as.direction) + " angle " + std::to_string(angle) +
                     (flying ? " flying" : " walking"));
        CommandBuilder command = Straight(as.direction);
        command.Move().m_nAngle = static_cast<std::int16_t>(angle);
        // Facing left, with a free facing, so the facing after the move is visible.
        cCommandInstance& inst = Build(command, 0, flying, 0);
        Run(inst);
        EXPECT_NEAR(actor.m_dVX, 2 * goes.ux, 1e-12);
        EXPECT_NEAR(actor.m_dVY, flying ? 2 * goes.uy : 0, 1e-12);
        // The facing follows the direction as given, not as turned by the angle.
        EXPECT_EQ(actor.m_nFacing, as.facingAfter);
      }
    }
  }
}

// Facing right, flying. An angle of 30 is mirrored at Reset to 330, which turns a rightward move
// upward: vx = 2 cos 30, about 1.732, and vy = -2 sin 30 = -1.
TEST_F(MovementTest, MirroredAngleOfThirtyToTheRightMovesUpAndRight) {
  CommandBuilder command = Straight(MOVEDIR_RIGHT);
  command.Move().m_nAngle = 30;
  cCommandInstance& inst = Build(command, 1, 1);
  ASSERT_EQ(inst.m_nMoveAngle, 330);
  Run(inst);
  EXPECT_NEAR(actor.m_dVX, 2 * std::cos(30 * kPi / 180), 1e-12);
  EXPECT_NEAR(actor.m_dVY, -1, 1e-12);
}

// The velocity follows the facing on every frame. When something else flips the facing to left,
// the same move gives -2 from then on.
TEST_F(MovementTest, StraightMoveKeepsItsVelocityAndReversesWhenSomethingElseTurnsTheActor) {
  cCommandInstance& inst = Build(Straight(MOVEDIR_FRONT), 1);
  Run(inst);
  Run(inst);
  EXPECT_EQ(actor.m_dVX, 2);
  actor.m_nFacing = 0;
  Run(inst);
  EXPECT_EQ(actor.m_dVX, -2);
  Run(inst);
  EXPECT_EQ(actor.m_dVX, -2);
}

// One move to a point. coordKind selects how the point is given, cellX and dotX give its
// horizontal cell and pixel offset, and snap stops the actor on arrival. It also holds the speed
// and the remaining frames expected after one frame.
struct PointCase {
  const char* name;
  int coordKind, cellX, dotX;
  bool snap;
  double vx;
  int remain;
};

class StraightToPoint : public MovementTest, public testing::WithParamInterface<PointCase> {};

// Position mode 1 with m_bUseY 0 moves toward a horizontal point only. m_nRemainFrames counts the
// whole sub-steps left to reach it.
TEST_P(StraightToPoint, VelocityAndTravelTime) {
  const PointCase& c = GetParam();
  CommandBuilder command = Straight(0);
  cEdMove& move = command.Move();
  // Position mode 1 moves toward a point rather than along a direction.
  move.m_nPositionMode = 1;
  move.m_nCoordKind = static_cast<std::uint8_t>(c.coordKind);
  move.m_nTargetCellX = static_cast<std::int16_t>(c.cellX);
  move.m_nTargetDotX = static_cast<std::int16_t>(c.dotX);
  move.m_bSnapOnArrival = c.snap ? 1 : 0;
  move.m_bUseY = 0;
  cCommandInstance& inst = Build(command);
  Run(inst);
  EXPECT_DOUBLE_EQ(actor.m_dVX, c.vx);
  EXPECT_EQ(actor.m_dVY, 0);
  EXPECT_EQ(inst.m_nRemainFrames, c.remain);
}

// Horizontally only: the actor's sprite centre is at map pixel 15 x 32 + 16,
// the view at 320.
INSTANTIATE_TEST_SUITE_P(
    Cases, StraightToPoint,
    testing::Values(PointCase{"RelativeOffset", 1, 0, 11, false, 2, 5},
                    PointCase{"RelativeLeft", 1, -1, 0, false, -2, 16},
                    PointCase{"StageCell", 2, 8, 0, false, 2, 48},
                    PointCase{"ScreenPosition", 3, 0, 0, false, -2, 80},
                    PointCase{"ArrivedWithoutSnapKeepsMoving", 1, 0, 1, false, 2, 0},
                    PointCase{"ArrivedWithSnapStops", 1, 0, 1, true, 0, 0}),
    [](const testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

// The view between two pixels (auto-scroll moves it in fractions) counts
// with its fraction: the actor's centre is half a pixel further right, so
// the stage cell 96 pixels away is 95.5 away, 47 sub-steps at 2.
TEST_F(MovementTest, StraightToAPointCountsTheViewsFraction) {
  CommandBuilder command = Straight(0);
  cEdMove& move = command.Move();
  move.m_nPositionMode = 1;
  move.m_nCoordKind = 2;
  move.m_nTargetCellX = 8;
  move.m_bUseY = 0;
  cCommandInstance& inst = Build(command);
  // The view moves after Build, so the actor's position stays as built while the view's position
  // gains a half pixel. 95.5 / 2 = 47.75 leaves 47 whole sub-steps.
  stage.m_ScrollX.m_dPos += 0.5;
  Run(inst);
  EXPECT_DOUBLE_EQ(actor.m_dVX, 2);
  EXPECT_EQ(inst.m_nRemainFrames, 47);
}

// With inertia the move goes into m_dAccelX instead of m_dVX. On the first frame it adds 2 / 60
// and clears the decay flag. Against an opposite acceleration of -0.05 it adds three times as much
// (the turn factor): -0.05 + 0.1 = 0.05, and the decay flag stays set. Ten more frames stop it at
// the limit of 0.1.
TEST_F(MovementTest, InertiaAcceleratesTheAddedSpeedUpToTheMoveLimit) {
  CommandBuilder command = Straight(MOVEDIR_RIGHT);
  command.Move().m_bInertia = 1;
  command.Move().m_nMaxSpeed = 1;  // 0.1 pixel per sub-step
  command.Move().m_dTurnFactor = 3;
  cCommandInstance& inst = Build(command);
  ASSERT_DOUBLE_EQ(inst.m_dMaxSpeed, 0.1);
  actor.m_bDecayAccelX = 1;
  Run(inst);
  EXPECT_DOUBLE_EQ(actor.m_dAccelX, 2.0 / 60);
  EXPECT_EQ(actor.m_bDecayAccelX, 0);
  EXPECT_EQ(actor.m_dVX, 0);
  actor.m_dAccelX = -0.05;
  actor.m_bDecayAccelX = 1;
  Run(inst);
  EXPECT_DOUBLE_EQ(actor.m_dAccelX, -0.05 + 3 * 2.0 / 60);
  EXPECT_EQ(actor.m_bDecayAccelX, 1);
  for (int i = 0; i < 10; ++i) Run(inst);
  EXPECT_DOUBLE_EQ(actor.m_dAccelX, 0.1);
}

// A ground walker turning at ledges, at 2 pixels a frame.
CommandBuilder GroundTurn() {
  CommandBuilder command(CMD_MOVE_GROUND_TURN);
  command.Time(10).Move().m_nSpeed = 20;
  return command;
}

// Facing right. Shifted 16 pixels right and held inside the stage, the box has floor only under
// its left half. The first frame still moves right by 2 but turns the facing to left, and the next
// frame walks left at -2.
TEST_F(MovementTest, GroundWalkerTurnsAtALedgeAndWalksBack) {
  cCommandInstance& inst = Build(GroundTurn(), 1);
  // Floor under the left half of the box only: a ledge on the right.
  actor.m_dX += 16;
  actor.ConstrainX();
  stage.PutBlock(5, 6, TestStage::Solid());
  Run(inst);
  EXPECT_EQ(actor.m_dVX, 2);
  EXPECT_EQ(actor.m_nFacing, 0);
  Run(inst);
  EXPECT_EQ(actor.m_dVX, -2);
}

// Floor lies under both cells. The rider, with id 7, stands on top in team 1's list, and the actor
// marks it as its rider. m_dRiderX is where the rider was last seen, so the difference from the
// rider's x is its shift.
TEST_F(MovementTest, GroundWalkerCarriesItsRider) {
  cCommandInstance& inst = Build(GroundTurn(), 1);
  stage.PutBlock(5, 6, TestStage::Solid());
  stage.PutBlock(6, 6, TestStage::Solid());
  TestActor rider;
  rider.SetUp(CharaBuilder(), 5, 4, 7);
  stage.m_vTeamCharacter[1].push_back(&rider);
  actor.m_bRidden = 1;
  actor.m_nRiderId = 7;
  actor.m_dRiderX = rider.m_dX - 3;  // the rider moved 3 pixels right, in the walking direction
  // The first frame's speed is the rider's 3-pixel shift less the leftward walk of 2. The facing
  // turns to left and the ridden flag is cleared, so the test sets both again before the second
  // frame.
  Run(inst);
  EXPECT_EQ(actor.m_dVX, 3 - 2);
  EXPECT_EQ(actor.m_nFacing, 0);
  EXPECT_EQ(actor.m_bRidden, 0);
  actor.m_nFacing = 1;
  actor.m_bRidden = 1;
  actor.m_dRiderX = rider.m_dX + 3;  // moved against it
  Run(inst);
  // With the rider 3 pixels left of where it was last seen, the expected speed is -6 - 2.
  EXPECT_EQ(actor.m_dVX, -6 - 2);
}

// A flyer neither moves nor releases its horizontal pin.
TEST_F(MovementTest, GroundTurnDoesNothingForAFlyer) {
  cCommandInstance& inst = Build(GroundTurn(), 1, 1);
  actor.m_bPinX = 1;
  Run(inst);
  EXPECT_EQ(actor.m_dVX, 0);
  EXPECT_EQ(actor.m_bPinX, 1);
}

// The circle's mode is stored in the direction field. Angle 30 and distance 120 are fixed, and
// mirroring is off unless a test sets it.
CommandBuilder Circle(int nMode, int nRadius) {
  CommandBuilder command(CMD_MOVE_CIRCLE);
  command.Time(10);
  cEdMove& move = command.Move();
  move.m_nDirection = static_cast<std::uint8_t>(nMode);
  move.m_nRadius = static_cast<std::int16_t>(nRadius);
  move.m_nAngle = 30;
  move.m_nDistance = 120;
  move.m_bMirrorX = 0;
  return command;
}

// With a radius of 0 the command never starts: no speed, and m_bStarted stays 0.
TEST_F(MovementTest, CircleOfRadiusZeroDoesNothing) {
  cCommandInstance& inst = Build(Circle(0, 0), 0, 1);
  Run(inst);
  EXPECT_EQ(actor.m_dVX, 0);
  EXPECT_EQ(actor.m_dVY, 0);
  EXPECT_EQ(inst.m_bStarted, 0);
}

// Modes 0 and 1 run side by side for 5 frames each. Their horizontal speeds match exactly and
// their vertical ones are opposite and never zero.
TEST_F(MovementTest, CircleDirectionsDifferOnlyInTheVerticalSign) {
  std::vector<std::pair<double, double>> speeds[2];
  for (int mode = 0; mode < 2; ++mode) {
    cCommandInstance& inst = Build(Circle(mode, 2), 0, 1);
    for (int i = 0; i < 5; ++i) {
      Run(inst);
      speeds[mode].emplace_back(actor.m_dVX, actor.m_dVY);
    }
  }
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(speeds[0][i].first, speeds[1][i].first) << i;
    EXPECT_NEAR(speeds[0][i].second, -speeds[1][i].second, 1e-12) << i;
    EXPECT_NE(speeds[0][i].second, 0) << i;
  }
}

// Mode 0 turns clockwise on the screen, 1 counter-clockwise; 2 turns
// counter-clockwise facing right, 3 facing left. A move mirrored for a
// right-facing actor, or mirrored vertically, turns the other way.
TEST_F(MovementTest, CircleModesTurnTheWayTheyName) {
  // One circle case: the mode, the actor's facing, the two mirror flags, and whether the turn is
  // expected clockwise on the screen.
  struct Case {
    int mode, facing, mirrorX, mirrorY;
    bool clockwise;
  };
  // The cases show the rules. Mode 2 turns clockwise facing left, and mode 3 turns clockwise
  // facing right. Horizontal mirroring reverses the turn only for a right-facing actor, and
  // vertical mirroring always reverses it. Both mirrors on a right-facing actor cancel out.
  const Case cases[] = {
      {0, 0, 0, 0, true},  {0, 1, 0, 0, true},  {1, 0, 0, 0, false}, {1, 1, 0, 0, false},
      {2, 1, 0, 0, false}, {2, 0, 0, 0, true},  {3, 0, 0, 0, false}, {3, 1, 0, 0, true},
      {0, 1, 1, 0, false}, {0, 0, 1, 0, true},  {1, 1, 1, 0, true},  {0, 0, 0, 1, false},
      {1, 0, 0, 1, true},  {0, 1, 1, 1, true},  {2, 1, 1, 0, true},  {3, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    CommandBuilder command = Circle(c.mode, 2);
    command.Move().m_bMirrorX = static_cast<std::uint8_t>(c.mirrorX);
    command.Move().m_bMirrorY = static_cast<std::uint8_t>(c.mirrorY);
    cCommandInstance& inst = Build(command, c.facing, 1);
    // Screen y grows downward: a clockwise turn has a positive cross
    // product of successive velocities.
    double lastX = 0, lastY = 0;
    int clockwise = 0, counter = 0;
    // Eight frames give seven comparisons of successive velocities. The first frame has no earlier
    // one and is skipped, so all seven must agree.
    for (int i = 0; i < 8; ++i) {
      Run(inst);
      const double cross = lastX * actor.m_dVY - lastY * actor.m_dVX;
      if (i > 0 && cross > 1e-12) ++clockwise;
      if (i > 0 && cross < -1e-12) ++counter;
      lastX = actor.m_dVX;
      lastY = actor.m_dVY;
    }
    const std::string name = "mode " + std::to_string(c.mode) + " facing " + std::to_string(c.facing) + " mirror " +
                             std::to_string(c.mirrorX) + std::to_string(c.mirrorY);
    EXPECT_EQ(clockwise, c.clockwise ? 7 : 0) << name;
    EXPECT_EQ(counter, c.clockwise ? 0 : 7) << name;
  }
}

// A charge at 2 pixels a frame whose aim is turned by the given angle.
CommandBuilder Charge(int nAngle) {
  CommandBuilder command(CMD_MOVE_CHARGE);
  command.Time(10).Move().m_nSpeed = 20;
  command.Move().m_nAngle = static_cast<std::int16_t>(nAngle);
  return command;
}

// One charge case: the angle, the flying flag and the first frame's expected speeds.
struct ChargeCase {
  const char* name;
  int angle, flying;
  double vx, vy;
};

class ChargeAngle : public MovementTest, public testing::WithParamInterface<ChargeCase> {};

// The target stands to the right: the aim is (2, 0). The turned aim takes
// atan2 of (vx, vy) in that order: 90 degrees leads downward.
TEST_P(ChargeAngle, TurnsTheAimAtTheTarget) {
  const ChargeCase& c = GetParam();
  // The target is placed five cells to the right.
  cCommandInstance& inst = Build(Charge(c.angle), 0, c.flying);
  PlaceTarget(10, 5);
  Run(inst);
  EXPECT_NEAR(actor.m_dVX, c.vx, 1e-12);
  EXPECT_NEAR(actor.m_dVY, c.vy, 1e-12);
  // Moving the target 200 pixels left leaves the speed unchanged, so the aim is fixed on the first
  // frame.
  target.m_dX -= 200;  // later frames keep the first frame's velocity
  target.UpdateScreenRect();
  Run(inst);
  EXPECT_NEAR(actor.m_dVX, c.vx, 1e-12);
}

// With atan2 taken as (vx, vy), 90 degrees turns the aim (2, 0) to (0, 2), down, and 270 to (0,
// -2), up. 180 keeps (2, 0). A walker loses the vertical part, so its quarter turn gives no speed
// at all.
INSTANTIATE_TEST_SUITE_P(Cases, ChargeAngle,
                         testing::Values(ChargeCase{"Straight", 0, 1, 2, 0}, ChargeCase{"HalfTurnKeepsTheAim", 180, 1, 2, 0},
                                         ChargeCase{"QuarterLeadsDown", 90, 1, 0, 2},
                                         ChargeCase{"ThreeQuartersLeadsUp", 270, 1, 0, -2},
                                         ChargeCase{"WalkerQuarterLosesItsVerticalPart", 90, 0, 0, 0},
                                         ChargeCase{"WalkerStraight", 0, 0, 2, 0}),
                         [](const testing::TestParamInfo<ChargeCase>& info) { return std::string(info.param.name); });

// With no target, the charge gives no speed on any of three frames. A stale m_dCmdVX of 5 is not
// used.
TEST_F(MovementTest, ChargeWithoutATargetStandsForTheCommand) {
  cCommandInstance& inst = Build(Charge(0), 0, 1);
  inst.m_dCmdVX = 5;  // left from an earlier run
  for (int i = 0; i < 3; ++i) {
    Run(inst);
    EXPECT_EQ(actor.m_dVX, 0) << i;
  }
}

// The homing delay is stored in the radius field.
CommandBuilder Homing(int nTime) {
  CommandBuilder command(CMD_MOVE_HOMING);
  command.Time(10).Move().m_nSpeed = 20;
  command.Move().m_nRadius = static_cast<std::int16_t>(nTime);
  return command;
}

struct HomingCase {
  const char* name;
  int time, flying;
  const char* signs;
};

// The target jumps from the right of the actor to its left after the first
// frame; the sign of each frame's velocity shows which point was chased.
class HomingSchedule : public MovementTest, public testing::WithParamInterface<HomingCase> {
 protected:
  // Records '+', '-' or '0' for each frame's horizontal speed. After the first frame the target
  // moves 10 cells left, from column 10 to column 0, so it is now left of the actor.
  std::string Signs(cCommandInstance& inst, int nFrames) {
    std::string signs;
    for (int i = 0; i < nFrames; ++i) {
      Run(inst);
      signs += actor.m_dVX > 0 ? '+' : actor.m_dVX < 0 ? '-' : '0';
      if (i == 0) {
        target.m_dX -= 10 * 32;
        target.ConstrainX();
        target.UpdateScreenRect();
      }
    }
    return signs;
  }
};

// m_nCount rises once for each of the 8 frames.
TEST_P(HomingSchedule, FollowsWhereTheTargetWasOneHomingTimeEarlier) {
  const HomingCase& c = GetParam();
  cCommandInstance& inst = Build(Homing(c.time), 0, c.flying);
  PlaceTarget(10, 5);
  EXPECT_EQ(Signs(inst, 8), c.signs);
  EXPECT_EQ(inst.m_nCount, 8);
}

// With no delay, the chase turns left on the very next frame. With a delay of 3, the first six
// frames still chase the old point on the right, for a flyer and a walker alike.
INSTANTIATE_TEST_SUITE_P(Cases, HomingSchedule,
                         testing::Values(HomingCase{"NoDelayChasesTheTargetNow", 0, 1, "+-------"},
                                         HomingCase{"FlyerThreeSubSteps", 3, 1, "++++++--"},
                                         HomingCase{"WalkerThreeSubSteps", 3, 0, "++++++--"}),
                         [](const testing::TestParamInfo<HomingCase>& info) { return std::string(info.param.name); });

// A homing move limited to vertical motion, on a walker (Build's default), does nothing: the count
// stays 0 and the horizontal pin is kept. A flyer chasing a dying target also stays still, with
// count 0.
TEST_F(MovementTest, HomingWithoutALiveTargetOrAsAVerticalWalkerDoesNothing) {
  CommandBuilder vertical = Homing(0);
  vertical.Move().m_bVerticalOnly = 1;
  {
    cCommandInstance& inst = Build(vertical);
    PlaceTarget(10, 5);
    actor.m_bPinX = 1;
    Run(inst);
    EXPECT_EQ(inst.m_nCount, 0);
    EXPECT_EQ(actor.m_bPinX, 1);
  }
  cCommandInstance& inst = Build(Homing(0), 0, 1);
  PlaceTarget(10, 5);
  target.m_bDying = 1;
  Run(inst);
  EXPECT_EQ(inst.m_nCount, 0);
  EXPECT_EQ(actor.m_dVX, 0);
}

// Facing right, moving back. While the sprite is on screen there is no speed. With its left edge
// at 609 it moves back, left at -2. m_nCount counts both frames, including the one on screen.
TEST_F(MovementTest, AvoidOffscreenMovesBackOntoAStillScreen) {
  CommandBuilder command(CMD_MOVE_AVOID_OFFSCREEN);
  command.Time(10).Move().m_nSpeed = 20;
  command.Move().m_nDirection = MOVEDIR_BACK;
  cCommandInstance& inst = Build(command, 1);
  Run(inst);
  EXPECT_EQ(actor.m_dVX, 0);  // on screen
  actor.m_SpriteRect.m_nLeft = 609;
  Run(inst);
  EXPECT_EQ(actor.m_dVX, -2);
  EXPECT_EQ(inst.m_nCount, 2);
}

// Stop sets every acceleration and impact speed to 0, releases both pins and disables movement.
TEST_F(MovementTest, StopMoveClearsEverySpeedAndThePins) {
  cCommandInstance& inst = Build(CommandBuilder(CMD_STOP_MOVE));
  actor.m_dAccelX = actor.m_dAccelY = actor.m_dImpactVX = actor.m_dImpactVY = 1;
  actor.m_bPinX = actor.m_bPinY = 1;
  Run(inst);
  EXPECT_EQ(actor.m_dAccelX + actor.m_dAccelY + actor.m_dImpactVX + actor.m_dImpactVY, 0);
  EXPECT_EQ(actor.m_bPinX + actor.m_bPinY, 0);
  EXPECT_EQ(actor.m_bMoveDisabled, 1);
}

// Mode 2 turns toward the target on the right. The facing is reset to left after each frame, so
// each '1' marks a frame where the turn ran: frames 0 and 6 of 8.
TEST_F(MovementTest, TurnTowardTheTargetRepeatsEveryTenthOfASecond) {
  cCommandInstance& inst = Build(CommandBuilder(CMD_TURN).Param(0, 2).Time(10));
  PlaceTarget(10, 5);
  std::string facings;
  for (int i = 0; i < 8; ++i) {
    Run(inst);
    facings += static_cast<char>('0' + actor.m_nFacing);
    actor.m_nFacing = 0;
  }
  EXPECT_EQ(facings, "10000010");
}

// One turn case: the mode parameter, the fixed-facing flag, the actor's wall side, whether a
// target is placed, and the facing and count expected after one frame.
struct TurnCase {
  const char* name;
  int mode, fixedFacing, wallSide, withTarget, facingAfter, count;
};

class TurnModes : public MovementTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(TurnModes, FacingAfterOneFrame) {
  const TurnCase& c = GetParam();
  // The actor starts facing right, as a walker.
  cCommandInstance& inst = Build(CommandBuilder(CMD_TURN).Param(0, c.mode).Time(10), 1, 0, c.fixedFacing);
  // Column 1 puts the target left of the actor at column 5.
  if (c.withTarget) PlaceTarget(1, 5);
  actor.m_nWallSide = c.wallSide;
  Run(inst);
  EXPECT_EQ(actor.m_nFacing, c.facingAfter);
  EXPECT_EQ(inst.m_nCount, c.count);
}

// A free facing ignores the turn: it stays 1 and the count stays 0. Toward or away from a target
// needs one: with none the facing stays 1 and the count stays 0. A wall side of -1 gives no wall,
// so modes 4 and 5 keep the facing but still count the frame.
INSTANTIATE_TEST_SUITE_P(Cases, TurnModes,
                         testing::Values(TurnCase{"Left", 0, 1, -1, 0, 0, 1}, TurnCase{"FreeFacingIgnoresTheCommand", 0, 0, -1, 0, 1, 0},
                                         TurnCase{"TowardTargetOnTheLeft", 2, 1, -1, 1, 0, 1},
                                         TurnCase{"AwayFromTargetOnTheLeft", 3, 1, -1, 1, 1, 1},
                                         TurnCase{"NoTargetWaits", 2, 1, -1, 0, 1, 0},
                                         TurnCase{"TowardTheWallOnTheLeft", 4, 1, 0, 0, 0, 1},
                                         TurnCase{"AwayFromTheWallOnTheLeft", 5, 1, 0, 0, 1, 1},
                                         TurnCase{"NoWallKeepsTheFacing", 4, 1, -1, 0, 1, 1}),
                         [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

// Jump calls the actor's Jump with the same instance on each frame, counts both frames and
// releases the vertical pin.
TEST_F(MovementTest, JumpCallsTheActorsJumpEveryFrame) {
  cCommandInstance& inst = Build(CommandBuilder(CMD_JUMP).Param(2, 3));
  actor.m_bPinY = 1;
  Run(inst);
  Run(inst);
  EXPECT_EQ(actor.m_vJumps, (std::vector<cCommandInstance*>{&inst, &inst}));
  EXPECT_EQ(inst.m_nCount, 2);
  EXPECT_EQ(actor.m_bPinY, 0);
}

// A distance of 2 half-blocks is 32 pixels. The distance unit of 1 makes no difference.
CommandBuilder Warp(int nMode, int nDirection, int nDistance) {
  CommandBuilder command(CMD_WARP);
  cEdMove& move = command.Move();
  move.m_nPositionMode = static_cast<std::uint8_t>(nMode);
  move.m_nDirection = static_cast<std::uint8_t>(nDirection);
  move.m_nDistance = static_cast<std::int16_t>(nDistance);
  move.m_nDistanceUnit = 1;  // ignored: the warp counts half-blocks
  return command;
}

// Position mode 2 warps to a given point: a coordinate kind, a cell and a horizontal pixel offset.
CommandBuilder WarpTo(int nCoordKind, int nCellX, int nCellY, int nDotX) {
  CommandBuilder command = Warp(2, 0, 0);
  cEdMove& move = command.Move();
  move.m_nCoordKind = static_cast<std::uint8_t>(nCoordKind);
  move.m_nTargetCellX = static_cast<std::int16_t>(nCellX);
  move.m_nTargetCellY = static_cast<std::int16_t>(nCellY);
  move.m_nTargetDotX = static_cast<std::int16_t>(nDotX);
  return command;
}

// One warp case: the command, the actor's facing, whether the stage reports the actor blocked, the
// expected move in pixels and ExecWarp's result.
struct WarpCase {
  const char* name;
  CommandBuilder command;
  int facing;
  bool blocked;
  double dx, dy;  // from the start
  int result;
};

class WarpMoves : public MovementTest, public testing::WithParamInterface<WarpCase> {};

// The target stands 4 cells right, facing right. The stage's blocked flag stands in for a
// collision at the new place.
TEST_P(WarpMoves, MovesOrIsUndone) {
  const WarpCase& c = GetParam();
  cCommandInstance& inst = Build(c.command, c.facing);
  PlaceTarget(9, 5);
  target.m_nFacing = 1;
  stage.m_nCharacterBlocked = c.blocked ? 1 : 0;
  const double x = actor.m_dX, y = actor.m_dY;
  // A vertical speed of 3 shows whether the warp happened: it is cleared only when the actor
  // moves.
  actor.m_dVY = 3;
  EXPECT_EQ(ExecWarp(&actor, *inst.m_pCommand), c.result);
  EXPECT_DOUBLE_EQ(actor.m_dX - x, c.dx);
  EXPECT_DOUBLE_EQ(actor.m_dY - y, c.dy);
  // After the warp the 32-pixel box and the screen rectangle follow the new x, and so do an undone
  // warp's.
  EXPECT_DOUBLE_EQ(actor.m_dRight, actor.m_dX + 31);
  EXPECT_EQ(actor.m_dVY, c.dx == 0 && c.dy == 0 ? 3 : 0);
  EXPECT_EQ(actor.m_SpriteRect.m_nLeft, TruncToInt(actor.m_dX - stage.m_ScrollX.m_dPos));
}

// The actor starts at stage cell (5, 5), map pixel (480.5, 480); the target at cell (9, 5).
INSTANTIATE_TEST_SUITE_P(
    Cases, WarpMoves,
    testing::Values(WarpCase{"Right", Warp(0, MOVEDIR_RIGHT, 2), 0, false, 32, 0, 2},
                    WarpCase{"FrontFacingRight", Warp(0, MOVEDIR_FRONT, 2), 1, false, 32, 0, 2},
                    WarpCase{"DownLeft", Warp(0, MOVEDIR_DOWN_LEFT, 2), 0, false, -32 * kC, 32 * kC, 2},
                    WarpCase{"BlockedIsUndone", Warp(0, MOVEDIR_RIGHT, 2), 0, true, 0, 0, 2},
                    WarpCase{"OutOfTheStageIsUndone", Warp(0, MOVEDIR_LEFT, 12), 0, false, 0, 0, 2},
                    WarpCase{"InFrontOfTheTarget", Warp(1, MOVEDIR_FRONT, 2), 0, false, 4 * 32 + 32, 0, 2},
                    WarpCase{"RelativeCoordinates", WarpTo(0, 1, 0, 3), 0, false, 35, 0, 2},
                    WarpCase{"RelativeMirroredFacingRight", WarpTo(0, 1, 0, 3), 1, false, -35, 0, 2},
                    WarpCase{"StageCell", WarpTo(1, 8, 2, 4), 1, false, 3 * 32 + 4, -3 * 32, 2}),
    [](const testing::TestParamInfo<WarpCase>& info) { return std::string(info.param.name); });

// A screen warp returns 1 and pins both axes either way. When it goes ahead, the pins are the
// screen cell (3, 4), at 96 and 128. When it is blocked, they hold the sprite's screen position
// from before the warp.
TEST_F(MovementTest, ScreenWarpPinsTheActorEvenWhenUndone) {
  for (const bool blocked : {false, true}) {
    cCommandInstance& inst = Build(WarpTo(2, 3, 4, 0));
    stage.m_nCharacterBlocked = blocked ? 1 : 0;
    const int left = actor.m_SpriteRect.m_nLeft, top = actor.m_SpriteRect.m_nTop;
    EXPECT_EQ(ExecWarp(&actor, *inst.m_pCommand), 1);
    EXPECT_EQ(actor.m_bPinX + actor.m_bPinY, 2);
    EXPECT_EQ(actor.m_nPinX, blocked ? left : 96) << blocked;
    EXPECT_EQ(actor.m_nPinY, blocked ? top : 128) << blocked;
  }
}

// A warp measured from the target returns 0 and leaves the actor in place when there is no target.
TEST_F(MovementTest, WarpFromTheTargetNeedsATarget) {
  cCommandInstance& inst = Build(Warp(1, MOVEDIR_FRONT, 2));
  const double x = actor.m_dX;
  EXPECT_EQ(ExecWarp(&actor, *inst.m_pCommand), 0);
  EXPECT_EQ(actor.m_dX, x);
}

// Run through the flow, the warp releases both pins even though it moves the actor only 16 pixels.
TEST_F(MovementTest, WarpCommandClearsThePinsFirst) {
  cCommandInstance& inst = Build(Warp(0, MOVEDIR_RIGHT, 1));
  actor.m_bPinX = actor.m_bPinY = 1;
  Run(inst);
  EXPECT_EQ(actor.m_bPinX + actor.m_bPinY, 0);
}

}  // namespace
