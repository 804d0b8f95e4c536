/*
 * Works out the top-left map pixel for an effect or picture of a given size from the current stage
 * scene's scroll positions, margins and hero. The screen-centre, object-centre and screen-cell
 * modes add the view's scroll position, fraction included, while the stage-cell mode counts from
 * the scroll margin. Example: a 32 x 16 effect centred on the screen with no offset sits half a
 * screen past the scroll, less 16 and 8.
 */
#include "game/commands/effect_position.h"

#include "base/screen_size.h"
#include "game/core/numeric.h"
#include "game/objects/actor.h"
#include "game/stage/stage_play.h"

namespace {

// The offset and the object's centre are int places, so their sum wraps.
sMapPoint CentreOn(const cGameObject& object, double vx, double vy, int hw, int hh, int dx, int dy) {
  return {WrapAdd32(dx, object.CenterX()) + vx - hw, WrapAdd32(dy, object.CenterY()) + vy - hh};
}

}  // namespace

sMapPoint GetEffectPosition(int w, int h, const cActor& actor, int nMode, int nColumn, int nRow, int dx, int dy) {
  const cStagePlay& stage = *g_pStageScene;
  const double vx = stage.m_ScrollX.m_dPos;
  const double vy = stage.m_ScrollY.m_dPos;
  // Integer halves, so an odd size leans one pixel right or down of true centre.
  const int hw = w / 2;
  const int hh = h / 2;
  switch (nMode) {
    case EFFECTPOS_SCREEN_CENTRE: return {dx + vx + kScreenWidth / 2 - hw, dy + vy + kScreenHeight / 2 - hh};
    case EFFECTPOS_ACTOR_CENTRE: return CentreOn(actor, vx, vy, hw, hh, dx, dy);
    case EFFECTPOS_HERO_CENTRE:
      // Without a hero this breaks out to the origin-plus-offset result.
      if (stage.m_pHero) return CentreOn(*stage.m_pHero, vx, vy, hw, hh, dx, dy);
      break;
    case EFFECTPOS_SCREEN_CELL:
      // Cell modes ignore w and h: the cell's corner is the effect's corner, not its centre.
      return {vx + static_cast<double>(nColumn) * kTileSize + dx, static_cast<double>(nRow) * kTileSize + vy + dy};
    // Example: a margin of 10 puts column 0 at 10 * kTileSize plus dx.
    case EFFECTPOS_STAGE_CELL:
      return {(static_cast<double>(nColumn) + stage.m_ScrollX.m_nMargin) * kTileSize + dx,
              (static_cast<double>(nRow) + stage.m_ScrollY.m_nMargin) * kTileSize + dy};
  }
  return {static_cast<double>(dx), static_cast<double>(dy)};
}
