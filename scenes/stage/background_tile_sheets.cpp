#include "scenes/stage/background_tile_sheets.h"

#include <algorithm>
#include <cstring>

#include "graphics/surface.h"
#include "graphics/surface_lock.h"
#include "scenes/stage/stage_scene.h"

static_assert(kTileSheetSlots == kBackgroundSlots);

std::array<DDSURFACEDATA, kTileSheetSlots> g_aTileSheetSD;

namespace {

// What each sheet was made from: the picture's size, or that no sheet could
// be made for it (so that a failure is not tried again every frame).
struct sSheetOrigin {
  int nWidth = 0;
  int nHeight = 0;
  bool bRefused = false;
};
std::array<sSheetOrigin, kTileSheetSlots> g_aSheetOrigin;

bool HoldsSurface(const DDSURFACEDATA& surface) { return surface.lpDT || surface.lpDDraw; }

// Copies of a side in its sheet: enough to span kTileSheetSpan when the
// side is short, one otherwise.
int CopiesAlong(int side) { return side >= kTileSheetShortSide ? 1 : (kTileSheetSpan + side - 1) / side; }

bool CreateSheet(DDSURFACEDATA* lpSheet, DDSURFACEDATA* lpPicture, int nWidth, int nHeight) {
  if (const D3DTEXTUREDATA* texture = lpPicture->lpDT)
    return DDCreateSurface(lpSheet, nWidth, nHeight, texture->bTransmit, 0, texture->bSystemMemory, 0, 0);
  if (!lpPicture->lpDDraw || !lpPicture->lpDDraw->lpDDS) return false;
  if (!DDCreateSurface(lpSheet, nWidth, nHeight, 0, lpPicture->bSystemMemory, 0, 0, 0)) return false;
  // The picture's own key (or none), whatever its image row says.
  return platform::SUCCEEDED(
      lpSheet->lpDDraw->lpDDS->SetColorKey(platform::DDCKEY_SRCBLT, lpPicture->lpDDraw->lpDDS->SourceColorKey()));
}

// The picture's pixels copied, as they are, over the whole sheet.
bool FillSheet(DDSURFACEDATA* lpSheet, DDSURFACEDATA* lpPicture) {
  cSurfaceLock source(lpPicture);
  if (!source.m_pBits || source.m_nWidth < lpPicture->nWidth || source.m_nHeight < lpPicture->nHeight) return false;
  cSurfaceLock sheet(lpSheet);
  if (!sheet.m_pBits || sheet.m_nWidth < lpSheet->nWidth || sheet.m_nHeight < lpSheet->nHeight) return false;
  const int w = lpPicture->nWidth, h = lpPicture->nHeight;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(source.m_nBytesPerPixel);
  for (int y = 0; y < lpSheet->nHeight; ++y) {
    const std::uint8_t* row = source.PixelAddress(0, y % h);
    for (int x = 0; x < lpSheet->nWidth; x += w) std::memcpy(sheet.PixelAddress(x, y), row, rowBytes);
  }
  return true;
}

void ReleaseSheet(int nSlot) {
  DDReleaseSurface(&g_aTileSheetSD[static_cast<std::size_t>(nSlot)]);
  g_aTileSheetSD[static_cast<std::size_t>(nSlot)] = DDSURFACEDATA{};
  g_aSheetOrigin[static_cast<std::size_t>(nSlot)] = sSheetOrigin{};
}

}  // namespace

DDSURFACEDATA* TileSource(int nSlot, DDSURFACEDATA* lpPicture) {
  if (nSlot < 0 || nSlot >= kTileSheetSlots || !lpPicture || !HoldsSurface(*lpPicture) || lpPicture->lpLinkSD)
    return lpPicture;
  const int w = lpPicture->nWidth, h = lpPicture->nHeight;
  if (w <= 0 || h <= 0) return lpPicture;
  int copiesX = CopiesAlong(w), copiesY = CopiesAlong(h);
  if (copiesX == 1 && copiesY == 1) return lpPicture;

  DDSURFACEDATA& sheet = g_aTileSheetSD[static_cast<std::size_t>(nSlot)];
  sSheetOrigin& origin = g_aSheetOrigin[static_cast<std::size_t>(nSlot)];
  const bool sameOrigin = origin.nWidth == w && origin.nHeight == h;
  if (sameOrigin && origin.bRefused) return lpPicture;
  if (sameOrigin && HoldsSurface(sheet)) {
    if (!DDTakeRedrawMark(&sheet) || FillSheet(&sheet, lpPicture)) return &sheet;
  } else {
    ReleaseSheet(nSlot);
    // Along a long side the copies are bounded by the sheet's size.
    const long long copies = std::max(1LL, kTileSheetPixels / (static_cast<long long>(w) * h));
    copiesX = static_cast<int>(std::min<long long>(copiesX, std::max(1LL, copies / copiesY)));
    copiesY = static_cast<int>(std::min<long long>(copiesY, std::max(1LL, copies / copiesX)));
    if (copiesX * copiesY > 1 && CreateSheet(&sheet, lpPicture, w * copiesX, h * copiesY) &&
        FillSheet(&sheet, lpPicture)) {
      origin = {w, h, false};
      return &sheet;
    }
  }
  ReleaseSheet(nSlot);
  origin = {w, h, true};
  return lpPicture;
}

void ReleaseTileSheets() {
  for (int i = 0; i < kTileSheetSlots; ++i) ReleaseSheet(i);
}
