/*
 * Draws frames, digit strings and band effects by taking rectangles from the geometry functions
 * and turning each into a fill or a blit on the destination. Every effect except the card flip is
 * a list of bands, blitted in order with the same source and flags. The wave and interlace effects
 * also get the destination's size along their axis, so their bands can match the blits' clipping.
 */
#include "graphics/frame_effects.h"

#include "graphics/blit.h"
#include "graphics/effect_geometry.h"
#include "graphics/surface.h"

namespace {

void DrawBands(DDSURFACEDATA* lpDst, const std::vector<BandBlt>& bands, DDSURFACEDATA* lpSrc, int dwFlags) {
  for (const BandBlt& b : bands) DDBlt(lpDst, b.x, b.y, b.w, b.h, lpSrc, b.sx, b.sy, dwFlags);
}

void FillEdges(DDSURFACEDATA* lpDst, const std::vector<FillRect>& edges, std::uint32_t dwPalNum) {
  for (const FillRect& edge : edges) DDFillRectPal(lpDst, edge.x, edge.y, edge.w, edge.h, dwPalNum);
}

// The size of the destination along the bands' axis, as the blits clip to it.
int DestinationSize(DDSURFACEDATA* lpDst, bool bColumns) {
  // The destination may be a link to another surface, so its size is taken from the surface it
  // resolves to; a missing surface gives 0.
  DDResolveLink(&lpDst);
  return lpDst ? (bColumns ? lpDst->nWidth : lpDst->nHeight) : 0;
}

}  // namespace

void DDDrawFrame(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int nThick, std::uint32_t dwPalNum) {
  FillEdges(lpDst, FrameEdges(x, y, w, h, nThick), dwPalNum);
}

void DDBltFrame(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int nThick,
                std::uint32_t dwPalNum) {
  // The box is copied unstretched from the source's corner, and the border is drawn outside it
  // rather than over it.
  DDBlt(lpDst, x, y, w, h, lpSrc, 0, 0, 0);
  // The border around a box near the ends of int reaches past them.
  const std::int64_t thick = nThick;
  // With x 10, w 20 and nThick 2, the frame spans 8 to 32 across.
  FillEdges(lpDst, FrameEdges(x - thick, y - thick, w + 2 * thick, h + 2 * thick, nThick), dwPalNum);
}

void DDDrawNumber(DDSURFACEDATA* lpDst, int x, int y, int cw, int ch, DDSURFACEDATA* lpSrc, int sx, int sy,
                  int dwFlags, int nValue, int nMinDigits, int bCenter) {
  // bCenter is reduced to a bool, so any nonzero value counts as set.
  DrawBands(lpDst, NumberCells(x, y, cw, ch, sx, sy, nValue, nMinDigits, bCenter != 0), lpSrc, dwFlags);
}

void DDBltWave(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int nCycles, double dAmplitude, int nPhase,
               int nBand, DDSURFACEDATA* lpSrc, int sx, int sy, int dwFlags, int bColumns) {
  DrawBands(lpDst,
            WaveBands(x, y, w, h, nCycles, dAmplitude, nPhase, nBand, sx, sy, bColumns != 0,
                      DestinationSize(lpDst, bColumns != 0)),
            lpSrc, dwFlags);
}

void DDBltInterlace(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int nBand, int nShift, DDSURFACEDATA* lpSrc,
                    int sx, int sy, int dwFlags, int bColumns) {
  DrawBands(lpDst,
            InterlaceBands(x, y, w, h, nBand, nShift, sx, sy, bColumns != 0, DestinationSize(lpDst, bColumns != 0)),
            lpSrc, dwFlags);
}

void DDBltCardFlip(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrcFront, int sxFront,
                   int syFront, DDSURFACEDATA* lpSrcBack, int sxBack, int syBack, int sw, int sh, int dwFlags,
                   int nFrame, int nAxis) {
  const CardFlipFrame frame = CardFlip(x, y, w, h, nFrame, nAxis);
  // A frame with nothing to show draws nothing.
  if (!frame.bVisible) return;
  const FillRect& r = frame.rect;
  // The side showing decides the source; either side is stretched from sw x sh to the frame's
  // rectangle.
  if (frame.bBack)
    DDBltStretch(lpDst, r.x, r.y, r.w, r.h, lpSrcBack, sxBack, syBack, sw, sh, dwFlags);
  else
    DDBltStretch(lpDst, r.x, r.y, r.w, r.h, lpSrcFront, sxFront, syFront, sw, sh, dwFlags);
}

void DDBltQuarters(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy,
                   int nDistance, int dwFlags) {
  DrawBands(lpDst, Quarters(x, y, w, h, sx, sy, nDistance), lpSrc, dwFlags);
}
