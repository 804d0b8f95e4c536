/*
 * Tests of the expression evaluator. ExprWorld builds a stage with a hero and a running actor
 * aimed at another actor, with known common and stage variables, a fixed random seed and no close
 * requests, and it restores the save data when destroyed. RunCases gives each Case a fresh world,
 * runs its optional prepare hook and evaluates the text. It then compares the result, the error
 * flag, the message box texts and any after-checks. Other tests drive RunCodeText, which adds
 * gauges, error handling and a buffer limit on top of the evaluator.
 */
#include "game/expressions/expression.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/close_request.h"
#include "base/random.h"
#include "model/user/save_data.h"
#include "support/definition_builders.h"
#include "support/scoped_message_boxes.h"
#include "support/test_actor.h"
#include "support/test_stage.h"

namespace {

// A running stage with a hero, the running actor (aiming at another
// character) and known variables; the progress is put back afterwards.
struct ExprWorld {
  TestStage stage;
  TestActor hero;
  TestActor actor;
  TestActor other;
  ScopedMessageBoxes boxes;
  // Members are initialised before the constructor body runs, so this copies the save data before
  // any change; the destructor writes it back, and each world leaves the global progress as it
  // found it.
  cSaveData saved = g_SaveData;

  ExprWorld() {
    stage.m_pHero = &hero;
    hero.SetUp(CharaBuilder().Hero().Hp(30), 2, 5, 1);
    actor.SetUp(CharaBuilder().Hp(100).Sp(50), 5, 5, 2);
    other.SetUp(CharaBuilder().Hp(40), 8, 5, 3);
    // Aiming the actor at other is what lets "tg." words reach other, whose hp starts at 40.
    actor.SetTarget(&other);
    // The values set below are the ones the expected results are built on; an untouched C1 of 10
    // or C2 of 9 shows an assignment did not run.
    g_SaveData.m_vVariables.assign(COMMON_VARIABLE_COUNT, 0);
    C(1) = 10;
    C(2) = 9;
    S(0) = 33;
    g_SaveData.m_nLives = 3;
    g_SaveData.m_nScore = 500;
    stage.m_nTimeLeft = 120;
    // With seed 1 the first draw is 41, so a single rand(5, 1) yields 41 % 5 + 1 = 2.
    SeedRandom(1);
    // Cases count close requests from zero, so requests left by an earlier world must not be
    // counted.
    ResetCloseRequests();
  }
  ~ExprWorld() { g_SaveData = saved; }

  // Static because it touches only the global save data, so checks that ignore their world, such
  // as kC1, can use it.
  static std::int32_t& C(int i) { return g_SaveData.m_vVariables[static_cast<std::size_t>(i)]; }
  std::int32_t& S(int i) { return stage.m_vStageVar[static_cast<std::size_t>(i)]; }

  // EvalExpression as RunCodeText starts it, without the gauges.
  int Eval(const std::string& text) {
    // Each case's error check must see only its own text, as RunCodeText clears the flag for each
    // text.
    g_bExprError = 0;
    // The actor is the running actor, so bare words and "my." refer to it and "tg." to other.
    return EvalExpression(text, &actor);
  }
  // Only the texts, in the order shown, so a case can compare a plain list; captions are checked
  // separately.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes.Shown()) texts.push_back(box.text);
    return texts;
  }
};

using Check = std::function<int(ExprWorld&)>;

struct Case {
  // A pointer rather than a string: the precedence test keeps its texts in a vector reserved up
  // front, so these pointers stay valid.
  const char* text;
  int result;
  // The value g_bExprError must have afterwards, 0 or 1.
  int error;
  std::vector<std::string> boxes;
  // Each check is read after Eval and compared with its number.
  std::vector<std::pair<Check, int>> after;  // values afterwards
  // Runs on the fresh world before Eval to set up state a case needs, such as clearing the target.
  std::function<void(ExprWorld&)> prepare = nullptr;
};

// C1 and C2 start at 10 and 9, so these show which assignments ran.
const Check kC1 = [](ExprWorld&) { return ExprWorld::C(1); };
const Check kC2 = [](ExprWorld&) { return ExprWorld::C(2); };
// The running actor's hp starts at 100, other's at 40.
const Check kHp = [](ExprWorld& w) { return w.actor.m_nHp; };
const Check kOtherHp = [](ExprWorld& w) { return w.other.m_nHp; };

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh world for each case, so globals, the seed and close requests start alike.
    ExprWorld world;
    if (c.prepare) c.prepare(world);
    EXPECT_EQ(world.Eval(c.text), c.result);
    EXPECT_EQ(g_bExprError, c.error);
    EXPECT_EQ(world.BoxTexts(), c.boxes);
    for (const auto& [check, value] : c.after) EXPECT_EQ(check(world), value);
  }
}

// Division and remainder truncate toward zero: -7 / 2 is -3 and -7 % 2 is -1. A common variable
// stores at most ±999999, and the assignment yields the stored value. "C1=5" without blanks is
// read as C1 and yields 10. rand needs exactly two arguments; otherwise the error box shows.
TEST(Expression, ExamplesOfTheLanguage) {
  // With hp 0, "mhp = 50" leaves hp at 1. With unlimited lives, "life = 5" keeps UNLIMITED_LIVES
  // and yields 999999, while a bare "life" yields 0. Without a target, "tg.hp" sets the error flag
  // but shows no box.
  RunCases({
      {"1 + 2 * 3", 7, 0, {}, {}},
      {"8 / 2 / 2", 2, 0, {}, {}},
      {"7 % 3", 1, 0, {}, {}},
      {"-7 / 2", -3, 0, {}, {}},
      {"-7 % 2", -1, 0, {}, {}},
      {"C1 = C1 + 1", 11, 0, {}, {{kC1, 11}}},
      {"C1 = 1 C2 = 2", 2, 0, {}, {{kC1, 1}, {kC2, 2}}},
      {"C1 = 1000000", 999999, 0, {}, {{kC1, 999999}}},
      {"C1 = -1000000", -999999, 0, {}, {{kC1, -999999}}},
      {"my.cid = 150", 99, 0, {}, {{[](ExprWorld& w) { return int{w.actor.m_Chara.m_nCharaId}; }, 99}}},
      {"C1 = (2 + 3) * 4", 20, 0, {}, {{kC1, 20}}},
      {"C1 = rand(5, 1)", 2, 0, {}, {{kC1, 2}}},  // seed 1 draws 41: 41 % 5 + 1
      {"rand(1)", 0, 1, {"関数 rand の引数が不正です！"}, {}},
      {"rand(1, 2, 3)", 0, 1, {"関数 rand の引数が不正です！"}, {}},
      {"tg.hp = 0", 0, 1, {}, {{kOtherHp, 40}}, [](ExprWorld& w) { w.actor.SetTarget(nullptr); }},
      {"C1=5", 10, 0, {}, {{kC1, 10}}},
      {"mhp = 50", 50, 0, {}, {{kHp, 1}}, [](ExprWorld& w) { w.actor.m_nHp = 0; }},
      {"mhp = 50", 50, 0, {}, {{kHp, 50}}},
      {"life = 5", 999999, 0, {}, {{[](ExprWorld&) { return g_SaveData.m_nLives; }, UNLIMITED_LIVES}},
       [](ExprWorld&) { g_SaveData.m_nLives = UNLIMITED_LIVES; }},
      {"life", 0, 0, {}, {}, [](ExprWorld&) { g_SaveData.m_nLives = UNLIMITED_LIVES; }},
      {"5 / (3 - 3)", 0, 1, {"0除算が行われました！(5 / 0)"}, {}},
      {"5 % 0", 0, 1, {"0除算が行われました！(5 % 0)"}, {}},
  });
}

// Every pair of arithmetic operators in both orders: "*", "/" and "%" bind
// tighter than "+" and "-"; operators that bind alike group from the left.
// "=" binds last, after any of them on either side.
TEST(Expression, PrecedenceOfEveryPairOfOperators) {
  // Level 0 binds tighter than level 1; apply computes the expected value in C++.
  struct Operator {
    const char* text;
    int level;
    int (*apply)(int, int);
  };
  const Operator operators[] = {{"+", 1, [](int a, int b) { return a + b; }},
                                {"-", 1, [](int a, int b) { return a - b; }},
                                {"*", 0, [](int a, int b) { return a * b; }},
                                {"/", 0, [](int a, int b) { return a / b; }},
                                {"%", 0, [](int a, int b) { return a % b; }}};
  // With 23, 7 and 3 each grouping of a pair gives a different value. 23 - 7 * 3 is 2 but (23 - 7)
  // * 3 is 48. 23 / 7 % 3 is 0 grouped from the left but 23 grouped from the right.
  constexpr int a = 23, b = 7, c = 3;  // c = 2 would let "23 % 7 % c" group either way
  std::vector<Case> cases;
  std::vector<std::string> texts;
  // 50 texts: reserving them all keeps push_back from reallocating, which would leave the c_str
  // pointers stored in cases dangling.
  texts.reserve(2 * std::size(operators) * std::size(operators));
  for (const Operator& first : operators) {
    for (const Operator& second : operators) {
      // Operators of the same level, or a tighter first one, group from the left; otherwise the
      // second binds first, so 23 + 7 * 3 is 23 + 21 = 44.
      const int result = first.level <= second.level ? second.apply(first.apply(a, b), c)
                                                     : first.apply(a, second.apply(b, c));
      texts.push_back(std::to_string(a) + " " + first.text + " " + std::to_string(b) + " " + second.text + " " +
                      std::to_string(c));
      cases.push_back({texts.back().c_str(), result, 0, {}, {}});
      texts.push_back(std::string("C1 = ") + std::to_string(a) + " " + first.text + " " + std::to_string(b) + " " +
                      second.text + " " + std::to_string(c));
      // The same text behind "C1 = " must yield and store the same value, which shows "=" binds
      // after both operators.
      cases.push_back({texts.back().c_str(), result, 0, {}, {{kC1, result}}});
    }
  }
  RunCases(cases);
}

TEST(Expression, Traps) {
  // "C1 = C2 = 3" groups as (C1 = C2) = 3: C1 takes 9 and the 3 is lost. "C1 = 5 C2 = C1" gives C2
  // 10 because C1 was read before the first assignment. "2*3" yields 2. "rand (1, 6)" calls no
  // rand and leaves the random state at its seed. Each failing group shows its own box.
  RunCases({
      // Variables are read before any operator runs.
      {"C1 = 5 C2 = C1", 10, 0, {}, {{kC1, 5}, {kC2, 10}}},
      {"mhp = 200 hp = 150", 100, 0, {}, {{kHp, 100}}},
      // "=" groups from the left; an assignment to a result writes nothing.
      {"C1 = C2 = 3", 9, 0, {}, {{kC1, 9}, {kC2, 9}}},
      {"5 = 3", 5, 0, {}, {}},
      // Operators need blanks; a group must start a word.
      {"2*3", 2, 0, {}, {}},
      {"2*(3)", 2, 0, {}, {}},
      {"-(3)", 0, 0, {}, {}},
      {"(1)(2)", 1, 0, {}, {}},
      {"x(3", 0, 1, {"\")\"が見つかりません！"}, {}},
      {"(1 + 2", 0, 1, {"\")\"が見つかりません！"}, {}},
      // rand must touch its "(": otherwise the group reads "1," and 6.
      {"rand (1, 6)", 6, 0, {}, {{[](ExprWorld&) { return static_cast<int>(RandomState()); }, 1}}},
      {"C1 = rand(,1,5)", 2, 0, {}, {{kC1, 2}}},
      {"rand((1 + 1), 2)", 2, 0, {}, {}},
      // An error inside a group leaves 0 there and the text goes on.
      {"C1 = (5 / 0) C2 = 4", 4, 1, {"0除算が行われました！(5 / 0)"}, {{kC1, 0}, {kC2, 4}}},
      {"(1 / 0) + (2 / 0)", 0, 1, {"0除算が行われました！(1 / 0)", "0除算が行われました！(2 / 0)"}, {}},
      // Object prefixes.
      {"tg.C1 = 3", 0, 1, {}, {{kC1, 10}}, [](ExprWorld& w) { w.actor.SetTarget(nullptr); }},
      {"tg.hp = 0", 0, 0, {}, {{kOtherHp, 0}, {[](ExprWorld& w) { return w.stage.m_bCheckDeaths; }, 1}}},
      {"hp = 0", 0, 0, {}, {{kHp, 0}, {[](ExprWorld& w) { return w.stage.m_bCheckDeaths; }, 0}}},
      {"1.5", 0, 1, {"オブジェクト \"1.\" が認識できません！"}, {}},
      {"my.hp = 1.5", 5, 0, {}, {{kHp, 5}}},
      {"my.tg.hp = 7", 7, 0, {}, {{kOtherHp, 7}}},
      {"pl.hp = 7", 7, 0, {}, {{[](ExprWorld& w) { return w.hero.m_nHp; }, 7}}},
      {"sys.hp = 7", 0, 1, {}, {{kHp, 100}}},
      {"sys.time", 120, 0, {}, {}},
      // Any word starting with C or S is a variable.
      {"Score", 33, 0, {}, {}},
      {"C", 0, 0, {}, {}},
      // An operator without an operand, one used as an operand.
      {"+ 1", 0, 1, {}, {}},
      {"C1 = 1 +", 0, 1, {}, {{kC1, 10}}},
      {"1 + * 2", 0, 0, {}, {}},
      {"1 + 2 5", 3, 0, {}, {}},
      {"", 0, 0, {}, {}},
      // Every blank separates words, also in texts of several lines.
      {"C1 = 1\r\nC2 =\t2", 2, 0, {}, {{kC1, 1}, {kC2, 2}}},
  });
}

// Each text fails on its variable index: the error flag is set and exactly one close request is
// made instead of a message box.
TEST(Expression, BadVariableIndexIsReportedAndStops) {
  // An index past int stops at its end, either way: 2^32 + 5 and 5 - 2^32
  // are no index 5.
  for (const char* text : {"C-1 = 5", "C256 = 5", "S100", "C1 = 7 C99999999999 = 5", "C4294967301 = 5",
                           "C-4294967291 = 5", "S4294967301", "S-4294967291"}) {
    SCOPED_TRACE(text);
    ExprWorld world;
    EXPECT_EQ(world.Eval(text), 0);
    EXPECT_EQ(g_bExprError, 1);
    EXPECT_EQ(CloseRequestCount(), 1);
    EXPECT_TRUE(world.boxes.Shown().empty());
    EXPECT_EQ(ExprWorld::C(0), 0);
    EXPECT_EQ(ExprWorld::C(1), 10);  // nothing runs once a word fails
  }
}

// Operators wrap in 32 bits: 2147483647 + 1 gives INT_MIN and 65536 * 65536 gives 0. A number too
// wide for int reads as INT_MAX or INT_MIN. 2147483647 * 2 wraps to -2, which is inside ±999999,
// so C1 stores it unchanged.
TEST(Expression, ArithmeticWrapsAndNumbersSaturate) {
  RunCases({
      {"2147483647 + 1", INT_MIN, 0, {}, {}},
      {"-2147483648 - 1", INT_MAX, 0, {}, {}},
      {"65536 * 65536", 0, 0, {}, {}},
      {"-2147483648 / -1", INT_MIN, 0, {}, {}},
      {"-2147483648 % -1", 0, 0, {}, {}},
      {"2147483647", INT_MAX, 0, {}, {}},
      {"2147483648", INT_MAX, 0, {}, {}},
      {"-2147483648 + 0", INT_MIN, 0, {}, {}},
      {"-2147483649 + 0", INT_MIN, 0, {}, {}},
      {"99999999999999999999", INT_MAX, 0, {}, {}},
      {"-99999999999999999999 + 0", INT_MIN, 0, {}, {}},
      {"C1 = 2147483647 * 2", -2, 0, {}, {{kC1, -2}}},
  });
}

TEST(Expression, VariablesStoreWithTheirWidthsAndRanges) {
  // Builds a check that reads one field of the actor's definition through a pointer to member,
  // widened to int.
  const auto chara = [](auto member) {
    return [member](ExprWorld& w) { return static_cast<int>(w.actor.m_Chara.*member); };
  };
  // Each store clamps to its own range: hp to 0..100 (the max hp), mark to 119, imp to -20, impd
  // to 20, stop to 200, time to 999, life to 99. def floors at 0 while power keeps -3. With sp 0,
  // "msp = 20" leaves sp at 1, and "mhp = 0" stores 1.
  RunCases({
      {"v3 = 12", 12, 0, {}, {{[](ExprWorld& w) { return w.actor.m_vVars[3]; }, 12}}},
      {"v8 = -5000000", -999999, 0, {}, {{[](ExprWorld& w) { return w.actor.m_vVars[8]; }, -999999}}},
      {"hp = 500", 100, 0, {}, {{kHp, 100}}},
      {"hp = -5", 0, 0, {}, {{kHp, 0}}},
      {"sp = 500", 50, 0, {}, {}},
      {"msp = 20", 20, 0, {}, {{[](ExprWorld& w) { return w.actor.m_nSp; }, 1}},
       [](ExprWorld& w) { w.actor.m_nSp = 0; }},
      {"msp = 20", 20, 0, {}, {{[](ExprWorld& w) { return w.actor.m_nSp; }, 20}}},
      {"mhp = 0", 1, 0, {}, {{chara(&cEdChara::m_nMaxHP), 1}}},
      {"z = -3", 0, 0, {}, {{chara(&cEdChara::m_nLayer), 0}}},
      {"mark = 500", 119, 0, {}, {{chara(&cEdChara::m_nOverlayCell), 119}}},
      {"imp = -50", -20, 0, {}, {{chara(&cEdChara::m_nImpact), -20}}},
      {"imp", -7, 0, {}, {}, [](ExprWorld& w) { w.actor.m_Chara.m_nImpact = -7; }},
      {"impd = 300", 20, 0, {}, {{chara(&cEdChara::m_nImpactResist), 20}}},
      {"stop = 1000", 200, 0, {}, {{chara(&cEdChara::m_nStop), 200}}},
      {"power = -3", -3, 0, {}, {{chara(&cEdChara::m_nPower), -3}}},
      {"def = -3", 0, 0, {}, {{chara(&cEdChara::m_nDefense), 0}}},
      {"getsc = 1234567", 999999, 0, {}, {{chara(&cEdChara::m_nScore), 999999}}},
      {"time = 5000", 999, 0, {}, {{[](ExprWorld& w) { return w.stage.m_nTimeLeft; }, 999}}},
      {"score = -5", 0, 0, {}, {{[](ExprWorld&) { return g_SaveData.m_nScore; }, 0}}},
      {"score = score + 25", 525, 0, {}, {}},
      {"life = 150", 99, 0, {}, {{[](ExprWorld&) { return g_SaveData.m_nLives; }, 99}}},
      {"S0 = S0 * 2", 66, 0, {}, {{[](ExprWorld& w) { return w.S(0); }, 66}}},
  });
}

TEST(Expression, SightOfTheHeroRebuildsTheMask) {
  ExprWorld world;
  world.Eval("pl.sight = 3");
  EXPECT_EQ(world.hero.m_Chara.m_nSight, 3);
  // Sight 3 becomes 48 in the hero's working field, 16 for each unit, and the stage rebuilds its
  // sight mask once.
  EXPECT_EQ(world.hero.m_nSight, 48);
  EXPECT_EQ(world.stage.m_vCalls, std::vector<std::string>{"RebuildSightMask"});

  const int sightBefore = world.actor.m_nSight;
  // 99 clamps to 40; for an actor that is not the hero only the definition changes and no rebuild
  // is requested.
  EXPECT_EQ(world.Eval("sight = 99"), 40);
  EXPECT_EQ(world.actor.m_Chara.m_nSight, 40);
  EXPECT_EQ(world.actor.m_nSight, sightBefore);  // not the hero's: no sight change
  EXPECT_EQ(world.stage.m_vCalls.size(), 1u);
}

TEST(Expression, ScrollSpeedsSetTheAutoScroll) {
  ExprWorld world;
  g_LoadedStage.m_bAutoScrollX = 1;
  g_LoadedStage.m_bAutoScrollY = 0;
  // The result is the last assignment's value. scrlx clamps 1000 to 480 and scrly keeps -30. Only
  // the X scroll, whose switch is on, becomes auto with speed 480 x 0.1 / sub-steps. The Y scroll
  // stays off at speed 0 although its stored speed changes.
  EXPECT_EQ(world.Eval("scrlx = 1000 scrly = -30"), -30);
  EXPECT_EQ(g_LoadedStage.m_nAutoScrollSpeedX, 480);
  EXPECT_EQ(g_LoadedStage.m_nAutoScrollSpeedY, -30);
  EXPECT_EQ(world.stage.m_ScrollX.m_bAuto, 1);
  EXPECT_DOUBLE_EQ(world.stage.m_ScrollX.m_dSpeed, 480 * 0.1 / g_LoadedStage.m_dSubSteps);
  EXPECT_EQ(world.stage.m_ScrollY.m_bAuto, 0);
  EXPECT_EQ(world.stage.m_ScrollY.m_dSpeed, 0);
}

TEST(Expression, RandWithAFixedSeedGivesFixedValues) {
  ExprWorld world;
  SeedRandom(1);  // draws 41, 18467, 6334, 26500, 19169, 15724
  std::vector<int> values;
  for (const char* text : {"rand(1, 6)", "rand(6, 1)", "rand(1, 6)", "rand(-3, 3)", "rand(5, 5)", "rand(0, 99)"}) {
    values.push_back(world.Eval(text));
  }
  // Each value is low + draw % (high - low + 1), with the arguments in either order: rand(6, 1)
  // gives 18467 % 6 + 1 = 6, rand(-3, 3) gives -3 + 26500 % 7 = 2, and rand(0, 99) gives 15724 %
  // 100 = 24.
  EXPECT_EQ(values, (std::vector<int>{6, 6, 5, 2, 5, 24}));

  // The widest range draws once and does not overflow its width.
  SeedRandom(1);
  // The span is 2^32, so the draw 41 is kept whole: INT_MIN + 41.
  EXPECT_EQ(world.Eval("rand(-2147483648, 2147483647)"), INT_MIN + 41);
  EXPECT_EQ(g_bExprError, 0);

  // Every call draws exactly one number, also inside groups and arguments.
  SeedRandom(0);
  // Four plain draws from seed 0 give the state that the text's four rand calls must also reach.
  for (int i = 0; i < 4; ++i) Random();
  const unsigned afterFourDraws = RandomState();
  SeedRandom(0);
  world.Eval("C1 = rand(rand(1, 2), (rand(3, 4))) + rand(0, 0)");
  EXPECT_EQ(RandomState(), afterFourDraws);
}

TEST(Expression, RunCodeTextShowsTheRunningActorsGauges) {
  ExprWorld world;
  // Returns 1 on success. hp falls by 20 to 80 and starts the hp gauge. An sp that ends unchanged
  // starts no gauge, and neither does other's hp.
  EXPECT_EQ(RunCodeText("hp = hp - 20 sp = sp + 0 tg.hp = 1", &world.actor), 1);
  EXPECT_EQ(world.actor.m_nHp, 80);
  EXPECT_EQ(world.actor.m_HpGauge.nTime, 120);
  EXPECT_DOUBLE_EQ(world.actor.m_HpGauge.dChange, -10);  // 20 of 100 on a gauge of 50
  EXPECT_EQ(world.actor.m_SpGauge.nTime, 0);             // unchanged
  EXPECT_EQ(world.other.m_HpGauge.nTime, 0);             // not the running actor

  EXPECT_EQ(RunCodeText("sp = 10", &world.actor), 1);
  EXPECT_EQ(world.actor.m_SpGauge.nTime, 120);
}

TEST(Expression, RunCodeTextFailsAfterAnErrorAndKeepsEarlierChanges) {
  ExprWorld world;
  // The division error makes the text return 0. hp = 5 has already run and stays, but a failed
  // text starts no gauge and shows one box.
  EXPECT_EQ(RunCodeText("(hp = 5) (1 / 0)", &world.actor), 0);
  EXPECT_EQ(world.actor.m_nHp, 5);
  EXPECT_EQ(world.actor.m_HpGauge.nTime, 0);
  ASSERT_EQ(world.boxes.Shown().size(), 1u);
  EXPECT_EQ(world.boxes.Shown()[0].caption, "エラー");

  EXPECT_EQ(RunCodeText("C1 = 3", &world.actor), 1);  // the flag is cleared for each text
  EXPECT_EQ(g_bExprError, 0);
}

TEST(Expression, RunCodeTextReadsUpToTheZeroByteAndTheBuffer) {
  ExprWorld world;
  // The zero byte ends the text, so "C2 = 7" never runs and C2 keeps 9.
  EXPECT_EQ(RunCodeText(std::string("C1 = 5\0 C2 = 7", 14), &world.actor), 1);
  EXPECT_EQ(ExprWorld::C(1), 5);
  EXPECT_EQ(ExprWorld::C(2), 9);

  // 5119 bytes fit: the assignment ending there runs, what follows does not.
  std::string text = "C1 = 6" + std::string(kCodeTextBuffer - 1 - 12, ' ') + "C2 = 8";
  ASSERT_EQ(text.size(), kCodeTextBuffer - 1);
  // The appended " C1 = 1" lies past the buffer and is dropped, so C1 keeps 6.
  EXPECT_EQ(RunCodeText(text + " C1 = 1", &world.actor), 1);
  EXPECT_EQ(ExprWorld::C(1), 6);
  EXPECT_EQ(ExprWorld::C(2), 8);
}

}  // namespace
