/*
 * Uses a block's collision only when the running stage says its conditions hold, and draws a
 * cell's block with its overlay mark.
 */
#include "game/objects/map_cell_run.h"

#include "game/draw/graphic_source.h"
#include "game/stage/stage_play.h"
#include "model/stage/map_cell.h"

std::int8_t GetConditionalCollision(cMapCell& cell, int nTeam) {
  return g_pStageScene->CheckBlockCondition(cell) ? BlockCollision(cell.m_Block, nTeam) : 0;
}

void DrawMapCell(const cMapCell& cell, cDrawTarget& target, sSurface dst, int x, int y) {
  const cEdBlock& block = cell.m_Block;
  sGraphicSource src;
  GetGraphicSource(target, src, 0, block.m_nGraphicKind, block.m_nGraphicNo, block.m_nGraphicSub, nullptr, 0);
  target.Blt(dst, x, y, 32, 32, src.main, src.x, src.y, kColourKey);
  if (block.m_bOverlay == 1) {
    const int n = block.m_nOverlayCell;
    // The marks image holds 15 marks per column: n = 17 is read from x 32, y 64.
    target.Blt(dst, x, y, 32, 32, {SURFACES_IMAGE, IMAGE_MARKS}, (n / 15) * 32, (n % 15) * 32, kColourKey);
  }
}
