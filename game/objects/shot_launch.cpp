/*
 * Turns a shot or summon command into spawned objects laid out in a formation. FireShots and the
 * three Fire…Summon entries fill a cShotLaunch and an sLaunch that holds the shooter's box in
 * stage pixels, then RunPattern picks the formation by the shot's pattern number. Each pattern
 * writes the base point, the row and column steps and the velocity into the shared cShotLaunch,
 * and sets nX and nY before each call to Make, which Spawn reads to create one object. A shot
 * command fires m_nExtraVolleys + 1 volleys, stepping speed, angle, range and lifetime between
 * them; a summon fires once. The shooter's screen rectangle must be refreshed before SetShooterBox
 * reads it.
 */
#include "game/objects/shot_launch.h"

#include <algorithm>
#include <cmath>

#include "base/checked_access.h"
#include "base/random.h"
#include "base/screen_size.h"
#include "game/core/numeric.h"
#include "game/flows/flow_instance.h"
#include "game/objects/actor.h"
#include "game/stage/stage_play.h"
#include "model/definitions/command.h"
#include "model/definitions/move.h"
#include "model/record/code_names.h"
#include "model/settings/system_data.h"
#include "model/stage/common_palette.h"
#include "model/stage/palette_lookup.h"
#include "model/stage/stage.h"

namespace {

constexpr int kScreenW = kScreenWidth;
constexpr int kScreenH = kScreenHeight;

// Direction slots. Values 4 and 5 are not slots: ShotDirectionSlot and AxisOriginB reject them.
enum eSlot {
  SLOT_LEFT = 2,
  SLOT_RIGHT = 3,
  SLOT_UP = 6,
  SLOT_DOWN = 7,
  SLOT_UP_LEFT = 8,
  SLOT_DOWN_LEFT = 9,
  SLOT_UP_RIGHT = 10,
  SLOT_DOWN_RIGHT = 11
};

// What a launch spawns and from where: the shooter's box in stage pixels.
struct sLaunch {
  cActor& shooter;
  int nKind;
  const cEdShot& shot;
  cShotLaunch& launch;
  // Set only for the summon kinds.
  const cEdBlock* pBlock = nullptr;
  const cEdChara* pChara = nullptr;
  int nItemKind = 0, nItemIndex = 0;
  // What one shot of the command holds (MadeObjectBytes).
  std::size_t nShotBytes = 0;
  // The shooter's box in stage pixels, in 64 bits: a damaged size or place
  // puts its edges near the ends of int, and the sums of the launch's
  // points stay defined; a point keeps the low 32 bits (Wrap32), as every
  // place wraps.
  std::int64_t L = 0, T = 0, R = 0, B = 0, W = 0, H = 0;
};

int Trunc(double v) { return TruncToInt(v); }
double Rad(double degrees) { return degrees * kPi / 180; }

// The signs are negated, so angle 0 moves left, 90 up, 180 right and 270 down. These match the
// slots' base angles.
void VelocityForAngle(cShotLaunch& launch, double angle) {
  launch.dVX = -launch.dSpeed * std::cos(Rad(angle));
  launch.dVY = -launch.dSpeed * std::sin(Rad(angle));
}

void SetVelocity(cShotLaunch& launch, int sx, int sy, bool diagonal) {
  // A diagonal divides the speed by root 2 on each axis, so speed 4 gives about 2.83 on each.
  const double s = diagonal ? launch.dSpeed * kInvSqrt2 : launch.dSpeed;
  launch.dVX = sx * s;
  launch.dVY = sy * s;
}

bool IsLeftSlot(int slot) { return slot == SLOT_LEFT || slot == SLOT_UP_LEFT || slot == SLOT_DOWN_LEFT; }
bool IsUpperSlot(int slot) { return slot == SLOT_UP_LEFT || slot == SLOT_UP_RIGHT; }
bool IsDiagonal(int slot) { return slot >= SLOT_UP_LEFT && slot <= SLOT_DOWN_RIGHT; }
int SignX(int slot) { return IsLeftSlot(slot) ? -1 : slot == SLOT_UP || slot == SLOT_DOWN ? 0 : 1; }
int SignY(int slot) {
  return slot == SLOT_UP || IsUpperSlot(slot) ? -1 : slot == SLOT_LEFT || slot == SLOT_RIGHT ? 0 : 1;
}

// The sprite rectangle is in screen pixels; adding the truncated view gives stage pixels, held in
// 64 bits.
void SetShooterBox(sLaunch& l) {
  const cStagePlay& stage = *g_pStageScene;
  const int viewX = Trunc(stage.m_ScrollX.m_dPos);
  const int viewY = Trunc(stage.m_ScrollY.m_dPos);
  const cSpriteRect& r = l.shooter.m_SpriteRect;
  l.L = std::int64_t{r.m_nLeft} + viewX;
  l.R = std::int64_t{r.m_nRight} + viewX;
  l.T = std::int64_t{r.m_nTop} + viewY;
  l.B = std::int64_t{r.m_nBottom} + viewY;
  l.W = r.m_nDrawW;
  l.H = r.m_nDrawH;
}

// The target's sprite centre in stage pixels.
void TargetCentre(const cActor& target, int& x, int& y) {
  const cStagePlay& stage = *g_pStageScene;
  x = WrapAdd32(target.CenterX(), Trunc(stage.m_ScrollX.m_dPos));
  y = WrapAdd32(target.CenterY(), Trunc(stage.m_ScrollY.m_dPos));
}

void Spawn(sLaunch& l) {
  cStagePlay& stage = *g_pStageScene;
  cShotLaunch& launch = l.launch;
  const cEdShot& shot = l.shot;
  switch (l.nKind) {
    // The shot is set up on a temporary, then copied onto the stage. Only the stage copy enters
    // the homing list, because the list holds pointers. Other movement kinds drop the target.
    case CMD_SHOT: {
      cShot temporary;
      temporary.Init(stage.m_nShotSerial, &l.shooter, SHOT_KIND_SHOT, shot, launch);
      cShot& added = stage.AddShotToStage(temporary);
      ++stage.m_nShotSerial;
      const bool keepsTarget = shot.m_nMoveKind == SHOTMOVE_AIM_TARGET || shot.m_nMoveKind == SHOTMOVE_HOME_TARGET;
      if (keepsTarget) {
        added.EnterHomingList();
      } else {
        added.m_pShotTarget = nullptr;
      }
      // The temporary was never entered in a homing list: it unlinks nothing.
      break;
    }
    case CMD_SUMMON_BLOCK: stage.ChangeBlock(launch.nX, launch.nY, l.shooter.m_nFacing, shot, *l.pBlock); break;
    case CMD_SUMMON_CHARACTER: {
      // A summoned character can face against the shooter. Team 0 takes the palette entry's team,
      // 1 the shooter's, and any other value the shot's.
      const int facing = shot.m_bSummonReverse ? (l.shooter.m_nFacing == 1 ? 0 : 1) : l.shooter.m_nFacing;
      const int team = shot.m_nSummonTeam == 0   ? l.pChara->m_nTeam
                       : shot.m_nSummonTeam == 1 ? l.shooter.m_nTeam
                                                 : shot.m_nTeam;
      stage.AddCharacter(launch.nX, launch.nY, facing, team, shot, *l.pChara, stage.m_nCharacterSerial);
      break;
    }
    case CMD_SUMMON_ITEM:
      stage.AddItem(launch.nX, launch.nY, l.shooter.m_nFacing, shot, l.nItemKind, l.nItemIndex, stage.m_nItemSerial);
      break;
    default: break;
  }
}

// Each object of a launch: a shot passes the stage's door first (a summon's
// objects pass it where the stage makes them).
void Make(sLaunch& l) {
  // When the stage cannot make room, the shot is skipped; the formation's later points are still
  // visited.
  if (l.nKind == CMD_SHOT && !g_pStageScene->m_Objects.MakeRoom(l.nShotBytes)) return;
  Spawn(l);
}

// Spawns n objects from the base point, each a row step further.
void SpawnRow(sLaunch& l, int n) {
  cShotLaunch& launch = l.launch;
  // Each row starts again from the base point.
  launch.nX = launch.nBaseX;
  launch.nY = launch.nBaseY;
  for (int i = 0; i < n; ++i) {
    Make(l);
    launch.nX = WrapAdd32(launch.nX, launch.nRowStepX);
    launch.nY = WrapAdd32(launch.nY, launch.nRowStepY);
  }
}

void AddOffsets(cShotLaunch& launch) {
  // The volley's offset, from PrepareLaunch, moves the whole formation.
  launch.nBaseX = WrapAdd32(launch.nBaseX, launch.nOffsetX);
  launch.nBaseY = WrapAdd32(launch.nBaseY, launch.nOffsetY);
}

// The axis-aligned row of the first straight formation: across the
// direction, centred on the shooter. False for a slot without one.
bool AxisOriginA(sLaunch& l) {
  cShotLaunch& launch = l.launch;
  const int n = l.shot.m_nShotCount;
  const int spacing = l.shot.m_anPatternParam[0] * 16;
  const int w = launch.nWidth, h = launch.nHeight;
  const std::int64_t cx = l.L + l.W / 2, cy = l.T + l.H / 2;
  const int k = l.shot.m_anPatternParam[0] * 8;
  const int m = n - 1;
  const int slot = launch.nDirSlot;
  switch (slot) {
    case SLOT_LEFT:
    case SLOT_RIGHT:
      // The row stands just outside the box: a left shot's right edge sits at L, and a right shot
      // starts at R + 1.
      launch.nBaseX = Wrap32(slot == SLOT_LEFT ? l.L + 1 - w : l.R + 1);
      // Example: 3 shots, parameter 1 (k 8, spacing 16), height 16 give a first y of cy - 16 - 24
      // = cy - 40 and a step of 32. The middle object's centre is then at cy.
      launch.nBaseY = Wrap32(cy - m * k - n * (h / 2));
      launch.nRowStepX = 0;
      launch.nRowStepY = spacing + h;
      SetVelocity(launch, slot == SLOT_LEFT ? -1 : 1, 0, false);
      break;
    case SLOT_UP:
    case SLOT_DOWN:
      launch.nBaseX = Wrap32(cx - m * k - n * (w / 2));
      launch.nBaseY = Wrap32(slot == SLOT_UP ? l.T - h : l.B + 1);
      launch.nRowStepX = spacing + w;
      launch.nRowStepY = 0;
      SetVelocity(launch, 0, slot == SLOT_UP ? -1 : 1, false);
      break;
    case SLOT_UP_LEFT:
    case SLOT_DOWN_LEFT:
    case SLOT_UP_RIGHT:
    case SLOT_DOWN_RIGHT: {
      // Offsets from the shooter's centre to a point outside a corner, along the diagonal.
      const double xl = (1 - l.W / 2 - w / 2) * kInvSqrt2;
      const double xr = (l.R + w / 2 - l.W / 2 - l.L + 1) * kInvSqrt2;
      const double yu = -(l.H / 2 + h / 2) * kInvSqrt2;
      const double yd = (l.B + h / 2 - l.T - l.H / 2 + 1) * kInvSqrt2;
      const bool left = IsLeftSlot(slot), upper = IsUpperSlot(slot);
      // The row runs across the direction: its y grows with x for slots 9
      // and 10, and shrinks for 8 and 11.
      const int across = (left == upper) ? -1 : 1;
      launch.nBaseX = Trunc(cx + (left ? xl : xr) - w / 2);
      // The first object moves back by m half-steps along the row, so the row is centred on that
      // point.
      launch.nBaseX = Trunc(launch.nBaseX - m * (k + w / 2) * kInvSqrt2);
      launch.nBaseY = Trunc(cy + (upper ? yu : yd) - h / 2);
      launch.nBaseY = Trunc(launch.nBaseY - across * m * (k + h / 2) * kInvSqrt2);
      launch.nRowStepX = Trunc((spacing + w) * kInvSqrt2);
      launch.nRowStepY = Trunc(across * (spacing + h) * kInvSqrt2);
      SetVelocity(launch, left ? -1 : 1, upper ? -1 : 1, true);
      break;
    }
    default: return false;
  }
  AddOffsets(launch);
  return true;
}

// The axis-aligned column of the second straight formation: standing on
// the shooter's foot line in front of it, growing upward.
bool AxisOriginB(sLaunch& l) {
  cShotLaunch& launch = l.launch;
  const int spacing = l.shot.m_anPatternParam[0] * 16;
  const int w = launch.nWidth, h = launch.nHeight;
  const int slot = launch.nDirSlot;
  // The vertical slots pick the side by facing, since the column always stands in front of the
  // shooter.
  if (slot < SLOT_LEFT || slot > SLOT_DOWN_RIGHT || slot == 4 || slot == 5) return false;
  // The first object's bottom rests on the shooter's bottom edge, and the row step of -(spacing +
  // h) stacks upward.
  launch.nBaseY = Wrap32(l.B - h + 1);
  launch.nRowStepX = 0;
  launch.nRowStepY = -(spacing + h);
  const bool left = slot == SLOT_UP || slot == SLOT_DOWN ? l.shooter.m_nFacing != 1 : IsLeftSlot(slot);
  launch.nBaseX = Wrap32(left ? l.L + 1 - w : l.R + 1);
  SetVelocity(launch, SignX(slot), SignY(slot), IsDiagonal(slot));
  AddOffsets(launch);
  return true;
}

// The origin of a formation turned to angle a, outside the shooter's box.
void RotatedOrigin(sLaunch& l, double a) {
  cShotLaunch& launch = l.launch;
  const int w = launch.nWidth, h = launch.nHeight;
  const double t = (w / 2 + l.R - l.L - l.W / 2 + 1) * kInvSqrt2;
  const double r = (l.B + h / 2 - l.T - l.H / 2 + 1) * kInvSqrt2;
  // The shooter's centre, plus the offset (t, r) turned through a + 225 degrees, less half an
  // object, gives a top-left corner outside the box in the direction a.
  const double phi = Rad(a + 225);
  launch.nBaseX = Trunc(l.L + l.W / 2 + t * std::cos(phi) + r * std::sin(phi) - w / 2);
  launch.nBaseY = Trunc(l.T + l.H / 2 + t * std::sin(phi) - r * std::cos(phi) - h / 2);
}

int AimFromShooterCentre(sLaunch& l) {
  // Aims from the shooter's centre moved by the volley's offset.
  return AimAngleAt(Wrap32(l.L + l.W / 2 + l.launch.nOffsetX), Wrap32(l.T + l.H / 2 + l.launch.nOffsetY), l.shooter,
                    l.shot, l.launch);
}

// Aims from the centre of the first object. dx and dy add an offset that the base does not hold
// yet.
int AimFromBaseCentre(sLaunch& l, int dx = 0, int dy = 0) {
  const cShotLaunch& launch = l.launch;
  return AimAngleAt(Wrap32(std::int64_t{launch.nBaseX} + launch.nWidth / 2 + dx),
                    Wrap32(std::int64_t{launch.nBaseY} + launch.nHeight / 2 + dy), l.shooter, l.shot, l.launch);
}

void PatternStraight(sLaunch& l, bool bRowA) {
  cShotLaunch& launch = l.launch;
  const cEdShot& shot = l.shot;
  const int n = shot.m_nShotCount;
  const bool aiming = shot.m_bAimTarget != 0;
  const int base = SlotBaseAngle(launch.nDirSlot);
  // With no turn and no aim, the formation keeps the slot's axis-aligned layout and velocity.
  if (launch.nAngle == 0 && !aiming) {
    if (bRowA) AxisOriginA(l);
    else AxisOriginB(l);
    SpawnRow(l, n);
    return;
  }
  // Formation B, or A without rotation, keeps the axis layout but turns the velocity.
  if (!bRowA || !shot.m_bRotateFormation) {
    if (bRowA) AxisOriginA(l);
    else AxisOriginB(l);
    const int theta = (aiming ? AimFromBaseCentre(l) : base) + launch.nAngle;
    VelocityForAngle(launch, theta);
    SpawnRow(l, n);
    return;
  }
  int theta = aiming ? AimFromShooterCentre(l) + launch.nAngle : base + launch.nAngle;
  RotatedOrigin(l, theta);
  // The aim is taken again from the rotated row's first object, plus the offsets added at the end.
  if (aiming) theta = AimFromBaseCentre(l, launch.nOffsetX, launch.nOffsetY) + launch.nAngle;
  const double S = std::sin(Rad(theta)), C = std::cos(Rad(theta));
  const int e = shot.m_anPatternParam[0] * 8;
  const int f = shot.m_anPatternParam[0] * 16;
  const int w = launch.nWidth, h = launch.nHeight;
  const int m = n - 1;
  // Example: theta 0 gives S 0, C 1 and sign +1. The base moves down by (e + h/2) * m, the row
  // step is (0, -(f + h)), and the velocity is (-speed, 0).
  const int sign = (S >= 0) == (C >= 0) ? 1 : -1;
  launch.nBaseX = Trunc(launch.nBaseX - sign * S * (e + w / 2) * m);
  launch.nBaseY = Trunc(launch.nBaseY + sign * C * (e + h / 2) * m);
  launch.nRowStepX = Trunc(sign * S * (f + w));
  launch.nRowStepY = Trunc(-sign * C * (f + h));
  AddOffsets(launch);
  launch.dVX = -launch.dSpeed * C;
  launch.dVY = -launch.dSpeed * S;
  SpawnRow(l, n);
}

void PatternStraightA(sLaunch& l) { PatternStraight(l, true); }
void PatternStraightB(sLaunch& l) { PatternStraight(l, false); }

// The point just outside the shooter in the slot's direction.
void SpreadOrigin(sLaunch& l) {
  cShotLaunch& launch = l.launch;
  const int w = launch.nWidth, h = launch.nHeight;
  const int slot = launch.nDirSlot;
  switch (slot) {
    case SLOT_LEFT:
    case SLOT_RIGHT:
      // A single point outside the shooter, as in the first straight formation.
      launch.nBaseX = Wrap32(slot == SLOT_LEFT ? l.L - w + 1 : l.R + 1);
      launch.nBaseY = Wrap32(l.T + l.H / 2 - h / 2);
      break;
    case SLOT_UP:
    case SLOT_DOWN:
      launch.nBaseX = Wrap32(l.L + l.W / 2 - w / 2);
      launch.nBaseY = Wrap32(slot == SLOT_UP ? l.T - h : l.B + 1);
      break;
    case SLOT_UP_LEFT:
    case SLOT_DOWN_LEFT:
    case SLOT_UP_RIGHT:
    case SLOT_DOWN_RIGHT:
      launch.nBaseX = Trunc(IsLeftSlot(slot) ? l.L + l.W / 2 + (1 - l.W / 2 - w / 2) * kInvSqrt2 - w / 2
                                             : l.L + l.W / 2 + (l.R + w / 2 - l.W / 2 - l.L + 1) * kInvSqrt2 - w / 2);
      launch.nBaseY = Trunc(IsUpperSlot(slot) ? l.T + l.H / 2 - (h / 2 + l.H / 2) * kInvSqrt2 - h / 2
                                              : l.T + l.H / 2 + (l.B + h / 2 - l.T - l.H / 2 + 1) * kInvSqrt2 - h / 2);
      break;
    default: break;
  }
}

void PatternSpread(sLaunch& l) {
  cShotLaunch& launch = l.launch;
  const cEdShot& shot = l.shot;
  const bool aiming = shot.m_bAimTarget != 0;
  const int base = SlotBaseAngle(launch.nDirSlot);
  if (shot.m_bRotateFormation && (launch.nAngle != 0 || aiming)) {
    RotatedOrigin(l, (aiming ? AimFromShooterCentre(l) : base) + launch.nAngle);
  } else {
    SpreadOrigin(l);
  }
  AddOffsets(launch);
  const int centre = aiming ? AimFromBaseCentre(l) : base;
  const int n = shot.m_nShotCount;
  const int between = shot.m_anPatternParam[0];
  // The fan is centred on the centre angle. Three shots 15 apart fire at -15, 0 and +15; four fire
  // at -22.5, -7.5, 7.5 and 22.5.
  double angle = centre + launch.nAngle - between * (n % 2 == 1 ? n / 2 : n / 2 - 0.5);
  // Every shot of the fan starts from the same point.
  launch.nX = launch.nBaseX;
  launch.nY = launch.nBaseY;
  for (int i = 0; i < n; ++i) {
    VelocityForAngle(launch, angle);
    Make(l);
    angle += between;
  }
}

void PatternLightning(sLaunch& l) {
  const cActor* target = l.shooter.m_pTarget;
  // Lightning needs a target; without one nothing is launched.
  if (!target) return;
  cShotLaunch& launch = l.launch;
  const cEdShot& shot = l.shot;
  const cStagePlay& stage = *g_pStageScene;
  const std::int64_t X0 = Trunc(stage.m_ScrollX.m_dPos), Y0 = Trunc(stage.m_ScrollY.m_dPos);
  // CenterX and CenterY are in screen pixels here; X0 and Y0 turn them into stage pixels.
  const std::int64_t cx = target->CenterX(), cy = target->CenterY();
  const int w = launch.nWidth, h = launch.nHeight;
  // The system setting can force the spacing between the objects of a row to 0.
  const int spacing = g_SystemData.m_bLightningNoSpacing ? 0 : shot.m_anPatternParam[0] * 16;
  const int columns = std::min<int>(shot.m_anPatternParam[1], kMaxLightningColumns);
  const int c = shot.m_anPatternParam[2] * 16;
  const int slot = launch.nDirSlot;
  switch (slot) {
    case SLOT_LEFT:
    case SLOT_RIGHT:
      // A row starts at the view edge it moves away from, in line with the target's centre.
      launch.nBaseX = Wrap32(slot == SLOT_LEFT ? X0 + kScreenW - w : X0);
      launch.nBaseY = Wrap32(Y0 + cy - h / 2);
      launch.nRowStepX = SignX(slot) * (w + spacing);
      launch.nRowStepY = 0;
      break;
    case SLOT_UP:
    case SLOT_DOWN:
      launch.nBaseX = Wrap32(X0 + cx - w / 2);
      launch.nBaseY = Wrap32(slot == SLOT_UP ? Y0 + kScreenH - h : Y0);
      launch.nRowStepX = 0;
      launch.nRowStepY = SignY(slot) * (h + spacing);
      break;
    case SLOT_UP_LEFT:
      // A diagonal starts where the diagonal through the target leaves the view first.
      if (kScreenW - cx < kScreenH - cy) {
        launch.nBaseX = Wrap32(X0 + kScreenW - w);
        launch.nBaseY = Wrap32(Y0 + cy + (kScreenW - cx) - h);
      } else {
        launch.nBaseX = Wrap32(X0 + cx + (kScreenH - cy) - w);
        launch.nBaseY = Wrap32(Y0 + kScreenH - h);
      }
      break;
    case SLOT_DOWN_LEFT:
      if (kScreenW - cx < cy) {
        launch.nBaseX = Wrap32(X0 + kScreenW - w);
        launch.nBaseY = Wrap32(Y0 + cy - (kScreenW - cx));
      } else {
        launch.nBaseX = Wrap32(X0 + cx + cy - w);
        launch.nBaseY = Wrap32(Y0);
      }
      break;
    case SLOT_UP_RIGHT:
      if (cx < kScreenH - cy) {
        launch.nBaseX = Wrap32(X0);
        launch.nBaseY = Wrap32(Y0 + cy + cx - h);
      } else {
        launch.nBaseX = Wrap32(X0 + cx - (kScreenH - cy));
        launch.nBaseY = Wrap32(Y0 + kScreenH - h);
      }
      break;
    case SLOT_DOWN_RIGHT:
      // Example: moving down and right with the target at (100, 60), cx >= cy, so the start is at
      // view x 40, y 0, on the target's diagonal.
      if (cx < cy) {
        launch.nBaseX = Wrap32(X0);
        launch.nBaseY = Wrap32(Y0 + cy - cx);
      } else {
        launch.nBaseX = Wrap32(X0 + cx - cy);
        launch.nBaseY = Wrap32(Y0);
      }
      break;
    default: break;
  }
  if (IsDiagonal(slot)) {
    launch.nRowStepX = Trunc(SignX(slot) * (w + spacing) * kInvSqrt2);
    launch.nRowStepY = Trunc(SignY(slot) * (h + spacing) * kInvSqrt2);
  }
  SetVelocity(launch, SignX(slot), SignY(slot), IsDiagonal(slot));
  if (columns >= 2) {
    // Columns are centred across the motion. Three columns 32 apart are offset by 32, and four by
    // 48, giving -48, -16, 16 and 48.
    const int q = ((columns - 1) / 2) * c + (columns % 2 == 0 ? c / 2 : 0);
    if (slot == SLOT_LEFT || slot == SLOT_RIGHT) {
      launch.nColStepX = 0;
      launch.nColStepY = c;
      launch.nBaseY = WrapSub32(launch.nBaseY, q);
    } else if (slot == SLOT_UP || slot == SLOT_DOWN) {
      launch.nColStepX = c;
      launch.nColStepY = 0;
      launch.nBaseX = WrapSub32(launch.nBaseX, q);
    } else {
      // Across the motion: (1, -1) for slots 8 and 11, (1, 1) for 9 and 10.
      const int across = slot == SLOT_UP_LEFT || slot == SLOT_DOWN_RIGHT ? -1 : 1;
      launch.nColStepX = Trunc(c * kInvSqrt2);
      launch.nColStepY = Trunc(across * c * kInvSqrt2);
      launch.nBaseX = Trunc(launch.nBaseX - q * kInvSqrt2);
      launch.nBaseY = Trunc(launch.nBaseY - across * q * kInvSqrt2);
    }
  }
  AddOffsets(launch);
  // A non-zero angle turns the velocity only; the positions keep the slot's layout.
  if (launch.nAngle != 0) VelocityForAngle(launch, SlotBaseAngle(slot) + launch.nAngle);
  int rowX = launch.nBaseX, rowY = launch.nBaseY;
  for (int row = 0; row < shot.m_nShotCount; ++row) {
    launch.nX = rowX;
    launch.nY = rowY;
    // A column count below 1 spawns nothing.
    for (int column = 0; column < columns; ++column) {
      Make(l);
      launch.nX = WrapAdd32(launch.nX, launch.nColStepX);
      launch.nY = WrapAdd32(launch.nY, launch.nColStepY);
    }
    rowX = WrapAdd32(rowX, launch.nRowStepX);
    rowY = WrapAdd32(rowY, launch.nRowStepY);
  }
}

// n objects spread evenly round the circle (none for a count of 0).
void SpawnRound(sLaunch& l, int cx, int cy, int radius) {
  cShotLaunch& launch = l.launch;
  const int n = l.shot.m_nShotCount;
  const int base = SlotBaseAngle(launch.nDirSlot) + launch.nAngle;
  for (int k = 0; k < n; ++k) {
    // Example: n 4 and base 0 give angles 0, 90, 180 and 270. At angle 0 the object sits radius
    // pixels right of the centre, and its velocity points back toward the centre.
    const double theta = base + 360.0 * k / n;
    // Adding 0.5 before truncating rounds the non-negative offsets to the nearest pixel.
    launch.nX = WrapAdd32(cx, Trunc(radius * std::cos(Rad(theta)) + 0.5));
    launch.nY = WrapAdd32(cy, Trunc(radius * std::sin(Rad(theta)) + 0.5));
    VelocityForAngle(launch, theta);
    Make(l);
  }
}

void PatternExplosion(sLaunch& l) {
  cShotLaunch& launch = l.launch;
  launch.nBaseX = Wrap32(l.L + l.W / 2 - launch.nWidth / 2 + launch.nOffsetX);
  launch.nBaseY = Wrap32(l.T + l.H / 2 - launch.nHeight / 2 + launch.nOffsetY);
  // At radius 0 every object starts at the shooter's centre and leaves in its own direction.
  SpawnRound(l, launch.nBaseX, launch.nBaseY, 0);
}

void PatternSurround(sLaunch& l) {
  const cActor* target = l.shooter.m_pTarget;
  if (!target) return;
  cShotLaunch& launch = l.launch;
  int tx = 0, ty = 0;
  TargetCentre(*target, tx, ty);
  launch.nBaseX = Wrap32(std::int64_t{tx} - launch.nWidth / 2 + launch.nOffsetX);
  launch.nBaseY = Wrap32(std::int64_t{ty} - launch.nHeight / 2 + launch.nOffsetY);
  // The objects circle the target's centre at param x 16 pixels and move toward it.
  SpawnRound(l, launch.nBaseX, launch.nBaseY, l.shot.m_anPatternParam[0] * 16);
}

using tPattern = void (*)(sLaunch&);
// Indexed by m_nPattern, in this order.
const tPattern g_ShotPatternTable[SHOT_PATTERN_COUNT] = {PatternStraightA, PatternStraightB, PatternSpread,
                                                         PatternLightning, PatternExplosion, PatternSurround};

void RunPattern(sLaunch& l) {
  if (l.shot.m_nPattern < SHOT_PATTERN_COUNT) g_ShotPatternTable[l.shot.m_nPattern](l);
}

void PrepareLaunch(sLaunch& l, int nVolley) {
  cShotLaunch& launch = l.launch;
  launch.nVolley = nVolley;
  // Offsets depend on the volley and the shooter's facing.
  launch.nOffsetX = Trunc(l.shot.OffsetX(nVolley, l.shooter.m_nFacing));
  launch.nOffsetY = Trunc(l.shot.OffsetY(nVolley, l.shooter.m_nFacing));
}

// One launch of a summon: speed 1, no angle, no range, volley 0.
void Summon(sLaunch& l, int nSize) {
  cShotLaunch& launch = l.launch;
  launch.nWidth = launch.nHeight = nSize;
  // The speed of 1 lets the patterns compute directions as for shots.
  launch.dSpeed = 1.0;
  launch.nDirSlot = ShotDirectionSlot(l.shot.m_nDirection, l.shooter);
  PrepareLaunch(l, 0);
  l.shooter.UpdateScreenRect();
  SetShooterBox(l);
  RunPattern(l);
}

template <class T>
const std::vector<T>& PaletteList(int nPalette);
template <>
const std::vector<cEdBlock>& PaletteList<cEdBlock>(int nPalette) {
  // Palette 0 is the common palette; any other value is the stage's palette.
  return nPalette == 0 ? g_CommonPalette.m_vBlocks : g_LoadedStage.m_vPaletteBlocks;
}
template <>
const std::vector<cEdChara>& PaletteList<cEdChara>(int nPalette) {
  return nPalette == 0 ? g_CommonPalette.m_vCharas : g_LoadedStage.m_vPaletteCharas;
}
template <>
const std::vector<cEdItem>& PaletteList<cEdItem>(int nPalette) {
  return nPalette == 0 ? g_CommonPalette.m_vItems : g_LoadedStage.m_vPaletteItems;
}

// The summoned palette entry, null when the index lies outside the list.
template <class T>
const T* SummonEntry(const cEdShot& shot) {
  const std::vector<T>& list = PaletteList<T>(shot.m_nSummonPalette);
  NoteLookup(&list, shot.m_nSummonIndex);
  if (shot.m_nSummonIndex < 0 || static_cast<std::size_t>(shot.m_nSummonIndex) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(shot.m_nSummonIndex)];
}

}  // namespace

int SlotBaseAngle(int nSlot) {
  static const int kBaseAngle[12] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225};
  // Slots outside 0 to 11 give 0; so do 0, 1, 4 and 5.
  return nSlot >= 0 && nSlot < 12 ? kBaseAngle[nSlot] : 0;
}

int ShotDirectionSlot(int nDirection, const cActor& shooter) {
  const bool right = shooter.m_nFacing == 1;
  int slot = nDirection;
  // Relative directions turn with the facing: facing left, SHOTDIR_FRONT_CW gives SLOT_UP.
  switch (nDirection) {
    case SHOTDIR_FRONT: slot = right ? SLOT_RIGHT : SLOT_LEFT; break;
    case SHOTDIR_BACK: slot = right ? SLOT_LEFT : SLOT_RIGHT; break;
    case SHOTDIR_FRONT_CW: slot = right ? SLOT_DOWN : SLOT_UP; break;
    case SHOTDIR_FRONT_CCW: slot = right ? SLOT_UP : SLOT_DOWN; break;
    case SHOTDIR_TRIGGER: {
      const cFlowInstance* flow = g_pStageScene->m_pCurFlow;
      // The trigger direction comes from the running flow's trigger key, or 0 when no flow runs.
      slot = DirectionFromInputKey(flow ? flow->m_nTriggerKey : 0, right ? 1 : 0);
      break;
    }
    default: break;
  }
  // Any other value falls back to the front.
  if (slot < SLOT_LEFT || slot > SLOT_DOWN_RIGHT || slot == 4 || slot == 5) slot = right ? SLOT_RIGHT : SLOT_LEFT;
  return slot;
}

int AimAngleAt(int x, int y, const cActor& shooter, const cEdShot& shot, cShotLaunch& launch) {
  const cActor* target = shooter.m_pTarget;
  // With no target the shot fires straight ahead: 180 moves right and 0 moves left.
  if (!target) return shooter.m_nFacing == 1 ? 180 : 0;
  const cStagePlay& stage = *g_pStageScene;
  int tx = 0, ty = 0;
  TargetCentre(*target, tx, ty);
  const bool scrolling = stage.m_ScrollX.m_bAuto || stage.m_ScrollY.m_bAuto;
  if (!scrolling || shot.m_bScrollSync || !target->m_bScrollSync) {
    // Adding 180 undoes the negation in VelocityForAngle. A target level and to the right gives
    // atan2 0, so 180, a velocity to the right. The 0.5 rounds the angle.
    return Trunc(std::atan2(static_cast<double>(ty) - y, static_cast<double>(tx) - x) * kDegreesPerRadian + 180 + 0.5);
  }
  // Aimed against the drifting view: the velocity that meets the target.
  const double divisor = g_LoadedStage.m_dSubSteps;
  cGameObject mover;
  mover.m_bScrollSync = shot.m_bScrollSync;
  const double speed = (shot.m_nSpeed + shot.m_nSpeedStep * launch.nVolley) * 0.1 / divisor;
  double vx = 0, vy = 0;
  int dir = 0;
  ComputeMoveVelocity(vx, vy, dir, &mover, x, y, tx, ty, speed, false, false, false);
  // Writes the solved speed into launch.dSpeed, which FireShots then steps for later volleys.
  launch.dSpeed = std::sqrt(vx * vx + vy * vy) * divisor;
  return Trunc(std::atan2(vy, vx) * kDegreesPerRadian + 180);
}

void FireShots(cActor& shooter, const cEdShot& shot) {
  cShotLaunch launch;
  sLaunch l{shooter, CMD_SHOT, shot, launch};
  l.nShotBytes = MadeObjectBytes<cShot>(shot);
  launch.nWidth = launch.nHeight = 16 * shot.m_nSize;
  launch.nDirSlot = ShotDirectionSlot(shot.m_nDirection, shooter);
  cActor* hero = g_pStageScene->m_pHero;
  // The hero's rectangle is refreshed when it shoots or is the target, so the box and the aim read
  // current places.
  if (&shooter == hero) shooter.UpdateScreenRect();
  if (shooter.m_pTarget && shooter.m_pTarget == hero) hero->UpdateScreenRect();
  SetShooterBox(l);

  const bool mirrored = shot.m_bMirrorAngle && shooter.m_nFacing == 1;
  const auto volleyAngle = [&shot, mirrored](int nVolley) {
    int angle = shot.m_nAngle + shot.m_nAngleStep * nVolley;
    // Facing right mirrors the angle: 30 becomes 330.
    if (mirrored) angle = 360 - angle;
    // One draw per volley, and one after the last (for the volley that is not fired).
    if (shot.m_nAngleRandom != 0) angle += Random() % (2 * shot.m_nAngleRandom + 1) - shot.m_nAngleRandom;
    return angle;
  };
  launch.nAngle = volleyAngle(0);
  launch.dSpeed = shot.m_nSpeed * 0.1;
  launch.nRange = shot.m_nRange;
  launch.nLifetime = shot.m_nLifetime;
  // Volleys 0 to m_nExtraVolleys; each step is applied after its volley.
  for (int i = 0; i <= shot.m_nExtraVolleys; ++i) {
    PrepareLaunch(l, i);
    RunPattern(l);
    launch.dSpeed = launch.dSpeed + shot.m_nSpeedStep * 0.1;
    launch.nAngle = volleyAngle(i + 1);
    launch.nRange += shot.m_nRangeStep;
    launch.nLifetime += shot.m_nLifetimeStep;
  }
}

void FireBlockSummon(cActor& shooter, const cEdShot& shot) {
  const cEdBlock* block = SummonEntry<cEdBlock>(shot);
  if (!block) return;
  cShotLaunch launch;
  sLaunch l{shooter, CMD_SUMMON_BLOCK, shot, launch};
  l.pBlock = block;
  Summon(l, kTileSize);
}

void FireCharaSummon(cActor& shooter, const cEdShot& shot) {
  const cEdChara* chara = SummonEntry<cEdChara>(shot);
  // Only an ordinary character is summoned, never a second hero.
  if (!chara || chara->m_nControl != 1) return;
  cShotLaunch launch;
  sLaunch l{shooter, CMD_SUMMON_CHARACTER, shot, launch};
  l.pChara = chara;
  // The scale is read as a signed byte with a floor of 1: a stored 255 reads as -1 and gives size
  // 1 x tile.
  Summon(l, kTileSize * std::max<int>(static_cast<std::int8_t>(chara->m_nScale), 1));
}

void FireItemSummon(cActor& shooter, const cEdShot& shot) {
  const cEdItem* item = SummonEntry<cEdItem>(shot);
  if (!item) return;
  const int kind = shot.m_nSummonPalette == 0 ? PALETTE_COMMON : PALETTE_STAGE;
  cShotLaunch launch;
  sLaunch l{shooter, CMD_SUMMON_ITEM, shot, launch};
  l.nItemKind = kind;
  l.nItemIndex = shot.m_nSummonIndex;
  Summon(l, kTileSize * item->m_nSize);
}
