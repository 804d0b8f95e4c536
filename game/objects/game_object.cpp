/*
 * Implements the shared geometry and motion of stage objects: set-up from a definition's sizes,
 * scaling, clamping the box to the scroll limits, the stage or the map with edge codes, the screen
 * rectangle and view tests, and velocities toward a target point. In this file the box's far
 * edges, hit boxes and cell indices are refreshed only by ClampToStageX/Y, which StepX/Y and the
 * scale shift end with, so a position change should pass through one of them before the box is
 * read. The velocity helpers read each scroll axis's drift and the system scroll-carry setting.
 * The wave and rate helpers divide by the stage's sub-steps.
 */
#include "game/objects/game_object.h"

#include <cmath>

#include "base/screen_size.h"
#include "game/core/numeric.h"
#include "game/flows/flow_instance.h"
#include "game/stage/stage_play.h"
#include "model/definitions/command.h"
#include "model/record/code_names.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"

namespace {

// Truncates toward zero, then shifts into 32-pixel cells: an edge at 70.9 gives 70, cell 2.
int CellOf(double edge) { return TruncToInt(edge) >> 5; }

}  // namespace

// The qualified call assigns only the base part; members a derived class adds keep their values.
void cGameObject::CopyFrom(const cGameObject& other) { cGameObject::operator=(other); }

void cGameObject::InitBase(int nId, int nControl, int nPlayerNo, int nTeam, int nGraphicNo,
                           const int (*const* pAnimeTables)[3], int nAnimeStart, int nDrawOffX,
                           int nDrawOffY, int nWidth, int nHeight, int nDrawWidth, int nDrawHeight,
                           int nFacing, int nMoveType, std::int16_t nLinearIndex) {
  m_nId = nId;
  m_nControl = nControl;
  m_nPlayerNo = nPlayerNo;
  m_nTeam = nTeam;
  m_nGraphicNo = nGraphicNo;
  // The life starts unlimited; a caller that wants a limit sets it afterwards.
  m_nLifeTime = kUnlimitedLifeTime;
  // Without tables the sequencer is neither built nor restarted.
  if (pAnimeTables) {
    m_Anime.Build(pAnimeTables);
    m_Anime.Play(nAnimeStart, true);
  }
  // Current and base values are set together, so the object starts at scale 1 and ScaleSizes can
  // later derive the current values from the bases.
  m_SpriteRect.m_nOffX = m_SpriteRect.m_nBaseOffX = nDrawOffX;
  m_SpriteRect.m_nOffY = m_SpriteRect.m_nBaseOffY = nDrawOffY;
  m_nWidth = m_nBaseWidth = nWidth;
  m_nHeight = m_nBaseHeight = nHeight;
  m_SpriteRect.m_nDrawW = m_SpriteRect.m_nBaseDrawW = nDrawWidth;
  m_SpriteRect.m_nDrawH = m_SpriteRect.m_nBaseDrawH = nDrawHeight;
  m_nFacing = nFacing;
  m_dVX = m_dVY = m_dAccelX = m_dAccelY = 0;
  m_bAppeared = m_bOnScreen = 0;
  m_bAppearedOnce = 0;
  m_nLinearIndex = nLinearIndex;
  // An unknown move type leaves m_bFlying and m_nBlockMode at their previous values.
  SetMoveType(nMoveType);
}

void cGameObject::SetMoveType(int nType) {
  switch (nType) {
    // A walker is not flying and is stopped by blocks.
    case FLYING_OFF: m_bFlying = 0; m_nBlockMode = BLOCK_MODE_STOPPED; break;
    case FLYING_THROUGH_BLOCKS: m_bFlying = 1; m_nBlockMode = BLOCK_MODE_PASS_THROUGH; break;
    case FLYING_STOPPED_BY_BLOCKS: m_bFlying = 1; m_nBlockMode = BLOCK_MODE_STOPPED; break;
    case FLYING_KILLED_BY_BLOCKS: m_bFlying = 1; m_nBlockMode = BLOCK_MODE_KILLED; break;
    default: break;
  }
}

void cGameObject::SetScale(int nNew, int nOld) {
  // An unchanged scale recomputes nothing. Sizes are scaled first so that the clamp inside
  // AdjustForScale already uses the new width.
  if (nNew == nOld) return;
  ScaleSizes(nNew);
  AdjustForScale(nNew, nOld);
  ScaleHitBoxes(nNew);
}

void cGameObject::ScaleSizes(int nScale) {
  // Sizes and scales come from files: the products wrap as stored.
  m_nWidth = WrapMul32(m_nBaseWidth, nScale);
  m_nHeight = WrapMul32(m_nBaseHeight, nScale);
  m_SpriteRect.m_nOffX = WrapMul32(m_SpriteRect.m_nBaseOffX, nScale);
  m_SpriteRect.m_nOffY = WrapMul32(m_SpriteRect.m_nBaseOffY, nScale);
  m_SpriteRect.m_nDrawW = WrapMul32(m_SpriteRect.m_nBaseDrawW, nScale);
  m_SpriteRect.m_nDrawH = WrapMul32(m_SpriteRect.m_nBaseDrawH, nScale);
}

void cGameObject::AdjustForScale(int nNew, int nOld) {
  if (nNew == nOld) return;
  ShiftXForScale(nNew, nOld);
  AdjustYForScale(nNew, nOld);
}

void cGameObject::ShiftXForScale(int nNew, int nOld) {
  // Moves left by half the base width times the scale change, which keeps the horizontal centre:
  // base width 32 going from scale 1 to 3 gives x -= 16 * 2 = 32, and the centre x + 16 becomes (x
  // - 32) + 48.
  m_dX -= static_cast<double>(WrapMul32(m_nBaseWidth / 2, WrapSub32(nNew, nOld)));
  // The mode 2 clamp keeps the grown box inside the map and recomputes its right edge, hit boxes
  // and cells.
  ClampToStageX(2);
}

int cGameObject::ClampToStageX(int nMode) {
  const cScrollAxis& axis = g_pStageScene->m_ScrollX;
  const int w = m_nWidth;
  // A scaled size may be any value: the far edge's offset wraps as stored.
  const int last = WrapSub32(w, 1);
  int code = 0;
  double& x = m_dX;
  switch (nMode) {
    // Mode 0 clamps to the scroll limits and always returns 0.
    case 0:
      if (x < axis.m_nMin) x = axis.m_nMin;
      else if (x + last >= axis.m_nMax) x = WrapSub32(axis.m_nMax, w);
      break;
    // Mode 1 clamps to the stage range; code 1 only when the box is inside the range but past a
    // scroll limit, on either side.
    case 1:
      if (x < axis.m_nRangeMin) x = axis.m_nRangeMin;
      else if (x + last >= axis.m_nRangeMax) x = WrapSub32(axis.m_nRangeMax, w);
      else if (x < axis.m_nMin || x + last >= axis.m_nMax) code = 1;
      break;
    // Mode 2 clamps to the whole map [0, m_nOuter): with an outer of 640, width 32 and x 620, 620
    // + 31 >= 640, so x becomes 608 and the code is 3.
    case 2:
      if (x < 0) {
        x = 0;
        code = 3;
      } else if (x + last >= axis.m_nOuter) {
        x = WrapSub32(axis.m_nOuter, w);
        code = 3;
      } else if (x < axis.m_nRangeMin || x + last >= axis.m_nRangeMax) {
        code = 2;
      } else if (x < axis.m_nMin || x + last >= axis.m_nMax) {
        code = 1;
      }
      break;
    // An unknown mode clamps nothing and returns 0, but the edges and cells below are still
    // refreshed.
    default: break;
  }
  // The right edge is derived from the clamped x, so the hit boxes and cells that follow see the
  // final position.
  m_dRight = w + x - 1;
  UpdateHitBoxesX();
  m_nCellLeft = CellOf(x);
  m_nCellRight = CellOf(m_dRight);
  return code;
}

int cGameObject::ClampToStageY(int nMode) {
  const cScrollAxis& axis = g_pStageScene->m_ScrollY;
  const int h = m_nHeight;
  // A scaled size may be any value: the far edge's offset wraps as stored.
  const int last = WrapSub32(h, 1);
  int code = 0;
  double& y = m_dY;
  switch (nMode) {
    case 0:
      if (y < axis.m_nMin) y = axis.m_nMin;
      else if (y + last >= axis.m_nMax) y = WrapSub32(axis.m_nMax, h);
      break;
    // Unlike mode 1 of the X clamp, the vertical codes tell the side: 1 for the top, 4 for the
    // bottom.
    case 1:
      if (y < axis.m_nRangeMin) y = axis.m_nRangeMin;
      else if (y + last >= axis.m_nRangeMax) y = WrapSub32(axis.m_nRangeMax, h);
      else if (y < axis.m_nMin) code = 1;
      else if (y + last >= axis.m_nMax) code = 4;
      break;
    // The top and bottom sides of the map, the stage and the scroll limits give the codes 3/6, 2/5
    // and 1/4.
    case 2:
      if (y < 0) {
        y = 0;
        code = 3;
      } else if (y + last >= axis.m_nOuter) {
        y = WrapSub32(axis.m_nOuter, h);
        code = 6;
      } else if (y < axis.m_nRangeMin) {
        code = 2;
      } else if (y + last >= axis.m_nRangeMax) {
        code = 5;
      } else if (y < axis.m_nMin) {
        code = 1;
      } else if (y + last >= axis.m_nMax) {
        code = 4;
      }
      break;
    default: break;
  }
  m_dBottom = h + y - 1;
  UpdateHitBoxesY();
  m_nCellTop = CellOf(y);
  m_nCellBottom = CellOf(m_dBottom);
  return code;
}

int cGameObject::StepX(int nMode) {
  // The limited speed is stored back, so the cap holds in later sub-steps too.
  const double max = g_LoadedStage.m_dMaxSpeedStep;
  if (m_dVX > max) m_dVX = max;
  else if (m_dVX < -max) m_dVX = -max;
  m_dX += m_dVX;
  return ClampToStageX(nMode);
}

int cGameObject::StepY(int nMode) {
  const double max = g_LoadedStage.m_dMaxSpeedStep;
  if (m_dVY > max) m_dVY = max;
  else if (m_dVY < -max) m_dVY = -max;
  m_dY += m_dVY;
  return ClampToStageY(nMode);
}

void cGameObject::UpdateScreenRect() {
  // The view position is truncated so that the rectangle is measured from a whole-pixel view.
  const double viewX = std::trunc(g_pStageScene->m_ScrollX.m_dPos);
  const double viewY = std::trunc(g_pStageScene->m_ScrollY.m_dPos);
  cSpriteRect& r = m_SpriteRect;
  // A scaled draw size may be any value: the far edges wrap as stored.
  r.m_nLeft = TruncToInt(m_dX - r.m_nOffX - viewX);
  // The right and bottom edges are inclusive: left + draw width - 1.
  r.m_nRight = WrapSub32(WrapAdd32(r.m_nLeft, r.m_nDrawW), 1);
  r.m_nTop = TruncToInt(m_dY - r.m_nOffY - viewY);
  r.m_nBottom = WrapSub32(WrapAdd32(r.m_nTop, r.m_nDrawH), 1);
}

bool cGameObject::IsOnScreen() const { return IsInViewRange(false, false); }

bool cGameObject::IsInViewRange(bool bSkipX, bool bSkipY) const {
  const double viewX = g_pStageScene->m_ScrollX.m_dPos;
  const double viewY = g_pStageScene->m_ScrollY.m_dPos;
  // Overlap test per axis: the right edge at or past the view's left, and the left edge before the
  // view's left plus the screen width. A skip flag ignores that axis.
  if (!bSkipX && !(m_dRight >= viewX && viewX + kScreenWidth > m_dX)) return false;
  if (!bSkipY && !(m_dBottom >= viewY && viewY + kScreenHeight > m_dY)) return false;
  return true;
}

bool cGameObject::IsInsideArea(bool bWholeMap) const {
  const cScrollAxis& ax = g_pStageScene->m_ScrollX;
  const cScrollAxis& ay = g_pStageScene->m_ScrollY;
  // The whole map spans 0 to m_nOuter, exclusive; otherwise the test is against the stage range.
  if (bWholeMap) return m_dX >= 0 && m_dRight < ax.m_nOuter && m_dY >= 0 && m_dBottom < ay.m_nOuter;
  return m_dX >= ax.m_nRangeMin && m_dRight < ax.m_nRangeMax && m_dY >= ay.m_nRangeMin &&
         m_dBottom < ay.m_nRangeMax;
}

bool cGameObject::IsOutOfBounds(const cEdScreenOutRule& rule) const {
  // An object marked on screen is never out of bounds, whatever the rule.
  if (m_bOnScreen) return false;
  const double viewX = g_pStageScene->m_ScrollX.m_dPos;
  const double viewY = g_pStageScene->m_ScrollY.m_dPos;
  // The margins in cells come from the stage file: in pixels they wrap as stored.
  const auto pixels = [](std::int32_t cells) { return WrapMul32(cells, kTileSize); };
  // Each enabled side counts when the box lies wholly beyond the view on that side plus the side's
  // margin cells.
  if (rule.m_bLeft && std::trunc(viewX - pixels(rule.m_nLeft)) >= m_dRight) return true;
  if (rule.m_bRight && std::trunc(viewX + pixels(rule.m_nRight) + kScreenWidth) <= m_dX) return true;
  if (rule.m_bBottom && std::trunc(pixels(rule.m_nBottom) + viewY + kScreenHeight) <= m_dY) return true;
  if (rule.m_bTop && std::trunc(viewY - pixels(rule.m_nTop)) >= m_dBottom) return true;
  const int extentX = g_pStageScene->m_ScrollX.m_nOuter;
  const int extentY = g_pStageScene->m_ScrollY.m_nOuter;
  // With no side triggered, touching or passing a map edge still counts, including x or y exactly
  // 0.
  return m_dX <= 0 || m_dRight >= WrapSub32(extentX, 1) || m_dY <= 0 || m_dBottom >= WrapSub32(extentY, 1);
}

void cGameObject::ApplyGravity() {
  if (!m_bFlying) m_dVY += g_LoadedStage.m_dGravityStep;
}

void cGameObject::DecayAccel(double& dSpeed, bool bDecay) const {
  if (!bDecay) return;
  // The speed moves toward 0 without crossing it; a speed of 0 stays 0.
  if (dSpeed > 0) {
    dSpeed -= m_dInertiaDecay;
    if (dSpeed < 0) dSpeed = 0;
  } else if (dSpeed < 0) {
    dSpeed += m_dInertiaDecay;
    if (dSpeed > 0) dSpeed = 0;
  }
}

void cGameObject::MoveTargetPoint(int& x, int& y, const cCommandInstance& inst) const {
  // A command without a move definition sets both coordinates.
  const cEdMove* move = inst.m_pCommand ? inst.m_pCommand->m_pMove.get() : nullptr;
  const bool horizontalOnly = move && move->m_bHorizontalOnly;
  const bool verticalOnly = move && move->m_bVerticalOnly;
  // Horizontal-only leaves y at the caller's value, and vertical-only leaves x.
  if (horizontalOnly) {
    x = CenterX() + inst.m_nOffsetX;
  } else if (verticalOnly) {
    y = CenterY() + inst.m_nOffsetY;
  } else {
    x = CenterX() + inst.m_nOffsetX;
    y = CenterY() + inst.m_nOffsetY;
  }
}

namespace {

bool SnapsOnArrival(const cCommandInstance& inst) {
  return inst.m_pCommand && inst.m_pCommand->m_pMove && inst.m_pCommand->m_pMove->m_bSnapOnArrival;
}

}  // namespace

int cGameObject::MoveToward(cCommandInstance& inst, const cGameObject* pMover, double tx, double ty,
                            bool bFlag, bool bArriveTest) {
  int dir = 0;
  // bNoFlee is passed as false, so a negative speed here flees.
  const int arrived = ComputeMoveVelocity(inst.m_dCmdVX, inst.m_dCmdVY, dir, pMover, CenterX(), CenterY(),
                                          tx, ty, inst.m_dMoveSpeed, bFlag, false, bArriveTest);
  inst.m_nTurn = dir;
  // On arrival with snapping, the centre is placed on the truncated target and the instance is
  // passed along.
  if (arrived && SnapsOnArrival(inst)) SetCenterStop(TruncToInt(tx), TruncToInt(ty), &inst);
  return arrived;
}

int cGameObject::MoveTowardX(cCommandInstance& inst, const cGameObject* pMover, double tx, bool bFlag,
                             bool bArriveTest) {
  int dir = 0;
  const int arrived = ComputeMoveVelocityX(inst.m_dCmdVX, inst.m_dCmdVY, dir, pMover, CenterX(), tx,
                                           inst.m_dMoveSpeed, bFlag, bArriveTest);
  inst.m_nTurn = dir;
  if (arrived && SnapsOnArrival(inst)) SetCenterXStop(TruncToInt(tx), &inst);
  return arrived;
}

int cGameObject::MoveTowardY(cCommandInstance& inst, const cGameObject* pMover, double ty, bool bFlag,
                             bool bArriveTest) {
  int dir = 0;
  const int arrived = ComputeMoveVelocityY(inst.m_dCmdVX, inst.m_dCmdVY, dir, pMover, CenterY(), ty,
                                           inst.m_dMoveSpeed, bFlag, bArriveTest);
  inst.m_nTurn = dir;
  if (arrived && SnapsOnArrival(inst)) SetCenterYStop(TruncToInt(ty), &inst);
  return arrived;
}

namespace {

// Solves the velocity again so that the motion relative to the drifting view
// points along (dx, dy): the larger root of the solve, given the sign of the
// distance, which keeps the speed unless that sign turns the root round
// (docs/decisions.md). False (velocity untouched) where the solution does not
// exist: a zero denominator or time, or a drift across the wanted direction
// faster than the speed (negative discriminant).
bool SolveAgainstDrift(double& vx, double& vy, double dx, double dy, double sx, double sy, double speed) {
  // Solves along the axis of the larger distance, so the ratio r has a magnitude of at most 1.
  const bool vertical = std::fabs(dy) >= std::fabs(dx);
  const double dThis = vertical ? dy : dx;
  const double dOther = vertical ? dx : dy;
  const double sThis = vertical ? sy : sx;
  const double sOther = vertical ? sx : sy;
  if (dThis == 0) return false;
  // The quadratic finds the component v of a velocity of magnitude speed whose part relative to
  // the drift, (v - sThis, other - sOther), is parallel to the distance.
  const double r = dOther / dThis;
  const double a = 1 + r * r;
  const double b = -2 * (r * r * sThis - r * sOther);
  const double c = r * r * sThis * sThis + sOther * sOther - 2 * r * sThis * sOther - speed * speed;
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return false;
  // Example: dx 0, dy 10, drift (1, 0), speed 2 give r 0, a 1, b 0, c -3 and v = sqrt(12) / 2 ≈
  // 1.732; time is then 10 / 1.732 and other is 0 + 1, so the velocity is (1, 1.732), of magnitude
  // 2.
  double v = (-b + std::sqrt(disc)) / (2 * a);
  v = dThis < 0 ? -std::fabs(v) : std::fabs(v);
  const double rel = v - sThis;
  if (rel == 0) return false;
  const double time = dThis / rel;
  if (time == 0) return false;
  const double other = dOther / time + sOther;
  (vertical ? vy : vx) = v;
  (vertical ? vx : vy) = other;
  return true;
}

// Direction codes: 2 right, 1 left, 0 none.
int DirOf(double vx) { return vx > 0 ? 2 : vx < 0 ? 1 : 0; }

}  // namespace

int ComputeMoveVelocity(double& vx, double& vy, int& dir, const cGameObject* pMover, double x0, double y0,
                        double tx, double ty, double speed, bool bFlag, bool bNoFlee, bool bArriveTest) {
  vx = vy = 0;
  const double sx = g_pStageScene->m_ScrollX.DriftSpeed();
  const double sy = g_pStageScene->m_ScrollY.DriftSpeed();
  const double dx = tx - x0;
  const double dy = ty - y0;
  // The speed is negative when fleeing, so each component points away from the target, with a
  // magnitude of |speed| / sqrt 2. A target level with the object on an axis gives a positive
  // component there.
  const bool flee = !bNoFlee && speed < 0;
  if (flee) {
    const double s = speed * kInvSqrt2;
    vx = tx <= x0 ? -s : s;
    vy = ty <= y0 ? -s : s;
  } else {
    double d = std::sqrt(dx * dx + dy * dy);
    // At zero distance the divisor becomes 1 to avoid dividing by zero; the velocity is 0 either
    // way.
    if (d == 0) d = 1;
    vx = speed * dx / d;
    vy = speed * dy / d;
  }
  const double straightX = vx, straightY = vy;
  // With this setting the drift is added for every mover, a null one included.
  if (g_SystemData.m_bNoScrollCarry) {
    vx += sx;
    vy += sy;
  } else if (pMover) {
    const bool synced = pMover->m_bScrollSync != 0;
    // The drift is subtracted when bFlag matches the mover's sync state: bFlag with a synced
    // mover, or neither.
    if (bFlag ? synced : !synced) {
      vx -= sx;
      vy -= sy;
    }
    // Fleeing keeps its diagonal: solving toward the target would turn it round.
    if (!flee && !bFlag && synced && (sx != 0 || sy != 0)) {
      // When no solution exists, the velocity falls back to the straight one without drift, and
      // arrival is reported as 0 even with bArriveTest.
      if (!SolveAgainstDrift(vx, vy, dx, dy, sx, sy, speed)) {
        vx = straightX;
        vy = straightY;
        dir = DirOf(vx);
        return 0;
      }
    }
  }
  dir = DirOf(vx);
  if (flee) return 0;
  // Arrival needs both distances to be under one step of the speed's magnitude.
  return bArriveTest && std::fabs(dx) < std::fabs(speed) && std::fabs(dy) < std::fabs(speed) ? 1 : 0;
}

int ComputeMoveVelocityX(double& vx, double& vy, int& dir, const cGameObject* pMover, double x0, double tx,
                         double speed, bool bFlag, bool bArriveTest) {
  // A target at or left of x0 moves left.
  if (x0 >= tx) {
    dir = 1;
    vx = -speed;
  } else {
    dir = 2;
    vx = speed;
  }
  if (!bFlag && pMover && pMover->m_bScrollSync && g_SystemData.m_bNoScrollCarry) {
    vx += g_pStageScene->m_ScrollX.DriftSpeed();
  }
  vy = 0;
  // Arrival needs the speed's magnitude to exceed the distance strictly.
  return bArriveTest && std::fabs(speed) > std::fabs(x0 - tx) ? 1 : 0;
}

int ComputeMoveVelocityY(double& vx, double& vy, int& dir, const cGameObject* pMover, double y0, double ty,
                         double speed, bool bFlag, bool bArriveTest) {
  // Vertical movement always reports direction 0.
  dir = 0;
  vy = y0 >= ty ? -speed : speed;
  if (!bFlag && pMover && pMover->m_bScrollSync && g_SystemData.m_bNoScrollCarry) {
    vy += g_pStageScene->m_ScrollY.DriftSpeed();
  }
  vx = 0;
  return bArriveTest && std::fabs(speed) > std::fabs(y0 - ty) ? 1 : 0;
}

namespace {

void AdvancePhase(double& dPhase, double dStep, double u) {
  dPhase += dStep;
  // Wraps only once, so a step above 360 x u can leave the phase past the bound.
  if (dPhase >= 360 * u) dPhase -= 360 * u;
}

}  // namespace

double WaveSpeedCos(int a, int b, double& dPhase, double dStep, double dOffset) {
  const double u = g_LoadedStage.m_dSubSteps;
  const double k = b * kPi / 180;
  // The phase is read before it advances; dividing by u turns it into degrees.
  const double value = a * k * std::cos(k * (dPhase / u + dOffset)) / u;
  AdvancePhase(dPhase, dStep, u);
  return value;
}

double WaveAccelSin(int a, int b, double& dPhase, double dStep, double dOffset) {
  const double u = g_LoadedStage.m_dSubSteps;
  const double k = b * kPi / 180;
  // The second derivative of the same wave is divided by u squared, one u for each sub-step
  // scaling.
  const double value = -(a * k * k * std::sin(k * (dPhase / u + dOffset))) / (u * u);
  AdvancePhase(dPhase, dStep, u);
  return value;
}

// Divides by the sub-steps and by 60: 120 with 2 sub-steps gives 1.
double SpeedStepRate(double x) { return x / g_LoadedStage.m_dSubSteps / 60; }

bool IsInBand(int a, int w, int lo, int hi, int margin, int before, int after, bool bWholeWhenZero) {
  // Screen places, sizes and distances from stored values: the sums wrap as stored.
  const int h = w / 2;
  const int centre = WrapAdd32(a, h);
  const int far = WrapAdd32(centre, h);
  // A positive before extends from the near end; zero or negative measures from the centre. With a
  // 100, w 40, before 10 and after 0: centre 120, lower 90, upper 120.
  int lower = WrapSub32(before > 0 ? a : centre, before);
  int upper = WrapAdd32(after > 0 ? far : centre, after);
  // With the flag, zero distances on both sides cover the whole object, from a to far.
  if (bWholeWhenZero && before == 0 && after == 0) {
    lower = a;
    upper = far;
  }
  // True when [lower, upper] overlaps [lo + margin, hi - margin], ends included.
  return lower <= WrapSub32(hi, margin) && WrapAdd32(lo, margin) <= upper;
}
