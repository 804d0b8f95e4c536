// Condition lists and the condition kinds: variables, the status
// conditions of definition bytes and of facts about an actor, the distance
// to the hero, the once option of flows, and the two arithmetic helpers.
#include "game/flows/flow_condition.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "base/random.h"
#include "game/flows/flow_instance.h"
#include "game/objects/actor.h"
#include "model/definitions/flow.h"
#include "model/user/save_data.h"
#include "support/condition_builders.h"
#include "support/definition_builders.h"
#include "support/test_actor.h"
#include "support/test_stage.h"

namespace {

// a, b and the value PercentOf(a, b) must give.
struct PercentCase {
  int a, b, expected;
};

TEST(PercentOf, RoundsHalfAwayFromZeroAfterTheProductWraps) {
  // a x b / 100 rounds half away from zero after the 32-bit product wraps. 3 x 50 gives 1.5, so 2;
  // 1 x 49 gives 0.49, so 0. 10^10 wraps to 1410065408, giving 14100654. INT_MIN x -1 wraps back
  // to INT_MIN, so both INT_MIN cases give -21474836.
  const PercentCase cases[] = {
      {40, 25, 10},         {3, 50, 2},           {-3, 50, -2},   {1, 50, 1},
      {-1, 50, -1},         {1, 49, 0},           {-1, 49, 0},    {0, 7, 0},
      {999999, 100, 999999}, {65536, 65536, 0},   // the product wraps to 0
      {100000, 100000, 14100654},                 // 10^10 wraps to 1410065408
      {INT_MIN, 1, -21474836}, {INT_MIN, -1, -21474836},
  };
  for (const PercentCase& c : cases) EXPECT_EQ(PercentOf(c.a, c.b), c.expected) << c.a << " % " << c.b;
}

// Only the first argument is narrowed. 100 x 50 = 5000 does not fit a byte yet gives 50, and 1000
// x 300 gives 3000, so the product is taken wider.
TEST(PercentOf, NarrowWidthsTakeTheFirstArgumentInTheirWidth) {
  EXPECT_EQ(PercentOf<std::int8_t>(200, 50), -28);     // 200 is -56 as a signed byte
  EXPECT_EQ(PercentOf<std::int8_t>(100, 50), 50);
  EXPECT_EQ(PercentOf<std::int16_t>(40000, 10), -2554);  // -25536 x 10 / 100
  EXPECT_EQ(PercentOf<std::int16_t>(1000, 300), 3000);
}

TEST(CompareByOperator, ReadsLeftOpRightInItsWidth) {
  // Columns are operators 0 to 6; operator 6 is no comparison and never holds.
  const int expected[][7] = {
      // ==, !=, >=, <=, >, <, other, for left 3 against right 3, 4, 2
      {1, 0, 1, 1, 0, 0, 0},
      {0, 1, 0, 1, 0, 1, 0},
      {0, 1, 1, 0, 1, 0, 0},
  };
  const int rights[] = {3, 4, 2};
  for (int r = 0; r < 3; ++r)
    for (int op = 0; op < 7; ++op) EXPECT_EQ(CompareByOperator(3, rights[r], op), expected[r][op] != 0) << r << op;
  // The width decides the answer: 40000 is 64 in 8 bits, so it equals 64, and it is below 0 in 16
  // bits but not in int.
  const int wide = 40000;  // -25536 in 16 bits, 64 in 8 bits
  EXPECT_TRUE(CompareByOperator<std::int8_t>(wide, 64, CMP_EQ));
  EXPECT_TRUE(CompareByOperator<std::int16_t>(wide, 0, CMP_LT));
  EXPECT_FALSE(CompareByOperator(wide, 0, CMP_LT));
}

// The actor is both the evaluating actor and the stage's current actor. The stage knows the hero,
// and ten common variables start at 0. TearDown restores the saved list.
class Conditions : public testing::Test {
 protected:
  TestStage stage;
  TestActor hero;
  TestActor actor;
  std::vector<std::int32_t> savedVariables = g_SaveData.m_vVariables;
  void SetUp() override {
    hero.SetUp(CharaBuilder().Hero(), 2, 5, 1);
    actor.SetUp(CharaBuilder(), 5, 5, 2);
    actor.m_nControl = 1;
    stage.m_pHero = &hero;
    stage.m_pCurActor = &actor;
    g_SaveData.m_vVariables.assign(10, 0);
  }
  void TearDown() override { g_SaveData.m_vVariables = savedVariables; }
  // EvalCondition's result as a bool, with the actor evaluating.
  bool Holds(const cEdCondition& condition) { return EvalCondition(condition, &actor) != 0; }
};

// Each variable kind reads its own vector and compares with the value.
TEST_F(Conditions, VariableKindsCompareTheirVariableWithTheValue) {
  // Index 3 holds 7, 8 and 9 in the common, stage and actor vectors, so reading the wrong vector
  // would miss the value.
  g_SaveData.m_vVariables[3] = 7;
  stage.m_vStageVar[3] = 8;
  actor.m_vVars[3] = 9;
  const int kinds[] = {COND_COMMON_VAR, COND_STAGE_VAR, COND_CHARA_VAR};
  for (int i = 0; i < 3; ++i) {
    const int value = 7 + i;
    EXPECT_TRUE(Holds(ConditionBuilder(kinds[i]).Var(3).Op(CMP_EQ).Value(value)));
    EXPECT_FALSE(Holds(ConditionBuilder(kinds[i]).Var(3).Op(CMP_GT).Value(value)));
    EXPECT_TRUE(Holds(ConditionBuilder(kinds[i]).Var(3).Op(CMP_LT).Value(value + 1)));
    EXPECT_FALSE(Holds(ConditionBuilder(kinds[i]).Var(3).Op(6).Value(value)));
  }
  EXPECT_FALSE(Holds(ConditionBuilder(COND_NONE)));
  // Kind 8 is no known kind and fails even with !=.
  EXPECT_FALSE(Holds(ConditionBuilder(8).Op(CMP_NE)));
}

// A status condition with a random operand draws once each time it is
// evaluated: the number of draws shows which conditions a list evaluated.
TEST_F(Conditions, ListModesStopAtTheirDecidingCondition) {
  const cEdCondition yes = ConditionBuilder(COND_STAGE_VAR).Var(1).Op(CMP_EQ).Value(0);
  const cEdCondition no = ConditionBuilder(COND_STAGE_VAR).Var(1).Op(CMP_NE).Value(0);
  // Random operands from 0 to 0 keep the answer fixed while each evaluation still draws once.
  const cEdCondition drawing = ConditionBuilder(COND_STATUS).LeftVariable(1, 1).Op(CMP_GE).RandomOperand(0, 0);
  struct Case {
    std::vector<cEdCondition> list;
    int nMode;
    int expected;
    int nDraws;
  };
  // Mode 0 needs all conditions and stops at the first that fails. Mode 1 needs one and stops at
  // the first that holds. An empty list holds in mode 0 and fails in mode 1. Mode 2 fails here
  // without evaluating anything.
  const Case cases[] = {
      {{}, 0, 1, 0},         {{}, 1, 0, 0},           {{yes, drawing}, 0, 1, 1}, {{no, drawing}, 0, 0, 0},
      {{yes, drawing}, 1, 1, 0}, {{no, drawing}, 1, 1, 1}, {{no, no}, 1, 0, 0},  {{yes, drawing}, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SeedRandom(5);
    int draws = 0;
    EXPECT_EQ(EvalConditionList(c.list, c.nMode, &actor), c.expected);
    // Counts draws by replaying the generator step, state x 214013 + 2531011, from seed 5 until it
    // reaches the current state.
    for (unsigned state = 5; state != RandomState(); state = state * 214013u + 2531011u) ++draws;
    EXPECT_EQ(draws, c.nDraws) << c.list.size() << " conditions, mode " << c.nMode;
  }
}

// Here the test stage answers with m_nConditionAnswer and counts evaluations, so the list's
// content does not matter.
TEST_F(Conditions, FlowConditionsHeldOnceStayMetWithTheOnceOption) {
  cEdFlow flow = FlowBuilder(TRIGGER_ALWAYS);
  cFlowInstance instance;
  instance.m_pFlow = &flow;
  EXPECT_EQ(CheckFlowCondition(instance, &actor), 1);  // no conditions: not evaluated
  EXPECT_EQ(stage.m_nConditionEvaluations, 0);
  flow.m_vCondition.resize(1);
  stage.m_nConditionAnswer = 0;
  EXPECT_EQ(CheckFlowCondition(instance, &actor), 0);
  stage.m_nConditionAnswer = 1;
  EXPECT_EQ(CheckFlowCondition(instance, &actor), 1);
  EXPECT_EQ(instance.m_bConditionsMet, 1);
  stage.m_nConditionAnswer = 0;
  // Without the once option, a failing answer fails even though m_bConditionsMet was set.
  EXPECT_EQ(CheckFlowCondition(instance, &actor), 0);
  flow.m_bConditionOnce = 1;
  const int evaluations = stage.m_nConditionEvaluations;
  // With the once option the flag alone passes, and nothing is evaluated.
  EXPECT_EQ(CheckFlowCondition(instance, &actor), 1);
  EXPECT_EQ(stage.m_nConditionEvaluations, evaluations);
}

// Through the stage's service applying the rules: a flow whose conditions
// held once still passes after they stopped holding, with the once option.
TEST_F(Conditions, FlowConditionsMetOnceOutlastTheirVariables) {
  // Now the stage evaluates the real conditions instead of a fixed answer.
  stage.m_bApplyConditionRules = true;
  cEdFlow flow = FlowBuilder(TRIGGER_ALWAYS);
  // Actor variable 1 stays 0 throughout, so only stage variable 5 decides in mode 0.
  flow.m_vCondition = {ConditionBuilder(COND_STAGE_VAR).Var(5).Op(CMP_GE).Value(3),
                       ConditionBuilder(COND_CHARA_VAR).Var(1).Op(CMP_EQ).Value(0)};
  cFlowInstance once;
  once.m_pFlow = &flow;
  flow.m_bConditionOnce = 1;
  std::vector<int> results;
  for (int value : {2, 3, 0}) {
    stage.m_vStageVar[5] = value;
    results.push_back(CheckFlowCondition(once, &actor));
  }
  // A value of 2 fails. A value of 3 passes and sets the flag, so 0 still passes.
  EXPECT_EQ(results, (std::vector<int>{0, 1, 1}));
  flow.m_bConditionOnce = 0;
  // Without the once option the list is evaluated again and 0 >= 3 fails. Mode 1 passes on the
  // actor variable alone.
  EXPECT_EQ(CheckFlowCondition(once, &actor), 0);
  flow.m_nConditionMode = 1;  // one holding is enough
  EXPECT_EQ(CheckFlowCondition(once, &actor), 1);
  flow.m_nConditionMode = 2;
  EXPECT_EQ(CheckFlowCondition(once, &actor), 0);
}

TEST_F(Conditions, BlocksAppearForTheHeroByTheRules) {
  stage.m_bApplyConditionRules = true;
  cEdBlock block = TestStage::Solid();
  block.m_vCondition = {ConditionBuilder(COND_CHARA_VAR).Var(2).Op(CMP_EQ).Value(1)};
  stage.PutBlock(3, 3, block);
  cMapCell& cell = stage.MapCell(13, 13);
  // A block's condition on an actor variable reads the hero's variables, not those of the
  // evaluating actor.
  actor.m_vVars[2] = 1;  // only the hero's variables count
  EXPECT_EQ(stage.CheckBlockCondition(cell), 0);
  hero.m_vVars[2] = 1;
  EXPECT_EQ(stage.CheckBlockCondition(cell), 1);
  EXPECT_EQ(cell.m_bAppeared, 1);
}

TEST_F(Conditions, StatusTwoComparesDefinitionBytesWithTheIndex) {
  actor.m_Chara.m_nFlying = 2;
  actor.m_Chara.m_nScale = 200;  // a signed byte: -56
  actor.m_Chara.m_bTransparent = 1;
  struct Case {
    int nTarget, nStatus, nOp, nIndex;
    bool bHolds;
  };
  // Scale 200 reads as -56, which is below 0. Status 7 is unknown and no target is set yet, so
  // both of those cases fail.
  const Case cases[] = {
      {0, STATUS2_FLYING, CMP_EQ, 2, true},      {0, STATUS2_FLYING, CMP_GT, 2, false},
      {0, STATUS2_TRANSPARENT, CMP_EQ, 1, true}, {0, STATUS2_SCALE, CMP_LT, 0, true},
      {0, STATUS2_FIXED_FACING, CMP_EQ, 1, true}, {0, STATUS2_VANISH, CMP_EQ, 0, false},
      {0, 7, CMP_EQ, 0, false},                  {1, STATUS2_FLYING, CMP_EQ, 2, false},  // no target
  };
  for (const Case& c : cases) {
    cEdCondition condition = ConditionBuilder(COND_STATUS2).Status(c.nTarget, c.nStatus).Op(c.nOp).Var(c.nIndex);
    // Status-two conditions compare against the index set by Var, so the value 99 must not change
    // the answer.
    condition.m_nValue = 99;  // not the operand
    EXPECT_EQ(Holds(condition), c.bHolds) << c.nTarget << " " << c.nStatus;
  }
  actor.SetTarget(&hero);
  EXPECT_TRUE(Holds(ConditionBuilder(COND_STATUS2).Status(1, STATUS2_FLYING).Op(CMP_EQ).Var(0)));
}

TEST_F(Conditions, StatusTwoOfTheSystemComparesTheAutoScrollSwitches) {
  g_LoadedStage.m_bAutoScrollX = 1;
  g_LoadedStage.m_bAutoScrollY = 0;
  // Target 2 is the system: status 0 and 1 compare the X and Y auto-scroll switches, 1 and 0, with
  // the index. The value is not used, and status 2 fails.
  EXPECT_TRUE(Holds(ConditionBuilder(COND_STATUS2).Status(2, 0).Op(CMP_EQ).Var(1).Value(0)));
  EXPECT_FALSE(Holds(ConditionBuilder(COND_STATUS2).Status(2, 1).Op(CMP_EQ).Var(1).Value(0)));
  EXPECT_FALSE(Holds(ConditionBuilder(COND_STATUS2).Status(2, 2).Op(CMP_EQ).Var(0)));
}

TEST_F(Conditions, StatusThreeTestsFactsInvertedOnlyByNotEqual) {
  actor.m_nFacing = 1;
  auto holds = [this](int nStatus, int nOp) {
    return Holds(ConditionBuilder(COND_STATUS3).Status(0, nStatus).Op(nOp));
  };
  EXPECT_FALSE(holds(STATUS3_FACING_LEFT, CMP_EQ));
  EXPECT_TRUE(holds(STATUS3_FACING_LEFT, CMP_NE));
  EXPECT_TRUE(holds(STATUS3_FACING_RIGHT, CMP_GT));  // other operators take the fact as it is
  // Status 9 is no known fact: == fails, and != inverts that, so it holds.
  EXPECT_FALSE(holds(9, CMP_EQ));
  EXPECT_TRUE(holds(9, CMP_NE));

  actor.m_bFalling = 0;
  actor.m_bJumping = 0;
  // Not falling and not jumping counts as on a block, and so does standing on a character; a
  // definition that flies never does.
  EXPECT_TRUE(holds(STATUS3_ON_BLOCK, CMP_EQ));
  actor.m_bJumping = 1;
  EXPECT_FALSE(holds(STATUS3_ON_BLOCK, CMP_EQ));
  actor.m_bOnCharacter = 1;
  EXPECT_TRUE(holds(STATUS3_ON_BLOCK, CMP_EQ));
  actor.m_Chara.m_nFlying = 1;
  EXPECT_FALSE(holds(STATUS3_ON_BLOCK, CMP_EQ));

  actor.m_bOnScreen = 0;  // a computer-controlled actor reads its flag
  EXPECT_FALSE(holds(STATUS3_ON_SCREEN, CMP_EQ));
  actor.m_bOnScreen = 1;
  EXPECT_TRUE(holds(STATUS3_ON_SCREEN, CMP_EQ));

  // Without a target even != fails; with the hero, facing 0, as target, the hero's facing is
  // tested.
  EXPECT_FALSE(Holds(ConditionBuilder(COND_STATUS3).Status(1, STATUS3_FACING_LEFT).Op(CMP_NE)));  // no target
  hero.m_nFacing = 0;
  actor.SetTarget(&hero);
  EXPECT_TRUE(Holds(ConditionBuilder(COND_STATUS3).Status(1, STATUS3_FACING_LEFT).Op(CMP_EQ)));
}

// The hero's box is three cells (96 pixels) left of the actor's, both
// 32 x 32, or three cells below it; d is the value in half-blocks of 16.
struct DistanceCase {
  int nMode;
  int nFacing;
  // Moves the hero three cells below the actor instead of to its left.
  bool bHeroBelow;
  int nValue;
  // Whether == holds; != must give the opposite.
  bool bNear;
};

class DistanceConditions : public Conditions, public testing::WithParamInterface<DistanceCase> {};

TEST_P(DistanceConditions, TestTheHeroAgainstTheActorsExtendedSpan) {
  const DistanceCase& c = GetParam();
  if (c.bHeroBelow) hero.PlaceAtTile(5, 8);
  // Refreshes the hero's box after a possible move, because the distance is measured against it.
  hero.UpdateScreenRect();
  actor.m_nFacing = c.nFacing;
  const cEdCondition near = ConditionBuilder(COND_DISTANCE).DistanceMode(c.nMode).Value(c.nValue).Op(CMP_EQ);
  EXPECT_EQ(Holds(near), c.bNear);
  cEdCondition far = near;
  far.m_nOperator = CMP_NE;
  EXPECT_EQ(Holds(far), !c.bNear);
  far.m_nOperator = CMP_GE;
  // >= never holds for a distance, near or not.
  EXPECT_FALSE(Holds(far));
}

// The gap between the boxes is 64 pixels, so d = 4 (64) fails and d = 5 (80) holds, left or below.
// Mode 1 fails for facing 1 with the hero behind; mode 2 holds there. Mode 3 holds at 0 in the
// same row. Mode 6 needs 6.
INSTANTIATE_TEST_SUITE_P(
    Modes, DistanceConditions,
    testing::Values(DistanceCase{0, 1, false, 4, false}, DistanceCase{0, 1, false, 5, true},
                    DistanceCase{1, 1, false, 9, false},  // in front: the hero is behind
                    DistanceCase{1, 0, false, 5, true}, DistanceCase{1, 0, false, 4, false},
                    DistanceCase{2, 1, false, 5, true}, DistanceCase{2, 0, false, 9, false},
                    DistanceCase{3, 1, false, 0, true},  // same row: the box itself
                    DistanceCase{3, 1, true, 3, false}, DistanceCase{3, 1, true, 4, true},
                    DistanceCase{4, 1, true, 4, true},   // facing right looks below
                    DistanceCase{4, 0, true, 9, false}, DistanceCase{5, 0, true, 4, true},
                    DistanceCase{6, 1, false, 5, false}, DistanceCase{6, 1, false, 6, true},
                    // The distance in pixels wraps: 16 (2^28 + 5) is 80, 16 x 2^27 is INT_MIN
                    // (the band's far end, centre - INT_MIN, wraps to centre - 2^31) and
                    // 16 INT_MAX is -16.
                    DistanceCase{0, 1, false, (1 << 28) + 5, true}, DistanceCase{0, 1, false, (1 << 28) + 4, false},
                    DistanceCase{1, 0, false, 1 << 27, true}, DistanceCase{2, 1, false, 1 << 27, true},
                    DistanceCase{6, 1, false, INT_MAX, false}));

// Mode 7 is no mode, and without a hero no mode applies; either way both == and != fail.
TEST_F(Conditions, DistanceWithoutAModeOrAHeroNeverHolds) {
  for (int nOp : {CMP_EQ, CMP_NE}) {
    EXPECT_FALSE(Holds(ConditionBuilder(COND_DISTANCE).DistanceMode(7).Value(99).Op(nOp)));
    stage.m_pHero = nullptr;
    EXPECT_FALSE(Holds(ConditionBuilder(COND_DISTANCE).DistanceMode(0).Value(99).Op(nOp)));
    stage.m_pHero = &hero;
  }
}

}  // namespace
