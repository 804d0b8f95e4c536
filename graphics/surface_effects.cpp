/*
 * Image effects on surfaces, each split by back end on g_lpD3DState: a circle drawn as row blits,
 * loading the 8-bit blend table, fading DirectDraw pixels toward a colour, and tinting a Direct3D
 * surface. The DirectDraw-only calls return early in Direct3D mode. DDChangeColor is the reverse:
 * outside Direct3D it only logs and returns 1.
 */
#include "graphics/surface_effects.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/report.h"
#include "graphics/blit.h"
#include "graphics/blit_quad.h"
#include "graphics/circle_rows.h"
#include "graphics/device.h"
#include "graphics/fade_tint.h"
#include "graphics/locked_pixels.h"
#include "graphics/palette_colours.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "platform/files.h"

using namespace platform;

std::uint8_t g_BlendTable[kBlendTableSize];

void DDBltCircle(DDSURFACEDATA* lpDst, int x, int y, int nClipHalfWidth, int nClipHalfHeight, int nRadius, int nBand,
                 DDSURFACEDATA* lpSrc, int sx, int sy, int dwFlags) {
  if (nRadius <= 0 || nBand <= 0 || !lpDst || !lpSrc) return;
  DDResolveLink(&lpDst);
  DDResolveLink(&lpSrc);
  // CircleBltRows turns the disc into rectangles, one per band of rows, with source and
  // destination already placed and clipped. Each rectangle becomes one blit.
  for (const CircleBlt& row : CircleBltRows(x, y, nClipHalfWidth, nClipHalfHeight, nRadius, nBand, lpDst->nHeight,
                                            lpSrc->nWidth, sx, sy)) {
    // Direct3D draws each row through DDBltStretch with equal source and destination sizes, so
    // nothing is scaled. DirectDraw uses the plain DDBlt.
    if (g_lpD3DState) {
      DDBltStretch(lpDst, row.destinationX, row.destinationY, row.width, row.rows, lpSrc, row.sourceX, row.sourceY,
                   row.width, row.rows, dwFlags);
    } else {
      DDBlt(lpDst, row.destinationX, row.destinationY, row.width, row.rows, lpSrc, row.sourceX, row.sourceY, dwFlags);
    }
  }
}

int DDLoadBlendTable(std::uint8_t* lpTable, const char* lpPath) {
  // Direct3D mode reports success without reading, and the table is left untouched.
  if (g_lpD3DState) return 1;
  if (!lpTable || !lpPath) return 0;
  // Read as a fixed record: the first 65536 bytes of a longer file. A pipe
  // or a device in its place is refused instead of waited on.
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!ReadProgramFile(lpPath, SizeBound{kBlendTableSize, nullptr, true}, bytes, reason)) {
    // A missing file fails quietly. Any other failure also writes a report line. Both leave the
    // table unchanged and return 0.
    if (reason != kNoSuchFile) ReportLoadFailure(lpPath, reason.c_str());
    return 0;
  }
  // Only bytes.size() bytes are copied, so a short file overwrites just the start of the table and
  // the rest keeps its old values.
  std::copy(bytes.begin(), bytes.end(), lpTable);
  return 1;
}

int DDFade_UnPal(DDSURFACEDATA* lpDst, int nLevel, std::uint8_t bRed, std::uint8_t bGreen, std::uint8_t bBlue,
                 DDSURFACEDATA* lpSrc) {
  if (g_lpD3DState) {
    ErrorLog("D3DではDDFade_UnPalは未対応");
    return 1;
  }
  cSurfaceLock destination(lpDst);
  // The destination is locked first, and a failed lock on either surface returns 0 before any
  // pixel changes.
  if (!destination.m_pBits) return 0;
  cSurfaceLock source(lpSrc);
  if (!source.m_pBits) return 0;
  FadePixels(LockedPixels(destination), LockedPixels(source), nLevel, {bRed, bGreen, bBlue}, g_cfSurface);
  return 1;
}

int DDChangeColor(DDSURFACEDATA* lpSD, int x, int y, int nWidth, int nHeight, int nAlpha, std::uint8_t bRed,
                  std::uint8_t bGreen, std::uint8_t bBlue) {
  if (!g_lpD3DState) {
    ErrorLog(
        "DDrawでは DDChangeColor(DDSURFACEDATA *lpSD,int x,int y,int nWidth,int nHeight,int nAlpha,BYTE bRed,BYTE "
        "bGreen,BYTE bBlue) は未対応");
    return 1;
  }
  if (!lpSD) return 1;
  DDResolveLink(&lpSD);
  DDUseVirBackBuffer(&lpSD);
  if (!lpSD->lpDT || !lpSD->lpDT->lpSurface) return 1;
  // With a virtual back buffer the tint is applied to the locked pixels of the x, y, nWidth,
  // nHeight rectangle. The quad path below covers the whole surface and does not use those four
  // values.
  if (g_lpD3DState->bVirBackBuffer) {
    cSurfaceLock lock(lpSD);
    if (lock.m_pBits) TintPixels(LockedPixels(lock), x, y, nWidth, nHeight, nAlpha, {bRed, bGreen, bBlue}, g_cfSurface);
    return 1;
  }
  // Strengths outside 0..255 (a screen tone above full) would overflow the
  // alpha byte.
  const auto alpha = static_cast<std::uint32_t>(255 - std::clamp(nAlpha, 0, 255));
  // The alpha byte is the inverse of nAlpha. For example, nAlpha 64 gives 191 (0xBF), so the
  // colour is 0xBF followed by red, green and blue; nAlpha 300 clamps to 255 and gives alpha 0.
  const std::uint32_t colour = alpha << 24 | std::uint32_t{bRed} << 16 | std::uint32_t{bGreen} << 8 | bBlue;
  const float right = static_cast<float>(lpSD->nWidth), bottom = static_cast<float>(lpSD->nHeight);
  // The quad's texture coordinates reach only the used part of a padded texture. A 100 x 60
  // surface in a 128 x 64 texture gives u = 0.78125 and v = 0.9375; a zero texture size falls back
  // to 1.
  const float u = lpSD->nTexWidth ? right / static_cast<float>(lpSD->nTexWidth) : 1.0f;
  const float v = lpSD->nTexHeight ? bottom / static_cast<float>(lpSD->nTexHeight) : 1.0f;
  // The vertices are offset by half a pixel, the usual Direct3D 9 alignment of pixel centres. In
  // strip order they are top-left, bottom-left, top-right, bottom-right, which makes two
  // triangles.
  const BLTVERTEX quad[4] = {{-0.5f, -0.5f, 0, 1, colour, 0, 0},
                             {-0.5f, bottom - 0.5f, 0, 1, colour, 0, v},
                             {right - 0.5f, -0.5f, 0, 1, colour, u, 0},
                             {right - 0.5f, bottom - 0.5f, 0, 1, colour, u, v}};
  Direct3DVertexBuffer9* vb = lpSD->lpDT->lpVB;
  void* data = nullptr;
  // If the vertex buffer is missing or will not lock, the call draws nothing and still returns 1,
  // as do the other early exits.
  if (!vb || FAILED(vb->Lock(0, kBltQuadBytes, &data, 0))) return 1;
  std::memcpy(data, quad, kBltQuadBytes);
  vb->Unlock();
  if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD)) return 1;
  SetTextureDiffuseStage(D3DTOP_MODULATE, D3DTOP_MODULATE);
  // No texture, also on a surface that has one: the quad would read the
  // pixels it writes; untextured, it lays the plain tint over any surface.
  lpDevice->SetTexture(0, nullptr);
  lpDevice->SetStreamSource(0, vb, 0, sizeof(BLTVERTEX));
  lpDevice->SetFVF(kBltVertexFvf);
  lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  // The render target is switched back to the rest target after drawing, so later drawing does not
  // land on lpSD.
  DDSetRenderTarget(0, g_lpD3DState->lpRestTarget);
  return 1;
}
