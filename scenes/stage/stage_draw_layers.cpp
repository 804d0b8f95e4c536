/*
 * Draws a stage's layers behind and among its objects: tiled background images, the map blocks of
 * one layer and the pictures of one layer; it also builds the mask and hole surfaces of a spot
 * effect. ScrollBackgrounds moves the offsets of self-scrolling backgrounds, which DrawBackgrounds
 * then reads. Layer 0 is the one that fills the whole screen first.
 */
#include "scenes/stage/stage_draw_layers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/report.h"
#include "base/screen_size.h"
#include "game/core/numeric.h"
#include "game/objects/map_cell_run.h"
#include "game/stage/stage_play.h"
#include "graphics/blit.h"
#include "graphics/image_table.h"
#include "graphics/palette_colours.h"
#include "graphics/surface.h"
#include "graphics/surface_effects.h"
#include "model/settings/system_data.h"
#include "model/stage/stage_records.h"
#include "scenes/stage/background_tile_sheets.h"
#include "scenes/stage/stage_scene.h"

namespace {

constexpr int kMarginPixels = 320;  // the play map's ten cells before the stage proper
constexpr int kMaxTiles = 1000;     // per row and per column
// Cells drawn per frame, counted from the cell under the scroll position; rows and columns outside
// the map are skipped.
constexpr int kMapRows = 16, kMapColumns = 21;

// A background whose surface fails this is skipped rather than drawn.
bool HoldsImage(const DDSURFACEDATA& surface) {
  return (surface.lpDT || surface.lpDDraw) && surface.nWidth > 0 && surface.nHeight > 0;
}

// The offset moved by the speed and wrapped into 0..size (a speed larger
// than the image wraps as often as it needs).
double WrapOffset(double offset, double speed, int size) {
  offset -= speed;
  // A zero size or an offset that became infinite or NaN resets to 0, where fmod would give NaN.
  // Offset 10, speed 30, size 100: 10 - 30 = -20, fmod gives -20, and the result is 80.
  if (size <= 0 || !std::isfinite(offset)) return 0;
  offset = std::fmod(offset, size);
  return offset < 0 ? offset + size : offset;
}

// Keeps negative values in 0..size-1: -5 with size 32 gives 27. size must be positive, which
// HoldsImage assures for the images tiled.
int PositiveModulo(int value, int size) {
  const int m = value % size;
  return m < 0 ? m + size : m;
}

// The image tiled over the screen from offset (ox, oy).
void DrawTiles(DDSURFACEDATA* lpSD, DDSURFACEDATA* lpImage, int ox, int oy, int dwFlags) {
  // The first row and column start inside the image at the offset and are only as wide or high as
  // is left of it; later tiles are whole images. Width 100 and ox -30 give firstX 70, so the first
  // blit is 30 wide from source x 70. kMaxTiles bounds the loops for very small images.
  const int w = lpImage->nWidth, h = lpImage->nHeight;
  const int firstX = PositiveModulo(ox, w);
  int sy = PositiveModulo(oy, h), rowHeight = h - sy;
  for (int row = 0, y = 0; row < kMaxTiles && y < kScreenHeight; ++row) {
    int sx = firstX, columnWidth = w - firstX;
    for (int column = 0, x = 0; column < kMaxTiles && x < kScreenWidth; ++column) {
      DDBlt(lpSD, x, y, columnWidth, rowHeight, lpImage, sx, sy, dwFlags);
      x += columnWidth;
      sx = 0;
      columnWidth = w;
    }
    y += rowHeight;
    sy = 0;
    rowHeight = h;
  }
}

}  // namespace

// Both surfaces are released first. The mask is twice the screen plus the radius on every side,
// filled with the backdrop colour, with a 2m square cleared at its centre, or for shapes 1 and 2 a
// circle cut through the hole surface. lpHole is created only for those shapes with a non-zero
// radius.
bool CreateEffectSurfaces(DDSURFACEDATA* lpMask, DDSURFACEDATA* lpHole, int nRadius, int nShape) {
  DDReleaseSurface(lpMask);
  DDReleaseSurface(lpHole);
  // Bounded where read, so that the mask's sides stay ints; a mask too
  // large for the device is refused as any other.
  constexpr int kLargestRadius = std::numeric_limits<int>::max() / 2 - kScreenWidth;
  // A negative radius counts as 0, leaving the mask as the backdrop fill with no opening.
  const int m = std::clamp(nRadius, 0, kLargestRadius);
  const IMAGEDATA& maskImage = g_ImageTable[65];
  if (!DDCreateSurface(lpMask, 2 * kScreenWidth + 2 * m, 2 * kScreenHeight + 2 * m, maskImage.bTransmit,
                       maskImage.bSystemMemory, maskImage.bTexSystemMemory, 0, 0)) {
    OutOfMemoryError();
    return false;
  }
  DDFillRectPal(lpMask, 0, 0, lpMask->nWidth, lpMask->nHeight, kBackdropColour);
  if (m == 0) return true;
  const int left = lpMask->nWidth / 2 - m, top = lpMask->nHeight / 2 - m;
  if (nShape != 1 && nShape != 2) {
    DDFillRectPal(lpMask, left, top, 2 * m, 2 * m, 0);
    return true;
  }
  const IMAGEDATA& holeImage = g_ImageTable[66];
  if (!DDCreateSurface(lpHole, 2 * m, 2 * m, holeImage.bTransmit, holeImage.bSystemMemory,
                       holeImage.bTexSystemMemory, 0, 0)) {
    OutOfMemoryError();
    return false;
  }
  // The hole is filled with the transparent colour in full colour and with palette index 0
  // otherwise.
  if (g_SystemData.m_bFullColour)
    DDFillRect(lpHole, 0, 0, 2 * m, 2 * m, g_dwTransmit);
  else
    DDFillRectPal(lpHole, 0, 0, 2 * m, 2 * m, 0);
  DDBltCircle(lpMask, lpMask->nWidth / 2, lpMask->nHeight / 2, m, m, m, 1, lpHole, m, m, 0);
  return true;
}

void ScrollBackgrounds(std::vector<cEdBackground>& backgrounds) {
  // Only the first kBackgroundSlots entries have image surfaces; entries past them are neither
  // scrolled nor drawn.
  const int count = std::min(static_cast<int>(backgrounds.size()), kBackgroundSlots);
  for (int i = 0; i < count; ++i) {
    cEdBackground& background = backgrounds[static_cast<std::size_t>(i)];
    const DDSURFACEDATA& image = g_SurfaceTable[kFirstBackgroundImage + i];
    // Only self-scrolling axes move here; the others take their offset from the scroll position
    // when drawn.
    if (background.m_bAutoX) background.m_dOffsetX = WrapOffset(background.m_dOffsetX, background.m_dSpeedX, image.nWidth);
    if (background.m_bAutoY)
      background.m_dOffsetY = WrapOffset(background.m_dOffsetY, background.m_dSpeedY, image.nHeight);
  }
}

void DrawBackgrounds(DDSURFACEDATA* lpSD, const std::vector<cEdBackground>& backgrounds, const cScrollAxis& scrollX,
                     const cScrollAxis& scrollY, int nLayer) {
  const int count = std::min(static_cast<int>(backgrounds.size()), kBackgroundSlots);
  const bool anyEnabled =
      std::any_of(backgrounds.begin(), backgrounds.begin() + count, [](const cEdBackground& b) { return b.m_bShow; });
  // With nothing shown, layer 0 becomes the backdrop colour and the other layers draw nothing.
  if (nLayer == 0 && !anyEnabled) {
    DDFillRectPal(lpSD, 0, 0, kScreenWidth, kScreenHeight, kBackdropColour);
    return;
  }
  int drawn = 0;
  for (int i = 0; i < count; ++i) {
    const cEdBackground& background = backgrounds[static_cast<std::size_t>(i)];
    if (!background.m_bShow || background.m_nLayer != nLayer) continue;
    if (background.m_bFill) {
      DDFillRectPal(lpSD, 0, 0, kScreenWidth, kScreenHeight, static_cast<std::uint32_t>(background.m_nFillColour));
      ++drawn;
      continue;
    }
    DDSURFACEDATA* image = &g_SurfaceTable[kFirstBackgroundImage + i];
    if (!HoldsImage(*image)) continue;
    // The horizontal parallax rounds the scroll position, the vertical one truncates it.
    const int ox = background.m_bAutoX
                       ? TruncToInt(scrollX.m_dPos + background.m_dOffsetX - kMarginPixels)
                       : TruncToInt((std::trunc(scrollX.m_dPos + 0.5) - kMarginPixels) * background.m_dSpeedX);
    const int oy = background.m_bAutoY
                       ? TruncToInt(scrollY.m_dPos + background.m_dOffsetY - kMarginPixels)
                       : TruncToInt((std::trunc(scrollY.m_dPos) - kMarginPixels) * background.m_dSpeedY);
    // The first image drawn on layer 0 is blitted with flags 0 and every later one with flags 1.
    DrawTiles(lpSD, TileSource(i, image), ox, oy, nLayer == 0 && drawn == 0 ? 0 : 1);
    ++drawn;
  }
  // Layer 0 still gets the backdrop when none of the shown backgrounds had an image to draw.
  if (nLayer == 0 && drawn == 0) DDFillRectPal(lpSD, 0, 0, kScreenWidth, kScreenHeight, kBackdropColour);
}

void DrawMapLayer(cStagePlay& play, cDrawTarget& target, sSurface dst, int nLayer) {
  // Shifting by 5 picks the 32-pixel cell under the scroll position and the remainder moves every
  // cell left and up: scroll x 70 starts at column 2, drawn at x -6.
  const int scrollX = TruncToInt(play.m_ScrollX.m_dPos), scrollY = TruncToInt(play.m_ScrollY.m_dPos);
  const int firstRow = scrollY >> 5, firstColumn = scrollX >> 5;
  for (int r = 0; r < kMapRows; ++r) {
    const int row = firstRow + r;
    if (row < 0 || row >= play.m_ScrollY.m_nCells) continue;
    for (int c = 0; c < kMapColumns; ++c) {
      const int column = firstColumn + c;
      if (column < 0 || column >= play.m_ScrollX.m_nCells) continue;
      cMapCell& cell = play.MapCell(column, row);
      const cEdBlock& block = cell.m_Block;
      // Empty blocks, blocks of other layers, hidden ones and those whose condition fails are not
      // drawn.
      if (block.m_nGraphicNo == 0 || block.m_nLayer != nLayer || block.m_bHidden) continue;
      if (!play.CheckBlockCondition(cell)) continue;
      DrawMapCell(cell, target, dst, 32 * c - (scrollX & 31), 32 * r - (scrollY & 31));
    }
  }
}

void DrawPictures(cStagePlay& play, cDrawTarget& target, sSurface dst, int nLayer, int bPaused,
                  const std::function<sSurface(int nPosition)>& surfaceAt) {
  // position counts only pictures that stay, so it keeps matching the index of each picture's
  // surface. When Draw returns 1 the picture and its surface are removed and position is not
  // advanced, because the next picture then takes that index.
  int position = 0;
  for (auto picture = play.m_PictureList.begin(); picture != play.m_PictureList.end();) {
    if (picture->m_nLayer == nLayer && picture->Draw(target, dst, surfaceAt(position), bPaused) == 1) {
      play.RemovePictureSurface(position);
      picture = play.m_PictureList.erase(picture);
      continue;
    }
    ++picture;
    ++position;
  }
}
