// The movement kinds of shots: straight, re-aiming once at the hero, the
// nearest character or the target, homing on them for a stretch, a wave
// across the flight, and falling from a point on.
//
// Parameters 1 to 3 of a kind are m_anMoveParam[0..2]; a distance in
// half-blocks becomes sub-steps at the shot's own speed.
#include <cmath>

#include "base/checked_access.h"
#include "game/core/numeric.h"
#include "game/objects/actor.h"
#include "game/objects/character_search.h"
#include "game/objects/shot.h"
#include "game/stage/stage_play.h"
#include "model/stage/stage.h"

namespace {

// Parameters count from 1, as in the header comment, so MoveParam(shot, 1) reads m_anMoveParam[0].
int MoveParam(const cEdShot& shot, int n) { return shot.m_anMoveParam[n - 1]; }

}  // namespace

// Called once per sub-step. Straight shots fall to the default and keep their velocity. Each
// movement kind adds one to m_nMoveStep per call, so the step counts sub-steps since launch.
void cShot::Move() {
  switch (m_Shot.m_nMoveKind) {
    case SHOTMOVE_AIM_PLAYER:
    case SHOTMOVE_AIM_NEAREST:
    case SHOTMOVE_AIM_TARGET: MoveAim(); break;
    case SHOTMOVE_HOME_PLAYER:
    case SHOTMOVE_HOME_NEAREST_DROP:
    case SHOTMOVE_HOME_TARGET:
    case SHOTMOVE_HOME_NEAREST_RETARGET: MoveHome(); break;
    case SHOTMOVE_WAVE: MoveWave(); break;
    case SHOTMOVE_FALL: MoveFall(); break;
    default: break;
  }
}

// Turns a distance in half-blocks into sub-steps: nHbl * 16 is divided by the distance covered per
// sub-step. For example, 4 half-blocks at speed 2 gives 64 / 2 = 32 sub-steps. A shot with no
// speed gives 0, so its steering begins on the first step.
int cShot::HblToSubSteps(int nHbl) const {
  if (m_dSpeed == 0) return 0;
  return TruncToInt(nHbl * 16 / m_dSpeed);
}

// The aim and home kinds for the player steer at the hero. The target kinds steer at the shot's
// target unless it is dying, and give null then. The nearest kinds search the team list indexed by
// parameter nTeamParam (2 for aiming, 3 for homing). The shot's screen rect is refreshed first, so
// the search measures from where the shot is now.
cActor* cShot::SteeringGoal(int nTeamParam) {
  cStagePlay& stage = *g_pStageScene;
  switch (m_Shot.m_nMoveKind) {
    case SHOTMOVE_AIM_PLAYER:
    case SHOTMOVE_HOME_PLAYER: return stage.m_pHero;
    case SHOTMOVE_AIM_TARGET:
    case SHOTMOVE_HOME_TARGET: return m_pShotTarget && !m_pShotTarget->m_bDying ? m_pShotTarget : nullptr;
    default: {
      UpdateScreenRect();
      return FindNearestCharacter(*this, CheckedAt(stage.m_vTeamCharacter, MoveParam(m_Shot, nTeamParam)));
    }
  }
}

// Points a velocity from the shot's centre to the goal's centre at m_dSpeed. The direction code
// that ComputeMoveVelocity also returns is discarded.
void cShot::VelocityToward(const cActor& goal, double& vx, double& vy) {
  UpdateScreenRect();
  int dir = 0;
  ComputeMoveVelocity(vx, vy, dir, this, CenterX(), CenterY(), goal.CenterX(), goal.CenterY(), m_dSpeed, false,
                      true, false);
}

// Step 0 fixes the speed per sub-step: (speed + speedStep * linear index) * 0.1 / sub-steps. For
// example, (30 + 5 * 2) * 0.1 / 4 = 1. The start step is measured with that speed. The re-aim
// happens only when the step equals the start. m_bMoveDone is set even when no goal is found, so
// the shot never tries again.
void cShot::MoveAim() {
  if (m_nMoveStep == 0) {
    m_dSpeed = (m_Shot.m_nSpeed + m_Shot.m_nSpeedStep * m_nLinearIndex) * 0.1 / g_LoadedStage.m_dSubSteps;
    m_nMoveStart = HblToSubSteps(MoveParam(m_Shot, 1));
  }
  if (!m_bMoveDone && m_nMoveStep == m_nMoveStart) {
    if (cActor* goal = SteeringGoal(2)) {
      VelocityToward(*goal, m_dBaseVX, m_dBaseVY);
      if (m_bAccel) SetVelocityFromDirection(m_dAccel, m_dBaseVX, m_dBaseVY);
    }
    m_bMoveDone = 1;
  }
  ++m_nMoveStep;
}

// Steers on every step from the start step up to, but not including, the end step. For example,
// parameters 2 and 6 at speed 1 steer from sub-step 32 to sub-step 95. A parameter 2 of 0 turns
// homing off at once. A step with no goal passes without steering but does not end the homing.
void cShot::MoveHome() {
  if (m_nMoveStep == 0) {
    m_dSpeed = (m_Shot.m_nSpeed + m_Shot.m_nSpeedStep * m_nLinearIndex) * 0.1 / g_LoadedStage.m_dSubSteps;
    m_nMoveStart = HblToSubSteps(MoveParam(m_Shot, 1));
    m_nMoveEnd = HblToSubSteps(MoveParam(m_Shot, 2));
    if (MoveParam(m_Shot, 2) == 0) m_bMoveDone = 1;
  }
  if (!m_bMoveDone && m_nMoveStep >= m_nMoveStart) {
    if (m_nMoveStep >= m_nMoveEnd) {
      m_bMoveDone = 1;
    } else if (cActor* goal = SteeringGoal(3)) {
      double vx = 0, vy = 0;
      VelocityToward(*goal, vx, vy);
      // With acceleration on, the base velocity is set only on the first homing step, and later
      // steps hand only the new direction, with m_dAccel, to SetVelocityFromDirection. Without
      // acceleration, the base velocity is replaced on every step.
      if (!m_bAccel || m_nMoveStep == m_nMoveStart) {
        m_dBaseVX = vx;
        m_dBaseVY = vy;
      }
      if (m_bAccel) SetVelocityFromDirection(m_dAccel, vx, vy);
    }
  }
  ++m_nMoveStep;
}

void cShot::MoveWave() {
  const int amplitude = MoveParam(m_Shot, 1) * 16;
  const int waveSpeed = MoveParam(m_Shot, 2);
  // A wave of speed 0 would divide its phase by 0: the shot flies straight.
  if (waveSpeed == 0) return;
  double lateral = 0;
  // The first step turns the starting phase by 180 degrees for a shot not facing 1, so mirrored
  // shots wave the other way. beta is the flight angle turned by -90 degrees, the axis across the
  // flight. For example, a base velocity of (-2, 0) gives atan2 = 180 and beta = 90, so the wave
  // moves only vy.
  if (m_nMoveStep == 0) {
    const int start = MoveParam(m_Shot, 3) + (m_nFacing == 1 ? 0 : 180);
    m_dWavePhase = g_LoadedStage.m_dSubSteps * start / waveSpeed;
    double beta = std::atan2(m_dBaseVY, m_dBaseVX) * kDegreesPerRadian;
    if (beta < 0) beta += 360;
    beta -= 90;
    m_dWaveCos = std::cos(beta * kPi / 180);
    m_dWaveSin = std::sin(beta * kPi / 180);
    // Only the first step adds WaveSpeedCos. Every later step adds WaveAccelSin instead.
    lateral = WaveSpeedCos(amplitude, waveSpeed, m_dWavePhase, 1, 0);
    m_dBaseVX += lateral * m_dWaveCos;
    m_dBaseVY += lateral * m_dWaveSin;
  } else {
    lateral = WaveAccelSin(amplitude, waveSpeed, m_dWavePhase, 1, 0);
    // A component that this would turn round stops instead.
    const auto add = [](double& v, double delta) {
      const double next = v + delta;
      // For example, v = 0.5 with delta -0.8 becomes 0 and not -0.3. A component already at 0 can
      // move either way.
      v = (v > 0 && next < 0) || (v < 0 && next > 0) ? 0 : next;
    };
    add(m_dBaseVX, lateral * m_dWaveCos);
    add(m_dBaseVY, lateral * m_dWaveSin);
  }
  if (m_bAccel) SetVelocityFromDirection(m_dAccel, m_dBaseVX, m_dBaseVY);
  ++m_nMoveStep;
}

// When the start step is reached, the base vertical velocity becomes m_dVY and m_bFlying is
// cleared, once only. The speed is computed at step 0 only so that the start distance can be
// measured with it.
void cShot::MoveFall() {
  if (m_nMoveStep == 0) {
    m_dSpeed = (m_Shot.m_nSpeed + m_Shot.m_nSpeedStep * m_nLinearIndex) * 0.1 / g_LoadedStage.m_dSubSteps;
    m_nMoveStart = HblToSubSteps(MoveParam(m_Shot, 1));
  }
  if (!m_bMoveDone && m_nMoveStep == m_nMoveStart) {
    m_dVY = m_dBaseVY;
    m_bFlying = 0;
    m_bMoveDone = 1;
  }
  ++m_nMoveStep;
}
