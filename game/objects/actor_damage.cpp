// What happens to an actor when it is hurt, healed or killed: HP and SP with
// their gauges, no-damage times, contact and shot damage, death, and the
// choice of the animation frame among the overlays.
//
// HP, SP, the score and the no-damage countdowns are counts kept in range
// (computed in 64 bits, or stopped at their end); the animation set's
// offsets summed into a sheet column wrap as 32-bit ints.
#include <algorithm>
#include <climits>

#include "base/checked_access.h"
#include "game/core/numeric.h"
#include "game/effects/effect_play.h"
#include "game/objects/actor.h"
#include "game/objects/shot.h"
#include "game/stage/stage_play.h"
#include "model/database/database.h"
#include "model/definitions/flow.h"
#include "model/record/code_names.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"
#include "model/user/save_data.h"

namespace {

constexpr int kGaugeWidth = 50;
constexpr int kGaugeFrames = 120;
// ShowGauge makes dShrink dChange over this, so StepGauge's 60 subtractions while nTime falls from
// 119 to 60 bring the change to zero; the last 60 of the 120 frames show none.
constexpr int kGaugeShrinkFrames = 60;

// A zero change leaves the gauge untouched. Example: value 30, maximum 120, change -20 gives
// length 12 and dChange about -8.33; the product is 64-bit so a large value times 50 cannot
// overflow.
void ShowGauge(sGauge& gauge, int nValue, int nMax, int nDelta) {
  if (nDelta == 0) return;
  gauge.nTime = kGaugeFrames;
  // A maximum of 0 (a status operation may set it) shows an empty gauge.
  if (nMax <= 0) {
    gauge.nLength = 0;
    gauge.dChange = gauge.dShrink = 0;
    return;
  }
  gauge.nLength = static_cast<int>(static_cast<std::int64_t>(nValue) * kGaugeWidth / nMax);
  gauge.dChange = static_cast<double>(nDelta) * kGaugeWidth / nMax;
  gauge.dShrink = gauge.dChange / kGaugeShrinkFrames;
}

sPixelBox PixelBox(const sHitBox& box) {
  return {TruncToInt(box.m_dLeft), TruncToInt(box.m_dTop), TruncToInt(box.m_dRight), TruncToInt(box.m_dBottom)};
}

// The HP change of a power against a defence: the power less the defence,
// taken off; a zero or negative power is added as it is (it heals, and
// INT_MIN heals by INT_MAX).
int HpChangeOf(int nPower, int nDefense) {
  // Example: power 10 against defence 3 gives -7, power 2 against defence 5 gives 0, power -5
  // gives +5; a loss is capped at 999999.
  if (nPower <= 0) return CapToInt(-static_cast<std::int64_t>(nPower));
  return -static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(nPower) - nDefense, 0, 999999));
}

}  // namespace

// Returns true only when HP reaches 0, and then shows no gauge. Non-forced damage of zero or less
// is ignored while m_nInvincible is set. A gain is first cut to the room left: HP 90 of 100 with
// +30 adds 10, and the gauge shows 10.
bool cActor::AddHp(int nDelta, bool bForce, bool bShowGauge) {
  if (!bForce && nDelta <= 0 && m_Chara.m_nInvincible != 0) return false;
  const int max = m_Chara.m_nMaxHP;
  if (nDelta > 0) nDelta = std::min<std::int64_t>(nDelta, static_cast<std::int64_t>(max) - m_nHp);
  const std::int64_t hp = std::clamp<std::int64_t>(static_cast<std::int64_t>(m_nHp) + nDelta, 0, std::max(max, 0));
  m_nHp = static_cast<int>(hp);
  if (m_nHp <= 0) {
    m_nHp = 0;
    return true;
  }
  if (bShowGauge) ShowHpGauge(nDelta);
  return false;
}

void cActor::ShowHpGauge(int nDelta) { ShowGauge(m_HpGauge, m_nHp, m_Chara.m_nMaxHP, nDelta); }

void cActor::AddSp(int nDelta, bool bShowGauge) {
  const int max = m_Chara.m_nMaxSP;
  if (nDelta > 0) nDelta = std::min<std::int64_t>(nDelta, static_cast<std::int64_t>(max) - m_nSp);
  m_nSp = static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(m_nSp) + nDelta, 0, std::max(max, 0)));
  if (max > 0 && bShowGauge) ShowSpGauge(nDelta);
}

void cActor::ShowSpGauge(int nDelta) { ShowGauge(m_SpGauge, m_nSp, m_Chara.m_nMaxSP, nDelta); }

void cActor::StepGauge(sGauge& gauge) {
  if (gauge.nTime <= 0) return;
  --gauge.nTime;
  if (gauge.nTime >= kGaugeShrinkFrames) {
    gauge.dChange -= gauge.dShrink;
  } else {
    gauge.dChange = 0;
  }
}

// Control 0 takes the player's guard, any other value the character's, times m_nSubSteps wrapping
// as a 32-bit int.
void cActor::StartInvincibility() {
  const int frames = m_nControl == 0 ? g_LoadedStage.m_nPlayerHitGuard : g_LoadedStage.m_nCharaHitGuard;
  m_nNoDamage = WrapMul32(frames, g_LoadedStage.m_nSubSteps);
}

// Entries are appended without a search, so one attacker can hold several; IsInvincibleTo holds
// while any remains.
void cActor::StartInvincibilityFrom(int nAttackerId) {
  StartInvincibility();
  const int frames = m_nControl == 0 ? g_LoadedStage.m_nPlayerContactGuard : g_LoadedStage.m_nCharaContactGuard;
  m_NoDamageFrom.push_back({nAttackerId, WrapMul32(frames, g_LoadedStage.m_nSubSteps)});
}

// nLeft 3 becomes 2, then 1, and is erased on the third tick; an entry of 1 or less goes at the
// first.
void cActor::TickInvincibility() {
  if (m_nNoDamage > 0) --m_nNoDamage;
  for (auto it = m_NoDamageFrom.begin(); it != m_NoDamageFrom.end();) {
    if (it->nLeft <= 1) {
      it = m_NoDamageFrom.erase(it);
    } else {
      --it->nLeft;
      ++it;
    }
  }
}

bool cActor::IsInvincibleTo(int nAttackerId) const {
  if (IsInvincible()) return true;
  return std::any_of(m_NoDamageFrom.begin(), m_NoDamageFrom.end(),
                     [nAttackerId](const sNoDamageFrom& e) { return e.nAttackerId == nAttackerId; });
}

// The triggers follow the attacker's power and impact, not the HP change: they fire even when
// invincibility or defence left HP as it was, and a negative power (a heal) fires the damaged
// trigger too.
bool cActor::TakeContactDamage(const cActor& attacker) {
  const bool dead = AddHp(HpChangeOf(attacker.m_Chara.m_nPower, m_Chara.m_nDefense), false, true);
  if (attacker.m_Chara.m_nEffect != 0) {
    cEffectPlay effect;
    effect.InitFromHit(attacker.m_Chara.m_nEffect, PixelBox(m_BodyBox), PixelBox(attacker.m_BodyBox),
                       attacker.m_Chara.m_nScale);
    g_pStageScene->m_EffectList.push_back(effect);
  }
  ApplyContactImpact(attacker);
  if (attacker.m_Chara.m_nPower != 0) FireTrigger(TRIGGER_DAMAGED);
  if (attacker.m_Chara.m_nImpact != 0) FireTrigger(TRIGGER_IMPACT);
  return dead;
}

bool cActor::TakeShotDamage(const cShot& shot) {
  const bool dead = AddHp(HpChangeOf(shot.m_Shot.m_nPower, m_Chara.m_nDefense), false, true);
  if (shot.m_Shot.m_nHitEffect != 0) {
    cEffectPlay effect;
    effect.InitFromHit(shot.m_Shot.m_nHitEffect, PixelBox(m_ShotBox), PixelBox(shot.m_HitBox), shot.m_Shot.m_nSize);
    g_pStageScene->m_EffectList.push_back(effect);
  }
  ApplyShotImpact(shot);
  if (shot.m_Shot.m_nPower != 0) FireTrigger(TRIGGER_DAMAGED);
  if (shot.m_Shot.m_nImpact != 0) FireTrigger(TRIGGER_IMPACT);
  return dead;
}

// With a return of 1 the actor is neither unlinked nor marked dying and no death effect starts.
// The score sum is clamped to 0 through 999999: 999990 plus 50 gives 999999.
int cActor::Die() {
  FireTrigger(TRIGGER_DEATH);
  RunFlows(true);
  g_SaveData.m_nScore = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(g_SaveData.m_nScore) + m_Chara.m_nScore, 0, 999999));
  int result = 0;
  if (cItem* item = GetDropItem()) result = g_pStageScene->ApplyItemEffect(item, g_pStageScene->m_pHero);
  // The play ends now; the stage deletes everything (the destructor unlinks).
  if (g_pStageScene->m_nEndRequest == 1 || result == 1) return 1;
  UnlinkAll();
  m_bDying = 1;
  m_CharaEffect.Start(m_Chara.m_nDeathEffect, m_Chara.m_nDeathEffectMode, 0);
  return 0;
}

void cActor::RemoveOverlaysOfFlow(int nSerial) {
  m_Overlays.remove_if([nSerial](const sOverlayAnime& o) { return o.nSerial == nSerial; });
}

// nDelay -3 with nValue 2 sums to -2 and is erased; nDelay -1 with nValue 2 sums to 0 and is
// paused.
void cActor::PauseOverlaysOfFlow(int nSerial) {
  for (auto it = m_Overlays.begin(); it != m_Overlays.end();) {
    if (it->nSerial != nSerial) {
      ++it;
    } else if (static_cast<std::int64_t>(it->nDelay) + it->nValue - 1 < 0) {
      it = m_Overlays.erase(it);
    } else {
      it->bPaused = 1;
      ++it;
    }
  }
}

void cActor::ResumeOverlaysOfFlow(int nSerial) {
  for (sOverlayAnime& o : m_Overlays) {
    if (o.nSerial == nSerial) o.bPaused = 0;
  }
}

// Unless paused, each unpaused overlay steps and counts nDelay down, past 0 too, or is erased when
// its step returns ANIME_END. With every overlay paused the base frame is shown.
int cActor::UpdateAnimation(bool bPaused) {
  if (!bPaused) {
    m_Anime.Step();
    for (auto it = m_Overlays.begin(); it != m_Overlays.end();) {
      if (it->bPaused) {
        ++it;
      } else if (it->m_Anime.Step() == ANIME_END) {
        it = m_Overlays.erase(it);
      } else {
        --it->nDelay;
        ++it;
      }
    }
  }
  if (m_Overlays.empty()) return m_Anime.GetFrame();
  int best = INT_MAX;
  sOverlayAnime* chosen = nullptr;
  bool settled = false;
  // A first non-priority overlay is kept only until a priority one has nDelay below INT_MAX.
  // Priority delays 5, -2, -1, 3 trace as: 5 taken, -2 taken as lower, -1 settles since best is
  // already at most 0, and 3 is passed over; once settled, any overlay with a delay above best and
  // at most 0 replaces the choice.
  for (sOverlayAnime& o : m_Overlays) {
    if (o.bPaused) continue;
    if (settled) {
      if (o.nDelay <= 0 && best <= 0 && o.nDelay > best) {
        chosen = &o;
        best = o.nDelay;
      }
    } else if (o.bPriority) {
      if (o.nDelay <= 0 && best <= 0) {
        chosen = &o;
        best = o.nDelay;
        settled = true;
      } else if (o.nDelay < best) {
        chosen = &o;
        best = o.nDelay;
      }
    } else if (!chosen) {
      chosen = &o;
      best = INT_MAX;
    }
  }
  return chosen ? chosen->m_Anime.GetFrame() : m_Anime.GetFrame();
}

int cActor::GetSpriteSource(bool bDirect3D, bool& bColourChange, sBltColour& colour) const {
  int offset = m_Chara.m_nGraphicSub;
  const cEdAnimeSet& set = CheckedAt(g_Database.m_vAnimeSet, m_Chara.m_nAnimeSet);
  if (m_Chara.m_nFlying != FLYING_OFF) offset = WrapAdd32(offset, set.m_nFlyingOffset);
  if (m_Chara.m_bBlockChara) offset = WrapAdd32(offset, set.m_nBlockOffset);
  if (m_Chara.m_nInvincible != 0) offset = WrapAdd32(offset, set.m_nInvincibleOffset);
  // colour is written only when this is true; otherwise the caller's colour stays as it was.
  bColourChange = m_Chara.m_nInvincible != 0 && bDirect3D && g_SystemData.m_bColourChange &&
                  m_Chara.m_nInvincibleColor != 0;
  if (bColourChange) colour = CheckedAt(g_pStageScene->m_vColourCycle, m_Chara.m_nInvincibleColor);
  return offset;
}
