// The shot object: set-up, the per-sub-step motion frame, steps and clamps,
// the block test, swords at their owner, drawing and unlinking. The
// movement kinds are in shot_motion.cpp.
#include "game/objects/shot.h"

#include <algorithm>
#include <cmath>

#include "base/checked_access.h"
#include "game/core/numeric.h"
#include "game/objects/actor.h"
#include "game/objects/character_search.h"
#include "game/objects/map_cell_run.h"
#include "game/stage/stage_play.h"
#include "model/database/database.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"

namespace {

// Sequence 0: a sword's three frames, then the end; sequence 1: a shot's
// two frames, looping. The frame number is the column on the sheet.
const int kSwordAnime[][3] = {{0, 7, 0}, {1, 7, 0}, {2, 7, 0}, {ANIME_END, 0, 0}};
const int kShotAnime[][3] = {{0, 8, 0}, {1, 8, 0}, {ANIME_LOOP, 0, 0}};
// Indexed by the anime argument that Init passes to InitBase: 0 for a sword, 1 for a shot. The
// list ends with a null entry.
const int (*const kShotAnimeTables[])[3] = {kSwordAnime, kShotAnime, nullptr};

// Side of one cell on the shot sheet and of an unscaled shot. Init centres the boxes in it: a box
// 6 pixels wide gets offset 8 - 3 = 5.
constexpr int kShotCell = 16;
constexpr int IMAGE_SHOTS = 20;  // + facing

// For a sword, m_nMoveKind holds the index of its sword type, looked up with CheckedAt.
const cEdSwordType& SwordType(const cEdShot& shot) {
  return CheckedAt(g_Database.m_vSwordType, shot.m_nMoveKind);
}

}  // namespace

// Unlinks the shot so that its target's list keeps no pointer to a destroyed shot.
cShot::~cShot() { LeaveHomingList(); }

void cShot::EnterHomingList() {
  // With no target, or with an index already set, this does nothing, so a shot is entered at most
  // once.
  if (!m_pShotTarget || m_Places.nHomingIndex >= 0) return;
  std::vector<cShot*>& shots = m_pShotTarget->m_vShots;
  // The index is the list's size before the push, which is the slot the shot takes.
  m_Places.nHomingIndex = static_cast<std::int32_t>(shots.size());
  shots.push_back(this);
}

void cShot::LeaveHomingList() {
  const std::int32_t index = m_Places.nHomingIndex;
  // A copy starts at -1 because sPlaces' copy constructor leaves the default initialisers in
  // place, so unlinking a copy does nothing.
  if (index < 0) return;
  // The last shot of the list takes the place: the list's order is of no
  // account (the target's death clears them all).
  std::vector<cShot*>& shots = m_pShotTarget->m_vShots;
  // Swap-remove in constant time. For the list [A, B, C], removing A puts C at index 0 and gives
  // [C, B]. When this shot is itself the last, it writes itself back and is popped.
  cShot* last = shots.back();
  CheckedAt(shots, index) = last;
  last->m_Places.nHomingIndex = index;
  shots.pop_back();
  // Reset so that a second call, for example from the destructor after Init, does nothing.
  m_Places.nHomingIndex = -1;
}

void cShot::ScaleHitBoxes(int nNew) { ScaleBox(m_HitBox, nNew); }

void cShot::AdjustYForScale(int nNew, int nOld) {
  // A scale set by a flow and the stored size may be any value: the shift wraps as stored.
  m_dY -= static_cast<double>(WrapMul32(m_nBaseHeight / 2, WrapSub32(nNew, nOld)));
  ClampToStageY(2);
}

void cShot::UpdateHitBoxesX() {
  // The edges are inclusive: a box 8 wide with its left edge at 100 has its right edge at 107.
  m_HitBox.m_dLeft = m_dX + m_HitBox.m_nOffX;
  m_HitBox.m_dRight = m_HitBox.m_dLeft + m_HitBox.m_nWidth - 1;
}

void cShot::UpdateHitBoxesY() {
  m_HitBox.m_dTop = m_dY + m_HitBox.m_nOffY;
  m_HitBox.m_dBottom = m_HitBox.m_dTop + m_HitBox.m_nHeight - 1;
}

// The current frame of the sword's type, or null when the type has no frames.
const cEdSwordFrame* cShot::SwordFrame() const {
  const std::vector<cEdSwordFrame>& frames = SwordType(m_Shot).m_vFrames;
  if (frames.empty()) return nullptr;
  return &CheckedAt(frames, m_nSwordFrame);
}

void cShot::Init(int nSerial, cActor* pShooter, int nKind, const cEdShot& shot, const cShotLaunch& launch) {
  m_Shot = shot;
  // A size of 0 becomes 1, so the scaled boxes and the drawing always multiply by a non-zero size.
  if (m_Shot.m_nSize == 0) m_Shot.m_nSize = 1;
  // This reset must come before SwordFrame is read below, because that read indexes the frames by
  // m_nSwordFrame.
  m_nSwordFrame = m_nSwordFrameSteps = 0;
  const int size = m_Shot.m_nSize;
  const cEdStage& stage = g_LoadedStage;
  const double divisor = stage.m_dSubSteps;

  // The horizontal launch velocity sets the facing. A launch with no horizontal velocity keeps the
  // shooter's facing.
  if (launch.dVX > 0) m_nFacing = 1;
  else if (launch.dVX == 0) m_nFacing = pShooter->m_nFacing;
  else m_nFacing = 0;

  // A shooter with control 0 counts as the player here, so its shots take the player's shot sizes
  // from the stage.
  const bool playerShot = pShooter->m_nControl == 0;
  m_bIsShot = nKind == SHOT_KIND_SWORD ? 0 : 1;
  int boxW = 0, boxH = 0, offX = 0, offY = 0, anime = 1;
  int hitW = 0, hitH = 0, hitOffX = 0, hitOffY = 0;
  // A sword's drawn box and hit box are both the first frame's size with no offset; a type with no
  // frame gives a 0 x 0 box.
  if (!m_bIsShot) {
    const cEdSwordFrame* frame = SwordFrame();
    boxW = hitW = frame ? frame->m_nWidth : 0;
    boxH = hitH = frame ? frame->m_nHeight : 0;
    anime = 0;
  } else {
    boxW = playerShot ? stage.m_nPlayerShotSizeW : stage.m_nCharaShotSizeW;
    boxH = playerShot ? stage.m_nPlayerShotSizeH : stage.m_nCharaShotSizeH;
    offX = kShotCell / 2 - boxW / 2;
    offY = kShotCell / 2 - boxH / 2;
    hitW = playerShot ? stage.m_nPlayerShotBoxW : stage.m_nCharaShotBoxW;
    hitH = playerShot ? stage.m_nPlayerShotBoxH : stage.m_nCharaShotBoxH;
    hitOffX = kShotCell / 2 - hitW / 2;
    hitOffY = kShotCell / 2 - hitH / 2;
  }
  InitBase(nSerial, pShooter->m_nControl, pShooter->m_nPlayerNo, m_Shot.m_nTeam, m_Shot.m_nGraphicNo,
           kShotAnimeTables, anime, offX, offY, boxW, boxH, kShotCell, kShotCell, m_nFacing, 1,
           static_cast<std::int16_t>(launch.nVolley));
  m_nOwnerId = pShooter->m_nId;
  // A shot that takes the shooter's team also writes that team into its stored definition.
  if (m_Shot.m_bShooterTeam) {
    m_nTeam = pShooter->m_nTeam;
    m_Shot.m_nTeam = static_cast<std::uint8_t>(pShooter->m_nTeam);
  }
  // The current and base values of the hit box start out equal.
  m_HitBox = {};
  m_HitBox.m_nOffX = m_HitBox.m_nBaseOffX = hitOffX;
  m_HitBox.m_nOffY = m_HitBox.m_nBaseOffY = hitOffY;
  m_HitBox.m_nWidth = m_HitBox.m_nBaseWidth = hitW;
  m_HitBox.m_nHeight = m_HitBox.m_nBaseHeight = hitH;

  SetScale(size, 1);
  m_dX = launch.nX;
  ClampX();
  m_dY = launch.nY;
  ClampToStageY(2);

  // Per-frame speeds become per-sub-step speeds: dVX 4 with 4 sub-steps gives 1 pixel per
  // sub-step.
  m_dBaseVX = launch.dVX / divisor;
  m_dBaseVY = launch.dVY / divisor;
  m_bAccel = m_Shot.m_bAccel;
  m_dAccel = 0;
  m_dAccelX = m_dAccelY = 0;
  if (m_bAccel) {
    // Example: accel 5 and step 1 at volley 2, with 4 sub-steps, gives (5 + 2) * 0.1 / 4 = 0.175
    // per sub-step, split along the launch direction. A launch with no velocity gets no
    // acceleration.
    m_dAccel = (m_Shot.m_nAccel + m_Shot.m_nAccelStep * launch.nVolley) * 0.1 / divisor;
    SetVelocityFromDirection(m_dAccel, launch.dVX, launch.dVY);
  }
  // UpdateMotion rebuilds the velocity from zero each sub-step.
  m_dVX = m_dVY = 0;
  m_bScrollSync = m_Shot.m_bScrollSync;
  if (m_Shot.m_bLifetime) {
    // The product is taken in 64 bits and capped, so a large lifetime cannot overflow. Lifetime 10
    // with 4 sub-steps gives 240 sub-steps.
    m_nLifetime = CapToInt(static_cast<std::int64_t>(launch.nLifetime) * stage.m_nSubSteps * 6);
  }
  if (m_Shot.m_bRange) {
    const int w = launch.nWidth;
    // nRange is in half-blocks of 16 pixels, less one object width. Example: range 10 and width 16
    // give 144 pixels; at 4 px per frame with 4 sub-steps, that is 1 per sub-step, so 144
    // sub-steps.
    const int distance = std::max(launch.nRange * 16 - w, 0);
    const double perSubStep = std::fabs(launch.dSpeed / divisor);
    if (distance > 0 && perSubStep > 0) {
      m_nRange = TruncToInt(distance / perSubStep);
    } else {
      // With no distance or no speed the range is one frame of sub-steps. It is less when one
      // frame's travel would pass the object's width.
      m_nRange = TruncToInt(divisor);
      if (TruncToInt(divisor * perSubStep) > w) m_nRange = TruncToInt(w / perSubStep);
    }
    if (m_nRange < divisor) {
      // Too fast for its range: it covers the distance in one frame, or
      // stays where it is when it was launched without a direction.
      const double sum = std::fabs(launch.dVX) + std::fabs(launch.dVY);
      const double perStep = distance / divisor;
      // Here |vx| + |vy| per sub-step equals distance / divisor, so the shot covers the distance
      // in one frame. Example: distance 8, divisor 4, dVX 3 and dVY 1 give vx 1.5 and vy 0.5.
      m_dBaseVX = sum > 0 ? perStep * launch.dVX / sum : 0;
      m_dBaseVY = sum > 0 ? perStep * launch.dVY / sum : 0;
      m_nRange = TruncToInt(divisor);
    }
  }
  m_nMoveStep = m_nMoveStart = m_nMoveEnd = 0;
  m_bMoveDone = 0;
  m_dWavePhase = m_dWaveCos = m_dWaveSin = 0;
  // Unlinks from any earlier target before the pointer changes. On a new shot the index is -1 and
  // this does nothing.
  LeaveHomingList();
  m_pShotTarget = pShooter->m_pTarget;
}

void cShot::SetVelocityFromDirection(double dMagnitude, double dx, double dy) {
  // Example: magnitude 1 along (3, 4) gives (0.6, 0.8). A purely horizontal or vertical direction
  // keeps only its sign, and (0, 0) gives no acceleration.
  if (dx != 0 && dy != 0) {
    const double len = std::sqrt(dx * dx + dy * dy);
    m_dAccelX = dMagnitude * dx / len;
    m_dAccelY = dMagnitude * dy / len;
  } else if (dx != 0) {
    m_dAccelX = dx > 0 ? dMagnitude : -dMagnitude;
    m_dAccelY = 0;
  } else if (dy != 0) {
    m_dAccelX = 0;
    m_dAccelY = dy > 0 ? dMagnitude : -dMagnitude;
  } else {
    m_dAccelX = m_dAccelY = 0;
  }
}

int cShot::UpdateMotion() {
  if (!m_bIsShot) return UpdateSword();
  const cStagePlay& stage = *g_pStageScene;
  // The drift replaces the velocity each sub-step. A shot that is not flying keeps its m_dVY, and
  // its vertical acceleration goes into m_dVY, not into the base velocity.
  const bool carried = !g_SystemData.m_bNoScrollCarry && m_bScrollSync;
  // Carried as the view moves: not while it sits at a scroll limit.
  m_dVX = carried ? stage.m_ScrollX.DriftSpeed() : 0;
  if (m_bFlying) m_dVY = carried ? stage.m_ScrollY.DriftSpeed() : 0;

  // Move runs after the drift is set and before the base velocity is added.
  Move();

  if (m_bAccel) {
    m_dBaseVX += m_dAccelX;
    (m_bFlying ? m_dBaseVY : m_dVY) += m_dAccelY;
  }
  m_dVX += m_dBaseVX;
  if (m_bFlying) m_dVY += m_dBaseVY;

  if (m_Shot.m_bLifetime) {
    // The check comes before the decrement: a lifetime of 3 ends on the fourth call.
    if (m_nLifetime <= 0) return 1;
    --m_nLifetime;
  }
  // A zero horizontal velocity keeps the last facing.
  if (m_dVX != 0) m_nFacing = m_dVX > 0 ? 1 : 0;
  if (m_Shot.m_bRange) {
    if (m_nRange > 0) {
      --m_nRange;
    } else {
      if (!m_Shot.m_bStopAtRange) return 1;
      m_dBaseVX = m_dBaseVY = 0;
      m_Shot.m_nMoveKind = SHOTMOVE_STRAIGHT;
      const bool synced = m_bScrollSync != 0;
      m_dVX = synced && stage.m_ScrollX.m_bAuto ? stage.m_ScrollX.DriftSpeed() : 0;
      m_dVY = synced && m_bFlying && stage.m_ScrollY.m_bAuto ? stage.m_ScrollY.DriftSpeed() : 0;
    }
  }
  return 0;
}

int cShot::ClampX() {
  // Only the map's edges hold a shot; the stage's own edges do not.
  return ClampToStageX(2) == 3 ? 3 : 0;
}

int cShot::StepX() {
  // The clamp bounds a single sub-step's move. With a maximum of 8, a velocity of 12 moves 8
  // pixels and is stored as 8.
  if (m_dAccelX != 0) m_dVX += m_dAccelX;
  if (m_dVX == 0) return 0;
  const double max = g_LoadedStage.m_dMaxSpeedStep;
  m_dVX = std::clamp(m_dVX, -max, max);
  m_dX += m_dVX;
  return ClampX();
}

int cShot::StepY() {
  if (m_dAccelY != 0) m_dVY += m_dAccelY;
  if (m_dVY == 0) return 0;
  // Vertical motion and its clamp codes come from the base object.
  return cGameObject::StepY(2);
}

int cShot::HitsBlock() {
  // Only the value 1 passes blocks; any other value is tested.
  if (m_Shot.m_bThroughBlocks == 1) return 0;
  cStagePlay& stage = *g_pStageScene;
  const int columns = stage.m_ScrollX.m_nPitch, rows = stage.m_ScrollY.m_nPitch;
  const auto blocks = [&stage, this](int column, int row) {
    return GetCollision(stage.MapCell(column, row), m_nTeam) != 0;
  };
  // Cells past the map are empty: they never stop a shot.
  const auto blocksInMap = [&blocks, columns, rows](int column, int row) {
    return column >= 0 && column < columns && row >= 0 && row < rows && blocks(column, row);
  };
  // A pixel truncates to an int and shifts right by 5, so pixel 70 gives cell 2.
  const auto cellOf = [](double pixel) { return TruncToInt(pixel) >> 5; };
  // A shot no wider than a tile tests its four corner cells. A 16-wide shot at x 30 spans cells 0
  // and 1.
  if (m_nWidth <= kTileSize) {
    const int left = cellOf(m_dX), right = cellOf(m_dRight), top = cellOf(m_dY), bottom = cellOf(m_dBottom);
    return blocksInMap(left, top) || blocksInMap(left, bottom) || blocksInMap(right, top) ||
                   blocksInMap(right, bottom)
               ? 1
               : 0;
  }
  // A wider shot tests a grid of points a cell apart with its last row and
  // column on the far edges: every cell from the near edges' to the far
  // edges', row by row. Only those in the map are read, so the work is
  // bounded by the map whatever the shot's size.
  const int firstRow = std::max(cellOf(std::min(m_dY, m_dBottom)), 0);
  const int lastRow = std::min(cellOf(m_dBottom), rows - 1);
  const int firstColumn = std::max(cellOf(std::min(m_dX, m_dRight)), 0);
  const int lastColumn = std::min(cellOf(m_dRight), columns - 1);
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      if (blocks(column, row)) return 1;
    }
  }
  return 0;
}

int cShot::UpdateSword() {
  // The owner is found by id each sub-step. When the owner is gone, or the type has no frame, the
  // sword ends.
  cActor* owner = FindCharacterById(m_nOwnerId);
  const cEdSwordFrame* frame = SwordFrame();
  if (!owner || !frame) return 1;
  // The owner's screen rectangle is refreshed first, because the placement below reads it.
  owner->UpdateScreenRect();
  m_nFacing = owner->m_nFacing;
  const int size = m_Shot.m_nSize;
  // A step count of 0 marks the first sub-step of a frame, so size and hit box are taken from each
  // new frame once.
  if (m_nSwordFrameSteps == 0) {
    m_nBaseWidth = frame->m_nWidth;
    m_nBaseHeight = frame->m_nHeight;
    // The frame's size and the shot's are stored values: their product wraps as stored.
    m_nWidth = WrapMul32(m_nBaseWidth, size);
    m_nHeight = WrapMul32(m_nBaseHeight, size);
    m_HitBox.m_nBaseOffX = m_HitBox.m_nBaseOffY = m_HitBox.m_nOffX = m_HitBox.m_nOffY = 0;
    m_HitBox.m_nBaseWidth = frame->m_nWidth;
    m_HitBox.m_nBaseHeight = frame->m_nHeight;
    m_HitBox.m_nWidth = m_nWidth;
    m_HitBox.m_nHeight = m_nHeight;
  }
  const cStagePlay& stage = *g_pStageScene;
  const int viewX = TruncToInt(stage.m_ScrollX.m_dPos);
  const int viewY = TruncToInt(stage.m_ScrollY.m_dPos);
  const cSpriteRect& r = owner->m_SpriteRect;
  // The owner's scaled rectangle and the sword's size may be any value: the edges wrap as stored.
  const int left = WrapAdd32(r.m_nLeft, viewX), right = WrapAdd32(r.m_nRight, viewX);
  const int top = WrapAdd32(r.m_nTop, viewY), bottom = WrapAdd32(r.m_nBottom, viewY);
  const int centreX = WrapAdd32(left, r.m_nDrawW / 2), centreY = WrapAdd32(top, r.m_nDrawH / 2);
  // Example: an owner facing right spans stage x 100 to 131, and the sword is 24 wide. In front,
  // the sword sits at x 132; at the back, it sits at 76 and faces away.
  const bool right_ = owner->m_nFacing == 1;
  const int w = m_nWidth, h = m_nHeight;
  const int before = WrapSub32(left, w), after = WrapAdd32(right, 1);
  double x = 0, y = 0;
  switch (frame->m_nPosition) {
    case SWORD_POS_BACK:
      m_nFacing = right_ ? 0 : 1;
      x = right_ ? before : after;
      y = WrapSub32(centreY, h / 2);
      break;
    case SWORD_POS_ABOVE:
      x = WrapSub32(centreX, w / 2);
      y = WrapSub32(top, h);
      break;
    case SWORD_POS_BELOW:
      x = WrapSub32(centreX, w / 2);
      y = WrapAdd32(bottom, 1);
      break;
    default:
      x = right_ ? after : before;
      y = WrapSub32(centreY, h / 2);
      break;
  }
  const double dx = static_cast<double>(size) * frame->m_nOffsetX;
  const double dy = static_cast<double>(size) * frame->m_nOffsetY;
  // The offsets scale with the size and flip only for an owner facing right whose frame is marked
  // to mirror.
  x += right_ && frame->m_bMirrorX ? -dx : dx;
  y += right_ && frame->m_bMirrorY ? -dy : dy;
  m_dX = x;
  ClampX();
  m_dY = y;
  ClampToStageY(2);

  ++m_nSwordFrameSteps;
  // The sum is in 64 bits. The count grows before the test, so with duration 1 and 4 sub-steps
  // (24), a frame lasts 25 sub-steps; passing the last frame ends the sword.
  const std::int64_t frameSteps = static_cast<std::int64_t>(frame->m_nDuration) * g_LoadedStage.m_nSubSteps * 6;
  if (m_nSwordFrameSteps > frameSteps) {
    m_nSwordFrameSteps = 0;
    const int frames = static_cast<int>(SwordType(m_Shot).m_vFrames.size());
    if (++m_nSwordFrame >= frames) return 1;
  }
  return 0;
}

void cShot::Draw(cDrawTarget& target, sSurface dst, bool bPaused) {
  if (m_Shot.m_bHidden) return;
  const cStagePlay& stage = *g_pStageScene;
  const int size = m_Shot.m_nSize;
  if (m_bIsShot) {
    // While paused the animation shows its current frame without stepping.
    const int f = bPaused ? m_Anime.GetFrame() : m_Anime.Step();
    const int g = m_nGraphicNo;
    // Example: graphic 35 in frame 1 reads column 1 + 2 = 3 and row 5, so sx is 48 and sy is 80.
    const int sx = (f + (g / 30) * 2) * kShotCell;
    const int sy = (g % 30) * kShotCell;
    UpdateScreenRect();
    const int x = m_SpriteRect.m_nLeft, y = m_SpriteRect.m_nTop;
    const sSurface sheet{SURFACES_IMAGE, ShotSurfaceIndex(target, IMAGE_SHOTS + m_nFacing, size > 1)};
    if (size == 1) {
      target.Blt(dst, x, y, kShotCell, kShotCell, sheet, sx, sy, kColourKey);
    } else {
      target.BltStretch(dst, x, y, kShotCell * size, kShotCell * size, sheet, sx, sy, kShotCell, kShotCell,
                        kColourKey);
    }
    return;
  }
  const cEdSwordFrame* frame = SwordFrame();
  if (!frame) return;
  const int type = m_Shot.m_nMoveKind;
  // The sword's stage position less the truncated view gives its place on screen.
  const int x = TruncToInt(m_dX - std::trunc(stage.m_ScrollX.m_dPos));
  const int y = TruncToInt(m_dY - std::trunc(stage.m_ScrollY.m_dPos));
  if (size == 1) {
    const sSurface swords{SURFACES_SWORD, 4 * type + m_nFacing};
    target.Blt(dst, x, y, frame->m_nWidth, frame->m_nHeight, swords, frame->m_nSrcX, frame->m_nSrcY, kColourKey);
  } else {
    // The scaled images follow the plain ones at +2. Type 1, facing right, size 2 uses surface 4 +
    // 1 + 2 = 7.
    const sSurface swords{SURFACES_SWORD, 4 * type + m_nFacing + 2};
    // As the sword's box, the frame's stored size times the shot's wraps as stored.
    target.BltStretch(dst, x, y, WrapMul32(frame->m_nWidth, size), WrapMul32(frame->m_nHeight, size), swords,
                      frame->m_nSrcX, frame->m_nSrcY, frame->m_nWidth, frame->m_nHeight, kColourKey);
  }
}

bool cShot::HasHit(const cActor& actor) const {
  // A linear search over the actors this shot has hit.
  return std::find(m_vHitActorIds.begin(), m_vHitActorIds.end(), actor.m_nId) != m_vHitActorIds.end();
}

void cShot::RecordHit(const cActor& actor) {
  // RecordHit keeps each id in the list only once.
  if (!HasHit(actor)) m_vHitActorIds.push_back(actor.m_nId);
}
