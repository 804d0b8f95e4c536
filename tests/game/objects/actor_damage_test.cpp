/*
 * Covers an actor's hit points and skill points: how AddHp and AddSp clamp a change and start a
 * gauge, and how StepGauge then runs that gauge down. It also covers the no-damage times started
 * per attacker, contact and shot damage with the triggers and hit effects they produce, Die with
 * its score, unlinking and end-of-play results, and the choice and flow control of overlay
 * animations. Each test works on a fixture actor with a maximum of 100 HP and 50 SP. Database
 * entries and stage settings are globals, so a test that changes one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/objects/actor.h"
#include "game/objects/shot.h"
#include "model/definitions/flow.h"
#include "model/user/save_data.h"
#include "support/definition_builders.h"
#include "support/test_actor.h"
#include "support/test_stage.h"

namespace {

class ActorDamage : public testing::Test {
 protected:
  TestStage stage;
  TestActor actor;
  // Cell (5, 5); both maxima also set the gauges' scale: 50 pixels stand for the full 100 HP or
  // the full 50 SP.
  void SetUp() override { actor.SetUp(CharaBuilder().Hp(100).Sp(50), 5, 5); }
};

TEST_F(ActorDamage, HealingIsCutToTheMaximumAndShowsTheGain) {
  actor.m_nHp = 90;
  // False means the actor is still alive. Healing from 90 by 30 stops at 100, so the gain shown is
  // 10, not 30. 120 frames is 60 of shrinking and 60 of showing the value alone.
  EXPECT_FALSE(actor.AddHp(30, false, true));
  EXPECT_EQ(actor.m_nHp, 100);
  EXPECT_EQ(actor.m_HpGauge.nTime, 120);
  EXPECT_DOUBLE_EQ(actor.m_HpGauge.dChange, 5);  // a gain of 10 of 100
  EXPECT_EQ(actor.m_HpGauge.nLength, 50);
}

TEST_F(ActorDamage, LethalDamageReturnsDeadWithoutGauge) {
  actor.m_nHp = 90;
  // From 90, a change of -200 stops at 0 and reports death, and no gauge starts.
  EXPECT_TRUE(actor.AddHp(-200, false, true));
  EXPECT_EQ(actor.m_nHp, 0);
  EXPECT_EQ(actor.m_HpGauge.nTime, 0);
}

TEST_F(ActorDamage, InvincibleSettingIgnoresLossesUnlessForced) {
  actor.m_Chara.m_nInvincible = 1;
  // While invincible, a zero change or a loss is dropped and reports alive. Only the forced flag
  // (second argument) lets the loss through.
  EXPECT_FALSE(actor.AddHp(0, false, true));
  EXPECT_FALSE(actor.AddHp(-10, false, true));
  EXPECT_EQ(actor.m_nHp, 100);
  actor.AddHp(-10, true, true);
  EXPECT_EQ(actor.m_nHp, 90);
  actor.m_Chara.m_nInvincible = 0;
  actor.m_nHp = 0;
  // With invincibility off and HP already at 0, even a zero change reports death.
  EXPECT_TRUE(actor.AddHp(0, false, true));
}

// A loss of 20 of 100: value 40, lost part 10 pixels shrinking by 1/6 a
// frame for 60 frames, then 60 frames of the value alone.
TEST_F(ActorDamage, GaugeShrinksItsChangeThenHides) {
  actor.AddHp(-20, false, true);
  // 80 of 100 is 40 of the 50 pixels; the lost 20 is 10 pixels, signed negative for a loss.
  EXPECT_EQ(actor.m_HpGauge.nLength, 40);
  EXPECT_DOUBLE_EQ(actor.m_HpGauge.dChange, -10);
  cActor::StepGauge(actor.m_HpGauge);
  EXPECT_NEAR(actor.m_HpGauge.dChange, -10 + 1.0 / 6, 1e-12);
  for (int i = 1; i < 60; ++i) cActor::StepGauge(actor.m_HpGauge);
  // Each step takes one frame off nTime, so 60 steps leave 60 of the 120.
  EXPECT_EQ(actor.m_HpGauge.nTime, 60);
  EXPECT_NEAR(actor.m_HpGauge.dChange, 0, 1e-9);
  cActor::StepGauge(actor.m_HpGauge);
  // The 61st step leaves the change at exactly zero, not a residue of the 1/6 steps.
  EXPECT_DOUBLE_EQ(actor.m_HpGauge.dChange, 0);
  for (int i = 0; i < 59; ++i) cActor::StepGauge(actor.m_HpGauge);
  EXPECT_EQ(actor.m_HpGauge.nTime, 0);
}

TEST_F(ActorDamage, MaximumOfZeroShowsAnEmptyGauge) {
  actor.m_Chara.m_nMaxSP = 0;
  actor.AddSp(5, true);
  // With a maximum of 0, a gain of 5 is clamped to 0.
  EXPECT_EQ(actor.m_nSp, 0);
  actor.m_Chara.m_nMaxHP = 0;
  actor.m_nHp = 5;
  // With a maximum HP of 0 the gauge shows no length and no change, rather than a ratio over zero.
  actor.ShowHpGauge(-5);
  EXPECT_EQ(actor.m_HpGauge.nLength, 0);
  EXPECT_DOUBLE_EQ(actor.m_HpGauge.dChange, 0);
}

TEST_F(ActorDamage, SpIsClampedAndShown) {
  // The SP gauge is 50 pixels for 50 SP, so a point is a pixel: 45 + 20 clamps to 50, and the gain
  // of 5 shows as 5.
  actor.m_nSp = 45;
  actor.AddSp(20, true);
  EXPECT_EQ(actor.m_nSp, 50);
  EXPECT_DOUBLE_EQ(actor.m_SpGauge.dChange, 5);
  // A loss of 80 from 50 stops at 0.
  actor.AddSp(-80, true);
  EXPECT_EQ(actor.m_nSp, 0);
}

// The hero (player-controlled) takes the stage's player no-damage times,
// a character the character times; each lasts its frames in sub-steps to
// the sub-step, the per-attacker time against that attacker alone.
TEST_F(ActorDamage, NoDamageTimesCountSubStepsPerAttacker) {
  TestStage twoSteps({20, 15, 2});
  g_LoadedStage.m_nPlayerHitGuard = 4;
  g_LoadedStage.m_nPlayerContactGuard = 7;
  g_LoadedStage.m_nCharaHitGuard = 3;
  g_LoadedStage.m_nCharaContactGuard = 5;
  // Hero: hit guard 4 and contact guard 7 frames give 8 and 14 sub-steps. Character: 3 and 5 give
  // 6 and 10.
  const struct {
    int control, general, fromAttacker;  // times in sub-steps
  } cases[] = {{0, 8, 14}, {1, 6, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control == 0 ? "the hero" : "a character");
    actor.m_nControl = c.control;
    actor.m_nNoDamage = 0;
    actor.m_NoDamageFrom.clear();
    // Starts the general time from the hit guard and a time for attacker 7 alone from the contact
    // guard.
    actor.StartInvincibilityFrom(7);
    EXPECT_EQ(actor.m_nNoDamage, c.general);
    // general - 1 ticks keep the actor invincible; the general-th tick ends it.
    for (int i = 1; i < c.general; ++i) actor.TickInvincibility();
    EXPECT_TRUE(actor.IsInvincible());
    actor.TickInvincibility();
    EXPECT_FALSE(actor.IsInvincible());
    // Attacker 7's own time still runs; attacker 8 has none.
    EXPECT_TRUE(actor.IsInvincibleTo(7));
    EXPECT_FALSE(actor.IsInvincibleTo(8));
    for (int i = c.general + 1; i < c.fromAttacker; ++i) actor.TickInvincibility();
    EXPECT_TRUE(actor.IsInvincibleTo(7));
    actor.TickInvincibility();
    // The fromAttacker-th tick ends attacker 7's time and drops its entry, leaving the
    // per-attacker list empty.
    EXPECT_FALSE(actor.IsInvincibleTo(7));
    EXPECT_TRUE(actor.m_NoDamageFrom.empty());
  }
}

struct ContactCase {
  const char* name;
  int power, defense, impact;
  int hp;
  std::vector<int> triggers;
};
class ContactDamage : public ActorDamage, public testing::WithParamInterface<ContactCase> {};

// The victim starts at 50 HP. The attacker stands one cell left and moves right.
TEST_P(ContactDamage, DamageAndTriggers) {
  const ContactCase& c = GetParam();
  actor.m_Chara.m_nDefense = c.defense;
  actor.m_nHp = 50;
  TestActor attacker;
  attacker.SetUp(CharaBuilder().Power(c.power).Impact(c.impact), 4, 5, 2);
  attacker.m_dVX = 1;
  actor.TakeContactDamage(attacker);
  EXPECT_EQ(actor.m_nHp, c.hp);
  EXPECT_EQ(actor.m_vTriggers, c.triggers);
}

// Power 5 against defence 8 does no damage but still fires the damaged trigger. Power 0 with
// impact 3 fires only the impact trigger. 12 - 2 takes 10. Negative power heals past any defence:
// -7 gives 57. The lowest int power heals to the full 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContactDamage,
    testing::Values(ContactCase{"PowerBelowDefence", 5, 8, 0, 50, {TRIGGER_DAMAGED}},
                    ContactCase{"ImpactOnly", 0, 0, 3, 50, {TRIGGER_IMPACT}},
                    ContactCase{"PowerLessDefence", 12, 2, 1, 40, {TRIGGER_DAMAGED, TRIGGER_IMPACT}},
                    ContactCase{"NegativePowerHeals", -7, 100, 0, 57, {TRIGGER_DAMAGED}},
                    ContactCase{"TheLowestPowerHealsToTheMaximum", INT_MIN, 0, 0, 100, {TRIGGER_DAMAGED}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActorDamage, AShotOfTheLowestPowerHealsToTheMaximum) {
  actor.m_nHp = 50;
  cShot shot;
  shot.m_Shot = ShotBuilder().Power(INT_MIN);
  // A shot of the lowest int power heals the victim to the maximum, and TakeShotDamage reports the
  // victim alive.
  EXPECT_FALSE(actor.TakeShotDamage(shot));
  EXPECT_EQ(actor.m_nHp, 100);
}

// A guard time from the stage file that wraps to INT_MIN sub-steps (2^30
// frames of 2 sub-steps) is over at the next tick, as any time below 1.
TEST_F(ActorDamage, ANoDamageTimeAtTheLowestIntEndsAtTheNextTick) {
  TestStage twoSteps({20, 15, 2});
  // 2^30 frames of 2 sub-steps give INT_MIN; -1 and 0 are below one sub-step as well.
  for (const int frames : {1 << 30, -1, 0}) {
    g_LoadedStage.m_nCharaContactGuard = frames;
    actor.m_nControl = 1;
    actor.m_NoDamageFrom.clear();
    actor.StartInvincibilityFrom(7);
    // Each such time still makes an entry for attacker 7, but the first tick removes it.
    ASSERT_EQ(actor.m_NoDamageFrom.size(), 1u);
    actor.TickInvincibility();
    EXPECT_FALSE(actor.IsInvincibleTo(7)) << frames;
    EXPECT_TRUE(actor.m_NoDamageFrom.empty()) << frames;
  }
}

TEST_F(ActorDamage, ShotDamageAppendsTheHitEffect) {
  cShot shot;
  shot.m_Shot = ShotBuilder().Power(30).Impact(2);
  shot.m_Shot.m_nHitEffect = 1;
  shot.m_dVX = 3;
  // Power 30 takes 100 to 70. Hit effect 1 adds one play to the stage's list.
  EXPECT_FALSE(actor.TakeShotDamage(shot));
  EXPECT_EQ(actor.m_nHp, 70);
  EXPECT_EQ(stage.m_EffectList.size(), 1u);
  // The shot moves right (VX 3), so its impact pushes the victim right. The damaged trigger comes
  // before the impact trigger.
  EXPECT_GT(actor.m_dImpactVX, 0);
  EXPECT_EQ(actor.m_vTriggers, (std::vector<int>{TRIGGER_DAMAGED, TRIGGER_IMPACT}));
}

// A hit effect that grows with size takes the size of what hits: the
// attacker's scale on a contact, the shot's size on a shot; never the
// victim's scale. A contact's effect centres on where the bodies overlap.
TEST_F(ActorDamage, AHitEffectTakesTheSizeOfWhatHits) {
  cEdEffect& entry = g_Database.m_vEffect[1];
  // Effect 1 is a global entry: its scale flag is saved here and restored at the end of the test.
  const auto savedScales = entry.m_bScaleWithSize;
  entry.m_bScaleWithSize = 1;
  const int cell = entry.m_nCellWidth;
  ASSERT_GT(cell, 0);
  const struct {
    int attackerScale, victimScale;
  } contacts[] = {{2, 1}, {1, 3}, {3, 2}};
  // The pairs vary the attacker's and the victim's scales independently, so a width of attacker
  // scale × cell shows that the victim's scale is ignored.
  for (const auto& c : contacts) {
    stage.m_EffectList.clear();
    TestActor attacker;
    attacker.SetUp(CharaBuilder().Power(1), 4, 5, 2);
    attacker.m_Chara.m_nEffect = 1;
    attacker.m_Chara.m_nScale = static_cast<std::uint8_t>(c.attackerScale);
    actor.m_Chara.m_nScale = static_cast<std::uint8_t>(c.victimScale);
    // The attacker's body reaches 60 pixels past the victim's to the right
    // and below: the effect centres on the victim's body, their overlap.
    attacker.m_BodyBox = actor.m_BodyBox;
    attacker.m_BodyBox.m_dRight += 60;
    attacker.m_BodyBox.m_dBottom += 60;
    actor.TakeContactDamage(attacker);
    ASSERT_EQ(stage.m_EffectList.size(), 1u);
    const cEffectPlay& effect = stage.m_EffectList.back();
    EXPECT_EQ(effect.nWidth, c.attackerScale * cell) << c.attackerScale << " on " << c.victimScale;
    // The centre may stray by 4 pixels per step of the attacker's scale, plus one.
    const double jitter = 4 * c.attackerScale;
    EXPECT_NEAR(effect.dX + effect.nWidth / 2, (actor.m_BodyBox.m_dLeft + actor.m_BodyBox.m_dRight) / 2, jitter + 1);
    EXPECT_NEAR(effect.dY + effect.nHeight / 2, (actor.m_BodyBox.m_dTop + actor.m_BodyBox.m_dBottom) / 2, jitter + 1);
  }
  for (const int size : {1, 2}) {
    stage.m_EffectList.clear();
    cShot shot;
    shot.m_Shot = ShotBuilder().Power(1);
    shot.m_Shot.m_nHitEffect = 1;
    shot.m_Shot.m_nSize = static_cast<decltype(shot.m_Shot.m_nSize)>(size);
    // The victim's scale of 3 is set so that the width is seen to follow the shot's size, not the
    // victim.
    actor.m_Chara.m_nScale = 3;
    actor.TakeShotDamage(shot);
    ASSERT_EQ(stage.m_EffectList.size(), 1u);
    EXPECT_EQ(stage.m_EffectList.back().nWidth, size * cell) << "shot size " << size;
  }
  entry.m_bScaleWithSize = savedScales;
}

TEST_F(ActorDamage, DieRunsDeathFlowsScoresUnlinksAndStartsDying) {
  TestActor hunter;
  hunter.SetUp(CharaBuilder(), 2, 2, 2);
  hunter.SetTarget(&actor);
  cShot shot;
  shot.m_pShotTarget = &actor;
  shot.EnterHomingList();
  actor.m_Chara.m_nScore = 250;
  g_SaveData.m_nScore = 999900;
  // 0 means the play goes on. The score adds 250 to 999900 and stops at 999999.
  EXPECT_EQ(actor.Die(), 0);
  EXPECT_EQ(actor.m_vTriggers, (std::vector<int>{TRIGGER_DEATH}));
  // The death trigger's flow runs once. Targets, homing shots and the actor's shot list are then
  // cleared, and the dying state begins.
  EXPECT_EQ(actor.m_vFlowRuns, (std::vector<bool>{true}));
  EXPECT_EQ(g_SaveData.m_nScore, 999999);
  EXPECT_EQ(hunter.m_pTarget, nullptr);
  EXPECT_TRUE(actor.m_vTargetedBy.empty());
  EXPECT_EQ(shot.m_pShotTarget, nullptr);
  EXPECT_TRUE(actor.m_vShots.empty());
  EXPECT_EQ(actor.m_bDying, 1);
}

TEST_F(ActorDamage, ScoreNeverFallsBelowZero) {
  actor.m_Chara.m_nScore = -500;
  g_SaveData.m_nScore = 100;
  actor.Die();
  // Adding -500 to a score of 100 stops at 0.
  EXPECT_EQ(g_SaveData.m_nScore, 0);
}

TEST_F(ActorDamage, DropItemThatEndsThePlayLeavesTheLinks) {
  TestActor hunter;
  hunter.SetUp(CharaBuilder(), 2, 2, 2);
  hunter.SetTarget(&actor);
  actor.m_pDropItem = reinterpret_cast<cItem*>(&hunter);  // only passed to the stage
  // The stage's item effect ending the play makes Die return 1 at once. No link is cleared, no
  // dying starts, and ApplyItemEffect is the only stage call.
  stage.m_nItemEffectResult = 1;
  EXPECT_EQ(actor.Die(), 1);
  EXPECT_EQ(hunter.m_pTarget, &actor);
  EXPECT_EQ(actor.m_bDying, 0);
  EXPECT_EQ(stage.m_vCalls, (std::vector<std::string>{"ApplyItemEffect"}));
}

TEST_F(ActorDamage, EndRequestMakesDieEndThePlay) {
  stage.m_nEndRequest = 1;
  // An end request makes Die return 1 without starting the dying state.
  EXPECT_EQ(actor.Die(), 1);
  EXPECT_EQ(actor.m_bDying, 0);
}

// An actor destroyed while others still point at it leaves no dangling link.
TEST(ActorLinks, DestroyedActorIsUnlinkedEverywhere) {
  TestStage stage;
  TestActor hunter;
  cShot shot;
  {
    TestActor prey;
    hunter.SetTarget(&prey);
    prey.SetTarget(&hunter);
    shot.m_pShotTarget = &prey;
    shot.EnterHomingList();
  }
  EXPECT_EQ(hunter.m_pTarget, nullptr);
  EXPECT_TRUE(hunter.m_vTargetedBy.empty());
  EXPECT_EQ(shot.m_pShotTarget, nullptr);
}

// Builds an overlay whose animation is the single cell frame, with the given delay, priority flag
// and flow serial.
sOverlayAnime Overlay(int frame, int delay, int priority, int serial = 1) {
  sOverlayAnime o;
  o.m_Anime.Assign({{{frame, 1000, 0}}});
  o.nDelay = delay;
  o.bPriority = priority;
  o.nSerial = serial;
  return o;
}

TEST_F(ActorDamage, SingleNonPriorityOverlayIsShownEvenWhileDelayed) {
  actor.m_Overlays.push_back(Overlay(7, 5, 0));
  // A lone overlay is shown even though it is not a priority overlay and its delay of 5 has not
  // run out.
  EXPECT_EQ(actor.UpdateAnimation(true), 7);
}

TEST_F(ActorDamage, PriorityOverlayWithSmallestDelayWins) {
  actor.m_Overlays.push_back(Overlay(7, 0, 0));
  actor.m_Overlays.push_back(Overlay(8, 3, 1));
  actor.m_Overlays.push_back(Overlay(9, 2, 1));
  // Among priority overlays the smallest delay wins: 9 (delay 2) over 8 (delay 3). A priority
  // overlay of delay 0 then wins, and the non-priority 7 never shows.
  EXPECT_EQ(actor.UpdateAnimation(true), 9);
  actor.m_Overlays.push_back(Overlay(10, 0, 1));
  EXPECT_EQ(actor.UpdateAnimation(true), 10);
}

TEST_F(ActorDamage, OverlayControlByFlowSerial) {
  actor.m_Overlays.push_back(Overlay(7, 0, 0, 1));   // 0 + 0 - 1 < 0: removed on pause
  actor.m_Overlays.push_back(Overlay(8, 4, 0, 1));
  actor.m_Overlays.push_back(Overlay(9, 0, 0, 2));
  actor.PauseOverlaysOfFlow(1);
  ASSERT_EQ(actor.m_Overlays.size(), 2u);
  // After the delay-0 overlay goes, the list's front is overlay 8, which is paused.
  EXPECT_EQ(actor.m_Overlays.front().bPaused, 1);
  actor.ResumeOverlaysOfFlow(1);
  EXPECT_EQ(actor.m_Overlays.front().bPaused, 0);
  actor.RemoveOverlaysOfFlow(1);
  ASSERT_EQ(actor.m_Overlays.size(), 1u);
  // Removing flow 1's overlays leaves only the one of flow 2.
  EXPECT_EQ(actor.m_Overlays.front().nSerial, 2);
}

}  // namespace
