/*
 * Draws one step of a whole-screen fade per call; DDFadeOut and DDFadeIn both go through Fade.
 * Fade keeps one angle per direction and per back end in the globals of graphics/fade_progress.h,
 * starting at 90 for a fade out and 0 for a fade in, and lets AdvanceFadeOut or AdvanceFadeIn move
 * it after drawing. In Direct3D mode the step is a black quad whose alpha FadeCoverAlpha takes
 * from the angle. In DirectDraw mode FadeLevel(angle) drives a palette blend at 8 bits or a
 * rewrite of the back buffer from a screen copy at higher depths.
 */
#include "graphics/screen_fade.h"

#include <algorithm>
#include <cstring>

#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/fade_progress.h"
#include "graphics/palette_colours.h"
#include "graphics/palette_effects.h"
#include "graphics/scene.h"
#include "graphics/surface_effects.h"

using namespace platform;

namespace {

enum class FadeKind { Out, In };

// Lays black of alpha 255 - a over the frame; false when the scene or the
// target could not be set (the step is tried again next frame).
bool CoverFrame(int nCoverAlpha) {
  // The quad goes into whatever DDUseVirBackBuffer leaves in target, starting from the real back
  // buffer; a target without a texture record counts as drawn, so the fade still advances.
  DDSURFACEDATA* target = &g_sdBackBuffer;
  DDUseVirBackBuffer(&target);
  if (!target->lpDT) return true;
  const float w = static_cast<float>(target->nWidth), h = static_cast<float>(target->nHeight);
  // Texture coordinates cover only the used part of a padded texture: a 640-wide picture in a
  // 1024-wide texture gives u = 0.625; a zero texture size gives 1.
  const float u = target->nTexWidth ? w / static_cast<float>(target->nTexWidth) : 1.0f;
  const float v = target->nTexHeight ? h / static_cast<float>(target->nTexHeight) : 1.0f;
  const std::uint32_t colour = static_cast<std::uint32_t>(nCoverAlpha) << 24;
  // The half-pixel shift lines the edges up with pixel centres under Direct3D 9 rules; the order
  // top-left, bottom-left, top-right, bottom-right makes the strip's two triangles.
  const BLTVERTEX quad[4] = {{-0.5f, -0.5f, 0, 1, colour, 0, 0},
                             {-0.5f, h - 0.5f, 0, 1, colour, 0, v},
                             {w - 0.5f, -0.5f, 0, 1, colour, u, 0},
                             {w - 0.5f, h - 0.5f, 0, 1, colour, u, v}};
  // Colour and alpha come from the vertex diffuse only, so no texture is sampled and the quad is
  // pure black at the chosen alpha.
  lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  Direct3DVertexBuffer9* vb = target->lpDT->lpVB;
  void* data = nullptr;
  // A missing or unlockable vertex buffer skips drawing but returns true; the buffer is filled
  // before the scene opens.
  if (!vb || FAILED(vb->Lock(0, kBltQuadBytes, &data, 0))) return true;
  std::memcpy(data, quad, kBltQuadBytes);
  vb->Unlock();
  // A false here reaches Fade before the angle moves, so the same step is drawn again next frame.
  if (!DDBeginScene() || !DDSetRenderTarget(0, target)) return false;
  lpDevice->SetStreamSource(0, vb, 0, sizeof(BLTVERTEX));
  lpDevice->SetFVF(kBltVertexFvf);
  lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  return DDSetRenderTarget(0, g_lpD3DState->lpRestTarget) != 0;
}

// One DirectDraw step at level 0..256 (the picture's weight).
void FadeDirectDraw(PaletteColour* lpPalOut, int nFirst, int nLast, std::uint8_t R, std::uint8_t G, std::uint8_t B,
                    const PaletteColour* lpPalSrc, int nLevel) {
  if (g_nBpp == 8) {
    DDBlendPalette(lpPalOut, nFirst, nLast, nLevel, R, G, B, lpPalSrc);
    // The shown range is clamped to the 256 entries: nFirst = -5, nLast = 300 sends entries
    // 0..255, a count of 256.
    const int first = std::max(nFirst, 0), last = std::min(nLast, 255);
    DDSetPaletteEntries(lpPalOut, first, last >= first ? last - first + 1 : 0);  // a reversed range shows none
  } else if (g_nBpp == 16 || g_nBpp == 24 || g_nBpp == 32) {
    DDFade_UnPal(&g_sdBackBuffer, nLevel, R, G, B, &g_sdScreenCopy);
  }
}

bool Fade(FadeKind kind, PaletteColour* lpPalOut, int nFirst, int nLast, std::uint8_t R, std::uint8_t G,
          std::uint8_t B, double dStep, const PaletteColour* lpPalSrc, std::uint8_t bEnd) {
  // A fade out runs its angle from 90 towards 0 and a fade in from 0 towards 90; end is the angle
  // of the end state that bEnd jumps to.
  const double start = kind == FadeKind::Out ? 90.0 : 0.0, end = 90.0 - start;
  if (g_lpD3DState) {
    double& angle = kind == FadeKind::Out ? g_dFadeOutAngleD3D : g_dFadeInAngleD3D;
    // Setting the angle before drawing makes this call draw the end state.
    if (bEnd) angle = end;
    if (!CoverFrame(FadeCoverAlpha(angle))) return false;
    return kind == FadeKind::Out ? AdvanceFadeOut(angle, dStep) : AdvanceFadeIn(angle, dStep);
  }
  double& angle = kind == FadeKind::Out ? g_dFadeOutAngleDD : g_dFadeInAngleDD;
  // The still picture the fade works from, taken at its first step.
  if (angle == start && g_nBpp != 8)
    DDBlt(&g_sdScreenCopy, 0, 0, g_sdBackBuffer.nWidth, g_sdBackBuffer.nHeight, &g_sdBackBuffer, 0, 0, 0);
  if (bEnd) angle = end;
  // This path cannot fail, so the angle is advanced on every call.
  FadeDirectDraw(lpPalOut, nFirst, nLast, R, G, B, lpPalSrc, FadeLevel(angle));
  return kind == FadeKind::Out ? AdvanceFadeOut(angle, dStep) : AdvanceFadeIn(angle, dStep);
}

}  // namespace

bool DDFadeOut(PaletteColour* lpPalOut, int nFirst, int nLast, std::uint8_t R, std::uint8_t G, std::uint8_t B,
               double dStep, const PaletteColour* lpPalSrc, std::uint8_t bEnd) {
  return Fade(FadeKind::Out, lpPalOut, nFirst, nLast, R, G, B, dStep, lpPalSrc, bEnd);
}

bool DDFadeIn(PaletteColour* lpPalOut, int nFirst, int nLast, std::uint8_t R, std::uint8_t G, std::uint8_t B,
              double dStep, const PaletteColour* lpPalSrc, std::uint8_t bEnd) {
  return Fade(FadeKind::In, lpPalOut, nFirst, nLast, R, G, B, dStep, lpPalSrc, bEnd);
}
