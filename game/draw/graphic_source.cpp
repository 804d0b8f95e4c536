/*
 * Turns a graphic's kind, index, offset and frame into the surfaces and cell position it is drawn
 * from, and draws small icons and overlay marks from the same sheets. GetGraphicSource fills an
 * sGraphicSource that the caller then blits from: main is the sheet for the current facing, alt is
 * its alternate, and mirrorAlt is the alternate of the other facing. Character-exclusive entries
 * go through ExcCell, which reads the database entry's cell width to size and place the cell, so
 * sprites and icons of those entries agree on cell positions. ShotSurfaceIndex asks the target
 * which shot-sheet surface exists.
 */
#include "game/draw/graphic_source.h"

#include <algorithm>
#include <cstdint>

#include "base/checked_access.h"
#include "game/core/numeric.h"
#include "game/objects/game_object.h"
#include "model/database/database.h"

namespace {

// Surface n of the character-exclusive image set.
sSurface CharaExc(int n) { return {SURFACES_CHARA_EXC, n}; }

// Cell multiplier of a character-exclusive entry: its cell width while wide.
int ExcMultiplier(int nIndex) {
  const cEdBmpCharaExc& entry = CheckedAt(g_Database.m_vBmpCharaExc, nIndex);
  // A wide entry's cell width is kept to 1..16, so 16 / m in ExcCell never falls below 1. A width
  // of 0 or below counts as 1, and a width of 20 counts as 16.
  return entry.m_bWide ? std::clamp(entry.m_nCellWidth, 1, 16) : 1;
}

void ExcCell(sGraphicSource& out, int nIndex, int nFrame) {
  // Cells are 32m pixels square, with 16 / m to a row. For example, m = 3 gives 5 cells a row and
  // 96-pixel cells, so frame 7 lies at column 2, row 1: x 192, y 96.
  const int m = ExcMultiplier(nIndex);
  const int perRow = std::max(16 / m, 1);
  // Set only when cells are wider than 32 pixels.
  out.bCellMultiplier = m != 1;
  out.nMultiplier = m;
  out.x = WrapMul32(nFrame % perRow, 32 * m);
  out.y = WrapMul32(nFrame / perRow, 32 * m);
}

}  // namespace

void GetGraphicSource(const cDrawTarget& target, sGraphicSource& out, int nUse, int nKind, int nIndex, int nOffset,
                      const cGameObject* pObj, int nFrame) {
  // The multiplier is reset first so every kind but 4 uses 32-pixel cells. An unknown kind leaves
  // the surfaces and x, y as they were.
  out.bCellMultiplier = false;
  out.nMultiplier = 1;
  // Without an object, the facing counts as left.
  const bool facingRight = pObj && pObj->m_nFacing;
  switch (nKind) {
    case 0:
      out.main = ImageSurface(IMAGE_BLOCKS);
      out.alt = out.mirrorAlt = ImageSurface(IMAGE_BLOCKS + 1);
      // For example, index 47 lies at column 3, row 2: x 96, y 64.
      out.x = WrapMul32(nIndex / 15, 32);
      out.y = (nIndex % 15) * 32;
      break;
    case 1: {
      // Each sheet pair holds 15 rows, so index 31 uses sheet 8, row 1.
      const int sheet = IMAGE_CHARACTERS + 2 * (nIndex / 15);
      bool mirrored = false;
      std::int64_t column = nOffset;
      // Only an actor sprite mirrors by its facing and adds the frame to the column. Otherwise an
      // offset of 20 or more picks the mirrored sheet, so offset 23 becomes column 3 of the second
      // sheet of the pair.
      if (nUse == 1) {
        mirrored = facingRight;
        column += nFrame;
      } else if (nOffset >= 20) {
        mirrored = true;
        column = nOffset - 20;
      }
      const int main = sheet + (mirrored ? 1 : 0);
      const int other = sheet + (mirrored ? 0 : 1);
      out.main = ImageSurface(main);
      out.alt = ImageSurface(main + IMAGE_ALTERNATES);
      out.mirrorAlt = ImageSurface(other + IMAGE_ALTERNATES);
      // The column in 64 bits: any column off the sheet is outside it.
      const std::int64_t x = column * 32;
      out.y = (nIndex % 15) * 32;
      int width = 0, height = 0;
      const bool exists = target.SurfaceSize(out.main, width, height);
      // Clamping before the cast keeps a 64-bit column outside the int range from wrapping onto
      // the sheet. A clamped -1 or width fails the test below.
      out.x = static_cast<int>(std::clamp<std::int64_t>(x, -1, width));  // exact where it is on the sheet
      // A missing sheet or a cell outside its size falls back to cell 0 of image 4. The fallback's
      // mirrorAlt is image 5's alternate whatever the facing.
      if (!exists || x < 0 || out.y < 0 || x >= width || out.y >= height) {
        out.main = ImageSurface(IMAGE_CHARACTERS);
        out.alt = ImageSurface(IMAGE_CHARACTERS + IMAGE_ALTERNATES);
        out.mirrorAlt = ImageSurface(IMAGE_CHARACTERS + 1 + IMAGE_ALTERNATES);
        out.x = out.y = 0;
      }
      break;
    }
    case 2:
      out.main = ImageSurface(IMAGE_ITEMS);
      out.alt = out.mirrorAlt = ImageSurface(IMAGE_ITEMS + 1);
      // Item columns are 64 wide and hold two 32-pixel frames; only an item animation adds the
      // frame. For example, index 16 at frame 1 gives x 96, y 32.
      out.x = WrapAdd32(WrapMul32(nIndex / 15, 64), nUse == 2 ? WrapMul32(nFrame, 32) : 0);
      out.y = (nIndex % 15) * 32;
      break;
    case 3: {
      const int image = nUse == 1 && facingRight ? IMAGE_STAGE_SHOTS + 1 : IMAGE_STAGE_SHOTS;
      const int other = image == IMAGE_STAGE_SHOTS ? IMAGE_STAGE_SHOTS + 1 : IMAGE_STAGE_SHOTS;
      out.main = out.alt = ImageSurface(image);
      out.mirrorAlt = ImageSurface(other);
      // For example, index 31 gives x 64, y 32.
      out.x = WrapMul32(nIndex / 30, 64);
      out.y = (nIndex % 30) * 32;
      break;
    }
    case 4: {
      // For example, entry 2 facing right gives main 6, alt 7 and mirrorAlt 5.
      const int base = WrapSub32(WrapMul32(4, nIndex), 4);
      const bool right = nUse == 1 && facingRight;
      out.main = CharaExc(base + (right ? 2 : 0));
      out.alt = CharaExc(base + (right ? 3 : 1));
      out.mirrorAlt = CharaExc(base + (right ? 1 : 3));
      // An actor sprite steps from the offset by its frame; the other uses show the offset's cell.
      ExcCell(out, nIndex, nUse == 1 ? WrapAdd32(nOffset, nFrame) : nOffset);
      break;
    }
    default: break;
  }
}

void DrawGraphicIcon(cDrawTarget& target, sSurface dst, int x, int y, int nKind, int nIndex, int nFrame) {
  switch (nKind) {
    case 0:
      target.BltStretch(dst, x, y, 16, 16, ImageSurface(IMAGE_BLOCKS + 1), WrapMul32(nIndex / 15, 64), (nIndex % 15) * 32,
                        32, 32, kColourKey);
      break;
    case 1:
      target.BltStretch(dst, x, y, 16, 16,
                        ImageSurface(IMAGE_CHARACTERS + 2 * (nIndex / 15) + IMAGE_ALTERNATES), WrapMul32(nFrame, 32),
                        (nIndex % 15) * 32, 32, 32, kColourKey);
      break;
    case 2:
      // Item icons are copied unscaled from image 42, whose cells are 16 high in columns 32 apart.
      target.Blt(dst, x, y, 16, 16, ImageSurface(IMAGE_ITEM_ICONS), WrapMul32(nIndex / 15, 32), (nIndex % 15) * 16,
                 kColourKey);
      break;
    case 3:
      target.BltStretch(dst, x, y, 16, 16, ImageSurface(IMAGE_STAGE_SHOTS), WrapMul32(nIndex / 30, 64), (nIndex % 30) * 32,
                        32, 32, kColourKey);
      break;
    case 4: {
      sGraphicSource src;
      // Reads surface 4n - 3, the left-facing alternate, so a wide entry's 32m-pixel cell shrinks
      // to 16 x 16.
      ExcCell(src, nIndex, nFrame);
      const int cell = 32 * src.nMultiplier;
      target.BltStretch(dst, x, y, 16, 16, CharaExc(WrapSub32(WrapMul32(4, nIndex), 3)), src.x, src.y, cell, cell,
                        kColourKey);
      break;
    }
    default: break;
  }
}

int ShotSurfaceIndex(const cDrawTarget& target, int nImage, bool bAlt) {
  if (target.IsDirect3D()) return nImage;
  int width = 0, height = 0;
  // For example, image 63's alternate is image 81.
  if (!bAlt) return target.SurfaceSize(ImageSurface(nImage), width, height) ? nImage : nImage + IMAGE_ALTERNATES;
  return target.SurfaceSize(ImageSurface(nImage + IMAGE_ALTERNATES), width, height) ? nImage + IMAGE_ALTERNATES : nImage;
}

void DrawMark(cDrawTarget& target, sSurface dst, const cSpriteRect& rect, int n, int nScale) {
  // Marks lie 15 to a column, so mark 17 is read at x 32, y 64.
  const int sx = WrapMul32(n / 15, 32);
  const int sy = (n % 15) * 32;
  if (nScale <= 1) {
    target.Blt(dst, rect.m_nLeft, rect.m_nTop, 32, 32, ImageSurface(IMAGE_MARKS), sx, sy, kColourKey);
  } else {
    target.BltStretch(dst, rect.m_nLeft, rect.m_nTop, rect.m_nDrawW, rect.m_nDrawH, ImageSurface(IMAGE_MARKS_SCALED), sx, sy,
                      rect.m_nBaseDrawW, rect.m_nBaseDrawH, kColourKey);
  }
}
