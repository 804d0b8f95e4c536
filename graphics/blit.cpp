/*
 * Carries out copies, stretched copies and rectangle fills between surfaces, through DirectDraw
 * when g_lpD3DState is null and through Direct3D otherwise. The public DD functions choose the
 * path, and DDClipBlt clips both rectangles through ClipBltRects with the destination-size rule of
 * the active API. On the Direct3D path a surface is first resolved through its link and swapped
 * for the virtual back buffer where that applies. Textures in system memory are then copied or
 * filled on locked buffers, while others draw a textured or flat quad into the target, after which
 * the target is set back to lpRestTarget. DDBltBlend swaps the shared blit colour and colour op in
 * g_lpD3DState for one call and then restores them.
 */
#include "graphics/blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/blit_clip.h"
#include "graphics/blit_quad.h"
#include "graphics/device.h"
#include "graphics/palette_colours.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "graphics/surface_lock.h"

using namespace platform;

namespace {

// Returns null when either the data or its DirectDraw link is missing, and every DirectDraw path
// then does nothing.
DirectDrawSurface7* DirectDrawOf(const DDSURFACEDATA* lpSD) {
  return lpSD && lpSD->lpDDraw ? lpSD->lpDDraw->lpDDS : nullptr;
}

// A Direct3D surface is usable only when it has both texture data and a surface behind it.
bool HasLevel(const DDSURFACEDATA* lpSD) { return lpSD && lpSD->lpDT && lpSD->lpDT->lpSurface; }

// The destination's form of the transparent colour, for clearing before an
// unkeyed copy of a transparent texture and for fills with it.
std::uint32_t TransparentClearColour(const DDSURFACEDATA* lpDst) {
  const D3DSTATE& state = *g_lpD3DState;
  // The back buffer and textures keep separate keys, each in a 16-bit and a 32-bit form.
  if (lpDst == &g_sdBackBuffer) return g_nBpp == 16 ? state.wBackKey16 : state.dwBackKey;
  return g_nBpp == 16 ? state.wTexKey16 : state.dwTexKey;
}

// The offsets [first, end) of a run of count pixels from origin that lie
// inside [0, size), in 64 bits: a rectangle from data may lie anywhere in int
// and be far larger than the surface.
struct Span {
  std::int64_t first, end;
};

// Origin -3, count 10 and size 5 give offsets 3 to 7, which are positions 0 to 4. Origin 7 with
// size 5 gives an end of -2, below the first, so the run is empty.
Span Meeting(std::int64_t origin, std::int64_t count, std::int64_t size) {
  return {std::max<std::int64_t>(0, -origin), std::min(count, size - origin)};
}

// The intersection of two runs, empty when first >= end.
Span Both(Span a, Span b) { return {std::max(a.first, b.first), std::min(a.end, b.end)}; }

// A same-size copy's rectangle, already inside both surfaces' sizes.
struct RowCopy {
  std::int64_t x, y, sx, sy, width, height;
  // Whether it lies inside both locked buffers as well, on two buffers: then
  // whole rows can be taken at once.
  bool FitsIn(const cSurfaceLock& destination, const cSurfaceLock& source) const {
    // Requiring distinct buffers keeps memcpy off overlapping rows, so a copy within one surface
    // falls back to the pixel-by-pixel loop.
    return destination.m_pBits != source.m_pBits && x + width <= destination.m_nWidth &&
           y + height <= destination.m_nHeight && sx + width <= source.m_nWidth && sy + height <= source.m_nHeight;
  }
};

// What becomes of each source pixel: skipped when it is the key of a keyed
// copy, converted to the screen's form on a 16-bit full-screen back buffer.
struct PixelRule {
  bool keyed;
  std::uint32_t key;
  bool toScreen16;
};

// The copy a row at a time on the locked pixels (a plain copy of a row where
// no pixel is skipped or converted): the same pixels as one at a time.
template <typename Pixel>
void CopyRows(const cSurfaceLock& destination, const cSurfaceLock& source, const RowCopy& copy, const PixelRule& rule) {
  const auto width = static_cast<std::size_t>(copy.width);
  for (std::int64_t r = 0; r < copy.height; ++r) {
    const std::uint8_t* from = source.PixelAddress(static_cast<int>(copy.sx), static_cast<int>(copy.sy + r));
    std::uint8_t* to = destination.PixelAddress(static_cast<int>(copy.x), static_cast<int>(copy.y + r));
    if (!rule.keyed && !rule.toScreen16) {
      std::memcpy(to, from, width * sizeof(Pixel));
      continue;
    }
    for (std::size_t k = 0; k < width; ++k) {
      Pixel pixel;
      // Copying through memcpy in and out avoids assuming that the locked rows are aligned for
      // Pixel.
      std::memcpy(&pixel, from + k * sizeof(Pixel), sizeof(Pixel));
      // A skipped key pixel leaves the destination's pixel as it was.
      if (rule.keyed && pixel == rule.key) continue;
      if (rule.toScreen16) pixel = static_cast<Pixel>(SurfaceToScreen16(pixel, g_cfSurface, g_cfScreen));
      std::memcpy(to + k * sizeof(Pixel), &pixel, sizeof(Pixel));
    }
  }
}

// The Direct3D copy on locked surfaces, used when a texture lives in system
// memory (the device cannot draw from or into it). It walks only the rows and
// columns that meet the destination, so its cost is bounded by the
// destination's size whatever the rectangle's.
void SoftwareCopy(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int sw,
                  int sh, int dwFlags) {
  // Only 16- and 32-bit pixels are handled here; any other depth, or an empty size, draws nothing.
  if (w <= 0 || h <= 0 || (g_nBpp != 16 && g_nBpp != 32)) return;
  // A copy that meets none of the destination locks nothing: locking a
  // render target copies it whole and back.
  const Span meetsRows = Meeting(y, h, lpDst->nHeight), meetsColumns = Meeting(x, w, lpDst->nWidth);
  if (meetsRows.first >= meetsRows.end || meetsColumns.first >= meetsColumns.end) return;
  cSurfaceLock destination(lpDst);
  if (!destination.m_pBits) return;
  cSurfaceLock source(lpSrc);
  if (!source.m_pBits) return;
  // This is the texture key in the depth's form. Only dwFlags == 1 skips it; any other flag copies
  // every pixel.
  const std::uint32_t key = g_nBpp == 16 ? g_lpD3DState->wTexKey16 : g_lpD3DState->dwTexKey;
  const bool keyed = dwFlags == 1;
  const bool toScreen16 = g_nBpp == 16 && DDIsFullScreenBackBuffer(lpDst);
  // Every position given lies inside its surface, so it fits in int.
  auto put = [&](std::int64_t dx, std::int64_t dy, std::int64_t cx, std::int64_t cy) {
    const std::uint32_t pixel = source.GetPixel(static_cast<int>(cx), static_cast<int>(cy));
    if (keyed && pixel == key) return;
    destination.SetPixel(static_cast<int>(dx), static_cast<int>(dy),
                         toScreen16 ? SurfaceToScreen16(pixel, g_cfSurface, g_cfScreen) : pixel);
  };
  if (sw == w && sh == h) {
    const Span rows = Both(meetsRows, Meeting(sy, h, lpSrc->nHeight));
    const Span columns = Both(meetsColumns, Meeting(sx, w, lpSrc->nWidth));
    if (rows.first >= rows.end || columns.first >= columns.end) return;
    // Example: x = -2 and w = 5 on a 10-wide destination meet at offsets 2-4, while sx = 0 on a
    // 3-wide source gives offsets 0-2. Only offset 2 is left, so one column is copied from source
    // column 2 to destination column 0.
    const RowCopy copy{x + columns.first, y + rows.first, sx + columns.first, sy + rows.first,
                       columns.end - columns.first, rows.end - rows.first};
    if (copy.FitsIn(destination, source)) {
      const PixelRule rule{keyed, key, toScreen16};
      if (g_nBpp == 16)
        CopyRows<std::uint16_t>(destination, source, copy, rule);
      else
        CopyRows<std::uint32_t>(destination, source, copy, rule);
      return;
    }
    // Reached when the rectangle passes the locked sizes or both sides share one buffer; put then
    // works one pixel at a time.
    for (std::int64_t r = rows.first; r < rows.end; ++r)
      for (std::int64_t k = columns.first; k < columns.end; ++k) put(x + k, y + r, sx + k, sy + r);
    return;
  }
  // Scaled copy: each destination offset maps back by the size ratio, truncated toward zero, so sh
  // = 20 over h = 10 sends row 3 to source row 6.
  const float fx = static_cast<float>(sw) / static_cast<float>(w);
  const float fy = static_cast<float>(sh) / static_cast<float>(h);
  for (std::int64_t r = meetsRows.first; r < meetsRows.end; ++r) {
    const std::int64_t sr = static_cast<std::int64_t>(static_cast<float>(r) * fy);
    if (sy + sr < 0 || sy + sr >= lpSrc->nHeight) continue;
    for (std::int64_t k = meetsColumns.first; k < meetsColumns.end; ++k) {
      std::int64_t c = static_cast<std::int64_t>(static_cast<float>(k) * fx);
      // A negative sw reads leftwards from sx. With sw = -4 and w = 4, offsets 0-3 give c = 0 to
      // -3, which the shift turns into -1 to -4, so source columns sx - 1 down to sx - 4 are read.
      if (sw >= 0) {
        if (c < 0 || c >= sw) continue;
      } else {
        if (c <= sw || c > 0) continue;
        c -= 1;
      }
      // Source positions outside the picture are skipped, not clamped.
      if (sx + c < 0 || sx + c >= lpSrc->nWidth) continue;
      put(x + k, y + r, sx + c, sy + sr);
    }
  }
}

int Direct3DBltStretch(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int sw,
                       int sh, int dwFlags) {
  if (!lpDst || !lpSrc) return 0;
  DDResolveLink(&lpDst);
  DDResolveLink(&lpSrc);
  // While bCopyingVirBackBuffer is set, the surfaces passed in are ignored and the virtual back
  // buffer is copied onto the back buffer.
  if (g_lpD3DState->bCopyingVirBackBuffer) {
    lpDst = &g_sdBackBuffer;
    lpSrc = &g_sdVirBackBuffer;
  } else {
    DDUseVirBackBuffer(&lpDst);
    DDUseVirBackBuffer(&lpSrc);
  }
  if (!HasLevel(lpDst) || !HasLevel(lpSrc)) return 0;
  // Either side in system memory sends the whole call to SoftwareCopy, which returns nothing, so 0
  // is reported just as on the drawn path.
  if (lpDst->lpDT->bSystemMemory || lpSrc->lpDT->bSystemMemory) {
    SoftwareCopy(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, dwFlags);
    return 0;
  }
  if (!lpSrc->lpDT->lpTexture || !DDClipBlt(lpDst, &x, &y, &w, &h, lpSrc, &sx, &sy, &sw, &sh)) return 0;

  BLTVERTEX quad[4];
  // Texture coordinates are source pixels divided by the texture's size: sx = 16 on a 256-wide
  // texture gives u = 0.0625.
  const float texWidth = static_cast<float>(lpSrc->nTexWidth), texHeight = static_cast<float>(lpSrc->nTexHeight);
  SetQuad(quad, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w), static_cast<float>(y + h),
          g_lpD3DState->dwBltColor, static_cast<float>(sx) / texWidth, static_cast<float>(sy) / texHeight,
          static_cast<float>(sx + sw) / texWidth, static_cast<float>(sy + sh) / texHeight);
  if (!WriteQuad(lpSrc->lpDT->lpVB, quad)) return 0;
  if (!DDBeginScene() || !DDSetRenderTarget(0, lpDst)) return 0;
  // Only unkeyed copies (dwFlags 0) of a transparent texture clear first, so the rectangle starts
  // out as the destination's transparent colour.
  if (dwFlags == 0 && lpSrc->lpDT->bTransmit) {
    const RECT rect{x, y, x + w, y + h};
    lpDevice->Clear(1, &rect, D3DCLEAR_TARGET, TransparentClearColour(lpDst), 1.0f, 0);
  }
  // The stage ops come from the shared state, which DDBltBlend may have replaced for this call.
  SetTextureDiffuseStage(static_cast<std::uint32_t>(g_lpD3DState->dwBltColorOp),
                         static_cast<std::uint32_t>(g_lpD3DState->dwBltAlphaOp));
  lpDevice->SetTexture(0, lpSrc->lpDT->lpTexture);
  DrawQuadFrom(lpSrc->lpDT->lpVB);
  DDSetRenderTarget(0, g_lpD3DState->lpRestTarget);
  return 0;
}

struct FillArea {
  int left, top, right, bottom;
  bool Empty() const { return left >= right || top >= bottom; }
};

FillArea ClipFill(const DDSURFACEDATA* lpSD, int x, int y, int w, int h) {
  // Clamping in long long keeps x + w from overflowing. For example, x = -5 and w = 20 on a
  // 10-wide surface give left 0 and right 10. A negative w leaves right at or below left, which
  // Empty reports.
  const auto clampTo = [](long long v, int limit) { return static_cast<int>(std::clamp<long long>(v, 0, limit)); };
  return {clampTo(x, lpSD->nWidth), clampTo(y, lpSD->nHeight), clampTo(static_cast<long long>(x) + w, lpSD->nWidth),
          clampTo(static_cast<long long>(y) + h, lpSD->nHeight)};
}

int Direct3DFillRect(DDSURFACEDATA* lpSD, int x, int y, int w, int h, std::uint32_t dwColor) {
  if (!lpSD) return 0;
  DDResolveLink(&lpSD);
  DDUseVirBackBuffer(&lpSD);
  if (!HasLevel(lpSD)) return 0;
  const FillArea area = ClipFill(lpSD, x, y, w, h);
  if (area.Empty()) return 0;
  if (lpSD->lpDT->bSystemMemory) {
    // 16-bit pixels are written too, converted as the device converts a
    // drawn colour.
    cSurfaceLock lock(lpSD);
    if (!lock.m_pBits || (g_nBpp != 16 && g_nBpp != 32)) return 0;
    // At 16 bits the ARGB colour is converted into the surface's own pixel format; at 32 bits it
    // is stored as given.
    const std::uint32_t value =
        g_nBpp == 16 ? FromArgb(lpSD->lpDT->lpSurface->Pixels().Format(), dwColor) : dwColor;
    for (int py = area.top; py < area.bottom; ++py)
      for (int px = area.left; px < area.right; ++px) lock.SetPixel(px, py, value);
    return 0;
  }
  if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD)) return 0;
  // Filling a transparent surface with the texture key clears instead of drawing, so the stored
  // value is exactly the key in the depth's form.
  if (lpSD->lpDT->bTransmit && dwColor == g_lpD3DState->dwTexKey) {
    const RECT rect{area.left, area.top, area.right, area.bottom};
    lpDevice->Clear(1, &rect, D3DCLEAR_TARGET, g_nBpp == 16 ? g_lpD3DState->wTexKey16 : g_lpD3DState->dwTexKey, 1.0f,
                    0);
  } else {
    BLTVERTEX quad[4];
    SetQuad(quad, static_cast<float>(area.left), static_cast<float>(area.top), static_cast<float>(area.right),
            static_cast<float>(area.bottom), dwColor, 0, 0, 0, 0);
    if (WriteQuad(lpSD->lpDT->lpVB, quad)) {
      // Both colour and alpha select the texture factor, which is set to dwColor, so the quad's
      // zero texture coordinates play no part.
      lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, dwColor);
      lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
      lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
      lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
      lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
      DrawQuadFrom(lpSD->lpDT->lpVB);
    }
  }
  // This is also reached when the quad could not be written, so the target is restored in either
  // case.
  DDSetRenderTarget(0, g_lpD3DState->lpRestTarget);
  return 0;
}

}  // namespace

int DDClipBlt(DDSURFACEDATA* lpDst, int* x, int* y, int* w, int* h, DDSURFACEDATA* lpSrc, int* sx, int* sy, int* sw,
              int* sh) {
  // Any null argument gives 0 and leaves the values untouched. Otherwise the clipped rectangles
  // are written back even when nothing is left, and the size rule follows whether Direct3D is
  // active.
  if (!lpDst || !lpSrc || !x || !y || !w || !h || !sx || !sy || !sw || !sh) return 0;
  BltRects rects{*x, *y, *w, *h, *sx, *sy, *sw, *sh};
  const bool left = ClipBltRects(lpDst->nWidth, lpDst->nHeight, lpSrc->nWidth, lpSrc->nHeight,
                                 g_lpD3DState ? BltSizeRule::Direct3D : BltSizeRule::DirectDraw, rects);
  *x = rects.x, *y = rects.y, *w = rects.w, *h = rects.h;
  *sx = rects.sx, *sy = rects.sy, *sw = rects.sw, *sh = rects.sh;
  return left ? 1 : 0;
}

void DDBlt(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int dwFlags) {
  if (g_lpD3DState) {
    // Under Direct3D an unscaled copy is a stretch with sw = w and sh = h.
    DDBltStretch(lpDst, x, y, w, h, lpSrc, sx, sy, w, h, dwFlags);
    return;
  }
  DirectDrawSurface7* destination = DirectDrawOf(lpDst);
  DirectDrawSurface7* source = DirectDrawOf(lpSrc);
  int sw = w, sh = h;
  if (!destination || !source || !DDClipBlt(lpDst, &x, &y, &w, &h, lpSrc, &sx, &sy, &sw, &sh)) return;
  const RECT rect{sx, sy, sx + sw, sy + sh};
  // The clipped source rectangle goes to BltFast, with dwFlags passed as DirectDraw's own
  // fast-blit flags plus waiting.
  destination->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), source, &rect,
                       static_cast<DWORD>(dwFlags) | DDBLTFAST_WAIT);
}

int DDBltStretch(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int sw,
                 int sh, int dwFlags) {
  if (g_lpD3DState) return Direct3DBltStretch(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, dwFlags);
  DirectDrawSurface7* destination = DirectDrawOf(lpDst);
  DirectDrawSurface7* source = DirectDrawOf(lpSrc);
  if (!destination || !source || !DDClipBlt(lpDst, &x, &y, &w, &h, lpSrc, &sx, &sy, &sw, &sh)) return 0;
  const RECT to{x, y, x + w, y + h};
  const RECT from{sx, sy, sx + sw, sy + sh};
  // Flag 1 means a source-keyed copy; any other value is passed on as Blt flags.
  const DWORD flags = dwFlags == 1 ? DDBLT_KEYSRC | DDBLT_WAIT : static_cast<DWORD>(dwFlags) | DDBLT_WAIT;
  return destination->Blt(&to, source, &from, flags, nullptr);
}

int DDBltBlend(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int sw, int sh,
               int dwFlags, const int blend[2]) {
  // Without Direct3D or without a blend pair, this is a plain stretch. Otherwise blend[0] becomes
  // the blit colour and blend[1] the colour op for this one call, while the alpha op stays as it
  // is.
  if (!g_lpD3DState || !blend) return DDBltStretch(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, dwFlags);
  const std::uint32_t colour = g_lpD3DState->dwBltColor;
  const int op = g_lpD3DState->dwBltColorOp;
  g_lpD3DState->dwBltColor = static_cast<std::uint32_t>(blend[0]);
  g_lpD3DState->dwBltColorOp = blend[1];
  const int result = DDBltStretch(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, dwFlags);
  g_lpD3DState->dwBltColor = colour;
  g_lpD3DState->dwBltColorOp = op;
  return result;
}

void DDBltEx(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int dwFlags,
             const int blend[2]) {
  if (g_lpD3DState) {
    // Direct3D goes through the blend with an unscaled source; the DirectDraw path has no use for
    // blend.
    DDBltBlend(lpDst, x, y, w, h, lpSrc, sx, sy, w, h, dwFlags, blend);
    return;
  }
  DDBlt(lpDst, x, y, w, h, lpSrc, sx, sy, dwFlags);
}

void DDFillRectPal(DDSURFACEDATA* lpSD, int x, int y, int w, int h, std::uint32_t dwPalNum) {
  // The palette number becomes a colour first and then follows DDFillRect's rules.
  DDFillRect(lpSD, x, y, w, h, PalNumToRGB(dwPalNum));
}

void DDClearSurfacePal(DDSURFACEDATA* lpSD, std::uint32_t dwPalNum) {
  if (lpSD) DDFillRectPal(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, dwPalNum);
}

int DDFillRect(DDSURFACEDATA* lpSD, int x, int y, int w, int h, std::uint32_t dwColor) {
  if (g_lpD3DState) return Direct3DFillRect(lpSD, x, y, w, h, dwColor);
  DirectDrawSurface7* surface = DirectDrawOf(lpSD);
  if (!surface) return 0;
  const FillArea area = ClipFill(lpSD, x, y, w, h);
  if (area.Empty()) return 0;
  const RECT rect{area.left, area.top, area.right, area.bottom};
  DDBLTFX fx;
  // DirectDraw requires dwSize to be set in DDBLTFX.
  fx.dwSize = kDDBltFxSize;
  fx.dwFillColor = dwColor;
  return surface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// Only the back buffer counts, and only with window mode 0.
int DDIsFullScreenBackBuffer(const DDSURFACEDATA* lpSD) { return lpSD == &g_sdBackBuffer && g_nWindowMode == 0 ? 1 : 0; }
