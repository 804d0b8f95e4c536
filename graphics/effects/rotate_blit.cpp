/*
 * Draws a rectangle of a source surface onto a destination, turned by a whole-degree angle about a
 * pivot. DDBltRotate first tries Direct3D. There, SetRotatedQuad turns a four-vertex strip with
 * floating sine and cosine, and DrawEffectQuad draws it. Otherwise both surfaces are locked and
 * RotatePixels walks the destination, mapping each pixel back into the source with sine and cosine
 * scaled by 1024 from FixedRotationOf. The software path reads g_nBpp, g_dwTransmit and the colour
 * formats, so these must be set before a call.
 */
#include "graphics/effects/rotate_blit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/blit.h"
#include "graphics/blit_quad.h"
#include "graphics/device.h"
#include "graphics/effects/effect_frame.h"
#include "graphics/palette_colours.h"

using namespace platform;

namespace {

// Degrees to radians as the angle factor has it (3.14159265358979 / 180).
constexpr double kFactorRadiansPerDegree = 0.017453292519943278;

// The quad with its corners turned about the pivot. Sums are formed in 64
// bits, as the effect quad's far corners: a rectangle near the ends of int
// lies past the target.
void SetRotatedQuad(BLTVERTEX (&quad)[4], int x, int y, int nWidth, int nHeight, int nPivotX, int nPivotY, int nAngle,
                    const DDSURFACEDATA* lpSrc, int sx, int sy) {
  const double theta = nAngle * kFactorRadiansPerDegree;
  const auto s = static_cast<float>(std::sin(theta)), c = static_cast<float>(std::cos(theta));
  // The anchor is the half-pixel shift plus FarEdge of the pivot and minus half the size. With
  // width 100, nWidth >> 1 is 50. The corner offsets below are measured from the pivot.
  const float originX = (static_cast<float>(x) - 0.5f) + FarEdge(nPivotX, -(nWidth >> 1));
  const float originY = (static_cast<float>(y) - 0.5f) + FarEdge(nPivotY, -(nHeight >> 1));
  const auto texWidth = static_cast<float>(lpSrc->nTexWidth), texHeight = static_cast<float>(lpSrc->nTexHeight);
  // Texture coordinates are texels divided by the texture's own size, which can exceed the
  // surface's. For example, sx 0 and width 100 on a 128-texel texture give u from 0 to 0.78125.
  const float uLeft = static_cast<float>(sx) / texWidth, uRight = FarEdge(sx, nWidth) / texWidth;
  const float vTop = static_cast<float>(sy) / texHeight, vBottom = FarEdge(sy, nHeight) / texHeight;
  // Strip order: top-left, bottom-left, top-right, bottom-right.
  const auto offset = [](std::int64_t a) { return static_cast<float>(a); };
  // Corner offsets from the pivot are formed in 64 bits, so negating a pivot near the ends of int
  // or taking the difference cannot overflow.
  const float left = offset(-std::int64_t{nPivotX}), right = offset(std::int64_t{nWidth} - nPivotX);
  const float top = offset(-std::int64_t{nPivotY}), bottom = offset(std::int64_t{nHeight} - nPivotY);
  const float as[4] = {left, left, right, right}, bs[4] = {top, bottom, top, bottom};
  const float us[4] = {uLeft, uLeft, uRight, uRight}, vs[4] = {vTop, vBottom, vTop, vBottom};
  // Each corner offset (a, b) becomes (a·c − b·s, a·s + b·c) about the anchor. At 90 degrees the
  // offset (-50, -20) goes to (20, -50). Every vertex carries the current blit colour.
  for (int i = 0; i < 4; ++i)
    quad[i] = BLTVERTEX{originX + as[i] * c - bs[i] * s, originY + as[i] * s + bs[i] * c, 0.0f, 1.0f,
                        g_lpD3DState->dwBltColor, us[i], vs[i]};
}

// The software path on locked pixels.
void RotatePixels(const SurfacePixels& dst, int x, int y, int nWidth, int nHeight, int nPivotX, int nPivotY,
                  FixedRotation rotation, const SurfacePixels& src, int sx, int sy, bool keyed, bool toScreen16) {
  // Sine and cosine are in units of 1/1024 and widened, so products with 64-bit offsets stay in
  // range.
  const std::int64_t S = rotation.nSin, C = rotation.nCos;
  // The box of the four corner pixels turned forward, widened by 2.
  long long left = 0, right = 0, top = 0, bottom = 0;
  // The corners are the last pixels, width − 1 and height − 1, so the box spans pixel positions
  // rather than the outer edge.
  const int cornersX[4] = {0, nWidth - 1, 0, nWidth - 1}, cornersY[4] = {0, 0, nHeight - 1, nHeight - 1};
  for (int i = 0; i < 4; ++i) {
    const std::int64_t dx = std::int64_t{cornersX[i]} - nPivotX, dy = std::int64_t{cornersY[i]} - nPivotY;
    // This is the forward turn about the pivot; the shift by 10 drops the 1024 scale. At 90
    // degrees (S 1024, C 0), corner (w − 1, 0) about pivot (0, 0) lands at (0, w − 1).
    const long long X = nPivotX + ((dx * C - dy * S) >> 10), Y = nPivotY + ((dx * S + dy * C) >> 10);
    // The first corner seeds all four bounds.
    left = i == 0 ? X : std::min(left, X), right = i == 0 ? X : std::max(right, X);
    top = i == 0 ? Y : std::min(top, Y), bottom = i == 0 ? Y : std::max(bottom, Y);
  }
  // Rows and columns of the box whose destination lies inside dst.
  const long long firstRow = std::max(top - 2, static_cast<long long>(nPivotY) - y);
  // Box row r is written to destination row y + r − nPivotY, so these bounds keep it inside 0 to
  // dst.height. The margin of 2 still visits pixels that rounding puts just past the corners' box.
  // Columns are bounded the same way.
  const long long endRow = std::min(bottom + 2, static_cast<long long>(nPivotY) - y + dst.height);
  const long long firstColumn = std::max(left - 2, static_cast<long long>(nPivotX) - x);
  const long long endColumn = std::min(right + 2, static_cast<long long>(nPivotX) - x + dst.width);
  // Source pixels are read with the destination's pixel size.
  const int bytes = dst.bitsPerPixel / 8;
  for (long long r = firstRow; r < endRow; ++r) {
    const std::int64_t dy = r - nPivotY;
    std::uint8_t* row = PixelAt(dst, 0, static_cast<int>(y + dy));
    // Running sums: C * dx + S * dy and C * dy - S * dx from column to column.
    std::int64_t dx = firstColumn - nPivotX;
    // This is the inverse turn: destination offset (dx, dy) is turned back by the angle to find
    // the source offset. Each column step adds C to one sum and takes S from the other, so the
    // loop needs no multiply.
    std::int64_t uSum = C * dx + S * dy, vSum = C * dy - S * dx;
    for (long long c = firstColumn; c < endColumn; ++c, ++dx, uSum += C, vSum -= S) {
      const std::int64_t u = nPivotX + (uSum >> 10), v = nPivotY + (vSum >> 10);
      // A destination pixel whose source falls outside the rectangle or the source surface is left
      // untouched.
      if (v < 0 || v >= nHeight || u < 0 || u >= nWidth) continue;
      const std::int64_t px = sx + u, py = sy + v;
      if (px < 0 || py < 0 || px >= src.width || py >= src.height) continue;
      const std::uint32_t pixel = LoadPixel(PixelAt(src, static_cast<int>(px), static_cast<int>(py)), bytes);
      // With keying on, source pixels equal to g_dwTransmit are skipped.
      if (keyed && pixel == g_dwTransmit) continue;
      // For a 16-bit full-screen back buffer under Direct3D, the pixel is repacked from the
      // surface format into the screen's.
      StorePixel(row + (x + dx) * bytes, bytes, toScreen16 ? SurfaceToScreen16(pixel, g_cfSurface, g_cfScreen) : pixel);
    }
  }
}

}  // namespace

// Sine and cosine are scaled by 1024 and truncated toward zero: 30 degrees gives 512 and 886, and
// 90 degrees gives 1024 and 0.
FixedRotation FixedRotationOf(int nAngle) {
  const double theta = nAngle * kFactorRadiansPerDegree;
  return {static_cast<int>(std::sin(theta) * 1024), static_cast<int>(std::cos(theta) * 1024)};
}

bool DDBltRotate(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nPivotX, int nPivotY, int nAngle,
                 DDSURFACEDATA* lpSrc, int sx, int sy, int dwFlags) {
  PrepareEffectSurfaces(&lpDst, &lpSrc);
  // Missing surfaces count as nothing to draw, not as failure.
  if (!EffectSurfacesExist(lpDst, lpSrc)) return true;
  if (g_lpD3DState && CanDrawEffectQuad(lpDst, lpSrc)) {
    BLTVERTEX quad[4];
    SetRotatedQuad(quad, x, y, nWidth, nHeight, nPivotX, nPivotY, nAngle, lpSrc, sx, sy);
    DrawEffectQuad(lpDst, lpSrc, quad, [&] {
      SetTextureDiffuseStage(static_cast<std::uint32_t>(g_lpD3DState->dwBltColorOp),
                             static_cast<std::uint32_t>(g_lpD3DState->dwBltAlphaOp));
      lpDevice->SetTexture(0, lpSrc->lpDT->lpTexture);
    });
    return true;
  }

  cEffectLocks locks;
  // Only a failed lock returns false.
  if (!locks.Lock(lpDst, lpSrc)) return false;
  // Pixels are turned only at 16 or 32 bits, or at 8 bits without Direct3D. Other depths and empty
  // rectangles return true with nothing drawn.
  const bool drawn = g_nBpp == 16 || g_nBpp == 32 || (g_nBpp == 8 && !g_lpD3DState);
  if (!drawn || nWidth <= 0 || nHeight <= 0) return true;
  // Keying is on only when dwFlags is exactly 1.
  RotatePixels(locks.Destination(), x, y, nWidth, nHeight, nPivotX, nPivotY, FixedRotationOf(nAngle),
               locks.Source(), sx, sy, dwFlags == 1, g_lpD3DState && g_nBpp == 16 && DDIsFullScreenBackBuffer(lpDst));
  return true;
}
